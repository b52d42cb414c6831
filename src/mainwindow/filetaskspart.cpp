/*
 * Connects the main window's panes to the interpreter's file builtins and to files dropped from
 * outside. Settings are copied into the engine's file-operation part. Pane facts come from one
 * TDropPane built per pane, so drops and builtins judge a pane from the same data. Rename,
 * attribute and shell operations run modal forms or SHFileOperationW owned by the hooks' window.
 * Drops run through the droptarget planning and then the engine's copy or move, guarded against
 * reentry by dropping_.
 */
#include "mainwindow/filetaskspart.h"

#include "dialogs/attrform.h"
#include "dialogs/renameforms.h"
#include "fileops/fileopsession.h"
#include "mainwindow/configmng.h"
#include "panes/panestate.h"
#include "panes/pathutils.h"
#include "platform/textcase.h"

void ApplyFileOpSettings(const TConfigMng& config, TVtlFileOps& ops)
{
    TFileOpSettings& s = ops.Settings();
    s.sameNameCheck = config.SAMENAMECHECK;
    s.tooLongNameCheck = config.TOOLONGNAMECHECK;
    s.attrCheck = config.ATTRCHECK;
    s.dateChangeCheck = config.DATECHANGECHECK;
    s.buttonChar = config.BUTTONCHAR;
    ops.SetProtectDustBox(config.PROTECTDUSTBOX);
}

namespace {

std::string HeaderType(const TPaneState& pane)
{
    // Archives and panes without a path get an empty type, so VolumeInfo is never asked about
    // them.
    if (pane.ArcType() != 0 || pane.PanePath().empty()) return {};
    return VolumeInfo(pane.PanePath()).type;
}

}  // namespace

TDropPane DropPaneOf(const TPaneState& pane)
{
    TDropPane d;
    d.arcType = pane.ArcType();
    d.status = pane.PaneStatus();
    d.headerType = HeaderType(pane);
    // An empty pane path gives an empty dir, which PlanDrop and PaneFactsOf both treat as not
    // listed.
    d.dir = pane.PanePath().empty() ? std::string() : pane.DirPathWithSlash();
    return d;
}

TVtlPaneFacts PaneFactsOf(const TPaneState& pane, bool shown)
{
    const TDropPane d = DropPaneOf(pane);
    TVtlPaneFacts f;
    // Unlike a drop, a builtin also works in a directory whose volume
    // could not be read (a share that hides its volume information).
    f.listing = d.arcType == 0 && d.headerType != "ROOT" && d.headerType != "SRV" && d.status == kPaneListed &&
                !d.dir.empty();
    f.shown = shown;
    f.dir = d.dir;
    f.fileSystem = d.headerType;
    return f;
}

TVtlPaneFacts TFileTasksPart::PaneFacts(int window)
{
    // A window without a paneShown hook counts its panes as shown.
    return PaneFactsOf(hooks_.pane(window), hooks_.paneShown ? hooks_.paneShown(window) : true);
}

void TFileTasksPart::RenameNames(const std::vector<std::string>& names, const std::string& dir, bool shortNamesOnly,
                                 int limit, int buttonStyle, bool regularExpression)
{
    // Nothing is shown for an empty selection.
    if (names.empty()) return;
    TRenameRequest request{names, dir, shortNamesOnly, limit, buttonStyle};
    TSystemRenameFs fs;
    // Both forms get the same request and real file system. Only the dialog differs,
    // regular-expression or simple renaming.
    if (regularExpression) {
        TRegRenForm form(request, fs);
        form.Build(hooks_.owner);
        form.Execute();
    } else {
        TSimpleRenForm form(request, fs);
        form.Build(hooks_.owner);
        form.Execute();
    }
}

bool TFileTasksPart::AskAttrDate(const std::vector<TFileInfo>& entries, const std::string& fileSystem,
                                 int buttonStyle, TAttrDateOpt& choice)
{
    if (entries.empty()) return false;
    std::vector<const TFileInfo*> list;
    // The form gets pointers into entries, which stay valid because entries outlives the form's
    // Execute.
    for (const TFileInfo& e : entries) list.push_back(&e);
    TAttrForm form;
    form.Build(hooks_.owner, list, fileSystem, buttonStyle);
    // A cancelled dialog leaves choice untouched and returns false.
    if (!form.Execute()) return false;
    choice = form.Choice;
    return true;
}

int TFileTasksPart::ShellOperation(unsigned func, const std::vector<std::string>& paths, const std::string& to)
{
    std::wstring from;
    // SHFileOperationW wants a list of names each ending in a NUL, closed by one more NUL. For
    // ["a", "b"] that gives "a\0b\0\0".
    for (const std::string& p : paths) from += SjisToWide(p) + L'\0';
    from += L'\0';
    std::wstring target = SjisToWide(to) + L'\0';
    target += L'\0';
    SHFILEOPSTRUCTW op{};
    op.hwnd = hooks_.owner;
    op.wFunc = func;
    op.pFrom = from.c_str();
    // An empty target passes no pTo at all rather than an empty list.
    op.pTo = to.empty() ? nullptr : target.c_str();
    op.fFlags = FOF_ALLOWUNDO;
    // The call's own result is returned unchanged; 0 means it succeeded.
    return SHFileOperationW(&op);
}

void TFileTasksPart::VolumeLabelChanged()
{
    if (hooks_.repaintHeaders) hooks_.repaintHeaders();
}

void TFileTasksPart::Dropped(int window, HDROP drop, bool shift)
{
    // The drop is released however this ends; a drop while a program runs
    // or while another drop copies is left alone.
    struct TRelease {
        HDROP h;
        ~TRelease() { DragFinish(h); }
    } release{drop};
    // A missing fileOps counts as busy, so no drop reaches a null engine.
    const bool busy = dropping_ || (hooks_.busy && hooks_.busy()) || !hooks_.fileOps;
    if (busy || (window != 1 && window != 2)) return;
    const TDropPane pane = DropPaneOf(hooks_.pane(window));
    if (!PaneTakesDrops(pane)) return;
    // Busy and pane were already checked, so PlanDrop is told not busy and only filters the names.
    const TDropPlan plan = PlanDrop(pane, false, shift, DroppedNames(drop), DropNameExists);
    if (!plan.run) return;
    // The flag is set only once a copy or move will run. TDone clears it on every way out of the
    // function, exceptions included, so one failed drop does not block later ones.
    dropping_ = true;
    struct TDone {
        bool& flag;
        ~TDone() { flag = false; }
    } done{dropping_};
    if (hooks_.owner) SetForegroundWindow(hooks_.owner);
    TFileOps& ops = hooks_.fileOps->Operations();
    // The button style comes from the engine's settings, which ApplyFileOpSettings filled from
    // BUTTONCHAR.
    const int style = hooks_.fileOps->Settings().buttonChar;
    if (plan.move)
        ops.MoveFiles(plan.list, plan.destDir, style, TFileOpOpt{});
    else
        ops.CopyFiles(plan.list, plan.destDir, style, false, TFileOpOpt{});
}
