#pragma once
// A #DLG dialog as the program describes it: the window and its parts in
// creation order, each with its items evaluated. The interpreter fills it,
// the dialog host shows it and writes back what the user left in each
// part; the result of the whole dialog is the host's return value.

#include <string>
#include <vector>

enum class TUserPartKind { Edit, ComboBox, Button, RadioButton, CheckBox, Memo, Label, Bevel, ListBox, GroupBox };

// Bevel shapes (TYPE 0 .. 3).
enum TUserBevelShape : int { kBevelBoxLowered = 0, kBevelBoxRaised = 1, kBevelFrameLowered = 2, kBevelFrameRaised = 3 };

// Label alignment (ALIGN 1 centred, 2 right, anything else left).
enum TUserAlign : int { kUserAlignLeft = 0, kUserAlignCentre = 1, kUserAlignRight = 2 };

// The dialog result of Escape, the close box and a button with VALUE -1.
constexpr int kUserDialogCancel = -1;

struct TUserPart {
    TUserPartKind kind = TUserPartKind::Label;
    // The enclosing group box's index in TUserDialog::parts, -1 the dialog.
    int parent = -1;
    int left = 0, top = 0, width = 0, height = 0;
    std::string caption;
    // EDIT, COMBOBOX, MEMO: the default text, then the text the user left.
    std::string text;
    int limit = 0;          // bytes, 0 none
    char mask = 0;          // password character, 0 none
    std::string history;    // COMBOBOX drop-down lines
    bool listOnly = false;  // COMBOBOX TYPE 1
    int value = -1;         // BUTTON
    int columns = 1;        // RADIOBUTTON, LISTBOX
    std::string items;      // RADIOBUTTON, LISTBOX, one per line
    // RADIOBUTTON: chosen item (-1 none); CHECKBOX: 1 checked. Default, then
    // what the user left.
    int number = 0;
    bool readOnly = false;  // MEMO
    bool hasColor = false;  // LABEL: colour (system colour value) given
    int color = 0;
    int align = kUserAlignLeft;
    int bevel = kBevelBoxLowered;
    int ret = -1;  // EDIT, COMBOBOX, LISTBOX: Enter closes with this
    bool multi = false;
    bool oneKey = false;
    int oneKeyValue = 0;
    int fileNameComp = 0;  // completion kind bits: 1 files, 2 directories, 4 servers
    int curPos = -1;
    int selLength = 0;
    bool autoSel = true;
    // LISTBOX: the selected items the user left, ascending; {-1} when the
    // selection could not be read.
    std::vector<int> selected;
    bool hasResult = false;
};

struct TUserDialog {
    // Without a DIALOG part the form keeps its own look: "BaseForm", 302 by
    // 223 client pixels, ＭＳ ゴシック 13 pixels.
    bool hasDialogPart = false;
    // Relative to the main window's top-left corner.
    int left = 0, top = 0, width = 100, height = 100;
    // width and height are the client area's (CLIENTSIZE).
    bool clientSize = false;
    std::string fontName = "ＭＳゴシック";
    int fontSize = 10;
    std::string caption = "Velkano";
    std::vector<TUserPart> parts;
    // The part focused when the dialog opens, -1 the first that can be.
    int focus = -1;
};

// The text a LISTBOX part writes into its variable: the selected index, or
// with MULTI every selected index, one per line (empty when none); "-1"
// when no index could be read.
inline std::string UserListBoxResult(const TUserPart& part)
{
    if (part.selected.size() == 1 && part.selected[0] < 0) return "-1";
    if (!part.multi) return part.selected.empty() ? "-1" : std::to_string(part.selected[0]);
    std::string out;
    for (std::size_t i = 0; i < part.selected.size(); ++i) out += (i ? "\r\n" : "") + std::to_string(part.selected[i]);
    return out;
}
