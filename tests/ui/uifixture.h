#pragma once
// Windows for tests: a captured picture of a window's client area (drawn
// through WM_PRINTCLIENT, which works without a display), and a report
// hook that records what the exception barrier caught.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/application.h"

class TCapture {
public:
    // The client area as the window paints it now; or, onScreen, as the
    // window's own paints left it (partial repaints included).
    explicit TCapture(HWND window, bool onScreen = false);
    // What draw paints onto a fresh black surface of that size.
    TCapture(int width, int height, const std::function<void(HDC)>& draw);
    bool operator==(const TCapture& o) const { return w_ == o.w_ && h_ == o.h_ && bits_ == o.bits_; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    // 0x00BBGGRR, as colour settings are written.
    int Pixel(int x, int y) const;
    // How many pixels of the rectangle have the colour.
    int Count(const RECT& r, int color) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<unsigned> bits_;  // top-down 0x00RRGGBB
};

// Records reports instead of showing boxes while it lives.
class TRecordedReports {
public:
    TRecordedReports();
    ~TRecordedReports();
    std::vector<std::string> messages;
};

// Pumps until nothing is waiting.
inline void Pump() { Application().ProcessMessages(); }
