/*
 * Turns the dialog's request codes and the direct request's numbers into one of two actions. On
 * Windows 95/98 it starts a helper program; on Windows NT it builds an ExitWindowsEx flag set and
 * first obtains the shutdown privilege for every request except log-off. On Windows XP and later
 * the flags are not sent at once: they wait in deferred_ until the final clean-up calls
 * RunDeferredExit. All system work goes through the TShutdownSystem seam, and its error numbers
 * stay in startError_ and exitError_ for the callers.
 */
#include "system/shutdown.h"

namespace {

// Bits of the exit flags; kPowerOff with kShutdown gives 9, the dialog's ewcPowerOff, so a dialog
// code can be passed on as the flags themselves.
const unsigned kLogoff = 0, kShutdown = 1, kReboot = 2, kForce = 4, kPowerOff = 8, kForceIfHung = 0x10;

std::string Code(unsigned long error) { return "err code = " + std::to_string(error); }

}  // namespace

void TShutdown::GetShutdownPrivilege()
{
    LUID luid{};
    // The steps run in the order lookup, open, enable, check, close; a failure after the token is
    // opened closes it before throwing.
    if (unsigned long e = system_.LookupShutdownLuid(luid))
        throw ESSNGetError("LUIDが取得できない\r" + Code(e));
    HANDLE token = nullptr;
    if (unsigned long e = system_.OpenToken(token))
        throw ESSNGetError("Token Handleを取得できない\r" + Code(e));
    if (unsigned long e = system_.EnablePrivilege(token, luid)) {
        std::string text = "SHUTDOWN特権を取得できない\rerrr code = " + std::to_string(e);
        // The close error is appended to the enable error's text, so both failures reach the user
        // in one message.
        if (unsigned long c = system_.CloseToken(token))
            text += "\r更にToken Handleをクローズできない\r" + Code(c);
        throw ESSNGetError(text);
    }
    // An answer of 0 from EnablePrivilege is confirmed by PrivilegeHeld; a failed check and a
    // missing privilege give the same message, and the close result is ignored there.
    bool held = false;
    const unsigned long checkError = system_.PrivilegeHeld(token, luid, held);
    if (checkError != 0 || !held) {
        system_.CloseToken(token);
        throw ESSNGetError("SHUTDOWN特権を取得できない");
    }
    // Only this last failure is a warning, since the privilege is already held by then.
    if (unsigned long e = system_.CloseToken(token))
        throw ESSNGetWarning("Token Handleをクローズできない\r" + Code(e));
}

bool TShutdown::ObtainPrivilege()
{
    // A success or a warning is remembered; an error leaves privilegeObtained_ false, so the next
    // request tries again.
    if (privilegeObtained_)
        return true;
    try {
        GetShutdownPrivilege();
        privilegeMessage_.clear();
        privilegeObtained_ = true;
    } catch (const ESSNGetWarning& e) {
        privilegeMessage_ = e.what();
        privilegeObtained_ = true;
    } catch (const ESSNGetError& e) {
        privilegeMessage_ = e.what();
    }
    return privilegeObtained_;
}

std::string TShutdown::HelperCommandLine(char request, bool force)
{
    // The quick restart has its own helper and every other letter goes to the other one; a path
    // with a space is quoted so the letter stays a separate argument, e.g. 'S' with force gives
    // the quoted path, " S F".
    std::string program = system_.ProgramDirectory() + (request == 'Q' ? "VELKQR95.EXE" : "VELKSB95.EXE");
    if (program.find(' ') != std::string::npos)
        program = "\"" + program + "\"";
    std::string line = program + " " + request;
    if (force)
        line += " F";
    return line;
}

bool TShutdown::StartHelper(char request, bool force)
{
    startError_ = system_.StartProgram(HelperCommandLine(request, force));
    return startError_ == 0;
}

bool TShutdown::Issue(unsigned flags)
{
    // On XP and later the flags are stored and true is returned without any system call;
    // exitError_ keeps its previous value.
    if (system_.Version().DefersExit()) {
        deferred_ = flags;
        return true;
    }
    exitError_ = system_.RequestExit(flags);
    return exitError_ == 0;
}

bool TShutdown::IssueDialogRequest(int code, bool force)
{
    startError_ = 0;
    const TOsVersion version = system_.Version();
    // Windows 95/98: each code maps to a helper letter, and force is dropped for log-off and the
    // quick restart.
    if (!version.nt) {
        char request;
        switch (code) {
        case ewcLogoff: request = 'L'; break;
        case ewcShutdown: request = 'S'; break;
        case ewcReboot: request = 'R'; break;
        case ewcPowerOff: request = 'P'; break;
        case ewcQuickReboot: request = 'Q'; break;
        default: return false;
        }
        return StartHelper(request, force && code != ewcLogoff && code != ewcQuickReboot);
    }
    // On NT the quick restart and unknown codes are refused, and log-off needs no privilege.
    if (code != ewcLogoff && code != ewcShutdown && code != ewcReboot && code != ewcPowerOff)
        return false;
    if (code != ewcLogoff && !ObtainPrivilege())
        return false;
    // The box exists from Windows 2000 on.
    const bool forceIfHung = force && version.major > 4;
    // The code already is the exit flags; e.g. power off with force on Windows 2000 gives 9 | 0x10
    // = 0x19.
    return Issue(static_cast<unsigned>(code) | (forceIfHung ? kForceIfHung : 0));
}

int TShutdown::DirectRequest(int operation, int forceMode)
{
    startError_ = 0;
    const TOsVersion version = system_.Version();
    if (!version.nt) {
        // Here either argument out of range answers -2; otherwise the answer is the helper's start
        // error, 0 on success.
        if (operation < 1 || operation > 5 || forceMode < 0 || forceMode > 1)
            return -2;
        static const char requests[] = {'L', 'S', 'P', 'R', 'Q'};
        StartHelper(requests[operation - 1], forceMode == 1);
        return static_cast<int>(startError_);
    }
    if (operation < 1 || operation > 4)
        return -1;
    if (forceMode < 0 || forceMode > 2)
        return -2;
    if (operation != 1 && !ObtainPrivilege())
        return -3;
    // Numbers 1..4 are log-off, shut down, power off, reboot; forceMode 1 adds kForce and 2 adds
    // kForceIfHung. exitError_ is cleared so that a deferred request answers 0.
    static const unsigned flags[] = {kLogoff, kShutdown, kPowerOff, kReboot};
    unsigned request = flags[operation - 1];
    if (forceMode == 1)
        request |= kForce;
    else if (forceMode == 2)
        request |= kForceIfHung;
    exitError_ = 0;
    Issue(request);
    return static_cast<int>(exitError_);
}

bool TShutdown::ClosesMainWindowAfter(int code)
{
    const TOsVersion version = system_.Version();
    // On 95/98 the helper ends the session, so the window closes for every code; on NT it closes
    // only when the exit is deferred, and never for the quick restart, which NT refuses.
    if (!version.nt)
        return true;
    return code != ewcQuickReboot && version.DefersExit();
}

TAfterShutdown TShutdown::AfterDirectRequest(int answer)
{
    if (answer != 0)
        return TAfterShutdown::ReturnToScript;
    // A direct NT exit has already been requested, so only the script ends; a started helper or a
    // deferred exit leaves the main window to close.
    const TOsVersion version = system_.Version();
    if (version.nt && !version.DefersExit())
        return TAfterShutdown::EndScript;
    return TAfterShutdown::CloseMainWindow;
}

unsigned long TShutdown::RunDeferredExit()
{
    if (!deferred_)
        return 0;
    // The stored flags are cleared before the call, so a second call does nothing and answers 0.
    const unsigned flags = *deferred_;
    deferred_.reset();
    return system_.RequestExit(flags);
}

unsigned long TShutdown::SuspendState(int hibernate, int force, int disableWakeEvents)
{
    return system_.SuspendState(hibernate != 0, force != 0, disableWakeEvents != 0);
}
