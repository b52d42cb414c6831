/*
 * Checks the bitmap type against pictures whose every pixel is known in advance. Each bit depth,
 * in both row orders, is read directly, after conversion to 24 bits, and after round trips through
 * a BMP file and the packed block. Further tests feed it bit-field masks, a zero-sized picture,
 * broken headers and files, the clipboard block and a device bitmap, comparing pixels with
 * ExpectedPixel or expecting EInvalidGraphic with a given code. The last two tests hold
 * ComputePictureLayout's five modes to worked placements and run it over zero sizes and
 * resolutions.
 */
#include "platform/nkdib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "imageplugins/picturebuild.h"

namespace {

// Width and height are asserted first, so Pixel is only asked inside the picture. ASSERT stops at
// the first wrong pixel, so a bad depth reports one position instead of thousands.
void ExpectPattern(const TNkDIB& dib, int bitCount, int width, int height)
{
    ASSERT_EQ(dib.Width(), width);
    ASSERT_EQ(dib.Height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(dib.Pixel(x, y), ExpectedPixel(bitCount, x, y)) << "bits " << bitCount << " at " << x << "," << y;
}

class DibDepths : public ::testing::TestWithParam<int> {};

// Odd widths make every row padded; both row orders are read.
TEST_P(DibDepths, PixelsSurviveEveryRoute)
{
    int bits = GetParam();
    for (bool topDown : {false, true}) {
        // A width of 13 leaves every row padded. At 4 bits a row is 52 bits, padded to 8 bytes,
        // and at 24 bits it is 39 bytes, padded to 40.
        TTestPicture p = MakeTestPicture(bits, 13, 7, topDown);
        TNkDIB dib = TNkDIB::FromParts(p.header.data(), p.header.size(), p.bits.data(), p.bits.size());
        EXPECT_EQ(dib.BitCount(), bits);
        ExpectPattern(dib, bits, 13, 7);
        // To24 must keep the colours of every source depth, and 16-bit sources are compared with
        // their widened values.
        ExpectPattern(dib.To24(), bits, 13, 7);
        EXPECT_EQ(dib.To24().BitCount(), 24);
        // BMP file and clipboard block, both ways.
        ExpectPattern(TNkDIB::FromBmpFile(dib.ToBmpFile()), bits, 13, 7);
        std::string packed = dib.ToPacked();
        ExpectPattern(TNkDIB::FromPacked(packed.data(), packed.size()), bits, 13, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Bits, DibDepths, ::testing::Values(1, 4, 8, 16, 24, 32));

TEST(Dib, BitFieldsAreReadThroughTheirMasks)
{
    // At 32 bits there is no colour table, so the header block is exactly the 40-byte
    // BITMAPINFOHEADER and the masks go straight after it.
    TTestPicture p = MakeTestPicture(32, 5, 3);
    p.Header().biCompression = BI_BITFIELDS;
    // Masks for a byte order of red, green, blue from the low end: swap
    // red and blue of the pattern.
    DWORD masks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    // The pattern stores blue, green and red in bytes 0, 1 and 2, so a red mask of 0xFF reads the
    // blue byte, and the decoded red and blue trade places.
    p.header.insert(sizeof(BITMAPINFOHEADER), reinterpret_cast<const char*>(masks), sizeof masks);
    TNkDIB dib = TNkDIB::FromPacked(p.Packed().data(), p.Packed().size());
    COLORREF c = ExpectedPixel(32, 4, 2);
    EXPECT_EQ(dib.Pixel(4, 2), RGB(GetBValue(c), GetGValue(c), GetRValue(c)));
    // Whatever ToPacked writes for a bit-field picture must read back to the same colour.
    std::string again = dib.ToPacked();
    EXPECT_EQ(TNkDIB::FromPacked(again.data(), again.size()).Pixel(4, 2), dib.Pixel(4, 2));
}

TEST(Dib, ZeroSizedPictureIsEmptyButValid)
{
    // A 0×0 picture has no rows, so an empty bits block matches its claimed size of zero.
    TTestPicture p = MakeTestPicture(24, 0, 0);
    TNkDIB dib = TNkDIB::FromParts(p.header.data(), p.header.size(), "", 0);
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.Height(), 0);
    EXPECT_EQ(dib.Pixel(0, 0), 0u);
    EXPECT_EQ(dib.To24().BitsSize(), 0u);
}

// Every broken header is refused with its code before a byte past the
// blocks is read (the blocks are exactly as large as claimed).
TEST(Dib, BrokenHeadersAreRefused)
{
    // Each case names the damage, applies it to a fresh picture and gives the exception code the
    // decoder must report.
    struct TCase {
        const char* what;
        std::function<void(TTestPicture&)> Break;
        int code;
    } cases[] = {
        {"header size past block", [](TTestPicture& p) { p.Header().biSize = 0x7FFFFFF0; }, 18},
        {"header size below 40", [](TTestPicture& p) { p.Header().biSize = 20; }, 18},
        {"core header", [](TTestPicture& p) { p.Header().biSize = 12; }, 21},
        {"colours past block", [](TTestPicture& p) { p.Header().biClrUsed = 200; p.header.resize(40 + 100 * 4); }, 18},
        {"more colours than the depth has", [](TTestPicture& p) { p.Header().biClrUsed = 257; }, 24},
        {"rows one byte short", [](TTestPicture& p) { p.bits.pop_back(); }, 18},
        {"size overflow", [](TTestPicture& p) { p.Header().biWidth = 0x7FFFFFFF; p.Header().biHeight = 0x7FFFFFFF; }, 18},
        {"negative width", [](TTestPicture& p) { p.Header().biWidth = -5; }, 20},
        {"height INT_MIN", [](TTestPicture& p) { p.Header().biHeight = LONG(0x80000000); }, 20},
        {"7 bits", [](TTestPicture& p) { p.Header().biBitCount = 7; }, 21},
        {"run-length", [](TTestPicture& p) { p.Header().biCompression = BI_RLE8; }, 21},
        {"bit fields on 8 bits", [](TTestPicture& p) { p.Header().biCompression = BI_BITFIELDS; }, 21},
        {"header block too short", [](TTestPicture& p) { p.header.resize(3); }, 18},
    };
    for (auto& c : cases) {
        // The picture is rebuilt for each case so no damage carries over. At 8 bits the table has
        // 256 entries, which the biClrUsed of 257 exceeds.
        TTestPicture p = MakeTestPicture(8, 9, 4);
        c.Break(p);
        try {
            // For example, biClrUsed 200 asks for 800 bytes of table while the resized block keeps
            // 400, so the header must be refused before the table is read.
            TNkDIB::FromParts(p.header.data(), p.header.size(), p.bits.data(), p.bits.size());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Code(), c.code) << c.what;
        }
    }
    // Bit fields whose masks lie beyond the block.
    TTestPicture p = MakeTestPicture(32, 2, 2);
    // BI_BITFIELDS on 32 bits needs 12 bytes of masks after the header, but this header block ends
    // at 40 bytes.
    p.Header().biCompression = BI_BITFIELDS;
    EXPECT_THROW(TNkDIB::FromParts(p.header.data(), p.header.size(), p.bits.data(), p.bits.size()), EInvalidGraphic);
}

TEST(Dib, BrokenBmpFilesAreRefused)
{
    // This is the packed block of an 8-bit 3×3 picture: a 40-byte header, a table of 256 four-byte
    // entries, then the rows.
    std::string good = MakeTestPicture(8, 3, 3).Packed();
    // Builds a 14-byte file header that holds only the two magic bytes and the pixel offset at
    // byte 10; every other field stays zero.
    auto file = [&](const char* magic, std::uint32_t offBits) {
        std::string f(14, '\0');
        f[0] = magic[0], f[1] = magic[1];
        std::memcpy(&f[10], &offBits, 4);
        return f + good;
    };
    // 14 + 40 + 1024 = 1078, the first byte of the rows.
    std::uint32_t off = 14 + 40 + 256 * 4;
    EXPECT_NO_THROW(TNkDIB::FromBmpFile(file("BM", off)));
    // Each of these must give code 19: a wrong magic, an offset of 10 that lies inside the file
    // header, an offset past the end of the file, and a file of only two bytes.
    for (auto bad : {file("XX", off), file("BM", 10), file("BM", 0xFFFFFF00), std::string("BM")}) {
        try {
            TNkDIB::FromBmpFile(bad);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Code(), 19);
        }
    }
}

// The clipboard's block both ways, and a block shorter than its header
// claims.
TEST(Dib, ClipboardBlockBothWays)
{
    TTestPicture p = MakeTestPicture(4, 7, 3);
    TNkDIB dib = TNkDIB::FromPacked(p.Packed().data(), p.Packed().size());
    HGLOBAL block = DibToClipboardBlock(dib);
    ASSERT_NE(block, nullptr);
    // The block must be exactly header, table and rows. At 4 bits and width 7 that is 40 + 16 × 4
    // + 3 rows × 4 bytes = 116.
    EXPECT_EQ(GlobalSize(block), p.Packed().size());
    ExpectPattern(DibFromClipboardBlock(block), 4, 7, 3);
    GlobalFree(block);

    // The cut bytes are copied into a block of their own, so DibFromClipboardBlock sees only the
    // shortened data.
    std::string cut = p.Packed().substr(0, p.Packed().size() - 1);
    HGLOBAL shortBlock = GlobalAlloc(GMEM_MOVEABLE, cut.size());
    std::memcpy(GlobalLock(shortBlock), cut.data(), cut.size());
    GlobalUnlock(shortBlock);
    EXPECT_THROW(DibFromClipboardBlock(shortBlock), EInvalidGraphic);
    GlobalFree(shortBlock);
    EXPECT_THROW(DibFromClipboardBlock(nullptr), EInvalidGraphic);
    EXPECT_EQ(DibToClipboardBlock(TNkDIB()), nullptr);
}

TEST(Dib, DeviceBitmapBothWays)
{
    TTestPicture p = MakeTestPicture(24, 6, 4);
    TNkDIB dib = TNkDIB::FromPacked(p.Packed().data(), p.Packed().size());
    HDC screen = GetDC(nullptr);
    HBITMAP ddb = dib.CreateDDB(screen);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(ddb, nullptr);
    // The picture is read back before DeleteObject, and the pattern is checked after the handle is
    // gone.
    TNkDIB back = TNkDIB::FromBitmapHandle(ddb);
    DeleteObject(ddb);
    ExpectPattern(back, 24, 6, 4);
}

TEST(PictureLayout, Modes)
{
    struct TCase {
        int mode, w, h, xr, yr, a, b;
        TPictureLayout want;
    } cases[] = {
        // A large picture in a small area.
        {0, 1600, 1200, 1, 1, 400, 300, {0, 0, 1600, 1200}},
        {1, 1600, 1200, 1, 1, 400, 300, {0, 0, 400, 300}},
        {2, 1600, 1200, 1, 1, 400, 300, {0, 0, 400, 300}},
        {3, 1600, 1200, 1, 1, 400, 300, {0, 0, 400, 300}},
        {4, 1600, 1200, 1, 1, 400, 300, {0, 0, 400, 300}},
        // A small picture: enlarged only by 3 and 4, always centred.
        {0, 100, 50, 1, 1, 400, 300, {150, 125, 100, 50}},
        {1, 100, 50, 1, 1, 400, 300, {150, 125, 100, 50}},
        {2, 100, 50, 1, 1, 400, 300, {150, 125, 100, 50}},
        {3, 100, 50, 1, 1, 400, 300, {0, 50, 400, 200}},
        {4, 100, 50, 1, 1, 400, 300, {0, 50, 400, 200}},
        {4, 130, 50, 1, 1, 400, 300, {5, 75, 390, 150}},
        // Whole-number reduction rounds up: 1000 / 400 -> 3.
        {2, 1000, 100, 1, 1, 400, 300, {33, 133, 333, 33}},
        // Larger one way only, smaller the other.
        {1, 800, 100, 1, 1, 400, 300, {0, 125, 400, 50}},
        // Non-square pixels: taller or wider before fitting.
        {0, 100, 50, 2, 1, 400, 300, {150, 100, 100, 100}},
        {0, 100, 50, 1, 2, 400, 300, {100, 125, 200, 50}},
        // Equal to the area in one direction: neither larger nor smaller.
        {3, 400, 100, 1, 1, 400, 300, {0, 100, 400, 100}},
    };
    // For example, mode 2 with 1000×100 in 400×300 uses a divisor of 3, giving 333×33 placed at
    // (400 − 333) / 2 = 33 and (300 − 33) / 2 = 133. Mode 4 with 130×50 enlarges by 3 to 390×150
    // at (5, 75).
    for (auto& c : cases) {
        TPictureLayout l = ComputePictureLayout(c.mode, c.w, c.h, c.xr, c.yr, c.a, c.b);
        EXPECT_EQ(l.left, c.want.left) << c.mode << " " << c.w << "x" << c.h;
        EXPECT_EQ(l.top, c.want.top) << c.mode << " " << c.w << "x" << c.h;
        EXPECT_EQ(l.width, c.want.width) << c.mode << " " << c.w << "x" << c.h;
        EXPECT_EQ(l.height, c.want.height) << c.mode << " " << c.w << "x" << c.h;
    }
}

// Zero resolutions, zero pictures and zero areas: every mode answers
// without dividing by zero.
TEST(PictureLayout, ZerosNeverDivide)
{
    // That is 243 combinations per mode and 1215 in all. Each is only checked for non-negative
    // results, since here the point is that no call divides by zero.
    for (int mode = 0; mode <= 4; ++mode)
        for (int w : {0, 1, 500})
            for (int h : {0, 1, 300})
                for (int res : {0, 1, 3})
                    for (int a : {0, 1, 400})
                        for (int b : {0, 1, 300}) {
                            TPictureLayout l = ComputePictureLayout(mode, w, h, res, 1, a, b);
                            EXPECT_GE(l.width, 0);
                            EXPECT_GE(l.height, 0);
                            EXPECT_GE(l.left, 0);
                            EXPECT_GE(l.top, 0);
                        }
    // A resolution of 0 counts as square pixels.
    TPictureLayout l = ComputePictureLayout(0, 100, 50, 0, 7, 400, 300);
    EXPECT_EQ(l.width, 100);
    EXPECT_EQ(l.height, 50);
    // With a 0×0 area, a 500×300 picture in mode 2 keeps at most one pixel each way.
    l = ComputePictureLayout(2, 500, 300, 1, 1, 0, 0);
    EXPECT_LE(l.width, 1);
    EXPECT_LE(l.height, 1);
}

}  // namespace
