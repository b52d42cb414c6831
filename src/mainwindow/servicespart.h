#pragma once
// The main window's services as the builtins reach them: starting
// programs, the command-line dialog, the SSTP client, and the end of the
// logon with its confirmation. The system calls come in through seams; the
// dialogs are virtual so tests can answer them.

#include <windows.h>

#include <functional>
#include <string>

#include "interpreter/vtlhost.h"
#include "mainwindow/inputexecform.h"
#include "platform/ui/application.h"
#include "sstp/sstpclient.h"
#include "system/execprog.h"
#include "system/logon.h"
#include "system/shutdown.h"

struct TServicesContext {
    HWND mainWindow = nullptr;
    int buttonStyle = 0;
    // The shared execution history offered by the command-line dialog.
    TVtlHistories* histories = nullptr;
    // Lets the window work while a program or an SSTP answer is waited for.
    std::function<void()> pump;
    // Asks the main window to close (after the current run).
    std::function<void()> closeMainWindow;
};

class TServicesPart : public TVtlServices {
public:
    TServicesPart(TServicesContext context, TExecSystem& exec, TShutdownSystem& shutdown, TLogonSystem& logon);
    // The exit a request left to the end is issued here, after the main
    // window has gone.
    ~TServicesPart() override;

    unsigned long Execute(const std::string& commandLine, const std::string& directory, int showMode,
                          int waitMode) override;
    unsigned long ShellOpen(const std::string& verb, const std::string& commandLine, const std::string& directory,
                            int showMode, int waitMode) override;
    std::int64_t ExitCode() override { return exitCode_; }
    bool InputCommandLine(const std::string& message, std::string& text, int& showMode,
                          bool& viaAssociation) override;
    void SSTPSend(const std::string& script, int optionBits, bool wait, std::int64_t& result,
                  std::string& text) override;
    bool EndLogonAsked(int code) override;
    int EndLogonDirect(int operation, int forceMode, bool& endRun) override;
    unsigned long SuspendSystem(int hibernate, int force, int disableWakeEvents) override;
    unsigned long LockStation() override { return logon_.LockStation(); }
    unsigned long LogonAs(const std::string& user, const std::string& domain, const std::string& password) override
    {
        return LogonAsUser(logon_, user, domain, password);
    }
    unsigned long RevertLogon() override { return logon_.Revert(); }

    TSSTPClient& Sstp() { return sstp_; }
    TShutdown& Shutdown() { return shutdown_; }

protected:
    virtual bool AskCommandLine(const TInputExecRequest& request, TInputExecAnswer& answer);
    // Shows the confirmation, which issues the request on OK: true when it
    // was issued.
    virtual bool ConfirmEndLogon(int code);

    TServicesContext context_;

private:
    TExecSystem& exec_;
    TShutdownSystem& shutdownSystem_;
    TLogonSystem& logon_;
    TShutdown shutdown_;
    TSSTPClient sstp_;
    // Drives a send that was not waited for until it ends.
    TTimer sstpPoll_;
    std::int64_t exitCode_ = kExitCodeUnknown;
};
