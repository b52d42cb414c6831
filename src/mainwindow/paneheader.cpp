/*
 * A left press goes to OnClick, when set, instead of the header control.
 */
#include "mainwindow/paneheader.h"

LRESULT TPaneHeader::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN && OnClick) {
        OnClick();
        return 0;
    }
    return THeaderControl::WndProc(message, wParam, lParam);
}
