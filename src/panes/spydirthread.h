#pragma once
// The watcher of one pane: a thread that waits for changes in the listed
// directory and, once the directory has been quiet for one interval after
// a change, posts message 0x900 (pane number, 0) to the window it was given.
// The main thread reads and clears the changed flag when it handles the
// message, then reloads. The owner stops and joins the thread (the
// destructor does); it never frees itself. While nothing has changed it
// sleeps without a time-out, so an idle watcher costs nothing.

#include <windows.h>

#include <mutex>
#include <string>
#include <string_view>
#include <thread>

constexpr UINT kSpyDirMessage = 0x900;

class TSpyDirThread {
public:
    // interval: CHECKSPAN in milliseconds, at least 100.
    TSpyDirThread(HWND window, int paneNumber, std::string path, int interval);
    ~TSpyDirThread();
    TSpyDirThread(const TSpyDirThread&) = delete;
    TSpyDirThread& operator=(const TSpyDirThread&) = delete;

    // Watches another path when it differs (without case) from the current.
    void SetPath(std::string_view path);
    std::string Path() const;
    void SetInterval(int interval);
    int Interval() const;
    int PaneNumber() const { return paneNumber_; }

    bool Changed() const;
    // The changed flag, cleared.
    bool TakeChanged();
    // The system error of the last failed opening of a notification (0).
    unsigned long NotifyError() const;

    // Ends the thread and waits for it; later calls do nothing.
    void Stop();

private:
    void Execute();
    void Run();
    HANDLE OpenNotification();
    HANDLE OpenParentNotification();
    bool PathGone() const;

    HWND window_;
    const int paneNumber_;
    HANDLE terminate_;
    HANDLE pathChanged_;
    HANDLE ready_ = nullptr;  // set once the notifications are open
    mutable std::mutex pathLock_, intervalLock_, changedLock_;
    std::string path_;
    int interval_;
    bool changed_ = false;
    unsigned long notifyError_ = 0;  // under pathLock_
    std::thread thread_;
};
