/*
 * Implements the one message pump: HandleMessage takes a single message and Dispatch passes it
 * through the OnMessage hook, then dialog-key handling, then translation and dispatch. Run,
 * ProcessMessages, ProcessMessagesIfDue and ModalLoop all loop over HandleMessage and share
 * terminated_ and exitCode_, so a WM_QUIT taken by any of them stops the rest. Timers are thread
 * timers whose system ids map to their TTimer objects in a process-wide map, so the shared
 * callback Fired can find the handler. ReportException sends barrier errors to the custom report
 * when one is set, else to a message box.
 */
#include "platform/ui/application.h"

#include <map>

namespace {

TErrorReport& CustomReport()
{
    static TErrorReport report;
    return report;
}

void DefaultReport(const std::string& message)
{
    MessageBoxA(GetActiveWindow(), message.c_str(), "Velkano", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

std::map<UINT_PTR, class TTimer*>& Timers()
{
    // Keyed by the id SetTimer returns; entries are added when a timer starts and erased when it
    // stops, and the destructor stops it, so a destroyed timer is not found here.
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

}  // namespace

void SetErrorReport(TErrorReport report) { CustomReport() = std::move(report); }

void ReportException(const std::exception* e) noexcept
{
    try {
        // A null e, a foreign exception, gets a fixed generic message.
        std::string message = e ? e->what() : "例外が発生しました";
        if (CustomReport()) CustomReport()(message);
        else DefaultReport(message);
    } catch (...) {
    }
}

TApplication& TApplication::Instance()
{
    static TApplication app;
    return app;
}

// Forms that ask for dialog keys (Tab, Enter, Esc between child controls)
// carry this property.
static const char* const kDialogKeysProp = "VelkDialogKeys";

void TApplication::Dispatch(MSG& msg)
{
    bool handled = false;
    if (OnMessage) Guarded([&] { handled = OnMessage(msg); });
    if (handled) return;
    // Only keys are dialog keys: other messages skip the property lookup,
    // a wineserver round trip each.
    if (msg.hwnd && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        if (root && GetPropA(root, kDialogKeysProp) && IsDialogMessageA(root, &msg)) return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

bool TApplication::HandleMessage(bool wait)
{
    MSG msg;
    if (wait) {
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        // -1 is GetMessage's error result; it is treated like an empty queue and terminated_ stays
        // unset.
        if (r == -1) return false;
        // 0 means WM_QUIT was taken; its wParam becomes the code Run returns.
        if (r == 0) {
            terminated_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            return false;
        }
    } else if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    } else if (msg.message == WM_QUIT) {
        terminated_ = true;
        exitCode_ = static_cast<int>(msg.wParam);
        return false;
    }
    Dispatch(msg);
    return true;
}

void TApplication::ProcessMessages()
{
    while (!terminated_ && HandleMessage(false)) {
    }
}

bool TApplication::ProcessMessagesIfDue(unsigned intervalMs)
{
    DWORD now = GetTickCount();
    // Unsigned subtraction keeps the interval right across the tick count's wrap; the first call
    // always pumps because pumped_ starts false.
    if (pumped_ && now - lastPump_ < intervalMs) return false;
    ProcessMessages();
    // Taken after pumping, so the interval counts from the end of the last pump.
    lastPump_ = GetTickCount();
    pumped_ = true;
    return true;
}

int TApplication::Run()
{
    while (!terminated_) HandleMessage(true);
    return exitCode_;
}

void TApplication::Terminate(int exitCode)
{
    // Terminate does not set terminated_ itself; that happens when the posted WM_QUIT is taken
    // from the queue.
    if (terminated_) return;
    PostQuitMessage(exitCode);
}

void TApplication::ModalLoop(HWND window, HWND owner, const std::function<bool()>& done)
{
    // The owner is re-enabled only if it was enabled before, so an owner that was already disabled
    // stays so.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    for (;;) {
        bool finished = true;
        Guarded([&] { finished = done(); });
        // done is asked before each wait; if it throws, finished keeps its initial true and the
        // loop ends.
        if (finished || !IsWindow(window) || terminated_) break;
        HandleMessage(true);
    }
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
        if (IsWindow(owner)) SetActiveWindow(owner);
    }
    // A quit taken out of the queue by the modal loop belongs to the main loop.
    if (terminated_) PostQuitMessage(exitCode_), terminated_ = false;
}

bool TApplication::Active() const
{
    HWND fg = GetForegroundWindow();
    DWORD pid = 0;
    if (fg) GetWindowThreadProcessId(fg, &pid);
    return fg && pid == GetCurrentProcessId();
}

TTimer::~TTimer() { SetEnabled(false); }

void TTimer::SetInterval(unsigned ms)
{
    interval_ = ms;
    // A running timer is restarted so that the new interval takes effect.
    if (id_) {
        SetEnabled(false);
        SetEnabled(true);
    }
}

void TTimer::SetEnabled(bool on)
{
    if (!on) {
        if (id_) {
            KillTimer(nullptr, id_);
            Timers().erase(id_);
            id_ = 0;
        }
        return;
    }
    if (id_) SetEnabled(false);
    // An interval of 0 is passed as 1 ms.
    id_ = SetTimer(nullptr, 0, interval_ ? interval_ : 1, &TTimer::Fired);
    if (id_) Timers()[id_] = this;
}

void CALLBACK TTimer::Fired(HWND, UINT, UINT_PTR id, DWORD) noexcept
{
    Guarded([id] {
        auto it = Timers().find(id);
        // An id with no entry, or a timer without a handler, does nothing.
        if (it != Timers().end() && it->second->OnTimer) it->second->OnTimer();
    });
}
