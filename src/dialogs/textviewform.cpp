/*
 * Builds a resizable viewer whose memo fills the client area, sizes the window from a requested
 * client size and centres it on a given point.
 */
#include "dialogs/textviewform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"

TTextViewForm::TTextViewForm(const TTextViewSpec& desc, HWND owner) : font_(desc.fontName, desc.fontSize)
{
    Create(kTextViewFormClass, desc.caption, owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN);
    memo_.Create(this, desc.text, true, false);
    memo_.SetFont(font_.Handle(), false);
    memo_.SetAlign(TAlign::Client);
    // Escape closes the viewer even though the editor wants every key.
    memo_.OnKeyDown = [this](WPARAM key) {
        if (key != VK_ESCAPE) return false;
        ModalResult = IDCANCEL;
        return true;
    };
    // A zero or negative requested client size is raised to 1 before the outer size is worked out.
    SIZE outer = OuterSize(Handle(), std::max(1, desc.clientWidth), std::max(1, desc.clientHeight));
    POINT at = CentredOn(desc.centre, outer.cx, outer.cy);
    SetWindowPos(Handle(), nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
    // Focus starts in the memo, so keys reach it at once.
    SetActiveControl(&memo_);
}
