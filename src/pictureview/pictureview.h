#pragma once
// The picture view of a pane: a scrolling window that draws a bitmap in
// one of the five picture modes (0 actual size, 1 shrink by percent, 2
// shrink by a whole number, 3 fit by percent, 4 fit by whole numbers). The
// picture is centred where it is smaller than the window and scrolls where
// it is larger. Non-square pixels are corrected by the resolutions.

#include "platform/nkdib.h"
#include "platform/ui/canvas.h"
#include "platform/ui/window.h"

class TPictureView : public TWindow {
public:
    void Create(TWindow* parent, bool visible = true);

    // Resolutions of 0 count as square pixels.
    void SetPicture(TNkDIB picture, long xResolution = 1, long yResolution = 1);
    void Clear();
    const TNkDIB& Picture() const { return picture_; }
    // Modes outside 0..4 are refused (false).
    bool SetMode(int mode);
    int Mode() const { return mode_; }
    void SetBackground(TColorValue color);

    // Where the picture is drawn, in client coordinates before scrolling.
    const TPictureLayout& Layout() const { return layout_; }
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    void ScrollTo(int x, int y);
    // Page Up / Page Down move vertically (horizontally with shift or
    // without a vertical bar); the arrows move by a line.
    void ScrollByKey(WPARAM key, bool shift);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& area) override;
    void Resized() override { Relayout(); }

private:
    TNkDIB picture_;
    long xRes_ = 1, yRes_ = 1;
    int mode_ = 0;
    TColorValue background_ = SystemColor(COLOR_BTNFACE);
    TPictureLayout layout_;
    int scrollX_ = 0, scrollY_ = 0;
    bool laying_ = false;

    void Relayout();
    void UpdateScrollBars();
    void ScrollBar(int bar, WPARAM code);
};
