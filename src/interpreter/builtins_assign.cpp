// The assignment builtins that statements compile to, and their kin.
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// The target reference is read before the value, because the operands are taken from vtl in the
// order they stand.
void SetNum(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    std::int64_t v = vtl.ReadNum(rec);
    vtl.WriteNumVar(target, rec, v);
}

// The operator code read between the two operands picks the operation, which TKeySrc::Calculate
// performs. For example, a = 2, bcOpAdd and b = 3 store 5 in the target.
void CalcNum(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    std::int64_t a = vtl.ReadNum(rec);
    std::int32_t op = vtl.ReadOperator();
    std::int64_t b = vtl.ReadNum(rec);
    vtl.WriteNumVar(target, rec, TKeySrc::Calculate(a, op, b));
}

// This is a bitwise complement, not a logical not: 0 becomes -1 and 1 becomes -2.
void NotNum(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    std::int64_t v = vtl.ReadNum(rec);
    vtl.WriteNumVar(target, rec, ~v);
}

// The current value is read through the same reference that is then written, and the step goes
// through Calculate like CalcNum's addition.
void IncNum(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    vtl.WriteNumVar(target, rec, TKeySrc::Calculate(vtl.ReadNumVar(target, rec), bc::bcOpAdd, 1));
}

void DecNum(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    vtl.WriteNumVar(target, rec, TKeySrc::Calculate(vtl.ReadNumVar(target, rec), bc::bcOpSub, 1));
}

void SetResult(TKeySrc& vtl, TInitDatas& rec) { rec.Result = vtl.ReadNum(rec); }

// The string operand is appended into a fresh TStrBuffer, and that buffer is assigned to the
// target.
void SetStr(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    TStrBuffer v(vtl);
    vtl.AppendStr(rec, *v);
    vtl.AssignStrVar(target, *v, rec);
}

// AppendStrList appends each string of the operand list into one buffer, so the target gets all of
// them joined.
void AddStr(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    TStrBuffer joined(vtl);
    vtl.AppendStrList(rec, *joined);
    vtl.AssignStrVar(target, *joined, rec);
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("SetNum"), SetNum);
    t.SetProcedure(ProcId("CalcNum"), CalcNum);
    t.SetProcedure(ProcId("NotNum"), NotNum);
    t.SetProcedure(ProcId("IncNum"), IncNum);
    t.SetProcedure(ProcId("DecNum"), DecNum);
    t.SetProcedure(ProcId("SetResult"), SetResult);
    t.SetProcedure(ProcId("SetStr"), SetStr);
    t.SetProcedure(ProcId("AddStr"), AddStr);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

// Returns true only when fn is this file's own function for the id. SetNum, CalcNum, IncNum,
// DecNum and AddStr can match, while NotNum, SetResult, SetStr and any other id give false.
bool IsAssignBuiltin(std::int32_t id, TDProcedureFn fn)
{
    switch (id) {
    case ProcId("SetNum"): return fn == SetNum;
    case ProcId("CalcNum"): return fn == CalcNum;
    case ProcId("IncNum"): return fn == IncNum;
    case ProcId("DecNum"): return fn == DecNum;
    case ProcId("AddStr"): return fn == AddStr;
    }
    return false;
}

}  // namespace interpreter
