#pragma once
// Measuring texts in the font a dialog really uses, and the button size
// that every standard dialog shares.

#include <windows.h>

#include <string>
#include <vector>

struct TTextSize {
    int width = 0, height = 0;
};

// The text as a static label draws it (tabs expanded, no prefix
// characters), wrapped at maxWidth when it is wider (0: no wrapping).
TTextSize MeasureText(HFONT font, const std::string& text, int maxWidth = 0);
// The width of one line as a button draws its caption ("&" marks the
// accelerator and takes no room).
int CaptionWidth(HFONT font, const std::string& caption);
// |height of the font in pixels|.
int FontPixelHeight(HFONT font);

// Buttons: height |font height| + 12; a common width of 3 x height raised to
// the widest caption, then + 8.
struct TButtonSize {
    int width = 0, height = 0;
};
TButtonSize StandardButtonSize(HFONT font, const std::vector<std::string>& captions);

// The left edges of n buttons of width w spread over a client width:
// gap g = (client - n w) div (n + 1), the first at g plus the larger half
// of what the gaps leave over.
std::vector<int> SpreadButtons(int clientWidth, int n, int w);

class TButton;
class TWindow;
// Creates the buttons with their captions and ids in the font, of size b,
// spread over the client width at y; the first is the default button.
void CreateButtonRow(TWindow* parent, const std::vector<TButton*>& row, const std::vector<int>& ids,
                     const std::vector<std::string>& captions, HFONT font, TButtonSize b, int clientWidth, int y);

// The top-left corner that puts a window of this size centred on a point.
POINT CentredOn(POINT centre, int width, int height);
// The outer size of a window for a client size in its styles.
SIZE OuterSize(HWND window, int clientWidth, int clientHeight);
// Sizes the window to the client size and centres it on its owner (on the
// screen without one).
void PlaceOverOwner(HWND window, HWND owner, int clientWidth, int clientHeight);
