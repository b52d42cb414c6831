// Text and directory input: the input prompt, the directory input dialog
// with its checks, and the directory chooser. #_RESULT is 1 when the user
// confirmed and the output was written, 0 when cancelled (output unchanged).
#include <windows.h>

#include "interpreter/keysrc.h"
#include "panes/pathutils.h"

namespace interpreter {

namespace {

// Shared body of the three text-input builtins. It reads the target reference, prompt, caption and
// starting text. The Ex and mask forms also read a maximum length and a close-at-maximum flag. A
// negative maximum becomes 0, so -5 gives 0. When close-at-maximum is set and the maximum is 0,
// the maximum is raised to 1.
void Input(TKeySrc& vtl, TInitDatas& rec, bool withLimits, bool masked)
{
    TVarRef target = vtl.ReadStrRef(rec);
    TVtlTextInput input;
    input.prompt = vtl.ReadStr(rec);
    input.caption = vtl.ReadStr(rec);
    std::string text = vtl.ReadStr(rec);
    if (withLimits) {
        input.maxLength = std::max(0, vtl.ReadInt(rec));
        input.closeAtMaxLength = vtl.ReadInt(rec) == 1;
        if (input.closeAtMaxLength && input.maxLength == 0) input.maxLength = 1;
    }
    input.masked = masked;
    // Result is cleared before the dialog, so a cancel returns with 0 and leaves the target
    // variable untouched.
    rec.Result = 0;
    if (!vtl.Host().Dialogs().InputText(input, text)) return;
    // The dialog is handed the starting text and edits it; on OK that edited text is what lands in
    // the target.
    vtl.WriteStrVar(target, std::move(text), rec);
    rec.Result = 1;
}

void InputText(TKeySrc& vtl, TInitDatas& rec) { Input(vtl, rec, false, false); }
void InputTextEx(TKeySrc& vtl, TInitDatas& rec) { Input(vtl, rec, true, false); }
void InputWithMask(TKeySrc& vtl, TInitDatas& rec) { Input(vtl, rec, true, true); }

// The literal is two backslashes, the bare network root. Modes 1 and 2 of the directory dialog
// refuse it and server paths.
bool IsNetworkRootOrServer(const std::string& path) { return path == "\\\\" || IsServerPath(path); }

// "\.\" and "\..\" steps resolved; a relative text is left as typed.
std::string Resolved(const std::string& text)
{
    // A UNC path has its steps resolved by ResolveUNCSteps. A drive-rooted path such as C:\a\..\b
    // goes through ExpandPath. The size check keeps text[1] and text[2] in range.
    if (IsUNCPath(text)) return ResolveUNCSteps(text, true);
    if (text.size() >= 3 && text[1] == ':' && text[2] == '\\') {
        std::string full = ExpandPath(text, true);
        // An empty expansion falls back to the text as typed.
        if (!full.empty()) return full;
    }
    return text;
}

// The status messages that send the user back to the dialog.
std::string StatusRefusal(TPathStatus status, const std::string& path)
{
    // Server and share failures get fixed messages; the other three listed statuses take theirs
    // from PathStatusMessage. Every other status, psDirectory included, yields an empty string, so
    // the mode check decides.
    switch (status) {
    case psNoDrive:
    case psNotReady:
    case psFile: return PathStatusMessage(status, path);
    case psNoServer: return "サーバーが有りません";
    case psNoShare: return "共有名が有りません";
    default: return {};
    }
}

// Reads the target, label, starting text and mode, then loops on the dialog. The loop ends with
// Result 0 on cancel, or with Result 1 once a path passes the status check and the mode check.
// Each refusal shows an error and shows the dialog again with the same text variable.
void InputDirectory(TKeySrc& vtl, TInitDatas& rec, bool directoriesOnly)
{
    TVarRef target = vtl.ReadStrRef(rec);
    std::string label = vtl.ReadStr(rec);
    std::string text = vtl.ReadStr(rec);
    // The mode is checked only after the user confirms a path. So an invalid mode reports its
    // value after the first confirmation.
    int mode = vtl.ReadInt(rec);
    rec.Result = 0;
    TVtlDialogs& dialogs = vtl.Host().Dialogs();
    // Held for the whole loop, so every PathStatus probe and password retry runs while it is
    // alive.
    TCriticalErrorsOff quiet;
    for (;;) {
        if (!dialogs.InputDirectory(label, directoriesOnly, text)) return;
        std::string path = Resolved(text);
        // The bare network root is taken as a directory without probing; other paths are probed
        // with the dialog's network resources.
        TPathStatus status = path == "\\\\" ? psDirectory : PathStatus(path, dialogs.NetResources());
        // A password that works lets the text be checked again.
        while (status == psNeedPassword && dialogs.AskNetworkPassword(path))
            status = PathStatus(path, dialogs.NetResources());
        if (status == psNeedPassword) continue;  // no access: the dialog again
        if (std::string refusal = StatusRefusal(status, path); !refusal.empty()) {
            dialogs.ShowDirectoryError(refusal);
            continue;
        }
        // A new variable, separate from the one scoped to the if above; left empty, it means the
        // path is accepted.
        std::string refusal;
        // Mode 0 needs an existing directory. Mode 1 needs nothing to exist there, neither a
        // directory nor a file; C:\Temp existing is refused. Mode 2 accepts any path but the root
        // or a server.
        switch (mode) {
        case 0:
            if (status != psDirectory) refusal = "ディレクトリがありません";
            break;
        case 1:
            if (IsNetworkRootOrServer(path)) refusal = "ディレクトリではありません";
            else if (status == psDirectory || FileExistsQuietly(path)) refusal = "既に存在します";
            break;
        case 2:
            if (IsNetworkRootOrServer(path)) refusal = "ディレクトリではありません";
            break;
        default:
            // Unlike the refusals, this ends the builtin with Result 0 instead of showing the
            // dialog again.
            dialogs.ShowDirectoryError("InputDir Mode Invalid value : " + std::to_string(mode));
            return;
        }
        if (!refusal.empty()) {
            dialogs.ShowDirectoryError(refusal);
            continue;
        }
        // The resolved path is stored, not the text as typed.
        vtl.WriteStrVar(target, std::move(path), rec);
        rec.Result = 1;
        return;
    }
}

void InputDir(TKeySrc& vtl, TInitDatas& rec) { InputDirectory(vtl, rec, true); }
void InputDirSp(TKeySrc& vtl, TInitDatas& rec) { InputDirectory(vtl, rec, false); }

// The chooser starts at the active pane's directory (the host knows it).
void SelectDir(TKeySrc& vtl, TInitDatas& rec)
{
    // dir starts empty and is written only when the chooser returns true.
    TVarRef target = vtl.ReadStrRef(rec);
    std::string dir;
    rec.Result = 0;
    if (!vtl.Host().Dialogs().SelectDirectory(dir)) return;
    vtl.WriteStrVar(target, std::move(dir), rec);
    rec.Result = 1;
}

void InputFolder(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    std::string title = vtl.ReadStr(rec);
    std::string initial = vtl.ReadStr(rec);
    std::string folder;
    rec.Result = 0;
    if (!vtl.Host().Dialogs().InputFolder(title, initial, folder)) return;
    vtl.WriteStrVar(target, std::move(folder), rec);
    rec.Result = 1;
}

// Starts from the font the two variables name.
void InputFont(TKeySrc& vtl, TInitDatas& rec)
{
    // Both variables are read as the starting font and written back on OK; the numeric size is
    // truncated to int by static_cast.
    TVarRef name = vtl.ReadStrRef(rec);
    TVarRef size = vtl.ReadNumRef(rec);
    TVtlFont font{vtl.ReadStrVar(name, rec), static_cast<int>(vtl.ReadNumVar(size, rec))};
    rec.Result = 0;
    if (!vtl.Host().Dialogs().InputFont(font)) return;
    vtl.WriteStrVar(name, std::move(font.name), rec);
    vtl.WriteNumVar(size, rec, font.size);
    rec.Result = 1;
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("InputText"), InputText);
    t.SetProcedure(ProcId("InputTextEx"), InputTextEx);
    t.SetProcedure(ProcId("InputWithMask"), InputWithMask);
    t.SetProcedure(ProcId("InputDir"), InputDir);
    t.SetProcedure(ProcId("InputDirSp"), InputDirSp);
    t.SetProcedure(ProcId("SelectDir"), SelectDir);
    t.SetProcedure(ProcId("InputFolder"), InputFolder);
    t.SetProcedure(ProcId("InputFont"), InputFont);
}

// Register is handed to TBuiltinFamilyRegistration when this static object is constructed.
const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
