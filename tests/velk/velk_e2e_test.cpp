// VELK.exe started as a user starts it, with settings, key-assign files and
// directories of each test, found by its window class and closed by a
// close request; message boxes it shows are read and answered.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testsupport.h"
#include "velkprocess.h"

namespace {

using namespace velktest;

// Each test gets a fresh temporary folder with its own copy of VELK.exe. d1 holds a subfolder and
// two files, and d2 holds one file.
class VelkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe = tmp.File("VELK.exe");
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "VELK.exe").c_str(), exe.c_str(), FALSE));
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        CreateDirectoryA(tmp.File("d2").c_str(), nullptr);
        CreateDirectoryA(tmp.File("d1\\サブフォルダ").c_str(), nullptr);
        WriteBytes(tmp.File("d1\\日本語の名前.txt"), std::string(1234, 'x'));
        WriteBytes(tmp.File("d1\\b.txt"), "b");
        WriteBytes(tmp.File("d2\\表示.dat"), "c");
    }

    // Compiles a VTL program to name.KEY in the folder.
    std::string Compile(const std::string& source, const std::string& name = "T")
    {
        WriteBytes(tmp.File(name + ".SRC"), source);
        TProcessResult r = RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /S" + name + ".SRC /B" + name + ".KEY",
                                      tmp.Path());
        // A missing output is recorded as a failure along with VELKC's output. The path is still
        // returned, so the test carries on.
        EXPECT_TRUE(PathExists(tmp.File(name + ".KEY"))) << r.output;
        return tmp.File(name + ".KEY");
    }

    // The program that counts its #INIT runs and marks #DONE in out.ini.
    std::string CountingKey()
    {
        const std::string out = tmp.File("out.ini");
        // #INIT adds one to RUN/INIT in out.ini, starting from 0 when it is absent, so a value of
        // 1 after one start means #INIT ran exactly once. #DONE sets RUN/DONE to 1.
        return Compile("#GLOBALVAR #n;\r\n"
                       "#INIT\r\n{\r\n  GetIniDataInt(#n, '" + out + "', 'RUN', 'INIT', 0);\r\n"
                       "  SetIniDataInt('" + out + "', 'RUN', 'INIT', #n + 1);\r\n}\r\n"
                       "#DONE\r\n{\r\n  SetIniDataInt('" + out + "', 'RUN', 'DONE', 1);\r\n}\r\n");
    }
    // Until #INIT has run (a close while it runs is refused by design).
    void WaitInit(TVelk& velk)
    {
        // Polls every 50 ms for up to 15 s. If #INIT never runs, the loop simply times out and the
        // caller's own checks report it.
        for (DWORD end = GetTickCount() + 15000; GetTickCount() < end && OutValue("INIT") < 1;) velk.Settle(50);
    }
    int OutValue(const char* key)
    {
        return static_cast<int>(GetPrivateProfileIntA("RUN", key, 0, tmp.File("out.ini").c_str()));
    }

    TTempDir tmp;
    std::string exe;
};

TEST_F(VelkTest, StartsWithItsOptionsRunsInitOnceAndDoneAtCloseAndWritesOnlyThePosition)
{
    const std::string key = CountingKey();
    const std::string ini = tmp.File("my.ini");
    // The notes, the blank line, [POSITION] and a trailing section let the test see that closing
    // rewrites only [POSITION].
    const std::string userText =
        "; the user's own notes\r\n[CONFIG]\r\nFONTSIZE=9\r\n\r\n[POSITION]\r\nX=30\r\nY=40\r\nW=640\r\nH=480\r\n"
        "; kept\r\n[OTHER]\r\nkeep=1\r\n";
    WriteBytes(ini, userText);
    TVelk velk(exe, "/INI=" + ini + " /KEY=" + key + " /DIR1=" + tmp.File("d1") + " /DIR2=" + tmp.File("d2") +
                        " /STARTDIV=2 /DIVMODE=1",
               tmp.Path());
    ASSERT_TRUE(velk.Started());
    HWND form = velk.WaitForm();
    ASSERT_NE(form, nullptr);
    WaitInit(velk);
    velk.Settle(300);
    EXPECT_EQ(OutValue("INIT"), 1);
    EXPECT_EQ(OutValue("DONE"), 0);
    // gtest evaluates the streamed message only when the check fails, that is, when at least one
    // box exists, so boxTexts[0] is read only then.
    EXPECT_TRUE(velk.boxTexts.empty()) << velk.boxTexts[0];

    const auto all = Children(form);
    const auto panes = OfClass(all, "TUNCListBox");
    ASSERT_EQ(panes.size(), 2u);
    // Side by side: same top, the first on the left.
    EXPECT_EQ(panes[0].r.top, panes[1].r.top);
    EXPECT_LT(panes[0].r.right, panes[1].r.left + 1);
    // The first pane has the focus: its header says d1, the status bars
    // speak of its cursor entry and totals.
    std::string texts;
    for (const TChild& c : all) texts += c.text + "\n";
    EXPECT_NE(texts.find("d1"), std::string::npos) << texts;
    EXPECT_NE(texts.find("d2"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Total"), std::string::npos) << texts;
    EXPECT_NE(texts.find("File(s)"), std::string::npos) << texts;
    // ".", "..", a folder and two files: none of five marked.
    EXPECT_NE(texts.find("      0/      5"), std::string::npos) << texts;
    EXPECT_NE(texts.find("NTFS"), std::string::npos) << texts;

    EXPECT_EQ(velk.Close(form), 0);
    EXPECT_EQ(OutValue("INIT"), 1);
    EXPECT_EQ(OutValue("DONE"), 1);
    // Only [POSITION] changed; the notes, order and other sections stay.
    const std::string after = ReadBytes(ini);
    // The first 48 bytes are the note line (24), "[CONFIG]" (10), "FONTSIZE=9" (12) and the blank
    // line (2): everything before [POSITION].
    EXPECT_EQ(after.substr(0, 48), userText.substr(0, 48));
    EXPECT_NE(after.find("; kept\r\n[OTHER]\r\nkeep=1\r\n"), std::string::npos) << after;
    // The window was not resized, so the width written back is the one read at start.
    EXPECT_NE(after.find("W=640"), std::string::npos) << after;
}

TEST_F(VelkTest, DivisionOptionsAndTheirBadValues)
{
    // Each case gives command-line options, [CONFIG] lines, the expected pane count, and whether
    // two panes sit side by side (same top). A rejected option counts as absent: /STARTDIV=0
    // /DIVMODE=2 yields the file's 2 and 0. /STARTDIV=1 overrides the file's 2, and a file
    // STARTDIV of 5 ends with one pane.
    struct TCase {
        const char* args;
        const char* iniBody;
        int panes;
        bool sideBySide;
    } cases[] = {
        {"/STARTDIV=2 /DIVMODE=0", "", 2, false},
        {"/STARTDIV=2 /DIVMODE=1", "", 2, true},
        // Bad values are absent: the settings file decides.
        {"/STARTDIV=abc /DIVMODE=x", "STARTDIV=2\r\nDIVMODE=1\r\n", 2, true},
        {"/STARTDIV=0 /DIVMODE=2", "STARTDIV=2\r\nDIVMODE=0\r\n", 2, false},
        {"/STARTDIV=1", "STARTDIV=2\r\n", 1, false},
        {"", "STARTDIV=5\r\n", 1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " | " + c.iniBody);
        // Removing out.ini restarts the #INIT count, so WaitInit waits for this start's own run.
        DeleteFileA(tmp.File("out.ini").c_str());
        const std::string ini = tmp.File("div.ini");
        WriteBytes(ini, std::string("[CONFIG]\r\nDEFAULTDIR1=") + tmp.File("d1") + "\r\nDEFAULTDIR2=" +
                            tmp.File("d2") + "\r\n" + c.iniBody);
        TVelk velk(exe, "/INI=" + ini + " /KEY=" + CountingKey() + " " + c.args, tmp.Path());
        HWND form = velk.WaitForm();
        ASSERT_NE(form, nullptr);
        WaitInit(velk);
        const auto panes = OfClass(Children(form), "TUNCListBox");
        ASSERT_EQ(static_cast<int>(panes.size()), c.panes);
        if (c.panes == 2) EXPECT_EQ(panes[0].r.top == panes[1].r.top, c.sideBySide);
        EXPECT_EQ(velk.Close(form), 0);
    }
}

TEST_F(VelkTest, BadSettingsKeyFilesAndStartDirectoriesAreReportedAndTheWindowStillWorks)
{
    // A "-" in iniBytes or keyBytes means no file at all. An empty keyBytes means the counting
    // program. The damaged settings bytes carry an explicit length so the leading NUL byte and
    // what follows stay in the string.
    struct TCase {
        const char* name;
        std::string iniBytes;  // "-" for no file
        std::string keyBytes;  // "-" for no file
        std::string dir1;
        const char* boxText;   // expected in a box; "" for none
    } cases[] = {
        {"missing settings", "-", "", "", ""},
        {"empty settings", "", "", "", ""},
        {"damaged settings", std::string("\x00\xFF[[[\r\nX=\xFF\xFE\r\n[POSITION]\r\nW=-5\r\nH=999999\r\nX=-90000", 49), "",
         "", ""},
        {"window far off screen", "[POSITION]\r\nX=50000\r\nY=-300\r\nW=-10\r\nH=0\r\n", "", "", ""},
        {"absurd fonts", "[CONFIG]\r\nFONTNAME=存在しない書体\r\nFONTSIZE=1000\r\nINFOFONTSIZE=0\r\n", "", "", ""},
        {"missing key file", "", "-", "", "が開けません"},
        {"damaged key file", "", "NOT A KEY FILE AT ALL", "", ""},
        {"missing start directory", "", "", "nothere", "nothere"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(tmp.File("out.ini").c_str());
        const std::string ini = tmp.File("VELK.INI");
        DeleteFileA(ini.c_str());
        if (c.iniBytes != "-") WriteBytes(ini, c.iniBytes);
        std::string key = CountingKey();
        if (c.keyBytes == "-") key = tmp.File("absent.KEY");
        if (!c.keyBytes.empty() && c.keyBytes != "-") {
            key = tmp.File("bad.KEY");
            WriteBytes(key, c.keyBytes);
        }
        const std::string dir1 = c.dir1.empty() ? tmp.File("d1") : tmp.File(c.dir1);
        TVelk velk(exe, "/KEY=" + key + " /DIR1=" + dir1, tmp.Path());
        HWND form = velk.WaitForm();
        ASSERT_NE(form, nullptr);
        // Only the counting program writes out.ini. A missing or damaged key never runs that
        // #INIT, so those cases settle for a fixed 300 ms instead.
        if (c.keyBytes.empty())
            WaitInit(velk);
        else
            velk.Settle(300);
        RECT place{};
        GetWindowRect(form, &place);
        // Whatever the position section held, the window must lie within the primary screen and
        // have a positive width.
        EXPECT_GE(place.left, 0);
        EXPECT_GE(place.top, 0);
        EXPECT_LE(place.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(place.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_GT(place.right - place.left, 0);
        std::string boxes;
        for (const std::string& b : velk.boxTexts) boxes += b + "\n";
        if (*c.boxText) EXPECT_NE(boxes.find(c.boxText), std::string::npos) << boxes;
        if (c.name == std::string("damaged key file")) EXPECT_FALSE(boxes.empty());
        // With a good key and an existing start folder no box may appear, so bad settings, far-off
        // positions and odd fonts are handled without messages.
        if (c.keyBytes.empty() && c.dir1.empty()) EXPECT_EQ(boxes, "");
        // None of these cases asks for a division, so a single pane is expected each time.
        EXPECT_EQ(OfClass(Children(form), "TUNCListBox").size(), 1u);
        EXPECT_EQ(velk.Close(form), 0);
        // The window placed itself on the screen whatever the file said.
        if (c.iniBytes != "-") {
            const int w = static_cast<int>(GetPrivateProfileIntA("POSITION", "W", -1, ini.c_str()));
            EXPECT_GT(w, 0);
            EXPECT_LE(w, GetSystemMetrics(SM_CXSCREEN));
        }
    }
}

}  // namespace

namespace {

TEST_F(VelkTest, ACloseDuringARunningProgramStopsItAndIsRefusedASecondOneCloses)
{
    const std::string out = tmp.File("out.ini");
    // #INIT marks INIT and then loops for ever, since nothing sets #n. AFTER would be written only
    // if the loop ended.
    const std::string key = Compile("#GLOBALVAR #n;\r\n"
                                    "#INIT\r\n{\r\n  SetIniDataInt('" + out + "', 'RUN', 'INIT', 1);\r\n"
                                    "  WHILE (#n == 0) DO { };\r\n"
                                    "  SetIniDataInt('" + out + "', 'RUN', 'AFTER', 1);\r\n}\r\n"
                                    "#DONE\r\n{\r\n  SetIniDataInt('" + out + "', 'RUN', 'DONE', 1);\r\n}\r\n");
    TVelk velk(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + key + " /DIR1=" + tmp.File("d1"), tmp.Path());
    HWND form = velk.WaitForm();
    ASSERT_NE(form, nullptr);
    WaitInit(velk);
    ASSERT_EQ(OutValue("INIT"), 1);
    // With a 1500 ms limit the close returns -1. The window stays, the program is stopped, and
    // neither the code after the loop nor #DONE has run. The next close succeeds and runs #DONE.
    EXPECT_EQ(velk.Close(form, 1500), -1);  // refused: the program is stopped instead
    EXPECT_EQ(OutValue("AFTER"), 0);
    EXPECT_EQ(OutValue("DONE"), 0);
    EXPECT_EQ(velk.Close(form), 0);
    EXPECT_EQ(OutValue("DONE"), 1);
}

}  // namespace

namespace {

TEST_F(VelkTest, TheSecondRunningCopyOpensFurtherAndOnlyTheLastWritesItsPosition)
{
    const std::string ini1 = tmp.File("one.ini"), ini2 = tmp.File("two.ini");
    const std::string position = "[POSITION]\r\nX=100\r\nY=80\r\nW=400\r\nH=300\r\n";
    WriteBytes(ini1, position);
    WriteBytes(ini2, position);
    const std::string key = CountingKey();
    TVelk first(exe, "/INI=" + ini1 + " /KEY=" + key + " /DIR1=" + tmp.File("d1"), tmp.Path());
    HWND form1 = first.WaitForm();
    ASSERT_NE(form1, nullptr);
    TVelk second(exe, "/INI=" + ini2 + " /KEY=" + key + " /DIR1=" + tmp.File("d2"), tmp.Path());
    HWND form2 = second.WaitForm();
    ASSERT_NE(form2, nullptr);
    RECT r1{}, r2{};
    GetWindowRect(form1, &r1);
    GetWindowRect(form2, &r2);
    // The second copy opens one step right and down from the saved place. With a 23-pixel caption
    // the step is 23*4/3, which is 30 under integer division.
    const int step = GetSystemMetrics(SM_CYCAPTION) * 4 / 3;
    EXPECT_EQ(r1.left, 100);
    EXPECT_EQ(r1.top, 80);
    EXPECT_EQ(r2.left, 100 + step);
    EXPECT_EQ(r2.top, 80 + step);
    // Moved, then closed while the other still runs: nothing written.
    MoveWindow(form2, 10, 20, 400, 300, TRUE);
    first.Settle(300);
    EXPECT_EQ(second.Close(form2), 0);
    EXPECT_EQ(ReadBytes(ini2), position);
    // The last copy writes where it is now.
    MoveWindow(form1, 30, 40, 420, 310, TRUE);
    first.Settle(300);
    EXPECT_EQ(first.Close(form1), 0);
    EXPECT_EQ(GetPrivateProfileIntA("POSITION", "X", -1, ini1.c_str()), 30u);
    EXPECT_EQ(GetPrivateProfileIntA("POSITION", "W", -1, ini1.c_str()), 420u);
}

}  // namespace

TEST_F(VelkTest, PaneBuiltinsMoveTheRealPanes)
{
    const std::string out = tmp.File("out.ini");
    // ChDir acts on the focused pane, which starts in d1. GetCurDir gives the full path, so the
    // subfolder and then d1 itself are expected back.
    const std::string key = Compile("#GLOBALVAR $down = '', $up = '';\r\n"
                                    "#INIT\r\n{\r\n"
                                    "  ChDir('サブフォルダ');\r\n  GetCurDir($down);\r\n"
                                    "  ChDir('..');\r\n  GetCurDir($up);\r\n"
                                    "  SetIniDataStr('" + out + "', 'RUN', 'DOWN', $down);\r\n"
                                    "  SetIniDataStr('" + out + "', 'RUN', 'UP', $up);\r\n"
                                    "  SetIniDataInt('" + out + "', 'RUN', 'INIT', 1);\r\n}\r\n");
    TVelk velk(exe, "/KEY=" + key + " /DIR1=" + tmp.File("d1") + " /DIR2=" + tmp.File("d2"), tmp.Path());
    ASSERT_TRUE(velk.Started());
    HWND form = velk.WaitForm();
    ASSERT_NE(form, nullptr);
    WaitInit(velk);
    EXPECT_TRUE(velk.boxTexts.empty()) << velk.boxTexts[0];
    char text[MAX_PATH] = {};
    GetPrivateProfileStringA("RUN", "DOWN", "", text, sizeof text, out.c_str());
    EXPECT_EQ(std::string(text), tmp.File("d1\\サブフォルダ"));
    GetPrivateProfileStringA("RUN", "UP", "", text, sizeof text, out.c_str());
    EXPECT_EQ(std::string(text), tmp.File("d1"));
    EXPECT_EQ(velk.Close(form), 0);
}

// A reload asked for in #INIT loads the second file and runs its #INIT,
// whose QuitVELK(0) ends VELK without a question once the run is over.
TEST_F(VelkTest, AReloadedKeyFileRunsItsInitAndQuitVELKEndsTheProgram)
{
    const std::string out = tmp.File("out.ini");
    const std::string put = "SetIniDataStr('" + out + "', 'RUN', ";
    // Compiled to S.KEY. Its #INIT records the key file given at start and the one now loaded,
    // then calls QuitVELK(0) before the AFTER write.
    const std::string second = Compile("#GLOBALVAR $org = '', $now = '';\r\n"
                                       "#INIT\r\n{\r\n  GetOrgKeyFilename($org);\r\n  GetNowKeyFilename($now);\r\n  " +
                                           put + "'ORG', $org);\r\n  " + put + "'NOW', $now);\r\n"
                                           "  QuitVELK(0);\r\n  " + put + "'AFTER', 'yes');\r\n}\r\n"
                                           "#DONE\r\n{\r\n  " + put + "'DONE', 'yes');\r\n}\r\n",
                                       "S");
    // F.KEY marks FIRST and asks for S.KEY to be loaded.
    const std::string first = Compile("#INIT\r\n{\r\n  " + put + "'FIRST', 'yes');\r\n  ReloadKeyData('" + second +
                                          "', 1);\r\n}\r\n",
                                      "F");
    TVelk velk(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + first + " /DIR1=" + tmp.File("d1"), tmp.Path());
    ASSERT_TRUE(velk.Started());
    // No close is sent; the process must end by itself with exit code 0.
    EXPECT_EQ(velk.WaitExit(), 0);
    EXPECT_TRUE(velk.boxTexts.empty()) << velk.boxTexts[0];
    const auto value = [&](const char* key) {
        char text[MAX_PATH] = {};
        GetPrivateProfileStringA("RUN", key, "", text, sizeof text, out.c_str());
        return std::string(text);
    };
    EXPECT_EQ(value("FIRST"), "yes");
    // ORG stays the key file named on the command line, while NOW is the reloaded one.
    EXPECT_EQ(value("ORG"), first);
    EXPECT_EQ(value("NOW"), second);
    // Nothing after QuitVELK in the same #INIT is expected to run, yet #DONE still does.
    EXPECT_EQ(value("AFTER"), "");
    EXPECT_EQ(value("DONE"), "yes");
}
