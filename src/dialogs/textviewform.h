/*
 * Describes a text viewer request and the form built from it. The spec gives font, caption, text,
 * client size and the point to centre on, and Execute shows it modally.
 */
#pragma once
// A read-only text in a window of a given client size.

#include <windows.h>

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/memo.h"

struct TTextViewSpec {
    std::string fontName = "ＭＳ ゴシック";
    int fontSize = 11;
    std::string caption, text;
    int clientWidth = 0, clientHeight = 0;
    POINT centre{0, 0};
};

class TTextViewForm : public TForm {
public:
    TTextViewForm(const TTextViewSpec& desc, HWND owner);
    void Execute() { ShowModal(); }
    TMemo& Memo() { return memo_; }

private:
    TFont font_;
    TMemo memo_;
};

constexpr const char* kTextViewFormClass = "TTextViewForm";
