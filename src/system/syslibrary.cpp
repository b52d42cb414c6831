/*
 * Finds the system directory and loads a DLL by its full path there, so a same-named library
 * elsewhere is never loaded.
 */
#include "system/syslibrary.h"

std::string SystemDirectory()
{
    char buffer[MAX_PATH + 1];
    const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
    // A result too long for the buffer, or 0 on failure, leaves the directory empty.
    std::string dir(buffer, n < sizeof buffer ? n : 0);
    if (!dir.empty() && dir.back() != '\\')
        dir += '\\';
    return dir;
}

HMODULE LoadSystemLibrary(const char* name)
{
    const std::string path = SystemDirectory() + name;
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
