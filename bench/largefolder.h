#pragma once
// A large folder for the directory benchmarks, made once under the
// temporary directory and kept between runs.

#include <string>

// The folder of `files` entries (every tenth a folder), made when it is
// not there complete yet.
std::string PrepareLargeFolder(int files);
