#pragma once
// How a pane header is painted: its colours when active or inactive, plain
// or as a caption-like gradient across the whole header.

#include <string>

#include "platform/ui/canvas.h"

struct THeaderLook {
    TColorValue fill = 0, text = 0, gradientTo = 0;
    bool gradient = false;
};

// active: the focused pane's header while the application and the window
// are active. The gradient needs GradientBar and more than 8 bits per pixel.
THeaderLook HeaderLook(bool active, bool gradientBar, int bitsPerPixel);

// The gradient's colour x pixels from the header's left edge (per channel
// from + x * (to - from) / width); a header of width 0 has the start colour.
COLORREF GradientAt(COLORREF from, COLORREF to, int x, int width);

// Paints one section: its part of the header-wide gradient (or the plain
// fill) and the text, transparent and vertically centred; section 0 is
// centred, section 1 starts after a blank.
void PaintHeaderSection(TCanvas& canvas, int index, const RECT& r, int headerWidth, const THeaderLook& look,
                        const std::string& text);
