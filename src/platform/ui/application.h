#pragma once
// The application object: the one message pump (main loop, modal loops and
// the interpreter's pumping all use it), the application's message hook,
// timers, and the exception barrier every Windows callback goes through.

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

// Where an exception caught at a barrier is reported. The default shows a
// message box captioned "Velkano"; tests and the main window replace it.
using TErrorReport = std::function<void(const std::string& message)>;
// nullptr restores the default.
void SetErrorReport(TErrorReport report);
// Reports the exception in flight (e may be nullptr for a foreign one).
// Never throws: a failing report is swallowed.
void ReportException(const std::exception* e) noexcept;

// Runs fn behind the barrier: nothing it throws passes on. False when it threw.
template <class F>
bool Guarded(F&& fn) noexcept
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        ReportException(&e);
    } catch (...) {
        ReportException(nullptr);
    }
    return false;
}

class TApplication {
public:
    static TApplication& Instance();

    std::string Title = "Velkano";
    // Sees every message before it is translated and dispatched; returning
    // true means it was handled and goes no further. Runs behind the barrier.
    std::function<bool(MSG&)> OnMessage;

    // Handles one waiting message (waits for one when wait is set). False
    // when there was none, or when WM_QUIT arrived (Terminated() is then set).
    bool HandleMessage(bool wait);
    // Handles every message waiting now.
    void ProcessMessages();
    // ProcessMessages when intervalMs have passed since the last pumping
    // here; cheap otherwise, so a long computation may call it often (each
    // look into the queue is a round trip to the window server).
    bool ProcessMessagesIfDue(unsigned intervalMs = 30);
    // The main loop: until Terminate() or WM_QUIT. Returns the quit code.
    int Run();
    void Terminate(int exitCode = 0);
    bool Terminated() const { return terminated_; }

    // A modal loop: the owner (when given) is disabled, messages are pumped
    // until done() answers true, the window is gone, or the application
    // ends; then the owner is enabled again and activated.
    void ModalLoop(HWND window, HWND owner, const std::function<bool()>& done);

    // Whether one of this process's windows is the foreground window.
    bool Active() const;

private:
    TApplication() = default;
    void Dispatch(MSG& msg);
    bool terminated_ = false;
    int exitCode_ = 0;
    DWORD lastPump_ = 0;
    bool pumped_ = false;
};

inline TApplication& Application() { return TApplication::Instance(); }

// A periodic timer whose handler runs behind the barrier. Starting again
// restarts the interval.
class TTimer {
public:
    TTimer() = default;
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    std::function<void()> OnTimer;
    void SetInterval(unsigned ms);
    unsigned Interval() const { return interval_; }
    void SetEnabled(bool on);
    bool Enabled() const { return id_ != 0; }

private:
    static void CALLBACK Fired(HWND, UINT, UINT_PTR id, DWORD) noexcept;
    unsigned interval_ = 1000;
    UINT_PTR id_ = 0;
};
