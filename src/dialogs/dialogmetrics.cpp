/*
 * Measures text, captions and font heights on a memory DC compatible with the screen, and derives
 * from them the standard button size, the spread of a button row and a window's outer size and
 * position over its owner. Each measuring function selects its font through TScreenDC, which falls
 * back to the default GUI font and puts back the old object and deletes the DC when it leaves
 * scope.
 */
#include "dialogs/dialogmetrics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/controls.h"

namespace {

// dc is declared before old, so it is created before the constructor's SelectObject uses it.
struct TScreenDC {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old;
    explicit TScreenDC(HFONT font) : old(SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT))) {}
    ~TScreenDC()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
};

}  // namespace

TTextSize MeasureText(HFONT font, const std::string& text, int maxWidth)
{
    TScreenDC s(font);
    UINT flags = DT_CALCRECT | DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX;
    RECT r{0, 0, 0, 0};
    if (text.empty()) {
        // An empty label still takes one line.
        DrawTextA(s.dc, " ", 1, &r, flags);
        return {0, static_cast<int>(r.bottom)};
    }
    DrawTextA(s.dc, text.data(), static_cast<int>(text.size()), &r, flags);
    // The text is first measured on one line; only when that is wider than maxWidth is it measured
    // again with wrapping, and the width capped, since one long word can still be wider.
    if (maxWidth > 0 && r.right > maxWidth) {
        r = RECT{0, 0, maxWidth, 0};
        DrawTextA(s.dc, text.data(), static_cast<int>(text.size()), &r, flags | DT_WORDBREAK);
        r.right = std::min<LONG>(r.right, maxWidth);
    }
    return {static_cast<int>(r.right), static_cast<int>(r.bottom)};
}

int CaptionWidth(HFONT font, const std::string& caption)
{
    TScreenDC s(font);
    RECT r{0, 0, 0, 0};
    DrawTextA(s.dc, caption.data(), static_cast<int>(caption.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return static_cast<int>(r.right);
}

int FontPixelHeight(HFONT font)
{
    LOGFONTA lf{};
    // A negative lfHeight is the character height itself; a positive one is the cell height, so
    // the internal leading is subtracted; with no font, or height 0, the full text-metric height
    // is used.
    if (font && GetObjectA(font, sizeof lf, &lf) && lf.lfHeight != 0) {
        if (lf.lfHeight < 0) return -lf.lfHeight;
        TScreenDC s(font);
        TEXTMETRICA tm{};
        GetTextMetricsA(s.dc, &tm);
        return tm.tmHeight - tm.tmInternalLeading;
    }
    TScreenDC s(font);
    TEXTMETRICA tm{};
    GetTextMetricsA(s.dc, &tm);
    return tm.tmHeight;
}

TButtonSize StandardButtonSize(HFONT font, const std::vector<std::string>& captions)
{
    TButtonSize b;
    // With a 13-pixel font: height 25, base width 75, raised to the widest caption, then plus 8.
    b.height = FontPixelHeight(font) + 12;
    b.width = 3 * b.height;
    for (const std::string& c : captions) b.width = std::max(b.width, CaptionWidth(font, c));
    b.width += 8;
    return b;
}

std::vector<int> SpreadButtons(int clientWidth, int n, int w)
{
    std::vector<int> lefts;
    if (n <= 0) return lefts;
    // Example: client 300 with 3 buttons of 75 gives g = 75 / 4 = 18 and rest = 3, so the buttons
    // start at 18 + 2 = 20, 113 and 206.
    int g = (clientWidth - n * w) / (n + 1);
    int rest = clientWidth - n * w - (n + 1) * g;
    int x = g + (rest - rest / 2);
    for (int i = 0; i < n; ++i, x += w + g) lefts.push_back(x);
    return lefts;
}

void CreateButtonRow(TWindow* parent, const std::vector<TButton*>& row, const std::vector<int>& ids,
                     const std::vector<std::string>& captions, HFONT font, TButtonSize b, int clientWidth, int y)
{
    const std::vector<int> lefts = SpreadButtons(clientWidth, static_cast<int>(row.size()), b.width);
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i]->Create(parent, captions[i], ids[i], i == 0);
        row[i]->SetFont(font, false);
        row[i]->SetBounds(lefts[i], y, b.width, b.height);
    }
}

POINT CentredOn(POINT centre, int width, int height) { return POINT{centre.x - width / 2, centre.y - height / 2}; }

SIZE OuterSize(HWND window, int clientWidth, int clientHeight)
{
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void PlaceOverOwner(HWND window, HWND owner, int clientWidth, int clientHeight)
{
    const SIZE outer = OuterSize(window, clientWidth, clientHeight);
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &o);
    const POINT at =
        CentredOn(POINT{o.left + (o.right - o.left) / 2, o.top + (o.bottom - o.top) / 2}, outer.cx, outer.cy);
    SetWindowPos(window, nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}
