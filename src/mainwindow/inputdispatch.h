#pragma once
// Input of the main window turned into interpreter runs, without windows:
// which keys, characters and mouse actions are taken, the codes and flags
// they get, the wheel's accumulated deltas, and the one gate every
// dispatch passes (nothing runs before the window is ready, and nothing
// while a run is going on: inputs that arrive meanwhile are dropped).

#include <windows.h>

#include <functional>
#include <optional>

#include "script-format/inputnames.h"

// The double-click bit of the flags word.
constexpr int kInputDoubleClick = 64;

// Mouse codes of the interpreter's mouse entry.
enum TMouseCode : int {
    kLDblClick = 0,
    kLClick = 1,
    kMDblClick = 2,
    kMClick = 3,
    kRDblClick = 4,
    kRClick = 5,
    kWheelUp = 6,
    kWheelDown = 7,
    kX1DblClick = 8,
    kX1Click = 9,
    kX2DblClick = 10,
    kX2Click = 11,
    kLDown = 12,
    kMDown = 13,
    kRDown = 14,
};

// Window events.
enum TWindowEvent : int { kEvResize = 0, kEvSplitMoved = 1, kEvActive = 2, kEvDeactive = 3, kEvChangeWindow = 4 };

// The keys and buttons held down now, as flag bits (kInputShift ...).
int FlagsOfState(bool shift, bool alt, bool ctrl, bool left, bool right, bool middle);

// The stop keys: Ctrl+Break and Pause.
inline bool IsStopKey(int vk) { return vk == VK_CANCEL || vk == VK_PAUSE; }
// A key code that a binding can name.
inline bool IsDispatchedKey(int vk) { return IsVirtualKey(vk); }
// The punctuation characters that reach the program as characters.
bool IsDispatchedChar(int c);

// The flags of a key from its message: Alt from the message's context bit,
// Shift and Ctrl from the state passed.
int KeyMessageFlags(LPARAM lParam, bool shift, bool ctrl);
// The flags of a mouse message from its key bits, Alt from the state passed.
int MouseMessageFlags(WPARAM keys, bool alt);

enum class TMouseButton { Left, Right, Middle, X1, X2 };

struct TMouseAction {
    int code;
    int flags;  // the button's own flag (and double click), added to the message's
};
// What a press or a double click raises; none when nothing is raised (a
// single left press without UseLCLICK, an extra button's single press).
std::optional<TMouseAction> MouseDownAction(TMouseButton button, bool dbl, bool useLClick);
// What a release raises.
std::optional<TMouseAction> MouseUpAction(TMouseButton button, bool useLClick);

// High-resolution wheels report parts of a notch: the parts add up, and a
// whole notch (120) raises one WHEELUP (positive) or WHEELDOWN.
class TWheelAccumulator {
public:
    // Adds a delta; the whole notches it completes (negative: towards the user).
    int Add(int delta);
    void Reset() { rest_ = 0; }

private:
    int rest_ = 0;
};

enum class TRunKind { CharKey, Key, Mouse, Event };

struct TInputCall {
    TRunKind kind;
    int code;
    int index;
    POINT mouse;  // client coordinates of the main window
    int flags;
};

// The one gate of every dispatch. The hooks are the window's: whether it is
// ready for bindings (#INIT done, no close begun), whether a program runs
// (#INIT, #DONE), the keys and buttons held now, and the interpreter entry.
class TInputDispatcher {
public:
    struct THooks {
        std::function<bool()> ready;
        std::function<bool()> programRunning;
        std::function<int()> heldFlags;
        std::function<void(const TInputCall&)> run;
        // After every dispatch, the run's failure included.
        std::function<void()> afterDispatch;
    };
    explicit TInputDispatcher(THooks hooks) : hooks_(std::move(hooks)) {}

    // Whether an input would be dispatched now.
    bool Accepts() const;
    // An input arriving meanwhile (any pump, a modal dialog's included)
    // finds the dispatcher busy.
    bool Busy() const { return busy_; }
    // Runs the input when accepted: flags completed from the state held
    // now; busy for the whole run. False when it was dropped.
    bool Dispatch(TInputCall call);
    // Holds the gate closed while the window itself waits in a modal box.
    class TBusyScope {
    public:
        explicit TBusyScope(TInputDispatcher& d) : d_(d), was_(d.busy_) { d_.busy_ = true; }
        ~TBusyScope() { d_.busy_ = was_; }
        TBusyScope(const TBusyScope&) = delete;
        TBusyScope& operator=(const TBusyScope&) = delete;

    private:
        TInputDispatcher& d_;
        bool was_;
    };

    // Replaces the interpreter entry (tests record the calls).
    void SetRun(std::function<void(const TInputCall&)> run) { hooks_.run = std::move(run); }

private:
    THooks hooks_;
    bool busy_ = false;
};

// Whether a suspend query is answered "no": when the window refuses
// suspending. Otherwise a running program is asked to stop.
bool DenySuspendQuery(bool denySuspend, bool& stopRequest);
