/*
 * Wraps dynamically loaded archiver libraries that share one export pattern. A static table gives
 * each library its file name, export prefix, display name, minimum version, listed exports, extra
 * exports and raiser. Load loads the file, runs the subclass's precondition check, reads and
 * checks the version, then resolves each listed export as prefix plus name into a slot array.
 * Every call method fetches its slot through Fn, which throws the library's NoImplement class when
 * the slot is empty or nothing is loaded. Subclasses change the precondition or the version read,
 * and one serves listing through the program's own ZIP reader. TArcLibraries owns one object per
 * table entry.
 */
#include "archives/arclibrary.h"

#include <set>

#include "archives/arcloader.h"
#include "archives/unzipcmds.h"
#include "archives/zipreader.h"
#include "panes/pathutils.h"
#include "platform/syserror.h"

namespace {

using E = TArcExport;

// Indexed by TArcExport. The one empty entry resolves to the bare prefix, since Load looks up
// prefix plus name.
const char* const kExportNames[] = {
    "GetVersion", "GetSubVersion", "", "CheckArchive", "GetArchiveType", "GetRunning", "OpenArchive",
    "CloseArchive", "FindFirst", "FindNext", "QueryFunctionList", "GetWriteTime", "GetCreateTime",
    "GetAccessTime", "GetWriteTimeEx", "GetCreateTimeEx", "GetAccessTimeEx", "GetOriginalSizeEx",
    "GetCompressedSizeEx", "SetUnicodeMode", "GetDate", "GetTime"};
// Keeps this list the same length as the enum, so an export added without a name fails to compile.
static_assert(sizeof kExportNames / sizeof kExportNames[0] == static_cast<int>(E::Count_));

// Shared as is by Unarj and, extended through With, by SevenZip and UnIso.
const std::vector<TArcExport> kUnlhaExports = {
    E::Command, E::GetRunning, E::CheckArchive, E::OpenArchive, E::CloseArchive, E::FindFirst, E::FindNext,
    E::GetWriteTimeEx, E::GetCreateTimeEx, E::GetAccessTimeEx, E::GetSubVersion, E::QueryFunctionList,
    E::GetOriginalSizeEx, E::GetCompressedSizeEx};

// Takes the base list by value and returns it with the extra exports appended.
std::vector<TArcExport> With(std::vector<TArcExport> v, std::initializer_list<TArcExport> more)
{
    v.insert(v.end(), more);
    return v;
}

// ArcLibDesc reads this table at id minus one, so the entries must stay in TArcLibId order
// starting at 1. Unzip and InfoUnzip name the same file; InfoUnzip lists no common exports, so
// Load resolves only its extras.
const TArcLibDesc kLibraries[kArcLibCount] = {
    {TArcLibId::Unlha, "UNLHA32.DLL", "Unlha", "UNLHA32.DLL", 128, false, kUnlhaExports, {}, RaiseEUnlha},
    {TArcLibId::Unzip, "UNZIP32.DLL", "UnZip", "UNZIP32.DLL", 542, true,
     {E::GetSubVersion, E::GetRunning, E::Command, E::CheckArchive, E::QueryFunctionList, E::OpenArchive,
      E::CloseArchive, E::FindFirst, E::FindNext, E::GetDate, E::GetTime, E::GetWriteTime, E::GetCreateTime,
      E::GetAccessTime},
     {"Wiz_Grep", "Wiz_NoPrinting", "Wiz_UnzipToMemory", "Wiz_Validate", "Wiz_SingleEntryUnzip"}, RaiseEUnzip},
    {TArcLibId::Tar, "TAR32.DLL", "Tar", "TAR32.DLL", 50, true,
     {E::Command, E::CheckArchive, E::GetRunning, E::GetArchiveType, E::OpenArchive, E::CloseArchive,
      E::FindFirst, E::FindNext, E::GetWriteTime, E::GetCreateTime, E::GetAccessTime, E::QueryFunctionList},
     {}, RaiseETar},
    {TArcLibId::Unarj, "UNARJ32J.DLL", "Unarj", "UNARJ32J.DLL", 27, true, kUnlhaExports, {}, RaiseEUnarj},
    {TArcLibId::Cab, "CAB32.DLL", "Cab", "CAB32.DLL", 98, true,
     {E::Command, E::CheckArchive, E::OpenArchive, E::CloseArchive, E::FindFirst, E::FindNext, E::GetRunning,
      E::GetWriteTime, E::GetCreateTime, E::GetAccessTime, E::QueryFunctionList},
     {}, RaiseECab},
    {TArcLibId::Ish, "ISH32.DLL", "Ish", "ISH32.DLL", 36, true, {E::Command, E::CheckArchive, E::GetRunning},
     {"IshEx", "IshFileList"}, RaiseEIsh},
    {TArcLibId::Zip, "ZIP32J.DLL", "Zip", "ZIP32J.DLL", 25, true, {E::Command, E::GetRunning},
     {"ZipUnZip", "ZipUnZipOpenArchive", "ZipUnZipCloseArchive", "ZipUnZipFindFirst", "ZipUnZipFindNext",
      "ZipQueryEncryption"},
     RaiseEZip},
    {TArcLibId::Unrar, "UNRAR32.DLL", "Unrar", "UNRAR32.DLL", 9, false,
     {E::Command, E::GetRunning, E::CheckArchive, E::OpenArchive, E::CloseArchive, E::FindFirst, E::FindNext},
     {}, RaiseEUnrar},
    {TArcLibId::InfoUnzip, "UNZIP32.DLL", "InfoUnzip", "Info-ZIP UNZIP32.DLL", 542, false, {},
     {"UzpVersion2", "Wiz_Grep", "Wiz_NoPrinting", "Wiz_UnzipToMemory", "Wiz_Validate", "Wiz_SingleEntryUnzip"},
     RaiseEInfoUnzip},
    {TArcLibId::Aish, "AISH32.DLL", "Aish", "AISH32.DLL", 3, true, {E::Command, E::CheckArchive, E::GetRunning},
     {}, RaiseEAish},
    {TArcLibId::Aishmv, "AISHMV32.DLL", "Aishmv", "AISHMV32.DLL", 3, true,
     {E::Command, E::CheckArchive, E::GetRunning}, {}, RaiseEAishmv},
    {TArcLibId::Bga, "BGA32.DLL", "Bga", "BGA32.DLL", 37, true,
     {E::Command, E::CheckArchive, E::OpenArchive, E::CloseArchive, E::FindFirst, E::FindNext, E::GetRunning},
     {}, RaiseEBga},
    {TArcLibId::Gca, "UnGCA32.DLL", "UnGCA", "UnGCA32.DLL", 9, true,
     {E::Command, E::CheckArchive, E::OpenArchive, E::CloseArchive, E::FindFirst, E::FindNext, E::GetRunning,
      E::GetWriteTime, E::GetWriteTimeEx, E::GetSubVersion, E::GetOriginalSizeEx, E::GetCompressedSizeEx,
      E::QueryFunctionList},
     {}, RaiseEUnGca},
    {TArcLibId::SevenZip, "7-zip32.DLL", "SevenZip", "7-zip32.DLL", 230, false,
     With(kUnlhaExports, {E::GetArchiveType, E::SetUnicodeMode}), {}, RaiseESevenZip},
    {TArcLibId::UnIso, "UnIso32.DLL", "UnIso", "UnIso32.DLL", 457, false,
     With(kUnlhaExports, {E::GetArchiveType, E::SetUnicodeMode}), {}, RaiseEUnIso},
};

// Converts a resolved export to a typed function pointer by way of void*.
template <class F>
F As(FARPROC p)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

using TWordFn = WORD(WINAPI*)();
using TCommandFn = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using TCheckFn = BOOL(WINAPI*)(LPCSTR, int);
using TTypeFn = int(WINAPI*)(LPCSTR);
using TBoolFn = BOOL(WINAPI*)();
using TOpenFn = HARC(WINAPI*)(HWND, LPCSTR, DWORD);
using TCloseFn = int(WINAPI*)(HARC);
using TFirstFn = int(WINAPI*)(HARC, LPCSTR, TIndividualInfo*);
using TNextFn = int(WINAPI*)(HARC, TIndividualInfo*);
using TQueryFn = BOOL(WINAPI*)(int);
using TTimeFn = long(WINAPI*)(HARC);
using TTimeExFn = BOOL(WINAPI*)(HARC, FILETIME*);
using TSizeExFn = BOOL(WINAPI*)(HARC, ULONGLONG*);
using TUnicodeFn = BOOL(WINAPI*)(BOOL);

// The Info-ZIP flavour of UNZIP32.DLL has no listing or command entries of
// the common pattern: listing goes through the program's own ZIP reader.
class TInfoUnzipLibrary : public TArcLibrary {
public:
    using TArcLibrary::TArcLibrary;
    // Deletes any readers still open before the base destructor frees the module.
    ~TInfoUnzipLibrary() override { CloseAll(); }

    // Readers are closed first, so no handle outlives the library.
    void Unload() override
    {
        CloseAll();
        TArcLibrary::Unload();
    }
    // Returns the value cached by ReadVersionForLoad instead of calling an export.
    int GetVersion() override
    {
        if (!Loaded()) RaiseMissing("GetVersion");
        return version_;
    }
    // Ignores the mode. It is true only when the reader opens the path and finds a first entry, so
    // an archive with no entries gives false.
    BOOL CheckArchive(const char* path, int) override
    {
        if (!Loaded()) RaiseMissing("CheckArchive");
        TZipDirReader r;
        return r.Open(path) && r.First();
    }
    BOOL GetRunning() override
    {
        if (!Loaded()) RaiseMissing("GetRunning");
        return UnzipCommands().Running();
    }
    // Export throws NoImplement when Wiz_SingleEntryUnzip was not found at load.
    int Command(HWND owner, const char* commandLine, char* output, DWORD size) override
    {
        if (!Loaded()) RaiseMissing("");
        auto wiz = As<TWizSingleEntryUnzip>(Export("Wiz_SingleEntryUnzip"));
        return UnzipCommands().Run(wiz, owner, commandLine, output, static_cast<int>(size));
    }
    // The handle is the reader's own address, recorded in open_ so later calls can check it. When
    // Open fails, the unique_ptr frees the reader and null is returned.
    HARC OpenArchive(HWND, const char* path, DWORD) override
    {
        if (!Loaded()) RaiseMissing("OpenArchive");
        auto r = std::make_unique<TZipDirReader>();
        if (!r->Open(path)) return nullptr;
        HARC h = reinterpret_cast<HARC>(r.release());
        open_.insert(h);
        return h;
    }
    // An unknown or already closed handle gives -1. Erasing before deleting means a second close
    // is refused, not a second delete.
    int CloseArchive(HARC h) override
    {
        if (!Loaded()) RaiseMissing("CloseArchive");
        if (!open_.erase(h)) return -1;
        delete reinterpret_cast<TZipDirReader*>(h);
        return 0;
    }
    // The wildcard is ignored; an unknown handle or a null info gives -1.
    int FindFirst(HARC h, const char*, TIndividualInfo* info) override
    {
        if (!Loaded()) RaiseMissing("FindFirst");
        TZipDirReader* r = Reader(h);
        return r && info ? r->FindFirst(*info) : -1;
    }
    int FindNext(HARC h, TIndividualInfo* info) override
    {
        if (!Loaded()) RaiseMissing("FindNext");
        TZipDirReader* r = Reader(h);
        return r && info ? r->FindNext(*info) : -1;
    }
    // Reports GetWriteTimeEx as the one supported function.
    BOOL QueryFunctionList(int function) override
    {
        if (!Loaded()) RaiseMissing("QueryFunctionList");
        return function == arc_func::kGetWriteTimeEx;
    }
    BOOL GetWriteTimeEx(HARC h, FILETIME* ft) override
    {
        if (!Loaded()) RaiseMissing("GetWriteTimeEx");
        TZipDirReader* r = Reader(h);
        return r && ft && r->GetWriteTime(*ft);
    }

protected:
    // Combines three bytes of the returned record as hundreds, tens and units: bytes 5, 4 and 2
    // give 542. A null record gives 0, which then fails Load's minimum check.
    int ReadVersionForLoad() override
    {
        FARPROC f = GetProcAddress(module_, "UzpVersion");
        if (!f) Raise(TArcErrorKind::VersionError, "Info-ZIP UNZIP32.DLLのバージョンをチェックできません");
        auto* v = As<const unsigned char*(WINAPI*)()>(f)();
        version_ = v ? v[20] * 100 + v[21] * 10 + v[22] : 0;
        return version_;
    }

private:
    // Checks the handle against open_ before casting, so a stray value is never dereferenced.
    TZipDirReader* Reader(HARC h) { return open_.count(h) ? reinterpret_cast<TZipDirReader*>(h) : nullptr; }
    void CloseAll()
    {
        for (HARC h : open_) delete reinterpret_cast<TZipDirReader*>(h);
        open_.clear();
    }
    int version_ = 0;
    std::set<HARC> open_;
};

}  // namespace

const char* ArcExportName(TArcExport e) { return kExportNames[static_cast<int>(e)]; }

// Has no range check; id must lie between 1 and kArcLibCount.
const TArcLibDesc& ArcLibDesc(TArcLibId id) { return kLibraries[static_cast<int>(id) - 1]; }

TArcLibrary::~TArcLibrary()
{
    if (module_) FreeLibrary(module_);
}

// Throws the library's own class of that kind; for Tar with VersionError that is ETarVersionError.
void TArcLibrary::Raise(TArcErrorKind kind, const std::string& message) const
{
    desc_.raise(kind, message);
    throw EPanArchiveError(message);  // not reached: every raiser throws
}

// The message is the prefix plus the export name, so Tar's CheckArchive reads TarCheckArchive.
void TArcLibrary::RaiseMissing(const std::string& exportName) const
{
    Raise(TArcErrorKind::NoImplement, std::string(desc_.prefix) + exportName + "は使えない");
}

// Callers never invoke a null pointer: an unloaded library, or an export absent or unlisted,
// throws here instead.
FARPROC TArcLibrary::Fn(TArcExport e) const
{
    FARPROC f = module_ ? fn_[static_cast<int>(e)] : nullptr;
    if (!f) RaiseMissing(ArcExportName(e));
    return f;
}

// GetVersion is resolved here, apart from the listed exports, and stored in its slot so that the
// GetVersion method works after load.
int TArcLibrary::ReadVersionForLoad()
{
    FARPROC f = GetProcAddress(module_, (std::string(desc_.prefix) + "GetVersion").c_str());
    if (!f) Raise(TArcErrorKind::VersionError, std::string(desc_.textName) + "のバージョンをチェックできません");
    fn_[static_cast<int>(E::GetVersion)] = f;
    return As<TWordFn>(f)();
}

// The order is: refuse a second load, check the precondition before touching the file, load, check
// the version, and only then resolve exports.
void TArcLibrary::Load()
{
    if (module_) {
        std::string name = desc_.id == TArcLibId::SevenZip ? "SevenZip32.DLL" : desc_.textName;
        // nameFirstWhenLoaded only chooses the word order of the message.
        Raise(TArcErrorKind::AlreadyLoaded,
              desc_.nameFirstWhenLoaded ? name + "は既にロードされています" : "既に" + name + "はロードされています");
    }
    CheckPrecondition();
    DWORD error = 0;
    {
        // The guard lives only for the load call.
        TCriticalErrorsOff quiet;
        module_ = LoadArchiverLibrary(desc_.fileName, error);
    }
    if (!module_)
        Raise(TArcErrorKind::Error, std::string(desc_.textName) + "をロードできません\r\n" + SysErrorMessage(error));
    // Any failure here, the minimum check included, unloads before rethrowing, so a rejected
    // library holds no module.
    try {
        int version = ReadVersionForLoad();
        if (version < desc_.minimum)
            Raise(TArcErrorKind::VersionError,
                  std::string(desc_.textName) + " ver " + ArcVersionText(desc_.minimum) + "以降を使用してください");
    } catch (...) {
        Unload();
        throw;
    }
    // An export missing from the file leaves a null slot. Fn reports it at call time, not at load.
    std::string prefix = desc_.prefix;
    for (TArcExport e : desc_.exports)
        fn_[static_cast<int>(e)] = GetProcAddress(module_, (prefix + ArcExportName(e)).c_str());
    // Only extras that were found are stored, so Export can tell absence from presence.
    for (const char* name : desc_.extraExports) {
        FARPROC f = GetProcAddress(module_, name);
        if (f) extra_[name] = f;
    }
}

// When nothing is loaded this only clears the slots and extras.
void TArcLibrary::Unload()
{
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    fn_.fill(nullptr);
    extra_.clear();
}

// The Loaded test comes first because Load throws AlreadyLoaded. Only EPanArchiveError and its
// subclasses are turned into false; other exceptions propagate.
bool TArcLibrary::TryEnsureLoaded()
{
    if (Loaded()) return true;
    try {
        Load();
        return true;
    } catch (const EPanArchiveError&) {
        return false;
    }
}

// Every wrapper below goes through Fn, so each throws the library's NoImplement when its export is
// missing.
int TArcLibrary::GetVersion() { return As<TWordFn>(Fn(E::GetVersion))(); }
int TArcLibrary::GetSubVersion() { return As<TWordFn>(Fn(E::GetSubVersion))(); }
int TArcLibrary::Command(HWND owner, const char* commandLine, char* output, DWORD size)
{
    return As<TCommandFn>(Fn(E::Command))(owner, commandLine, output, size);
}
BOOL TArcLibrary::CheckArchive(const char* path, int mode) { return As<TCheckFn>(Fn(E::CheckArchive))(path, mode); }
int TArcLibrary::GetArchiveType(const char* path) { return As<TTypeFn>(Fn(E::GetArchiveType))(path); }
BOOL TArcLibrary::GetRunning() { return As<TBoolFn>(Fn(E::GetRunning))(); }
HARC TArcLibrary::OpenArchive(HWND owner, const char* path, DWORD mode)
{
    return As<TOpenFn>(Fn(E::OpenArchive))(owner, path, mode);
}
int TArcLibrary::CloseArchive(HARC h) { return As<TCloseFn>(Fn(E::CloseArchive))(h); }
int TArcLibrary::FindFirst(HARC h, const char* wildcard, TIndividualInfo* info)
{
    return As<TFirstFn>(Fn(E::FindFirst))(h, wildcard, info);
}
int TArcLibrary::FindNext(HARC h, TIndividualInfo* info) { return As<TNextFn>(Fn(E::FindNext))(h, info); }
BOOL TArcLibrary::QueryFunctionList(int function) { return As<TQueryFn>(Fn(E::QueryFunctionList))(function); }
long TArcLibrary::GetWriteTime(HARC h) { return As<TTimeFn>(Fn(E::GetWriteTime))(h); }
long TArcLibrary::GetCreateTime(HARC h) { return As<TTimeFn>(Fn(E::GetCreateTime))(h); }
long TArcLibrary::GetAccessTime(HARC h) { return As<TTimeFn>(Fn(E::GetAccessTime))(h); }
BOOL TArcLibrary::GetWriteTimeEx(HARC h, FILETIME* ft) { return As<TTimeExFn>(Fn(E::GetWriteTimeEx))(h, ft); }
BOOL TArcLibrary::GetCreateTimeEx(HARC h, FILETIME* ft) { return As<TTimeExFn>(Fn(E::GetCreateTimeEx))(h, ft); }
BOOL TArcLibrary::GetAccessTimeEx(HARC h, FILETIME* ft) { return As<TTimeExFn>(Fn(E::GetAccessTimeEx))(h, ft); }
BOOL TArcLibrary::GetOriginalSizeEx(HARC h, ULONGLONG* size)
{
    return As<TSizeExFn>(Fn(E::GetOriginalSizeEx))(h, size);
}
BOOL TArcLibrary::GetCompressedSizeEx(HARC h, ULONGLONG* size)
{
    return As<TSizeExFn>(Fn(E::GetCompressedSizeEx))(h, size);
}
void TArcLibrary::SetUnicodeMode(BOOL on) { As<TUnicodeFn>(Fn(E::SetUnicodeMode))(on); }

// Looks up the extras only while loaded; otherwise, or when the name is absent, it throws
// NoImplement.
FARPROC TArcLibrary::Export(const char* name)
{
    auto it = module_ ? extra_.find(name) : extra_.end();
    if (it == extra_.end()) Raise(TArcErrorKind::NoImplement, std::string(name) + "は使えない");
    return it->second;
}

// Returns 0 when the file is not found and 1 when it cannot be loaded. Otherwise it returns 2, or
// a higher code chosen by the first of three exports present, tested in order. The library is
// loaded and freed on each call.
int UnzipFlavour()
{
    if (FindArchiverLibrary("UNZIP32.DLL").empty()) return 0;
    DWORD error = 0;
    HMODULE h;
    {
        TCriticalErrorsOff quiet;
        h = LoadArchiverLibrary("UNZIP32.DLL", error);
    }
    if (!h) return 1;
    int flavour = 2;
    // A return of 1 from UnZipGetVersion gives 3; any other value gives 4.
    if (FARPROC f = GetProcAddress(h, "UnZipGetVersion"))
        flavour = As<TWordFn>(f)() == 1 ? 3 : 4;
    else if (GetProcAddress(h, "windll_unzip"))
        flavour = 5;
    else if (GetProcAddress(h, "Wiz_SingleEntryUnzip"))
        flavour = 6;
    FreeLibrary(h);
    return flavour;
}

namespace {

class TUnzipLibrary : public TArcLibrary {
public:
    using TArcLibrary::TArcLibrary;

protected:
    // Accepts the file for this entry only when UnzipFlavour reports 4, and checks this before
    // Load loads anything.
    void CheckPrecondition() override
    {
        if (UnzipFlavour() != 4) Raise(TArcErrorKind::Error, "対象外のUNZIP32.DLLです");
    }
};

class TUnrarLibrary : public TArcLibrary {
public:
    using TArcLibrary::TArcLibrary;

protected:
    // Loads UNRAR.DLL only to prove that it can be loaded, then frees it.
    void CheckPrecondition() override
    {
        DWORD error = 0;
        HMODULE h;
        {
            TCriticalErrorsOff quiet;
            h = LoadArchiverLibrary("UNRAR.DLL", error);
        }
        if (!h) Raise(TArcErrorKind::Error, "UNRAR.DLLがありません");
        FreeLibrary(h);
    }
};

}  // namespace

namespace {

// Sits outside kLibraries and reuses the Zip id. It lists no common exports, so only its extras
// are resolved.
const TArcLibDesc kInfoZip32Spec = {TArcLibId::Zip, "ZIP32.DLL", "InfoZip", "Info-ZIP ZIP32.DLL", 230, false, {},
                                    {"ZpInit", "ZpSetOptions", "ZpGetOptions", "ZpArchive"}, RaiseEInfoZip};

class TInfoZip32Library : public TArcLibrary {
public:
    using TArcLibrary::TArcLibrary;
    int GetVersion() override
    {
        if (!Loaded()) RaiseMissing("GetVersion");
        return version_;
    }

protected:
    int ReadVersionForLoad() override
    {
        FARPROC f = GetProcAddress(module_, "ZpVersion");
        if (!f) Raise(TArcErrorKind::VersionError, "Info-ZIP ZIP32.DLLのバージョンをチェックできません");
        // The library fills a record of the caller's; its Zip version bytes
        // lie at offsets 48 to 50. The first field is the record's length.
        unsigned char record[64] = {};
        record[0] = 60;
        As<void(WINAPI*)(unsigned char*)>(f)(record);
        // Bytes 3, 0 and 0 give 300, which passes the minimum of 230.
        version_ = record[48] * 100 + record[49] * 10 + record[50];
        return version_;
    }

private:
    int version_ = 0;
};

}  // namespace

// A single instance, built on first call and kept apart from ArcLibraries.
TArcLibrary& InfoZip32Library()
{
    static TInfoZip32Library library(kInfoZip32Spec);
    return library;
}

void LoadInfoZip32AtStart(bool alwaysLoaded)
{
    // A failed load is ignored here.
    if (alwaysLoaded) InfoZip32Library().TryEnsureLoaded();
}

// Builds one object per id from 1 to kArcLibCount, in id order, so libs_ at number minus one is
// that id's library. Three ids get subclasses.
TArcLibraries::TArcLibraries()
{
    for (int i = 1; i <= kArcLibCount; ++i) {
        auto id = static_cast<TArcLibId>(i);
        const TArcLibDesc& desc = ArcLibDesc(id);
        if (id == TArcLibId::InfoUnzip)
            libs_.push_back(std::make_unique<TInfoUnzipLibrary>(desc));
        else if (id == TArcLibId::Unzip)
            libs_.push_back(std::make_unique<TUnzipLibrary>(desc));
        else if (id == TArcLibId::Unrar)
            libs_.push_back(std::make_unique<TUnrarLibrary>(desc));
        else
            libs_.push_back(std::make_unique<TArcLibrary>(desc));
    }
}

// Zero unloads every library; a number outside 1 to kArcLibCount returns false and changes
// nothing.
bool TArcLibraries::Unload(int number)
{
    if (number == 0) {
        for (auto& lib : libs_) lib->Unload();
        return true;
    }
    if (number < 1 || number > kArcLibCount) return false;
    libs_[static_cast<std::size_t>(number - 1)]->Unload();
    return true;
}

// Built on first call and shared by every later caller.
TArcLibraries& ArcLibraries()
{
    static TArcLibraries libraries;
    return libraries;
}
