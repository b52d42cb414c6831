/*
 * Turns the settings' colour values into COLORREFs and wraps GDI fonts and device-context drawing.
 * A TCanvas saves the context's state on construction and restores it on destruction, and caches
 * the text colour, fill colour and text alignment so that repeated settings skip the GDI calls;
 * the drawing methods then read those cached values. TFont owns its HFONT, and a move hands it
 * over, leaving the source holding none.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

COLORREF ColorToRGB(TColorValue color)
{
    // Negative values carry the system-colour bit; the low byte is the index, so
    // SystemColor(COLOR_BTNFACE) becomes GetSysColor(COLOR_BTNFACE).
    if (color < 0) return GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}

TFont::TFont(const std::string& face, int points, bool bold) : points_(points), face_(face)
{
    HDC screen = GetDC(nullptr);
    // Points to pixels at the screen's DPI, negated so GDI matches character height rather than
    // cell height: 9 points at 96 DPI gives MulDiv(9, 96, 72) = 12, so height -12.
    height_ = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    LOGFONTA lf{};
    lf.lfHeight = height_;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    // At most LF_FACESIZE - 1 bytes are copied into the zeroed structure, so the name stays
    // terminated.
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    font_ = CreateFontIndirectA(&lf);
    // When creation fails the stock GUI font stands in.
    if (!font_) font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

TFont::~TFont()
{
    if (font_) DeleteObject(font_);  // stock objects ignore this
}

TFont::TFont(TFont&& o) noexcept : font_(o.font_), height_(o.height_), points_(o.points_), face_(std::move(o.face_))
{
    // The source keeps no handle, so its destructor deletes nothing.
    o.font_ = nullptr;
}

TFont& TFont::operator=(TFont&& o) noexcept
{
    if (this != &o) {
        if (font_) DeleteObject(font_);
        font_ = o.font_;
        height_ = o.height_;
        points_ = o.points_;
        face_ = std::move(o.face_);
        o.font_ = nullptr;
    }
    return *this;
}

// SaveDC's result is kept for RestoreDC in the destructor, which puts back the background mode,
// colours, alignment and selected font changed here.
TCanvas::TCanvas(HDC dc) : dc_(dc), saved_(SaveDC(dc))
{
    SetBkMode(dc_, TRANSPARENT);
    ::SetTextColor(dc_, ColorToRGB(text_));
}

TCanvas::~TCanvas() { RestoreDC(dc_, saved_); }

void TCanvas::SetFont(HFONT font)
{
    if (font) SelectObject(dc_, font);
}

void TCanvas::SetTextColor(TColorValue color)
{
    // Skips the GDI call when the colour is unchanged.
    if (color == kColorNone || color == text_) return;
    text_ = color;
    ::SetTextColor(dc_, ColorToRGB(color));
}

void TCanvas::SetFillColor(TColorValue color)
{
    // Only stored; FillRect and Gradient apply it when they draw.
    if (color != kColorNone) fill_ = color;
}

void TCanvas::FillRect(const RECT& r)
{
    // An opaque empty text is the cheapest solid fill there is.
    SetBkColor(dc_, ColorToRGB(fill_));
    // ETO_OPAQUE fills the rectangle with the background colour; with no characters that fill is
    // all that is drawn.
    ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void TCanvas::TextOut(int x, int y, std::string_view text)
{
    ::TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
}

void TCanvas::TextRect(const RECT& clip, int x, int y, std::string_view text)
{
    ExtTextOutA(dc_, x, y, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
}

void TCanvas::AlignedTextRect(const RECT& clip, int x, int y, std::string_view text, UINT align)
{
    // The alignment is set only when it differs from the cached one.
    if (align != align_) {
        SetTextAlign(dc_, align | TA_TOP | TA_NOUPDATECP);
        align_ = align;
    }
    ExtTextOutA(dc_, x, y, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
    // Put back to left after each call, since TextOut and TextRect never set alignment and must
    // keep drawing left-aligned.
    if (align_ != TA_LEFT) {
        SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        align_ = TA_LEFT;
    }
}

int TCanvas::TextWidth(std::string_view text) const
{
    SIZE s{};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &s);
    return s.cx;
}

int TCanvas::TextHeight(std::string_view text) const
{
    SIZE s{};
    // Empty text is measured as "A" so that an empty line still has the font's height.
    GetTextExtentPoint32A(dc_, text.empty() ? "A" : text.data(), text.empty() ? 1 : static_cast<int>(text.size()), &s);
    return s.cy;
}

TEXTMETRICA TCanvas::Metrics() const
{
    TEXTMETRICA tm{};
    GetTextMetricsA(dc_, &tm);
    return tm;
}

void TCanvas::Line(int x1, int y1, int x2, int y2, TColorValue color)
{
    if (color == kColorNone) return;
    // A pen is made for each line and deleted after the old pen is selected back.
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(color));
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
    SelectObject(dc_, old);
    DeleteObject(pen);
}

void TCanvas::FocusFrame(const RECT& r)
{
    // The frame inverts: drawn in the text colour's complement as the system does.
    ::SetTextColor(dc_, RGB(0, 0, 0));
    SetBkColor(dc_, RGB(255, 255, 255));
    DrawFocusRect(dc_, &r);
    ::SetTextColor(dc_, ColorToRGB(text_));
}

void TCanvas::Gradient(const RECT& r, TColorValue from, TColorValue to, bool horizontal)
{
    int length = horizontal ? r.right - r.left : r.bottom - r.top;
    // An empty or inverted rectangle draws nothing.
    if (length <= 0 || r.right <= r.left || r.bottom <= r.top) return;
    // A kColorNone end takes the current fill colour.
    COLORREF a = ColorToRGB(from == kColorNone ? fill_ : from), b = ColorToRGB(to == kColorNone ? fill_ : to);
    // At most 256 bands: a length of 100 gives 100 one-pixel bands; a length of 1000 gives 256
    // bands from 1000*i/256 to 1000*(i+1)/256, 3 or 4 pixels wide, leaving no gap.
    int steps = std::min(length, 256);
    for (int i = 0; i < steps; ++i) {
        int p0 = length * i / steps, p1 = length * (i + 1) / steps;
        // Band i gets the colour at i/(steps - 1), so the last band is exactly to; max(1, ...)
        // avoids dividing by zero when a single band is drawn in the from colour.
        auto mix = [&](int ca, int cb) { return ca + (cb - ca) * i / std::max(1, steps - 1); };
        COLORREF c = RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
        RECT part = horizontal ? RECT{r.left + p0, r.top, r.left + p1, r.bottom} : RECT{r.left, r.top + p0, r.right, r.top + p1};
        HBRUSH brush = CreateSolidBrush(c);
        ::FillRect(dc_, &part, brush);
        DeleteObject(brush);
    }
}
