/*
 * Wraps the system LISTBOX class. Each method sends one message to the control's handle. Reflected
 * turns the notifications in the parent's WM_COMMAND into OnChange and OnDblClick calls, which
 * LBS_NOTIFY at creation makes the control send.
 */
#include "platform/ui/listbox.h"

void TListBox::Create(TWindow* parent, DWORD style)
{
    CreateSystem("LISTBOX", parent, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | style,
                 WS_EX_CLIENTEDGE);
}

void TListBox::SetItems(const std::vector<std::string>& items)
{
    // Redraw is off while the list is refilled, so the list is drawn once after the last item
    // instead of once per item.
    SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
    Clear();
    for (const std::string& s : items) Add(s);
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    Invalidate();
}

void TListBox::Add(const std::string& item) { SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())); }

void TListBox::Clear() { SendMessageA(Handle(), LB_RESETCONTENT, 0, 0); }

int TListBox::Count() const { return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)); }

std::string TListBox::Item(int index) const
{
    LRESULT n = SendMessageA(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == LB_ERR) return {};
    // One extra byte holds the terminator that LB_GETTEXT writes, and the resize drops it. An
    // invalid index gives an empty string.
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    n = SendMessageA(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(n == LB_ERR ? 0 : static_cast<std::size_t>(n));
    return s;
}

int TListBox::ItemIndex() const
{
    LRESULT i = SendMessageA(Handle(), LB_GETCURSEL, 0, 0);
    return i == LB_ERR ? -1 : static_cast<int>(i);
}

void TListBox::SetItemIndex(int index) { SendMessageA(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int TListBox::ItemHeight() const { return static_cast<int>(SendMessageA(Handle(), LB_GETITEMHEIGHT, 0, 0)); }

void TListBox::SetItemHeight(int height) { SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, height); }

void TListBox::SetColumnWidth(int width) { SendMessageA(Handle(), LB_SETCOLUMNWIDTH, static_cast<WPARAM>(width), 0); }

bool TListBox::Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_COMMAND) return false;
    result = 0;
    // Only selection changes and double clicks are handled. Other notifications, and these two
    // when no handler is set, return false so default handling continues.
    if (HIWORD(wParam) == LBN_SELCHANGE && OnChange) OnChange();
    else if (HIWORD(wParam) == LBN_DBLCLK && OnDblClick) OnDblClick();
    else return false;
    return true;
}
