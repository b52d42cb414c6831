#pragma once
// Where a change of directory typed while a pane shows an archive leads:
// a relative path moves inside the archive's tree, and ".." at its root
// leaves the archive for the folder that holds it.

#include <string>
#include <string_view>

struct TArchiveStep {
    bool inside = false;  // stays in the archive: innerPath is the new directory
    std::string innerPath;
    // Otherwise the path to change to as any other directory.
    std::string outsidePath;
};

// archivePath: the archive file; innerPath: the directory shown in it.
TArchiveStep ArchiveChangeDirTarget(std::string_view archivePath, std::string_view innerPath,
                                    std::string_view path);
