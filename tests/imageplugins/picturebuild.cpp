/*
 * Builds the test picture byte by byte and predicts the colour of each of its pixels. Palette
 * depths store the index (x × 3 + y) modulo the table size, and the other depths store channels
 * computed from x and y. ExpectedPixel repeats the same arithmetic, so a test can check any
 * decoded pixel without a reference image.
 */
#include "imageplugins/picturebuild.h"

#include <cstring>

namespace {

int Colors(int bitCount) { return bitCount <= 8 ? 1 << bitCount : 0; }
int Index(int bitCount, int x, int y) { return (x * 3 + y) % Colors(bitCount); }
COLORREF Palette(int i) { return RGB((i * 3) & 255, 255 - i, (i * 7) & 255); }

}  // namespace

COLORREF ExpectedPixel(int bitCount, int x, int y)
{
    if (bitCount <= 8) return Palette(Index(bitCount, x, y));
    int r = (x * 37) & 255, g = (y * 53) & 255, b = (x + y) & 255;
    if (bitCount == 16) {
        // Five bits a channel, widened back as the decoder does.
        r = (r >> 3) * 255 / 31, g = (g >> 3) * 255 / 31, b = (b >> 3) * 255 / 31;
    }
    return RGB(r, g, b);
}

TTestPicture MakeTestPicture(int bitCount, int width, int height, bool topDown)
{
    TTestPicture p;
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = width;
    bih.biHeight = topDown ? -height : height;
    bih.biPlanes = 1;
    bih.biBitCount = static_cast<WORD>(bitCount);
    bih.biCompression = BI_RGB;
    bih.biXPelsPerMeter = 1;
    bih.biYPelsPerMeter = 1;
    p.header.assign(reinterpret_cast<const char*>(&bih), sizeof bih);
    for (int i = 0; i < Colors(bitCount); ++i) {
        COLORREF c = Palette(i);
        RGBQUAD q{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        p.header.append(reinterpret_cast<const char*>(&q), 4);
    }
    // Rows are padded to whole 32-bit words: 4 bits × 13 = 52 bits, (52 + 31) / 32 = 2 words, so 8
    // bytes.
    std::size_t stride = ((std::size_t(bitCount) * width + 31) / 32) * 4;
    p.bits.assign(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        // In bottom-up storage the top row, y = 0, is the last row of the block.
        auto* row = reinterpret_cast<std::uint8_t*>(p.bits.data()) + stride * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (bitCount <= 8) {
                int bit = x * bitCount;
                // Pixels fill each byte from its high end. At 4 bits, x = 2 lands at shift 4 and x
                // = 3 at shift 0.
                row[bit / 8] |= std::uint8_t(Index(bitCount, x, y) << (8 - bitCount - bit % 8));
                continue;
            }
            int r = (x * 37) & 255, g = (y * 53) & 255, b = (x + y) & 255;
            if (bitCount == 16) {
                std::uint16_t v = std::uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                std::memcpy(row + 2 * x, &v, 2);
            } else {
                // 24 and 32 bits both store blue, green and red from the low byte; the fourth byte
                // of a 32-bit pixel stays zero.
                int n = bitCount / 8;
                row[n * x] = std::uint8_t(b), row[n * x + 1] = std::uint8_t(g), row[n * x + 2] = std::uint8_t(r);
            }
        }
    }
    return p;
}
