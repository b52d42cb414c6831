/*
 * Answers the system variables' questions about the main window. It reads the form's own controls,
 * as a friend of the form, at the moment each question is asked, so every answer follows the
 * current layout. Only the program parameters are copied, once, when the part is built.
 */
#include "velk/velkform_state.h"

#include <windows.h>

#include <cstdlib>

#include "panes/pathutils.h"
#include "velk/velkform.h"

TVelkStatePart::TVelkStatePart(TVELKForm& form) : form_(form)
{
    // Argument 0 is the executable, so the list starts at 1; a run with no arguments gives an
    // empty list.
    for (int i = 1; i < __argc; ++i) params_.emplace_back(__argv[i]);
}

TPaneState& TVelkStatePart::PaneState(int window) { return form_.PaneState(window); }

bool TVelkStatePart::AttrColorEnabled(int window) { return form_.PaneBox(window).Colors().AttrColorEnabled; }

std::string TVelkStatePart::HeaderText(int window)
{
    return (window == 2 ? form_.HeadC2 : form_.HeadC1).Part(0).text;
}

bool TVelkStatePart::PanelSize(int window, int& width, int& height)
{
    const TPanel& panel = window == 2 ? form_.Panel2 : form_.Panel1;
    // A hidden panel returns false and leaves width and height untouched, so callers must check
    // the result before using them.
    if (!panel.Visible()) return false;
    width = panel.Width();
    height = panel.Height();
    return true;
}

bool TVelkStatePart::BothPanesShown() { return form_.Divided(); }

bool TVelkStatePart::DividedHorizontally() { return !form_.DivisionMode(); }

// Codes: -1 before the window has a handle, 0 when minimised, 2 when maximised, and 1 otherwise;
// minimised is tested first.
int TVelkStatePart::WindowState()
{
    HWND h = form_.Handle();
    if (!h) return -1;
    if (IsIconic(h)) return 0;
    if (IsZoomed(h)) return 2;
    return 1;
}

int TVelkStatePart::ClientWidth()
{
    const RECT r = form_.ClientRect();
    return r.right - r.left;
}

int TVelkStatePart::ClientHeight()
{
    const RECT r = form_.ClientRect();
    return r.bottom - r.top;
}

int TVelkStatePart::StatusBarsHeight() { return form_.SBar1.Height() + form_.SBar2.Height() + form_.SBar3.Height(); }

int TVelkStatePart::SplitterThickness()
{
    if (!form_.Splitter.Visible()) return 0;
    // Side by side the splitter stands upright, so its thickness is its width; with the panes
    // stacked it is its height.
    return form_.DivisionMode() ? form_.Splitter.Width() : form_.Splitter.Height();
}

bool TVelkStatePart::DriveSpace(const std::string& root, std::uint64_t& total, std::uint64_t& free)
{
    TDiskSpace space;
    if (!::DiskSpace(root, space)) return false;
    total = space.total;
    free = space.free;
    return true;
}
