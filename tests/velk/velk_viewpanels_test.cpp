// The panels' text and picture views inside the main window of the test's
// own process: which view the panel shows, where the focus goes, the
// pictures drawn from files, archives and the clipboard, and when the
// picture plug-ins are searched.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "imageplugins/picturebuild.h"
#include "support/testsupport.h"
#include "ui/uifixture.h"
#include "velk/testform.h"
#include "velk/velkform.h"
#include "velk/viewsfixture.h"

namespace {

// Each test gets a fresh temporary directory holding d1\a.txt and the two plug-in doubles in
// plugins, and builds its form only when it calls Open, so form and views stay unset until then.
class ViewPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        CreateDirectoryA(tmp.File("plugins").c_str(), nullptr);
        WriteBytes(tmp.File("d1\\a.txt"), "1234");
        for (const char* dbl : {"spidouble_a.spi", "spidouble_am.spi"})
            CopyFileA((TestProgramDir() + "spidoubles\\" + dbl).c_str(),
                      tmp.File(std::string("plugins\\") + dbl).c_str(), FALSE);
        WriteBytes(tmp.File("E.SRC"), "#INIT\r\n{\r\n}\r\n");
        // Compiles E.SRC, whose #INIT has an empty body, into E.KEY with VELKC.exe, run inside the
        // temporary directory.
        RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /SE.SRC /BE.KEY", tmp.Path());
    }
    void TearDown() override
    {
        // The window is destroyed before the unique_ptr drops the form; the plug-in test does the
        // same before it reopens a form.
        if (form) DestroyWindow(form->Handle());
        form.reset();
    }
    // An empty graphic argument points both UseSPI and UsePackSPI at every .spi in plugins. A
    // non-empty one replaces the whole [GRAPHIC] body, so any mask it leaves out is absent.
    void Open(const std::string& graphic = "")
    {
        const std::string all = tmp.File("plugins\\*.spi");
        const std::string masks = "UseSPI=" + all + "\r\nUsePackSPI=" + all;
        WriteTestIni(tmp, tmp.File("d1"), "", "[GRAPHIC]\r\n" + (graphic.empty() ? masks : graphic) + "\r\n");
        form = MakeTestForm(tmp);
        form->ShowMain();
        // The first show's messages must run before Views is read and cached in views.
        Pump();
        views = form->Views();
    }
    std::string Picture(const std::string& name, const std::string& bytes)
    {
        WriteBytes(tmp.File(name), bytes);
        return tmp.File(name);
    }
    // The view's client area matches the pattern where the picture lies.
    void ExpectDrawn(int window, int bits, int width, int height)
    {
        // Checks the layout's width and height, then every pixel of the captured client area from
        // the layout's left/top corner against ExpectedPixel. For example, ExpectDrawn(1, 4, 7, 5)
        // checks 35 pixels.
        TPictureView& view = views->PictureView(window);
        // Pending paints must finish before the capture, or the shot can hold the previous
        // picture.
        Pump();
        TCapture shot(view.Handle());
        const TPictureLayout& at = view.Layout();
        ASSERT_EQ(at.width, width);
        ASSERT_EQ(at.height, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(shot.Pixel(at.left + x, at.top + y), static_cast<int>(ExpectedPixel(bits, x, y)))
                    << x << "," << y;
    }

    TTempDir tmp;
    std::unique_ptr<TVELKForm> form;
    TViewPanels* views = nullptr;
};

RECT InForm(TVELKForm& form, HWND h)
{
    RECT r{};
    GetWindowRect(h, &r);
    // A RECT is two POINTs, so a count of 2 maps both corners from screen to form client
    // coordinates. This lets rectangles of different windows be compared.
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(ViewPanels, TheTextViewTakesTheListsPlaceAndFocusAndGivesThemBack)
{
    Open();
    // The list's rectangle is taken before the text view hides the list.
    const RECT list = InForm(*form, form->PaneBox(1).Handle());
    TVtlTextViews& texts = *form->TextViews();
    EXPECT_EQ(form->Window().PanelMode(1), 0);
    texts.ShowText(1, "一行目\r\n二行目\r\n");
    Pump();
    HWND text = views->TextView(1).Handle();
    // While the text view is shown, the panel reports mode 3.
    EXPECT_EQ(form->Window().PanelMode(1), 3);
    EXPECT_TRUE(IsWindowVisible(text));
    EXPECT_FALSE(IsWindowVisible(form->PaneBox(1).Handle()));
    const RECT at = InForm(*form, text);
    EXPECT_TRUE(EqualRect(&at, &list));
    // Pointing there hits the view, not the list beneath.
    const POINT middle{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    int index = 0;
    // The hit test runs in form coordinates at the centre of the view.
    EXPECT_EQ(form->Panes().Control(1)->HitTest(middle, index), TPaneControl::kHitView);
    EXPECT_EQ(GetFocus(), text);
    // Activation gives the focus to what the panel shows, not to the hidden list.
    form->FocusPane(1);
    EXPECT_EQ(GetFocus(), text);
    // Closing restores mode 0, hides the view and hands the focus back to the list box.
    texts.CloseTextView(1);
    EXPECT_EQ(form->Window().PanelMode(1), 0);
    EXPECT_FALSE(IsWindowVisible(text));
    EXPECT_EQ(GetFocus(), form->PaneBox(1).Handle());
    EXPECT_EQ(form->Panes().Control(1)->HitTest(middle, index), TPaneControl::kHitList);
    // A panel number with no pane reports mode 0.
    EXPECT_EQ(form->Window().PanelMode(7), 0);
}

TEST_F(ViewPanels, AViewInTheOtherPaneWaitsForTheFocusAndTellsTheWindowWhenItGetsIt)
{
    Open();
    // Divided shows pane 2, so a view can be loaded there.
    form->SetDivided(true);
    ASSERT_TRUE(form->TextViews()->LoadTextFile(2, tmp.File("d1\\a.txt")));
    Pump();
    EXPECT_EQ(form->Window().PanelMode(2), 3);
    // Loading into the unfocused pane 2 leaves the focus in pane 1.
    EXPECT_EQ(GetFocus(), form->PaneBox(1).Handle());
    form->FocusOtherPane();
    EXPECT_EQ(GetFocus(), views->TextView(2).Handle());
    EXPECT_EQ(form->FocusedPane(), 2);
    // A picture in the focused pane replaces its text view and keeps the focus there.
    ASSERT_EQ(views->LoadGraphic(2, Picture("p.vpc", MakeTestPicture(8, 6, 4).Vpic())), 0);
    EXPECT_EQ(form->Window().PanelMode(2), 1);
    EXPECT_FALSE(IsWindowVisible(views->TextView(2).Handle()));
    EXPECT_EQ(GetFocus(), views->PictureView(2).Handle());
    // The text view was already replaced by the picture, so closing it leaves mode 1.
    form->TextViews()->CloseTextView(2);
    EXPECT_EQ(form->Window().PanelMode(2), 1);
    views->CloseGraphic(2);
    EXPECT_EQ(form->Window().PanelMode(2), 0);
    EXPECT_EQ(GetFocus(), form->PaneBox(2).Handle());
    // Closing the graphic also empties the view's picture, not only hides it.
    EXPECT_TRUE(views->PictureView(2).Picture().Empty());
}

TEST_F(ViewPanels, AChangedDirectoryWaitsBehindAViewUntilTheNextRunEnds)
{
    Open();
    TPaneState& pane = form->PaneState(1);
    // The entry count of pane 1 before the new file is written.
    const int before = pane.EntryCount();
    form->TextViews()->ShowText(1, "text");
    WriteBytes(tmp.File("d1\\new.txt"), "x");
    // For a full second of pumped messages with the view open, the new file must not appear.
    for (DWORD end = GetTickCount() + 1000; GetTickCount() < end; Sleep(10)) Pump();
    EXPECT_EQ(pane.EntryCount(), before);
    form->TextViews()->CloseTextView(1);
    // AfterRun ends the run; the listing is then polled for up to five seconds until it grows by
    // one.
    form->AfterRun();
    for (DWORD end = GetTickCount() + 5000; GetTickCount() < end && pane.EntryCount() == before; Sleep(10)) Pump();
    EXPECT_EQ(pane.EntryCount(), before + 1);
}

TEST_F(ViewPanels, PicturesThroughThePluginsNativelyAndFromArchives)
{
    Open();
    // A .vpc goes through the plug-in doubles and returns 0.
    ASSERT_EQ(views->LoadGraphic(1, Picture("p.vpc", MakeTestPicture(4, 7, 5).Vpic())), 0);
    ExpectDrawn(1, 4, 7, 5);
    TTestPicture bmp = MakeTestPicture(24, 5, 3);
    // The same kind of test picture, 24-bit 5x3, written as a .bmp file from its packed DIB.
    ASSERT_EQ(views->LoadGraphic(1, Picture("n.bmp", TNkDIB::FromPacked(bmp.Packed().data(), bmp.Packed().size())
                                                         .ToBmpFile())),
              0);
    ExpectDrawn(1, 24, 5, 3);
    // Failures keep what the pane shows.
    EXPECT_EQ(views->LoadGraphic(1, tmp.File("none.vpc")), 1);
    EXPECT_EQ(views->LoadGraphic(1, Picture("x.dat", "not a picture at all")), 16);
    EXPECT_EQ(form->Window().PanelMode(1), 1);
    ExpectDrawn(1, 24, 5, 3);

    // An archive with one picture entry and one text entry.
    const std::string arc =
        Picture("pics.var", MakeVarc({{"one.vpc", MakeTestPicture(1, 9, 2).Vpic()}, {"two.txt", "x"}}));
    std::string names;
    ASSERT_EQ(views->ListPackGraphics(arc, names), 0);
    // Entry names are joined by CR LF with no trailing line end.
    EXPECT_EQ(names, "one.vpc\r\ntwo.txt");
    // A file that is not an archive gives -1.
    EXPECT_EQ(views->ListPackGraphics(Picture("plain.var", "nothing"), names), -1);
    ASSERT_EQ(views->LoadPackGraphic(1, arc, "one.vpc"), 0);
    ExpectDrawn(1, 1, 9, 2);
    // An entry that is not a picture gives 16, the same as a loose file.
    EXPECT_EQ(views->LoadPackGraphic(1, arc, "two.txt"), 16);
}

TEST_F(ViewPanels, WithoutArchivePluginsArchivesGive32)
{
    // Only UseSPI is set, so no UsePackSPI mask is present.
    Open("UseSPI=" + tmp.File("plugins\\spidouble_a.spi"));
    std::string names = "kept";
    // pics.var is never written, yet both calls give 32, and names keeps its earlier value.
    EXPECT_EQ(views->ListPackGraphics(tmp.File("pics.var"), names), 32);
    EXPECT_EQ(names, "kept");
    EXPECT_EQ(views->LoadPackGraphic(1, tmp.File("pics.var"), "one.vpc"), 32);
    EXPECT_EQ(form->Window().PanelMode(1), 0);
}

TEST_F(ViewPanels, TheLayoutFollowsTheModeAndThePanelsSize)
{
    Open();
    ASSERT_EQ(views->LoadGraphic(1, Picture("p.vpc", MakeTestPicture(24, 40, 20).Vpic())), 0);
    // Mode 4 is accepted. Mode 5 is refused and leaves 4 in place.
    ASSERT_TRUE(views->SetPictureMode(1, 4));
    EXPECT_FALSE(views->SetPictureMode(1, 5));
    EXPECT_EQ(views->PictureMode(1), 4);
    const RECT before = views->PictureView(1).ClientRect();
    const int wide = views->PictureView(1).Layout().width;
    // The width is 40 times the smaller whole factor that fits the client area. For example, a
    // 300x100 client gives min(7, 5) = 5, so the width is 200.
    EXPECT_EQ(wide, 40 * std::min<int>(before.right / 40, before.bottom / 20));
    form->SetBounds(10, 10, 900, 700);
    Pump();
    const RECT after = views->PictureView(1).ClientRect();
    EXPECT_EQ(views->PictureView(1).Layout().width, 40 * std::min<int>(after.right / 40, after.bottom / 20));
    // The larger bounds allow a larger whole factor.
    EXPECT_GT(views->PictureView(1).Layout().width, wide);
}

// Holds the clipboard open from another thread while it lives.
class TClipboardHeldElsewhere {
public:
    TClipboardHeldElsewhere()
    {
        // Both events are manual-reset and start unsignalled.
        HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread([this, opened] {
            const bool ok = OpenClipboard(nullptr);
            // The event is signalled even when OpenClipboard failed, so the constructor never
            // waits the full ten seconds.
            SetEvent(opened);
            // The clipboard stays open on the helper thread until release_ is set, or for at most
            // ten seconds.
            WaitForSingleObject(release_, 10000);
            if (ok) CloseClipboard();
        });
        // The constructor returns only after the other thread has tried to open the clipboard.
        WaitForSingleObject(opened, 10000);
        CloseHandle(opened);
    }
    ~TClipboardHeldElsewhere()
    {
        // Setting release_ before join lets the thread close the clipboard and end.
        SetEvent(release_);
        thread_.join();
        CloseHandle(release_);
    }

private:
    HANDLE release_;
    std::thread thread_;
};

TEST_F(ViewPanels, TheClipboardBothWays)
{
    Open();
    // No picture yet: the clipboard is left alone.
    EXPECT_EQ(views->PictureToClipboard(1), -1);
    ASSERT_EQ(views->LoadGraphic(1, Picture("p.vpc", MakeTestPicture(8, 6, 4).Vpic())), 0);
    ASSERT_EQ(views->PictureToClipboard(1), 0);
    // The copy is read back as CF_DIB and compared pixel by pixel with the 8-bit 6x4 source.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE block = GetClipboardData(CF_DIB);
    ASSERT_NE(block, nullptr);
    const TNkDIB copied = DibFromClipboardBlock(static_cast<HGLOBAL>(block));
    CloseClipboard();
    ASSERT_EQ(copied.Width(), 6);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(copied.Pixel(x, y), ExpectedPixel(8, x, y));

    // A plain bitmap put there by another program.
    ASSERT_TRUE(PutBitmapOnClipboard(MakeTestPicture(24, 5, 3)));
    // The picture goes into pane 2 and turns it to mode 1.
    ASSERT_EQ(views->PictureFromClipboard(2), 0);
    EXPECT_EQ(form->Window().PanelMode(2), 1);
    const TNkDIB& shown = views->PictureView(2).Picture();
    ASSERT_EQ(shown.Width(), 5);
    ASSERT_EQ(shown.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(shown.Pixel(x, y), ExpectedPixel(24, x, y)) << x << "," << y;

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    // An empty clipboard gives -1.
    EXPECT_EQ(views->PictureFromClipboard(1), -1);
    // A header that promises more rows than its block holds is no picture.
    BITMAPINFOHEADER broken{sizeof broken, 100, 100, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    HGLOBAL block2 = GlobalAlloc(GMEM_MOVEABLE, sizeof broken + 16);
    std::memcpy(GlobalLock(block2), &broken, sizeof broken);
    GlobalUnlock(block2);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // After SetClipboardData the block belongs to the clipboard, so it is not freed here.
    SetClipboardData(CF_DIB, block2);
    CloseClipboard();
    EXPECT_EQ(views->PictureFromClipboard(1), -1);
    // The refused block leaves pane 1 showing its earlier picture, in mode 1.
    EXPECT_EQ(form->Window().PanelMode(1), 1);
    {
        TClipboardHeldElsewhere held;
        // While another thread holds the clipboard, both directions give -10.
        EXPECT_EQ(views->PictureFromClipboard(1), -10);
        EXPECT_EQ(views->PictureToClipboard(1), -10);
    }
}

TEST_F(ViewPanels, PluginsAreSearchedOnTheFirstPictureAndAgainOnlyAfterAReleaseWhenNotKept)
{
    struct TCase {
        const char* name;
        bool kept;
    };
    // True while spidouble_a.spi is mapped into this test's process.
    auto loaded = [] { return GetModuleHandleA("spidouble_a.spi") != nullptr; };
    for (const TCase c : {TCase{"kept", true}, TCase{"released", false}}) {
        SCOPED_TRACE(c.name);
        if (form) DestroyWindow(form->Handle());
        form.reset();
        // Each pass starts from a new form with the plug-in unmapped. On the second pass this
        // checks that destroying the first form released it.
        ASSERT_FALSE(loaded());
        // UseSPI names none.spi, a file never created, so the masks set next are what gets
        // searched.
        Open("UseSPI=" + tmp.File("plugins\\none.spi") + "\r\nAlwaysSPILoaded=" + (c.kept ? "1" : "0"));
        EXPECT_TRUE(views->SetPluginMasks(false, tmp.File("plugins\\*.spi")));
        EXPECT_EQ(views->PluginMasks(false), tmp.File("plugins\\*.spi"));
        // Setting masks alone does not load the plug-ins; the first picture does.
        EXPECT_FALSE(loaded());
        // Pane 2 has not the focus: showing its picture raises no focus
        // event, whose run would release the plug-ins at its end.
        const std::string pic = Picture("p.vpc", MakeTestPicture(8, 2, 2).Vpic());
        ASSERT_EQ(views->LoadGraphic(2, pic), 0);
        EXPECT_TRUE(loaded());
        // Searched already: a kept registry refuses new masks.
        EXPECT_EQ(views->SetPluginMasks(false, "*.none"), !c.kept);
        form->UnloadImagePlugins();
        EXPECT_EQ(loaded(), c.kept);
        // Restores the plug-in masks, which the released pass had changed to *.none.
        views->SetPluginMasks(false, tmp.File("plugins\\*.spi"));
        // The next picture searches the masks again, whichever pass this is.
        ASSERT_EQ(views->LoadGraphic(2, pic), 0);
        EXPECT_TRUE(loaded());
    }
}

}  // namespace
