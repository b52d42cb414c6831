/*
 * Creates the system BUTTON control in check box, radio button and group box styles, and turns the
 * check box's reflected BN_CLICKED notification into its OnClick handler.
 */
#include "platform/ui/checkbox.h"

void TCheckBox::Create(TWindow* parent, const std::string& caption, int id)
{
    CreateSystem("BUTTON", parent, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, caption.c_str(), id);
}

bool TCheckBox::Checked() const { return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool on) { SendMessageA(Handle(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

bool TCheckBox::Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    // Anything other than a BN_CLICKED command returns false and is left unhandled here.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
    if (OnClick) OnClick();
    result = 0;
    return true;
}

void TRadioButton::Create(TWindow* parent, const std::string& caption, bool group, int id)
{
    // Only the first button of a group gets WS_GROUP and WS_TABSTOP, so Tab reaches the group once
    // and the arrow keys move within it.
    CreateSystem("BUTTON", parent, WS_VISIBLE | BS_AUTORADIOBUTTON | (group ? WS_GROUP | WS_TABSTOP : 0), 0,
                 caption.c_str(), id);
}

void TGroupBox::Create(TWindow* parent, const std::string& caption)
{
    CreateSystem("BUTTON", parent, WS_VISIBLE | BS_GROUPBOX, 0, caption.c_str());
}
