/*
 * Turns the main window's key, character, mouse and wheel messages into interpreter runs before
 * the messages are dispatched. Hook takes only messages for the form and its children and hands
 * each to a handler that returns true when it consumes the message. Those handlers build a call
 * and give it to one dispatcher, which asks the form whether bindings are accepted, whether a run
 * is active and which keys are held, then calls Run. The stop key either flags a running program
 * or asks whether to close. The incremental search shows an edit box over a pane's header and runs
 * a nested message loop until that box is hidden, moving the pane's cursor to each match.
 */
#include "velk/velkinput.h"

#include <cstdlib>

#include "interpreter/keysrc.h"
#include "panes/completekey.h"
#include "platform/ui/application.h"
#include "velk/velkform.h"

// Last: its macros would rename members of ours that share their names.
#include <windowsx.h>

// The search box over a pane's header; leaving it ends the search.
class TInputPart::TIncBox : public TEdit {
public:
    // Called after the edit has handled WM_KILLFOCUS; the constructor sets it to hide the box,
    // which ends the search loop.
    std::function<void()> OnLeave;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base handles the message first, so the focus change is complete before OnLeave hides
        // the box.
        LRESULT r = TEdit::WndProc(message, wParam, lParam);
        if (message == WM_KILLFOCUS && OnLeave) OnLeave();
        return r;
    }
};

// The dispatcher's hooks, in order: whether bindings are accepted now, whether a program run is
// active, the held keys and buttons as flags, and the call that runs a binding; the fifth is null.
TInputPart::TInputPart(TVELKForm& form)
    : form_(form),
      dispatcher_(TInputDispatcher::THooks{[this] { return form_.life_.AcceptsBindings(); },
                                           [this] { return form_.RunActive(); }, [this] { return HeldFlags(); },
                                           [this](const TInputCall& c) { Run(c); }, nullptr})
{
    // One search box per pane, created hidden as a child of that pane's panel.
    for (int n = 1; n <= 2; ++n) {
        auto box = std::make_unique<TIncBox>();
        box->Create(n == 1 ? &form_.Panel1 : &form_.Panel2, "", ES_AUTOHSCROLL);
        box->SetVisible(false);
        box->OnChange = [this, n] {
            // Typing searches again from entry 0. A box that is not the one being searched ignores
            // the change, and settingText_ keeps the text set by StartIncrementalSearch from
            // starting a second search.
            if (searchPane_ == n && !settingText_) Search(n, 0);
        };
        // Losing focus only hides the box; the loop in StartIncrementalSearch sees that and ends
        // the search.
        box->OnLeave = [this, n] { incBox_[n - 1]->SetVisible(false); };
        incBox_[n - 1] = std::move(box);
    }
}

TInputPart::~TInputPart() = default;

bool TInputPart::Hook(MSG& msg)
{
    const HWND form = form_.Handle();
    // Messages for windows outside the form, and any that arrive before the form has a handle, are
    // left to normal dispatch.
    if (!form || !msg.hwnd || (msg.hwnd != form && !IsChild(form, msg.hwnd))) return false;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return KeyDown(msg);
    // Alt or F10 released: the system menu never opens.
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR: return true;
    // Characters typed into a search box reach the box as text; everywhere else they become
    // bindings.
    case WM_CHAR: return IncBoxOf(msg.hwnd) ? false : CharInput(msg);
    case WM_MOUSEWHEEL: return PaneOf(msg.hwnd) ? WheelInput(msg) : false;
    case WM_LBUTTONDOWN:
        // A left press on a header is a header click. Anywhere else it falls through and is
        // handled like the other buttons.
        if (const int head = HeaderOf(msg.hwnd)) return HeaderClick(head);
        [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
        if (const int pane = PaneOf(msg.hwnd)) return MouseInput(msg, pane);
        return false;
    }
    return false;
}

bool TInputPart::KeyDown(MSG& msg)
{
    const int vk = static_cast<int>(msg.wParam);
    // The stop key is checked before the search box, so it works while searching too.
    if (IsStopKey(vk)) {
        StopKey();
        return true;
    }
    if (const int n = IncBoxOf(msg.hwnd)) return IncBoxKey(n, msg);
    // The characters of the key follow as WM_CHAR; the key itself never
    // reaches a pane (the program alone decides what keys do).
    TranslateMessage(&msg);
    // Shift and Ctrl come with the held state the dispatch adds.
    if (IsDispatchedKey(vk))
        dispatcher_.Dispatch({TRunKind::Key, vk, form_.FocusedCursor(), MouseClient(),
                              KeyMessageFlags(msg.lParam, false, false)});
    // Every key down is consumed, whether a binding was dispatched or not.
    return true;
}

bool TInputPart::CharInput(MSG& msg)
{
    const int c = static_cast<int>(msg.wParam);
    // Characters with no binding are consumed as well, so the pane never receives them.
    if (IsDispatchedChar(c)) dispatcher_.Dispatch({TRunKind::CharKey, c, form_.FocusedCursor(), MouseClient(), 0});
    return true;
}

void TInputPart::StopKey()
{
    // While a binding or a run is busy, the key only sets the stop flag, which the interpreter
    // reads through the host.
    if (dispatcher_.Busy() || form_.RunActive()) {
        form_.stopRequest_ = true;
        return;
    }
    if (!form_.life_.AcceptsBindings()) return;
    // No binding runs while the question is open.
    TInputDispatcher::TBusyScope asking(dispatcher_);
    TVtlMessageBox box;
    box.caption = "Velkano";
    box.text = "終了しますか？";
    box.buttons = {"&NO", "&YES"};
    box.icon = kIconQuestion;
    box.centredOnMainWindow = true;
    // The close is posted rather than done here, so it runs after this handler and the busy scope
    // have returned; button 2 is the second label.
    if (form_.dialogs_->ShowMessageBox(box) == kAnswerButton2) PostMessageA(form_.Handle(), WM_CLOSE, 0, 0);
}

bool TInputPart::MouseInput(MSG& msg, int pane)
{
    // The defaults describe a left press; each case changes only what differs from that.
    TMouseButton button = TMouseButton::Left;
    bool up = false, dbl = false;
    switch (msg.message) {
    case WM_LBUTTONUP: up = true; break;
    case WM_LBUTTONDBLCLK: dbl = true; break;
    case WM_RBUTTONDOWN: button = TMouseButton::Right; break;
    case WM_RBUTTONUP: button = TMouseButton::Right, up = true; break;
    case WM_RBUTTONDBLCLK: button = TMouseButton::Right, dbl = true; break;
    case WM_MBUTTONDOWN: button = TMouseButton::Middle; break;
    case WM_MBUTTONUP: button = TMouseButton::Middle, up = true; break;
    case WM_MBUTTONDBLCLK: button = TMouseButton::Middle, dbl = true; break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
        // One message serves both X buttons; the high word of wParam tells which one was pressed.
        button = GET_XBUTTON_WPARAM(msg.wParam) == XBUTTON2 ? TMouseButton::X2 : TMouseButton::X1;
        up = msg.message == WM_XBUTTONUP;
        dbl = msg.message == WM_XBUTTONDBLCLK;
        break;
    }
    const bool useLClick = form_.cfg_.UseLCLICK;
    const POINT at = ToClient(msg.hwnd, msg.lParam);
    // A text or picture view has no entries under the mouse.
    const bool onList = msg.hwnd == form_.PaneBox(pane).Handle();
    const auto entryAt = [&] { return onList ? EntryAt(at) : -1; };
    const int flags = MouseMessageFlags(GET_KEYSTATE_WPARAM(msg.wParam), KeyHeld(VK_MENU));
    const bool leftPress = button == TMouseButton::Left && !up && !dbl;
    if (leftPress && useLClick) {
        // Taken here: the pane does not move its cursor by itself. The
        // entry is the one under the mouse at this press.
        const int entry = pane == form_.FocusedPane() ? entryAt() : -1;
        pressedEntry_ = entry;
        dispatcher_.Dispatch({TRunKind::Mouse, kLDown, entry, at, flags | kInputLeftButton});
        return true;
    }
    // The pane takes the focus first, so the entry is the clicked pane's.
    if (button != TMouseButton::X1 && button != TMouseButton::X2) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (leftPress) {
        // As a list box does: the cursor goes to the entry clicked.
        const int entry = entryAt();
        // The cursor moves only while the dispatcher accepts input, so a click does not move it
        // under a busy program.
        if (entry >= 0 && dispatcher_.Accepts()) form_.controls_[form_.FocusedPane() - 1]->SetCursor(entry);
        return true;
    }
    // When no action is defined for this button and kind, the message is consumed and nothing
    // runs.
    const auto action = up ? MouseUpAction(button, useLClick) : MouseDownAction(button, dbl, useLClick);
    if (!action) return true;
    // A left release reports no entry (-1); the other buttons report the entry under the mouse.
    const int index = button == TMouseButton::Left && up ? -1 : entryAt();
    dispatcher_.Dispatch({TRunKind::Mouse, action->code, index, at, flags | action->flags});
    return true;
}

bool TInputPart::WheelInput(MSG& msg)
{
    // wheel_.Add turns the delta into a signed notch count. Each notch is dispatched once,
    // positive counts as wheel up and negative ones as wheel down, so a count of -2 gives two
    // wheel-down runs.
    const int notches = wheel_.Add(GET_WHEEL_DELTA_WPARAM(msg.wParam));
    POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Wheel messages carry screen coordinates, unlike button messages, so the point is mapped into
    // the form's client area.
    ScreenToClient(form_.Handle(), &at);
    const int flags = MouseMessageFlags(GET_KEYSTATE_WPARAM(msg.wParam), KeyHeld(VK_MENU));
    for (int i = 0; i < std::abs(notches); ++i)
        dispatcher_.Dispatch(
            {TRunKind::Mouse, notches > 0 ? kWheelUp : kWheelDown, form_.FocusedCursor(), at, flags});
    return true;
}

void TInputPart::RaiseEvent(int event)
{
    // Not while entries are being dragged out: the drag loop owns the input.
    if (!dispatcher_.Accepts() || (form_.shell_ && form_.shell_->Dragging())) return;
    const POINT at = MouseClient();
    dispatcher_.Dispatch({TRunKind::Event, event, EntryAt(at), at, 0});
}

bool TInputPart::QuerySuspend()
{
    return DenySuspendQuery(denySuspend_, form_.stopRequest_);
}

void TInputPart::Run(const TInputCall& c)
{
    // Without an interpreter the call is dropped.
    interpreter::TKeySrc* vtl = form_.vtl_.get();
    if (!vtl) return;
    switch (c.kind) {
    // Every kind passes the mouse point as y first, then x.
    case TRunKind::CharKey: vtl->RunCharKey(c.code, c.index, c.mouse.y, c.mouse.x, c.flags); break;
    case TRunKind::Key: vtl->RunKey(c.code, c.index, c.mouse.y, c.mouse.x, c.flags); break;
    case TRunKind::Mouse: vtl->RunMouse(c.code, c.index, c.mouse.y, c.mouse.x, c.flags); break;
    case TRunKind::Event: vtl->RunEvent(c.code, c.index, c.mouse.y, c.mouse.x, c.flags); break;
    }
}

bool TInputPart::KeyHeld(int vk) const
{
    // A held key has the high bit set, which makes the result negative. With MouseAsyncState the
    // physical state is read now; otherwise the state as of the messages read so far.
    return (form_.cfg_.MouseAsyncState ? GetAsyncKeyState(vk) : GetKeyState(vk)) < 0;
}

int TInputPart::HeldFlags() const
{
    // One look at the whole keyboard instead of a window server round trip
    // per key.
    BYTE keys[256];
    // If GetKeyboardState fails, or the async setting is on, the flags are read key by key
    // instead.
    if (!form_.cfg_.MouseAsyncState && GetKeyboardState(keys)) {
        const auto held = [&](int vk) { return (keys[vk] & 0x80) != 0; };
        return FlagsOfState(held(VK_SHIFT), held(VK_MENU), held(VK_CONTROL), held(VK_LBUTTON), held(VK_RBUTTON),
                            held(VK_MBUTTON));
    }
    return FlagsOfState(KeyHeld(VK_SHIFT), KeyHeld(VK_MENU), KeyHeld(VK_CONTROL), KeyHeld(VK_LBUTTON),
                        KeyHeld(VK_RBUTTON), KeyHeld(VK_MBUTTON));
}

POINT TInputPart::MouseClient() const
{
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(form_.Handle(), &p);
    return p;
}

POINT TInputPart::ToClient(HWND from, LPARAM lParam) const
{
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Button coordinates are relative to the window clicked, such as a pane box, so they are
    // mapped into the form's client area, where every dispatched point lies.
    MapWindowPoints(from, form_.Handle(), &p, 1);
    return p;
}

int TInputPart::EntryAt(POINT client) const
{
    int index = -1;
    // For panel modes from 3 up, EntryAt gives -1 without a hit test.
    if (form_.PanelMode(form_.FocusedPane()) >= 3) return index;
    // index stays -1 unless HitTest sets it.
    form_.controls_[form_.FocusedPane() - 1]->HitTest(client, index);
    return index;
}

// A header click is dropped while input is busy; otherwise the header
// itself focuses its pane.
bool TInputPart::HeaderClick(int)
{
    // Returning true swallows the click; returning false lets the header handle it.
    return dispatcher_.Busy() || form_.RunActive();
}

int TInputPart::HeaderOf(HWND h) const
{
    if (h == form_.HeadC1.Handle()) return 1;
    if (h == form_.HeadC2.Handle()) return 2;
    return 0;
}

// The pane whose list or text or picture view the window is.
int TInputPart::PaneOf(HWND h) const
{
    for (int n = 1; n <= 2; ++n)
        if (form_.PaneBox(n).Handle() == h) return n;
    // Headers and search boxes lie inside the panels but are not the pane's view, so they are
    // ruled out before the child test.
    if (HeaderOf(h) || IncBoxOf(h)) return 0;
    for (int n = 1; n <= 2; ++n)
        if (IsChild((n == 1 ? form_.Panel1 : form_.Panel2).Handle(), h)) return n;
    return 0;
}

int TInputPart::IncBoxOf(HWND h) const
{
    for (int n = 1; n <= 2; ++n)
        if (incBox_[n - 1] && incBox_[n - 1]->Handle() == h) return n;
    return 0;
}

// --- incremental search ----------------------------------------------------

bool TInputPart::Searching() const
{
    return searchPane_ != 0;
}

bool TInputPart::StartIncrementalSearch(const std::string& text)
{
    const int n = form_.FocusedPane();
    // Only one search runs at a time, and only on a pane that shows a list; both refusals return
    // true as if the key were handled.
    if (searchPane_ || !form_.PaneListing(n)) return true;  // nothing to search in
    TIncBox& box = *incBox_[n - 1];
    TPanel& panel = n == 1 ? form_.Panel1 : form_.Panel2;
    THeaderControl& head = n == 1 ? form_.HeadC1 : form_.HeadC2;
    RECT r{};
    GetWindowRect(head.Handle(), &r);
    // The header's screen rectangle is mapped into the panel's coordinates, so the box covers the
    // header exactly.
    MapWindowPoints(nullptr, panel.Handle(), reinterpret_cast<POINT*>(&r), 2);
    box.SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    box.SetFont(form_.paneFont_.Handle());
    searchPane_ = n;
    settingText_ = true;
    box.SetText(text);
    settingText_ = false;
    // Puts the caret after the initial text, so typing extends it.
    SendMessageA(box.Handle(), EM_SETSEL, text.size(), text.size());
    TPaneState& pane = form_.PaneState(n);
    // Keeps the pane's cursor visible while the focus is in the box.
    pane.SetShowInactiveCursor(true);
    // Raises the box above the header, which shares its place.
    SetWindowPos(box.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    box.SetVisible(true);
    box.SetFocus();
    Search(n, 0);
    while (box.Visible() && !form_.stopRequest_ && !Application().Terminated()) Application().HandleMessage(true);
    // The loop ends when the box is hidden (Enter, Esc, lost focus or EndIncrementalSearch), when
    // a stop is requested or when the application ends; hiding the box again covers the last two.
    box.SetVisible(false);
    pane.SetShowInactiveCursor(false);
    searchPane_ = 0;
    form_.PaneBox(n).SetFocus();
    return true;
}

void TInputPart::EndIncrementalSearch()
{
    if (searchPane_) incBox_[searchPane_ - 1]->SetVisible(false);
}

bool TInputPart::IncBoxKey(int n, MSG& msg)
{
    const int vk = static_cast<int>(msg.wParam);
    // Bit 29 of a key message's lParam is the context code, which is set while Alt is held.
    const bool alt = (static_cast<unsigned long>(msg.lParam) & (1ul << 29)) != 0;
    if (FilenameCompleteKey().Matches(vk, alt, KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT))) {
        const TPaneState& p = form_.PaneState(n);
        // The completion key searches onward from the entry after the cursor and wraps to 0 from
        // the last entry: with 10 entries, a cursor on 9 starts at 0 and a cursor on 4 starts at
        // 5.
        Search(n, p.ItemIndex() >= p.EntryCount() - 1 ? 0 : p.ItemIndex() + 1);
        return true;
    }
    // An open input method editor takes Enter and Esc itself (they come
    // as VK_PROCESSKEY then).
    if (vk == VK_RETURN || vk == VK_ESCAPE) {
        incBox_[n - 1]->SetVisible(false);
        return true;
    }
    // Tab and Alt keys are swallowed; every other key returns false so the edit box receives it.
    return vk == VK_TAB || msg.message == WM_SYSKEYDOWN;
}

void TInputPart::Search(int n, int start)
{
    TIncSearcher& searcher = searcher_[n - 1];
    try {
        // A pattern the searcher rejects is shown in a message, and the cursor does not move.
        searcher.SetText(incBox_[n - 1]->Text());
    } catch (const EAWKStrError& e) {
        form_.dialogs_->ShowSimpleMessage(e.what());
        return;
    }
    const TPaneState& pane = form_.PaneState(n);
    // A negative result means that no entry matches.
    const int found = IncSearchFind(pane.EntryCount(), start, [&](int i) { return searcher.Matches(pane.EntryName(i)); });
    // The cursor moves only to a match that differs from its current entry.
    if (found >= 0 && found != pane.ItemIndex()) form_.controls_[n - 1]->SetCursor(found);
}
