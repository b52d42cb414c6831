// The dialogs of pane settings: the marking pattern with the shared
// regular-expression history, the sort-set and view-item editors.
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// T V S: on OK T the pattern, V 1 when directories are marked too, and
// #_RESULT 1; on Cancel #_RESULT 0 and T, V as they were.
void InputRegMark(TKeySrc& vtl, TInitDatas& rec)
{
    const TVarRef pattern = vtl.ReadStrRef(rec);
    const TVarRef dirs = vtl.ReadNumRef(rec);
    const std::string prompt = vtl.ReadStr(rec);
    TVtlHost& host = vtl.Host();
    std::string text;
    bool dirsToo = false;
    if (!host.Dialogs().AskMarkPattern(prompt, host.Histories().History(hlRegExp), text, dirsToo) || text.empty()) {
        rec.Result = 0;
        return;
    }
    vtl.WriteStrVar(pattern, text, rec);
    vtl.WriteNumVar(dirs, rec, dirsToo ? 1 : 0);
    rec.Result = 1;
}

// T S: the editor starts from the text S; OK writes the edited text to T.
void SortSetsDlg(TKeySrc& vtl, TInitDatas& rec)
{
    const TVarRef target = vtl.ReadStrRef(rec);
    TSortSet set = ParseSortSet(vtl.ReadStr(rec));
    if (vtl.Host().Dialogs().EditSortSet(set)) vtl.WriteStrVar(target, SortSetText(set), rec);
}

void ViewItemsDlg(TKeySrc& vtl, TInitDatas& rec)
{
    const TVarRef target = vtl.ReadStrRef(rec);
    TViewItems items = ParseViewItems(vtl.ReadStr(rec));
    if (vtl.Host().Dialogs().EditViewItems(items)) vtl.WriteStrVar(target, ViewItemsText(items), rec);
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("InputRegMark"), InputRegMark);
    t.SetProcedure(ProcId("SortSetsDlg"), SortSetsDlg);
    t.SetProcedure(ProcId("ViewItemsDlg"), ViewItemsDlg);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
