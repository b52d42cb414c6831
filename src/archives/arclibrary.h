#pragma once
// One archiver library: loaded on request by its file name, its version
// checked, its exports looked up, and unloaded again. Calling an export the
// library lacks, or any export while it is not loaded, raises the library's
// NoImplement exception ("UnlhaFindFirstは使えない") instead of crashing.

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archives/arcerrors.h"
#include "archives/arcrecord.h"

// The libraries, numbered as a script unloads them.
enum class TArcLibId {
    Unlha = 1, Unzip, Tar, Unarj, Cab, Ish, Zip, Unrar, InfoUnzip, Aish, Aishmv, Bga, Gca, SevenZip, UnIso
};
constexpr int kArcLibCount = 15;

// The exports of the common calling pattern (prefix + name).
enum class TArcExport {
    GetVersion, GetSubVersion, Command, CheckArchive, GetArchiveType, GetRunning, OpenArchive, CloseArchive,
    FindFirst, FindNext, QueryFunctionList, GetWriteTime, GetCreateTime, GetAccessTime, GetWriteTimeEx,
    GetCreateTimeEx, GetAccessTimeEx, GetOriginalSizeEx, GetCompressedSizeEx, SetUnicodeMode, GetDate, GetTime,
    Count_
};
const char* ArcExportName(TArcExport e);  // "" for the command entry

// QueryFunctionList numbers.
namespace arc_func {
constexpr int kGetWriteTime = 67, kGetCreateTime = 68, kGetAccessTime = 69, kGetWriteTimeEx = 70,
              kGetCreateTimeEx = 71, kGetAccessTimeEx = 72, kGetOriginalSizeEx = 85, kGetCompressedSizeEx = 86;
}

// Open modes.
namespace arc_mode {
constexpr DWORD kPane = 0x2201, kPlain = 0, kGcaPane = 0x20002201, kListBuiltin = 0x08800200;
}

// The command entry answers this while a command is already running.
constexpr int kArcBusy = 32799;
// The output buffer size the command entries are given.
constexpr DWORD kArcOutputCapacity = 131071;

struct TArcLibDesc {
    TArcLibId id;
    const char* fileName;   // "UNLHA32.DLL"
    const char* prefix;     // "Unlha"
    const char* textName;   // the library's name in messages
    int minimum;            // lowest accepted GetVersion
    bool nameFirstWhenLoaded;  // "X は既にロードされています" rather than "既にXはロードされています"
    std::vector<TArcExport> exports;      // looked up after the version check
    std::vector<const char*> extraExports;  // exports outside the common pattern
    TArcErrorRaiser raise;
};
const TArcLibDesc& ArcLibDesc(TArcLibId id);

class TArcLibrary {
public:
    explicit TArcLibrary(const TArcLibDesc& desc) : desc_(desc) {}
    virtual ~TArcLibrary();
    TArcLibrary(const TArcLibrary&) = delete;
    TArcLibrary& operator=(const TArcLibrary&) = delete;

    const TArcLibDesc& Desc() const { return desc_; }
    bool Loaded() const { return module_ != nullptr; }
    // Raises AlreadyLoaded, Error or VersionError; a failure leaves the
    // library unloaded.
    virtual void Load();
    virtual void Unload();
    // Loads unless loaded; false (nothing raised) when it cannot be.
    bool TryEnsureLoaded();
    HMODULE Module() const { return module_; }
    // True when the export was found at the last load.
    bool Has(TArcExport e) const { return fn_[static_cast<int>(e)] != nullptr; }

    // The calls. Each raises NoImplement when the export is missing.
    virtual int GetVersion();
    int GetSubVersion();
    virtual int Command(HWND owner, const char* commandLine, char* output, DWORD size);
    virtual BOOL CheckArchive(const char* path, int mode);
    int GetArchiveType(const char* path);
    virtual BOOL GetRunning();
    virtual HARC OpenArchive(HWND owner, const char* path, DWORD mode);
    virtual int CloseArchive(HARC h);
    virtual int FindFirst(HARC h, const char* wildcard, TIndividualInfo* info);
    virtual int FindNext(HARC h, TIndividualInfo* info);
    virtual BOOL QueryFunctionList(int function);
    // The seconds-since-1970 forms; 0 or less means none.
    long GetWriteTime(HARC h);
    long GetCreateTime(HARC h);
    long GetAccessTime(HARC h);
    virtual BOOL GetWriteTimeEx(HARC h, FILETIME* ft);
    BOOL GetCreateTimeEx(HARC h, FILETIME* ft);
    BOOL GetAccessTimeEx(HARC h, FILETIME* ft);
    BOOL GetOriginalSizeEx(HARC h, ULONGLONG* size);
    BOOL GetCompressedSizeEx(HARC h, ULONGLONG* size);
    void SetUnicodeMode(BOOL on);
    // An export outside the common pattern, by its full name.
    FARPROC Export(const char* name);

protected:
    [[noreturn]] void RaiseMissing(const std::string& exportName) const;
    FARPROC Fn(TArcExport e) const;
    // The version as GetVersion reports it; raises VersionError when it
    // cannot be read.
    virtual int ReadVersionForLoad();
    virtual void CheckPrecondition() {}
    [[noreturn]] void Raise(TArcErrorKind kind, const std::string& message) const;

    const TArcLibDesc& desc_;
    HMODULE module_ = nullptr;
    std::array<FARPROC, static_cast<int>(TArcExport::Count_)> fn_{};
    std::map<std::string, FARPROC> extra_;
};

// The flavour of UNZIP32.DLL: 0 not found, 1 present but not loadable, 2
// none known, 3 UnZipGetVersion answering 1, 4 UnZipGetVersion answering
// anything else, 5 windll_unzip, 6 Wiz_SingleEntryUnzip.
int UnzipFlavour();

// Info-ZIP's ZIP32.DLL: only loaded and held (its version read, ZpInit,
// ZpSetOptions, ZpGetOptions and ZpArchive looked up), when the settings
// ask for it at start; unloaded when the main window closes.
TArcLibrary& InfoZip32Library();
// At start: loads it when alwaysLoaded is set; a failure is ignored.
void LoadInfoZip32AtStart(bool alwaysLoaded);

// The fifteen libraries of the process, each in the unloaded state until
// asked for.
class TArcLibraries {
public:
    TArcLibraries();
    TArcLibrary& Get(TArcLibId id) { return *libs_[static_cast<int>(id) - 1]; }
    // number 1..15, or 0 for all; false for another number.
    bool Unload(int number);

private:
    std::vector<std::unique_ptr<TArcLibrary>> libs_;
};
TArcLibraries& ArcLibraries();
