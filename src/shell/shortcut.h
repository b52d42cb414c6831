#pragma once
// Shortcut (.lnk) files: reading a shortcut's target and making one.

#include <string>

// The special folders a shortcut may be placed in by place code.
class TShortcutFolders {
public:
    virtual ~TShortcutFolders() = default;
    // The path of a shell special folder (CSIDL), or empty.
    virtual std::string SpecialFolder(int csidl);
};

// The target of a shortcut file, or empty.
std::string ResolveShortcut(const std::string& path);

// Makes folder\<target's name>.lnk (on the Desktop chosen by place code,
// "<name>へのｼｮｰﾄｶｯﾄ.lnk"). Place codes: 1 Programs, 2 Startup, 16 the Start
// menu, anything else the Desktop; a given folder wins. An existing file of
// that name is never replaced: the call then fails.
bool CreateShortcut(const std::string& target, const std::string& description, const std::string& workDir,
                    int placeCode, const std::string& folder, TShortcutFolders& folders);
bool CreateShortcut(const std::string& target, const std::string& description, const std::string& workDir,
                    int placeCode, const std::string& folder);
// The file name CreateShortcut would write, or empty when the folder
// cannot be located.
std::string ShortcutFileName(const std::string& target, int placeCode, const std::string& folder,
                             TShortcutFolders& folders);
