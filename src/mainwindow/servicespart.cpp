/*
 * Provides the program-starting, SSTP and logoff services on behalf of the main window. Start
 * requests convert the show mode and pass the message pump through. SSTP sends are polled by a
 * timer that stops itself once the client is idle. End-logon calls ask the shutdown object first
 * and close the main window when it says so. The destructor stops polling, closes the SSTP client
 * and runs any deferred exit.
 */
#include "mainwindow/servicespart.h"

#include "mainwindow/endwinform.h"
#include "sstp/sstpsend.h"

namespace {

// The builtins' show modes (0 minimised, 2 maximised, else normal) in the
// starter's terms (1 minimised, 2 maximised, else normal).
int StarterShowMode(int showMode) { return showMode == 0 ? 1 : showMode == 2 ? 2 : 0; }

}  // namespace

TServicesPart::TServicesPart(TServicesContext context, TExecSystem& exec, TShutdownSystem& shutdown,
                             TLogonSystem& logon)
    : context_(std::move(context)), exec_(exec), shutdownSystem_(shutdown), logon_(logon), shutdown_(shutdown)
{
    // Without a pump, sstp_.Pump is left as it is.
    if (context_.pump)
        sstp_.Pump = [this] {
            context_.pump();
            return true;
        };
    sstpPoll_.SetInterval(20);
    sstpPoll_.OnTimer = [this] {
        sstp_.Poll();
        // The timer disables itself, so it runs only while a send is still in progress.
        if (sstp_.State() == TSSTPClient::stIdle) sstpPoll_.SetEnabled(false);
    };
}

TServicesPart::~TServicesPart()
{
    // The timer is stopped first so that no poll reaches a client that is already closed.
    sstpPoll_.SetEnabled(false);
    sstp_.Close();
    shutdown_.RunDeferredExit();
}

unsigned long TServicesPart::Execute(const std::string& commandLine, const std::string& directory, int showMode,
                                     int waitMode)
{
    unsigned long code = kExitCodeUnknown;
    const unsigned long error = ExecCreateProcess(exec_, commandLine, directory, StarterShowMode(showMode), waitMode,
                                                  code, context_.pump);
    // exitCode_ is updated only for waitMode -1; other modes leave it unchanged.
    if (waitMode == -1) exitCode_ = code;
    return error;
}

unsigned long TServicesPart::ShellOpen(const std::string& verb, const std::string& commandLine,
                                       const std::string& directory, int showMode, int waitMode)
{
    unsigned long code = kExitCodeUnknown;
    // The exit code is discarded here; only the error is returned.
    return ExecShell(exec_, verb, context_.mainWindow, commandLine, true, waitMode, StarterShowMode(showMode),
                     directory, code, context_.pump);
}

bool TServicesPart::InputCommandLine(const std::string& message, std::string& text, int& showMode,
                                     bool& viaAssociation)
{
    TInputExecRequest request;
    request.message = message;
    request.text = text;
    request.buttonStyle = context_.buttonStyle;
    if (context_.histories) request.history = context_.histories->History(hlExecution);
    TInputExecAnswer answer;
    // On Cancel or an empty command line, text, showMode and viaAssociation keep their values.
    if (!AskCommandLine(request, answer) || answer.commandLine.empty()) return false;
    text = answer.commandLine;
    showMode = answer.showMode;
    viaAssociation = answer.viaAssociation;
    return true;
}

bool TServicesPart::AskCommandLine(const TInputExecRequest& request, TInputExecAnswer& answer)
{
    TInputExecForm form(request, context_.mainWindow);
    return form.Execute(answer);
}

void TServicesPart::SSTPSend(const std::string& script, int optionBits, bool wait, std::int64_t& result,
                             std::string& text)
{
    SSTPSendFromMain(sstp_, "localhost", "Velkano", wait ? 1 : 0, optionBits, script);
    // Polling is started only while the client is not idle; the result read next reflects the
    // state at this point.
    if (sstp_.State() != TSSTPClient::stIdle) sstpPoll_.SetEnabled(true);
    result = sstp_.SSTPResult();
    text = sstp_.SSTPResultStr();
}

bool TServicesPart::ConfirmEndLogon(int code)
{
    TEndWinForm form(shutdown_, shutdownSystem_.Version(), code, context_.buttonStyle, context_.mainWindow);
    return form.Execute();
}

bool TServicesPart::EndLogonAsked(int code)
{
    if (!ConfirmEndLogon(code)) return false;
    // The window is closed only after the user has confirmed and the shutdown object asks for it.
    if (shutdown_.ClosesMainWindowAfter(code) && context_.closeMainWindow) context_.closeMainWindow();
    return true;
}

int TServicesPart::EndLogonDirect(int operation, int forceMode, bool& endRun)
{
    const int answer = shutdown_.DirectRequest(operation, forceMode);
    const TAfterShutdown after = shutdown_.AfterDirectRequest(answer);
    // endRun is true for every outcome except ReturnToScript.
    endRun = after != TAfterShutdown::ReturnToScript;
    if (after == TAfterShutdown::CloseMainWindow && context_.closeMainWindow) context_.closeMainWindow();
    return answer;
}

unsigned long TServicesPart::SuspendSystem(int hibernate, int force, int disableWakeEvents)
{
    return shutdown_.SuspendState(hibernate, force, disableWakeEvents);
}
