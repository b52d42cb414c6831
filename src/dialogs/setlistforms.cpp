/*
 * Two-list editors in which rows move between a used list and an unused list. Build creates the
 * controls; after that, every change goes through the shared TUsedListEditor, and Fill reloads
 * both list boxes from UsedRows and UnusedRows with a chosen selection. Keys and right clicks are
 * caught by a message hook that exists only during Execute, while double clicks arrive as list
 * notifications in WndProc. With sortKeys_ the used rows can be toggled; without it, Space
 * reorders them. EditSortSetForm and EditViewItemsForm construct, build and run a form and copy
 * the result back only on OK.
 */
#include "dialogs/setlistforms.h"

#include <algorithm>

#include "dialogs/formparts.h"

namespace {
// Control ids of the two lists and the Reset button; OK and Cancel use IDOK and IDCANCEL.
constexpr int kUsedId = 100, kUnusedId = 101, kResetId = 102;
}

// The child controls go before the form's own window, and the font is deleted last, once no
// control holds it.
TUsedListForm::~TUsedListForm()
{
    usedLabel_.reset();
    unusedLabel_.reset();
    used_.reset();
    unused_.reset();
    reset_.reset();
    ok_.reset();
    cancel_.reset();
    if (Handle()) DestroyWindow(Handle());
    if (font_) DeleteObject(font_);
}

void TUsedListForm::Build(HWND owner, const char* className, const char* caption, const char* usedLabel,
                          const char* unusedLabel, int buttonStyle)
{
    Create(className, caption, owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    font_ = CreateDialogFont();
    SetFont(font_, false);
    // Each list is as wide as its widest row could be: every label of both
    // lists is measured, since rows move between them.
    int rowWidth = TextExtent(Handle(), font_, usedLabel).cx;
    rowWidth = std::max<int>(rowWidth, TextExtent(Handle(), font_, unusedLabel).cx);
    for (const std::string& row : UsedRows()) rowWidth = std::max<int>(rowWidth, TextExtent(Handle(), font_, row).cx);
    for (const std::string& row : UnusedRows()) rowWidth = std::max<int>(rowWidth, TextExtent(Handle(), font_, row).cx);
    // With sort keys, a fixed extra text also takes part in the width measurement.
    if (sortKeys_)
        rowWidth = std::max<int>(rowWidth, TextExtent(Handle(), font_, "Directory属性－逆順").cx);
    const int line = TextExtent(Handle(), font_, usedLabel).cy;
    // The width adds room for the vertical scroll bar plus 12 pixels; the height is 14 rows of
    // line+2, so a 16-pixel line gives 252.
    const int listW = rowWidth + GetSystemMetrics(SM_CXVSCROLL) + 12;
    const int listH = (line + 2) * 14;
    const int m = 8;
    usedLabel_ = MakeControl(this, "STATIC", SS_LEFT | SS_NOPREFIX, 0, usedLabel, 0, font_, m, m, listW, line);
    unusedLabel_ = MakeControl(this, "STATIC", SS_LEFT | SS_NOPREFIX, 0, unusedLabel, 0, font_, 2 * m + listW, m, listW, line);
    const DWORD listStyle = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    used_ = MakeControl(this, "LISTBOX", listStyle, WS_EX_CLIENTEDGE, "", kUsedId, font_, m, m + line + 4, listW, listH);
    unused_ = MakeControl(this, "LISTBOX", listStyle, WS_EX_CLIENTEDGE, "", kUnusedId, font_, 2 * m + listW,
                          m + line + 4, listW, listH);
    // All buttons share one width: the widest of the three captions or 60, plus 16.
    const int buttonW = std::max<int>({TextExtent(Handle(), font_, OkCaption(buttonStyle)).cx,
                                       TextExtent(Handle(), font_, CancelCaption(buttonStyle)).cx,
                                       TextExtent(Handle(), font_, "&Reset").cx, 60}) +
                        16;
    const int buttonH = line + 10;
    const int y = m + line + 4 + listH + m;
    // right is the client width covered by both lists and their margins; Cancel ends at it, OK
    // sits one button and a margin before it, and Reset is at the left margin.
    const int right = 2 * m + 2 * listW;
    reset_ = std::make_unique<TButton>();
    reset_->Create(this, "&Reset", kResetId);
    reset_->SetFont(font_, false);
    reset_->SetBounds(m, y, buttonW, buttonH);
    reset_->OnClick = [this] {
        // Reset restores the editor and selects the first row of each list.
        editor_.Reset();
        Fill(0, 0);
    };
    ok_ = std::make_unique<TButton>();
    ok_->Create(this, OkCaption(buttonStyle), IDOK, true);
    ok_->SetFont(font_, false);
    ok_->SetBounds(right - 2 * buttonW - m, y, buttonW, buttonH);
    ok_->OnClick = [this] { ModalResult = IDOK; };
    cancel_ = std::make_unique<TButton>();
    cancel_->Create(this, CancelCaption(buttonStyle), IDCANCEL);
    cancel_->SetFont(font_, false);
    cancel_->SetBounds(right - buttonW, y, buttonW, buttonH);
    cancel_->OnClick = [this] { ModalResult = IDCANCEL; };

    // The client size is turned into a window size for the form's styles, then centred on the
    // owner, or on the screen when there is none.
    RECT r{0, 0, right + m, y + buttonH + m};
    AdjustWindowRectEx(&r, GetWindowLongA(Handle(), GWL_STYLE), FALSE, GetWindowLongA(Handle(), GWL_EXSTYLE));
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &o);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(Handle(), nullptr, (o.left + o.right - w) / 2, (o.top + o.bottom - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
    Fill(0, 0);
}

void TUsedListForm::Fill(int usedRow, int unusedRow)
{
    // Redraw is off while a list is reloaded. The selection is clamped into range: select 7 with 5
    // rows picks row 4, -1 picks row 0, and an empty list gets no selection.
    auto fill = [](HWND list, const std::vector<std::string>& rows, int select) {
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& row : rows) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        const int n = static_cast<int>(rows.size());
        if (n > 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(std::clamp(select, 0, n - 1)), 0);
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    };
    fill(used_->Handle(), UsedRows(), usedRow);
    fill(unused_->Handle(), UnusedRows(), unusedRow);
}

int TUsedListForm::Selected(HWND list) const
{
    const LRESULT s = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // -1 stands for no selection.
    return s == LB_ERR ? -1 : static_cast<int>(s);
}

void TUsedListForm::RemoveSelected()
{
    const int row = Selected(used_->Handle());
    if (row < 0 || row >= static_cast<int>(editor_.Used().size())) return;
    editor_.Remove(row);
    // The same index is reselected, so the next row moves into it; when the last row was removed,
    // Fill's clamp picks the new last one.
    Fill(row, Selected(unused_->Handle()));
}

void TUsedListForm::InsertSelected()
{
    const int row = Selected(unused_->Handle());
    // before is -1 when the used list has no selection; afterwards, the used selection goes to
    // before, or to row 0 when there was none.
    if (row < 0) return;
    const int before = Selected(used_->Handle());
    // A refused insert goes through ShowMessage when it is set; otherwise it shows a message box
    // titled with the application title.
    if (!editor_.Insert(row, before)) {
        if (ShowMessage)
            ShowMessage(kListFullText);
        else
            MessageBoxA(Handle(), kListFullText, Application().Title.c_str(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    Fill(before < 0 ? 0 : before, row);
}

bool TUsedListForm::Hooked(MSG& msg)
{
    // Only messages for windows inside this form are looked at; false lets every other message go
    // on normally.
    if (!msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != Handle()) return false;
    const bool inUsed = msg.hwnd == used_->Handle();
    if (msg.message == WM_RBUTTONDOWN && inUsed && sortKeys_) {
        // LB_ITEMFROMPOINT sets the high word when the point is outside every item, so only a hit
        // moves the selection before the selected row is toggled.
        const LRESULT hit = SendMessageA(used_->Handle(), LB_ITEMFROMPOINT, 0, msg.lParam);
        if (!HIWORD(hit)) SendMessageA(used_->Handle(), LB_SETCURSEL, LOWORD(hit), 0);
        const int row = Selected(used_->Handle());
        editor_.Toggle(row);
        Fill(row, Selected(unused_->Handle()));
        return true;
    }
    if (msg.message != WM_KEYDOWN) return false;
    // Escape cancels from any control in the form.
    if (msg.wParam == VK_ESCAPE) {
        ModalResult = IDCANCEL;
        return true;
    }
    if (msg.hwnd == unused_->Handle() && msg.wParam == VK_RETURN) {
        InsertSelected();
        return true;
    }
    if (!inUsed) return false;
    const int row = Selected(used_->Handle());
    // Space toggles a sort key; without sort keys it moves the row down, or up with Shift. U and D
    // always move, and each move returns the row to reselect.
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    switch (msg.wParam) {
    case VK_RETURN: RemoveSelected(); return true;
    case VK_SPACE:
        if (sortKeys_) {
            editor_.Toggle(row);
            Fill(row, Selected(unused_->Handle()));
        } else {
            Fill(shift ? editor_.MoveUp(row) : editor_.MoveDown(row), Selected(unused_->Handle()));
        }
        return true;
    case 'U': Fill(editor_.MoveUp(row), Selected(unused_->Handle())); return true;
    case 'D': Fill(editor_.MoveDown(row), Selected(unused_->Handle())); return true;
    default: return false;
    }
}

// Double clicks act as Enter.
LRESULT TUsedListForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // used_ and unused_ are checked because the form's window exists before Build makes them.
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK && used_ && unused_) {
        if (LOWORD(wParam) == kUsedId) RemoveSelected();
        if (LOWORD(wParam) == kUnusedId) InsertSelected();
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}

bool TUsedListForm::Execute()
{
    // The hook is removed when Execute returns, so keys are mapped only during the modal loop.
    TMessageHook hook([this](MSG& msg) { return Hooked(msg); });
    SetActiveControl(used_.get());
    ShowWindow(Handle(), SW_SHOW);
    ::SetFocus(used_->Handle());
    return ShowModal() == IDOK;
}

void TSetSortSetsForm::Build(HWND owner, int buttonStyle)
{
    TUsedListForm::Build(owner, "TSetSortSetsForm", "ソートキーの設定", "ソートキー", "未使用", buttonStyle);
}

void TSetViewItemForm::Build(HWND owner, int buttonStyle)
{
    TUsedListForm::Build(owner, "TSetViewItemForm", "表示要素の設定", "表示アイテム", "非表示アイテム", buttonStyle);
}

bool EditSortSetForm(HWND owner, int buttonStyle, TSortSet& set)
{
    // set is written only on OK.
    TSetSortSetsForm form(set);
    form.Build(owner, buttonStyle);
    if (!form.Execute()) return false;
    set = form.Result();
    return true;
}

bool EditViewItemsForm(HWND owner, int buttonStyle, TViewItems& items)
{
    TSetViewItemForm form(items);
    form.Build(owner, buttonStyle);
    if (!form.Execute()) return false;
    items = form.Result();
    return true;
}
