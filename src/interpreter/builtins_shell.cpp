// The shell's context menu and commands, the icons of pane rows, removable
// media and the network, as VTL calls: arguments are read and checked here,
// the work is the main window's shell part (TVtlShell).
#include <windows.h>

#include <algorithm>
#include <climits>

#include "interpreter/egrammer.h"
#include "interpreter/initdatas.h"
#include "interpreter/keysrc.h"
#include "panes/pathutils.h"
#include "platform/stringlist.h"
#include "platform/textcase.h"

namespace interpreter {

namespace {

// Until the main window provides its shell part, these builtins are
// undefined.
TVtlShell& Shell(TKeySrc& vtl, std::int32_t id)
{
    // Each caller passes its own procedure id, and the shell part is looked up from the host on
    // every call.
    return RequiredService(vtl.Host().Shell(), id);
}

// The menu query flags of ContextMenu (the shell's "explore" flag).
constexpr unsigned kExploreMenu = 4;

// Saturates instead of wrapping: 3000000000 becomes INT_MAX and -3000000000 becomes INT_MIN.
int Clamp32(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// One path a line; blank lines name nothing.
std::vector<std::string> PathLines(const std::string& text)
{
    std::vector<std::string> paths = SplitLines(text);
    // Consecutive line breaks leave empty entries, and these are dropped so the shell never gets
    // an empty path.
    std::erase(paths, std::string());
    return paths;
}

// --- context menu -----------------------------------------------------------

void ContextMenu(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("ContextMenu"));
    std::string text = vtl.ReadStr(rec);
    // The declarators are initialised in order, so x is read from the arguments before y.
    const int x = Clamp32(vtl.ReadNum(rec)), y = Clamp32(vtl.ReadNum(rec));
    // The success of the shell call is inverted: 0 means the menu ran and 1 means it failed.
    rec.Result = shell.ContextMenu(PathLines(text), x, y, kExploreMenu) ? 0 : 1;
}

void ContextMenuEx(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("ContextMenuEx"));
    std::string text = vtl.ReadStr(rec);
    const int x = Clamp32(vtl.ReadNum(rec)), y = Clamp32(vtl.ReadNum(rec));
    // The 64-bit number is converted modulo 2^32 to unsigned, so only its low 32 bits reach the
    // shell as flags.
    const auto flags = static_cast<unsigned>(vtl.ReadNum(rec));
    rec.Result = shell.ContextMenu(PathLines(text), x, y, flags) ? 0 : 1;
}

void ContextCmd(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("ContextCmd"));
    std::string text = vtl.ReadStr(rec);
    // The number is kept 64-bit so the range check comes before narrowing; 4294967297 is refused
    // instead of wrapping to 1.
    const std::int64_t command = vtl.ReadNum(rec);
    // Only commands 0-5 exist; anything else runs nothing.
    const bool ran = command >= 0 && command <= 5 && shell.ContextCommand(PathLines(text), static_cast<int>(command));
    // As with ContextMenu, 0 is success and 1 means the command did not run or the number was out
    // of range.
    rec.Result = ran ? 0 : 1;
}

// --- icons ------------------------------------------------------------------

void GetIconCacheValues(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("GetIconCacheValues"));
    // Both output variables are read, limit first, before the shell is asked.
    TVarRef limit = vtl.ReadNumRef(rec), min = vtl.ReadNumRef(rec);
    int l = 0, m = 0;
    // If the shell does not write them, both values stay 0.
    shell.IconCacheValues(l, m);
    vtl.WriteNumVar(limit, rec, l);
    vtl.WriteNumVar(min, rec, m);
}

void SetIconCacheValues(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("SetIconCacheValues"));
    const std::int64_t limit = vtl.ReadNum(rec), min = vtl.ReadNum(rec);
    shell.SetIconCacheValues(Clamp32(limit), Clamp32(min));
}

void ClearIconCache(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("ClearIconCache"));
    shell.ClearIconCache(Clamp32(vtl.ReadNum(rec)));
}

void GetShowIcon(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("GetShowIcon"));
    TVarRef code = vtl.ReadNumRef(rec);
    const std::int64_t window = vtl.ReadNum(rec);
    // For a window other than 1 or 2, 255 is written without asking the shell; for example, window
    // 3 gives 255.
    vtl.WriteNumVar(code, rec, window == 1 || window == 2 ? shell.ShowIcon(static_cast<int>(window)) : 255);
}

void SetShowIcon(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("SetShowIcon"));
    const std::int64_t code = vtl.ReadNum(rec), window = vtl.ReadNum(rec);
    // Any code outside 0-2 or window outside 1-2 is ignored silently, and #_RESULT is not set.
    if (code >= 0 && code <= 2 && (window == 1 || window == 2))
        shell.SetShowIcon(static_cast<int>(window), static_cast<int>(code));
}

void GetShowIconEx(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("GetShowIconEx"));
    TVarRef on = vtl.ReadNumRef(rec);
    vtl.WriteNumVar(on, rec, shell.IconOverlay() ? 1 : 0);
}

void SetShowIconEx(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("SetShowIconEx"));
    // Any nonzero number turns the overlay on.
    shell.SetIconOverlay(vtl.ReadNum(rec) != 0);
}

// --- removable media --------------------------------------------------------

template <bool Eject, bool Force>
void Medium(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell =
        Shell(vtl, Eject ? (Force ? ProcId("ForceEject") : ProcId("Eject")) : ProcId("Load"));
    std::string text = vtl.ReadStr(rec);
    // Only the first character counts, so "d:\\" and "d" both give 'd'; the letter is passed on in
    // the case the script wrote it.
    const char letter = text.empty() ? '\0' : text[0];
    // An empty text or a first byte that is not an ASCII letter gives -1 without calling the
    // shell.
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        rec.Result = -1;
        return;
    }
    // Force only reaches EjectMedium; Load closes the tray instead.
    rec.Result = Eject ? shell.EjectMedium(letter, Force) : shell.CloseTray(letter);
}

// Format reads no arguments, and the drive is left to the shell part.
void Format(TKeySrc& vtl, TInitDatas& rec) { rec.Result = Shell(vtl, ProcId("Format")).FormatDrive(); }

// --- network ----------------------------------------------------------------

// The outcome of a network call into #_RESULT; the extended error brings
// the system's own text into the network error record.
void NetResult(TVtlShell& shell, int code, TInitDatas& rec)
{
    // The error record is refreshed before the code is stored; other codes leave the record as the
    // last refresh left it.
    if (code == ERROR_EXTENDED_ERROR) shell.RefreshNetError();
    rec.Result = code;
}

template <bool Connect, bool Printers>
void NetDialog(TKeySrc& vtl, TInitDatas& rec)
{
    // ProcId is evaluated at compile time here, once for each of the four instances.
    constexpr std::int32_t id = Connect ? (Printers ? ProcId("ConnectPrt") : ProcId("ConnectNet"))
                                        : (Printers ? ProcId("DisconnectPrt") : ProcId("DisconnectNet"));
    TVtlShell& shell = Shell(vtl, id);
    NetResult(shell, shell.NetworkDialog(Connect, Printers), rec);
}

void ConnectNetEx(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("ConnectNetEx"));
    // All six arguments are read before any check, so a rejected call has still used up its
    // arguments.
    std::string local = vtl.ReadStr(rec), remote = vtl.ReadStr(rec);
    std::string user = vtl.ReadStr(rec), password = vtl.ReadStr(rec);
    const std::int64_t nilPassword = vtl.ReadNum(rec), persistent = vtl.ReadNum(rec);
    // The local name must be exactly a letter and a colon: "Z:" passes, but "Z:\\" and "ZZ:" do
    // not.
    const bool driveLetter = local.size() == 2 && local[1] == ':' &&
                             ((local[0] >= 'A' && local[0] <= 'Z') || (local[0] >= 'a' && local[0] <= 'z'));
    // An empty local name passes the check and is handed on empty.
    if (!local.empty() && !driveLetter) {
        rec.Result = -1;
        return;
    }
    // The remote name must be 1 to MAX_PATH bytes; -1 and -2 come only from these checks and are
    // never passed to the shell.
    if (remote.empty() || remote.size() > MAX_PATH) {
        rec.Result = -2;
        return;
    }
    // For each switch only exactly 1 means yes.
    NetResult(shell, shell.AddConnection(local, remote, user, password, nilPassword == 1, persistent == 1), rec);
}

void DisConnectNetEx(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("DisConnectNetEx"));
    // The name is upper-cased by the locale before the shell gets it, so "z:" is cancelled as
    // "Z:".
    std::string name = LocaleUpperCase(vtl.ReadStr(rec));
    const std::int64_t remember = vtl.ReadNum(rec), force = vtl.ReadNum(rec);
    NetResult(shell, shell.CancelConnection(name, remember == 1, force == 1), rec);
}

void UpdateNetwork(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlShell& shell = Shell(vtl, ProcId("UpdateNetwork"));
    NetResult(shell, shell.UpdateNetwork(), rec);
}

void GetMyComputerName(TKeySrc& vtl, TInitDatas& rec)
{
    // This builtin uses the system directly and needs no shell part.
    TVarRef name = vtl.ReadStrRef(rec);
    char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The buffer holds chars, so its byte size is also its length in characters, the terminator
    // included.
    DWORD size = sizeof buffer;
    // On failure the system error number becomes #_RESULT and the variable is left unwritten.
    if (!GetComputerNameA(buffer, &size)) {
        rec.Result = static_cast<std::int64_t>(GetLastError());
        return;
    }
    // On success the size holds the name length without the terminator.
    vtl.WriteStrVar(name, std::string(buffer, size), rec);
    rec.Result = 0;
}

// The network error record reads empty without a shell part.
std::int64_t NetErrorCode(TKeySrc& vtl, TInitDatas&)
{
    TVtlShell* shell = vtl.Host().Shell();
    // Without a shell part the code reads 0, and both texts below read empty.
    return shell ? shell->NetError().code : 0;
}
std::string NetErrorText(TKeySrc& vtl, TInitDatas&)
{
    TVtlShell* shell = vtl.Host().Shell();
    return shell ? shell->NetError().text : std::string();
}
std::string NetErrorProvider(TKeySrc& vtl, TInitDatas&)
{
    TVtlShell* shell = vtl.Host().Shell();
    return shell ? shell->NetError().provider : std::string();
}

// "\\" alone, or a server or share the network enumeration has listed.
bool IsUNCExist(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    // The text is read first so the argument is used up even while skipping, and a skipped
    // condition is false.
    if (rec.SkipMode) return false;
    // This form is accepted without asking the network.
    if (IsDriveListPath(text)) return true;
    // With no network enumeration the result is false for every path that is not a drive-list
    // path.
    const TNetResourceNames* net = vtl.Host().Dialogs().NetResources();
    std::string name;
    // The name that IsKnownNetPath writes is not used.
    return net && IsUNCPath(text) && net->IsKnownNetPath(text, 0, name);
}

// A server or share that wants a user name and password first.
bool IsNeedPassword(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    if (rec.SkipMode) return false;
    // Paths that are not UNC are false without a status lookup.
    if (!IsUNCPath(text)) return false;
    // Only the password-needed status counts; any other status of a UNC path is false.
    return PathStatus(text, vtl.Host().Dialogs().NetResources()) == psNeedPassword;
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("ContextMenu"), ContextMenu);
    t.SetProcedure(ProcId("ContextMenuEx"), ContextMenuEx);
    t.SetProcedure(ProcId("ContextCmd"), ContextCmd);
    t.SetProcedure(ProcId("GetIconCacheValues"), GetIconCacheValues);
    t.SetProcedure(ProcId("SetIconCacheValues"), SetIconCacheValues);
    t.SetProcedure(ProcId("ClearIconCache"), ClearIconCache);
    t.SetProcedure(ProcId("GetShowIcon"), GetShowIcon);
    t.SetProcedure(ProcId("SetShowIcon"), SetShowIcon);
    t.SetProcedure(ProcId("GetShowIconEx"), GetShowIconEx);
    t.SetProcedure(ProcId("SetShowIconEx"), SetShowIconEx);
    t.SetProcedure(ProcId("Eject"), Medium<true, false>);
    t.SetProcedure(ProcId("ForceEject"), Medium<true, true>);
    t.SetProcedure(ProcId("Load"), Medium<false, false>);
    t.SetProcedure(ProcId("Format"), Format);
    t.SetProcedure(ProcId("ConnectNet"), NetDialog<true, false>);
    t.SetProcedure(ProcId("DisconnectNet"), NetDialog<false, false>);
    t.SetProcedure(ProcId("ConnectPrt"), NetDialog<true, true>);
    t.SetProcedure(ProcId("DisconnectPrt"), NetDialog<false, true>);
    t.SetProcedure(ProcId("ConnectNetEx"), ConnectNetEx);
    t.SetProcedure(ProcId("DisConnectNetEx"), DisConnectNetEx);
    t.SetProcedure(ProcId("UpdateNetwork"), UpdateNetwork);
    t.SetProcedure(ProcId("GetMyComputerName"), GetMyComputerName);
    // These three system values read the record that NetResult refreshes.
    t.SetSysNum(SysNumId("#_NETERROR"), NetErrorCode);
    t.SetSysStr(SysStrId("$_NETERRORMSG"), NetErrorText);
    t.SetSysStr(SysStrId("$_NETERRORPROVIDER"), NetErrorProvider);
    t.SetCondition(CondId("IsUNCExist"), IsUNCExist);
    t.SetCondition(CondId("IsNeedPassword"), IsNeedPassword);
}

// This object is constructed at namespace scope, which hands Register over during static
// initialisation.
const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
