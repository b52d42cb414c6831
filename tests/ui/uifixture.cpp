/*
 * Captures a window's client area into a 32-bit top-down DIB section. The window either prints
 * itself into it or is copied from the screen. The pixels are kept for lookup and for
 * whole-picture comparison. TRecordedReports sends error reports into a vector for as long as it
 * lives.
 */
#include "uifixture.h"

TCapture::TCapture(HWND window, bool onScreen)
{
    RECT c{};
    GetClientRect(window, &c);
    *this = TCapture(c.right, c.bottom, [&](HDC mem) {
        if (onScreen) {
            HDC dc = GetDC(window);
            BitBlt(mem, 0, 0, c.right, c.bottom, dc, 0, 0, SRCCOPY);
            ReleaseDC(window, dc);
        } else {
            SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
        }
    });
}

TCapture::TCapture(int width, int height, const std::function<void(HDC)>& draw)
{
    w_ = width;
    h_ = height;
    // A zero or negative size leaves bits_ empty, and Pixel then returns -1 everywhere.
    if (w_ <= 0 || h_ <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w_;
    // A negative height makes the DIB top-down, so row 0 is the top row, as Pixel indexes it.
    bi.bmiHeader.biHeight = -h_;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    draw(mem);
    // Flushes batched GDI drawing into the bits before they are copied out.
    GdiFlush();
    const unsigned* p = static_cast<const unsigned*>(bits);
    bits_.assign(p, p + static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

int TCapture::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
    unsigned v = bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
    // Swaps red and blue: a stored 0x00FF0000 (red) comes back as 0x000000FF.
    return static_cast<int>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

int TCapture::Count(const RECT& r, int color) const
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (Pixel(x, y) == color) ++n;
    return n;
}

TRecordedReports::TRecordedReports()
{
    SetErrorReport([this](const std::string& m) { messages.push_back(m); });
}

// Clears the hook so later reports are no longer pushed into a destroyed vector.
TRecordedReports::~TRecordedReports() { SetErrorReport(nullptr); }
