// The main window's shell part in the test's own process: icons drawn in
// the pane rows when the settings ask for them (pixels read back), and the
// shell, icon and media builtins of a program's #INIT reaching it.
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "ui/uifixture.h"
#include "velk/testform.h"
#include "velk/velkform.h"

namespace {

// Each test builds a folder d1 holding a subfolder and three four-byte files, compiles a program
// from the given #INIT body and writes an INI from d1's path and the given setting lines. It then
// creates the main window in this process, shows it and pumps messages. Pixel checks read the pane
// back through RowsWithIcons, and the #INIT test reads the program's results from out.ini through
// Out.
class VelkShellTest : public ::testing::Test {
protected:
    void Start(const std::string& configLines, const std::string& init)
    {
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        CreateDirectoryA(tmp.File("d1\\sub").c_str(), nullptr);
        for (const char* n : {"a.txt", "b.txt", "c.dat"}) WriteBytes(tmp.File(std::string("d1\\") + n), "1234");
        // The globals #a, #b and $s are declared for every body, so a body can use them without
        // declaring them.
        const std::string compiled =
            CompileTestProgram(tmp, "#GLOBALVAR #a = 0, #b = 0, $s = '';\r\n#INIT\r\n{\r\n" + init + "}\r\n");
        ASSERT_TRUE(PathExists(tmp.File("E.KEY"))) << compiled;
        WriteTestIni(tmp, tmp.File("d1"), configLines);
        form = MakeTestForm(tmp);
        form->ShowMain();
        Pump();
    }
    void TearDown() override
    {
        if (form) DestroyWindow(form->Handle());
        form.reset();
    }
    // -99 marks a key the program never wrote and differs from every value the tests expect.
    int Out(const char* key) { return static_cast<int>(GetPrivateProfileIntA("R", key, -99, tmp.File("out.ini").c_str())); }

    // Rows whose icon cell holds pixels of none of the rows' fill and text colours
    // (the cursor row has them exchanged).
    int RowsWithIcons(int n)
    {
        // The capture is of the pane's own window, so ItemRect coordinates index it directly.
        TCapture shot(form->PaneBox(n).Handle());
        TPaneState& pane = form->PaneState(n);
        const TCustData& cust = pane.CustData();
        int rows = 0;
        for (int i = 0; i < pane.EntryCount(); ++i) {
            const RECT r = form->PaneBox(n).ItemRect(i);
            const int x0 = r.left + pane.LayoutRow(i).iconX;
            // A negative iconX means the row has no icon cell; such rows are skipped.
            if (pane.LayoutRow(i).iconX < 0) continue;
            int other = 0;
            // Scans a strip 16 pixels wide from the icon cell's left edge over the row's full
            // height, counting pixels in none of the five colours.
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = x0; x < x0 + 16; ++x) {
                    const int c = shot.Pixel(x, y);
                    if (c != cust.WindowColor && c != cust.FILECOLOR && c != cust.DIRCOLOR && c != cust.BackFILECOLOR &&
                        c != cust.BackDIRCOLOR)
                        ++other;
                }
            // A row counts once more than ten such pixels are found.
            if (other > 10) ++rows;
        }
        return rows;
    }

    TTempDir tmp;
    std::unique_ptr<TVELKForm> form;
};

}  // namespace

TEST_F(VelkShellTest, SmallIconsAreDrawnInEveryRowWhenTheSettingsAskForThem)
{
    Start("ShowIcon=1\r\n", "");
    TPaneState& pane = form->PaneState(1);
    ASSERT_GE(pane.EntryCount(), 5);
    EXPECT_EQ(RowsWithIcons(1), pane.EntryCount());
    // Rows at least 16 pixels high hold the whole strip RowsWithIcons scans.
    EXPECT_GE(pane.ItemHeight(), 16);
}

TEST_F(VelkShellTest, WithoutShowIconNoRowHasAnIcon)
{
    Start("", "");
    EXPECT_EQ(RowsWithIcons(1), 0);
    // The first row has no icon cell at all.
    EXPECT_LT(form->PaneState(1).LayoutRow(0).iconX, 0);
}

TEST_F(VelkShellTest, InitReachesTheShellPart)
{
    const std::string out = tmp.File("out.ini");
    // For example, put("ICON", "#a") yields a line that stores #a under key ICON in section R of
    // out.ini.
    auto put = [&](const char* key, const char* value) {
        return std::string("  SetIniDataInt('") + out + "', 'R', '" + key + "', " + value + ");\r\n";
    };
    // LimitIconNum and MinIconNum in the settings are what GetIconCacheValues must return as 500
    // and 50; SetShowIcon(1, 1) turns icons on for pane 1 from #INIT.
    Start("LimitIconNum=500\r\nMinIconNum=50\r\n",
          "  SetShowIcon(1, 1);\r\n  GetShowIcon(#a, 1);\r\n" + put("ICON", "#a") +
              "  GetShowIcon(#a, 3);\r\n" + put("BADWINDOW", "#a") +
              "  GetIconCacheValues(#a, #b);\r\n" + put("LIMIT", "#a") + put("MIN", "#b") +
              "  ContextCmd('" + tmp.File("d1\\a.txt") + "', 6);\r\n" + put("CMD6", "#_RESULT") +
              "  Eject('');\r\n" + put("EJECT", "#_RESULT") +
              "  ConnectNetEx('AB', '\\\\SRV\\X', '', '', 0, 0);\r\n" + put("CONNECT", "#_RESULT") +
              "  GetMyComputerName($s);\r\n" + put("NAME", "#_RESULT") +
              "  SetIniDataStr('" + out + "', 'R', 'COMPUTER', $s);\r\n");
    EXPECT_EQ(Out("ICON"), 1);
    // #a still held 1 from the call before, so 255 shows that GetShowIcon(#a, 3) wrote a value.
    EXPECT_EQ(Out("BADWINDOW"), 255);
    EXPECT_EQ(Out("LIMIT"), 500);
    EXPECT_EQ(Out("MIN"), 50);
    EXPECT_EQ(Out("CMD6"), 1);
    EXPECT_EQ(Out("EJECT"), -1);
    EXPECT_EQ(Out("CONNECT"), -1);
    EXPECT_EQ(Out("NAME"), 0);
    char name[64] = {};
    GetPrivateProfileStringA("R", "COMPUTER", "", name, sizeof name, out.c_str());
    EXPECT_STRNE(name, "");
    // The pane took the setting: its rows show icons now.
    Pump();
    // ShowIcon is absent from these settings, so the icons here come from SetShowIcon in #INIT.
    EXPECT_EQ(RowsWithIcons(1), form->PaneState(1).EntryCount());
}
