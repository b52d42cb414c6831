#pragma once
// The status bar's message area: a text with its alignment (0 left, 1
// right, 2 centre), and timed messages that give the earlier text back.

#include <functional>
#include <string>

struct TStatusText {
    std::string text;
    int alignment = 0;
    bool operator==(const TStatusText&) const = default;
};

// The timer the area uses (the message timer of the main window).
class TMessageTimer {
public:
    virtual ~TMessageTimer() = default;
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
};

class TStatusMessage {
public:
    // show writes the panel; timer is the message timer, which calls
    // TimerFired when it fires.
    TStatusMessage(std::function<void(const TStatusText&)> show, TMessageTimer& timer);

    // 0, or 1 (nothing changed) for an alignment other than 0, 1, 2.
    int Show(const std::string& text, int alignment);
    // ms <= 0: Show. Otherwise the text shows until the timer fires; the
    // text from before the first of several timed messages comes back.
    int ShowTimed(const std::string& text, int alignment, int ms);
    void TimerFired();

    // While a timed message shows, the text that will come back.
    const TStatusText& Message() const { return timed_ ? saved_ : shown_; }
    const TStatusText& Current() const { return shown_; }

private:
    void Write(const std::string& text, int alignment);
    std::function<void(const TStatusText&)> show_;
    TMessageTimer& timer_;
    TStatusText shown_, saved_;
    bool timed_ = false;
};
