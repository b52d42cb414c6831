/*
 * Builds and runs a one-line prompt. The constructor measures the label and buttons in the spec's
 * font, stacks the label, edit and button row, and centres the window on its owner. OK, Enter and,
 * optionally, reaching the length limit all go through Confirm, which accepts only non-empty text.
 * Execute hands back the edit's text only when the form ended with IDOK.
 */
#include "dialogs/paninputform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"

namespace {
constexpr int kOkId = 401, kCancelId = 402;
}

TPanInputForm::TPanInputForm(const TPanInputSpec& desc, HWND owner) : desc_(desc), font_(desc.fontName, desc.fontSize)
{
    Create(kPanInputFormClass, desc_.caption, owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    SetFont(font_.Handle(), false);
    HFONT f = font_.Handle();
    std::string okText = desc_.buttonStyle == 1 ? "&Yes" : "&OK";
    std::string cancelText = desc_.buttonStyle == 1 ? "&No" : "&Cancel";
    TButtonSize b = StandardButtonSize(f, {okText, cancelText});
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    // The label wraps at three quarters of the screen width.
    TTextSize t = MeasureText(f, desc_.label, screenW * 3 / 4);
    int editH = FontPixelHeight(f) + 10;
    // The form is never narrower than 320 pixels.
    int cw = std::max({t.width + 16, 2 * b.width + 48, 320});
    int y = 8;
    label_.Create(this, desc_.label, SS_LEFT | SS_NOPREFIX);
    label_.SetFont(f, false);
    label_.SetBounds(8, y, cw - 16, t.height);
    y += t.height + 6;
    edit_.Create(this, "", ES_AUTOHSCROLL | (desc_.masked ? ES_PASSWORD : 0));
    edit_.SetFont(f, false);
    if (desc_.masked) SendMessageA(edit_.Handle(), EM_SETPASSWORDCHAR, '*', 0);
    // A maxLength of 0 or less leaves the edit without a limit.
    if (desc_.maxLength > 0) SendMessageA(edit_.Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(desc_.maxLength), 0);
    edit_.SetText(desc_.text);
    edit_.SetBounds(8, y, cw - 16, editH);
    y += editH + 12;
    std::vector<int> lefts = SpreadButtons(cw, 2, b.width);
    ok_.Create(this, okText, kOkId, true);
    cancel_.Create(this, cancelText, kCancelId);
    ok_.SetBounds(lefts[0], y, b.width, b.height);
    cancel_.SetBounds(lefts[1], y, b.width, b.height);
    ok_.SetFont(f, false);
    cancel_.SetFont(f, false);
    ok_.OnClick = [this] { Confirm(); };
    cancel_.OnClick = [this] { ModalResult = IDCANCEL; };
    edit_.OnChange = [this] {
        // Example: with maxLength 4 and closeAtMaxLength set, typing the fourth character confirms
        // at once, as if OK had been pressed.
        if (desc_.closeAtMaxLength && desc_.maxLength > 0 &&
            static_cast<int>(edit_.Text().size()) >= desc_.maxLength)
            Confirm();
    };
    int ch = y + b.height + 8;
    SIZE outer = OuterSize(Handle(), cw, ch);
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &o);
    POINT at = CentredOn(POINT{o.left + (o.right - o.left) / 2, o.top + (o.bottom - o.top) / 2}, outer.cx, outer.cy);
    SetWindowPos(Handle(), nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
    SetActiveControl(&edit_);
    // The prefilled text starts out selected, so typing replaces it.
    SendMessageA(edit_.Handle(), EM_SETSEL, 0, -1);
}

void TPanInputForm::Confirm()
{
    // Empty text leaves the form open, so OK and Enter do nothing until something is typed.
    if (!edit_.Text().empty()) ModalResult = IDOK;
}

LRESULT TPanInputForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter presses Cancel only while Cancel has the focus, and presses OK otherwise.
    if (message == DM_GETDEFID) return MAKELONG(cancel_.Focused() ? kCancelId : kOkId, DC_HASDEFID);
    return TForm::WndProc(message, wParam, lParam);
}

bool TPanInputForm::Execute(std::string& text)
{
    if (ShowModal() != IDOK) return false;
    text = edit_.Text();
    return true;
}
