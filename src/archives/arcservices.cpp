/*
 * Carries out the archive builtins against the archiver libraries. A run's library is made
 * available through MakeArcLibraryAvailable, which marks it in the run's TArcRunUse so that
 * UnloadUsedArcLibraries can release it when the run ends; a library file named by a script is
 * instead loaded by TLibraryFile for one call only. Listings go through a TArcListCalls set taken
 * from the library's exports, and ListThrough turns each entry record into one tab-separated line
 * with ArcListLine. Commands pass through the path guard, and their output is appended to the
 * result with CR LF line ends. Most library failures raised as EPanArchiveError come back as -1 or
 * false.
 */
#include "archives/arcservices.h"

#include <cstdio>
#include <cstring>

#include "archives/arcloader.h"
#include "archives/arcpathcheck.h"
#include "panes/pathutils.h"
#include "platform/datetime.h"

namespace {

template <class F>
F As(FARPROC p)
{
    // Turns an export's address into the typed function pointer; a null address stays null, which
    // every caller tests to detect a missing export.
    return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

using TWordFn = WORD(WINAPI*)();
using TCommandFn = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using TCheckFn = BOOL(WINAPI*)(LPCSTR, int);
using TOpenFn = HARC(WINAPI*)(HWND, LPCSTR, DWORD);
using TCloseFn = int(WINAPI*)(HARC);
using TFirstFn = int(WINAPI*)(HARC, LPCSTR, TIndividualInfo*);
using TNextFn = int(WINAPI*)(HARC, TIndividualInfo*);

// A library file named by a script, loaded for one call.
class TLibraryFile {
public:
    explicit TLibraryFile(const std::string& dll)
    {
        // The error LoadArchiverLibrary reports is discarded, so a failed load shows only as
        // Loaded() false and as null from Get.
        DWORD error = 0;
        TCriticalErrorsOff quiet;
        h_ = LoadArchiverLibrary(dll, error);
    }
    ~TLibraryFile()
    {
        // The library is unloaded when the object goes out of scope, so no function pointer taken
        // from Get may be called after that.
        if (h_) FreeLibrary(h_);
    }
    TLibraryFile(const TLibraryFile&) = delete;
    TLibraryFile& operator=(const TLibraryFile&) = delete;
    bool Loaded() const { return h_ != nullptr; }
    FARPROC Get(const std::string& name) const { return h_ ? GetProcAddress(h_, name.c_str()) : nullptr; }

private:
    HMODULE h_ = nullptr;
};

// Looks up the four listing exports under prefix; prefix "Unlha" asks for "UnlhaOpenArchive" and
// so on. Nothing is stored unless all four exist, so calls is left as it was on false.
bool FileListCalls(const TLibraryFile& file, const std::string& prefix, TArcListCalls& calls)
{
    auto open = As<TOpenFn>(file.Get(prefix + "OpenArchive"));
    auto close = As<TCloseFn>(file.Get(prefix + "CloseArchive"));
    auto first = As<TFirstFn>(file.Get(prefix + "FindFirst"));
    auto next = As<TNextFn>(file.Get(prefix + "FindNext"));
    if (!open || !close || !first || !next) return false;
    calls.open = open;
    calls.close = close;
    calls.first = first;
    calls.next = next;
    return true;
}

// ZIP32J.DLL lists through its own names.
bool Zip32jListCalls(TArcLibrary& lib, TArcListCalls& calls)
{
    // Any EPanArchiveError from a lookup makes the result false; all four are looked up before any
    // is stored, so calls is then left as it was.
    try {
        auto open = As<TOpenFn>(lib.Export("ZipUnZipOpenArchive"));
        auto close = As<TCloseFn>(lib.Export("ZipUnZipCloseArchive"));
        auto first = As<TFirstFn>(lib.Export("ZipUnZipFindFirst"));
        auto next = As<TNextFn>(lib.Export("ZipUnZipFindNext"));
        calls.open = open;
        calls.close = close;
        calls.first = first;
        calls.next = next;
        return true;
    } catch (const EPanArchiveError&) {
        return false;
    }
}

// Returns 1 when open gives no handle and 0 otherwise, however many entries pass. Any FindFirst or
// FindNext result other than 0 ends the walk. The handle is closed on the normal path and on the
// exception path, and the exception goes on to the caller.
int ListThrough(const TArcListCalls& calls, HWND owner, const std::string& archive, const char* wildcard,
                const TArcNameFilter& filter, int fields, std::vector<std::string>& lines)
{
    lines.clear();
    HARC h = calls.open(owner, archive.c_str(), arc_mode::kListBuiltin);
    if (!h) return 1;
    TIndividualInfo info;
    try {
        for (int rc = calls.first(h, wildcard, &info); rc == 0; rc = calls.next(h, &info)) {
            // szFileName may fill all its bytes without a NUL, so strnlen bounds the name.
            std::string name(info.szFileName, strnlen(info.szFileName, sizeof info.szFileName));
            // An empty filter passes every entry.
            if (!filter || filter(name)) lines.push_back(ArcListLine(info, fields));
        }
    } catch (...) {
        calls.close(h);
        throw;
    }
    calls.close(h);
    return 0;
}

// RAR and BGA list with "*", TAR without a wildcard.
const char* ListWildcard(TArcLibId id)
{
    if (id == TArcLibId::Unrar || id == TArcLibId::Bga) return "*";
    if (id == TArcLibId::Tar) return nullptr;
    return "*.*";
}

}  // namespace

bool MakeArcLibraryAvailable(TArcLibraries& libs, TArcLibId id, TArcRunUse& use)
{
    TArcLibrary& lib = libs.Get(id);
    if (!lib.Loaded()) {
        TCriticalErrorsOff quiet;
        if (!lib.TryEnsureLoaded()) return false;
    }
    // The bit index is the id's numeric value, which the bitset of kArcLibCount + 1 bits holds.
    use.used.set(static_cast<std::size_t>(id));
    return true;
}

void UnloadUsedArcLibraries(TArcLibraries& libs, TArcRunUse& use)
{
    // Unloads by number every marked library, then clears all marks so the next run starts with
    // none.
    for (int i = 1; i <= kArcLibCount; ++i)
        if (use.used.test(static_cast<std::size_t>(i))) libs.Unload(i);
    use.used.reset();
}

bool CheckArchiveWith(TArcLibraries& libs, TArcLibId id, const std::string& path, int mode, TArcRunUse& use)
{
    if (!MakeArcLibraryAvailable(libs, id, use)) return false;
    try {
        TCriticalErrorsOff quiet;
        // A FALSE check and an EPanArchiveError both give false.
        return libs.Get(id).CheckArchive(path.c_str(), mode) != FALSE;
    } catch (const EPanArchiveError&) {
        return false;
    }
}

bool CheckArcByFile(const std::string& dll, const std::string& prefix, const std::string& path, int mode)
{
    TLibraryFile file(dll);
    // The file is loaded and unloaded again on every call.
    auto check = As<TCheckFn>(file.Get(prefix + "CheckArchive"));
    if (!check) return false;
    TCriticalErrorsOff quiet;
    return check(path.c_str(), mode) != FALSE;
}

void AppendArcOutput(std::string& arcResult, std::string_view output)
{
    // For "a\r\nb\rc\n" this appends "a\r\nb\r\nc\r\n\r\n": a CR LF pair stays one line end, a
    // lone CR or lone LF each become CR LF, and the final CR LF is added even to empty output.
    for (std::size_t i = 0; i < output.size(); ++i) {
        char c = output[i];
        if (c == '\r') {
            // Skips the LF of a CR LF pair so it does not become a second line end.
            if (i + 1 < output.size() && output[i + 1] == '\n') ++i;
            arcResult += "\r\n";
        } else if (c == '\n') {
            arcResult += "\r\n";
        } else {
            arcResult += c;
        }
    }
    arcResult += "\r\n";
}

int RunArchiverCommand(TArcLibraries& libs, TArcLibId id, HWND owner, const std::string& commandLine,
                       TArcRunUse& use, std::string& arcResult)
{
    if (!MakeArcLibraryAvailable(libs, id, use)) return -1;
    std::string output;
    int rc;
    try {
        // A refused command still reaches AppendArcOutput with the guard's text naming the
        // members, and returns kArcRefusedHostile.
        rc = GuardedArchiverCommand(libs.Get(id), owner, commandLine, output);
    } catch (const EPanArchiveError&) {
        // On EPanArchiveError nothing of the output is appended.
        return -1;
    }
    AppendArcOutput(arcResult, output);
    return rc;
}

int RunArcDllCommand(const std::string& dll, const std::string& entry, HWND owner, const std::string& commandLine,
                     std::string& arcResult)
{
    TLibraryFile file(dll);
    auto command = As<TCommandFn>(file.Get(entry));
    if (!command) return -1;
    TArcListCalls calls;
    // The listing exports are looked up with the entry name as prefix; when any is missing,
    // GuardedCommand gets null and judges the archive with the built-in ZIP reader instead.
    bool listable = FileListCalls(file, entry, calls);
    std::string output;
    // The lambda captures command and owner by reference, which holds because GuardedCommand
    // returns before file unloads the library.
    int rc = GuardedCommand(listable ? &calls : nullptr,
                            [&](char* buf, DWORD size) { return command(owner, commandLine.c_str(), buf, size); },
                            commandLine, output);
    AppendArcOutput(arcResult, output);
    return rc;
}

int ArcLibraryVersion(TArcLibraries& libs, TArcLibId id, TArcRunUse& use)
{
    if (!MakeArcLibraryAvailable(libs, id, use)) return -1;
    try {
        return libs.Get(id).GetVersion();
    } catch (const EPanArchiveError&) {
        return -1;
    }
}

int ArcLibrarySubVersion(TArcLibraries& libs, TArcLibId id, TArcRunUse& use)
{
    if (!MakeArcLibraryAvailable(libs, id, use)) return -1;
    try {
        return libs.Get(id).GetSubVersion();
    } catch (const EPanArchiveError&) {
        return -1;
    }
}

void ArcDllVersions(const std::string& dll, const std::string& prefix, int& version, int& subVersion)
{
    TLibraryFile file(dll);
    auto v = As<TWordFn>(file.Get(prefix + "GetVersion"));
    auto s = As<TWordFn>(file.Get(prefix + "GetSubVersion"));
    // A missing export gives -1 for that value alone; the other is still queried.
    version = v ? v() : -1;
    subVersion = s ? s() : -1;
}

std::string ArcListLine(const TIndividualInfo& info, int fields)
{
    std::string line(info.szFileName, strnlen(info.szFileName, sizeof info.szFileName));
    char buf[32];
    // Fields always appear in this fixed order whatever the bits: with kSize | kCrc, a record
    // a.txt of 10 bytes and CRC 0x1A2B gives "a.txt\t10\t00001A2B".
    if (fields & arc_list_field::kSize) line += "\t" + std::to_string(info.dwOriginalSize);
    if (fields & arc_list_field::kCompSize) line += "\t" + std::to_string(info.dwCompressedSize);
    if (fields & (arc_list_field::kDate | arc_list_field::kTime)) {
        TDateTime dt = 0;
        TDateTimeParts p;
        // The DOS date forms the high word and the time the low word; a stamp that cannot be
        // decoded prints as 1980/01/01 00:00:00.
        if (!DosDateTimeToDateTime((static_cast<std::uint32_t>(info.wDate) << 16) | info.wTime, dt) ||
            !TryDecodeDateTime(dt, p))
            p = TDateTimeParts{1980, 1, 1, 0, 0, 0, 0};
        if (fields & arc_list_field::kDate) {
            std::snprintf(buf, sizeof buf, "\t%04d/%02d/%02d", p.year, p.month, p.day);
            line += buf;
        }
        if (fields & arc_list_field::kTime) {
            std::snprintf(buf, sizeof buf, "\t%02d:%02d:%02d", p.hour, p.minute, p.second);
            line += buf;
        }
    }
    if (fields & arc_list_field::kAttribute)
        line += "\t" + std::string(info.szAttribute, strnlen(info.szAttribute, sizeof info.szAttribute));
    if (fields & arc_list_field::kCrc) {
        std::snprintf(buf, sizeof buf, "\t%08lX", static_cast<unsigned long>(info.dwCRC));
        line += buf;
    }
    return line;
}

int ListArchiveWith(TArcLibraries& libs, TArcLibId id, HWND owner, const std::string& archive,
                    const TArcNameFilter& filter, int fields, TArcRunUse& use, std::vector<std::string>& lines)
{
    lines.clear();
    if (!MakeArcLibraryAvailable(libs, id, use)) return -1;
    TArcLibrary& lib = libs.Get(id);
    TArcListCalls calls;
    // The Zip library lists through its own export names; every other library through the common
    // listing exports.
    bool listable = id == TArcLibId::Zip ? Zip32jListCalls(lib, calls) : LibraryListCalls(lib, calls);
    if (!listable) return -1;
    try {
        TCriticalErrorsOff quiet;
        return ListThrough(calls, owner, archive, ListWildcard(id), filter, fields, lines);
    } catch (const EPanArchiveError&) {
        return -1;
    }
}

int ListZipArchive(TArcLibraries& libs, HWND owner, const std::string& archive, const TArcNameFilter& filter,
                   int fields, TArcRunUse& use, std::vector<std::string>& lines)
{
    // A library already loaded is taken without a load; the first one available decides, and its
    // answer is returned even when it fails, without trying the next.
    for (TArcLibId id : {TArcLibId::Unzip, TArcLibId::InfoUnzip, TArcLibId::Zip}) {
        if (!libs.Get(id).Loaded() && !MakeArcLibraryAvailable(libs, id, use)) continue;
        return ListArchiveWith(libs, id, owner, archive, filter, fields, use, lines);
    }
    lines.clear();
    return -1;
}

int ListArchiveByFile(const std::string& dll, const std::string& prefix, HWND owner, const std::string& archive,
                      const TArcNameFilter& filter, int fields, std::vector<std::string>& lines)
{
    lines.clear();
    TLibraryFile file(dll);
    TArcListCalls calls;
    if (!FileListCalls(file, prefix, calls)) return -1;
    TCriticalErrorsOff quiet;
    // Always lists with "*.*", whatever the library; -1 when any listing export is missing.
    return ListThrough(calls, owner, archive, "*.*", filter, fields, lines);
}
