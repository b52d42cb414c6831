#pragma once
// Member names that would put an extracted file outside the chosen target
// directory: ".." steps, absolute paths, drive letters, UNC paths, and
// separators hidden in the trail byte of a double-byte character (which a
// library that reads the name byte by byte would take as separators).
// Such members are refused before any library is asked to extract.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/arclibrary.h"

enum class TMemberHazard { None, Empty, ParentStep, Rooted, DriveOrStream, Unc };

// The first hazard found under any reading of the name's bytes; None when
// the name stays inside whatever directory it is extracted to.
TMemberHazard MemberPathHazard(std::string_view name);
const char* MemberHazardText(TMemberHazard h);

// The full path of the member under the target directory; empty when the
// member is hazardous.
std::string SafeExtractPath(std::string_view targetDir, std::string_view member);

struct THostileMember {
    std::string name;
    TMemberHazard hazard;
};
// The hazardous members of an archive, listed through a loaded library's
// listing exports. False when the library cannot list it.
bool FindHostileMembers(TArcLibrary& lib, const std::string& archivePath, std::vector<THostileMember>& found);
// The same through the built-in ZIP reader.
bool FindHostileZipMembers(const std::string& archivePath, std::vector<THostileMember>& found);

// The files a command line names: every token that is not an option or a
// response file and names an existing file (the archive among them).
std::vector<std::string> CommandFilePaths(std::string_view commandLine);
// Tokens split at blanks outside double quotes, quotes removed.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The listing calls of a library, however it offers them.
struct TArcListCalls {
    std::function<HARC(HWND, const char*, DWORD)> open;
    std::function<int(HARC, const char*, TIndividualInfo*)> first;
    std::function<int(HARC, TIndividualInfo*)> next;
    std::function<int(HARC)> close;
};
// Those of a loaded library; false when it lacks any of them.
bool LibraryListCalls(TArcLibrary& lib, TArcListCalls& calls);
bool FindHostileMembers(const TArcListCalls& calls, const std::string& archivePath,
                        std::vector<THostileMember>& found);

// What the guard answers for a command refused for hostile members.
constexpr int kArcRefusedHostile = -1;

// Runs a command of a loaded library unless the archive it names holds a
// member that would land outside the target: then nothing is asked of the
// library, the result is kArcRefusedHostile and the output names the
// members. Otherwise the library's answer and its output text.
int GuardedArchiverCommand(TArcLibrary& lib, HWND owner, const std::string& commandLine, std::string& output);
// The same for any command entry: calls (when given) list the archive, or
// else the built-in ZIP reader judges it.
int GuardedCommand(const TArcListCalls* calls, const std::function<int(char*, DWORD)>& command,
                   const std::string& commandLine, std::string& output);
