#pragma once
// VELK's command line: the settings and key-assign files, the start
// directories, the division and the developers' switches.

#include <cstdint>
#include <string>
#include <vector>

struct TStartOpt {
    std::string IniFile;      // /INI
    std::string KeyFile;      // /KEY
    std::string Dir1, Dir2;   // /DIR1, /DIR2
    std::int32_t DivMode = -1;   // /DIVMODE: 0 or 1, -1 when not given
    std::int32_t StartDiv = -1;  // /STARTDIV: 1 or 2, -1 when not given
    bool DebugMemory = false;    // /DBG=MEM
    bool DebugTime = false;      // /DBG=TIME
};

// A file option's value: a bare name lies in programDir (which ends with a
// backslash), a name with a directory part is expanded to a full path; ext
// (".INI") is appended when the name has none.
std::string OptionFilePath(const std::string& value, const std::string& programDir, const char* ext);

// The arguments after the program name. Only "/NAME=value" arguments count;
// anything else, and a bad value, is ignored.
TStartOpt ParseStartOpt(const std::vector<std::string>& args, const std::string& programDir);
