// The histories shared by every running VELK: adding a line, replacing a
// whole list, reading the lists and the count of running copies.
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// An empty text adds nothing.
template <THistoryList List>
void AddHist(TKeySrc& vtl, TInitDatas& rec)
{
    std::string line = vtl.ReadStr(rec);
    if (!line.empty()) vtl.Host().Histories().AddHistory(List, line);
}

template <THistoryList List>
void SetHist(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    vtl.Host().Histories().SetHistory(List, text);
}

template <THistoryList List>
std::string History(TKeySrc& vtl, TInitDatas&)
{
    return vtl.Host().Histories().History(List);
}

std::int64_t InstanceCount(TKeySrc& vtl, TInitDatas&) { return vtl.Host().Histories().InstanceCount(); }
std::int64_t InstanceNumber(TKeySrc& vtl, TInitDatas&) { return vtl.Host().Histories().InstanceNumber(); }

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("AddDirHist"), AddHist<hlDirectory>);
    t.SetProcedure(ProcId("AddExecHist"), AddHist<hlExecution>);
    t.SetProcedure(ProcId("AddRegHist"), AddHist<hlRegExp>);
    t.SetProcedure(ProcId("SetDirHist"), SetHist<hlDirectory>);
    t.SetProcedure(ProcId("SetExecHist"), SetHist<hlExecution>);
    t.SetProcedure(ProcId("SetRegHist"), SetHist<hlRegExp>);
    t.SetSysStr(SysStrId("$_DIRHIST"), History<hlDirectory>);
    t.SetSysStr(SysStrId("$_EXECHIST"), History<hlExecution>);
    t.SetSysStr(SysStrId("$_REGHIST"), History<hlRegExp>);
    t.SetSysNum(SysNumId("#_VELKCOUNT"), InstanceCount);
    t.SetSysNum(SysNumId("#_VELKINDEX"), InstanceNumber);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
