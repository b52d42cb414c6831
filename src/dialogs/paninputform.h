#pragma once
// The one-line input prompt: a label, an edit field and two buttons.

#include <windows.h>

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

struct TPanInputSpec {
    std::string caption, label, text;
    int maxLength = 0;  // bytes; 0: no limit
    int buttonStyle = 0;  // 1: "&Yes"/"&No"
    bool masked = false;
    bool closeAtMaxLength = false;
    std::string fontName = "ＭＳ Ｐゴシック";
    int fontSize = 11;
};

class TPanInputForm : public TForm {
public:
    TPanInputForm(const TPanInputSpec& desc, HWND owner);
    // True on OK with a non-empty text (in text).
    bool Execute(std::string& text);
    TEdit& Edit() { return edit_; }
    TLabel& Prompt() { return label_; }
    TButton& OkButton() { return ok_; }
    TButton& CancelButton() { return cancel_; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Confirm();
    TPanInputSpec desc_;
    TFont font_;
    TLabel label_;
    TEdit edit_;
    TButton ok_, cancel_;
};

constexpr const char* kPanInputFormClass = "TPanInputForm";
