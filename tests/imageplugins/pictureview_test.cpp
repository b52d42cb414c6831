// The picture view drawn headless and read back: every bit depth at actual
// size, the five modes, resolutions, scrolling and sizes of zero.
#include <gtest/gtest.h>

#include "imageplugins/picturebuild.h"
#include "pictureview/pictureview.h"
#include "platform/ui/controls.h"
#include "ui/uifixture.h"

namespace {

// The background colour given to the view. Every check that a point lies outside the picture
// compares with it.
constexpr int kGround = 0xFF00FF;

// Returns a pattern picture of the given depth, decoded from its packed block.
TNkDIB Picture(int bitCount, int w, int h, bool topDown = false)
{
    const std::string packed = MakeTestPicture(bitCount, w, h, topDown).Packed();
    return TNkDIB::FromPacked(packed.data(), packed.size());
}

class PictureView : public ::testing::Test {
protected:
    TForm form;
    TPictureView view;

    // The 800×600 form holds the whole 400×300 view. The ground colour is set before any picture
    // is given, so empty areas are drawn in kGround.
    void SetUp() override
    {
        form.Create("TVelkTestForm", "テスト");
        form.SetBounds(0, 0, 800, 600);
        view.Create(&form);
        view.SetBackground(kGround);
        view.SetBounds(0, 0, 400, 300);
    }
    void ExpectRect(int left, int top, int width, int height, const char* what) const
    {
        const TPictureLayout& l = view.Layout();
        EXPECT_EQ(l.left, left) << what;
        EXPECT_EQ(l.top, top) << what;
        EXPECT_EQ(l.width, width) << what;
        EXPECT_EQ(l.height, height) << what;
    }
    // The picture's corners land on the layout's corners, the ground around.
    // Shrunk pictures are sampled, so their corners are only not ground.
    void ExpectDrawn(int bitCount, int w, int h, const char* what) const
    {
        const TPictureLayout& l = view.Layout();
        TCapture shot(view.Handle());
        const int right = l.left + l.width - 1, bottom = l.top + l.height - 1;
        // At actual or enlarged size, the corner pixels must equal the picture's first and last
        // pixels exactly.
        if (l.width >= w) {
            EXPECT_EQ(shot.Pixel(l.left, l.top), static_cast<int>(ExpectedPixel(bitCount, 0, 0))) << what;
            EXPECT_EQ(shot.Pixel(right, bottom), static_cast<int>(ExpectedPixel(bitCount, w - 1, h - 1))) << what;
        } else {
            // Shrunk, the corners show some pixel near the picture's corners.
            EXPECT_NE(shot.Pixel(l.left, l.top), kGround) << what;
            EXPECT_NE(shot.Pixel(right, bottom), kGround) << what;
        }
        // These are the points just left of and above the top-left corner, and just right of and
        // below the bottom-right corner. Points off the capture are skipped, as happens when the
        // picture fills the view.
        for (POINT p : {POINT{l.left - 1, l.top}, POINT{l.left, l.top - 1}, POINT{right + 1, bottom}, POINT{right, bottom + 1}})
            if (p.x >= 0 && p.y >= 0 && p.x < shot.Width() && p.y < shot.Height())
                EXPECT_EQ(shot.Pixel(p.x, p.y), kGround) << what << " " << p.x << "," << p.y;
    }
};

TEST_F(PictureView, EveryBitDepthAtActualSize)
{
    struct TCase {
        int bits;
        bool topDown;
    } cases[] = {{1, false}, {4, false}, {8, false}, {24, false}, {24, true}, {8, true}};
    const int w = 37, h = 23;  // rows with padding
    for (const TCase& c : cases) {
        view.SetPicture(Picture(c.bits, w, h, c.topDown));
        // A 37×23 picture is centred at (400 − 37) / 2 = 181 and (300 − 23) / 2 = 138.
        ExpectRect((400 - w) / 2, (300 - h) / 2, w, h, "centred");
        TCapture shot(view.Handle());
        // Wrong pixels are counted rather than asserted, so each case reports one number instead
        // of up to 851 failures.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (shot.Pixel(view.Layout().left + x, view.Layout().top + y) !=
                    static_cast<int>(ExpectedPixel(c.bits, x, y)))
                    ++wrong;
        EXPECT_EQ(wrong, 0) << c.bits << (c.topDown ? " top-down" : "");
        EXPECT_EQ(shot.Pixel(0, 0), kGround);
        EXPECT_EQ(shot.Pixel(399, 299), kGround);
    }
}

TEST_F(PictureView, TheFiveModes)
{
    struct TCase {
        int mode, w, h, left, top, width, height;
    } cases[] = {
        // Smaller than the area: only the fitting modes enlarge.
        {0, 100, 50, 150, 125, 100, 50},
        {1, 100, 50, 150, 125, 100, 50},
        {2, 100, 50, 150, 125, 100, 50},
        {3, 100, 50, 0, 50, 400, 200},
        {4, 100, 50, 0, 50, 400, 200},
        // Larger: every mode but 0 brings it down to the area.
        {1, 1600, 1200, 0, 0, 400, 300},
        {2, 1600, 1200, 0, 0, 400, 300},
        {3, 1600, 1200, 0, 0, 400, 300},
        {4, 1600, 1200, 0, 0, 400, 300},
    };
    for (const TCase& c : cases) {
        // SetMode returns whether the mode number was accepted.
        ASSERT_TRUE(view.SetMode(c.mode));
        view.SetPicture(Picture(24, c.w, c.h));
        const std::string what = "mode " + std::to_string(c.mode) + " " + std::to_string(c.w);
        ExpectRect(c.left, c.top, c.width, c.height, what.c_str());
        ExpectDrawn(24, c.w, c.h, what.c_str());
    }
    // Mode 5 is refused, and 4, the mode set last, stays.
    EXPECT_FALSE(view.SetMode(5));
    EXPECT_EQ(view.Mode(), 4);

    // Pixels twice as tall as wide are drawn twice as wide.
    view.SetMode(0);
    // Resolutions of 1 and 2 double the width, giving 200×50 centred at (100, 125).
    view.SetPicture(Picture(8, 100, 50), 1, 2);
    ExpectRect(100, 125, 200, 50, "resolution");
    ExpectDrawn(8, 100, 50, "resolution");
}

TEST_F(PictureView, ScrollsALargePicture)
{
    view.SetMode(0);
    view.SetPicture(Picture(24, 1600, 1200));
    // The client area excludes the scroll bars, so a 1600×1200 picture in mode 0 leaves it smaller
    // than 400×300.
    const RECT c = view.ClientRect();
    EXPECT_LT(c.right, 400);  // both bars are shown
    EXPECT_LT(c.bottom, 300);
    // Page down moves by one client height. With the second argument true, the same key moves
    // sideways by one client width.
    view.ScrollByKey(VK_NEXT, false);
    EXPECT_EQ(view.ScrollY(), c.bottom);
    view.ScrollByKey(VK_NEXT, true);
    EXPECT_EQ(view.ScrollX(), c.right);
    view.ScrollByKey(VK_RIGHT, false);
    view.ScrollByKey(VK_DOWN, false);
    TCapture shot(view.Handle());
    // After the arrow keys, the top-left screen pixel must show the picture pixel at the scroll
    // position.
    EXPECT_EQ(shot.Pixel(0, 0), static_cast<int>(ExpectedPixel(24, view.ScrollX(), view.ScrollY())));
    SendMessageA(view.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageA(view.Handle(), WM_HSCROLL, SB_BOTTOM, 0);
    // SB_BOTTOM stops where the last column and row meet the client edge: 1600 minus the client
    // width across, and 1200 minus the client height down.
    EXPECT_EQ(view.ScrollX(), 1600 - c.right);
    EXPECT_EQ(view.ScrollY(), 1200 - c.bottom);
    TCapture end(view.Handle());
    EXPECT_EQ(end.Pixel(c.right - 1, c.bottom - 1), static_cast<int>(ExpectedPixel(24, 1599, 1199)));

    // A new mode starts again at the top left, without bars when it fits.
    view.SetMode(3);
    EXPECT_EQ(view.ScrollX(), 0);
    EXPECT_EQ(view.ClientRect().right, 400);
}

TEST_F(PictureView, SizesOfZeroDrawOnlyTheGround)
{
    for (int mode = 0; mode <= 4; ++mode) {
        view.SetMode(mode);
        view.Clear();
        TCapture empty(view.Handle());
        // All 400 × 300 = 120000 pixels must be ground after Clear.
        EXPECT_EQ(empty.Count(RECT{0, 0, 400, 300}, kGround), 400 * 300);
        // Resolutions of 0 must still give a layout that is not empty.
        view.SetPicture(Picture(24, 10, 10), 0, 0);
        EXPECT_EQ(view.Layout().width > 0, true) << mode;
        view.SetBounds(0, 0, 0, 0);
        TCapture none(view.Handle());
        // A 0×0 view captures nothing, and drawing it must not fail.
        EXPECT_EQ(none.Width(), 0);
        view.SetBounds(0, 0, 400, 300);
    }
}

}  // namespace
