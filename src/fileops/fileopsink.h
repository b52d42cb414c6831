#pragma once
// What the progress dialog shows while an operation runs, and its Cancel
// button. The engine calls Pump wherever it may stop; a window answers it
// by pumping its message queue, which it does by time (a queue look costs
// a round trip to the system), not at every call.

#include <windows.h>

#include <string>

#include "fileops/fileopopt.h"

class TFileOpSink {
public:
    virtual ~TFileOpSink() = default;
    // The operation starts: the labels of the running phase for the mode.
    virtual void Started(TFileOpMode mode) = 0;
    // The item being worked on and the bar (0 ... 110); called at most
    // about 20 times a second.
    virtual void Show(const std::string& source, const std::string& target, int position) = 0;
    // True when the user asked to stop.
    virtual bool Pump() = 0;
    // The outcome line ("終了しました", ...).
    virtual void Finished(const std::string& outcome) = 0;
};

// Lets something through at most once per interval, timed by the
// performance counter.
class TTimeGate {
public:
    explicit TTimeGate(double seconds);
    // True (and the interval restarts) when the interval has passed.
    bool Open();
    void Reset() { last_ = 0; }

private:
    long long interval_;
    long long last_ = 0;
};
