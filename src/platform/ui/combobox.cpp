/*
 * Wraps the system COMBOBOX control and subclasses its edit child so that Tab and other keys can
 * go to the owner's handlers. After creation the edit is found, tagged with a window property
 * pointing at the TComboBox, and given EditProc; EditProc recovers the object through that
 * property and passes what it does not handle to the saved original procedure. The subclass is
 * undone at the edit's WM_NCDESTROY or in the destructor, whichever comes first; the list methods
 * are thin CB_ message calls.
 */
#include "platform/ui/combobox.h"

#include "platform/ui/application.h"

namespace {
const char* const kComboProp = "VelkComboBox";
}

void TComboBox::Create(TWindow* parent, DWORD style)
{
    CreateSystem("COMBOBOX", parent, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL | style);
    // A style without an edit child, such as a drop-down list, finds none and is not subclassed.
    edit_ = FindWindowExA(Handle(), nullptr, "Edit", nullptr);
    if (edit_) {
        // The property is set before the procedure is swapped, so the first message EditProc sees
        // finds the object.
        SetPropA(edit_, kComboProp, this);
        editProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TComboBox::EditProc)));
    }
}

TComboBox::~TComboBox()
{
    // After WM_NCDESTROY edit_ is null, so a destroyed edit is left alone.
    if (edit_ && IsWindow(edit_) && editProc_) {
        SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc_));
        RemovePropA(edit_, kComboProp);
    }
}

LRESULT CALLBACK TComboBox::EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = static_cast<TComboBox*>(GetPropA(h, kComboProp));
    // A window without the property, once it has been removed, falls back to DefWindowProc.
    if (!self) return DefWindowProcA(h, message, wParam, lParam);
    // Kept locally so the original procedure can still be called after WM_NCDESTROY undoes the
    // subclass.
    WNDPROC proc = self->editProc_;
    LRESULT result = 0;
    bool handled = false;
    Guarded([&] {
        if (message == WM_GETDLGCODE && self->OnTabKey) {
            // DLGC_WANTTAB is added to the edit's own dialog code so IsDialogMessage hands Tab to
            // the edit instead of moving the focus.
            result = CallWindowProcA(proc, h, message, wParam, lParam) | DLGC_WANTTAB;
            handled = true;
        } else if (message == WM_KEYDOWN && wParam == VK_TAB && self->OnTabKey) {
            // True when Shift is held, for a backward move.
            self->OnTabKey(GetKeyState(VK_SHIFT) < 0);
            handled = true;
        } else if (message == WM_CHAR && wParam == '\t' && self->OnTabKey) {
            handled = true;  // no tab character in the text
        } else if (message == WM_KEYDOWN && self->OnEditKey && self->OnEditKey(wParam)) {
            handled = true;
        } else if (message == WM_NCDESTROY) {
            RemovePropA(h, kComboProp);
            SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
            self->edit_ = nullptr;
        }
    });
    if (handled) return result;
    return CallWindowProcA(proc, h, message, wParam, lParam);
}

void TComboBox::SetItems(const std::vector<std::string>& items)
{
    // Saved because CB_RESETCONTENT also clears the edit text.
    std::string text = Text();
    SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
    for (const std::string& s : items) SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    SetText(text);
}

int TComboBox::Count() const { return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

std::string TComboBox::Item(int index) const
{
    LRESULT n = SendMessageA(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == CB_ERR) return {};
    // One more byte for the terminator CB_GETLBTEXT writes; the string is then cut to the returned
    // length.
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    n = SendMessageA(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(n == CB_ERR ? 0 : static_cast<std::size_t>(n));
    return s;
}

int TComboBox::ItemIndex() const
{
    LRESULT i = SendMessageA(Handle(), CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? -1 : static_cast<int>(i);
}

void TComboBox::SetItemIndex(int index) { SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool TComboBox::DroppedDown() const { return SendMessageA(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }

void TComboBox::SetDroppedDown(bool down) { SendMessageA(Handle(), CB_SHOWDROPDOWN, down ? TRUE : FALSE, 0); }

void TComboBox::SelectEnd()
{
    int n = static_cast<int>(Text().size());
    // Start and end both at the text's length: caret at the end, nothing selected.
    SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(n, n));
}

void TComboBox::SetMaxLength(int bytes) { SendMessageA(Handle(), CB_LIMITTEXT, static_cast<WPARAM>(bytes), 0); }

bool TComboBox::Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_COMMAND) return false;
    WORD code = HIWORD(wParam);
    // Typing and choosing from the list both raise OnChange.
    if (code != CBN_EDITCHANGE && code != CBN_SELCHANGE) return false;
    result = 0;
    if (OnChange) OnChange();
    return true;
}
