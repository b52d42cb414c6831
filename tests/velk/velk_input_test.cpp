// The main window's input in the test's own process: messages posted to
// the real window reach a recording interpreter entry with the right kind,
// code, cursor index, mouse position and flags, or are dropped; the
// window events; the incremental search box.
#include <gtest/gtest.h>

#include <windowsx.h>

#include <memory>
#include <string>
#include <vector>

#include "support/testsupport.h"
#include "ui/uifixture.h"
#include "velk/testform.h"
#include "velk/velkform.h"

namespace {

// Each TCall is a comparable copy of one dispatched TInputCall. The defaulted == lets whole
// vectors of calls be checked with EXPECT_EQ.
struct TCall {
    TRunKind kind;
    int code, index, x, y, flags;
    bool operator==(const TCall&) const = default;
};

// The printer makes gtest show a failing call's kind, code, index, position and flags instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const TCall& c)
{
    return os << "{" << static_cast<int>(c.kind) << " code " << c.code << " index " << c.index << " at " << c.x
              << "," << c.y << " flags " << c.flags << "}";
}

// Open builds d1 with a folder and six files whose names contain ".", "$", "+" and Japanese text
// for the search test. It then replaces the dispatcher's run with a recorder before showing the
// window.
class VelkInputTest : public ::testing::Test {
protected:
    void Open(const std::string& config = "", bool show = true)
    {
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        CreateDirectoryA(tmp.File("d1\\フォルダ").c_str(), nullptr);
        for (const char* n : {"a.b.txt", "a$b.txt", "axb.txt", "c++.txt", "表示.txt", "z.txt"})
            WriteBytes(tmp.File(std::string("d1\\") + n), "1234");
        CompileTestProgram(tmp, "#INIT\r\n{\r\n}\r\n");
        // The tests below use pane 2 without dividing the window themselves. Any extra settings a
        // test passes are appended after STARTDIV=2.
        WriteTestIni(tmp, tmp.File("d1"), "STARTDIV=2\r\n" + config);
        form = MakeTestForm(tmp);
        // Every dispatched input is recorded first. onRun is then called inside the run, so a test
        // can post input while a binding is running.
        form->Input().Dispatcher().SetRun([this](const TInputCall& c) {
            calls.push_back({c.kind, c.code, c.index, c.mouse.x, c.mouse.y, c.flags});
            if (onRun) onRun();
        });
        if (show) Show();
    }
    void Show()
    {
        form->ShowMain();
        Pump();
        Pump();
    }
    void TearDown() override
    {
        if (form) DestroyWindow(form->Handle());
        form.reset();
    }
    HWND Pane(int n) { return form->PaneBox(n).Handle(); }
    // The middle of an entry's row in the pane's client coordinates.
    POINT EntryPoint(int n, int i)
    {
        // This takes the centre of the row's rectangle; for example, (0,32)-(200,48) gives
        // (100,40).
        const RECT r = form->PaneBox(n).ItemRect(i);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POINT InForm(HWND from, POINT p)
    {
        // Recorded mouse positions are in the form's client coordinates, so expected points are
        // mapped from the pane into the form.
        MapWindowPoints(from, form->Handle(), &p, 1);
        return p;
    }
    std::vector<TCall> Post(HWND to, UINT message, WPARAM w, LPARAM l)
    {
        // Post clears the record, posts the message and pumps. It returns only the calls made
        // while that message was handled.
        calls.clear();
        PostMessageA(to, message, w, l);
        Pump();
        return calls;
    }

    TTempDir tmp;
    std::unique_ptr<TVELKForm> form;
    std::vector<TCall> calls;
    std::function<void()> onRun;
};

TEST_F(VelkInputTest, EachInputReachesItsEntryWithCodeIndexPositionAndFlags)
{
    Open();
    ASSERT_EQ(form->FocusedPane(), 1);
    // Key and character calls carry the cursor's index rather than the entry under the mouse.
    const int cursor = form->PaneState(1).ItemIndex();
    ASSERT_GE(cursor, 0);
    const HWND p1 = Pane(1);
    POINT mouse{0, 0};
    // Key calls report the mouse's current position, converted to form client coordinates.
    GetCursorPos(&mouse);
    ScreenToClient(form->Handle(), &mouse);
    const POINT e3 = EntryPoint(1, 3), e1 = EntryPoint(1, 1);
    const POINT f3 = InForm(p1, e3), f1 = InForm(p1, e1);
    RECT client{};
    GetClientRect(p1, &client);
    // A point 3 pixels inside the bottom-right corner is expected to lie below the last row, which
    // is why it reports index -1.
    const POINT empty{client.right - 3, client.bottom - 3};
    const POINT fe = InForm(p1, empty);
    POINT wheelAt = e1;
    // WM_MOUSEWHEEL carries screen coordinates, so the wheel point is converted to the screen
    // here.
    ClientToScreen(p1, &wheelAt);
    // Bit 29 of lParam is the context code that marks Alt held for WM_SYSKEYDOWN and WM_SYSCHAR.
    const LPARAM alt = 1 << 29;
    using K = TRunKind;
    // An empty expected vector means the message must be dropped. For example, a letter WM_CHAR
    // raises nothing while ";" raises a CharKey, and a left release without UseLCLICK, or an X1
    // press, raises nothing.
    struct TCase {
        const char* name;
        UINT message;
        WPARAM w;
        LPARAM l;
        std::vector<TCall> expected;
    } cases[] = {
        {"cursor key", WM_KEYDOWN, VK_DOWN, 0, {{K::Key, VK_DOWN, cursor, mouse.x, mouse.y, 0}}},
        {"letter as key", WM_KEYDOWN, 'A', 0, {{K::Key, 'A', cursor, mouse.x, mouse.y, 0}}},
        {"Alt combination", WM_SYSKEYDOWN, 'X', alt, {{K::Key, 'X', cursor, mouse.x, mouse.y, kInputAlt}}},
        {"F10", WM_SYSKEYDOWN, VK_F10, 0, {{K::Key, VK_F10, cursor, mouse.x, mouse.y, 0}}},
        {"Tab", WM_KEYDOWN, VK_TAB, 0, {{K::Key, VK_TAB, cursor, mouse.x, mouse.y, 0}}},
        // Not a key of the language: only its character comes (";" here).
        {"key the language does not know", WM_KEYDOWN, VK_OEM_1, 0, {{K::CharKey, ';', cursor, mouse.x, mouse.y, 0}}},
        {"shift key", WM_KEYDOWN, VK_SHIFT, 0, {}},
        {"key release", WM_KEYUP, VK_DOWN, 0, {}},
        {"punctuation character", WM_CHAR, ';', 0, {{K::CharKey, ';', cursor, mouse.x, mouse.y, 0}}},
        {"tilde", WM_CHAR, '~', 0, {{K::CharKey, '~', cursor, mouse.x, mouse.y, 0}}},
        {"letter character", WM_CHAR, 'a', 0, {}},
        {"Alt character", WM_SYSCHAR, ';', alt, {}},
        {"right press", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(e3.x, e3.y),
         {{K::Mouse, kRDown, 3, f3.x, f3.y, kInputRightButton}}},
        {"right release", WM_RBUTTONUP, 0, MAKELPARAM(e3.x, e3.y), {{K::Mouse, kRClick, 3, f3.x, f3.y, kInputRightButton}}},
        {"right press on no entry", WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(empty.x, empty.y),
         {{K::Mouse, kRDown, -1, fe.x, fe.y, kInputRightButton | kInputShift}}},
        {"right double click", WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(e1.x, e1.y),
         {{K::Mouse, kRDblClick, 1, f1.x, f1.y, kInputRightButton | kInputDoubleClick}}},
        {"left double click", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(e3.x, e3.y),
         {{K::Mouse, kLDblClick, 3, f3.x, f3.y, kInputLeftButton | kInputDoubleClick}}},
        {"left release without UseLCLICK", WM_LBUTTONUP, 0, MAKELPARAM(e3.x, e3.y), {}},
        {"middle press", WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, MAKELPARAM(e1.x, e1.y),
         {{K::Mouse, kMDown, 1, f1.x, f1.y, kInputMiddleButton | kInputCtrl}}},
        {"middle release", WM_MBUTTONUP, 0, MAKELPARAM(e1.x, e1.y), {{K::Mouse, kMClick, 1, f1.x, f1.y, kInputMiddleButton}}},
        {"X1 press", WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), MAKELPARAM(e1.x, e1.y), {}},
        {"X1 release", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), MAKELPARAM(e1.x, e1.y), {{K::Mouse, kX1Click, 1, f1.x, f1.y, 0}}},
        {"X2 double click", WM_XBUTTONDBLCLK, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(e3.x, e3.y),
         {{K::Mouse, kX2DblClick, 3, f3.x, f3.y, kInputDoubleClick}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's whole list of calls must match exactly, so one extra or missing call fails
        // that case.
        EXPECT_EQ(Post(p1, c.message, c.w, c.l), c.expected);
    }
    // The wheel: screen coordinates of the message, the cursor index; half
    // notches add up.
    const POINT fw = InForm(p1, e1);
    const int now = form->PaneState(1).ItemIndex();
    // One full notch down (-120) raises kWheelDown at once.
    EXPECT_EQ(Post(p1, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(wheelAt.x, wheelAt.y)),
              (std::vector<TCall>{{K::Mouse, kWheelDown, now, fw.x, fw.y, 0}}));
    // Two +60 deltas add up to one notch, so only the second post raises kWheelUp.
    EXPECT_TRUE(Post(p1, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), MAKELPARAM(wheelAt.x, wheelAt.y)).empty());
    EXPECT_EQ(Post(p1, WM_MOUSEWHEEL, MAKEWPARAM(0, 60), MAKELPARAM(wheelAt.x, wheelAt.y)),
              (std::vector<TCall>{{K::Mouse, kWheelUp, now, fw.x, fw.y, 0}}));
    // A single left press moves the cursor as a list box does, and raises nothing.
    const POINT e4 = EntryPoint(1, 4);
    // The press moves the cursor to row 4 but leaves the record empty.
    EXPECT_TRUE(Post(p1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(e4.x, e4.y)).empty());
    EXPECT_EQ(form->PaneState(1).ItemIndex(), 4);
    // A right press on the other pane focuses it first (the pane change is
    // raised), then the press with that pane's entry.
    const POINT o2 = EntryPoint(2, 2);
    const POINT fo2 = InForm(Pane(2), o2);
    // Two calls are expected: the kEvChangeWindow event first, then the right press with pane 2's
    // entry 2 and pane 2's point mapped into the form.
    const std::vector<TCall> got = Post(Pane(2), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(o2.x, o2.y));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, K::Event);
    EXPECT_EQ(got[0].code, kEvChangeWindow);
    EXPECT_EQ(got[1], (TCall{K::Mouse, kRDown, 2, fo2.x, fo2.y, kInputRightButton}));
    EXPECT_EQ(form->FocusedPane(), 2);
}

TEST_F(VelkInputTest, NothingIsDispatchedBeforeTheStartSectionHasRun)
{
    // The window is built but not shown, so #INIT has not run. Keys, characters and mouse releases
    // are all dropped until then.
    Open("", false);
    for (UINT m : {WM_KEYDOWN, WM_CHAR})
        EXPECT_TRUE(Post(Pane(1), m, m == WM_CHAR ? ';' : VK_TAB, 0).empty());
    EXPECT_TRUE(Post(Pane(1), WM_RBUTTONUP, 0, 0).empty());
    Show();
    // Once shown, the same Tab key produces exactly one call.
    EXPECT_EQ(Post(Pane(1), WM_KEYDOWN, VK_TAB, 0).size(), 1u);
}

TEST_F(VelkInputTest, WithUseLClickThePressReportsTheEntryUnderTheMouseNowAndTheCursorStays)
{
    Open("UseLCLICK=1\r\n");
    const HWND p1 = Pane(1);
    const int cursor = form->PaneState(1).ItemIndex();
    const POINT e3 = EntryPoint(1, 3), e5 = EntryPoint(1, 5);
    const POINT f3 = InForm(p1, e3), f5 = InForm(p1, e5);
    using K = TRunKind;
    // With UseLCLICK=1, each left press reports the entry under the mouse, first 3 and then 5.
    EXPECT_EQ(Post(p1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(e3.x, e3.y)),
              (std::vector<TCall>{{K::Mouse, kLDown, 3, f3.x, f3.y, kInputLeftButton}}));
    EXPECT_EQ(Post(p1, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(e5.x, e5.y)),
              (std::vector<TCall>{{K::Mouse, kLDown, 5, f5.x, f5.y, kInputLeftButton}}));
    // The release reports index -1, and the cursor stays where it was before the presses.
    EXPECT_EQ(Post(p1, WM_LBUTTONUP, 0, MAKELPARAM(e5.x, e5.y)),
              (std::vector<TCall>{{K::Mouse, kLClick, -1, f5.x, f5.y, kInputLeftButton}}));
    EXPECT_EQ(form->PaneState(1).ItemIndex(), cursor);
}

TEST_F(VelkInputTest, InputDuringARunIsDroppedInEveryPumpAndTheNextOneRuns)
{
    Open();
    const HWND p1 = Pane(1);
    // depth makes only the outermost run post the nested input. Any re-entry would return at once.
    int depth = 0;
    onRun = [&] {
        if (depth++ > 0) return;
        // The interpreter's own pumping, and a modal loop of a dialog.
        PostMessageA(p1, WM_KEYDOWN, 'B', 0);
        PostMessageA(p1, WM_CHAR, ';', 0);
        Pump();
        PostMessageA(p1, WM_RBUTTONDOWN, MK_RBUTTON, 0);
        Application().HandleMessage(false);
        // Every nested message, including this deactivation, adds no call, since the count must
        // stay at one.
        SendMessageA(form->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    };
    EXPECT_EQ(Post(p1, WM_KEYDOWN, 'A', 0).size(), 1u);
    // depth is reset so the next run posts its nested input again. Only 'C' may be recorded,
    // proving nothing queued earlier leaked through.
    depth = 0;
    EXPECT_EQ(Post(p1, WM_KEYDOWN, 'C', 0).size(), 1u);
    EXPECT_EQ(calls[0].code, 'C');
}

TEST_F(VelkInputTest, TheFiveWindowEvents)
{
    Open();
    using K = TRunKind;
    struct TCase {
        const char* name;
        std::function<void()> act;
        int event;
    } cases[] = {
        {"resize", [&] { SetWindowPos(form->Handle(), nullptr, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER); }, kEvResize},
        {"splitter", [&] { form->MoveSplitter(10); }, kEvSplitMoved},
        {"deactivation", [&] { SendMessageA(form->Handle(), WM_ACTIVATE, WA_INACTIVE, 0); }, kEvDeactive},
        {"activation", [&] { SendMessageA(form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0); }, kEvActive},
        {"pane change", [&] { form->FocusPane(2); }, kEvChangeWindow},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        c.act();
        Pump();
        bool seen = false;
        // Other calls may come with an action; it passes if its own event appears at least once.
        for (const TCall& call : calls) seen |= call.kind == K::Event && call.code == c.event;
        EXPECT_TRUE(seen);
    }
}

TEST_F(VelkInputTest, AClickOnTheOtherPanesHeaderFocusesItAndRunsNothing)
{
    Open();
    // Pane 2's header is found by class among the children of its panel.
    const HWND head2 = FindWindowExA(GetParent(Pane(2)), nullptr, "THeaderControl", nullptr);
    ASSERT_NE(head2, nullptr);
    // Not while a binding runs.
    onRun = [&] {
        PostMessageA(head2, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Pump();
    };
    Post(Pane(1), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(form->FocusedPane(), 1);
    onRun = nullptr;
    // With no run active, the header click focuses pane 2. Anything recorded must be an event,
    // never a key or mouse binding.
    const std::vector<TCall> got = Post(head2, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(form->FocusedPane(), 2);
    for (const TCall& c : got) EXPECT_EQ(c.kind, TRunKind::Event) << c;
}

// The search box is the panel's only edit control.
HWND SearchBox(HWND panel)
{
    // This returns the first Edit child, which is null if the panel has none.
    return FindWindowExA(panel, nullptr, "Edit", nullptr);
}

TEST_F(VelkInputTest, IncrementalSearchFindsTypedNamesLiterallyAndEndsOnEnter)
{
    Open();
    HWND box = SearchBox(GetParent(Pane(1)));
    ASSERT_NE(box, nullptr);
    // The search box stays hidden until a search is started.
    ASSERT_FALSE(IsWindowVisible(box));
    const TPaneState& pane = form->PaneState(1);
    struct TCase {
        const char* initial;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"", "A.B", "a.b.txt"}, {"", "a$", "a$b.txt"}, {"", "c+", "c++.txt"},
        {"a", "x", "axb.txt"},  {"表", "", "表示.txt"}, {"Z", "", "z.txt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The characters and Enter are queued before StartIncrementalSearch is called, so the
        // search reads them while it runs and Enter ends it.
        for (const char* p = c.typed; *p; ++p) PostMessageA(box, WM_CHAR, static_cast<unsigned char>(*p), 0);
        PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_TRUE(form->Input().StartIncrementalSearch(c.initial));
        EXPECT_FALSE(IsWindowVisible(box));
        // After Enter the box is hidden, the focus is back on pane 1 and no inactive cursor is
        // shown.
        EXPECT_FALSE(pane.ShowInactiveCursor());
        EXPECT_EQ(GetFocus(), Pane(1));
        EXPECT_EQ(pane.EntryName(pane.ItemIndex()), c.expected);
    }
    // A key in the box is left to it: no binding runs.
    calls.clear();
    PostMessageA(box, WM_KEYDOWN, 'Q', 0);
    // Q and Escape go to the box, and the search started with empty text must record only events.
    PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
    form->Input().StartIncrementalSearch("");
    for (const TCall& c : calls) EXPECT_EQ(c.kind, TRunKind::Event) << c;
}

}  // namespace
