/*
 * Tests the pane header's colours and painting, then path shortening and clicks. HeaderLook picks
 * the system caption colours from the active flag, the gradient flag and the third argument.
 * GradientAt blends two colours by position over a width. PaintHeaderSection runs from the
 * control's part-draw hook and takes the whole header width, so the gradient runs unbroken from
 * the left edge of section 0 to the right edge of section 1. The painted result is checked pixel
 * by pixel through TCapture. ShortenPath is measured with a width function that counts one pixel
 * per byte.
 */
#include <gtest/gtest.h>

#include "mainwindow/headerpaint.h"
#include "mainwindow/paneheader.h"
#include "mainwindow/pathshorten.h"
#include "platform/ui/controls.h"
#include "uifixture.h"

namespace {

TEST(PaneHeader, Looks)
{
    THeaderLook active = HeaderLook(true, false, 32);
    EXPECT_EQ(active.fill, SystemColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(active.text, SystemColor(COLOR_CAPTIONTEXT));
    EXPECT_FALSE(active.gradient);
    THeaderLook inactive = HeaderLook(false, true, 32);
    EXPECT_EQ(inactive.fill, SystemColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(inactive.gradientTo, SystemColor(COLOR_GRADIENTINACTIVECAPTION));
    EXPECT_TRUE(inactive.gradient);
    EXPECT_FALSE(HeaderLook(true, true, 8).gradient);  // a palette display: plain
    EXPECT_EQ(HeaderLook(false, false, 32).fill, SystemColor(COLOR_BTNFACE));

    // Each channel goes from the start towards the end in proportion to 50 of 100: 0 to 200 gives
    // 100, 0 to 100 gives 50, 0 to 50 gives 25.
    EXPECT_EQ(GradientAt(RGB(0, 0, 0), RGB(200, 100, 50), 50, 100), RGB(100, 50, 25));
    // With width 0, the start colour comes back whatever the position.
    EXPECT_EQ(GradientAt(RGB(10, 20, 30), RGB(200, 100, 50), 7, 0), RGB(10, 20, 30));  // width 0
}

TEST(PaneHeader, GradientRunsAcrossBothSections)
{
    TForm form;
    form.Create("TVelkTestHeaderForm", "header");
    form.SetBounds(0, 0, 500, 200);
    THeaderControl head;
    head.Create(&form);
    head.SetHeight(20);
    head.SetAlign(TAlign::Top);
    head.SetPartCount(2);
    head.SetPartWidth(0, 60);
    head.SetPartText(0, "NTFS");
    head.SetPartText(1, "C:\\作業");
    // Pixel reports 0x00BBGGRR, so this is a red start, white text and a blue end, with the
    // gradient on.
    THeaderLook look{0x0000FF, 0xFFFFFF, 0xFF0000, true};
    head.OnDrawPart = [&](TCanvas& c, int i, const RECT& r) {
        // The full client width, not the section's own width, is the gradient's span; this is what
        // lets section 1 go on from the colour where section 0 stopped.
        PaintHeaderSection(c, i, r, head.ClientRect().right, look, head.Part(i).text);
    };
    TCapture cap(head.Handle());
    const int w = cap.Width();
    ASSERT_GT(w, 100);
    EXPECT_EQ(cap.Pixel(0, 1), 0x0000FF);
    EXPECT_EQ(cap.Pixel(w - 1, 1), 0xFF0000);
    // The sections meet in (nearly) the same colour.
    int left = cap.Pixel(59, 1), right = cap.Pixel(60, 1);
    EXPECT_LE(std::abs((left & 0xFF) - (right & 0xFF)), 3);
    EXPECT_LE(std::abs((left >> 16) - (right >> 16)), 3);
    EXPECT_GT(cap.Count(RECT{0, 0, 60, 20}, 0xFFFFFF), 0);  // the type, in the text colour
    EXPECT_GT(cap.Count(RECT{60, 0, w, 20}, 0xFFFFFF), 0);
    // The header's text is the part texts joined by a tab.
    EXPECT_EQ(head.Text(), "NTFS\tC:\\作業");

    // A header of width 0 (a minimised window) divides by nothing.
    HDC mem = CreateCompatibleDC(nullptr);
    {
        TCanvas c(mem);
        PaintHeaderSection(c, 1, RECT{0, 0, 0, 20}, 0, look, "C:\\");
        PaintHeaderSection(c, 0, RECT{0, 0, 0, 0}, 0, look, "NTFS");
    }
    DeleteDC(mem);
}

}  // namespace

namespace {

TEST(ShortenPath, DirectoriesGiveWayFromTheLeftThenTheDriveAndTheNameStays)
{
    // One pixel per byte.
    const TTextWidth bytes = [](std::string_view t) { return static_cast<int>(t.size()); };
    // At 25, the 26-byte path no longer fits, so dir1 becomes "..." and gives exactly 25 bytes.
    // Once only the drive, the ellipsis and the name are left, the drive goes next. Below even
    // "...\name.txt", the bare name is shown, though it is wider than the limit.
    struct TCase {
        const char* path;
        int width;
        const char* shown;
    } cases[] = {
        {"C:\\dir1\\dir2\\dir3\\name.txt", 26, "C:\\dir1\\dir2\\dir3\\name.txt"},
        {"C:\\dir1\\dir2\\dir3\\name.txt", 25, "C:\\...\\dir2\\dir3\\name.txt"},
        {"C:\\dir1\\dir2\\dir3\\name.txt", 24, "C:\\...\\dir3\\name.txt"},
        {"C:\\dir1\\dir2\\dir3\\name.txt", 15, "C:\\...\\name.txt"},
        {"C:\\dir1\\dir2\\dir3\\name.txt", 14, "...\\name.txt"},
        {"C:\\dir1\\dir2\\dir3\\name.txt", 3, "name.txt"},
        {"\\\\srv\\share\\d1\\d2\\n", 17, "\\\\srv\\share\\...\\n"},
        {"\\\\srv\\share\\d1\\d2\\n", 10, "...\\n"},
        // A directory of four characters whose trail bytes are 0x5C goes
        // as one component.
        {"C:\\ソソソソ\\a\\x.txt", 18, "C:\\...\\a\\x.txt"},
        {"C:\\", 1, "C:\\"},
        {"C:\\x", 2, "x"},
        {"C:\\x", 3, "x"},
        {"", 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.width));
        EXPECT_EQ(ShortenPath(c.path, c.width, bytes), c.shown);
    }
}

TEST(PaneHeader, AClickIsReported)
{
    TForm form;
    form.Create("TVelkTestHeaderClickForm", "header");
    TPaneHeader head;
    head.Create(&form);
    head.SetAlign(TAlign::Top);
    int clicks = 0;
    head.OnClick = [&] { ++clicks; };
    // A left press and release count as one click; the right press that follows adds none.
    SendMessageA(head.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(head.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    SendMessageA(head.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
