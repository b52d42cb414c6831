/*
 * Turns the arguments after the program name into a TStartOpt. ParseStartOpt reads only
 * "/NAME=value" arguments and compares the name case-insensitively. File options go through
 * OptionFilePath, directories through ExpandPath, and numbers through ParseDecimal. When an option
 * is given more than once, the last one wins.
 */
#include "mainwindow/startopt.h"

#include "panes/pathutils.h"
#include "platform/sjis.h"

namespace {

// Plain decimal only: a value that is no number counts as not given.
bool ParseDecimal(const std::string& text, std::int32_t& v)
{
    // The limit of nine digits keeps n below 10^9, which fits in int32. Example: "123" builds 1,
    // then 12, then 123.
    if (text.empty() || text.size() > 9) return false;
    std::int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    v = n;
    return true;
}

bool HasDirectoryPart(const std::string& name) { return SjisLastDelimiter(name, "\\:/") != std::string::npos; }

}  // namespace

std::string OptionFilePath(const std::string& value, const std::string& programDir, const char* ext)
{
    std::string name = value;
    // The extension is added before the directory test, so "setup" becomes programDir +
    // "setup.INI".
    if (SjisExtractFileExt(name).empty()) name += ext;
    if (!HasDirectoryPart(name)) return programDir + name;
    std::string full = ExpandPath(name);
    // When ExpandPath returns empty, the name is returned unexpanded.
    return full.empty() ? name : full;
}

TStartOpt ParseStartOpt(const std::vector<std::string>& args, const std::string& programDir)
{
    TStartOpt opt;
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] != '/') continue;
        std::size_t eq = arg.find('=');
        if (eq == std::string::npos) continue;
        // The name runs from after the '/' up to the first '=', so "/ini=a=b" gives name "INI" and
        // value "a=b".
        std::string name = SjisUpperCase(arg.substr(1, eq - 1));
        std::string value = arg.substr(eq + 1);
        std::int32_t n = 0;
        if (name == "INI") {
            if (!value.empty()) opt.IniFile = OptionFilePath(value, programDir, ".INI");
        } else if (name == "KEY") {
            if (!value.empty()) opt.KeyFile = OptionFilePath(value, programDir, ".KEY");
        } else if (name == "DIR1" || name == "DIR2") {
            // An empty value sets the directory to empty; a value that ExpandPath cannot expand is
            // kept as it was written.
            std::string dir = value.empty() ? std::string() : ExpandPath(value);
            (name == "DIR1" ? opt.Dir1 : opt.Dir2) = dir.empty() ? value : dir;
        } else if (name == "DIVMODE") {
            // A value out of range or not a number leaves the field at -1.
            if (ParseDecimal(value, n) && (n == 0 || n == 1)) opt.DivMode = n;
        } else if (name == "STARTDIV") {
            if (ParseDecimal(value, n) && (n == 1 || n == 2)) opt.StartDiv = n;
        } else if (name == "DBG") {
            std::string v = SjisUpperCase(value);
            if (v == "MEM") opt.DebugMemory = true;
            else if (v == "TIME") opt.DebugTime = true;
        }
    }
    return opt;
}
