/*
 * Creates a multi-line EDIT control whose style follows the read-only and wrap flags. OnKeyDown
 * sees key presses before the control does.
 */
#include "platform/ui/memo.h"

void TMemo::Create(TWindow* parent, const std::string& text, bool readOnly, bool wrap)
{
    DWORD style = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                  (wrap ? 0 : WS_HSCROLL | ES_AUTOHSCROLL) | (readOnly ? ES_READONLY : 0);
    CreateSystem("EDIT", parent, style, WS_EX_CLIENTEDGE);
    // No length limit: a viewer may hold a long text.
    SendMessageA(Handle(), EM_SETLIMITTEXT, 0, 0);
    SetText(text);
}

int TMemo::LineCount() const { return static_cast<int>(SendMessageA(Handle(), EM_GETLINECOUNT, 0, 0)); }

LRESULT TMemo::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handled key returns 0 and never reaches the edit control.
    if (message == WM_KEYDOWN && OnKeyDown && OnKeyDown(wParam)) return 0;
    return TWindow::WndProc(message, wParam, lParam);
}
