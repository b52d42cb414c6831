/*
 * Implements the direct file builtins by converting each Shift-JIS path to UTF-16 with SjisToWide
 * and calling the wide Win32 functions. Each returns 0, the thread's last error, or -1 when the
 * recycle-bin guard refuses. Recursive deletion and listing are done by two helpers in the
 * anonymous namespace that walk FindFirstFileW/FindNextFileW results and treat reparse-point
 * directories as leaves. Reads and writes move data in chunks of at most 1 MiB, so each count fits
 * a DWORD. Times are read through one helper and written through a handle opened with backup
 * semantics, so directories can be changed as well as files.
 */
#include "fileops/directops.h"

#include <new>

#include <windows.h>

#include <vector>

#include "panes/pathutils.h"
#include "platform/datetime.h"
#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// A failed call can leave GetLastError at 0; ERROR_GEN_FAILURE is returned then, so a failure
// never comes back as 0, which callers read as success.
long LastError() { return GetLastError() ? static_cast<long>(GetLastError()) : static_cast<long>(ERROR_GEN_FAILURE); }

std::wstring W(std::string_view s) { return SjisToWide(s); }

// Deletes dir's contents depth first and then dir itself. It returns 0 or the first error, and
// that error stops the walk with everything not yet reached left in place.
long RemoveTreeW(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    // A search that cannot start is not reported here; the final RemoveDirectoryW on dir gives the
    // error instead.
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            // Skipping these keeps the walk from recursing into the directory itself or its
            // parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring full = dir + L"\\" + name;
            // Read-only is cleared first because DeleteFileW and RemoveDirectoryW refuse read-only
            // entries.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            long err = 0;
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                if (!DeleteFileW(full.c_str())) err = LastError();
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                if (!RemoveDirectoryW(full.c_str())) err = LastError();
            } else {
                err = RemoveTreeW(full);
            }
            if (err) {
                // The search handle is closed before the early return.
                FindClose(h);
                return err;
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    return RemoveDirectoryW(dir.c_str()) ? 0 : LastError();
}

// Appends dir's entries to out and recurses into subdirectories. level is 1 for the top call: with
// depth 2, the top directory's entries and its subdirectories' entries are listed, and deeper
// directories are listed but not entered. Only the top call passes result; nested calls pass null
// so their outcome cannot overwrite it.
void ListInto(const std::string& dir, int depth, int level, std::string& out, long* result)
{
    WIN32_FIND_DATAW fd;
    // dir already ends in a backslash, so appending "*" matches every entry in it.
    HANDLE h = FindFirstFileW(W(dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) {
        if (result) *result = LastError();
        return;
    }
    do {
        const std::wstring_view w = fd.cFileName;
        if (w == L"." || w == L"..") continue;
        bool lossy = false;
        std::string name = WideToSjis(w, &lossy);
        // A long name that does not convert to Shift-JIS without loss is replaced by its 8.3
        // alternate name when one exists, so the listed name is still one the file system knows.
        if (lossy && fd.cAlternateFileName[0]) name = WideToSjis(fd.cAlternateFileName);
        // out is shared across the recursion, so a separator goes before every entry except the
        // very first one.
        if (!out.empty()) out += "\r\n";
        out += dir + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out += "\\";
            // Reparse-point directories get their trailing backslash but are never entered.
            if ((depth <= 0 || level < depth) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                ListInto(dir + name + "\\", depth, level + 1, out, nullptr);
        }
    } while (FindNextFileW(h, &fd));
    // The error left by the FindNextFileW that ended the loop is read before FindClose can change
    // it; for a complete listing it is ERROR_NO_MORE_FILES.
    if (result) *result = static_cast<long>(GetLastError());
    FindClose(h);
}

// Stores the times at their TFileTimeKind index, so callers pick one by kind; on false the last
// error is left for the caller.
bool ReadTimes(std::string_view path, FILETIME times[3], DWORD& attr)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(W(path).c_str(), GetFileExInfoStandard, &data)) return false;
    times[ftCreation] = data.ftCreationTime;
    times[ftLastWrite] = data.ftLastWriteTime;
    times[ftLastAccess] = data.ftLastAccessTime;
    attr = data.dwFileAttributes;
    return true;
}

}  // namespace

// When protection is off nothing is checked; a path that does not expand is checked as given.
static bool InProtectedBin(std::string_view path, bool protect)
{
    if (!protect) return false;
    const std::string full = ExpandPath(path);
    return IsRecycleBinPath(full.empty() ? std::string(path) : full);
}

long CopyOneFile(std::string_view from, std::string_view to, bool failIfExists)
{
    return CopyFileW(W(from).c_str(), W(to).c_str(), failIfExists) ? 0 : LastError();
}

long MoveOnePath(std::string_view from, std::string_view to, bool protectRecycleBin)
{
    if (InProtectedBin(from, protectRecycleBin)) return -1;
    return MoveFileW(W(from).c_str(), W(to).c_str()) ? 0 : LastError();
}

// MoveFileW without a replace flag fails when the new name exists. The access time is read before
// the move; a failure to restore it afterwards still returns 0, because the move itself succeeded.
long RenamePath(std::string_view from, std::string_view to, bool keepAccessTime, bool protectRecycleBin)
{
    if (InProtectedBin(from, protectRecycleBin) || InProtectedBin(to, protectRecycleBin)) return -1;
    FILETIME times[3];
    DWORD attr = 0;
    const bool known = keepAccessTime && ReadTimes(from, times, attr);
    if (!MoveFileW(W(from).c_str(), W(to).c_str())) return LastError();
    if (known) {
        // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory handle; FILE_WRITE_ATTRIBUTES
        // is enough for SetFileTime.
        HANDLE h = CreateFileW(W(to).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // Only the last-access slot is passed, so the creation and last-write times stay as
            // the move left them.
            SetFileTime(h, nullptr, &times[ftLastAccess], nullptr);
            CloseHandle(h);
        }
    }
    return 0;
}

long MakeDirectory(std::string_view path)
{
    return CreateDirectoryW(W(path).c_str(), nullptr) ? 0 : LastError();
}

// GetTempFileNameW with a unique value of 0 creates the file itself, so the name is reserved when
// this returns.
long MakeTempFilename(std::string_view fallbackDir, std::string& name)
{
    wchar_t dir[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, dir);
    // GetTempPathW returns the required length when the buffer is too small, so a result above
    // MAX_PATH is rejected along with 0 and a directory that does not exist.
    std::wstring where = n && n <= MAX_PATH && GetFileAttributesW(dir) != INVALID_FILE_ATTRIBUTES
                             ? std::wstring(dir, n)
                             : W(SjisIncludeTrailingBackslash(fallbackDir));
    wchar_t file[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(where.c_str(), L"$VK", 0, file)) return LastError();
    name = WideToSjis(file);
    return 0;
}

long DeleteTree(std::string_view path, bool protectRecycleBin)
{
    TCriticalErrorsOff quiet;
    std::string full = ExpandPath(path);
    if (full.empty()) full = std::string(path);
    // Paths of three characters or fewer keep their backslash, so a root such as "C:\" is not cut
    // to "C:".
    if (full.size() > 3) full = SjisExcludeTrailingBackslash(full);
    if (protectRecycleBin && IsRecycleBinPath(full)) return -1;
    const std::wstring w = W(full);
    const DWORD attr = GetFileAttributesW(w.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return LastError();
    SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Attributes were set to normal just before this, so a read-only file can be deleted.
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(w.c_str()) ? 0 : LastError();
    // A link to a directory is removed as itself, and its target is not walked.
    if (attr & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveDirectoryW(w.c_str()) ? 0 : LastError();
    return RemoveTreeW(w);
}

std::string ListUpDir(std::string_view dir, int depth, long& result)
{
    std::string out;
    result = 0;
    // The trailing backslash is needed because ListInto appends names directly to dir.
    ListInto(SjisIncludeTrailingBackslash(dir), depth, 1, out, &result);
    return out;
}

long ReadTextFile(std::string_view path, std::int64_t offset, std::int64_t count, std::string& text)
{
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastError();
    LARGE_INTEGER size, at;
    // A negative offset becomes 0. An offset past the end leaves nothing to read, so the call
    // succeeds with an empty text.
    at.QuadPart = offset < 0 ? 0 : offset;
    if (!GetFileSizeEx(h, &size) || !SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) {
        const long err = LastError();
        CloseHandle(h);
        return err;
    }
    std::int64_t left = size.QuadPart > at.QuadPart ? size.QuadPart - at.QuadPart : 0;
    // Example: a 100-byte file, offset 90 and count 50 give left = 10; count -1 keeps the 10.
    if (count >= 0 && count < left) left = count;
    // More than a string of this process can hold is an error, never a
    // silently shortened text.
    std::string bytes;
    if (left > static_cast<std::int64_t>(std::min<std::size_t>(bytes.max_size(), 0x7FFFFFFF))) {
        CloseHandle(h);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    try {
        // A failed allocation is reported as an error, and text is left unchanged.
        bytes.assign(static_cast<std::size_t>(left), '\0');
    } catch (const std::bad_alloc&) {
        CloseHandle(h);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        // Each read asks for at most 1 MiB, so the request always fits a DWORD.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!ReadFile(h, &bytes[done], want, &got, nullptr)) {
            const long err = LastError();
            CloseHandle(h);
            return err;
        }
        // A file that shrank after its size was read ends the loop at zero bytes; resize then
        // trims the text to what actually arrived.
        if (got == 0) break;
        done += got;
    }
    CloseHandle(h);
    bytes.resize(done);
    // text is assigned only here, so every failure path above leaves it as it was.
    text = std::move(bytes);
    return 0;
}

long WriteTextFile(std::string_view path, std::string_view bytes, bool atEnd, std::int64_t offset)
{
    // OPEN_ALWAYS creates a missing file and never truncates an existing one, so bytes beyond the
    // written range remain.
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastError();
    LARGE_INTEGER at;
    // With atEnd the offset is ignored and the pointer moves 0 bytes from FILE_END.
    at.QuadPart = atEnd ? 0 : (offset < 0 ? 0 : offset);
    long err = 0;
    if (!SetFilePointerEx(h, at, nullptr, atEnd ? FILE_END : FILE_BEGIN)) err = LastError();
    std::size_t done = 0;
    while (!err && done < bytes.size()) {
        DWORD put = 0;
        const DWORD n = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(h, bytes.data() + done, n, &put, nullptr)) err = LastError();
        else if (put == 0) err = ERROR_WRITE_FAULT;
        done += put;
    }
    // A close failure is reported only when nothing failed before it, so the first error wins.
    if (!CloseHandle(h) && !err) err = LastError();
    return err;
}

long SetAttrLetters(std::string_view path, std::string_view letters, bool protectRecycleBin)
{
    if (protectRecycleBin && IsRecycleBinPath(ExpandPath(path))) return -1;
    DWORD attr = 0;
    // The index advances by whole Shift-JIS characters, so the trail byte of a double-byte
    // character is never read as a letter; other characters are ignored.
    for (std::size_t i = 0; i < letters.size(); i += SjisCharLength(letters, i)) {
        switch (AsciiUpper(letters[i])) {
        case 'R': attr |= FILE_ATTRIBUTE_READONLY; break;
        case 'H': attr |= FILE_ATTRIBUTE_HIDDEN; break;
        case 'S': attr |= FILE_ATTRIBUTE_SYSTEM; break;
        case 'A': attr |= FILE_ATTRIBUTE_ARCHIVE; break;
        default: break;
        }
    }
    // Example: "rh" gives READONLY|HIDDEN; text with no R, H, S or A gives FILE_ATTRIBUTE_NORMAL,
    // which clears all four.
    return SetFileAttributesW(W(path).c_str(), attr ? attr : FILE_ATTRIBUTE_NORMAL) ? 0 : LastError();
}

std::string AttrLetters(unsigned long attr)
{
    // Example: READONLY|ARCHIVE gives "R  A", always four characters long.
    return {attr & FILE_ATTRIBUTE_READONLY ? 'R' : ' ', attr & FILE_ATTRIBUTE_HIDDEN ? 'H' : ' ',
            attr & FILE_ATTRIBUTE_SYSTEM ? 'S' : ' ', attr & FILE_ATTRIBUTE_ARCHIVE ? 'A' : ' '};
}

long FileSizeOf(std::string_view path, std::int64_t& size)
{
    WIN32_FIND_DATAW fd;
    // The trailing backslash is removed so that "dir\" names the directory itself for
    // FindFirstFileW.
    HANDLE h = FindFirstFileW(W(SjisExcludeTrailingBackslash(path)).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return LastError();
    FindClose(h);
    size = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
               ? 0
               : static_cast<std::int64_t>((std::uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow);
    return 0;
}

long GetFileTimeText(std::string_view path, TFileTimeKind kind, bool withMilliseconds, std::string& text)
{
    FILETIME times[3];
    DWORD attr = 0;
    if (!ReadTimes(path, times, attr)) return LastError();
    // A zero FILETIME means the file system keeps no such time, so the text is empty rather than a
    // date.
    text = IsZeroFileTime(times[kind]) ? std::string()
                                       : DateTimeToText(FileTimeToDateTime(times[kind], 0), withMilliseconds);
    return 0;
}

long SetFileTimeText(std::string_view path, TFileTimeKind kind, std::string_view text)
{
    TDateTime dt = 0;
    // Both checks happen before any handle is opened, so a -1 leaves the file untouched.
    if (!TryTextToDateTime(text, dt) || dt < EncodeDate(1980, 1, 1)) return -1;
    FILETIME ft;
    if (!DateTimeToFileTime(dt, ft)) return -1;
    HANDLE h = CreateFileW(W(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastError();
    // Only the slot of the chosen kind is non-null; SetFileTime leaves null slots unchanged.
    const BOOL ok = SetFileTime(h, kind == ftCreation ? &ft : nullptr, kind == ftLastAccess ? &ft : nullptr,
                                kind == ftLastWrite ? &ft : nullptr);
    const long err = ok ? 0 : LastError();
    CloseHandle(h);
    return err;
}
