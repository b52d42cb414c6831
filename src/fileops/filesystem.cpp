/*
 * Implements TFileSystem over the wide Win32 functions. Shift-JIS paths are converted by
 * SjisToWide, and names come back through WideToSjis. Every call goes through Result, so a failure
 * never answers 0. Handles from OpenRead and CreateNew belong to the caller until Close.
 * HandleFacts prefers the newer per-class handle queries, looked up once at run time, and falls
 * back to GetFileInformationByHandle, which also fills the identity.
 */
#include "fileops/filesystem.h"

#include "panes/pathutils.h"
#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// A failure whose last error is 0 still answers ERROR_GEN_FAILURE, because callers take 0 as
// success.
DWORD Result(BOOL ok) { return ok ? 0 : (GetLastError() ? GetLastError() : ERROR_GEN_FAILURE); }

void FillFacts(const BY_HANDLE_FILE_INFORMATION& info, TFileFacts& facts)
{
    facts.attr = info.dwFileAttributes;
    // The halves are joined as high << 32 | low; for example high 1 and low 5 give 4294967301.
    facts.size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.creation = info.ftCreationTime;
    facts.access = info.ftLastAccessTime;
    facts.write = info.ftLastWriteTime;
    facts.volumeSerial = info.dwVolumeSerialNumber;
    facts.fileIndex = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// A handle that only reads attributes, on a file or a directory, not
// following a link.
HANDLE OpenForQuery(const std::string& path)
{
    // Access 0 reads only metadata. Sharing every mode keeps the open from conflicting with
    // handles others hold.
    return CreateFileW(SjisToWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

DWORD TWinFileSystem::Attributes(const std::string& path, DWORD& attr)
{
    // On failure attr is left as INVALID_FILE_ATTRIBUTES.
    attr = GetFileAttributesW(SjisToWide(path).c_str());
    return attr == INVALID_FILE_ATTRIBUTES ? Result(FALSE) : 0;
}

DWORD TWinFileSystem::Facts(const std::string& path, TFileFacts& facts)
{
    HANDLE h = OpenForQuery(path);
    if (h == INVALID_HANDLE_VALUE) return Result(FALSE);
    BY_HANDLE_FILE_INFORMATION info;
    DWORD err = Result(GetFileInformationByHandle(h, &info));
    CloseHandle(h);
    // The handle is closed first; facts are left untouched on any error.
    if (!err) FillFacts(info, facts);
    return err;
}

DWORD TWinFileSystem::SetAttributes(const std::string& path, DWORD attr)
{
    // An attribute value of 0 is sent as FILE_ATTRIBUTE_NORMAL, the value that clears all
    // attributes.
    return Result(SetFileAttributesW(SjisToWide(path).c_str(), attr ? attr : FILE_ATTRIBUTE_NORMAL));
}

DWORD TWinFileSystem::SetTimes(const std::string& path, const FILETIME* creation, const FILETIME* access,
                               const FILETIME* write)
{
    // FILE_WRITE_ATTRIBUTES is enough for SetFileTime, and backup semantics lets a directory be
    // opened.
    HANDLE h = CreateFileW(SjisToWide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Result(FALSE);
    DWORD err = Result(SetFileTime(h, creation, access, write));
    CloseHandle(h);
    return err;
}

DWORD TWinFileSystem::OpenRead(const std::string& path, TFsHandle& h)
{
    const std::wstring w = SjisToWide(path);
    // The first try asks for FILE_WRITE_ATTRIBUTES as well, so the access time can be put back
    // after reading.
    h = CreateFileW(w.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h != INVALID_HANDLE_VALUE) return 0;
    // Read-only media and files we may not touch are still copied.
    h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                    nullptr);
    // Only the second attempt's error is returned.
    return h == INVALID_HANDLE_VALUE ? Result(FALSE) : 0;
}

DWORD TWinFileSystem::CreateNew(const std::string& path, TFsHandle& h)
{
    // Share mode 0 makes the handle exclusive, and CREATE_NEW fails when the name exists.
    h = CreateFileW(SjisToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? Result(FALSE) : 0;
}

namespace {

// The handle queries of newer systems; the volume serial that the older
// whole-information query adds costs a round trip to the mount manager on
// some systems, more than the rest of a small file's copy.
struct TBasicInfo {
    // Laid out as the structures answered by information classes 0 (basic) and 1 (standard) of
    // GetFileInformationByHandleEx.
    LARGE_INTEGER creation, access, write, change;
    DWORD attributes;
};
struct TStandardInfo {
    LARGE_INTEGER allocation, endOfFile;
    DWORD links;
    BOOLEAN deletePending, directory;
};
using TGetInfoEx = BOOL(WINAPI*)(HANDLE, int, void*, DWORD);

TGetInfoEx GetInfoEx()
{
    // Looked up once by the function-local static. It is null when kernel32 has no such export,
    // and HandleFacts then takes the older query.
    static const TGetInfoEx fn =
        reinterpret_cast<TGetInfoEx>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFileInformationByHandleEx")));
    return fn;
}

// Splits the 64-bit count into FILETIME's low and high DWORDs.
FILETIME AsFileTime(const LARGE_INTEGER& t) { return {t.LowPart, static_cast<DWORD>(t.HighPart)}; }

}  // namespace

DWORD TWinFileSystem::HandleFacts(TFsHandle h, TFileFacts& facts)
{
    if (TGetInfoEx fn = GetInfoEx()) {
        TBasicInfo basic;
        TStandardInfo standard;
        // Both queries must succeed; if either fails, the whole-information query below is used
        // instead.
        if (fn(h, 0, &basic, sizeof basic) && fn(h, 1, &standard, sizeof standard)) {
            facts.attr = basic.attributes;
            facts.creation = AsFileTime(basic.creation);
            facts.access = AsFileTime(basic.access);
            facts.write = AsFileTime(basic.write);
            // The size is the end-of-file position, not the allocation.
            facts.size = static_cast<std::uint64_t>(standard.endOfFile.QuadPart);
            // This path leaves the identity 0, which the interface allows.
            facts.volumeSerial = 0;
            facts.fileIndex = 0;
            return 0;
        }
    }
    BY_HANDLE_FILE_INFORMATION info;
    DWORD err = Result(GetFileInformationByHandle(h, &info));
    if (!err) FillFacts(info, facts);
    return err;
}

DWORD TWinFileSystem::Read(TFsHandle h, void* buf, DWORD n, DWORD& got)
{
    // The count is zeroed first, so a failed call reports 0 bytes; a successful Read with 0 bytes
    // means end of file.
    got = 0;
    return Result(ReadFile(h, buf, n, &got, nullptr));
}

DWORD TWinFileSystem::Write(TFsHandle h, const void* buf, DWORD n, DWORD& put)
{
    put = 0;
    return Result(WriteFile(h, buf, n, &put, nullptr));
}

DWORD TWinFileSystem::SetHandleTimes(TFsHandle h, const FILETIME* creation, const FILETIME* access,
                                     const FILETIME* write)
{
    return Result(SetFileTime(h, creation, access, write));
}

void TWinFileSystem::Close(TFsHandle h) { CloseHandle(h); }

DWORD TWinFileSystem::DeleteFile(const std::string& path) { return Result(DeleteFileW(SjisToWide(path).c_str())); }

DWORD TWinFileSystem::RemoveDir(const std::string& path)
{
    return Result(RemoveDirectoryW(SjisToWide(path).c_str()));
}

DWORD TWinFileSystem::CreateDir(const std::string& path)
{
    return Result(CreateDirectoryW(SjisToWide(path).c_str(), nullptr));
}

DWORD TWinFileSystem::Move(const std::string& from, const std::string& to, bool replace)
{
    // Without MOVEFILE_COPY_ALLOWED the move fails across volumes.
    return Result(MoveFileExW(SjisToWide(from).c_str(), SjisToWide(to).c_str(),
                              replace ? MOVEFILE_REPLACE_EXISTING : 0));
}

DWORD TWinFileSystem::List(const std::string& dir, std::vector<TDirEntry>& entries)
{
    entries.clear();
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(SjisToWide(SjisIncludeTrailingBackslash(dir) + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        // A directory with no match answers success with an empty list.
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES ? 0 : err;
    }
    do {
        std::wstring_view name = fd.cFileName;
        // Skipping with continue in a do-while still runs FindNextFileW in the condition.
        if (name == L"." || name == L"..") continue;
        bool lossy = false;
        std::string sjis = WideToSjis(name, &lossy);
        // A name with no Shift-JIS form is reached by its short name.
        if (lossy && fd.cAlternateFileName[0]) sjis = WideToSjis(fd.cAlternateFileName);
        entries.push_back({std::move(sjis), fd.dwFileAttributes});
    } while (FindNextFileW(h, &fd));
    DWORD err = GetLastError();
    FindClose(h);
    // The loop ends when FindNextFileW fails, and only ERROR_NO_MORE_FILES counts as a complete
    // listing.
    return err == ERROR_NO_MORE_FILES ? 0 : err;
}

DWORD TWinFileSystem::VolumeSerial(const std::string& path, DWORD& serial)
{
    HANDLE h = OpenForQuery(path);
    if (h == INVALID_HANDLE_VALUE) return Result(FALSE);
    BY_HANDLE_FILE_INFORMATION info;
    DWORD err = Result(GetFileInformationByHandle(h, &info));
    CloseHandle(h);
    // Opened like Facts, but only the serial is filled.
    if (!err) serial = info.dwVolumeSerialNumber;
    return err;
}

bool TWinFileSystem::ShortNameVolume(const std::string& path) { return IsShortNameVolume(path); }

std::string TWinFileSystem::ShortName(const std::string& path)
{
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetShortPathNameW(SjisToWide(path).c_str(), buf, MAX_PATH + 1);
    // A result of 0 is a failure, and more than MAX_PATH is the size the buffer would have needed.
    // Both fall back to the path's own last component, so "C:\dir\LongName.txt" gives
    // "LongName.txt".
    if (n == 0 || n > MAX_PATH) return SjisExtractFileName(path);
    std::string shortName = SjisExtractFileName(WideToSjis(std::wstring_view(buf, n)));
    // An empty last component of the short path also falls back to the long name.
    return shortName.empty() ? SjisExtractFileName(path) : shortName;
}
