#pragma once
// The main window's run state from creation to close: the first show runs
// the program's start section once, bindings wait until it ends, a close
// request stops a running program instead of closing, and the last
// instance writes its position back and saves the shared histories.

// Message the window posts itself on its first show.
constexpr unsigned kFirstShowMessage = 0x901;

enum class TRunState { Starting, Ready, Closing, Closed };

// What the sequence asks of the window, the interpreter and the shared
// instance data.
class TLifecycleHost {
public:
    virtual ~TLifecycleHost() = default;
    virtual void PostFirstShow() = 0;  // posts kFirstShowMessage
    virtual void BeginRun() = 0;       // marks a program run as active
    virtual void RunInit() = 0;        // the #INIT section
    virtual void RegisterDrops() = 0;  // both panes accept dropped files again
    virtual void EndRun() = 0;         // applies pending directory changes
    virtual bool ProgramRunning() = 0;
    virtual void RequestAbort() = 0;
    virtual void EndIncrementalSearch() = 0;
    virtual int FocusedCursor() = 0;  // -1 for a pane without entries
    virtual void RunDone(int cursor) = 0;  // the #DONE section
    virtual bool WindowNormal() = 0;       // neither minimised nor maximised
    // 1 for the only running instance; 0 when the shared counter could not
    // be opened.
    virtual int RunningInstances() = 0;
    virtual void WritePosition() = 0;
    virtual void SaveHistories() = 0;
    virtual void ReleaseInstance() = 0;
};

class TMainLifecycle {
public:
    explicit TMainLifecycle(TLifecycleHost& host) : host_(host) {}

    TRunState State() const { return state_; }
    // Key and mouse bindings run only when ready.
    bool AcceptsBindings() const { return state_ == TRunState::Ready; }

    // Every show; only the first posts the first-show message.
    void Shown();
    // The first-show message: #INIT, then ready whatever happened (an
    // exception of #INIT passes on after that).
    void FirstShow();
    // A close request: true when the window may close. An exception of
    // #DONE is reported through the error report and the close goes on.
    bool CloseQuery();

private:
    TLifecycleHost& host_;
    TRunState state_ = TRunState::Starting;
    bool shown_ = false, initDone_ = false;
};
