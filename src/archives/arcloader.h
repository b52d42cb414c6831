#pragma once
// Where archiver libraries are loaded from. The current directory follows
// the focused pane, so a folder the user merely browses could hold a DLL
// named like an archiver library: a library is only ever loaded from the
// program's own directory or the system's search path, by its full path.

#include <windows.h>

#include <string>
#include <vector>

// Once at start: takes the current directory out of the system's DLL
// search (also for the libraries' own dependencies).
void InitSafeLibrarySearch();

// The directories searched for a bare file name, in order: the program's
// directory, the system directory, the Windows directory, then the absolute
// entries of PATH. Never the current directory.
std::vector<std::string> ArchiverSearchDirs();
// For tests: the directory that stands for the program's own; empty
// restores the real one.
void SetArchiverProgramDir(const std::string& dir);

// The full path the library would be loaded from; empty when none of the
// search directories holds it. A name with a directory part (given by a
// script) is taken as it is, made absolute.
std::string FindArchiverLibrary(const std::string& fileName);
// Loads by the path FindArchiverLibrary gives; nullptr with error set
// (ERROR_MOD_NOT_FOUND when no directory holds it).
HMODULE LoadArchiverLibrary(const std::string& fileName, DWORD& error);
