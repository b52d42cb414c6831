#pragma once
// Pictures with a known pattern, built byte by byte: a bitmap header with
// its table, the rows, and the same as a plug-in double's "VPIC" file.

#include <windows.h>

#include <cstdint>
#include <string>

struct TTestPicture {
    std::string header;  // BITMAPINFOHEADER (+ masks) + colour table
    std::string bits;
    std::string Packed() const { return header + bits; }
    std::string Vpic() const { return "VPIC" + Packed(); }
    BITMAPINFOHEADER& Header() { return *reinterpret_cast<BITMAPINFOHEADER*>(header.data()); }
};

// The colour the pattern puts at (x, y), y from the top.
COLORREF ExpectedPixel(int bitCount, int x, int y);
// bitCount 1, 4, 8, 16 (5-5-5), 24 or 32; rows bottom-up unless topDown.
TTestPicture MakeTestPicture(int bitCount, int width, int height, bool topDown = false);
