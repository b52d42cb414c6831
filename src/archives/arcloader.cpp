/*
 * Finds archiver libraries by full path in a list of absolute directories, then loads them.
 * ArchiverSearchDirs rebuilds that list on every call. FindArchiverLibrary takes the first
 * directory in it that holds the file, and LoadArchiverLibrary loads that path with restricted
 * dependency search. InitSafeLibrarySearch runs once at start.
 */
#include "archives/arcloader.h"

#include "platform/sjis.h"

namespace {

std::string& ProgramDirOverride()
{
    static std::string dir;
    return dir;
}

std::string ProgramDir()
{
    // A nonempty override from SetArchiverProgramDir replaces the executable's directory.
    if (!ProgramDirOverride().empty()) return ProgramDirOverride();
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    // A truncated module path yields an empty string, which ArchiverSearchDirs skips.
    if (n == 0 || n >= sizeof buf) return {};
    return SjisExcludeTrailingBackslash(SjisExtractFilePath(std::string(buf, n)));
}

bool IsAbsolutePath(const std::string& p)
{
    return (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) ||
           (p.size() >= 2 && p[0] == '\\' && p[1] == '\\');
}

bool IsFile(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void InitSafeLibrarySearch()
{
    // An empty string removes the current directory from the DLL search order.
    SetDllDirectoryA("");
    // Where the system offers it, also the safe search order for
    // everything loaded by name later on.
    using TSetSearchPathMode = BOOL(WINAPI*)(DWORD);
    HMODULE k = GetModuleHandleA("kernel32.dll");
    // Looked up at run time, so a kernel32 without it is skipped. The permanent flag stops the
    // mode from being changed later.
    if (auto f = reinterpret_cast<TSetSearchPathMode>(
            reinterpret_cast<void*>(GetProcAddress(k, "SetSearchPathMode"))))
        f(0x00000001 /* BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE */ | 0x00008000 /* PERMANENT */);
}

void SetArchiverProgramDir(const std::string& dir) { ProgramDirOverride() = SjisExcludeTrailingBackslash(dir); }

std::vector<std::string> ArchiverSearchDirs()
{
    std::vector<std::string> dirs;
    auto add = [&](std::string d) {
        d = SjisExcludeTrailingBackslash(d);
        if (d.empty() || !IsAbsolutePath(d)) return;  // "." and other relative entries follow the current directory
        // Duplicates are dropped case-insensitively, so each directory keeps its first place.
        for (const std::string& have : dirs)
            if (lstrcmpiA(have.c_str(), d.c_str()) == 0) return;
        dirs.push_back(std::move(d));
    };
    add(ProgramDir());
    char buf[MAX_PATH];
    UINT n = GetSystemDirectoryA(buf, sizeof buf);
    if (n > 0 && n < sizeof buf) add(std::string(buf, n));
    n = GetWindowsDirectoryA(buf, sizeof buf);
    if (n > 0 && n < sizeof buf) add(std::string(buf, n));
    // The first call reports the size with the terminator, the second the length without it;
    // resize trims to that.
    DWORD len = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (len > 0) {
        std::string path(len, '\0');
        len = GetEnvironmentVariableA("PATH", path.data(), len);
        path.resize(len);
        for (std::string& d : SjisSplit(path, ';')) {
            if (d.size() >= 2 && d.front() == '"' && d.back() == '"') d = d.substr(1, d.size() - 2);
            add(d);
        }
    }
    return dirs;
}

std::string FindArchiverLibrary(const std::string& fileName)
{
    if (fileName.empty()) return {};
    // A separator or colon means the name carries a directory. It is made absolute, must be a
    // file, and the search list is not used.
    if (SjisFindFirstOf(fileName, "\\/:") != std::string::npos) {
        char buf[MAX_PATH];
        DWORD n = GetFullPathNameA(fileName.c_str(), sizeof buf, buf, nullptr);
        if (n == 0 || n >= sizeof buf) return {};
        std::string full(buf, n);
        return IsFile(full) ? full : std::string();
    }
    // The first directory holding the file wins, so the program's own directory comes before the
    // system ones.
    for (const std::string& dir : ArchiverSearchDirs()) {
        std::string full = dir + "\\" + fileName;
        if (IsFile(full)) return full;
    }
    return {};
}

HMODULE LoadArchiverLibrary(const std::string& fileName, DWORD& error)
{
    std::string full = FindArchiverLibrary(fileName);
    if (full.empty()) {
        error = ERROR_MOD_NOT_FOUND;
        return nullptr;
    }
    // Its own dependencies are looked for beside it and in the system's
    // directories, never in the current one; systems without these flags
    // reject them, and then the older form (with the current directory
    // taken out at start) is used.
    const DWORD safeFlags = 0x00000100 /* LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR */ |
                            0x00001000 /* LOAD_LIBRARY_SEARCH_DEFAULT_DIRS */;
    HMODULE h = LoadLibraryExA(full.c_str(), nullptr, safeFlags);
    // Only ERROR_INVALID_PARAMETER, meaning the flags were rejected, triggers the older load;
    // other errors are returned as they are.
    if (!h && GetLastError() == ERROR_INVALID_PARAMETER)
        h = LoadLibraryExA(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    error = h ? 0 : GetLastError();
    return h;
}
