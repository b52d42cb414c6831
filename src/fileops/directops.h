#pragma once
// The file builtins that act on one path directly, without the engine's
// dialog: each answers the code the builtin puts into #_RESULT (0 for
// success, the system's error code, or -1 where the builtin refuses).

#include <cstdint>
#include <string>
#include <string_view>

// The system's copy of one file; with failIfExists an existing target is
// an error (80).
long CopyOneFile(std::string_view from, std::string_view to, bool failIfExists);
// The system's move; -1 when the source is inside a protected recycle bin.
long MoveOnePath(std::string_view from, std::string_view to, bool protectRecycleBin);
// Renames (moves) a path; fails when the new one exists. keepAccessTime puts
// the entry's last-access time back afterwards. -1 when either path lies in
// a protected recycle bin.
long RenamePath(std::string_view from, std::string_view to, bool keepAccessTime, bool protectRecycleBin);
// One directory; its parent must exist.
long MakeDirectory(std::string_view path);
// A new empty file named "$VK..." in the system's temporary directory, or
// in fallbackDir when there is none.
long MakeTempFilename(std::string_view fallbackDir, std::string& name);

// Deletes a file, or a directory with everything in it, depth first; the
// first failure stops the walk with its code. A link inside the tree is
// removed, never walked into. 2 for a path that does not exist, -1 for a
// path inside a recycle bin while the protection is on.
long DeleteTree(std::string_view path, bool protectRecycleBin);

// The listing of a directory: every entry as the directory path and its
// name, directories with a trailing "\" and followed at once by their own
// contents down to depth (1: the directory alone; 0 or less: no limit),
// lines joined by CR LF. result: the code that ended the top directory's
// enumeration (18 when complete).
std::string ListUpDir(std::string_view dir, int depth, long& result);

// Up to count bytes (count < 0: all) from the byte offset (negative: 0).
// On failure the text is left as it was.
long ReadTextFile(std::string_view path, std::int64_t offset, std::int64_t count, std::string& text);
// Writes the bytes into the file without truncating it: at its end
// (atEnd), else at the offset (negative: 0); a missing file is made.
long WriteTextFile(std::string_view path, std::string_view bytes, bool atEnd, std::int64_t offset);

// Attributes as exactly the letters R, H, S, A found in the text (any case,
// any order); -1 inside a protected recycle bin.
long SetAttrLetters(std::string_view path, std::string_view letters, bool protectRecycleBin);
// "R", "H", "S", "A" or a blank in each of four places.
std::string AttrLetters(unsigned long attr);

// The size of a file (0 for a directory); size is left alone on failure.
long FileSizeOf(std::string_view path, std::int64_t& size);

enum TFileTimeKind { ftCreation, ftLastWrite, ftLastAccess };
// "yyyy/mm/dd hh:nn:ss" (with ".zzz" when withMilliseconds) in local time;
// empty when the file has no such time.
long GetFileTimeText(std::string_view path, TFileTimeKind kind, bool withMilliseconds, std::string& text);
// -1 (and nothing changed) for a text that does not convert or a time
// before 1980/01/01 00:00:00.
long SetFileTimeText(std::string_view path, TFileTimeKind kind, std::string_view text);
