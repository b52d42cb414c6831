#pragma once
// The path lists and destinations the file builtins hand to the engine.

#include <string>
#include <string_view>
#include <vector>

#include "fileops/filesystem.h"

// The lines of a text (CR LF, LF or CR), each expanded to a full path;
// lines that name nothing that exists are dropped, and with the recycle-bin
// protection on, so are paths inside a recycle bin.
std::vector<std::string> PathListFromText(std::string_view text, bool protectRecycleBin, TFileSystem& fs);
// A destination directory as the engine takes it: a full path ending with
// "\" (a drive root already does).
std::string DestinationDir(std::string_view path);
