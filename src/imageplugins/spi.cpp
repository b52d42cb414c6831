/*
 * Loads image plug-in DLLs that export GetPluginInfo, reads their API version, name and extension
 * masks, and wraps their entry points by API kind. Load first wraps the module in a plain TSPI to
 * read the info. For a known version it hands the module to TInSPI, TAmSPI or TXnSPI, whose
 * constructors look up the exports they need and throw when one is missing. The error classes
 * build their messages with Fmt.
 */
#include "imageplugins/spi.h"

#include <cctype>
#include <cstring>

namespace {

// The first %s takes a and every later %s takes b, e.g. "%s:x" with "m" gives "m:x"; all other
// characters are copied unchanged.
std::string Fmt(const char* pattern, const std::string& a, const std::string& b = {})
{
    std::string out;
    int arg = 0;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += arg++ == 0 ? a : b;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Accepts a drive letter with a separator ("C:\") or two equal leading slashes ("\\server");
// "C:foo" and "foo" are rejected.
bool IsFullPath(const std::string& path)
{
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        (path[2] == '\\' || path[2] == '/'))
        return true;
    return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && path[0] == path[1];
}

// The progress callback handed to plug-ins: always "go on". Nothing here
// can throw through the plug-in's frames.
int WINAPI NoProgress(int, int, long) noexcept { return 0; }

}  // namespace

ESPIInvalidSPI::ESPIInvalidSPI(const std::string& module) : ESPIError(Fmt("%s:認識できないSusie Pluginです", module)) {}
ESPIFOpenErrorSPI::ESPIFOpenErrorSPI(const std::string& module)
    : ESPIError(Fmt("%s:Susie Pluginがロードできませんでした", module))
{
}
ESPIInvalidAPI::ESPIInvalidAPI(const std::string& function, const std::string& module)
    : ESPIError(Fmt("%sは[%s]では使えないSusie Plugin APIです", function, module))
{
}
ESPIDupCreateSPIs::ESPIDupCreateSPIs() : ESPIError("TSPIs は複数生成できません") {}
EAmNotMatch::EAmNotMatch() : EAmSPIError("対応するSPIが見つからない") {}
EAmGetInfo::EAmGetInfo() : EAmSPIError("ファイル情報を取得できない") {}
EAmGetPicture::EAmGetPicture(const std::string& message) : EAmSPIError(message) {}

// Stops at the first zero byte within capacity, or takes all capacity bytes when there is none;
// null gives an empty string.
std::string CutText(const char* text, std::size_t capacity)
{
    if (!text) return {};
    const void* zero = std::memchr(text, 0, capacity);
    return std::string(text, zero ? static_cast<const char*>(zero) - text : capacity);
}

// Copies at most limit bytes of the block; returns false with out empty when the handle is null or
// cannot be locked. The handle is not freed here.
bool ReadLocalBlock(HLOCAL handle, std::string& out, std::size_t limit)
{
    out.clear();
    if (!handle) return false;
    SIZE_T size = LocalSize(handle);
    const void* p = LocalLock(handle);
    if (!p) return false;
    out.assign(static_cast<const char*>(p), size < limit ? size : limit);
    LocalUnlock(handle);
    return true;
}

TSPI::TSPI(HMODULE module, const std::string& fileName) : module_(module), fileName_(fileName) {}

TSPI::~TSPI()
{
    if (module_) FreeLibrary(module_);
}

std::unique_ptr<TSPI> TSPI::Load(const std::string& fullPath)
{
    // A bare or relative name would be searched for, the current folder
    // (which follows the pane) included: only a full path is loaded.
    if (!IsFullPath(fullPath)) throw ESPIFOpenErrorSPI(fullPath);
    // Stops system error boxes from appearing during the load; the previous mode is restored right
    // after.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's dependencies resolve from its own folder.
    HMODULE module = LoadLibraryExA(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(oldMode);
    if (!module) throw ESPIFOpenErrorSPI(fullPath);
    char name[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(module, name, MAX_PATH);
    // n == MAX_PATH may mean the name was truncated, so the given path is kept instead.
    std::string fileName = n > 0 && n < MAX_PATH ? std::string(name, n) : fullPath;

    std::unique_ptr<TSPI> probe(new TSPI(module, fileName));
    probe->ReadInfo();
    std::unique_ptr<TSPI> spi;
    const std::string version = probe->apiVersion_;
    // An unknown version returns the probe itself, which still owns the module.
    if (version != "00IN" && version != "00AM" && version != "00XN") return probe;
    // The module now belongs to the class chosen (which frees it when its
    // required entries are missing).
    probe->module_ = nullptr;
    if (version == "00IN") spi.reset(new TInSPI(module, fileName));
    else if (version == "00AM") spi.reset(new TAmSPI(module, fileName));
    else if (version == "00XN") spi.reset(new TXnSPI(module, fileName));
    // The info is copied from the probe, not read a second time.
    spi->apiVersion_ = probe->apiVersion_;
    spi->pluginName_ = probe->pluginName_;
    spi->masks_ = probe->masks_;
    spi->descriptions_ = probe->descriptions_;
    return spi;
}

void TSPI::ReadInfo()
{
    using GetPluginInfoFn = int(WINAPI*)(int, LPSTR, int);
    auto getInfo = ProcAs<GetPluginInfoFn>("GetPluginInfo");
    if (!getInfo) throw ESPIInvalidSPI(fileName_);
    // Returns false when the plug-in reports nothing (len <= 0); longer answers are cut at 255
    // bytes.
    auto item = [&](int index, std::string& out) {
        // One byte more than the plug-in is told, so that an answer without
        // its terminating zero is still cut inside the buffer.
        char buf[257] = {};
        int len = getInfo(index, buf, 255);
        if (len <= 0) return false;
        out = CutText(buf, static_cast<std::size_t>(len) < 255 ? static_cast<std::size_t>(len) : 255);
        return true;
    };
    item(0, apiVersion_);
    item(1, pluginName_);
    // Masks and descriptions come in pairs from index 2 on; reading stops at the first pair that
    // is missing or has an empty half.
    for (int i = 2;; i += 2) {
        std::string mask, description;
        if (!item(i, mask) || !item(i + 1, description) || mask.empty() || description.empty()) break;
        masks_.push_back(mask);
        descriptions_.push_back(description);
    }
}

bool TSPI::HasExtension(const std::string& ext) const
{
    for (const std::string& mask : masks_) {
        // A mask may list several patterns ("*.jpg;*.jpeg"): each counts.
        std::size_t start = 0;
        while (start <= mask.size()) {
            std::size_t end = mask.find(';', start);
            if (end == std::string::npos) end = mask.size();
            std::string one = mask.substr(start, end - start);
            std::size_t dot = one.rfind('.');
            // The extension is given without its dot and compared without regard to case, so "jpg"
            // matches "*.JPG"; a pattern without a dot never matches.
            if (dot != std::string::npos && lstrcmpiA(one.substr(dot + 1).c_str(), ext.c_str()) == 0) return true;
            start = end + 1;
        }
    }
    return false;
}

TInSPI::TInSPI(HMODULE module, const std::string& fileName)
    : TSPI(module, fileName),
      isSupported_(ProcAs<IsSupportedFn>("IsSupported")),
      getPictureInfo_(ProcAs<GetPictureInfoFn>("GetPictureInfo")),
      getPicture_(ProcAs<GetPictureFn>("GetPicture")),
      getPreview_(Proc("GetPreview"))
{
    // GetPicture and GetPreview are optional; a missing GetPicture is reported only when it is
    // called.
    if (!isSupported_ || !getPictureInfo_) throw ESPIInvalidSPI(fileName);
}

bool TInSPI::IsSupported(const std::string& fileName, const char* data2048) const
{
    // The plug-in's signature takes a non-const buffer, hence the cast.
    return isSupported_(fileName.c_str(), const_cast<char*>(data2048)) != 0;
}

bool TInSPI::GetPictureInfo(const std::string& data, TPictureInfoRec& out) const
{
    TSusiePictureInfo info{};
    // A nonzero return means failure, and out is left untouched.
    if (getPictureInfo_(data.data(), static_cast<long>(data.size()), 1, &info) != 0) return false;
    out.left = info.left, out.top = info.top, out.width = info.width, out.height = info.height;
    out.xDensity = info.xDensity, out.yDensity = info.yDensity;
    out.colorDepth = info.colorDepth;
    out.info.clear();
    // The info handle is freed whether or not its text could be read.
    if (info.info) {
        std::string text;
        if (ReadLocalBlock(info.info, text)) out.info = CutText(text.data(), text.size());
        LocalFree(info.info);
    }
    return true;
}

int TInSPI::GetPicture(const std::string& data, HLOCAL& header, HLOCAL& bits) const
{
    header = bits = nullptr;
    if (!getPicture_) throw ESPIInvalidAPI("GetPicture", FileName());
    HANDLE h = nullptr, b = nullptr;
    // Always passes the "go on" callback; the return code is passed on as is, and the caller owns
    // both handles.
    int rc = getPicture_(data.data(), static_cast<long>(data.size()), 1, &h, &b, NoProgress, 0);
    header = static_cast<HLOCAL>(h);
    bits = static_cast<HLOCAL>(b);
    return rc;
}

TAmSPI::TAmSPI(HMODULE module, const std::string& fileName)
    : TSPI(module, fileName),
      isSupported_(ProcAs<IsSupportedFn>("IsSupported")),
      getArchiveInfo_(ProcAs<GetArchiveInfoFn>("GetArchiveInfo")),
      getFileInfo_(ProcAs<GetFileInfoFn>("GetFileInfo")),
      getFile_(ProcAs<GetFileFn>("GetFile"))
{
    if (!isSupported_ || !getArchiveInfo_ || !getFileInfo_ || !getFile_) throw ESPIInvalidSPI(fileName);
}

bool TAmSPI::IsSupported(const std::string& fileName, const char* data2048) const
{
    return isSupported_(fileName.c_str(), const_cast<char*>(data2048)) != 0;
}

int TAmSPI::GetArchiveInfo(const std::string& archive, long offset, HLOCAL& entries) const
{
    entries = nullptr;
    // The handle stored in entries belongs to the caller.
    return getArchiveInfo_(archive.c_str(), offset, 0, &entries);
}

int TAmSPI::GetFileInfo(const std::string& archive, long offset, const std::string& name, TSusieFileInfo& out) const
{
    // Zeroed first, so fields the plug-in does not set read as zero.
    std::memset(&out, 0, sizeof out);
    return getFileInfo_(archive.c_str(), offset, name.c_str(), 0, &out);
}

int TAmSPI::GetFile(const std::string& archive, long position, HLOCAL& data) const
{
    data = nullptr;
    // The address of the HLOCAL travels through the LPSTR parameter for the plug-in to fill.
    return getFile_(archive.c_str(), position, reinterpret_cast<LPSTR>(&data), 0x100, nullptr, 0);
}
