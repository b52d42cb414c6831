/*
 * Chooses a pane header's colours and paints its two sections. Section 0 holds centred text, and
 * section 1 a path shortened to fit. When the gradient is on, each section paints its own slice of
 * one gradient spanning the whole header, so the sections meet in a single colour.
 */
#include "mainwindow/headerpaint.h"

#include "mainwindow/pathshorten.h"

THeaderLook HeaderLook(bool active, bool gradientBar, int bitsPerPixel)
{
    THeaderLook look;
    // At 8 bits per pixel or fewer the gradient falls back to a plain fill, even with GradientBar
    // set.
    look.gradient = gradientBar && bitsPerPixel > 8;
    if (active) {
        look.fill = SystemColor(COLOR_ACTIVECAPTION);
        look.text = SystemColor(COLOR_CAPTIONTEXT);
        look.gradientTo = SystemColor(COLOR_GRADIENTACTIVECAPTION);
    } else if (gradientBar) {
        look.fill = SystemColor(COLOR_INACTIVECAPTION);
        look.text = SystemColor(COLOR_INACTIVECAPTIONTEXT);
        look.gradientTo = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
    } else {
        look.fill = SystemColor(COLOR_BTNFACE);
        look.text = SystemColor(COLOR_BTNTEXT);
        look.gradientTo = look.fill;
    }
    return look;
}

COLORREF GradientAt(COLORREF from, COLORREF to, int x, int width)
{
    if (width <= 0) return from;
    // The integer division truncates. From red 0 to 200 at x 100 of width 400 gives 0 + 100 * 200
    // / 400 = 50.
    auto mix = [&](int a, int b) { return a + x * (b - a) / width; };
    return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
               mix(GetBValue(from), GetBValue(to)));
}

void PaintHeaderSection(TCanvas& c, int index, const RECT& r, int headerWidth, const THeaderLook& look,
                        const std::string& text)
{
    if (look.gradient) {
        COLORREF from = ColorToRGB(look.fill), to = ColorToRGB(look.gradientTo);
        int w = r.right - r.left;
        // Section 0 runs from the start colour to its right edge's colour, and section 1 from
        // headerWidth - w to the end colour. With a header of 400 and a section 0 of 100, both
        // meet at the colour at 100 when the widths add up to the header.
        COLORREF a = index == 0 ? from : GradientAt(from, to, headerWidth - w, headerWidth);
        COLORREF b = index == 0 ? GradientAt(from, to, w, headerWidth) : to;
        c.Gradient(r, static_cast<TColorValue>(a), static_cast<TColorValue>(b));
    } else {
        c.SetFillColor(look.fill);
        c.FillRect(r);
    }
    c.SetTextColor(look.text);
    // The path leaves room for a blank on either side.
    const std::string shown =
        index == 0 ? text
                   : " " + ShortenPath(text, r.right - r.left - 2 * c.TextWidth(" "),
                                       [&c](std::string_view t) { return c.TextWidth(t); });
    int y = r.top + (r.bottom - r.top - c.TextHeight(shown)) / 2;
    int x = index == 0 ? r.left + (r.right - r.left - c.TextWidth(shown)) / 2 : r.left;
    c.TextRect(r, x, y, shown);
}
