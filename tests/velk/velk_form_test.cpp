// The main window in the test's own process, where its pixels can be read
// back (WM_PRINTCLIENT): rows in the kind colours, the focus, the status
// bars' texts for a directory and the division changes.
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "ui/uifixture.h"
#include "velk/testform.h"
#include "velk/velkform.h"

namespace {

// Each test gets a fresh temporary directory, an empty #INIT program and a shown form whose pane 1
// lists d1. The tests below count on d1 holding exactly one folder and three files.
class VelkFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        CreateDirectoryA(tmp.File("d1\\フォルダ").c_str(), nullptr);
        // The three files plus the folder, "." and "..", give the six entries that the first test
        // asserts.
        for (const char* n : {"日本語.txt", "b.txt", "c.dat"}) WriteBytes(tmp.File(std::string("d1\\") + n), "1234");
        // The #INIT body is empty, so the start section finishes at once and no program is left
        // active. The watcher test relies on that.
        CompileTestProgram(tmp, "#INIT\r\n{\r\n}\r\n");
        WriteTestIni(tmp, tmp.File("d1"));
        form = MakeTestForm(tmp);
        // Pumping after ShowMain lets the start section run and the window paint before a test
        // reads focus or pixels.
        form->ShowMain();
        Pump();
    }
    void TearDown() override
    {
        // The guard covers a SetUp that failed before the form was made.
        if (form) DestroyWindow(form->Handle());
        form.reset();
    }

    TTempDir tmp;
    std::unique_ptr<TVELKForm> form;
};

TEST_F(VelkFormTest, RowsArePaintedInTheirKindColoursAndTheFirstPaneHasTheFocus)
{
    EXPECT_EQ(GetFocus(), form->PaneBox(1).Handle());
    EXPECT_EQ(form->FocusedPane(), 1);
    TPaneState& pane = form->PaneState(1);
    // This is an ASSERT because the loop below indexes every entry up to this count.
    ASSERT_EQ(pane.EntryCount(), 6);  // ".", "..", a folder, three files
    TCapture shot(form->PaneBox(1).Handle());
    const TCustData cust;
    int dirs = 0, files = 0;
    for (int i = 0; i < pane.EntryCount(); ++i) {
        // The cursor row is drawn in cursor colours rather than its kind colour, so it is left out
        // of the check.
        if (form->PaneBox(1).DrawnAsCursor(i)) continue;
        const RECT r = form->PaneBox(1).ItemRect(i);
        const bool dir = pane.EntryAt(i)->IsDirectory();
        // A row passes only if it contains its own kind's colour and not a single pixel of the
        // other kind's colour.
        const int own = shot.Count(r, dir ? cust.DIRCOLOR : cust.FILECOLOR);
        const int other = shot.Count(r, dir ? cust.FILECOLOR : cust.DIRCOLOR);
        EXPECT_GT(own, 0) << pane.EntryName(i);
        EXPECT_EQ(other, 0) << pane.EntryName(i);
        (dir ? dirs : files) += 1;
    }
    // With the cursor row skipped, at least one directory and two of the three files must still
    // have been checked.
    EXPECT_GE(dirs, 1);
    EXPECT_GE(files, 2);
}

// Every child the form holds above and beside the panes, with its class.
BOOL CALLBACK CollectBars(HWND h, LPARAM p)
{
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    // The parameter is the address of the caller's vector of (class name, handle) pairs. Returning
    // TRUE keeps the enumeration going.
    reinterpret_cast<std::vector<std::pair<std::string, HWND>>*>(p)->emplace_back(cls, h);
    return TRUE;
}

TEST_F(VelkFormTest, StatusBarsAndHeadersAreShownAboveThePaneAndPainted)
{
    std::vector<std::pair<std::string, HWND>> all;
    // EnumChildWindows also visits grandchildren, so bars nested inside panels are found too.
    EnumChildWindows(form->Handle(), CollectBars, reinterpret_cast<LPARAM>(&all));
    RECT pane{};
    GetWindowRect(form->PaneBox(1).Handle(), &pane);
    int bars = 0;
    for (const auto& [cls, h] : all) {
        char text[512] = {};
        GetWindowTextA(h, text, sizeof text);
        const std::string t = text;
        if (!IsWindowVisible(h)) continue;
        // A bar is recognised by its text: it starts with "Total" or "Size", contains a tab before
        // "File(s)", or names the listed directory d1.
        if (t.find("Total") == 0 || t.find("Size") == 0 || t.find("\tFile(s)") != std::string::npos ||
            t.find("d1") != std::string::npos) {
            SCOPED_TRACE(cls + " " + t);
            RECT r{};
            GetWindowRect(h, &r);
            EXPECT_GT(r.bottom - r.top, 8);
            // Each bar must be taller than 8 pixels and end at or above the pane's top edge.
            EXPECT_LE(r.bottom, pane.top);
            TCapture shot(h);
            // The bar counts as painted if its captured pixels include the button-face or the
            // active-caption system colour.
            EXPECT_GT(shot.Count({0, 0, shot.Width(), shot.Height()}, static_cast<int>(GetSysColor(COLOR_BTNFACE))) +
                          shot.Count({0, 0, shot.Width(), shot.Height()}, static_cast<int>(GetSysColor(COLOR_ACTIVECAPTION))),
                      0);
            ++bars;
        }
    }
    // Exactly four windows must match, so an extra visible window whose text matches one of these
    // patterns fails the test.
    EXPECT_EQ(bars, 4);  // three status bars and the header
}

TEST_F(VelkFormTest, DivisionSideBySideAndStackedAndBackToOnePane)
{
    EXPECT_FALSE(IsWindowVisible(form->PaneBox(2).Handle()));
    form->SetDivided(true);
    ASSERT_TRUE(IsWindowVisible(form->PaneBox(2).Handle()));
    // Bounds are relative to each pane's panel. Mapping the RECT as two POINTs moves both corners
    // into the form's client coordinates, so the two panes can be compared.
    RECT a = form->PaneBox(1).Bounds(), b = form->PaneBox(2).Bounds();
    MapWindowPoints(form->PaneBox(1).Parent()->Handle(), form->Handle(), reinterpret_cast<POINT*>(&a), 2);
    MapWindowPoints(form->PaneBox(2).Parent()->Handle(), form->Handle(), reinterpret_cast<POINT*>(&b), 2);
    // This allows a shared edge: a.bottom may equal b.top.
    EXPECT_LT(a.bottom, b.top + 1);  // one above the other by default
    form->SetDivisionMode(true);
    a = form->PaneBox(1).Bounds();
    b = form->PaneBox(2).Bounds();
    MapWindowPoints(form->PaneBox(1).Parent()->Handle(), form->Handle(), reinterpret_cast<POINT*>(&a), 2);
    MapWindowPoints(form->PaneBox(2).Parent()->Handle(), form->Handle(), reinterpret_cast<POINT*>(&b), 2);
    // Side by side, both panes start at the same top and pane 1 ends at or before pane 2's left
    // edge.
    EXPECT_EQ(a.top, b.top);
    EXPECT_LT(a.right, b.left + 1);
    // The halves differ by at most the splitter's odd pixel.
    EXPECT_LE(std::abs((a.right - a.left) - (b.right - b.left)), 1)
        << a.left << " " << a.right << " " << b.left << " " << b.right << " client " << form->ClientRect().right;
    // Pane 2 is focused before undividing, so the pane left showing is the focused one and pane 1
    // is hidden.
    form->FocusOtherPane();
    EXPECT_EQ(form->FocusedPane(), 2);
    form->SetDivided(false);
    EXPECT_TRUE(IsWindowVisible(form->PaneBox(2).Handle()));
    EXPECT_FALSE(IsWindowVisible(form->PaneBox(1).Handle()));
}

TEST_F(VelkFormTest, AChangeInTheListedDirectoryReloadsThePane)
{
    // #INIT has run: no program is active, so the watcher's message reloads.
    TPaneState& pane = form->PaneState(1);
    const int before = pane.EntryCount();
    WriteBytes(tmp.File("d1\\新しい.txt"), "x");
    // The loop polls for up to five seconds, pumping every 10 ms, and stops as soon as the entry
    // count changes.
    for (DWORD end = GetTickCount() + 5000; GetTickCount() < end && pane.EntryCount() == before; Sleep(10)) Pump();
    EXPECT_EQ(pane.EntryCount(), before + 1);
    // The main window's title must not be empty after the reload.
    EXPECT_NE(GetWindowTextLengthA(form->Handle()), 0);
}

TEST_F(VelkFormTest, TimedMessagesGiveTheEarlierTextBack)
{
    form->ShowStatusMessage("いつもの", 0);
    // The timed text lasts 50 ms. StatusMessage() keeps reporting the lasting text both while the
    // timed one is up and after two seconds of pumping.
    form->Window().ShowTimedStatusMessage("一時の", kAlignCentre, 50);
    EXPECT_EQ(form->StatusMessage().text, "いつもの");
    for (DWORD end = GetTickCount() + 2000; GetTickCount() < end && IsWindow(form->Handle()); Sleep(10)) Pump();
    EXPECT_EQ(form->StatusMessage().text, "いつもの");
}

}  // namespace

namespace {

// The header of pane n: the other child of its panel.
HWND HeaderOf(TVELKForm& form, int n)
{
    // The loop walks the panel's children in z-order and returns the first visible one that is not
    // the pane box.
    for (HWND h = GetWindow(form.PaneBox(n).Parent()->Handle(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != form.PaneBox(n).Handle() && IsWindowVisible(h)) return h;
    return nullptr;
}

TEST_F(VelkFormTest, AClickOnTheOtherPanesHeaderFocusesThatPane)
{
    form->SetDivided(true);
    Pump();
    ASSERT_EQ(form->FocusedPane(), 1);
    HWND head2 = HeaderOf(*form, 2), head1 = HeaderOf(*form, 1);
    ASSERT_TRUE(head1 && head2);
    // The click is sent straight to the header at (5, 5) in its client coordinates. A second click
    // on the already focused pane must leave the focus there.
    SendMessageA(head2, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(form->FocusedPane(), 2);
    EXPECT_EQ(GetFocus(), form->PaneBox(2).Handle());
    SendMessageA(head2, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(form->FocusedPane(), 2);
    SendMessageA(head1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(form->FocusedPane(), 1);
}

}  // namespace

namespace {

TEST_F(VelkFormTest, APaneShowingAnArchiveMakesItsFolderTheCurrentDirectoryWhenFocused)
{
    // An empty ZIP: the end record alone.
    WriteBytes(tmp.File("d1\\e.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    form->SetDivided(true);
    TPaneControl* pane2 = form->Panes().Control(2);
    ASSERT_NE(pane2, nullptr);
    ASSERT_TRUE(pane2->OpenArchive(tmp.File("d1\\e.zip"), "", 2));
    EXPECT_EQ(form->PaneState(2).ArcTypeName(), "ZIP");
    // The process starts out in the temporary root, so the final check proves that focusing pane 2
    // moved it to d1, the folder holding the archive.
    SetCurrentDirectoryA(tmp.Path().c_str());
    form->FocusPane(2);
    Pump();
    ASSERT_EQ(form->FocusedPane(), 2);
    char cur[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cur);
    EXPECT_EQ(std::string(cur), tmp.File("d1"));
}

}  // namespace
