// Which inputs reach the program, with which codes and flags, and when
// they are dropped; the incremental search's pattern and order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "mainwindow/incsearch.h"
#include "mainwindow/inputdispatch.h"

namespace {

// Only 42–47, 58–64, 91–96 and 123–126 are taken. Space, 33–41, digits, letters, 127 and bytes
// above 127 are not.
TEST(InputDispatch, CharactersOfThePunctuationRangesOnly)
{
    struct TCase {
        int c;
        bool taken;
    } cases[] = {{32, false}, {41, false}, {42, true}, {47, true},  {48, false}, {57, false},
                 {58, true},  {64, true},  {65, false}, {90, false}, {91, true},  {96, true},
                 {97, false}, {122, false}, {123, true}, {126, true}, {127, false}, {0x82, false}};
    for (const TCase& c : cases) EXPECT_EQ(IsDispatchedChar(c.c), c.taken) << c.c;
}

// F17, the OEM keys and the modifier keys are not dispatched. Cancel and Pause are stop keys and
// are not dispatched either.
TEST(InputDispatch, KeysTheLanguageKnowsAndTheStopKeys)
{
    struct TCase {
        int vk;
        bool dispatched, stop;
    } cases[] = {
        {'A', true, false},       {VK_TAB, true, false},      {VK_F10, true, false},   {VK_F16, true, false},
        {VK_F17, false, false},   {VK_OEM_1, false, false},   {VK_SHIFT, false, false}, {VK_MENU, false, false},
        {VK_MULTIPLY, true, false}, {VK_CANCEL, false, true}, {VK_PAUSE, false, true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsDispatchedKey(c.vk), c.dispatched) << c.vk;
        EXPECT_EQ(IsStopKey(c.vk), c.stop) << c.vk;
    }
}

TEST(InputDispatch, FlagsOfKeyAndMouseMessages)
{
    // Alt comes from the key message's context bit, not from the state.
    EXPECT_EQ(KeyMessageFlags(1 << 29, false, false), kInputAlt);
    // Shift and Ctrl come from the two state arguments.
    EXPECT_EQ(KeyMessageFlags(0, true, true), kInputShift | kInputCtrl);
    EXPECT_EQ(MouseMessageFlags(MK_SHIFT | MK_CONTROL | MK_LBUTTON | MK_RBUTTON | MK_MBUTTON, true),
              kInputShift | kInputAlt | kInputCtrl | kInputLeftButton | kInputRightButton | kInputMiddleButton);
    EXPECT_EQ(MouseMessageFlags(0, false), 0);
}

// A single left press or release raises an action only when useLClick is set, but a left double
// click always does. Right and middle buttons raise on every case. X buttons raise only on a
// double click or a release, and carry no button flag.
TEST(InputDispatch, MouseActionsOfPressesAndReleases)
{
    using B = TMouseButton;
    struct TCase {
        B button;
        bool up, dbl, useLClick;
        int code;  // -1: nothing raised
        int flags;
    } cases[] = {
        {B::Left, false, false, false, -1, 0},
        {B::Left, false, false, true, kLDown, kInputLeftButton},
        {B::Left, false, true, false, kLDblClick, kInputLeftButton | kInputDoubleClick},
        {B::Left, true, false, false, -1, 0},
        {B::Left, true, false, true, kLClick, kInputLeftButton},
        {B::Right, false, false, false, kRDown, kInputRightButton},
        {B::Right, false, true, false, kRDblClick, kInputRightButton | kInputDoubleClick},
        {B::Right, true, false, false, kRClick, kInputRightButton},
        {B::Middle, false, false, false, kMDown, kInputMiddleButton},
        {B::Middle, false, true, false, kMDblClick, kInputMiddleButton | kInputDoubleClick},
        {B::Middle, true, false, false, kMClick, kInputMiddleButton},
        {B::X1, false, false, false, -1, 0},
        {B::X1, false, true, false, kX1DblClick, kInputDoubleClick},
        {B::X1, true, false, false, kX1Click, 0},
        {B::X2, false, true, false, kX2DblClick, kInputDoubleClick},
        {B::X2, true, false, false, kX2Click, 0},
    };
    for (const TCase& c : cases) {
        // The trace label is button*100 + up*10 + dbl, so for example Right (if 1) with a release
        // gives 110.
        SCOPED_TRACE(static_cast<int>(c.button) * 100 + c.up * 10 + c.dbl);
        const auto a = c.up ? MouseUpAction(c.button, c.useLClick) : MouseDownAction(c.button, c.dbl, c.useLClick);
        if (c.code < 0) {
            EXPECT_FALSE(a.has_value());
            continue;
        }
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->code, c.code);
        EXPECT_EQ(a->flags, c.flags);
    }
}

// Deltas add up until a whole notch of 120 is reached, and the remainder is kept. Four deltas of
// 40 give their notch on the third; 170 gives 1 and keeps 50, which the next 70 brings to a second
// notch. After 100 and then -100, the 100 is dropped, so -100 and -20 make -1.
TEST(InputDispatch, WheelPartsAddUpToWholeNotches)
{
    struct TCase {
        std::vector<int> deltas;
        std::vector<int> notches;
    } cases[] = {
        {{120}, {1}},
        {{-120}, {-1}},
        {{360}, {3}},
        {{40, 40, 40, 40}, {0, 0, 1, 0}},
        {{-30, -30, -30, -30, -30}, {0, 0, 0, -1, 0}},
        // A turn back starts afresh.
        {{100, -100, -20}, {0, 0, -1}},
        {{170, 70}, {1, 1}},
    };
    for (const TCase& c : cases) {
        TWheelAccumulator w;
        std::vector<int> got;
        for (int d : c.deltas) got.push_back(w.Add(d));
        EXPECT_EQ(got, c.notches);
    }
}

// The five hooks answer ready, running and the held flags, run the call, and run after it. The run
// hook records the call, samples Busy, can dispatch a nested key and can throw. The after hook
// counts its calls and samples Busy.
class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest()
        : d(TInputDispatcher::THooks{
              [this] { return ready; }, [this] { return running; }, [this] { return held; },
              [this](const TInputCall& c) {
                  calls.push_back(c);
                  busyInRun = d.Busy();
                  if (nested) nestedTaken = d.Dispatch({TRunKind::Key, 'B', 0, {0, 0}, 0});
                  if (raise) throw std::runtime_error("binding failed");
              },
              [this] {
                  ++afters;
                  busyAfter = d.Busy();
              }})
    {
    }
    bool ready = true, running = false, nested = false, raise = false;
    bool busyInRun = false, busyAfter = true, nestedTaken = true;
    int held = 0, afters = 0;
    std::vector<TInputCall> calls;
    TInputDispatcher d;
};

// An input is taken only when the window is ready and no program is running.
TEST_F(DispatcherTest, DroppedUntilReadyAndWhileAProgramRuns)
{
    struct TCase {
        bool ready, running;
        bool taken;
    } cases[] = {{false, false, false}, {true, true, false}, {false, true, false}, {true, false, true}};
    for (const TCase& c : cases) {
        ready = c.ready;
        running = c.running;
        calls.clear();
        EXPECT_EQ(d.Dispatch({TRunKind::Key, 'A', 3, {10, 20}, 0}), c.taken);
        EXPECT_EQ(calls.size(), c.taken ? 1u : 0u);
    }
}

// The held Ctrl and left-button flags are ORed into the caller's flags, and the index and mouse
// position pass through unchanged.
TEST_F(DispatcherTest, FlagsAreCompletedFromTheStateHeldAndTheCallKeepsItsData)
{
    held = kInputCtrl | kInputLeftButton;
    ASSERT_TRUE(d.Dispatch({TRunKind::Mouse, kRDown, 7, {11, 22}, kInputRightButton | kInputShift}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, TRunKind::Mouse);
    EXPECT_EQ(calls[0].code, kRDown);
    EXPECT_EQ(calls[0].index, 7);
    EXPECT_EQ(calls[0].mouse.x, 11);
    EXPECT_EQ(calls[0].mouse.y, 22);
    EXPECT_EQ(calls[0].flags, kInputRightButton | kInputShift | kInputCtrl | kInputLeftButton);
}

// A dispatch made from inside the run is refused. Busy is cleared and the after hook runs once per
// taken input, even when the run throws: afters reaches 2 and the exception still reaches the
// caller.
TEST_F(DispatcherTest, AnInputDuringARunIsDroppedAndBusyIsClearedEvenWhenTheRunRaises)
{
    nested = true;
    EXPECT_TRUE(d.Dispatch({TRunKind::Key, 'A', 0, {0, 0}, 0}));
    EXPECT_TRUE(busyInRun);
    EXPECT_FALSE(nestedTaken);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(d.Busy());
    EXPECT_EQ(afters, 1);
    EXPECT_FALSE(busyAfter);

    nested = false;
    raise = true;
    EXPECT_THROW(d.Dispatch({TRunKind::Key, 'A', 0, {0, 0}, 0}), std::runtime_error);
    EXPECT_FALSE(d.Busy());
    EXPECT_EQ(afters, 2);
    raise = false;
    EXPECT_TRUE(d.Dispatch({TRunKind::CharKey, ';', 0, {0, 0}, 0}));

    {
        // While a TBusyScope lives, dispatches are refused, and Accepts is true again once it
        // ends.
        TInputDispatcher::TBusyScope asking(d);
        EXPECT_FALSE(d.Dispatch({TRunKind::Key, 'A', 0, {0, 0}, 0}));
    }
    EXPECT_TRUE(d.Accepts());
}

// With true, the query is denied and stop is left false; with false, it is not denied and stop is
// set.
TEST(InputDispatch, ASuspendQueryIsDeniedOrStopsTheRunningProgram)
{
    bool stop = false;
    EXPECT_TRUE(DenySuspendQuery(true, stop));
    EXPECT_FALSE(stop);
    EXPECT_FALSE(DenySuspendQuery(false, stop));
    EXPECT_TRUE(stop);
}

TEST(IncrementalSearch, TypedTextIsFoundLiterallyFromTheStartOfTheName)
{
    struct TCase {
        const char* typed;
        const char* name;
        bool found;
    } cases[] = {
        {"a.b", "A.B.TXT", true},
        {"a.b", "AXB.TXT", false},
        {"A.B", "a.b.txt", true},
        {"c++", "C++メモ.TXT", true},
        {"a$b", "A$B", true},
        {"x(1", "X(1).TXT", true},
        {"[a]", "[A].TXT", true},
        {"[a]", "A.TXT", false},
        {"a|b", "B", false},
        {"*", "*X", true},
        {"?", "?", true},
        {"^a", "^A", true},
        {"\\", "\\X", true},
        {"b", "AB", false},
        // A trail byte that is "\" or "[" stays part of its character.
        {"表", "表示.DAT", true},
        {"ソ", "ソフト", true},
        {"\x83\x5B", "\x83\x5B\x83\x8B", true},
        {"", "ANY", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TIncSearcher s;
        ASSERT_NO_THROW(s.SetText(c.typed)) << IncSearchPattern(c.typed);
        EXPECT_EQ(s.Matches(c.name), c.found) << IncSearchPattern(c.typed);
    }
}

// The search goes from start to the last entry and then wraps to the top: start 2 finds 3, and
// start 4 wraps round to 1. A start of -1 or 9 lies outside the 5 entries and finds the first
// match from the top. No match, or no entries, gives -1.
TEST(IncrementalSearch, EntriesAreTriedFromTheStartAndThenFromTheTop)
{
    const std::vector<bool> hits = {false, true, false, true, false};
    auto match = [&](int i) { return hits[static_cast<std::size_t>(i)]; };
    struct TCase {
        int start, found;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}, {4, 1}, {-1, 1}, {9, 1}};
    for (const TCase& c : cases) EXPECT_EQ(IncSearchFind(5, c.start, match), c.found) << c.start;
    EXPECT_EQ(IncSearchFind(5, 2, [](int) { return false; }), -1);
    EXPECT_EQ(IncSearchFind(0, 0, match), -1);
}

}  // namespace
