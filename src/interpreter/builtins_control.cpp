// Control builtins: they leave blocks, loops, routines or the run.
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// Each control builtin leaves by throwing. The type of the exception picks what is left: a block,
// the run, a loop or a routine, or the rest of a loop pass for Continue.
void Break(TKeySrc&, TInitDatas&) { throw EExitSentence(); }
void Exit(TKeySrc&, TInitDatas&) { throw EExitVTL(); }
void ExitLoop(TKeySrc&, TInitDatas&) { throw EExitLoop(); }
void ExitProc(TKeySrc&, TInitDatas&) { throw EExitProc(); }
void Continue(TKeySrc&, TInitDatas&) { throw EContinue(); }

// #_RESULT is set before the throw, so the value is already in rec when the routine is left.
void Return(TKeySrc& vtl, TInitDatas& rec)
{
    rec.Result = vtl.ReadNum(rec);
    throw EExitProc("#_RESULTにセット後、#SUB又は#KEYを抜ける");
}

// The text is read before the number. Both are stored in rec before EUserRaise is thrown, so
// whatever catches it finds them there.
void Raise(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    std::int64_t number = vtl.ReadNum(rec);
    rec.RaiseStr = std::move(text);
    rec.RaiseNum = number;
    throw EUserRaise();
}

// The typed Return words of #FUNC bodies.
void ReturnInt(TKeySrc& vtl, TInitDatas& rec)
{
    // Each typed Return fills its own result field of rec and then throws the same ERetFunc.
    rec.FuncNumResult = vtl.ReadNum(rec);
    throw ERetFunc();
}

void ReturnStr(TKeySrc& vtl, TInitDatas& rec)
{
    rec.FuncStrResult = vtl.ReadStr(rec);
    throw ERetFunc();
}

void ReturnBool(TKeySrc& vtl, TInitDatas& rec)
{
    rec.FuncBoolResult = vtl.ReadBool(rec);
    throw ERetFunc();
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("Break"), Break);
    t.SetProcedure(ProcId("Exit"), Exit);
    t.SetProcedure(ProcId("ExitLoop"), ExitLoop);
    t.SetProcedure(ProcId("ExitProc"), ExitProc);
    t.SetProcedure(ProcId("Return"), Return);
    t.SetProcedure(ProcId("Continue"), Continue);
    t.SetProcedure(ProcId("Raise"), Raise);
    // These three are registered under bc codes rather than under ProcId names.
    t.SetProcedure(bc::bcReturnInt, ReturnInt);
    t.SetProcedure(bc::bcReturnStr, ReturnStr);
    t.SetProcedure(bc::bcReturnBool, ReturnBool);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
