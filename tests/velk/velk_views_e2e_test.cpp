// VTL programs run by VELK.exe that fill, search and read back a pane's
// text view and show pictures through the plug-in doubles, writing what
// they see to files; the clipboard is read back from outside.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/testsupport.h"
#include "velk/viewsfixture.h"

namespace {

// The process whose windows are kept, its form window, and the texts of its visible dialog-class
// windows.
struct TTopWindows {
    DWORD pid;
    HWND form = nullptr;
    std::vector<std::string> boxes;
};

BOOL CALLBACK CollectOfProcess(HWND h, LPARAM p)
{
    try {
        auto* f = reinterpret_cast<TTopWindows*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid != f->pid || !IsWindowVisible(h)) return TRUE;
        char cls[64] = {}, text[1024] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (std::string(cls) == "TVELKForm") f->form = h;
        if (std::string(cls) == "#32770") {
            GetDlgItemTextA(h, 0xFFFF, text, sizeof text);
            f->boxes.emplace_back(text);
        }
    } catch (...) {
    }
    return TRUE;
}

class VelkViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe = tmp.File("VELK.exe");
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "VELK.exe").c_str(), exe.c_str(), FALSE));
        CreateDirectoryA(tmp.File("d").c_str(), nullptr);
        CreateDirectoryA(tmp.File("plugins").c_str(), nullptr);
        for (const char* dbl : {"spidouble_a.spi", "spidouble_am.spi"})
            ASSERT_TRUE(CopyFileA((TestProgramDir() + "spidoubles\\" + dbl).c_str(),
                                  tmp.File(std::string("plugins\\") + dbl).c_str(), FALSE));
        WriteBytes(tmp.File("VELK.INI"), "[GRAPHIC]\r\nUseSPI=" + tmp.File("plugins\\*.spi") +
                                             "\r\nUsePackSPI=" + tmp.File("plugins\\*.spi") + "\r\n");
    }

    // Compiles the body of #INIT (which ends by marking its end), runs it in
    // VELK and closes the window; every message box's text is kept.
    void Run(const std::string& globals, const std::string& init, const std::function<void()>& whileOpen = {})
    {
        // The end is marked in a file of its own: polling the results while
        // they are written could make a write lose earlier keys.
        const std::string src = "#GLOBALVAR " + globals + ";\r\n#INIT\r\n{\r\n" + init +
                                Save("done.txt", "'1'") + "}\r\n";
        WriteBytes(tmp.File("T.SRC"), src);
        TProcessResult r = RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /ST.SRC /BT.KEY", tmp.Path());
        // A missing T.KEY means the compile failed; the compiler's output is shown.
        ASSERT_TRUE(PathExists(tmp.File("T.KEY"))) << r.output;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // Both panes list d, and /STARTDIV=2 starts with the window divided.
        std::string cmd = "\"" + exe + "\" /INI=" + tmp.File("VELK.INI") + " /KEY=" + tmp.File("T.KEY") +
                          " /DIR1=" + tmp.File("d") + " /DIR2=" + tmp.File("d") + " /STARTDIV=2";
        ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, tmp.Path().c_str(), &si,
                                   &pi));
        TTopWindows top{pi.dwProcessId};
        // Polls for up to 20 s until done.txt appears or a message box is seen. The snapshot is
        // rebuilt on each round, so windows that have closed drop out.
        for (DWORD end = GetTickCount() + 20000; GetTickCount() < end && !Done() && top.boxes.empty();
             Sleep(20)) {
            top = TTopWindows{pi.dwProcessId};
            EnumWindows(CollectOfProcess, reinterpret_cast<LPARAM>(&top));
        }
        boxes = top.boxes;
        // whileOpen runs only after a complete run, while VELK still holds its state, for example
        // to read the clipboard it filled.
        if (Done() && whileOpen) whileOpen();
        if (top.form) PostMessageA(top.form, WM_CLOSE, 0, 0);
        // A VELK that has not ended 10 s after WM_CLOSE is terminated with code 99.
        if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        // The streamed boxes[0] is evaluated only when the assertion fails, that is, when the list
        // is not empty.
        ASSERT_TRUE(boxes.empty()) << boxes[0];
        ASSERT_TRUE(Done());
    }
    std::string Out() const { return tmp.File("out.ini"); }
    bool Done() const { return PathExists(tmp.File("done.txt")); }
    int Num(const char* key) const
    {
        // -999 marks a key the program never wrote, so a missing result cannot pass for 0 or -1.
        return static_cast<int>(GetPrivateProfileIntA("R", key, -999, Out().c_str()));
    }
    // A statement that writes the number n under key.
    std::string Put(const std::string& key, const std::string& n) const
    {
        // n is a VTL expression such as #_RESULT or a variable name, written as it stands.
        return "  SetIniDataInt('" + Out() + "', 'R', '" + key + "', " + n + ");\r\n";
    }
    // A statement that writes the string s into the file name.
    std::string Save(const std::string& name, const std::string& s) const
    {
        // s is a VTL expression, for example a quoted literal or $s.
        return "  WriteTextFile('" + tmp.File(name) + "', " + s + ", 0);\r\n";
    }

    TTempDir tmp;
    std::string exe;
    std::vector<std::string> boxes;
};

TEST_F(VelkViews, TheTextViewLoadsShiftJisFindsSelectsAndReadsBack)
{
    // Every line ending, and characters whose second byte is a backslash.
    const std::string text = "一行目 abc\r\nかなABCかな\nソース表\r最後の行かな";
    WriteBytes(tmp.File("d\\本文.txt"), text);
    const std::string file = tmp.File("d\\本文.txt");
    // The missing file is loaded first and must give 0; the real file then gives 1 and four lines.
    std::string p = "  LoadFromFileToITV(1, '" + tmp.File("d\\無い.txt") + "');\r\n" + Put("MISSING", "#_RESULT") +
                    "  LoadFromFileToITV(1, '" + file + "');\r\n" + Put("LOAD", "#_RESULT") +
                    "  GetLineCountITV(1, #n);\r\n" + Put("LINES", "#n") +
                    "  GetITVText(1, $s);\r\n" + Save("all.out", "$s") +
                    "  GetLineITV(1, 2, $s);\r\n" + Save("line2.out", "$s");
    // Plain search: both hits on line 1, one on line 3, then a miss that
    // keeps the last hit's place.
    p += "  FindInitITV(1, 'かな', 2);\r\n";
    const char* steps[] = {"FindStartITV", "FindDownITV", "FindDownITV", "FindDownITV", "FindUpITV"};
    for (int i = 0; i < 5; ++i) {
        const std::string k = "K" + std::to_string(i);
        // Keys KiC, KiL and KiN hold the column, line and length after step i.
        p += std::string("  ") + steps[i] + "(1, #c, #l, #n);\r\n" + Put(k + "C", "#c") + Put(k + "L", "#l") +
             Put(k + "N", "#n");
    }
    // ASCII case folding, then the hit selected and read back.
    p += "  FindInitITV(1, 'abc', 3);\r\n  FindStartITV(1, #c, #l, #n);\r\n  FindDownITV(1, #c, #l, #n);\r\n" +
         Put("FC", "#c") + Put("FL", "#l") + "  SetSelectInfoITV(1, #c, #l, #n);\r\n  GetSelectStrITV(1, $s);\r\n" +
         Save("sel.out", "$s") +
         // Over a line end that was a lone CR: it reads back as CR LF.
         "  SetSelectInfoITV(1, 6, 2, 4);\r\n  GetSelectStrITV(1, $s);\r\n" + Save("cross.out", "$s") +
         "  SetSelectInfoITV(1, 11, 1, -4);\r\n  GetSelectStrITV(1, $s);\r\n" + Save("back.out", "$s") +
         "  GetSelectInfoITV(1, #c, #l, #a, #b, #n);\r\n" + Put("BC", "#c") + Put("BL", "#l") + Put("BA", "#a") +
         Put("BB", "#b") + Put("BN", "#n") + "  CloseITV(1);\r\n" + Put("CLOSE", "#_RESULT") + "  CloseITV(3);\r\n" +
         Put("BAD", "#_RESULT");
    Run("#c = 0, #l = 0, #n = 0, #a = 0, #b = 0, $s = ''", p);
    EXPECT_EQ(Num("MISSING"), 0);
    EXPECT_EQ(Num("LOAD"), 1);
    EXPECT_EQ(Num("LINES"), 4);
    // Every line end reads back as CR LF, including the last line's absence.
    EXPECT_EQ(ReadBytes(tmp.File("all.out")), "一行目 abc\r\nかなABCかな\r\nソース表\r\n最後の行かな");
    EXPECT_EQ(ReadBytes(tmp.File("line2.out")), "ソース表\r\n");
    const int hits[5][3] = {{0, 1, 4}, {7, 1, 4}, {8, 3, 4}, {8, 3, -1}, {8, 3, 4}};
    for (int i = 0; i < 5; ++i) {
        const std::string k = "K" + std::to_string(i);
        EXPECT_EQ(Num((k + "C").c_str()), hits[i][0]) << steps[i] << " " << i;
        EXPECT_EQ(Num((k + "L").c_str()), hits[i][1]) << steps[i] << " " << i;
        EXPECT_EQ(Num((k + "N").c_str()), hits[i][2]) << steps[i] << " " << i;
    }
    EXPECT_EQ(Num("FC"), 4);
    EXPECT_EQ(Num("FL"), 1);
    EXPECT_EQ(ReadBytes(tmp.File("sel.out")), "ABC");
    EXPECT_EQ(ReadBytes(tmp.File("cross.out")), "表\r\n");
    EXPECT_EQ(ReadBytes(tmp.File("back.out")), "かな");
    // Made backwards: the later corner first, the length negated.
    EXPECT_EQ(Num("BC"), 11);
    EXPECT_EQ(Num("BL"), 1);
    EXPECT_EQ(Num("BA"), 7);
    EXPECT_EQ(Num("BB"), 1);
    EXPECT_EQ(Num("BN"), -4);
    EXPECT_EQ(Num("CLOSE"), 1);
    // Closing pane 3's view gives 0, while closing pane 1's view gave 1.
    EXPECT_EQ(Num("BAD"), 0);
}

TEST_F(VelkViews, ImageBuiltinsShowPicturesThroughThePluginsAndTheClipboard)
{
    const std::string pic = tmp.File("d\\絵.vpc"), arc = tmp.File("d\\絵.var");
    WriteBytes(pic, MakeTestPicture(8, 6, 4).Vpic());
    WriteBytes(arc, MakeVarc({{"中の絵.vpc", MakeTestPicture(4, 3, 3).Vpic()}}));
    // The 24-bit 5x3 bitmap is placed before VELK starts, so GetClipBMP(2) reads it.
    ASSERT_TRUE(PutBitmapOnClipboard(MakeTestPicture(24, 5, 3)));
    struct TStep {
        const char* key;
        std::string statement;
        int expected;
    };
    // Each statement is followed by writing #_RESULT under its key.
    const std::vector<TStep> steps = {
        {"BADPANE", "LoadGraphic(3, '" + pic + "')", -1},
        {"MISSING", "LoadGraphic(1, '" + tmp.File("d\\無い.vpc") + "')", 1},
        {"NOTPIC", "LoadGraphic(1, '" + tmp.File("VELK.INI") + "')", 16},
        {"LOAD", "LoadGraphic(1, '" + pic + "')", 0},
        {"MODEBAD", "SetAdjustGrphSize(1, 5)", 1},
        {"MODEPANE", "SetAdjustGrphSize(0, 1)", 1},
        {"MODESET", "SetAdjustGrphSize(1, 3)", 0},
        {"MODEGET", "GetAdjustGrphSize(#m, 1)", 0},
        {"MODEGETBAD", "GetAdjustGrphSize(#x, 9)", 1},
        {"LIST", "ListPackGraphics($t, '" + arc + "')", 0},
        {"LISTNONE", "ListPackGraphics($u, '" + pic + "')", -1},
        {"PACK", "LoadPackGraphic(2, '" + arc + "', '中の絵.vpc')", 0},
        {"PACKBAD", "LoadPackGraphic(0, '" + arc + "', '中の絵.vpc')", -1},
        {"CLIPIN", "GetClipBMP(2)", 0},
        {"CLIPINBAD", "GetClipBMP(3)", 1},
        {"CLOSE2", "CloseGraphic(2)", 0},
        {"CLIPOUTNONE", "SetClipBMP(2)", -1},
        {"CLOSEBAD", "CloseGraphic(0)", -1},
        {"CLIPOUTBAD", "SetClipBMP(0)", 1},
        {"CLIPOUT", "SetClipBMP(1)", 0},
    };
    std::string p;
    // The scrolls that follow only need to run without raising a message box, because Run fails on
    // any box.
    for (const TStep& s : steps) p += "  " + s.statement + ";\r\n" + Put(s.key, "#_RESULT");
    p += Put("MODE", "#m") + Put("UNTOUCHED", "#x") + Save("list.out", "$t") + Save("none.out", "$u") +
         "  GrphDown(1, 1);\r\n  GrphRight(1, 0);\r\n  GrphUp(7, 0);\r\n" +
         // The masks were searched and the plug-ins are kept: unchanged.
         "  SetSPI('*.none');\r\n  GetSPI($t);\r\n" + Save("spi.out", "$t") + "  GetPackSPI($t);\r\n" +
         Save("packspi.out", "$t");
    TNkDIB copied;
    // #x = 77 and $u = 'kept' show that the failed get and list leave their targets as they were.
    // -5 is replaced by mode 3.
    Run("#m = -5, #x = 77, $t = '', $u = 'kept'", p, [&] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        // The clipboard is read after done.txt appears and before WM_CLOSE, so it holds what
        // SetClipBMP(1) put there.
        if (HANDLE block = GetClipboardData(CF_DIB)) copied = DibFromClipboardBlock(static_cast<HGLOBAL>(block));
        CloseClipboard();
    });
    for (const TStep& s : steps) EXPECT_EQ(Num(s.key), s.expected) << s.key << ": " << s.statement;
    EXPECT_EQ(Num("MODE"), 3);
    EXPECT_EQ(Num("UNTOUCHED"), 77);
    EXPECT_EQ(ReadBytes(tmp.File("list.out")), "中の絵.vpc");
    EXPECT_EQ(ReadBytes(tmp.File("none.out")), "kept");
    EXPECT_EQ(ReadBytes(tmp.File("spi.out")), tmp.File("plugins\\*.spi"));
    EXPECT_EQ(ReadBytes(tmp.File("packspi.out")), tmp.File("plugins\\*.spi"));
    // Pane 1's picture, decoded by the plug-in, is what VELK left there.
    ASSERT_EQ(copied.Width(), 6);
    ASSERT_EQ(copied.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(copied.Pixel(x, y), ExpectedPixel(8, x, y)) << x << "," << y;
}

}  // namespace
