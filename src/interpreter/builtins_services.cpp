// Starting programs, the desktop mascot's host over SSTP, and the end of the
// logon: thin readers of their arguments over the host's services, which
// decide everything else (quoting, waiting, whether the main window closes).
#include "interpreter/egrammer.h"
#include "interpreter/initdatas.h"
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// Until the main window provides its services, these builtins are undefined.
TVtlServices& Services(TKeySrc& vtl, std::int32_t id)
{
    // Each caller passes the procedure id of its own builtin, and the services are looked up from
    // the host on every call rather than kept.
    return RequiredService(vtl.Host().Services(), id);
}

// The readiness wait is asked for by exactly 1; no other number waits.
int ReadyWait(std::int64_t n) { return n == 1 ? 1 : 0; }
// The "Sp" forms pass this as the wait argument in place of reading one, so they take one argument
// fewer than their plain forms.
constexpr int kWaitForEnd = -1;

// --- starting programs -------------------------------------------------------

template <bool WaitForEnd>
void Exec(TKeySrc& vtl, TInitDatas& rec)
{
    // The template flag picks the id, so Exec<true> is looked up as ExecSp even though both forms
    // share this body.
    TVtlServices& s = Services(vtl, WaitForEnd ? ProcId("ExecSp") : ProcId("Exec"));
    const std::string commandLine = vtl.ReadStr(rec);
    const std::string directory = vtl.ReadStr(rec);
    const int show = vtl.ReadInt(rec);
    // The plain form reads a fourth argument and ReadyWait turns it into 1 or 0, so 2 does not
    // wait; the Sp form reads nothing more.
    const int wait = WaitForEnd ? kWaitForEnd : ReadyWait(vtl.ReadNum(rec));
    // Whatever Execute returns is widened into #_RESULT.
    rec.Result = static_cast<std::int64_t>(s.Execute(commandLine, directory, show, wait));
}

// One row for each shell-open builtin: the name used for its id lookup, the verb handed to the
// shell and whether it waits for the program to end.
struct TShellBuiltin {
    const char* name;
    const char* verb;
    bool waitForEnd;
};
// These are constant objects with static storage, so they can be template arguments by reference;
// the four rows differ only in verb and wait.
constexpr TShellBuiltin kRelative{"Relative", "open", false}, kRelativeSp{"RelativeSp", "open", true},
    kRunAs{"RunAs", "runas", false}, kRunAsSp{"RunAsSp", "runas", true};

// Each row gives its own instance of the function, and Register stores a separate function pointer
// for each name.
template <const TShellBuiltin& B>
void ShellOpen(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlServices& s = Services(vtl, ProcId(B.name));
    const std::string commandLine = vtl.ReadStr(rec);
    const std::string directory = vtl.ReadStr(rec);
    const int show = vtl.ReadInt(rec);
    // The arguments follow the same pattern as Exec: the Sp rows skip the fourth argument and wait
    // for the end.
    const int wait = B.waitForEnd ? kWaitForEnd : ReadyWait(vtl.ReadNum(rec));
    rec.Result = static_cast<std::int64_t>(s.ShellOpen(B.verb, commandLine, directory, show, wait));
}

void OpenURL(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlServices& s = Services(vtl, ProcId("OpenURL"));
    const std::string url = vtl.ReadStr(rec);
    // A URL is opened like a command line, with an empty directory, show mode 1 and no wait.
    rec.Result = static_cast<std::int64_t>(s.ShellOpen("open", url, "", 1, 0));
}

// T V V S: the command line, the show mode, the association box; the
// initial text.
void InputExec(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlServices& s = Services(vtl, ProcId("InputExec"));
    // All three output variables are read before the initial text, which matches the argument
    // order T V V S.
    const TVarRef lineRef = vtl.ReadStrRef(rec);
    const TVarRef showRef = vtl.ReadNumRef(rec);
    const TVarRef assocRef = vtl.ReadNumRef(rec);
    std::string text = vtl.ReadStr(rec);
    // These defaults go into the dialog, and the service may overwrite them.
    int show = 1;
    bool assoc = false;
    // On cancel #_RESULT is 0 and none of the three variables is written.
    if (!s.InputCommandLine("コマンドラインを入力してください", text, show, assoc)) {
        rec.Result = 0;
        return;
    }
    vtl.WriteStrVar(lineRef, std::move(text), rec);
    vtl.WriteNumVar(showRef, rec, show);
    // The association flag is stored as 1 or 0.
    vtl.WriteNumVar(assocRef, rec, assoc ? 1 : 0);
    rec.Result = 1;
}

std::int64_t ExitCodeVar(TKeySrc& vtl, TInitDatas&)
{
    TVtlServices* s = vtl.Host().Services();
    // With no services this system number reads as 259 rather than failing the way the procedures
    // do.
    return s ? s->ExitCode() : 259;
}

// --- SSTP --------------------------------------------------------------------

// V T S S S N N: the host and sender are read and ignored (the message
// always goes to the local host as "Velkano").
void SSTPSend(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlServices& s = Services(vtl, ProcId("SSTPSend"));
    const TVarRef resultRef = vtl.ReadNumRef(rec);
    const TVarRef textRef = vtl.ReadStrRef(rec);
    vtl.ReadStr(rec);
    vtl.ReadStr(rec);
    const std::string script = vtl.ReadStr(rec);
    const int options = vtl.ReadInt(rec);
    // Only exactly 1 waits, as with ReadyWait.
    const bool wait = vtl.ReadNum(rec) == 1;
    // If the service does not set them, the result is 0 and the text is empty.
    std::int64_t result = 0;
    std::string text;
    s.SSTPSend(script, options, wait, result, text);
    // Both variables are written on every call, and #_RESULT is not touched.
    vtl.WriteNumVar(resultRef, rec, result);
    vtl.WriteStrVar(textRef, std::move(text), rec);
}

// --- the end of the logon ----------------------------------------------------

template <int Code>
void EndLogon(TKeySrc& vtl, TInitDatas&)
{
    constexpr const char* names[] = {"Logoff", "Shutdown", "RebootSystem", "Poweroff", "QuickReboot"};
    // Codes 0, 1 and 2 index the names directly, 9 maps to 3 and any other code to 4; for example,
    // EndLogon<66> looks itself up as "QuickReboot".
    constexpr int index = Code == 0 ? 0 : Code == 1 ? 1 : Code == 2 ? 2 : Code == 9 ? 3 : 4;
    TVtlServices& s = Services(vtl, ProcId(names[index]));
    // When the host agrees that the run should end, EExitVTL unwinds the script; otherwise the
    // call returns and #_RESULT is left as it was.
    if (s.EndLogonAsked(Code)) throw EExitVTL();
}

void ShutdownWithPrm(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlServices& s = Services(vtl, ProcId("ShutdownWithPrm"));
    const int operation = vtl.ReadInt(rec);
    const int force = vtl.ReadInt(rec);
    bool endRun = false;
    // #_RESULT is stored before the possible throw, so it holds the host's value even when the run
    // ends.
    rec.Result = s.EndLogonDirect(operation, force, endRun);
    if (endRun) throw EExitVTL();
}

void SuspendState(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlServices& s = Services(vtl, ProcId("SuspendState"));
    const int hibernate = vtl.ReadInt(rec);
    const int force = vtl.ReadInt(rec);
    const int noWake = vtl.ReadInt(rec);
    const unsigned long error = s.SuspendSystem(hibernate, force, noWake);
    // Zero from the service means the suspend went ahead and the run ends, so #_RESULT is set only
    // for a nonzero error code.
    if (error == 0) throw EExitVTL();
    rec.Result = static_cast<std::int64_t>(error);
}

void LockWorkStation(TKeySrc& vtl, TInitDatas& rec)
{
    // This builtin reads no arguments.
    rec.Result = static_cast<std::int64_t>(Services(vtl, ProcId("LockWorkStation")).LockStation());
}

void LogonUser(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlServices& s = Services(vtl, ProcId("LogonUser"));
    const std::string user = vtl.ReadStr(rec);
    const std::string domain = vtl.ReadStr(rec);
    const std::string password = vtl.ReadStr(rec);
    // The user, domain and password are read in that order and passed on as they are.
    rec.Result = static_cast<std::int64_t>(s.LogonAs(user, domain, password));
}

void RevertToSelf(TKeySrc& vtl, TInitDatas& rec)
{
    rec.Result = static_cast<std::int64_t>(Services(vtl, ProcId("RevertToSelf")).RevertLogon());
}

void Register(TDispatchTables& t)
{
    // Each name here is also the one its function passes for the service lookup, so the two must
    // stay the same; EndLogon's codes 9 and 66 rely on the name table inside it.
    t.SetProcedure(ProcId("Exec"), Exec<false>);
    t.SetProcedure(ProcId("ExecSp"), Exec<true>);
    t.SetProcedure(ProcId("Relative"), ShellOpen<kRelative>);
    t.SetProcedure(ProcId("RelativeSp"), ShellOpen<kRelativeSp>);
    t.SetProcedure(ProcId("RunAs"), ShellOpen<kRunAs>);
    t.SetProcedure(ProcId("RunAsSp"), ShellOpen<kRunAsSp>);
    t.SetProcedure(ProcId("OpenURL"), OpenURL);
    t.SetProcedure(ProcId("InputExec"), InputExec);
    t.SetSysNum(SysNumId("#_EXITCODE"), ExitCodeVar);
    t.SetProcedure(ProcId("SSTPSend"), SSTPSend);
    t.SetProcedure(ProcId("Logoff"), EndLogon<0>);
    t.SetProcedure(ProcId("Shutdown"), EndLogon<1>);
    t.SetProcedure(ProcId("RebootSystem"), EndLogon<2>);
    t.SetProcedure(ProcId("Poweroff"), EndLogon<9>);
    t.SetProcedure(ProcId("QuickReboot"), EndLogon<66>);
    t.SetProcedure(ProcId("ShutdownWithPrm"), ShutdownWithPrm);
    t.SetProcedure(ProcId("SuspendState"), SuspendState);
    t.SetProcedure(ProcId("LockWorkStation"), LockWorkStation);
    t.SetProcedure(ProcId("LogonUser"), LogonUser);
    t.SetProcedure(ProcId("RevertToSelf"), RevertToSelf);
}

// This object is constructed at namespace scope, which hands Register over during static
// initialisation.
const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
