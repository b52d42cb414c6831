/*
 * Turns window input into interpreter calls without touching any window. The free functions build
 * flag words and mouse codes from message data and button state. TWheelAccumulator turns wheel
 * deltas into whole notches. TInputDispatcher is the gate that every call passes. Dispatch checks
 * Accepts, marks the dispatcher busy for the whole run, adds the held keys to the flags and calls
 * the run hook. The afterDispatch hook runs last, even when the run throws.
 */
#include "mainwindow/inputdispatch.h"

int FlagsOfState(bool shift, bool alt, bool ctrl, bool left, bool right, bool middle)
{
    // Each true argument contributes its own bit; all false gives 0.
    return (shift ? kInputShift : 0) | (alt ? kInputAlt : 0) | (ctrl ? kInputCtrl : 0) |
           (left ? kInputLeftButton : 0) | (right ? kInputRightButton : 0) | (middle ? kInputMiddleButton : 0);
}

bool IsDispatchedChar(int c)
{
    // Four closed ranges of character codes; anything outside them, including negatives and values
    // above 126, is not dispatched.
    return (c >= 42 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

int KeyMessageFlags(LPARAM lParam, bool shift, bool ctrl)
{
    // Bit 29 of a key message's lParam is the context code, set while Alt is held.
    const bool alt = (static_cast<unsigned long>(lParam) & (1ul << 29)) != 0;
    return FlagsOfState(shift, alt, ctrl, false, false, false);
}

int MouseMessageFlags(WPARAM keys, bool alt)
{
    // Each masked key bit is converted to bool, so any nonzero bit counts as held.
    return FlagsOfState(keys & MK_SHIFT, alt, keys & MK_CONTROL, keys & MK_LBUTTON, keys & MK_RBUTTON,
                        keys & MK_MBUTTON);
}

std::optional<TMouseAction> MouseDownAction(TMouseButton button, bool dbl, bool useLClick)
{
    const int d = dbl ? kInputDoubleClick : 0;
    switch (button) {
    case TMouseButton::Left:
        // A left double click is raised whatever useLClick says; only the single press depends on
        // it.
        if (dbl) return TMouseAction{kLDblClick, kInputLeftButton | d};
        if (useLClick) return TMouseAction{kLDown, kInputLeftButton};
        return std::nullopt;
    case TMouseButton::Right: return TMouseAction{dbl ? kRDblClick : kRDown, kInputRightButton | d};
    case TMouseButton::Middle: return TMouseAction{dbl ? kMDblClick : kMDown, kInputMiddleButton | d};
    // The window raises no X1DOWN or X2DOWN.
    case TMouseButton::X1: return dbl ? std::optional<TMouseAction>(TMouseAction{kX1DblClick, d}) : std::nullopt;
    case TMouseButton::X2: return dbl ? std::optional<TMouseAction>(TMouseAction{kX2DblClick, d}) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<TMouseAction> MouseUpAction(TMouseButton button, bool useLClick)
{
    switch (button) {
    case TMouseButton::Left:
        // Without useLClick a left release raises nothing, which matches the press.
        if (useLClick) return TMouseAction{kLClick, kInputLeftButton};
        return std::nullopt;
    case TMouseButton::Right: return TMouseAction{kRClick, kInputRightButton};
    case TMouseButton::Middle: return TMouseAction{kMClick, kInputMiddleButton};
    case TMouseButton::X1: return TMouseAction{kX1Click, 0};
    case TMouseButton::X2: return TMouseAction{kX2Click, 0};
    }
    return std::nullopt;
}

int TWheelAccumulator::Add(int delta)
{
    // A turn in the other direction starts afresh: a part left over from
    // the last turn must not swallow the first notch of this one.
    if ((rest_ > 0 && delta < 0) || (rest_ < 0 && delta > 0)) rest_ = 0;
    rest_ += delta;
    // Integer division truncates toward zero, so the remainder keeps the sign of the turn.
    // Example: rest 60, Add(90) gives rest 150, 1 notch, rest 30; Add(-200) from rest -40 gives
    // -240, -2 notches, rest 0.
    const int notches = rest_ / WHEEL_DELTA;
    rest_ -= notches * WHEEL_DELTA;
    return notches;
}

bool TInputDispatcher::Accepts() const
{
    // The ready hook must be set and return true; an unset programRunning hook counts as no
    // program running.
    return !busy_ && hooks_.ready && hooks_.ready() && !(hooks_.programRunning && hooks_.programRunning());
}

bool TInputDispatcher::Dispatch(TInputCall call)
{
    if (!Accepts()) return false;
    // Busy is cleared first, then the window catches up (also when the
    // run raised).
    struct TAfter {
        const std::function<void()>& f;
        ~TAfter()
        {
            if (f) f();
        }
    } after{hooks_.afterDispatch};
    // Declared after `after`, so it is destroyed first: busy is restored before afterDispatch
    // runs.
    TBusyScope busy(*this);
    // The held keys are OR'ed in, so bits the caller already set are kept.
    if (hooks_.heldFlags) call.flags |= hooks_.heldFlags();
    if (hooks_.run) hooks_.run(call);
    return true;
}

bool DenySuspendQuery(bool denySuspend, bool& stopRequest)
{
    // stopRequest is left untouched when the query is denied.
    if (denySuspend) return true;
    stopRequest = true;
    return false;
}
