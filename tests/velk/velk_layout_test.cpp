// The window and display builtins run by VELK's own main window in the
// test's process: a program's #INIT changes the layout, colours, sort set,
// view items, fonts and the message area, and writes what it reads back to
// an INI file; the test then looks at the window and reads its pixels.
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "ui/uifixture.h"
#include "velk/testform.h"
#include "velk/velkform.h"

namespace {

// Carries the wanted text prefix into FindChild through the LPARAM and brings back the match;
// found must start null, because FindChild stops enumerating as soon as it is set.
struct TChildSearch {
    std::string prefix;
    HWND found;
};

// Called by EnumChildWindows for each descendant, not only direct children; rfind(prefix, 0) == 0
// is a starts-with test, so an empty prefix takes the first visible window met.
BOOL CALLBACK FindChild(HWND h, LPARAM p)
{
    // An exception must not pass out through the system's enumeration; returning FALSE ends it
    // with whatever has been found so far.
    try {
        auto* f = reinterpret_cast<TChildSearch*>(p);
        char text[512] = {};
        GetWindowTextA(h, text, sizeof text);
        if (std::string(text).rfind(f->prefix, 0) == 0 && IsWindowVisible(h)) f->found = h;
        return f->found == nullptr;
    } catch (...) {
        return FALSE;
    }
}

// Each test builds d1 with one folder and three files, which pane 1 shows as six entries; out is
// the INI file through which the compiled #INIT reports what it read back.
class VelkLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        CreateDirectoryA(tmp.File("d1\\フォルダ").c_str(), nullptr);
        for (const char* n : {"日本語.txt", "b.txt", "c.dat"}) WriteBytes(tmp.File(std::string("d1\\") + n), "1234");
        out = tmp.File("out.ini");
    }
    void TearDown() override
    {
        // The window handle is destroyed before the form object is released.
        if (form) DestroyWindow(form->Handle());
        form.reset();
    }
    // Compiles the statements as #INIT (globals #a #b #c #d $s $t) and
    // starts the window on d1; returns once #INIT has run.
    void Start(const std::string& init)
    {
        // The final SetIniDataInt writes INIT=1 only after every given statement has run; Start
        // polls for that value as its signal that #INIT is done.
        const std::string src = "#GLOBALVAR #a, #b, #c, #d, $s = '', $t = '';\r\n#INIT\r\n{\r\n" + init +
                                "  SetIniDataInt('" + out + "', 'R', 'INIT', 1);\r\n}\r\n";
        const std::string compiled = CompileTestProgram(tmp, src);
        ASSERT_TRUE(PathExists(tmp.File("E.KEY"))) << compiled;
        WriteTestIni(tmp, tmp.File("d1"));
        form = MakeTestForm(tmp);
        form->ShowMain();
        // The form lives in this process, so messages are pumped every 5 ms for up to 5 seconds;
        // until #INIT writes its key, Int answers -99.
        for (DWORD end = GetTickCount() + 5000; GetTickCount() < end && Int("INIT") != 1; Sleep(5)) Pump();
        ASSERT_EQ(Int("INIT"), 1) << reports.messages.size();
        Pump();
    }
    // Answers -99 when the key or the file is missing, so an unwritten result never reads as 0.
    int Int(const char* key) { return static_cast<int>(GetPrivateProfileIntA("R", key, -99, out.c_str())); }
    std::string Str(const char* key)
    {
        char text[1024] = {};
        GetPrivateProfileStringA("R", key, "", text, sizeof text, out.c_str());
        return text;
    }
    // Writes of #name and $name into the out file.
    std::string Put(const std::string& var)
    {
        // The sigil picks the writer and is dropped from the key: Put("#a") gives "
        // SetIniDataInt('<out>', 'R', 'a', #a);" and Put("$s") uses SetIniDataStr with key s.
        const bool text = var[0] == '$';
        return std::string("  ") + (text ? "SetIniDataStr" : "SetIniDataInt") + "('" + out + "', 'R', '" +
               var.substr(1) + "', " + var + ");\r\n";
    }
    // Linear search of pane 1's current entries; -1 means the name is filtered out or absent,
    // which the mask and order checks rely on.
    int Index(const std::string& name)
    {
        TPaneState& pane = form->PaneState(1);
        for (int i = 0; i < pane.EntryCount(); ++i)
            if (pane.EntryName(i) == name) return i;
        return -1;
    }
    // A visible child of the window whose text begins so.
    HWND Child(const std::string& prefix)
    {
        TChildSearch f{prefix, nullptr};
        EnumChildWindows(form->Handle(), FindChild, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }

    TTempDir tmp;
    std::string out;
    TRecordedReports reports;
    std::unique_ptr<TVELKForm> form;
};

TEST_F(VelkLayoutTest, DivisionBoundsAndWindowState)
{
    ASSERT_NO_FATAL_FAILURE(Start("  WindowTrigger();\r\n  ChangeDivMode();\r\n  GetVELKBounds(#a, #b, #c, #d);\r\n" + Put("#a") + Put("#b") +
          Put("#c") + Put("#d") + "  Maximam();\r\n  WindowState(#a);\r\n  NormalSize();\r\n  WindowState(#b);\r\n" +
          Put("#a") + Put("#b") + "  SetVELKBounds(20, 30, 0, 250);\r\n"));
    EXPECT_TRUE(form->Divided());
    EXPECT_TRUE(form->DivisionMode());
    EXPECT_TRUE(IsWindowVisible(form->PaneBox(2).Handle()));
    RECT a = form->PaneBox(1).Bounds(), b = form->PaneBox(2).Bounds();
    // Both rectangles are converted from their parents' client coordinates into the form's, so
    // their tops can be compared even when the panes sit in different containers.
    MapWindowPoints(form->PaneBox(1).Parent()->Handle(), form->Handle(), reinterpret_cast<POINT*>(&a), 2);
    MapWindowPoints(form->PaneBox(2).Parent()->Handle(), form->Handle(), reinterpret_cast<POINT*>(&b), 2);
    EXPECT_EQ(a.top, b.top);  // side by side
    // GetVELKBounds ran before Maximam, so these are the starting size; WindowState then read 2
    // after maximising and 1 after NormalSize.
    EXPECT_EQ(Int("c"), 600);
    EXPECT_EQ(Int("d"), 400);
    EXPECT_EQ(Int("a"), 2);
    EXPECT_EQ(Int("b"), 1);
    RECT w{};
    GetWindowRect(form->Handle(), &w);
    EXPECT_EQ(w.left, 20);
    EXPECT_EQ(w.top, 30);
    EXPECT_EQ(w.bottom - w.top, 250);
    EXPECT_LE(w.right - w.left, GetSystemMetrics(SM_CXMIN));  // 0 counts as 1; the system may widen it
}

TEST_F(VelkLayoutTest, MinimisedRestoredThenTheSplitterMovedAndTheFocusChanged)
{
    ASSERT_NO_FATAL_FAILURE(Start("  Minimam();\r\n  WindowState(#a);\r\n  NormalSize();\r\n  WindowState(#b);\r\n" +
                                  Put("#a") + Put("#b") +
                                  "  WindowTrigger();\r\n  ChangeDivMode();\r\n  MoveSplit(40);\r\n"
                                  "  ChangeActiveWindow();\r\n"));
    EXPECT_EQ(Int("a"), 0);
    EXPECT_EQ(Int("b"), 1);
    EXPECT_FALSE(IsIconic(form->Handle()));
    EXPECT_EQ(form->FocusedPane(), 2);
    const RECT a = form->PaneBox(1).Bounds(), b = form->PaneBox(2).Bounds();
    // The halves differed by at most one pixel before the drag.
    EXPECT_NEAR((a.right - a.left) - (b.right - b.left), 80, 1);
}

TEST_F(VelkLayoutTest, AttributeAndExtensionColourRulesArePainted)
{
    // Both backgrounds reach the program as decimal text through to_string, and the capture is
    // then searched for the same values.
    constexpr int kDirBack = 0x808000, kTxtBack = 0x000080;
    ASSERT_NO_FATAL_FAILURE(Start("  AddAttrColor(1, '*****d', 255, " + std::to_string(kDirBack) +
          ");\r\n  SetAttrColorMode(1, 1);\r\n  AddFileExtColor('txt', 16777215, " + std::to_string(kTxtBack) +
          ");\r\n"));
    TPaneState& pane = form->PaneState(1);
    ASSERT_EQ(pane.EntryCount(), 6);
    TCapture shot(form->PaneBox(1).Handle());
    int dirs = 0, txts = 0, others = 0;
    for (int i = 0; i < pane.EntryCount(); ++i) {
        // The cursor row is drawn with its own colours, so it cannot show a rule's background and
        // is left out.
        if (form->PaneBox(1).DrawnAsCursor(i)) continue;
        SCOPED_TRACE(pane.EntryName(i));
        const RECT r = form->PaneBox(1).ItemRect(i);
        const bool dir = pane.EntryAt(i)->IsDirectory();
        const bool txt = pane.EntryName(i).ends_with(".txt");
        // Each rule's background must appear exactly on its own kind of row: the directory colour
        // only on directories, the extension colour only on .txt names.
        EXPECT_EQ(shot.Count(r, kDirBack) > 0, dir);
        EXPECT_EQ(shot.Count(r, kTxtBack) > 0, txt);
        (dir ? dirs : txt ? txts : others) += 1;
    }
    // The counts make sure each kind was really checked and not all skipped as the cursor row.
    EXPECT_GE(dirs, 2);
    EXPECT_GE(txts, 1);
    EXPECT_GE(others, 1);
}

TEST_F(VelkLayoutTest, SortSetViewItemsAndMaskRedrawTheActivePane)
{
    ASSERT_NO_FATAL_FAILURE(Start("  SetSortSets('NAME-');\r\n  SetViewItems('viSIZE,viLFN');\r\n  GetSortSets($s);\r\n  GetViewItems($t);\r\n" +
          Put("$s") + Put("$t") + "  SetWorkMask('txt$');\r\n  GetWorkMask($s);\r\n  GetMask($t);\r\n" +
          "  SetIniDataStr('" + out + "', 'R', 'WORK', $s);\r\n  SetIniDataStr('" + out + "', 'R', 'DEF', $t);\r\n"));
    // Both getters give back the set as written with a NONE entry added at its end.
    EXPECT_EQ(Str("s"), "NAME-,NONE+");
    EXPECT_EQ(Str("t"), "viSIZE,viLFN,viNONE");
    EXPECT_EQ(Str("WORK"), "txt$");
    EXPECT_EQ(Str("DEF"), ".+");
    TPaneState& pane = form->PaneState(1);
    // With the work mask set, c.dat is gone from pane 1, while GetMask still reads the default
    // ".+".
    EXPECT_EQ(Index("c.dat"), -1);  // the work mask lets .txt names through
    ASSERT_GE(Index("b.txt"), 0);
    // NAME- sorts descending, which puts 日本語.txt before b.txt.
    EXPECT_LT(Index("日本語.txt"), Index("b.txt"));  // descending
    const TRowLayout row = pane.LayoutRow(Index("b.txt"));
    // One cell for each of the two view items, laid out left to right in the order given.
    ASSERT_EQ(row.cells.size(), 2u);
    EXPECT_EQ(row.cells[1].text.rfind("b.txt", 0), 0u);
    EXPECT_LT(row.cells[0].x, row.cells[1].x);  // the size first
    EXPECT_EQ(form->PaneBox(1).ColumnWidth(), pane.ColumnWidth());
    // The other pane keeps its own.
    EXPECT_EQ(form->PaneState(2).ViewItems(), DefaultViewItems());
    EXPECT_GE(form->PaneState(2).EntryCount(), 6);
}

TEST_F(VelkLayoutTest, FontsOfTheWindowAndTheStatusBars)
{
    ASSERT_NO_FATAL_FAILURE(Start("  SetVELKFont('ＭＳ 明朝', 24);\r\n  SetInfoFont('ＭＳ ゴシック', 18);\r\n  GetVELKFont($s, #a);\r\n"
          "  GetInfoFont($t, #b);\r\n" +
          Put("$s") + Put("#a") + Put("$t") + Put("#b")));
    EXPECT_EQ(Str("s"), "ＭＳ 明朝");
    EXPECT_EQ(Int("a"), 24);
    EXPECT_EQ(Str("t"), "ＭＳ ゴシック");
    EXPECT_EQ(Int("b"), 18);
    // Sizes from the point sizes, not from a face: 24 pt are 32 pixels at
    // 96 dots per inch, 18 pt 24.
    const int dpi = [] {
        // The screen's vertical dots per inch are read once; at 96 the expected heights are
        // MulDiv(24, 96, 72) = 32 and MulDiv(18, 96, 72) = 24.
        HDC dc = GetDC(nullptr);
        const int d = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return d;
    }();
    EXPECT_EQ(std::abs(form->PaneBox(1).PaneFont().Height()), MulDiv(24, dpi, 72));
    EXPECT_GE(form->PaneBox(1).ItemHeight(), MulDiv(24, dpi, 72));
    HWND total = Child("Total");
    ASSERT_NE(total, nullptr);
    RECT r{};
    GetWindowRect(total, &r);
    // The status bar is its font's pixel height plus 7, e.g. 24 + 7 = 31 at 96 dots per inch.
    EXPECT_EQ(r.bottom - r.top, 7 + MulDiv(18, dpi, 72));
}

TEST_F(VelkLayoutTest, MessageAreaSwitchesSingleColumnAndUnderline)
{
    ASSERT_NO_FATAL_FAILURE(Start("  SetTinyMsg('いつもの知らせ', 1);\r\n  SetTinyMsgWithTimer('一時の知らせ', 2, 60000);\r\n"
          "  GetTinyMsg($s, #a);\r\n  GetCurrentTinyMsg($t, #b);\r\n" +
          Put("$s") + Put("#a") + Put("$t") + Put("#b") +
          "  SetShowFileInfo(0);\r\n  SetShowFreeSize(1);\r\n  SetSingleColumn(1, 1);\r\n  SetUnderLineMode(1, 1);\r\n"
          "  GetOrgKeyFilename($s);\r\n  SetIniDataStr('" + out + "', 'R', 'KEY', $s);\r\n"));
    EXPECT_EQ(Str("s"), "いつもの知らせ");
    EXPECT_EQ(Int("a"), 1);
    EXPECT_EQ(Str("t"), "一時の知らせ");
    EXPECT_EQ(Int("b"), 2);
    // The bar shows the lasting message given by SetTinyMsg, though GetCurrentTinyMsg reported the
    // timed one.
    EXPECT_EQ(form->StatusMessage().text, "いつもの知らせ");
    EXPECT_EQ(Str("KEY"), tmp.File("E.KEY"));
    // With SetShowFileInfo(0) no visible child's text begins with "Size", while the Total bar now
    // carries the free size.
    EXPECT_EQ(Child("Size"), nullptr);  // the file information bars are hidden
    HWND total = Child("Total");
    ASSERT_NE(total, nullptr);
    char text[512] = {};
    GetWindowTextA(total, text, sizeof text);
    EXPECT_NE(std::string(text).find("Free"), std::string::npos) << text;
    EXPECT_TRUE(form->PaneBox(1).SingleColumn());
    EXPECT_FALSE(form->PaneBox(2).SingleColumn());
    // In single-column mode pane 1's one column spans its whole client width; pane 2 keeps its own
    // mode.
    EXPECT_EQ(form->PaneBox(1).ColumnWidth(), static_cast<int>(form->PaneBox(1).ClientRect().right));
    EXPECT_TRUE(form->PaneState(1).CustData().UseUnderLine);
}

}  // namespace
