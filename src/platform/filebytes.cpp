/*
 * Reads a whole file into a string and writes a string out as a file. Reading goes through a chunk
 * reader that can be swapped out with ReplaceReadChunk, and reports why it failed. Writing goes to
 * a temporary file beside the target, which is moved over the target only after the data is
 * complete and flushed.
 */
#include "filebytes.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>

#include "ownedhandle.h"

namespace {

bool ReadChunk(void* file, char* buffer, unsigned long want, unsigned long& got)
{
    DWORD n = 0;
    bool ok = ReadFile(static_cast<HANDLE>(file), buffer, want, &n, nullptr) != 0;
    got = n;
    return ok;
}

TReadChunkFn readChunk = ReadChunk;

}  // namespace

TReadChunkFn ReplaceReadChunk(TReadChunkFn fn)
{
    TReadChunkFn old = readChunk;
    // Passing nullptr brings back the ReadFile-based reader; the previous reader is returned so
    // the caller can restore it.
    readChunk = fn ? fn : ReadChunk;
    return old;
}

TReadStatus ReadWholeFile(const std::string& path, std::string& bytes)
{
    // FILE_SHARE_WRITE lets the file be read while another process has it open for writing.
    TOwnedHandle h(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.Get() == INVALID_HANDLE_VALUE) return TReadStatus::CannotOpen;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h.Get(), &size)) return TReadStatus::Failed;
    if (size.QuadPart > 0x7FFFFFFF) return TReadStatus::TooLarge;
    try {
        std::string out;
        // The size only reserves: the bytes read up to the end are the file.
        out.reserve(static_cast<std::size_t>(size.QuadPart));
        char buf[65536];
        for (;;) {
            unsigned long got = 0;
            if (!readChunk(h.Get(), buf, sizeof buf, got)) return TReadStatus::Failed;
            if (got == 0) break;
            // The file can grow after its size was taken, so the 0x7FFFFFFF limit is checked again
            // while reading.
            if (out.size() + got > 0x7FFFFFFF) return TReadStatus::TooLarge;
            out.append(buf, got);
        }
        // bytes is assigned only on success and is left untouched on every failure.
        bytes = std::move(out);
    } catch (const std::bad_alloc&) {
        return TReadStatus::Failed;
    }
    return TReadStatus::Read;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) { return ReadWholeFile(path, bytes) == TReadStatus::Read; }

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // Written beside the target and moved over it only when complete, so a
    // full disk or a failing device never leaves the old file half replaced.
    static LONG counter = 0;
    // The process id and a counter keep temporary names apart, and CREATE_NEW fails rather than
    // reuse a file that already exists.
    const std::string temp = path + "." + std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(InterlockedIncrement(&counter)) + ".tmp";
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        // Writes go in pieces of at most 1 MiB, so each size fits a DWORD.
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD put = 0;
        ok = WriteFile(h, bytes.data() + done, chunk, &put, nullptr) && put == chunk;
        done += put;
    }
    // The flush comes before the move, so the data is on disk before the name points at it.
    ok = FlushFileBuffers(h) && ok;
    ok = CloseHandle(h) && ok;
    DWORD oldAttributes = GetFileAttributesA(path.c_str());
    if (ok && oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_DIRECTORY)) ok = false;
    if (ok) ok = MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        // The error is saved because DeleteFileA may overwrite it, so the caller still sees the
        // reason for the failure.
        DWORD error = GetLastError();
        DeleteFileA(temp.c_str());
        SetLastError(error);
        return false;
    }
    // The new file takes the old file's attributes.
    if (oldAttributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path.c_str(), oldAttributes);
    return true;
}
