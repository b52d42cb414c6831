// Comparing conditions: numbers (signed 64-bit), strings by bytes, by the
// file-name comparison, or by a chosen method and case rule.
#include "interpreter/keysrc.h"
#include "platform/textcase.h"

namespace interpreter {

namespace {

// Each relation is judged only by the sign of a three-way comparison result, which Holds turns
// into a bool.
enum TRelation { kEq, kGrt, kGEq, kLs, kLEq, kNotEq };

// Only the sign of cmp matters, so any negative value counts as less: kGEq with cmp -3 gives
// false, with 0 gives true. The final return false is reached only for a value outside the enum.
constexpr bool Holds(TRelation r, int cmp)
{
    switch (r) {
    case kEq: return cmp == 0;
    case kGrt: return cmp > 0;
    case kGEq: return cmp >= 0;
    case kLs: return cmp < 0;
    case kLEq: return cmp <= 0;
    case kNotEq: return cmp != 0;
    }
    return false;
}

template <TRelation R>
bool CompareNum(TKeySrc& vtl, TInitDatas& rec)
{
    // Both operands are read before the SkipMode check, so a stepped-over comparison still
    // consumes its arguments from the code.
    std::int64_t a = vtl.ReadNum(rec);
    std::int64_t b = vtl.ReadNum(rec);
    if (rec.SkipMode) return false;
    // The sign comes from < and > rather than from a - b, which would overflow for a = INT64_MIN
    // and b = 1.
    return Holds(R, a < b ? -1 : a > b ? 1 : 0);
}

// The operands are read into the interpreter's work strings: a comparison
// in a loop allocates nothing.
template <TRelation R, int (*Compare)(std::string_view, std::string_view)>
bool CompareStrings(TKeySrc& vtl, TInitDatas& rec)
{
    // a is filled before b, so the first operand in the code is the left side of the relation.
    TStrBuffer a(vtl), b(vtl);
    vtl.AppendStr(rec, *a);
    vtl.AppendStr(rec, *b);
    if (rec.SkipMode) return false;
    return Holds(R, Compare(*a, *b));
}

template <TRelation R>
bool CompareStrEx(TKeySrc& vtl, TInitDatas& rec)
{
    std::string a = vtl.ReadStr(rec);
    std::string b = vtl.ReadStr(rec);
    int method = vtl.ReadInt(rec);
    int caseRule = vtl.ReadInt(rec);
    if (rec.SkipMode) return false;
    // Any non-zero method is folded to 1, so method 5 and method 1 pick the same comparison;
    // caseRule is passed on unchanged.
    return Holds(R, CompareByRule(a, b, TCompareRule{method != 0 ? 1 : 0, caseRule}));
}

// Binds one relation to its four operand kinds: numbers, strings by bytes, strings by the
// file-name comparison, and the rule-driven form.
template <TRelation R>
void Relation(TDispatchTables& t, std::int32_t num, std::int32_t str, std::int32_t text, std::int32_t ex)
{
    t.SetCondition(num, CompareNum<R>);
    t.SetCondition(str, CompareStrings<R, CompareBytes>);
    t.SetCondition(text, CompareStrings<R, CompareFileName>);
    t.SetCondition(ex, CompareStrEx<R>);
}

void Register(TDispatchTables& t)
{
    // Each line registers the four conditions of one relation; for example, GrtText becomes
    // CompareStrings<kGrt, CompareFileName>.
    Relation<kEq>(t, CondId("EqNum"), CondId("EqStr"), CondId("EqText"), CondId("EqStrEx"));
    Relation<kGrt>(t, CondId("GrtNum"), CondId("GrtStr"), CondId("GrtText"), CondId("GrtStrEx"));
    Relation<kGEq>(t, CondId("GEqNum"), CondId("GEqStr"), CondId("GEqText"), CondId("GEqStrEx"));
    Relation<kLs>(t, CondId("LsNum"), CondId("LsStr"), CondId("LsText"), CondId("LsStrEx"));
    Relation<kLEq>(t, CondId("LEqNum"), CondId("LEqStr"), CondId("LEqText"), CondId("LEqStrEx"));
    Relation<kNotEq>(t, CondId("NotEqNum"), CondId("NotEqStr"), CondId("NotEqText"), CondId("NotEqStrEx"));
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
