#pragma once
// Libraries looked up at run time are loaded from the system directory only:
// the current directory follows the pane, so a same-named DLL there must
// never be picked up.

#include <windows.h>

#include <string>

// The system directory with a trailing backslash.
std::string SystemDirectory();
// Loads "name" from the system directory; null (and the last error set) when
// it is not there.
HMODULE LoadSystemLibrary(const char* name);
