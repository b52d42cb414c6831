// Whether the main window refuses the system's suspend queries.
#include "interpreter/egrammer.h"
#include "interpreter/initdatas.h"
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

void SetDenySuspend(TKeySrc& vtl, TInitDatas& rec)
{
    const std::int64_t on = vtl.ReadNum(rec);
    TVtlSuspend* suspend = vtl.Host().Suspend();
    if (!suspend) throw EGrammer("未定義の手続き文 : " + Hex8(ProcId("SetDenySuspend")));
    suspend->SetDenySuspend(on != 0);
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("SetDenySuspend"), SetDenySuspend);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
