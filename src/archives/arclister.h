#pragma once
// Reading an archive's members into the archive tree, through the library
// of the archive's type or, for ZIP archives without a listing library,
// through the program's own reader; and listing one directory of the tree
// into a pane's entry list with the pane's name filter.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "archives/arclibrary.h"
#include "panes/uboxarclist.h"
#include "panes/uboxlist.h"

// The pane's archive types.
namespace arc_type {
constexpr int kLzh = 1, kZip = 2, kTar = 3, kArj = 4, kCab = 5, kRar = 6, kBga = 7, kGca = 8, kSevenZip = 9,
              kIso = 10;
}
// The library of a type; false for a number outside 1..10.
bool ArcTypeLibrary(int arcType, TArcLibId& id);

enum class TArcReadStatus {
    Ok,
    BadType,      // not one of the ten types
    NoLibrary,    // the type's library cannot be loaded (message: the library's own)
    CannotOpen,   // the library (or reader) could not open the archive
    Damaged,      // the built-in reader met a record running past the data
    LibraryError  // an export missing or failing while listing
};

struct TArcReadResult {
    TArcReadStatus status = TArcReadStatus::Ok;
    std::string typeName;  // "LZH", "ZIP", "TGZ", ... for the pane header
    std::string message;   // for everything but Ok
    int members = 0;
    bool builtinReader = false;  // listed by the program's own ZIP reader
};

struct TArcReadOptions {
    HWND owner = nullptr;
    // Called with the count of members read so far (the pane shows the busy
    // cursor from the 100th on).
    std::function<void(int)> progress;
};

// Clears the tree and fills it with every member, numbered in reading
// order. On any failure the tree is left empty. A library that was not
// loaded is loaded for the reading and unloaded again; a loaded one stays.
TArcReadResult ReadArchiveTree(TArcLibraries& libraries, int arcType, const std::string& archivePath,
                               TUBoxArcList& tree, const TArcReadOptions& options = {});
// The same through the built-in ZIP reader only.
TArcReadResult ReadZipTree(const std::string& archivePath, TUBoxArcList& tree,
                           const TArcReadOptions& options = {});

struct TArcLevelOptions {
    bool showCurDir = false;  // SHOWCURRENTDIR: list "." first
    // The pane's name filter for file nodes; none lets every file pass.
    std::function<bool(const TFileInfo&)> nameFilter;
};

// One directory of the tree into the entry list (appended, unsorted):
// "." when asked, "..", then every directory node and every file node that
// passes the filter. False, with nothing added, when the directory is not
// in the tree. Sizes of the listed files are added to totalSize.
bool ListArchiveLevel(const TUBoxArcList& tree, std::string_view innerPath, const TArcLevelOptions& options,
                      TUBoxList& entries, std::int64_t& totalSize);

// The entry of one library record, as the pane shows it (times and sizes
// not yet refined by the library's optional exports).
TArcEntryData ArcEntryFromRecord(const TIndividualInfo& info, int arcType, int listIndex);
// The directory test of each type.
bool ArcRecordIsDirectory(const TIndividualInfo& info, int arcType);

// The pane's archive type of a file by its first bytes (a self-extracting
// ZIP by its directory); 0 when it is none the program knows. BGA and GCA
// archives are left to their libraries' own checks.
int ArchiveTypeBySignature(const std::string& path);
