/*
 * Shows the list of format-capable drives as letters and returns the chosen drive number. The
 * layout width follows the longer of the two possible messages and the two buttons. With no drives
 * the list and OK are disabled and Cancel is made the default. Execute maps the chosen list row
 * back to the drive number given at construction.
 */
#include "mainwindow/fmtform.h"

#include <algorithm>
#include <string>

#include "dialogs/dialogmetrics.h"

TFmtForm::TFmtForm(const std::vector<int>& drives, int buttonStyle, HWND owner) : drives_(drives)
{
    Create(kFmtFormClass, "フォーマット", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    HFONT f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SetFont(f, false);
    const std::string text =
        drives_.empty() ? "フォーマットできるものがありません" : "フォーマットするドライブを選択してください";
    const std::string okText = buttonStyle == 1 ? "&Yes" : "&OK", cancelText = buttonStyle == 1 ? "&No" : "&Cancel";
    // Measuring the no-drives message too does nothing here, because text is one of the two
    // strings already. The wider result sets the label's width and height.
    const TTextSize t = std::max(MeasureText(f, "フォーマットするドライブを選択してください"), MeasureText(f, text),
                                 [](const TTextSize& a, const TTextSize& b) { return a.width < b.width; });
    const TButtonSize b = StandardButtonSize(f, {okText, cancelText});
    const int lineH = FontPixelHeight(f) + 10;
    // A 250-pixel message with 75-pixel buttons gives max(250, 190) + 24 = 274.
    const int cw = std::max(t.width, 2 * b.width + 40) + 24;
    int y = 12;
    text_.Create(this, text, SS_LEFT | SS_NOPREFIX);
    text_.SetBounds(12, y, cw - 24, t.height);
    y += t.height + 8;
    list_.Create(this, CBS_DROPDOWNLIST | WS_VSCROLL);
    // A drop-down list's bounds include its opened list, so eight rows are reserved. The layout
    // still moves down by only one row plus 14.
    list_.SetBounds(12, y, cw - 24, lineH * 8);
    std::vector<std::string> names;
    // Drive number 0 is "A:", 2 is "C:", and so on.
    for (int d : drives_) names.push_back(std::string(1, static_cast<char>('A' + d)) + ":");
    list_.SetItems(names);
    if (!names.empty()) list_.SetItemIndex(0);
    y += lineH + 14;
    const std::vector<int> lefts = SpreadButtons(cw, 2, b.width);
    ok_.Create(this, okText, IDOK, true);
    cancel_.Create(this, cancelText, IDCANCEL);
    ok_.SetBounds(lefts[0], y, b.width, b.height);
    cancel_.SetBounds(lefts[1], y, b.width, b.height);
    for (TWindow* w : Children()) w->SetFont(f, false);
    if (drives_.empty()) {
        EnableWindow(list_.Handle(), FALSE);
        EnableWindow(ok_.Handle(), FALSE);
        // Only the no-drives case replaces the default-button query, so Enter goes to Cancel
        // instead of the disabled OK.
        On(DM_GETDEFID, [](WPARAM, LPARAM) -> LRESULT { return MAKELONG(IDCANCEL, DC_HASDEFID); });
    }
    const SIZE outer = OuterSize(Handle(), cw, y + b.height + 12);
    // Without an owner the dialog is centred on the screen instead.
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &o);
    const POINT at = CentredOn(POINT{o.left + (o.right - o.left) / 2, o.top + (o.bottom - o.top) / 2}, outer.cx, outer.cy);
    SetWindowPos(Handle(), nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
    SetActiveControl(drives_.empty() ? static_cast<TWindow*>(&cancel_) : &list_);
}

int TFmtForm::Execute()
{
    if (ShowModal() != IDOK) return -1;
    const int i = list_.ItemIndex();
    // Cancel, or no selected row, gives -1. Otherwise the row indexes drives_ in the order it was
    // given.
    return i >= 0 && i < static_cast<int>(drives_.size()) ? drives_[static_cast<std::size_t>(i)] : -1;
}
