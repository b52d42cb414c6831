/*
 * Computes the main window's rectangle from saved numbers, cascading later instances and clamping
 * it into the screen. Example: x -50 and width 5000 on a 1920-wide screen give width 1920 and x 0.
 */
#include "mainwindow/windowplace.h"

#include <algorithm>

TWindowPlace PlaceMainWindow(int x, int y, int w, int h, int instance, int captionHeight, int screenW, int screenH)
{
    // Wide arithmetic: the saved numbers may be anything a user typed.
    long long pw = w < 1 ? 400 : w, ph = h < 1 ? 300 : h;
    if (screenW > 0) pw = std::min<long long>(pw, screenW);
    if (screenH > 0) ph = std::min<long long>(ph, screenH);
    long long px = x, py = y;
    if (instance > 1) {
        long long step = static_cast<long long>(instance - 1) * (captionHeight * 4 / 3);
        px += step;
        py += step;
    }
    if (px + pw > screenW) px = screenW - pw;
    if (py + ph > screenH) py = screenH - ph;
    px = std::max(px, 0LL);
    py = std::max(py, 0LL);
    return TWindowPlace{static_cast<int>(px), static_cast<int>(py), static_cast<int>(pw), static_cast<int>(ph)};
}
