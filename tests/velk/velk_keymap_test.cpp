// VELK.exe run for real with keys posted to its window: bindings of a
// program compiled by VELKC get their codes, indexes and flags, #PREKEY
// switches the key set for one input, a key during a run is dropped, the
// stop key ends a runaway loop, failing bindings leave the window working;
// and a session with the bundled key assignments.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/testsupport.h"
#include "velk/velkinput.h"

namespace {

struct TTops {
    DWORD pid;
    HWND form = nullptr;
    std::vector<HWND> boxes;
};

// Top-level windows of the process: the main window and message boxes.
TTops FindTops(DWORD pid)
{
    TTops t{pid, nullptr, {}};
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner != pid || !IsWindowVisible(h)) continue;
        char cls[64] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (std::string(cls) == "TVELKForm") t.form = h;
        if (std::string(cls) == "TMsgForm" || std::string(cls) == "#32770") t.boxes.push_back(h);
    }
    return t;
}

// The texts of a window's descendants, one a line.
std::string ChildTexts(HWND parent)
{
    std::string all;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char text[1024] = {};
        GetWindowTextA(h, text, sizeof text);
        all += std::string(text) + "\n" + ChildTexts(h);
    }
    return all;
}

HWND FirstChildOfClass(HWND parent, const char* cls)
{
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        char c[64] = {};
        GetClassNameA(h, c, sizeof c);
        if (lstrcmpiA(c, cls) == 0) return h;
        if (HWND inner = FirstChildOfClass(h, cls)) return inner;
    }
    return nullptr;
}

class TVelkRun {
public:
    TVelkRun(const std::string& exe, const std::string& args, const std::string& dir)
    {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string cmd = "\"" + exe + "\" " + args;
        started_ = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi_);
    }
    ~TVelkRun()
    {
        if (!started_) return;
        if (form) PostMessageA(form, WM_CLOSE, 0, 0);
        if (WaitFor([&] { return Answer(), WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }, 10000) == false)
            TerminateProcess(pi_.hProcess, 99);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    // Polls until done answers true or the time is up.
    template <class F>
    static bool WaitFor(F done, unsigned ms)
    {
        for (DWORD end = GetTickCount() + ms; GetTickCount() < end; Sleep(20))
            if (done()) return true;
        return false;
    }
    // Answers every open message box with its first button, keeping its text.
    void Answer()
    {
        for (HWND b : FindTops(pi_.dwProcessId).boxes) {
            boxTexts.push_back(ChildTexts(b));
            if (HWND button = FirstChildOfClass(b, "Button"))
                PostMessageA(button, BM_CLICK, 0, 0);
            else
                PostMessageA(b, WM_COMMAND, IDOK, 0);
            Sleep(50);
        }
    }
    bool Start()
    {
        if (!started_) return false;
        WaitFor([&] { return (form = FindTops(pi_.dwProcessId).form) != nullptr; }, 20000);
        return form != nullptr;
    }
    HWND Pane(int n)
    {
        HWND found = nullptr;
        int seen = 0;
        Panes(form, n, seen, found);
        return found;
    }
    // Keys go to the main window: it takes them for the focused pane. A key
    // that arrives while a binding runs is dropped by design, so each one
    // waits until the program is idle again.
    void Key(int vk, bool alt = false)
    {
        PostMessageA(form, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), alt ? (1 << 29) : 0);
        PostMessageA(form, alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), alt ? (1 << 29) : 0);
        Idle();
    }
    void Char(char c)
    {
        PostMessageA(form, WM_CHAR, static_cast<unsigned char>(c), 0);
        Idle();
    }
    void Idle()
    {
        Sleep(150);
        WaitForInputIdle(pi_.hProcess, 5000);
        Ready();
    }
    // Waits until the window says an input now would run its binding: the
    // last run has ended (its own pump answers "not ready").
    bool Ready(unsigned ms = 10000)
    {
        return WaitFor(
            [&] {
                DWORD_PTR ready = 0;
                return SendMessageTimeoutA(form, kInputReadyQuery, 0, 0, SMTO_NORMAL, 1000, &ready) && ready == 1;
            },
            ms);
    }
    // The window of VELK's thread that has the keyboard focus.
    HWND Focus()
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(pi_.dwThreadId, &info);
        return info.hwndFocus ? info.hwndFocus : form;
    }
    std::string Texts() { return ChildTexts(form); }

    HWND form = nullptr;
    std::vector<std::string> boxTexts;

private:
    static void Panes(HWND parent, int n, int& seen, HWND& found)
    {
        for (HWND h = GetWindow(parent, GW_CHILD); h && !found; h = GetWindow(h, GW_HWNDNEXT)) {
            char c[64] = {};
            GetClassNameA(h, c, sizeof c);
            if (std::string(c) == "TUNCListBox" && ++seen == n) found = h;
            Panes(h, n, seen, found);
        }
    }
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

class VelkKeymapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe = tmp.File("VELK.exe");
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "VELK.exe").c_str(), exe.c_str(), FALSE));
        for (const char* d : {"d1", "d2", "d1\\サブフォルダ", "d1\\サブフォルダ\\奥"})
            CreateDirectoryA(tmp.File(d).c_str(), nullptr);
        for (const char* f : {"d1\\b.txt", "d1\\c.txt", "d1\\ソース.txt", "d2\\表示.dat"})
            WriteBytes(tmp.File(f), "12345");
        WriteBytes(tmp.File("VELK.INI"), "[CONFIG]\r\nDEFAULTDIR1=" + tmp.File("d1") + "\r\nDEFAULTDIR2=" +
                                              tmp.File("d2") + "\r\nSTARTDIV=2\r\nDIVMODE=1\r\n");
    }
    std::string Compile(const std::string& source)
    {
        WriteBytes(tmp.File("T.SRC"), source);
        TProcessResult r = RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /ST.SRC /BT.KEY", tmp.Path());
        EXPECT_TRUE(PathExists(tmp.File("T.KEY"))) << r.output;
        return tmp.File("T.KEY");
    }
    std::string Logger();
    // Posts the key until its line is logged anew (a key that comes while
    // the window still ends a run or closes a box is dropped by design).
    bool KeyRuns(TVelkRun& v, int vk, const std::string& line)
    {
        const std::size_t from = Log().size();
        return TVelkRun::WaitFor(
            [&] {
                v.Answer();
                v.Key(vk);
                return Log().find(line, from) != std::string::npos;
            },
            10000);
    }
    // Empty while the file is missing or being written.
    std::string Log()
    {
        try {
            return ReadBytes(tmp.File("log.txt"));
        } catch (const std::exception&) {
            return "";
        }
    }
    bool LogHas(TVelkRun& v, const std::string& line, unsigned ms = 10000)
    {
        return TVelkRun::WaitFor([&] { return v.Answer(), Log().find(line) != std::string::npos; }, ms);
    }

    TTempDir tmp;
    std::string exe;
};

// Each binding writes: its name, key code, start index and flags word.
const char* const kLoggerTemplate =
    "#GLOBALVAR #n;\r\n"
    "#SUB L($k)\r\n{\r\n  VAR $a, $b, $c;\r\n"
    "  IntToStr($a, #_KEYCODE); IntToStr($b, #_STARTINDEX);\r\n"
    "  IntToStr($c, #_SHIFTKEY + #_ALTKEY * 2 + #_CTRLKEY * 4 + #_LBTNKEY * 8 + #_RBTNKEY * 16 + #_MBTNKEY * 32);\r\n"
    "  WriteTextFile('@LOG@', $k + ' ' + $a + ' ' + $b + ' ' + $c + $_CRLF, 1);\r\n}\r\n"
    "#PREKEY { IF (#_KEYCODE == 65) THEN { ChangeKeySet('EDIT'); }; }\r\n"
    "#INIT { L('INIT'); }\r\n"
    "#KEY DOWN { L('DOWN'); CursorDown(); }\r\n"
    "#KEY ALT+X { L('ALTX'); }\r\n"
    "#KEY F10 { L('F10'); }\r\n"
    "#KEY ; { L('SEMI'); }\r\n"
    "#KEY A { L('A-default'); }\r\n"
    "#KEY B { L('B-' + $_KEYSET); }\r\n"
    "#KEYSET = 'edit' A { L('A-edit'); }\r\n"
    "#KEY F01 { L('LOOP'); WHILE (TRUE) DO { #n = #n + 1; }; }\r\n"
    "#KEY F02 { L('F02'); }\r\n"
    "#KEY F03 { #n = 1 / 0; L('not reached'); }\r\n"
    "#KEY F04 { AllMark(1); L('not reached'); }\r\n"
    "#KEY F05 { #n = 0; WHILE (#n < 100000000) DO { #n = #n + 1; }; L('F05 done'); }\r\n"
    "#KEY RCLICK { L('RCLICK'); }\r\n"
    "#KEY CTRL+SHIFT+C { L('CTRL-SHIFT-C'); }\r\n";

// The log goes to a full path: the current directory follows the pane.
std::string VelkKeymapTest::Logger()
{
    std::string s = kLoggerTemplate;
    s.replace(s.find("@LOG@"), 5, tmp.File("log.txt"));
    return s;
}

TEST_F(VelkKeymapTest, BindingsRunWithTheirCodesAndTheWindowSurvivesRunawayAndFailingBindings)
{
    const std::string key = Compile(Logger());
    TVelkRun v(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + key, tmp.Path());
    ASSERT_TRUE(v.Start());
    ASSERT_TRUE(LogHas(v, "INIT 0 0 0"));
    const HWND p1 = v.Pane(1);
    ASSERT_NE(p1, nullptr);

    // Keys, an Alt combination, F10, a character, #PREKEY's key set for one input.
    v.Key(VK_DOWN);
    ASSERT_TRUE(LogHas(v, "DOWN 40 0 0"));
    v.Key(VK_DOWN);
    ASSERT_TRUE(LogHas(v, "DOWN 40 1 0"));
    v.Key('X', true);
    EXPECT_TRUE(LogHas(v, "ALTX 88 2 2"));
    v.Key(VK_F10);
    EXPECT_TRUE(LogHas(v, "F10 121 2 0"));
    v.Char(';');
    EXPECT_TRUE(LogHas(v, "SEMI 59 2 0"));
    v.Key('A');
    v.Key('B');
    EXPECT_TRUE(LogHas(v, "B- 66"));
    EXPECT_NE(Log().find("A-edit 65"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("A-default"), std::string::npos) << Log();
    // A right click on no entry.
    RECT client{};
    GetClientRect(p1, &client);
    PostMessageA(p1, WM_RBUTTONUP, 0, MAKELPARAM(client.right - 2, client.bottom - 2));
    EXPECT_TRUE(LogHas(v, "RCLICK 5 -1 16"));

    // A runaway loop: a key meanwhile is dropped, the stop key ends the
    // loop, the next key runs.
    PostMessageA(v.form, WM_KEYDOWN, VK_F1, 0);
    ASSERT_TRUE(LogHas(v, "LOOP"));
    EXPECT_FALSE(v.Ready(300)) << "the window says it is ready while a binding runs";
    PostMessageA(v.form, WM_KEYDOWN, VK_F2, 0);
    Sleep(300);
    PostMessageA(p1, WM_KEYDOWN, VK_CANCEL, 0);
    EXPECT_TRUE(TVelkRun::WaitFor([&] { return v.Texts().find("VTLを強制終了") != std::string::npos; }, 10000));
    EXPECT_EQ(Log().find("F02"), std::string::npos) << Log();
    EXPECT_TRUE(KeyRuns(v, VK_F2, "F02 113"));
    // Pause stops too.
    PostMessageA(v.form, WM_KEYDOWN, VK_F1, 0);
    Sleep(300);
    PostMessageA(p1, WM_KEYDOWN, VK_PAUSE, 0);
    EXPECT_TRUE(KeyRuns(v, VK_F2, "F02 113")) << Log();

    // A binding that raises, and one that calls a builtin not built: the
    // run ends with its message, the next key runs.
    for (int vk : {VK_F3, VK_F4}) {
        SCOPED_TRACE(vk);
        v.boxTexts.clear();
        const std::size_t before = Log().size();
        v.Key(vk);
        EXPECT_TRUE(TVelkRun::WaitFor([&] { return v.Answer(), !v.boxTexts.empty(); }, 10000));
        EXPECT_TRUE(KeyRuns(v, VK_F2, "F02"));
        EXPECT_GT(Log().size(), before);
        EXPECT_EQ(Log().find("not reached"), std::string::npos);
    }
    std::string boxes;
    for (const std::string& b : v.boxTexts) boxes += b;
    EXPECT_NE(boxes.find("未定義の手続き文"), std::string::npos) << boxes;
}

// Typed for real: the modifiers come from the keyboard state.
TEST_F(VelkKeymapTest, TypedKeysCarryTheirModifiers)
{
    const std::string key = Compile(Logger());
    TVelkRun v(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + key, tmp.Path());
    ASSERT_TRUE(v.Start());
    ASSERT_TRUE(LogHas(v, "INIT"));
    // Typing reaches the foreground window only; another test's window may
    // still hold it for a moment.
    ASSERT_TRUE(TVelkRun::WaitFor(
        [&] {
            SetForegroundWindow(v.form);
            return GetForegroundWindow() == v.form;
        },
        10000));
    Sleep(300);
    // A key typed while a binding still ends is dropped by design: each
    // key waits for the window to be ready again.
    auto type = [&](std::vector<WORD> keys) {
        ASSERT_TRUE(v.Ready());
        std::vector<INPUT> in;
        for (WORD k : keys) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = k;
            in.push_back(i);
        }
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = *it;
            i.ki.dwFlags = KEYEVENTF_KEYUP;
            in.push_back(i);
        }
        SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    };
    type({VK_CONTROL, VK_SHIFT, 'C'});
    EXPECT_TRUE(LogHas(v, "CTRL-SHIFT-C 67 0 5")) << Log();
    type({VK_MENU, 'X'});
    EXPECT_TRUE(LogHas(v, "ALTX 88 0 2")) << Log();
    type({VK_OEM_1});  // ";" on the US layout: a character binding
    EXPECT_TRUE(LogHas(v, "SEMI 59 0 0")) << Log();
    type({VK_DOWN});
    EXPECT_TRUE(LogHas(v, "DOWN 40 0 0")) << Log();
}

TEST_F(VelkKeymapTest, StopKeyWithNothingRunningAsksBeforeQuitting)
{
    const std::string key = Compile(Logger());
    TVelkRun v(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + key, tmp.Path());
    ASSERT_TRUE(v.Start());
    ASSERT_TRUE(LogHas(v, "INIT"));
    // The first button is "&NO": the window stays.
    PostMessageA(v.Pane(1), WM_KEYDOWN, VK_CANCEL, 0);
    EXPECT_TRUE(TVelkRun::WaitFor([&] { return v.Answer(), !v.boxTexts.empty(); }, 10000));
    ASSERT_FALSE(v.boxTexts.empty());
    EXPECT_NE(v.boxTexts[0].find("終了しますか？"), std::string::npos) << v.boxTexts[0];
    EXPECT_TRUE(KeyRuns(v, VK_F2, "F02"));
    EXPECT_TRUE(IsWindow(v.form));
}

// The bundled key assignments, as a user meets them.
TEST_F(VelkKeymapTest, BundledKeyMapMovesMarksEntersAndLeavesDirectoriesAndSwitchesPanes)
{
    const std::string bundled = TestProgramDir() + "VELK.KEY";
    ASSERT_TRUE(PathExists(bundled));
    TVelkRun v(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + bundled, tmp.Path());
    ASSERT_TRUE(v.Start());
    // #INIT shows nothing.
    Sleep(1500);
    v.Answer();
    EXPECT_TRUE(v.boxTexts.empty()) << v.boxTexts[0];
    auto shows = [&](const std::string& text) {
        return TVelkRun::WaitFor([&] { return v.Answer(), v.Texts().find(text) != std::string::npos; }, 10000);
    };
    // ".", "..", three directories, three files; the cursor on the first.
    v.Key(VK_END);
    EXPECT_TRUE(shows("ソース.txt"));
    v.Key(VK_HOME);
    v.Key(VK_DOWN);
    v.Key(VK_DOWN);
    EXPECT_TRUE(shows("サブフォルダ")) << v.Texts();
    // Space marks and moves down; "*" inverts every mark.
    v.Key(VK_SPACE);
    EXPECT_TRUE(shows("      1/      6")) << v.Texts();
    v.Char('*');
    EXPECT_TRUE(shows("      3/      6")) << v.Texts();
    v.Char('*');
    EXPECT_TRUE(shows("      1/      6")) << v.Texts();
    // Enter on the directory, Backspace back: the cursor is on it again.
    v.Key(VK_UP);
    v.Key(VK_RETURN);
    EXPECT_TRUE(shows("d1\\サブフォルダ")) << v.Texts() << (v.boxTexts.empty() ? "" : v.boxTexts[0]);
    v.Key(VK_BACK);
    EXPECT_TRUE(TVelkRun::WaitFor([&] {
        const std::string t = v.Texts();
        return t.find("d1\\サブフォルダ") == std::string::npos && t.find("\tサブフォルダ\t") != std::string::npos;
    }, 10000)) << v.Texts();
    // Incremental search with "/": type, Enter.
    v.Char('/');
    HWND box = nullptr;
    EXPECT_TRUE(TVelkRun::WaitFor([&] { return (box = v.Focus()) != v.Pane(1) && box != nullptr; }, 5000));
    for (char c : std::string("c.")) PostMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 0);
    PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(shows("c.txt"));
    EXPECT_TRUE(TVelkRun::WaitFor([&] { return v.Focus() == v.Pane(1); }, 5000));
    // The other pane by a click; its keys act there.
    const HWND p2 = v.Pane(2);
    PostMessageA(p2, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(p2, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(TVelkRun::WaitFor([&] { return v.Focus() == p2; }, 5000));
    v.Key(VK_END);
    EXPECT_TRUE(shows("表示.dat"));
    // Tab goes back to the first pane.
    v.Key(VK_TAB);
    EXPECT_TRUE(TVelkRun::WaitFor([&] { return v.Focus() == v.Pane(1); }, 5000));
    // F3 shows the cursor's file as text in the pane (its view takes the
    // focus); Esc, bound in the viewing key set, gives the list back.
    v.Key(VK_F3);
    EXPECT_TRUE(TVelkRun::WaitFor([&] { return v.Focus() != v.Pane(1) && v.Focus() != v.form; }, 5000));
    v.Key(VK_ESCAPE);
    EXPECT_TRUE(TVelkRun::WaitFor([&] { return v.Focus() == v.Pane(1); }, 5000));
    v.Answer();
    EXPECT_TRUE(v.boxTexts.empty()) << v.boxTexts[0];
}

}  // namespace

namespace {

// The pane builtins on real directories, run by #INIT inside VELK.exe: the
// cursor name comes from the mark snapshot (the cursor entry when nothing
// is marked), rebuilt after each move.
TEST_F(VelkKeymapTest, PaneBuiltinsOnRealDirectoriesWithJapaneseNames)
{
    WriteBytes(tmp.File("d1\\表示.txt"), std::string(1234, 'x'));
    HANDLE h = CreateFileA(tmp.File("d1\\表示.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SYSTEMTIME st{2020, 1, 0, 2, 3, 4, 5, 0};
    FILETIME local{}, utc{};
    SystemTimeToFileTime(&st, &local);
    LocalFileTimeToFileTime(&local, &utc);
    SetFileTime(h, nullptr, nullptr, &utc);
    CloseHandle(h);
    SetFileAttributesA(tmp.File("d1\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    std::string src = Logger();
    src += "#SUB Cur($k) { VAR $s; ReloadMarkInfo(1); GetMarkFILENAME(1, $s, 0); L($k + ':' + $s); }\r\n"
           "#SUB Entry(#w, #i) { VAR $n, $a, $t, $x; IntToStr($x, #i);\r\n"
           "  GetListFILENAME(#w, $n, #i); GetListATTR(#w, $a, #i); GetListLWDATETIME(#w, $t, #i);\r\n"
           "  L('entry' + $x + ':' + $n + '|' + $a + '|' + $t); }\r\n"
           "#KEY F06\r\n{\r\n  VAR #i;\r\n"
           "  CursorTop(); CursorUp(); Cur('top-up');\r\n"
           "  CursorPrev(); Cur('top-pageup');\r\n"
           "  CursorBottom(); CursorDown(); Cur('bottom-down');\r\n"
           "  CursorNext(); Cur('bottom-pagedown');\r\n"
           "  ChDir('サブフォルダ'); Cur('in');\r\n"
           "  ChDir('..'); Cur('back');\r\n"
           "  #i = 0; WHILE (#i < 7) DO { Entry(1, #i); #i = #i + 1; };\r\n"
           "  Entry(2, 2);\r\n"
           "  Entry(3, 0);\r\n}\r\n";
    const std::string key = Compile(src);
    TVelkRun v(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + key, tmp.Path());
    ASSERT_TRUE(v.Start());
    ASSERT_TRUE(LogHas(v, "INIT"));
    v.Key(VK_F6);
    ASSERT_TRUE(TVelkRun::WaitFor([&] { return v.Answer(), !v.boxTexts.empty(); }, 15000)) << Log();
    const std::string log = Log();
    for (const char* line : {"top-up:.", "top-pageup:.", "bottom-down:表示.txt", "bottom-pagedown:表示.txt",
                             "in:.", "back:サブフォルダ", "entry0:.|", "entry2:サブフォルダ|", "entry3:b.txt|",
                             "entry5:ソース.txt|", "entry6:表示.txt|___A_|2020/01/02 03:04:05", "entry2:表示.dat|"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Attributes: the folder has D, the read-only file R.
    const std::size_t dir = log.find("entry2:サブフォルダ|");
    const std::size_t ro = log.find("entry3:b.txt|");
    ASSERT_NE(dir, std::string::npos);
    ASSERT_NE(ro, std::string::npos);
    EXPECT_NE(log.substr(dir, log.find('\n', dir) - dir).find('D'), std::string::npos) << log;
    EXPECT_NE(log.substr(ro, log.find('\n', ro) - ro).find('R'), std::string::npos) << log;
    // Window 3 ends the run with its message.
    EXPECT_NE(v.boxTexts[0].find("窓の指定が不正です : 3"), std::string::npos) << v.boxTexts[0];
    EXPECT_EQ(log.find("entry0:", log.find("entry2:表示.dat")), std::string::npos);
}

}  // namespace
