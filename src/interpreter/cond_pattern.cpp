// Pattern conditions: regular expressions (the interpreter's one matcher)
// and file masks.
#include "interpreter/decoded.h"
#include "interpreter/keysrc.h"
#include "platform/orumask.h"

namespace interpreter {

namespace {

// Fuzzy is false for MatchStr and true for MatchText, and it is passed to the matcher as its third
// argument.
template <bool Fuzzy>
bool MatchRegular(TKeySrc& vtl, TInitDatas& rec)
{
    TStrBuffer subject(vtl), pattern(vtl);
    vtl.AppendStr(rec, *subject);
    vtl.AppendStr(rec, *pattern);
    if (rec.SkipMode) return false;
    TAWKMatch found = vtl.MatchRegular(*subject, *pattern, Fuzzy);
    // RStart and RLength are stored even when nothing is found, so they describe the last match
    // attempt that was not stepped over.
    rec.RStart = found.start;
    rec.RLength = found.length;
    return found.Found();
}

// These compute their answer even when stepped over.
template <bool ExactCase>
bool MatchDOS(TKeySrc& vtl, TInitDatas& rec)
{
    std::string name = vtl.ReadStr(rec);
    std::string mask = vtl.ReadStr(rec);
    try {
        // A mask that the matcher rejects with EOruMatchError yields false instead of ending the
        // run.
        return MatchMask(name, mask, ExactCase);
    } catch (const EOruMatchError&) {
        return false;
    }
}

bool CheckRegStr(TKeySrc& vtl, TInitDatas& rec) { return TAWKStr::IsValid(vtl.ReadStr(rec)); }

bool CheckWildCard(TKeySrc& vtl, TInitDatas& rec) { return IsValidMask(vtl.ReadStr(rec)); }

void Register(TDispatchTables& t)
{
    t.SetCondition(CondId("MatchStr"), MatchRegular<false>);
    t.SetCondition(CondId("MatchText"), MatchRegular<true>);
    // MatchDOSStr passes true as ExactCase and MatchDOSText passes false.
    t.SetCondition(CondId("MatchDOSStr"), MatchDOS<true>);
    t.SetCondition(CondId("MatchDOSText"), MatchDOS<false>);
    t.SetCondition(CondId("CheckRegStr"), CheckRegStr);
    t.SetCondition(CondId("CheckWildCard"), CheckWildCard);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

// Tells whether fn is the regular-expression builtin bound to id. Any other id, or a different
// function under that id, gives false.
bool IsMatchCondition(std::int32_t id, TDConditionFn fn)
{
    switch (id) {
    case CondId("MatchStr"): return fn == MatchRegular<false>;
    case CondId("MatchText"): return fn == MatchRegular<true>;
    }
    return false;
}

}  // namespace interpreter
