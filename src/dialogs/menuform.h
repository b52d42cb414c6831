#pragma once
// The menu dialog: items in a multi-column list, OK and Cancel, and the
// one-key selection by an item's first character.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/listbox.h"

struct TMenuSpec {
    int columns = 1, rows = 1;
    std::string title;
    std::vector<std::string> items;
    bool oneKey = false;
    int buttonStyle = 0;  // 1: "&Yes"/"&No"
    std::string fontName = "ＭＳ Ｐゴシック";
    int fontSize = 11;
};

struct TMenuLayout {
    int columnWidth = 0, listWidth = 0, listHeight = 0;
    int clientWidth = 0, clientHeight = 0;
    RECT list{}, ok{}, cancel{};
};

// widestItem: the widest item text followed by one space.
TMenuLayout LayoutMenu(int columns, int rows, int widestItem, int itemHeight, int buttonWidth, int buttonHeight);

// A typed character with the one-key switch on: the next item after
// current (wrapping) whose first character is ch, letters compared
// upper-cased; close when it is the only such item. index -1: none.
struct TOneKeyStep {
    int index = -1;
    bool close = false;
};
TOneKeyStep OneKeyStep(const std::vector<std::string>& items, int current, unsigned char ch);

class TMenuForm : public TForm {
public:
    TMenuForm(const TMenuSpec& desc, HWND owner);
    // 1-based number of the chosen item, 0 cancelled.
    int Execute();

    const TMenuLayout& Layout() const { return layout_; }
    TListBox& List() { return list_; }
    TButton& OkButton() { return ok_; }
    TButton& CancelButton() { return cancel_; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Choose();
    TMenuSpec desc_;
    TFont font_;
    TMenuLayout layout_;
    TListBox list_;
    TButton ok_, cancel_;
    int chosen_ = 0;
};

constexpr const char* kMenuFormClass = "TMenuForm";
