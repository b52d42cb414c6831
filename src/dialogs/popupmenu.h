#pragma once
// The pop-up menu a program builds from lines of text: "-" a separator,
// "=" starts a new column with the next item, ">" turns the item before
// into a submenu of the lines that follow, "<" returns to the parent menu;
// every other line is an item numbered from 1 in order of appearance.

#include <windows.h>

#include <string>
#include <vector>

struct TPopupItem {
    enum TKind { Item, Separator, Submenu } kind = Item;
    std::string text;
    int number = 0;      // items only, from 1
    bool newColumn = false;
    std::vector<TPopupItem> children;  // a submenu's items
};

// The items of the top menu; an empty result for a text without lines.
std::vector<TPopupItem> ParsePopupMenu(const std::string& lines);

// Builds the menu and tracks it at the owner's client point; the chosen
// item's number, or -1.
int TrackPopupLines(HWND owner, const std::string& lines, int x, int y);
