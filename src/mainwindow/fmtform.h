#pragma once
// The choice of a removable drive to hand to the system's format dialog.

#include <windows.h>

#include <vector>

#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"

class TFmtForm : public TForm {
public:
    // drives: drive numbers (A = 0) in letter order; buttonStyle 1 gives
    // "&Yes"/"&No", else "&OK"/"&Cancel".
    TFmtForm(const std::vector<int>& drives, int buttonStyle, HWND owner);
    // The chosen drive's number, or -1.
    int Execute();

    TComboBox& DriveList() { return list_; }
    TButton& OkButton() { return ok_; }
    TLabel& Message() { return text_; }

private:
    std::vector<int> drives_;
    TLabel text_;
    TComboBox list_;
    TButton ok_, cancel_;
};

constexpr const char* kFmtFormClass = "TFmtForm";
