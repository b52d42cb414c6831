#pragma once
// File names as the compiler resolves them (code page 932).

#include <string>

namespace velkc {

// The name made absolute against the current directory ("" stays "").
std::string FullPathName(const std::string& name);
// True for an existing file (not a directory).
bool FileExists(const std::string& name);
// The same file name as the file manager judges it: lower-cased, then equal
// by the locale's comparison. Done here rather than through the platform's
// case helpers, whose object would bring the window library into VELKC,
// loaded at every start.
bool SameFileName(const std::string& a, const std::string& b);

}  // namespace velkc
