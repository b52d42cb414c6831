#pragma once
// The main window's input: every key, character, mouse and wheel message
// of the window and its children passes here before it is dispatched and
// becomes a run of the program; the window events, the stop keys, the
// incremental search boxes and the suspend query.

#include <memory>
#include <string>

#include "interpreter/vtlhost.h"
#include "mainwindow/incsearch.h"
#include "mainwindow/inputdispatch.h"
#include "platform/ui/controls.h"

class TVELKForm;

// Sent to the main window: 1 when an input now would run its binding (no
// run active, #INIT ended), 0 otherwise. Answered inside a run's own pump
// as well, so a driver that waits for 1 never types into a run.
constexpr unsigned kInputReadyQuery = 0x902;

class TInputPart : public TVtlSuspend {
public:
    explicit TInputPart(TVELKForm& form);
    ~TInputPart() override;

    // The application's message hook: true when the message was handled.
    bool Hook(MSG& msg);
    // A window event (resize, splitter, activation, pane change).
    void RaiseEvent(int event);
    // The suspend query: true to refuse it.
    bool QuerySuspend();

    // The incremental search of the focused pane; waits until it ends.
    bool StartIncrementalSearch(const std::string& text);
    void EndIncrementalSearch();
    bool Searching() const;

    TInputDispatcher& Dispatcher() { return dispatcher_; }

    // TVtlSuspend
    bool DenySuspend() const override { return denySuspend_; }
    void SetDenySuspend(bool on) override { denySuspend_ = on; }

private:
    class TIncBox;

    bool KeyDown(MSG& msg);
    bool IncBoxKey(int n, MSG& msg);
    bool CharInput(MSG& msg);
    bool MouseInput(MSG& msg, int pane);
    bool WheelInput(MSG& msg);
    void StopKey();
    void Run(const TInputCall& call);
    int HeldFlags() const;
    bool KeyHeld(int vk) const;
    POINT MouseClient() const;
    POINT ToClient(HWND from, LPARAM lParam) const;
    int EntryAt(POINT client) const;
    bool HeaderClick(int n);
    int HeaderOf(HWND h) const;
    int PaneOf(HWND h) const;
    int IncBoxOf(HWND h) const;
    void Search(int n, int start);

    TVELKForm& form_;
    TInputDispatcher dispatcher_;
    TWheelAccumulator wheel_;
    int pressedEntry_ = -1;
    bool denySuspend_ = false;
    std::unique_ptr<TIncBox> incBox_[2];
    TIncSearcher searcher_[2];
    int searchPane_ = 0;  // the pane whose box is open
    bool settingText_ = false;
};
