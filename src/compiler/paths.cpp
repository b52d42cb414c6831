/*
 * Resolves, tests and compares file names through the ANSI Windows calls.
 */
#include "compiler/paths.h"

#include <windows.h>

#include "platform/sjis.h"

namespace velkc {

std::string FullPathName(const std::string& name)
{
    if (name.empty()) return name;
    char buf[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(name.c_str(), sizeof buf, buf, nullptr);
    // On failure, or when the buffer is too small (then n is the size needed), the name is
    // returned as it was given.
    if (n == 0 || n >= sizeof buf) return name;
    return std::string(buf, n);
}

bool FileExists(const std::string& name)
{
    DWORD a = GetFileAttributesA(name.c_str());
    // A directory of that name counts as not existing.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameFileName(const std::string& a, const std::string& b)
{
    const std::string la = SjisLowerCase(a), lb = SjisLowerCase(b);
    const int r = CompareStringA(LOCALE_USER_DEFAULT, 0, la.data(), static_cast<int>(la.size()), lb.data(),
                                 static_cast<int>(lb.size()));
    // Where the locale refuses the names, their bytes decide.
    return r == 0 ? la == lb : r == CSTR_EQUAL;
}

}  // namespace velkc
