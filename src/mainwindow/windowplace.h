#pragma once
// Where the main window opens: the saved position, moved for a second
// running instance and kept on the screen.

struct TWindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const TWindowPlace&) const = default;
};

// instance: 1 for the first running VELK, 0 when unknown (no offset).
// The n-th instance moves right and down by (n - 1) x (captionHeight x 4 / 3).
// A size below 1 takes the default 400 x 300, a size larger than the screen
// the screen's; then the right and bottom edges are moved inside the screen,
// then the left and top edges, never below 0.
TWindowPlace PlaceMainWindow(int x, int y, int w, int h, int instance, int captionHeight, int screenW, int screenH);
