/*
 * Small helpers shared by the dialog forms: creating a control in one call, the dialog font,
 * measuring text on a window's device context, and a scoped link into the application's message
 * hook.
 */
#include "dialogs/formparts.h"

#include <algorithm>

std::unique_ptr<TWindow> MakeControl(TWindow* parent, const char* cls, DWORD style, DWORD exStyle,
                                     const std::string& text, int id, HFONT font, int x, int y, int w, int h)
{
    auto c = std::make_unique<TWindow>();
    // Child and visible are always added to the caller's style.
    c->CreateSystem(cls, parent, WS_CHILD | WS_VISIBLE | style, exStyle, text.c_str(), id);
    c->SetFont(font, false);
    c->SetBounds(x, y, w, h);
    return c;
}

HFONT CreateDialogFont()
{
    return CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
}

SIZE TextExtent(HWND window, HFONT font, const std::string& text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // An empty text measures 0 high; raising it to the font's line height keeps a one-line
    // minimum.
    if (s.cy < tm.tmHeight) s.cy = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return s;
}

int WrappedHeight(HWND window, HFONT font, const std::string& text, int width)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, width, 0};
    // DT_CALCRECT only grows r.bottom to fit the text; nothing is drawn.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_LEFT);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return std::max<int>(r.bottom - r.top, tm.tmHeight);
}

TMessageHook::TMessageHook(std::function<bool(MSG&)> hook) : saved_(Application().OnMessage)
{
    // The previous hook is captured by value, so the chain still reaches it while this hook is
    // installed.
    Application().OnMessage = [hook = std::move(hook), previous = saved_](MSG& msg) {
        if (hook(msg)) return true;
        return previous ? previous(msg) : false;
    };
}

TMessageHook::~TMessageHook() { Application().OnMessage = saved_; }

std::string ControlText(HWND h)
{
    const int n = GetWindowTextLengthA(h);
    // One extra byte for the terminator that GetWindowTextA writes; the string is then cut to the
    // count actually copied.
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    const int got = GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return s;
}
