// The interactive file builtins on the active pane's targets (CopyEx,
// MoveEx, DeleteEx, DustBoxEx, RenameEx, RenameRegEx, AttrEx), MkDirEx,
// the shell's own recycle and rename (DustBoxEx2, ShellRename) and the
// volume label. What they show goes through the host's file forms; the
// copy, move, delete and attribute change itself is the engine's.
#include <windows.h>
#include <shellapi.h>

#include "fileops/fileopsession.h"
#include "fileops/pathlist.h"
#include "interpreter/egrammer.h"
#include "interpreter/keysrc.h"
#include "panes/paneops.h"
#include "panes/pathutils.h"
#include "platform/sjis.h"
#include "platform/stringlist.h"
#include "platform/textcase.h"

namespace interpreter {

namespace {

TVtlFileForms& Forms(TKeySrc& vtl, std::int32_t id)
{
    return RequiredService(vtl.Host().FileForms(), id);
}

TVtlFileOps& Ops(TKeySrc& vtl) { return vtl.Host().FileOps(); }
int ButtonStyle(TKeySrc& vtl) { return Ops(vtl).Settings().buttonChar; }

void Say(TKeySrc& vtl, const std::string& text, const std::string& caption = "Velkano")
{
    TVtlMessageBox box;
    box.caption = caption;
    box.text = text;
    box.buttons = {"&OK"};
    vtl.Host().Dialogs().ShowMessageBox(box);
}

// The active pane's targets: its marked entries in list order, else the
// entry under the cursor ("." and ".." are never one). Empty when the pane
// cannot be operated on; a protected recycle bin says so first.
struct TTargets {
    TVtlPaneFacts facts;
    TSnapshotEntries entries;
    std::vector<std::string> paths;
};

TTargets CollectTargets(TKeySrc& vtl, TVtlFileForms& forms)
{
    TTargets t;
    TVtlPanes& panes = vtl.Host().Panes();
    t.facts = forms.PaneFacts(panes.ActiveWindow());
    TPaneOps& pane = panes.ActivePane();
    if (!t.facts.listing || pane.PaneStatus() != kPaneListed || pane.EntryCount() == 0) return t;
    const bool protect = Ops(vtl).ProtectDustBox();
    if (protect && IsRecycleBinPath(t.facts.dir)) {
        Say(vtl, "ごみ箱は操作対象になりません");
        return t;
    }
    for (TFileInfo& e : pane.TakeMarkSnapshot()) {
        if (e.IsSpecial()) continue;
        std::string path = t.facts.dir + e.FileName();
        if (protect && IsRecycleBinPath(path)) continue;
        t.paths.push_back(std::move(path));
        t.entries.push_back(std::move(e));
    }
    return t;
}

// --- copy and move into a directory asked for

// The button captions of the questions these builtins ask.
std::vector<std::string> QuestionButtons(int style)
{
    return style == 1 ? std::vector<std::string>{"&YES", "&NO"} : std::vector<std::string>{"&OK", "&CANCEL"};
}

// Asks for the destination, offers to create it, and gives it canonical
// with its trailing backslash; empty when the user stopped or it could not
// be made.
std::string AskDestination(TKeySrc& vtl, TVtlFileForms& forms, const TVtlPaneFacts& active, bool move,
                           bool addToHistory)
{
    TVtlDialogs& dialogs = vtl.Host().Dialogs();
    const TVtlPaneFacts other = forms.PaneFacts(3 - vtl.Host().Panes().ActiveWindow());
    std::string text = other.shown && other.listing ? other.dir : active.dir;
    if (!dialogs.InputDirectory(move ? "移動先のディレクトリ" : "コピー先のディレクトリ", true, text)) return {};
    std::string path = ExpandPath(text);
    if (path.empty()) return {};
    if (path.size() > 3 && SjisHasTrailingBackslash(path)) path = SjisExcludeTrailingBackslash(path);
    if (!DirectoryExists(path)) {
        TVtlMessageBox box;
        box.caption = move ? "移動" : "コピー";
        box.text = "ディレクトリが存在しません。作成しますか？\r\n\r\n" + path;
        box.buttons = QuestionButtons(ButtonStyle(vtl));
        box.icon = kIconQuestion;
        if (dialogs.ShowMessageBox(box) != kAnswerButton1) return {};
        if (!ForceDirectories(path)) {
            dialogs.ShowSimpleMessage("ディレクトリが作れませんでした\r\n" + path);
            return {};
        }
    }
    try {
        path = CanonicalPath(path, dialogs.NetResources());
    } catch (const std::exception&) {
        // The expanded path is as good for the engine.
    }
    if (addToHistory) vtl.Host().Histories().AddHistory(hlDirectory, path);
    return SjisIncludeTrailingBackslash(path);
}

void CopyOrMove(TKeySrc& vtl, TInitDatas& rec, bool move, std::int32_t id)
{
    const bool addToHistory = vtl.ReadNum(rec) == 1;
    const bool startAtOnce = !move && vtl.ReadNum(rec) == 1;
    TVtlFileForms& forms = Forms(vtl, id);
    TTargets t = CollectTargets(vtl, forms);
    if (t.paths.empty()) return;
    const std::string dest = AskDestination(vtl, forms, t.facts, move, addToHistory);
    if (dest.empty()) return;
    if (move)
        Ops(vtl).Operations().MoveFiles(t.paths, dest, ButtonStyle(vtl), TFileOpOpt{});
    else
        Ops(vtl).Operations().CopyFiles(t.paths, dest, ButtonStyle(vtl), startAtOnce, TFileOpOpt{});
}

void CopyEx(TKeySrc& vtl, TInitDatas& rec) { CopyOrMove(vtl, rec, false, ProcId("CopyEx")); }
void MoveEx(TKeySrc& vtl, TInitDatas& rec) { CopyOrMove(vtl, rec, true, ProcId("MoveEx")); }

void DeleteEx(TKeySrc& vtl, TInitDatas&)
{
    TTargets t = CollectTargets(vtl, Forms(vtl, ProcId("DeleteEx")));
    if (!t.paths.empty()) Ops(vtl).Operations().DeleteFiles(t.paths, ButtonStyle(vtl), TFileOpOpt{});
}

// --- the shell's own operations

// The shell reports its own failures; #_RESULT is left alone.
void DustBoxEx(TKeySrc& vtl, TInitDatas&)
{
    TVtlFileForms& forms = Forms(vtl, ProcId("DustBoxEx"));
    TTargets t = CollectTargets(vtl, forms);
    if (!t.paths.empty()) forms.ShellOperation(FO_DELETE, t.paths, {});
}

void DustBoxEx2(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    TVtlFileForms& forms = Forms(vtl, ProcId("DustBoxEx2"));
    TWinFileSystem fs;
    std::vector<std::string> list = PathListFromText(text, Ops(vtl).ProtectDustBox(), fs);
    if (!list.empty()) forms.ShellOperation(FO_DELETE, list, {});
}

// The lines in pairs: a path, then its new path (a name alone stays in the
// path's directory). A pair whose source does not exist, or that touches a
// protected recycle bin, is left out; the first failure ends the list.
void ShellRename(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    TVtlFileForms& forms = Forms(vtl, ProcId("ShellRename"));
    std::vector<std::string> lines;
    for (std::string& line : SplitLines(text))
        if (!line.empty()) lines.push_back(std::move(line));
    const bool protect = Ops(vtl).ProtectDustBox();
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string from = ExpandPath(lines[i]);
        if (from.empty() || !FileExistsQuietly(from)) continue;
        const std::string& name = lines[i + 1];
        const bool bare = SjisLastDelimiter(name, "\\/:") == std::string::npos;
        const std::string to = ExpandPath(bare ? SjisExtractFilePath(from) + name : name);
        if (to.empty() || (protect && (IsRecycleBinPath(from) || IsRecycleBinPath(to)))) continue;
        if (forms.ShellOperation(FO_RENAME, {from}, to) != 0) return;
    }
}

// --- rename, attributes, directories

void RenameTargets(TKeySrc& vtl, bool regularExpression, std::int32_t id)
{
    TVtlFileForms& forms = Forms(vtl, id);
    TTargets t = CollectTargets(vtl, forms);
    if (t.entries.empty()) return;
    std::vector<std::string> names;
    for (const TFileInfo& e : t.entries) names.push_back(e.FileName());
    const bool fat = t.facts.fileSystem == "FAT";
    const int limit = fat ? 12 : 259 - static_cast<int>(t.facts.dir.size());
    forms.RenameNames(names, t.facts.dir, fat, limit, ButtonStyle(vtl), regularExpression);
}

void RenameEx(TKeySrc& vtl, TInitDatas&) { RenameTargets(vtl, false, ProcId("RenameEx")); }
void RenameRegEx(TKeySrc& vtl, TInitDatas&) { RenameTargets(vtl, true, ProcId("RenameRegEx")); }

void AttrEx(TKeySrc& vtl, TInitDatas&)
{
    TVtlFileForms& forms = Forms(vtl, ProcId("AttrEx"));
    TTargets t = CollectTargets(vtl, forms);
    if (t.entries.empty()) return;
    TFileOpOpt opt;
    if (!forms.AskAttrDate(t.entries, t.facts.fileSystem, ButtonStyle(vtl), opt.AttrDate)) return;
    Ops(vtl).Operations().ChangeAttrDate(t.paths, ButtonStyle(vtl), true, opt);
}

// N: 1 adds the new directory to the directory history.
void MkDirEx(TKeySrc& vtl, TInitDatas& rec)
{
    const bool addToHistory = vtl.ReadNum(rec) == 1;
    TVtlFileForms& forms = Forms(vtl, ProcId("MkDirEx"));
    TVtlDialogs& dialogs = vtl.Host().Dialogs();
    const std::string dir = forms.PaneFacts(vtl.Host().Panes().ActiveWindow()).dir;
    std::string text = dir;
    do {
        if (!dialogs.InputDirectory("作成するディレクトリ名", false, text)) return;
    } while (text.empty());
    // A relative name is made in the active pane's directory.
    const bool relative = text[0] != '\\' && !(text.size() >= 2 && text[1] == ':');
    const std::string path = ExpandPath(relative && !dir.empty() ? dir + text : text);
    bool made = false;
    try {
        made = !path.empty() && ForceDirectories(path);
    } catch (const std::exception&) {
        made = false;
    }
    if (!made) {
        dialogs.ShowSimpleMessage("作成に失敗しました");
        return;
    }
    if (addToHistory) vtl.Host().Histories().AddHistory(hlDirectory, SjisExcludeTrailingBackslash(path));
}

// S S: a path on the drive, the new label. -1 when the drive cannot be used.
void SetVolumeName(TKeySrc& vtl, TInitDatas& rec)
{
    const std::string path = ExpandPath(vtl.ReadStr(rec));
    const std::string label = vtl.ReadStr(rec);
    const bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
    if (!drive || !DriveReady(path[0])) {
        rec.Result = -1;
        return;
    }
    const std::string root = path.substr(0, 3);
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const bool ok = SetVolumeLabelW(SjisToWide(root).c_str(), SjisToWide(label).c_str());
    rec.Result = ok ? 0 : static_cast<long>(GetLastError());
    SetErrorMode(old);
    if (!ok) return;
    if (TVtlFileForms* forms = vtl.Host().FileForms()) {
        const std::string active = forms->PaneFacts(vtl.Host().Panes().ActiveWindow()).dir;
        if (active.size() >= 3 && (active[0] | 0x20) == (root[0] | 0x20) && active[1] == ':')
            forms->VolumeLabelChanged();
    }
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("CopyEx"), CopyEx);
    t.SetProcedure(ProcId("MoveEx"), MoveEx);
    t.SetProcedure(ProcId("DeleteEx"), DeleteEx);
    t.SetProcedure(ProcId("DustBoxEx"), DustBoxEx);
    t.SetProcedure(ProcId("DustBoxEx2"), DustBoxEx2);
    t.SetProcedure(ProcId("ShellRename"), ShellRename);
    t.SetProcedure(ProcId("RenameEx"), RenameEx);
    t.SetProcedure(ProcId("RenameRegEx"), RenameRegEx);
    t.SetProcedure(ProcId("AttrEx"), AttrEx);
    t.SetProcedure(ProcId("MkDirEx"), MkDirEx);
    t.SetProcedure(ProcId("SetVolumeName"), SetVolumeName);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
