#pragma once
// Shortcut files (.lnk) through the shell's link object: the target a
// shortcut points to, and a new shortcut in a folder or a shell folder.

#include <string>
#include <string_view>

// The target of the shortcut file, resolved without asking the user (any
// match) and read in its network (UNC) form where there is one; empty when
// it cannot be loaded.
std::string ResolveShortcut(std::string_view lnkPath);

// Shell folders a shortcut can be made in by code.
enum TShortcutPlace { spDesktop = 0, spPrograms = 1, spStartup = 2, spStartMenu = 16 };

// A shortcut to target with the description and working directory, named
// after the target's file name plus ".lnk" in folder (expanded to a full
// path); with an empty folder in the shell folder of place (any other code:
// the desktop, where the name ends in "へのｼｮｰﾄｶｯﾄ.lnk"). The shell is told
// that the item changed. False when the link object, the folder or the
// saving fails.
bool CreateShortcut(std::string_view target, std::string_view description, std::string_view workDir, int place,
                    std::string_view folder = {});
