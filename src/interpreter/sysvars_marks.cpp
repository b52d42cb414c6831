// System variables of the panes' current mark totals (not the run's
// snapshots).
#include "interpreter/keysrc.h"
#include "panes/paneops.h"

namespace interpreter {

namespace {

std::int64_t MarkNum(TKeySrc& vtl, TInitDatas&) { return vtl.Host().Panes().ActivePane().MarkedCount(); }
std::int64_t AltMarkNum(TKeySrc& vtl, TInitDatas&) { return vtl.Host().Panes().OtherPane().MarkedCount(); }

// Only a pane that lists something has a mark total.
std::int64_t TotalMarkSize(TKeySrc& vtl, TInitDatas& rec)
{
    TPaneOps& pane = vtl.Host().Panes().Pane(vtl.ReadSysArrayWindow(rec));
    return pane.PaneStatus() == kPaneListed ? pane.MarkedSize() : 0;
}

void Register(TDispatchTables& t)
{
    t.SetSysNum(SysNumId("#_MARKNUM"), MarkNum);
    t.SetSysNum(SysNumId("#_ALTMARKNUM"), AltMarkNum);
    t.SetSysNumArray(SysNumArrayId("#_TOTALMARKSIZE"), TotalMarkSize);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
