#pragma once
// Fonts and a drawing surface over a device context: text, fills, lines,
// the focus frame and gradients. Colours are the settings' values (blue x
// 65536 + green x 256 + red, or a system colour 0x80000000 + index); -1
// means "leave the colour as it is" and never reaches the system.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

using TColorValue = std::int32_t;
constexpr TColorValue kColorNone = -1;
// A system colour in the settings' encoding (COLOR_BTNFACE, ...).
constexpr TColorValue SystemColor(int index) { return static_cast<TColorValue>(0x80000000u | static_cast<unsigned>(index)); }
COLORREF ColorToRGB(TColorValue color);

// A font by face name and size in points. A face the system does not know
// is substituted by the system.
class TFont {
public:
    TFont() = default;
    TFont(const std::string& face, int points, bool bold = false);
    ~TFont();
    TFont(TFont&& other) noexcept;
    TFont& operator=(TFont&& other) noexcept;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    HFONT Handle() const { return font_; }
    // The logical height: negative for a size in points.
    int Height() const { return height_; }
    int Points() const { return points_; }
    const std::string& Face() const { return face_; }

private:
    HFONT font_ = nullptr;
    int height_ = 0, points_ = 0;
    std::string face_;
};

class TCanvas {
public:
    // Draws on dc; the context's state is restored when the canvas goes.
    explicit TCanvas(HDC dc);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const { return dc_; }
    void SetFont(HFONT font);
    // kColorNone keeps the current colour.
    void SetTextColor(TColorValue color);
    void SetFillColor(TColorValue color);
    TColorValue TextColor() const { return text_; }
    TColorValue FillColor() const { return fill_; }

    void FillRect(const RECT& r);
    // Text at (x, y) clipped to clip, on a transparent background.
    void TextOut(int x, int y, std::string_view text);
    void TextRect(const RECT& clip, int x, int y, std::string_view text);
    // Text whose left edge, right edge or centre (TA_LEFT, TA_RIGHT,
    // TA_CENTER) is at x; no measuring needed.
    void AlignedTextRect(const RECT& clip, int x, int y, std::string_view text, UINT align);
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;
    TEXTMETRICA Metrics() const;
    void Line(int x1, int y1, int x2, int y2, TColorValue color);
    void FocusFrame(const RECT& r);
    // From one colour to the other, left to right or top to bottom.
    void Gradient(const RECT& r, TColorValue from, TColorValue to, bool horizontal = true);

private:
    HDC dc_;
    int saved_;
    TColorValue text_ = 0, fill_ = 0xFFFFFF;
    UINT align_ = TA_LEFT;
};
