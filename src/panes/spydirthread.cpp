/*
 * Starts one worker thread per watcher and blocks in the constructor until that thread has opened
 * change notifications for the watched directory and for its parent, or has failed. The worker
 * waits on the terminate event, the path-changed event and the two notifications. A change sets
 * the shared changed flag and arms a time-out of one interval; when the time-out passes, the
 * thread posts kSpyDirMessage with the pane number. The thread and its callers share state through
 * the events and three mutexes: pathLock_ guards path_ and notifyError_, intervalLock_ guards the
 * interval, and changedLock_ guards the flag. Stop sets the terminate event and joins, and the
 * destructor calls Stop before it closes the events.
 */
#include "panes/spydirthread.h"

#include <algorithm>
#include <cstdio>

#include "panes/dirreader.h"
#include "panes/pathutils.h"
#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {
// The floor for the interval in milliseconds. Both the constructor and SetInterval clamp to it, so
// 0 or a negative value becomes 100.
constexpr int kMinInterval = 100;
}

// Both events are manual-reset and start unsignalled; Run resets each one itself after waking on
// it.
TSpyDirThread::TSpyDirThread(HWND window, int paneNumber, std::string path, int interval)
    : window_(window),
      paneNumber_(paneNumber),
      terminate_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      pathChanged_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      path_(std::move(path)),
      interval_(std::max(interval, kMinInterval))
{
    // The notifications are open when the constructor returns, so no
    // change made right after a change of directory goes unseen.
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { Execute(); });
    // Execute sets ready_ even when Run throws before reaching its own SetEvent, so this wait
    // always ends.
    WaitForSingleObject(ready_, INFINITE);
}

TSpyDirThread::~TSpyDirThread()
{
    // Stop must come before the handles close, because the worker waits on them until it is
    // joined.
    Stop();
    CloseHandle(terminate_);
    CloseHandle(pathChanged_);
    CloseHandle(ready_);
}

void TSpyDirThread::Stop()
{
    // Once joined, the thread is no longer joinable, so a second Stop (the destructor's, after an
    // explicit one) returns here.
    if (!thread_.joinable()) return;
    SetEvent(terminate_);
    thread_.join();
}

void TSpyDirThread::SetPath(std::string_view path)
{
    {
        std::lock_guard<std::mutex> lock(pathLock_);
        // A path that differs only in case keeps the current notifications, and nothing is
        // signalled.
        if (SjisUpperCase(path) == SjisUpperCase(path_)) return;
        path_ = std::string(path);
    }
    // The event is signalled after the lock is released. When the worker wakes, it reopens the
    // notifications under pathLock_ and so reads the new path.
    SetEvent(pathChanged_);
}

std::string TSpyDirThread::Path() const
{
    std::lock_guard<std::mutex> lock(pathLock_);
    return path_;
}

void TSpyDirThread::SetInterval(int interval)
{
    std::lock_guard<std::mutex> lock(intervalLock_);
    interval_ = std::max(interval, kMinInterval);
}

int TSpyDirThread::Interval() const
{
    std::lock_guard<std::mutex> lock(intervalLock_);
    return interval_;
}

bool TSpyDirThread::Changed() const
{
    std::lock_guard<std::mutex> lock(changedLock_);
    return changed_;
}

// Reading and clearing happen under one lock, so a change the worker notes at the same moment is
// either returned here or stays set for the next call.
bool TSpyDirThread::TakeChanged()
{
    std::lock_guard<std::mutex> lock(changedLock_);
    bool was = changed_;
    changed_ = false;
    return was;
}

unsigned long TSpyDirThread::NotifyError() const
{
    std::lock_guard<std::mutex> lock(pathLock_);
    return notifyError_;
}

HANDLE TSpyDirThread::OpenNotification()
{
    std::lock_guard<std::mutex> lock(pathLock_);
    DWORD filter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                   FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
    // Security changes are added to the filter only when IsNTLine answers true.
    if (IsNTLine()) filter |= FILE_NOTIFY_CHANGE_SECURITY;
    TCriticalErrorsOff quiet;
    HANDLE h = path_.empty() ? INVALID_HANDLE_VALUE
                             : FindFirstChangeNotificationW(SjisToWide(path_).c_str(), FALSE, filter);
    // An empty path gives INVALID_HANDLE_VALUE with ERROR_PATH_NOT_FOUND recorded. A successful
    // opening resets the recorded error to 0.
    notifyError_ = h == INVALID_HANDLE_VALUE ? (path_.empty() ? ERROR_PATH_NOT_FOUND : GetLastError()) : 0;
    return h;
}

HANDLE TSpyDirThread::OpenParentNotification()
{
    std::lock_guard<std::mutex> lock(pathLock_);
    const std::string dir = SjisExcludeTrailingBackslash(path_);
    std::string parent = SjisExtractFilePath(dir);
    // A root has no parent. When the extracted part is empty or no shorter than the directory, no
    // parent watch is opened.
    if (parent.empty() || parent.size() >= dir.size()) return INVALID_HANDLE_VALUE;
    TCriticalErrorsOff quiet;
    // The parent is watched only for directory names, which is where a rename or removal of the
    // watched directory shows.
    return FindFirstChangeNotificationW(SjisToWide(parent).c_str(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME);
}

bool TSpyDirThread::PathGone() const { return !DirectoryExists(Path()); }

void TSpyDirThread::Execute()
{
    // Nothing may unwind out of a thread's entry.
    try {
        Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TSpyDirThread: %s\n", e.what());
        // An exception from the openings (a failed conversion, for instance) ends the thread here.
        // ready_ is still set so that the constructor is released.
        SetEvent(ready_);
    } catch (...) {
        std::fprintf(stderr, "TSpyDirThread: unknown error\n");
        SetEvent(ready_);
    }
}

void TSpyDirThread::Run()
{
    // The directory's own notification says nothing when the directory
    // itself is deleted: its parent's tells that.
    HANDLE notify = OpenNotification();
    HANDLE parent = OpenParentNotification();
    // Set only after both openings, so the constructor returns with the watch in place.
    SetEvent(ready_);
    bool pending = false;  // a change not yet reported
    auto closeAll = [&] {
        if (notify != INVALID_HANDLE_VALUE) FindCloseChangeNotification(notify);
        if (parent != INVALID_HANDLE_VALUE) FindCloseChangeNotification(parent);
        notify = parent = INVALID_HANDLE_VALUE;
    };
    auto noteChange = [&] {
        std::lock_guard<std::mutex> lock(changedLock_);
        changed_ = true;
        pending = true;
    };
    for (;;) {
        // Terminate comes first. When several handles are signalled at once,
        // WaitForMultipleObjects reports the lowest index, so a stop wins.
        HANDLE handles[4] = {terminate_, pathChanged_};
        DWORD count = 2;
        int notifyAt = -1, parentAt = -1;
        if (notify != INVALID_HANDLE_VALUE) handles[notifyAt = static_cast<int>(count++)] = notify;
        if (parent != INVALID_HANDLE_VALUE) handles[parentAt = static_cast<int>(count++)] = parent;
        // Each wake-up starts a whole interval again: the report follows a
        // quiet interval after the last change.
        const DWORD timeout = pending ? static_cast<DWORD>(Interval()) : INFINITE;
        const DWORD r = WaitForMultipleObjects(count, handles, FALSE, timeout);
        // A time-out or a failed wait gives -1; the two are told apart further down by r.
        const int index = r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + count ? static_cast<int>(r - WAIT_OBJECT_0) : -1;
        if (index == 0) {
            ResetEvent(terminate_);
            break;
        }
        if (index == 1) {
            // The event is reset before reopening, so a SetPath arriving after this point signals
            // again and is not lost.
            ResetEvent(pathChanged_);
            closeAll();
            notify = OpenNotification();
            parent = OpenParentNotification();
            // Changes of the old directory no longer concern the pane.
            pending = false;
            TakeChanged();
        } else if (index == notifyAt) {
            noteChange();
            // A notification that cannot be rearmed is closed and left out of later waits. That
            // directory then goes unwatched until the next SetPath.
            if (!FindNextChangeNotification(notify)) {
                FindCloseChangeNotification(notify);
                notify = INVALID_HANDLE_VALUE;
            }
        } else if (index == parentAt) {
            // A parent change counts only when the watched directory no longer exists; changes to
            // its siblings are ignored.
            if (PathGone()) noteChange();
            if (!FindNextChangeNotification(parent)) {
                FindCloseChangeNotification(parent);
                parent = INVALID_HANDLE_VALUE;
            }
        } else if (r == WAIT_TIMEOUT) {
            pending = false;
            // The changed flag stays set; the main thread reads and clears it with TakeChanged
            // when it handles the message.
            PostMessageA(window_, kSpyDirMessage, static_cast<WPARAM>(paneNumber_), 0);
        } else {
            // A failed wait leaves the watcher idle until it is stopped.
            WaitForSingleObject(terminate_, INFINITE);
            break;
        }
    }
    closeAll();
}
