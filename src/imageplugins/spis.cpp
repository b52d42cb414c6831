/*
 * Finds and keeps the picture plug-ins, decodes pictures through them and the native BMP reader,
 * and lists and extracts archive entries through archive plug-ins. Both registries search through
 * SearchPlugins, which walks the mask's own folder or the option folders, loads each file not yet
 * known with TSPI::Load and hands it to a callback that keeps it or lets it be freed.
 * LoadFromMemory orders native decoding and the import plug-ins by the file's extension, with a
 * retry that skips a 128-byte header. TAmSPIs::OpenArchive fills files_, which LoadEntryBytes
 * later consults for an entry's size; FindFor probes the archive afresh on each call.
 */
#include "imageplugins/spis.h"

#include <cstring>

#include "platform/filebytes.h"
#include "platform/sjis.h"

namespace {

const char kNotAGraphic[] = "認識できない画像形式です";
const std::size_t kProbeBytes = 2048;
// Offset of a retry when data may carry a 128-byte prefix: dropped from the bytes in
// LoadFromMemory, passed as the archive offset in OpenArchive and LoadEntryBytes.
const std::size_t kHeaderSkip = 128;

// Count of live TSPIs; the constructor refuses to run while it is nonzero.
int g_spisAlive = 0;

std::string RegistrySusieDir()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kantoro\\Susie\\Plug-in", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // MAX_PATH is passed as the size, so the extra byte stays zero; size counts the terminating
    // zero, which CutText stops at.
    char buf[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH, type = 0;
    std::string dir;
    if (RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
        dir = CutText(buf, size < MAX_PATH ? size : MAX_PATH);
    RegCloseKey(key);
    // Gives an empty text when the key or value is missing or not a string; SPISearchDirs then
    // drops it.
    return SjisExcludeTrailingBackslash(dir);
}

std::string ProgramDir()
{
    char buf[MAX_PATH + 1] = {};
    // A truncated name returns MAX_PATH and a failure returns 0; both give an empty text.
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    return n && n < MAX_PATH ? SjisExcludeTrailingBackslash(SjisExtractFilePath(std::string(buf, n))) : std::string();
}

std::string SysDir(UINT(WINAPI* get)(LPSTR, UINT))
{
    char buf[MAX_PATH + 1] = {};
    // A buffer that is too small makes get return the needed size, which is MAX_PATH or more and
    // so rejected.
    UINT n = get(buf, MAX_PATH);
    return n && n < MAX_PATH ? SjisExcludeTrailingBackslash(std::string(buf, n)) : std::string();
}

// Compares without case only; two spellings of one file that differ in more than case count as
// different.
bool SamePath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Loads every not yet registered plug-in file matching the mask; each is
// offered to take, which keeps it or lets it be freed.
template <class Take>
void SearchPlugins(const std::string& mask, unsigned options, const std::function<bool(const std::string&)>& known,
                   Take take)
{
    std::vector<std::string> dirs;
    std::string pattern = SjisExtractFileName(mask);
    std::string dirPart = SjisExtractFilePath(mask);
    // A mask with a folder part searches only that folder.
    if (!dirPart.empty()) dirs.push_back(SjisExcludeTrailingBackslash(dirPart));
    else dirs = SPISearchDirs(options);
    // Keeps the system's error boxes away while folders are searched and files loaded; restored
    // after the walk.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    for (const std::string& dir : dirs) {
        if (dir.empty()) continue;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(SjisJoinPath(dir, pattern).c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            // Folders and hidden files are never loaded.
            if (fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)) continue;
            std::string path = SjisJoinPath(dir, fd.cFileName);
            // A file already registered is skipped, so a repeated search loads nothing twice.
            if (known(path)) continue;
            try {
                // Only these two load failures skip a file; any other exception leaves the search.
                take(TSPI::Load(path));
            } catch (const ESPIInvalidSPI&) {
            } catch (const ESPIFOpenErrorSPI&) {
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    SetErrorMode(oldMode);
}

std::string FileExtNoDot(const std::string& name)
{
    std::string ext = SjisExtractFileExt(name);
    // ".bmp" gives "bmp"; a name without an extension gives an empty text.
    return ext.empty() ? ext : ext.substr(1);
}

// The first 2,048 bytes, zero-padded.
std::vector<char> ProbeBlock(const std::string& data)
{
    std::vector<char> probe(kProbeBytes, 0);
    // A 100-byte picture gives its 100 bytes followed by 1,948 zeros.
    std::memcpy(probe.data(), data.data(), data.size() < kProbeBytes ? data.size() : kProbeBytes);
    return probe;
}

// The picture from GetPicture's two blocks, each read within its size;
// both are freed whatever happens.
TNkDIB BuildPicture(HLOCAL header, HLOCAL bits)
{
    struct TFree {
        HLOCAL a, b;
        ~TFree()
        {
            if (a) LocalFree(a);
            if (b && b != a) LocalFree(b);
        }
    } freeBoth{header, bits};
    // One handle given as both blocks is rejected; TFree frees it once.
    if (!header || !bits || header == bits) throw EInvalidGraphic("不正なビットマップです", 18);
    const void* h = LocalLock(header);
    const void* b = LocalLock(bits);
    struct TUnlock {
        HLOCAL a, b;
        const void *pa, *pb;
        ~TUnlock()
        {
            if (pa) LocalUnlock(a);
            if (pb) LocalUnlock(b);
        }
    } unlockBoth{header, bits, h, b};
    // TUnlock unlocks only the blocks that locked; it is destroyed before freeBoth, so each block
    // is unlocked before it is freed.
    if (!h || !b) throw EInvalidGraphic("不正なビットマップです", 18);
    return TNkDIB::FromParts(h, LocalSize(header), b, LocalSize(bits));
}

}  // namespace

std::vector<std::string> SPISearchDirs(unsigned options)
{
    std::vector<std::string> dirs;
    // The push order is the search order; failed lookups leave empty entries, removed below.
    if (options & spsSusieDir) dirs.push_back(RegistrySusieDir());
    if (options & spsAppDir) dirs.push_back(ProgramDir());
    if (options & spsCurrentDir) {
        // Taken as a full path now: the plug-in is never loaded by a name
        // relative to whatever folder is current later.
        char buf[MAX_PATH + 1] = {};
        DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
        dirs.push_back(n && n < MAX_PATH ? SjisExcludeTrailingBackslash(std::string(buf, n)) : std::string());
    }
    if (options & spsSystemDir) dirs.push_back(SysDir(GetSystemDirectoryA));
    if (options & spsWindowsDir) dirs.push_back(SysDir(GetWindowsDirectoryA));
    std::vector<std::string> out;
    for (auto& d : dirs)
        if (!d.empty()) out.push_back(d);
    return out;
}

bool PicHasSquarePixels(const std::string& fileName, const std::string& info)
{
    if (lstrcmpiA(SjisExtractFileExt(fileName).c_str(), ".PIC") != 0) return false;
    if (info.compare(0, 4, "/MM/") != 0) return false;
    std::size_t colon = info.find(':');
    std::size_t xss = info.find("/XSS/");
    // "/MM/XSS/a:b" gives true, "/MM/a:/XSS/" false because the colon comes first.
    return xss != std::string::npos && (colon == std::string::npos || xss < colon);
}

TSPIs::TSPIs()
{
    // The check precedes the increment, so a refused second instance leaves the count at one for
    // the destructor of the first.
    if (g_spisAlive) throw ESPIDupCreateSPIs();
    ++g_spisAlive;
}

TSPIs::~TSPIs()
{
    Clear();
    --g_spisAlive;
}

void TSPIs::Clear() { list_.clear(); }

void TSPIs::Search(const std::string& mask)
{
    auto known = [this](const std::string& path) {
        for (auto& spi : list_)
            if (SamePath(spi->FileName(), path)) return true;
        return false;
    };
    SearchPlugins(mask, SearchOptions, known, [this](std::unique_ptr<TSPI> spi) {
        bool accept = true;
        // A refused plug-in is never stored and is destroyed when this callback returns.
        if (OnSearch) OnSearch(*spi, accept);
        if (!accept) return;
        if (auto* in = dynamic_cast<TInSPI*>(spi.get()); in && OnPictureRegister)
            for (std::size_t i = 0; i < in->Masks().size(); ++i)
                OnPictureRegister(*in, FileExtNoDot(in->Masks()[i]), in->Descriptions()[i]);
        // Accepted plug-ins of every kind are kept, not only import ones.
        list_.push_back(std::move(spi));
    });
}

bool TSPIs::TryPlugin(const TInSPI& spi, const std::string& data, const std::string& fileName,
                      TLoadedPicture& out, int& failure) const
{
    // Built from the data given, so the header-skipping retry probes the shifted bytes.
    std::vector<char> probe = ProbeBlock(data);
    if (!spi.IsSupported(fileName, probe.data())) return false;
    TPictureInfoRec info;
    // A failed information call is ignored; out keeps the densities set before the attempt.
    if (spi.GetPictureInfo(data, info)) {
        out.xDensity = info.xDensity;
        out.yDensity = info.yDensity;
        out.info = info.info;
    }
    HLOCAL header = nullptr, bits = nullptr;
    int rc = spi.GetPicture(data, header, bits);
    if (rc != 0) {
        if (header) LocalFree(header);
        if (bits && bits != header) LocalFree(bits);
        // The plug-in took the picture but could not give it: code 31, both blocks freed here, a
        // shared handle once.
        failure = 31;
        return false;
    }
    try {
        // From here BuildPicture owns and frees both blocks.
        out.dib = BuildPicture(header, bits);
    } catch (const EInvalidGraphic&) {
        failure = 18;
        return false;
    }
    out.pluginFile = spi.FileName();
    return true;
}

TLoadedPicture TSPIs::LoadFromMemory(const std::string& data, const std::string& fileName) const
{
    TLoadedPicture out;
    std::string ext = FileExtNoDot(fileName);
    // "a.png" tries plug-ins first; "a.bmp" or a name without an extension tries the native reader
    // first.
    bool pluginsFirst = !ext.empty() && lstrcmpiA(ext.c_str(), "BMP") != 0;

    auto native = [&] {
        try {
            out.dib = TNkDIB::FromBmpFile(data);
            out.pluginFile.clear();
            return true;
        } catch (const EInvalidGraphic&) {
            return false;
        }
    };
    // Holds the code of the last plug-in that took the picture and failed; plug-ins that decline
    // leave 16.
    int failure = 16;
    auto plugins = [&] {
        std::vector<const TInSPI*> candidates;
        for (auto& spi : list_) {
            auto* in = dynamic_cast<const TInSPI*>(spi.get());
            if (!in) continue;
            // With A(png), B, C(png) registered and ext "png", this gives C, A, B and the passes
            // below keep that order.
            if (!ext.empty() && in->HasExtension(ext)) candidates.insert(candidates.begin(), in);
            else candidates.push_back(in);
        }
        // Matching ones go to the front, each new match before the earlier
        // ones; the others keep registration order behind them.
        std::vector<const TInSPI*> ordered;
        for (auto* c : candidates)
            if (!ext.empty() && c->HasExtension(ext)) ordered.push_back(c);
        for (auto* c : candidates)
            if (ext.empty() || !c->HasExtension(ext)) ordered.push_back(c);
        for (const TInSPI* spi : ordered) {
            // Reset before each attempt so one plug-in's values never reach another's result.
            out.xDensity = out.yDensity = 1;
            out.info.clear();
            if (TryPlugin(*spi, data, fileName, out, failure)) return true;
            // The retry gets the data without its first 128 bytes, only when longer than that.
            if (HeaderRetry && data.size() > kHeaderSkip &&
                TryPlugin(*spi, data.substr(kHeaderSkip), fileName, out, failure))
                return true;
        }
        return false;
    };
    // The second decoder runs only when the first fails.
    bool ok = pluginsFirst ? plugins() || native() : native() || plugins();
    if (!ok) throw EInvalidGraphic(kNotAGraphic, failure);
    // A native result after failed plug-ins could still hold an information text set by one of
    // them.
    if (out.pluginFile.empty()) out.xDensity = out.yDensity = 1, out.info.clear();
    return out;
}

TLoadedPicture TSPIs::LoadFromFile(const std::string& path) const
{
    std::string data;
    // The path is passed as the name, so its extension decides the decoding order.
    if (!ReadFileBytes(path, data)) throw EInvalidGraphic("ファイルを開けません", 1);
    return LoadFromMemory(data, path);
}

void TAmSPIs::Search(const std::string& mask)
{
    auto known = [this](const std::string& path) {
        for (auto& spi : list_)
            if (SamePath(spi->FileName(), path)) return true;
        return false;
    };
    SearchPlugins(mask, SearchOptions, known, [this](std::unique_ptr<TSPI> spi) {
        // Only archive plug-ins are kept, by moving ownership into list_; others are freed when
        // the callback returns.
        if (auto* am = dynamic_cast<TAmSPI*>(spi.get())) {
            spi.release();
            list_.emplace_back(am);
        }
    });
}

void TAmSPIs::Clear()
{
    // The listing belongs to plug-ins about to be freed, so it goes with them.
    files_.clear();
    list_.clear();
}

TAmSPI* TAmSPIs::FindFor(const std::string& archive) const
{
    DWORD attr = GetFileAttributesA(archive.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    std::vector<char> probe(kProbeBytes, 0);
    HANDLE h = CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD got = 0;
        // A short or failed read is zero-padded: a 300-byte file leaves 1,748 zeros; an unopenable
        // file is offered an all-zero probe.
        if (!ReadFile(h, probe.data(), kProbeBytes, &got, nullptr)) got = 0;
        std::memset(probe.data() + got, 0, kProbeBytes - got);
        CloseHandle(h);
    }
    // The first in registration order that takes the file wins.
    for (auto& spi : list_)
        if (spi->IsSupported(archive, probe.data())) return spi.get();
    return nullptr;
}

int TAmSPIs::OpenArchive(const std::string& archive)
{
    // Cleared first, so every failure leaves no entries.
    files_.clear();
    TAmSPI* spi = FindFor(archive);
    if (!spi) return -1;
    // Only a plug-in with this file name also accepts result 2.
    bool lenient = lstrcmpiA(SjisExtractFileName(spi->FileName()).c_str(), "LHASAD.SPI") == 0;
    auto ok = [&](int rc) { return rc == 0 || (lenient && rc == 2); };
    HLOCAL entries = nullptr;
    int rc = spi->GetArchiveInfo(archive, 0, entries);
    if (!ok(rc)) {
        if (entries) LocalFree(entries);
        rc = spi->GetArchiveInfo(archive, kHeaderSkip, entries);
        if (!ok(rc)) {
            if (entries) LocalFree(entries);
            return 1;
        }
    }
    // The array is walked within its block: a missing end mark ends the
    // walk at the block's end, names are cut at their field.
    std::string block;
    bool read = ReadLocalBlock(entries, block);
    if (entries) LocalFree(entries);
    if (!read) return 0;
    // A trailing partial record is ignored: a 1,000-byte block yields two 428-byte records at
    // most.
    for (std::size_t at = 0; at + sizeof(TSusieFileInfo) <= block.size(); at += sizeof(TSusieFileInfo)) {
        TSusieFileInfo fi;
        std::memcpy(&fi, block.data() + at, sizeof fi);
        // A record whose method starts with zero ends the list.
        if (fi.method[0] == 0) break;
        TOruSPIFileInfo f;
        f.position = fi.position;
        f.size = fi.fileSize;
        // Path and name are joined without a separator.
        f.name = CutText(fi.path, sizeof fi.path) + CutText(fi.filename, sizeof fi.filename);
        files_.push_back(std::move(f));
    }
    return 0;
}

const TOruSPIFileInfo& TAmSPIs::File(std::size_t index) const
{
    if (files_.empty()) throw EAmSPIError("ファイルは無い");
    if (index >= files_.size()) throw EAmSPIError("Out of Index");
    return files_[index];
}

std::string TAmSPIs::LoadEntryBytes(const std::string& archive, const std::string& name, long position) const
{
    TAmSPI* spi = FindFor(archive);
    if (!spi) throw EAmNotMatch();
    // npos reads the whole block.
    std::size_t limit = std::string::npos;
    if (position < 0) {
        TSusieFileInfo fi;
        // Looks the name up at offset 0, then at 128; EAmGetInfo only when both fail.
        if (spi->GetFileInfo(archive, 0, name, fi) != 0 && spi->GetFileInfo(archive, kHeaderSkip, name, fi) != 0)
            throw EAmGetInfo();
        position = static_cast<long>(fi.position);
        // A zero size leaves the block unlimited.
        if (fi.fileSize) limit = fi.fileSize;
    } else {
        for (const TOruSPIFileInfo& f : files_)
            if (f.position == static_cast<unsigned long>(position) && f.size) limit = f.size;
    }
    HLOCAL data = nullptr;
    if (spi->GetFile(archive, position, data) != 0) {
        if (data) LocalFree(data);
        throw EAmGetPicture("絵を取得できない");
    }
    std::string bytes;
    bool read = ReadLocalBlock(data, bytes, limit);
    if (data) LocalFree(data);
    if (!read) throw EAmGetPicture("絵を取得できない(2)");
    // An empty block is an error even when reading it worked.
    if (bytes.empty()) throw EAmGetPicture("絵を取得できない(3)");
    return bytes;
}

TLoadedPicture TAmSPIs::LoadEntry(const TSPIs& decoders, const std::string& archive, const std::string& name,
                                  long position) const
{
    // The entry name's extension decides the decoding order, as a file name would.
    return decoders.LoadFromMemory(LoadEntryBytes(archive, name, position), name);
}
