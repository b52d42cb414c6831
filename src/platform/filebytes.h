#pragma once
// Whole files as byte strings (code page 932 names).

#include <string>

enum class TReadStatus {
    Read,
    CannotOpen,  // missing, a folder, locked, no access
    TooLarge,    // 2 GB or more
    Failed,      // opened, but its size or its bytes could not all be read
};

// The whole file; bytes are replaced only when it was read completely, so
// a read fault never passes for a shorter file.
TReadStatus ReadWholeFile(const std::string& path, std::string& bytes);
// ReadWholeFile, true when Read.
bool ReadFileBytes(const std::string& path, std::string& bytes);
// Creates or replaces the file, keeping an existing file's attributes. False
// when it cannot be written completely; the old file is then left as it was.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Reads one chunk of an open file as ReadFile does: false on a fault, got 0
// at the end. Tests put their own in place to inject read faults; nullptr
// restores the real one. Returns the one it replaces.
using TReadChunkFn = bool (*)(void* file, char* buffer, unsigned long want, unsigned long& got);
TReadChunkFn ReplaceReadChunk(TReadChunkFn fn);
