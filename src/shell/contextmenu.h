#pragma once
// The shell's own context menu for a set of files, or one of six of its
// commands run without a menu.

#include <windows.h>

#include <string>
#include <vector>

#include <shlobj.h>

#include "shell/shellitems.h"

class TContextMenuEx {
public:
    explicit TContextMenuEx(TShellSeam& shell) : shell_(shell) {}

    std::vector<std::string> CMFileName;  // full paths
    UINT uFlag = CMF_EXPLORE;

    // Shows the menu at a point of the owner's client area; true when a
    // command was chosen and ran. Files of several folders are refused: one
    // menu acts on the items of one folder.
    bool Popup(HWND owner, int x, int y);
    // Runs command 0 create shortcut, 1 delete, 2 properties, 3 cut, 4 copy,
    // 5 paste. The command is found in the handler's menu by its verb and
    // must be enabled; files of several folders are handled folder by
    // folder for create shortcut and delete, refused for the others (the
    // clipboard and a property sheet take one folder's items).
    bool InvokeVerb(HWND owner, int command);

    // The command offset for a verb in a filled menu, or -1.
    static int FindCommand(HMENU menu, TShellItems& items, int command);

private:
    bool InvokeGroup(HWND owner, TShellItems& items, int command);

    TShellSeam& shell_;
};

constexpr int kContextCommands = 6;
