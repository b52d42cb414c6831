/*
 * Moves the main window through its run states. Shown posts the first-show message once. FirstShow
 * runs #INIT once and then always reaches Ready and EndRun. CloseQuery refuses to close while a
 * program runs, asks it to abort instead, and otherwise runs #DONE. When this is the last instance
 * it also saves the position and histories.
 */
#include "mainwindow/lifecycle.h"

#include "platform/ui/application.h"

void TMainLifecycle::Shown()
{
    if (shown_) return;
    shown_ = true;
    host_.PostFirstShow();
}

void TMainLifecycle::FirstShow()
{
    if (initDone_) return;  // the message can only start one run
    initDone_ = true;
    struct TReady {
        TMainLifecycle& self;
        ~TReady()
        {
            // Runs even when RunInit throws; Ready is set only from Starting, so a close that has
            // already begun keeps its state.
            if (self.state_ == TRunState::Starting) self.state_ = TRunState::Ready;
            self.host_.EndRun();
        }
    } ready{*this};
    host_.BeginRun();
    host_.RunInit();
    host_.RegisterDrops();
}

bool TMainLifecycle::CloseQuery()
{
    if (state_ == TRunState::Closing || state_ == TRunState::Closed) return true;
    // The close is refused while a program runs; a later close request can then proceed.
    if (host_.ProgramRunning()) {
        host_.RequestAbort();
        return false;
    }
    host_.EndIncrementalSearch();
    state_ = TRunState::Closing;
    // A failing #DONE is reported; the window still closes and saves.
    Guarded([this] { host_.RunDone(host_.FocusedCursor()); });
    state_ = TRunState::Closed;
    // A result of 0 also skips both saves.
    const bool only = host_.RunningInstances() == 1;
    if (only && host_.WindowNormal()) host_.WritePosition();
    if (only) host_.SaveHistories();
    host_.ReleaseInstance();
    return true;
}
