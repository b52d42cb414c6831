#pragma once
// The main window's arithmetic: the label width and panel widths of the
// three status bars, bar heights, and the size of the first panel when the
// window is divided.

#include <functional>
#include <string_view>

using TTextWidth = std::function<int(std::string_view)>;

// The widest of the status bar labels (status bar font) and the file
// system names (header font), plus 8.
int StatusLabelWidth(const TTextWidth& statusFont, const TTextWidth& headerFont);

struct TStatusLayout {
    int bar1[6] = {};
    int bar2[4] = {};
    int bar3[6] = {};
};
// Panel widths for client width w and label width l.
TStatusLayout StatusBarLayout(int clientWidth, int labelWidth);

// A header's or status bar's height for a font of this logical height
// (negative for point sizes).
inline int BarHeight(int fontHeight) { return 7 - fontHeight; }

struct TDivision {
    int clientWidth = 0, clientHeight = 0;
    bool sideBySide = false;
    int splitterSize = 3, splitterMin = 1;
    int bar1Height = 0, bar2Height = 0, bar3Height = 0;
    bool fileInfoShown = true;
};
// The first panel's width (side by side) or height (one above the other)
// when divided; the second panel takes the rest.
int FirstPanelSize(const TDivision& d);
