/*
 * Shows a bitmap in a scrolling child window and keeps three things in step: the layout computed
 * from mode, picture size, resolutions and client size; the scroll offsets scrollX_ and scrollY_;
 * and the system scroll bars. Any change of picture, mode or size goes through Relayout, which
 * resets the offsets to zero, decides which bars are needed and then repaints. Every scroll source
 * (keys, bars, wheel) ends in ScrollTo, which clamps the offsets so the picture never scrolls past
 * its edges. Paint fills the ground around the picture and stretches the bitmap into the layout
 * rectangle shifted by the offsets.
 */
#include "pictureview/pictureview.h"

#include <algorithm>

namespace {

constexpr int kLineStep = 16;

}  // namespace

void TPictureView::Create(TWindow* parent, bool visible)
{
    // The window starts with both bar styles; the Relayout call then keeps only the bars the
    // picture needs.
    CreateOwn("TPictureView", parent, WS_CHILD | WS_HSCROLL | WS_VSCROLL | (visible ? WS_VISIBLE : 0));
    Relayout();
}

void TPictureView::SetPicture(TNkDIB picture, long xResolution, long yResolution)
{
    picture_ = std::move(picture);
    xRes_ = xResolution;
    yRes_ = yResolution;
    Relayout();
}

// An empty DIB, with the resolutions back at their default of 1.
void TPictureView::Clear() { SetPicture(TNkDIB{}); }

bool TPictureView::SetMode(int mode)
{
    if (mode < 0 || mode > 4) return false;
    mode_ = mode;
    Relayout();
    return true;
}

void TPictureView::SetBackground(TColorValue color)
{
    background_ = color;
    Invalidate();
}

void TPictureView::Relayout()
{
    // Showing or hiding a bar changes the client area, which calls Resized and so Relayout again;
    // laying_ makes that nested call return at once.
    if (!Handle() || laying_) return;
    laying_ = true;
    // Scroll bars take room from the area: lay out without them first, and
    // again with the bars the picture turned out to need.
    ShowScrollBar(Handle(), SB_BOTH, FALSE);
    scrollX_ = scrollY_ = 0;
    // Showing one bar can make the other necessary: a vertical bar narrows the client, so a
    // picture that just fitted across may now need a horizontal bar. Each pass recomputes with the
    // current client size; it stops as soon as the visible bars match what the layout needs, with
    // three passes as the limit.
    for (int pass = 0; pass < 3; ++pass) {
        RECT c = ClientRect();
        const int w = picture_.Empty() ? 0 : picture_.Width(), h = picture_.Empty() ? 0 : picture_.Height();
        layout_ = ComputePictureLayout(mode_, w, h, static_cast<int>(xRes_), static_cast<int>(yRes_), c.right, c.bottom);
        const bool needH = layout_.width > c.right, needV = layout_.height > c.bottom;
        const bool hasH = GetWindowLongA(Handle(), GWL_STYLE) & WS_HSCROLL;
        const bool hasV = GetWindowLongA(Handle(), GWL_STYLE) & WS_VSCROLL;
        if (needH == hasH && needV == hasV) break;
        ShowScrollBar(Handle(), SB_HORZ, needH);
        ShowScrollBar(Handle(), SB_VERT, needV);
    }
    laying_ = false;
    UpdateScrollBars();
    Invalidate();
}

void TPictureView::UpdateScrollBars()
{
    RECT c = ClientRect();
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (GetWindowLongA(Handle(), GWL_STYLE) & WS_HSCROLL) {
        // With a picture 1000 wide in a 400-wide client, nMax is 999 and nPage 400, so the thumb
        // reaches position 600, the same limit ScrollTo clamps to.
        si.nMax = std::max(0, layout_.width - 1);
        si.nPage = static_cast<UINT>(std::max<LONG>(1, c.right));
        si.nPos = scrollX_;
        SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
    }
    if (GetWindowLongA(Handle(), GWL_STYLE) & WS_VSCROLL) {
        si.nMax = std::max(0, layout_.height - 1);
        si.nPage = static_cast<UINT>(std::max<LONG>(1, c.bottom));
        si.nPos = scrollY_;
        SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
    }
}

void TPictureView::ScrollTo(int x, int y)
{
    RECT c = ClientRect();
    // The largest offset is the picture size minus the client size, and 0 when the picture fits.
    // An unchanged position returns early, so nothing is repainted.
    x = std::clamp(x, 0, std::max(0, layout_.width - static_cast<int>(c.right)));
    y = std::clamp(y, 0, std::max(0, layout_.height - static_cast<int>(c.bottom)));
    if (x == scrollX_ && y == scrollY_) return;
    scrollX_ = x;
    scrollY_ = y;
    UpdateScrollBars();
    Invalidate();
}

void TPictureView::ScrollByKey(WPARAM key, bool shift)
{
    RECT c = ClientRect();
    const bool hasV = GetWindowLongA(Handle(), GWL_STYLE) & WS_VSCROLL;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
        const int dir = key == VK_PRIOR ? -1 : 1;
        // A page is one whole client width or height.
        if (shift || !hasV) ScrollTo(scrollX_ + dir * c.right, scrollY_);
        else ScrollTo(scrollX_, scrollY_ + dir * c.bottom);
        break;
    }
    case VK_LEFT: ScrollTo(scrollX_ - kLineStep, scrollY_); break;
    case VK_RIGHT: ScrollTo(scrollX_ + kLineStep, scrollY_); break;
    case VK_UP: ScrollTo(scrollX_, scrollY_ - kLineStep); break;
    case VK_DOWN: ScrollTo(scrollX_, scrollY_ + kLineStep); break;
    default: break;
    }
}

void TPictureView::ScrollBar(int bar, WPARAM code)
{
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Handle(), bar, &si);
    int pos = bar == SB_HORZ ? scrollX_ : scrollY_;
    switch (LOWORD(code)) {
    case SB_LINEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: pos += kLineStep; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK:
    // nTrackPos is filled because SIF_ALL was requested; pos is then clamped by ScrollTo, which
    // also covers SB_BOTTOM's use of nMax.
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: break;
    }
    if (bar == SB_HORZ) ScrollTo(pos, scrollY_);
    else ScrollTo(scrollX_, pos);
}

LRESULT TPictureView::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Paint covers the whole client itself, so skipping the erase avoids a flash of the default
    // background.
    case WM_ERASEBKGND: return 1;
    case WM_HSCROLL: ScrollBar(SB_HORZ, wParam); return 0;
    case WM_VSCROLL: ScrollBar(SB_VERT, wParam); return 0;
    case WM_MOUSEWHEEL:
        // The delta is divided by WHEEL_DELTA with integer division; one notch forward (120) gives
        // 3 × 16 = 48 pixels upward.
        ScrollTo(scrollX_, scrollY_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * kLineStep);
        return 0;
    default: break;
    }
    return TWindow::WndProc(message, wParam, lParam);
}

void TPictureView::Paint(HDC dc, const RECT& area)
{
    RECT c = ClientRect();
    const RECT pic{layout_.left - scrollX_, layout_.top - scrollY_, layout_.left - scrollX_ + layout_.width,
                   layout_.top - scrollY_ + layout_.height};
    const bool drawn = !picture_.Empty() && layout_.width > 0 && layout_.height > 0;
    // The ground around the picture, without flicker under it.
    HBRUSH ground = CreateSolidBrush(ColorToRGB(background_));
    const int saved = SaveDC(dc);
    // The picture rectangle is clipped out so the ground fill never paints under it; RestoreDC
    // removes that clip again before the bitmap is drawn.
    if (drawn) ExcludeClipRect(dc, pic.left, pic.top, pic.right, pic.bottom);
    FillRect(dc, &c, ground);
    RestoreDC(dc, saved);
    DeleteObject(ground);
    (void)area;
    if (!drawn) return;
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    // The whole source bitmap is stretched to the layout size; COLORONCOLOR drops rows and columns
    // rather than blending them, and the previous mode is put back afterwards.
    StretchDIBits(dc, pic.left, pic.top, layout_.width, layout_.height, 0, 0, picture_.Width(), picture_.Height(),
                  picture_.Bits(), picture_.Info(), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}
