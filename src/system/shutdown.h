#pragma once
// Ending the user's logon: log off, shut down, power off, reboot and the
// quick restart of Windows 95/98, by the dialog's request codes or by the
// direct request's numbers.

#include <optional>
#include <stdexcept>
#include <string>

#include "system/shutdownsystem.h"

class ESSNGetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class ESSNGetWarning : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Request codes of the dialog path (the system's exit flags).
enum : int { ewcLogoff = 0, ewcShutdown = 1, ewcReboot = 2, ewcPowerOff = 9, ewcQuickReboot = 66 };

// What the script and the main window do after ShutdownWithPrm answered.
enum class TAfterShutdown { ReturnToScript, EndScript, CloseMainWindow };

class TShutdown {
public:
    explicit TShutdown(TShutdownSystem& system) : system_(system) {}

    // The privilege step proper (Windows NT); raises ESSNGetError, or
    // ESSNGetWarning when only closing the token failed (then the privilege
    // counts as obtained).
    void GetShutdownPrivilege();
    // The step with its errors caught; once obtained it is not asked again.
    // LastPrivilegeMessage() keeps the text of the last error or warning.
    bool ObtainPrivilege();
    const std::string& LastPrivilegeMessage() const { return privilegeMessage_; }

    // The dialog's OK: true when the request was issued. force is the
    // dialog's check box. On failure LastStartError() tells why a helper
    // program could not be started (0 when none was involved).
    bool IssueDialogRequest(int code, bool force);
    // The direct request: 0 success; -1/-2 argument errors; -3 privilege;
    // otherwise the system's error number.
    int DirectRequest(int operation, int forceMode);
    unsigned long LastStartError() const { return startError_; }

    // The command line handed to the helper on Windows 95/98.
    std::string HelperCommandLine(char request, bool force);

    // True when the main window closes itself after this dialog request was
    // issued (deferred, or handed to the helper).
    bool ClosesMainWindowAfter(int code);
    // After ShutdownWithPrm: only a success ends anything, so a helper that
    // could not be started leaves the main window open.
    TAfterShutdown AfterDirectRequest(int answer);

    // The exit left to the final clean-up, if any.
    std::optional<unsigned> DeferredExit() const { return deferred_; }
    // Called by the program's final clean-up after the main window closed.
    unsigned long RunDeferredExit();

    // SuspendState: 0 success, else the system error number.
    unsigned long SuspendState(int hibernate, int force, int disableWakeEvents);

private:
    bool Issue(unsigned flags);
    bool StartHelper(char request, bool force);

    TShutdownSystem& system_;
    bool privilegeObtained_ = false;
    std::string privilegeMessage_;
    std::optional<unsigned> deferred_;
    unsigned long startError_ = 0;
    unsigned long exitError_ = 0;
};
