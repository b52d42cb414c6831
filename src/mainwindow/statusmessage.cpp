/*
 * Keeps the status text currently shown, plus the text to restore when a timed message ends. Show
 * cancels any pending restore. ShowTimed saves the current text only for the first timed message
 * in a row.
 */
#include "mainwindow/statusmessage.h"

namespace {
bool ValidAlignment(int a) { return a >= 0 && a <= 2; }
}  // namespace

TStatusMessage::TStatusMessage(std::function<void(const TStatusText&)> show, TMessageTimer& timer)
    : show_(std::move(show)), timer_(timer)
{
}

void TStatusMessage::Write(const std::string& text, int alignment)
{
    shown_ = TStatusText{text, alignment};
    if (show_) show_(shown_);
}

int TStatusMessage::Show(const std::string& text, int alignment)
{
    if (!ValidAlignment(alignment)) return 1;
    timer_.Stop();
    timed_ = false;  // a pending restore is dropped
    Write(text, alignment);
    return 0;
}

int TStatusMessage::ShowTimed(const std::string& text, int alignment, int ms)
{
    if (ms <= 0) return Show(text, alignment);
    if (!ValidAlignment(alignment)) return 1;
    // Example: with A shown, a timed B and then a timed C mean A returns when the timer fires.
    if (timed_) timer_.Stop();
    else saved_ = shown_;
    timed_ = true;
    Write(text, alignment);
    timer_.Start(ms);
    return 0;
}

void TStatusMessage::TimerFired()
{
    // A firing after Show does nothing, because timed_ is already false.
    timer_.Stop();
    if (!timed_) return;
    timed_ = false;
    Write(saved_.text, saved_.alignment);
}
