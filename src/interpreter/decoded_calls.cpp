// Routine calls decoded whole: a #SUB call statement, and #FUNC INT calls
// among its arguments, with numeric arguments only. Anything else (strings,
// arrays, a bad routine number, a routine without code, a bad terminator)
// is left to the stream reader, which reports it when it gets there.
#include "interpreter/decoded.h"
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// #FUNC calls nested in arguments deeper than this are read from the stream.
constexpr int kMaxCallDecodeDepth = 8;

}  // namespace

bool TDecodedCode::DecodeSubCall(TCodeReader& r, std::int32_t w, TDNode& n, int depth)
{
    n.call = DecodeCall(r, w, depth);
    n.run = RunSubCall;
    return n.call != nullptr;
}

const TDCall* TDecodedCode::DecodeCall(TCodeReader& r, std::int32_t w, int depth)
{
    if (depth > kMaxCallDecodeDepth) return nullptr;
    const std::int32_t cls = bc::ClassOf(w);
    if (cls != bc::ccCallSub && cls != bc::ccCallIntFunc) return nullptr;
    const TRoutineKind kind = cls == bc::ccCallSub ? TRoutineKind::Sub : TRoutineKind::NumFunc;
    const TUserSubProcList& list = vtl_.RoutineList(kind);
    const int position = TKeySrc::RoutinePosition(kind, w);
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return nullptr;
    const TUserSubProc& routine = list[static_cast<std::size_t>(position)];
    if (routine.CodeOffset < 0 || routine.Signature.size() >= 0x10000) return nullptr;
    TDCall c;
    c.routine = static_cast<std::uint32_t>(position);
    for (const char letter : routine.Signature) {
        if (letter != 'N' && letter != 'V') return nullptr;
        TDCallArg a{};
        a.letter = letter;
        std::int32_t v;
        if (!r.TryWord(v)) return nullptr;
        a.word = v;
        if (IsNumVar(v)) {
            const std::size_t k = static_cast<std::size_t>(bc::IndexOf(v));
            const bool global = bc::ClassOf(v) == 0x42 && k < vtl_.GlobalNums.size();
            a.kind = global ? TDCallArg::TKind::Cell : TDCallArg::TKind::Var;
            if (global) a.cell = &vtl_.GlobalNums[k].Value;
        } else if (letter == 'V') {
            return nullptr;
        } else if (v == bc::bcNumConst) {
            if (!r.TryInt64(a.value)) return nullptr;
            a.kind = TDCallArg::TKind::Const;
        } else if (bc::ClassOf(v) == bc::ccCallIntFunc) {
            if (!(a.call = DecodeCall(r, v, depth + 1))) return nullptr;
            a.kind = TDCallArg::TKind::Func;
        } else {
            r.SetPosition(r.Position() - 4);
            if (!cache_.DecodeNumOperand(r, a.operand)) return nullptr;
            // An element's subscript opens one nesting level, as the stream
            // reader's does; a subscript that is an element again is left to it.
            if (a.operand.kind == TNumExprCache::TKind::Element &&
                cache_.Subscript(a.operand).kind == TNumExprCache::TKind::Element)
                return nullptr;
            a.kind = TDCallArg::TKind::Operand;
        }
        (letter == 'N' ? c.nums : c.varNums)++;
        c.args.push_back(a);
    }
    std::int32_t t;
    if (!r.TryWord(t) || t != 0) return nullptr;
    c.end = r.Position();
    calls_.push_back(std::move(c));
    return &calls_.back();
}

void TDecodedCode::RunSubCall(TKeySrc& vtl, const TDNode& node, TInitDatas& rec) { vtl.RunDecodedSub(*node.call, rec); }

}  // namespace interpreter
