#pragma once
// What the archive builtins and conditions of a VTL run do with the
// libraries, so that each builtin only reads its arguments, calls one of
// these and stores the result: making a library available for the run (and
// unloading it when the run ends), the archive checks, commands with their
// output, versions, and listings as text lines.

#include <windows.h>

#include <bitset>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/arclibrary.h"

// The libraries a run made available; the run's end unloads them.
struct TArcRunUse {
    std::bitset<kArcLibCount + 1> used;  // indexed by TArcLibId
};

// Loads the library unless it is loaded and marks it used by the run (also
// when it was loaded before). False when it cannot be loaded.
bool MakeArcLibraryAvailable(TArcLibraries& libs, TArcLibId id, TArcRunUse& use);
// At the end of a run: unloads every library the run marked.
void UnloadUsedArcLibraries(TArcLibraries& libs, TArcRunUse& use);

// CheckLZH and its sisters: the library available and its check true; any
// library failure is false.
bool CheckArchiveWith(TArcLibraries& libs, TArcLibId id, const std::string& path, int mode, TArcRunUse& use);
// CheckArc: the library file loaded, prefix + "CheckArchive" called, the
// file unloaded again; a missing file or function is false.
bool CheckArcByFile(const std::string& dll, const std::string& prefix, const std::string& path, int mode);

// Archiver commands (Unlha ... UnIso): #_RESULT, with the output appended
// to arcResult. -1 when the library is missing or fails. An archive holding
// members that would land outside any target is refused before the library
// is asked (the output says which).
int RunArchiverCommand(TArcLibraries& libs, TArcLibId id, HWND owner, const std::string& commandLine,
                       TArcRunUse& use, std::string& arcResult);
// ArcDll: the entry named entry of the library file, called like a command
// entry; the file is unloaded afterwards. -1 when the file or entry is
// missing.
int RunArcDllCommand(const std::string& dll, const std::string& entry, HWND owner, const std::string& commandLine,
                     std::string& arcResult);
// The command output as it goes into ArcResult: every line end as CR LF,
// then one more CR LF.
void AppendArcOutput(std::string& arcResult, std::string_view output);

// UnlhaVer ...: the version, -1 when the library cannot be loaded; the
// sub-version likewise (-1 also when the library has no such query).
int ArcLibraryVersion(TArcLibraries& libs, TArcLibId id, TArcRunUse& use);
int ArcLibrarySubVersion(TArcLibraries& libs, TArcLibId id, TArcRunUse& use);
// ArcDllVersions: prefix + "GetVersion" and prefix + "GetSubVersion" of the
// file; -1 for what is missing.
void ArcDllVersions(const std::string& dll, const std::string& prefix, int& version, int& subVersion);

// Listing fields chosen by bits.
namespace arc_list_field {
constexpr int kSize = 1, kCompSize = 2, kDate = 4, kTime = 8, kAttribute = 16, kCrc = 32;
}
// The name filter of the list builtins (pattern and match mode are theirs).
using TArcNameFilter = std::function<bool(const std::string& name)>;

// LzhList ... IsoList: 0 with the lines (one per passing entry), 1 when the
// archive cannot be opened, -1 when the library is missing. ZipList takes
// the first available of the Unzip, InfoUnzip and Zip libraries.
int ListArchiveWith(TArcLibraries& libs, TArcLibId id, HWND owner, const std::string& archive,
                    const TArcNameFilter& filter, int fields, TArcRunUse& use, std::vector<std::string>& lines);
int ListZipArchive(TArcLibraries& libs, HWND owner, const std::string& archive, const TArcNameFilter& filter,
                   int fields, TArcRunUse& use, std::vector<std::string>& lines);
// ArcList: through the library file and its prefix.
int ListArchiveByFile(const std::string& dll, const std::string& prefix, HWND owner, const std::string& archive,
                      const TArcNameFilter& filter, int fields, std::vector<std::string>& lines);
// One line of a listing.
std::string ArcListLine(const TIndividualInfo& info, int fields);
