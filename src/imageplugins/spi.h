#pragma once
// One loaded picture plug-in (.spi) and its exception family. A plug-in's
// answers are never trusted: texts are cut at their buffer, memory blocks
// are read within their allocated size.

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class ESPIError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class ESPIInvalidSPI : public ESPIError {
public:
    explicit ESPIInvalidSPI(const std::string& module);
};
class ESPIFOpenErrorSPI : public ESPIError {
public:
    explicit ESPIFOpenErrorSPI(const std::string& module);
};
class ESPIInvalidAPI : public ESPIError {
public:
    ESPIInvalidAPI(const std::string& function, const std::string& module);
};
class ESPIDupCreateSPIs : public ESPIError {
public:
    ESPIDupCreateSPIs();
};
class EAmSPIError : public ESPIError {
public:
    using ESPIError::ESPIError;
};
class EAmNotMatch : public EAmSPIError {
public:
    EAmNotMatch();
};
class EAmGetInfo : public EAmSPIError {
public:
    EAmGetInfo();
};
class EAmGetPicture : public EAmSPIError {
public:
    explicit EAmGetPicture(const std::string& message);
};

#pragma pack(push, 1)
// What GetPictureInfo fills in.
struct TSusiePictureInfo {
    long left, top, width, height;
    WORD xDensity, yDensity;
    short colorDepth;
    HLOCAL info;
};
// One entry of an archive plug-in's entry array.
struct TSusieFileInfo {
    unsigned char method[8];
    unsigned long position, compSize, fileSize;
    long timestamp;
    char path[200];
    char filename[200];
    unsigned long crc;
};
#pragma pack(pop)
static_assert(sizeof(TSusiePictureInfo) == 26);
static_assert(sizeof(TSusieFileInfo) == 428);

struct TPictureInfoRec {
    long left = 0, top = 0, width = 0, height = 0;
    WORD xDensity = 0, yDensity = 0;
    short colorDepth = 0;
    std::string info;
};

// The text of a fixed buffer, up to its first zero or its end.
std::string CutText(const char* text, std::size_t capacity);
// The bytes of a local memory block, within its allocated size (at most
// limit bytes); an empty or unlockable handle gives ok false.
bool ReadLocalBlock(HLOCAL handle, std::string& out, std::size_t limit = std::string::npos);

class TSPI {
public:
    // Loads the plug-in at a full path (never searched for) and reads its
    // information; the API version decides the class. Throws
    // ESPIFOpenErrorSPI or ESPIInvalidSPI.
    static std::unique_ptr<TSPI> Load(const std::string& fullPath);
    virtual ~TSPI();
    TSPI(const TSPI&) = delete;
    TSPI& operator=(const TSPI&) = delete;

    HMODULE Handle() const { return module_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& APIVersion() const { return apiVersion_; }
    const std::string& PluginName() const { return pluginName_; }
    const std::vector<std::string>& Masks() const { return masks_; }
    const std::vector<std::string>& Descriptions() const { return descriptions_; }
    // Whether a mask's extension (after its last dot) is ext, ignoring case.
    bool HasExtension(const std::string& ext) const;

protected:
    explicit TSPI(HMODULE module, const std::string& fileName);
    FARPROC Proc(const char* name) const { return GetProcAddress(module_, name); }
    template <class F>
    F ProcAs(const char* name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(Proc(name)));
    }

private:
    HMODULE module_;
    std::string fileName_, apiVersion_, pluginName_;
    std::vector<std::string> masks_, descriptions_;
    void ReadInfo();
};

// "00IN": turns a file's bytes into a device-independent bitmap.
class TInSPI : public TSPI {
public:
    // data holds at least 2,048 bytes (zero-padded by the caller).
    bool IsSupported(const std::string& fileName, const char* data2048) const;
    bool GetPictureInfo(const std::string& data, TPictureInfoRec& out) const;
    // Raw answer: header and bits handles, freed by the caller.
    int GetPicture(const std::string& data, HLOCAL& header, HLOCAL& bits) const;
    bool HasGetPicture() const { return getPicture_ != nullptr; }

private:
    friend class TSPI;
    TInSPI(HMODULE module, const std::string& fileName);
    using IsSupportedFn = int(WINAPI*)(LPCSTR, void*);
    using GetPictureInfoFn = int(WINAPI*)(LPCSTR, long, unsigned, TSusiePictureInfo*);
    using ProgressFn = int(WINAPI*)(int, int, long);
    using GetPictureFn = int(WINAPI*)(LPCSTR, long, unsigned, HANDLE*, HANDLE*, ProgressFn, long);
    IsSupportedFn isSupported_;
    GetPictureInfoFn getPictureInfo_;
    GetPictureFn getPicture_;
    FARPROC getPreview_;
};

// "00AM": lists an archive's entries and hands out one entry's bytes.
class TAmSPI : public TSPI {
public:
    bool IsSupported(const std::string& fileName, const char* data2048) const;
    int GetArchiveInfo(const std::string& archive, long offset, HLOCAL& entries) const;
    int GetFileInfo(const std::string& archive, long offset, const std::string& name, TSusieFileInfo& out) const;
    int GetFile(const std::string& archive, long position, HLOCAL& data) const;

private:
    friend class TSPI;
    TAmSPI(HMODULE module, const std::string& fileName);
    using IsSupportedFn = int(WINAPI*)(LPCSTR, void*);
    using GetArchiveInfoFn = int(WINAPI*)(LPCSTR, long, unsigned, HLOCAL*);
    using GetFileInfoFn = int(WINAPI*)(LPCSTR, long, LPCSTR, unsigned, TSusieFileInfo*);
    using GetFileFn = int(WINAPI*)(LPCSTR, long, LPSTR, unsigned, FARPROC, long);
    IsSupportedFn isSupported_;
    GetArchiveInfoFn getArchiveInfo_;
    GetFileInfoFn getFileInfo_;
    GetFileFn getFile_;
};

// "00XN": recognised, not used.
class TXnSPI : public TSPI {
    friend class TSPI;
    using TSPI::TSPI;
};
