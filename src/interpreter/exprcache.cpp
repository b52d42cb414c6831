// Decoding of arithmetic expressions for TNumExprCache, and their evaluation
// with the same checks, order and messages as the stream reader's.
#include "interpreter/exprcache.h"

#include "interpreter/keysrc.h"
#include "interpreter/dispatch.h"

namespace interpreter {

namespace {

// Deeper expressions are left to the stream reader (which also applies the
// nesting limit).
constexpr int kMaxDecodeDepth = 64;

// The operators form one contiguous range of words. Any other word after an operand, except the
// expression's end word, makes the decode fail.
bool IsOperator(std::int32_t op) { return op >= bc::bcOpAdd && op <= bc::bcOpXor; }

}  // namespace

// Swapping with empty vectors releases their capacity as well as their contents. The generation
// bump makes TDecodedCode::SegmentAt ignore its slots from before the clear, whose operands point
// into these vectors.
void TNumExprCache::Clear()
{
    std::vector<std::int32_t>().swap(slots_);
    std::vector<TExpr>().swap(exprs_);
    std::vector<TTerm>().swap(terms_);
    std::vector<TOperand>().swap(subscripts_);
    std::vector<TCompare>().swap(compares_);
    std::vector<std::size_t>().swap(compoundEnds_);
    ++generation_;
}

// Returns the position after the compound's end word, or 0 when the begin word, the size or the
// end word is not found.
std::size_t TNumExprCache::DecodeCompound(const TCodeReader& code, std::size_t pos)
{
    if (pos % 4 != 0 || pos > code.Size()) return 0;
    // The table is sized once to cover every word of the stream plus one, so pos equal to Size
    // still has a slot.
    if (compoundEnds_.size() <= pos / 4) compoundEnds_.resize(code.Size() / 4 + 1, 0);
    TCodeReader r = code;
    r.SetPosition(pos);
    std::int32_t w, size;
    std::size_t end = 0;
    if (r.TryWord(w) && w == bc::bcCompoundBegin && r.TryWord(size) && size >= 0) {
        r.Skip(static_cast<std::uint32_t>(size));
        if (r.TryWord(w) && w == bc::bcCompoundEnd) end = r.Position();
    }
    // A failure is stored as 1, so 0 can keep meaning not yet tried. A real end is never 1: it
    // lies at least 12 bytes past pos (begin word, size word, end word).
    compoundEnds_[pos / 4] = end == 0 ? 1 : end;
    return end;
}

// A slot exists only for word-aligned positions inside the stream. The first call grows the table
// to the stream's full length.
bool TNumExprCache::Reserve(const TCodeReader& code, std::size_t pos)
{
    if (pos % 4 != 0 || pos > code.Size()) return false;
    if (slots_.size() <= pos / 4) slots_.resize(code.Size() / 4 + 1, 0);
    return true;
}

int TNumExprCache::DecodeCompare(const TCodeReader& code, std::size_t pos)
{
    if (!Reserve(code, pos)) return -1;
    TCodeReader r = code;
    r.SetPosition(pos);
    const int i = DecodeCompareAt(r);
    // -1 records a failed decode, so it is not tried again. Otherwise the slot holds index + 1,
    // leaving 0 for not yet tried.
    slots_[pos / 4] = i < 0 ? -1 : i + 1;
    return i;
}

// Only the six numeric comparison builtins qualify, each with two operands and then the
// condition's end word. end is the position after that end word, so a caller can resume the stream
// there.
int TNumExprCache::DecodeCompareAt(TCodeReader& r)
{
    std::int32_t id;
    if (!r.TryWord(id)) return -1;
    TCompare c{};
    switch (id) {
    case CondId("EqNum"): c.relation = TRelation::Eq; break;
    case CondId("GrtNum"): c.relation = TRelation::Grt; break;
    case CondId("GEqNum"): c.relation = TRelation::GEq; break;
    case CondId("LsNum"): c.relation = TRelation::Ls; break;
    case CondId("LEqNum"): c.relation = TRelation::LEq; break;
    case CondId("NotEqNum"): c.relation = TRelation::NotEq; break;
    default: return -1;
    }
    if (!DecodeOperand(r, c.a, 0) || !DecodeOperand(r, c.b, 0)) return -1;
    std::int32_t end;
    if (!r.TryWord(end) || end != bc::bcCondEnd) return -1;
    c.end = r.Position();
    compares_.push_back(c);
    return static_cast<int>(compares_.size() - 1);
}

int TNumExprCache::Decode(const TCodeReader& code, std::size_t pos)
{
    if (!Reserve(code, pos)) return -1;
    TCodeReader r = code;
    r.SetPosition(pos);
    const int i = DecodeExpr(r, 0);
    slots_[pos / 4] = i < 0 ? -1 : i + 1;
    return i;
}

int TNumExprCache::DecodeExpr(TCodeReader& r, int depth)
{
    if (depth > kMaxDecodeDepth) return -1;
    // Nested expressions are stored before this one's terms are.
    std::vector<TTerm> terms(1, TTerm{0, {}});
    // Terms gather in a local vector because a nested operand's DecodeExpr appends its own terms
    // to terms_ first. Inserting only at the end keeps each expression's terms contiguous from
    // first.
    if (!DecodeOperand(r, terms[0].operand, depth)) return -1;
    for (;;) {
        std::int32_t op;
        if (!r.TryWord(op)) return -1;
        if (op == bc::bcExprEnd) break;
        if (!IsOperator(op)) return -1;
        TTerm t{op, {}};
        if (!DecodeOperand(r, t.operand, depth)) return -1;
        terms.push_back(t);
    }
    // For a + b * c, this gives count 3, with the first term's op 0 and end just after the end
    // word.
    TExpr e{static_cast<std::uint32_t>(terms_.size()), static_cast<std::uint32_t>(terms.size()), r.Position()};
    terms_.insert(terms_.end(), terms.begin(), terms.end());
    exprs_.push_back(e);
    return static_cast<int>(exprs_.size() - 1);
}

bool TNumExprCache::DecodeOperand(TCodeReader& r, TOperand& o, int depth)
{
    std::int32_t w;
    if (depth > kMaxDecodeDepth || !r.TryWord(w)) return false;
    // A constant word is followed by its 64-bit value in the stream.
    if (w == bc::bcNumConst) {
        std::int64_t v;
        if (!r.TryInt64(v)) return false;
        o = TOperand{TKind::Const, w, 0, v};
        return true;
    }
    switch (bc::ClassOf(w)) {
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x45:
        o = TOperand{TKind::Var, w, 0, 0};
        // A global number inside the globals table becomes a Cell that is read through its
        // pointer. Other variables stay Var and go through ReadNumVar.
        if (bc::ClassOf(w) == 0x42 && globals_ && static_cast<std::size_t>(bc::IndexOf(w)) < globals_->size()) {
            o.kind = TKind::Cell;
            o.cell = &(*globals_)[static_cast<std::size_t>(bc::IndexOf(w))].Value;
        }
        return true;
    case 0x4A:
    case 0x4B:
    case 0x4C:
    case 0x4D: {
        TOperand sub;
        // The subscript is decoded one level deeper and stored in subscripts_, and link holds its
        // index.
        if (!DecodeOperand(r, sub, depth + 1)) return false;
        subscripts_.push_back(sub);
        o = TOperand{TKind::Element, w, static_cast<std::int32_t>(subscripts_.size() - 1), 0};
        return true;
    }
    case bc::ccMarker:
        if (w == bc::bcExprBegin) {
            const int e = DecodeExpr(r, depth + 1);
            if (e < 0) return false;
            o = TOperand{TKind::Nested, w, e, 0};
            const TExpr& x = exprs_[static_cast<std::size_t>(e)];
            // For (g + 5) with g global, the two terms are a Cell and a Const, so the operand
            // becomes Binary and is worked out without the term loop.
            auto plain = [](const TOperand& p) { return p.kind == TKind::Const || p.kind == TKind::Cell; };
            if (x.count == 2 && plain(terms_[x.first].operand) && plain(terms_[x.first + 1].operand))
                o.kind = TKind::Binary;
            return true;
        }
        break;
    }
    return false;
}

std::int64_t TKeySrc::ReadArithmeticCached(TInitDatas& rec)
{
    const int i = exprCache_.Find(code_, code_.Position());
    // A negative index means the expression could not be decoded, so the stream reader evaluates
    // it. On a hit, the position moves past the expression before it is evaluated.
    if (i < 0) return ReadArithmetic(rec);
    code_.SetPosition(exprCache_.Expr(i).end);
    return EvalNumExpr(i, rec);
}

// sum holds the finished additive part, and term collects * / mod and or xor. For 2 + 3 * 4 - 1:
// term is 2, then the + sets sum 2 and term 3, the * makes term 12, the - sets sum 14 and term 1,
// and the last Calculate gives 13.
std::int64_t TKeySrc::EvalNumExpr(int index, TInitDatas& rec)
{
    TNestingGuard guard(*this);
    const TNumExprCache::TExpr& e = exprCache_.Expr(index);
    const TNumExprCache::TTerm* t = exprCache_.Terms(e);
    const TNumExprCache::TTerm* const end = t + e.count;
    // As ReadArithmetic: terms joined by * / mod and or xor, then + and -.
    std::int64_t sum = 0;
    std::int32_t addOp = bc::bcOpAdd;
    std::int64_t term = EvalNumOperand(t->operand, rec);
    for (++t; t != end; ++t) {
        if (t->op == bc::bcOpAdd || t->op == bc::bcOpSub) {
            sum = Calculate(sum, addOp, term);
            addOp = t->op;
            term = EvalNumOperand(t->operand, rec);
        } else {
            term = Calculate(term, t->op, EvalNumOperand(t->operand, rec));
        }
    }
    // When no addition is pending and sum is 0, term is returned without a final Calculate.
    return addOp == bc::bcOpAdd && sum == 0 ? term : Calculate(sum, addOp, term);
}

std::int64_t TKeySrc::EvalNumOperand(const TNumExprCache::TOperand& o, TInitDatas& rec)
{
    switch (o.kind) {
    case TNumExprCache::TKind::Const: return o.value;
    case TNumExprCache::TKind::Var: return ReadNumVar(TVarRef{o.word, 0}, rec);
    case TNumExprCache::TKind::Element: {
        const std::int32_t index = CheckedSubscript(EvalNumOperand(exprCache_.Subscript(o), rec));
        // An element of a global array at once; the others and every error
        // through the variable's cell.
        if (bc::ClassOf(o.word) == 0x4A) {
            const std::size_t n = static_cast<std::size_t>(bc::IndexOf(o.word));
            // Script subscripts start at 1, so subscript 1 reads Items[0]. An index past Count
            // goes to ReadNumVar.
            if (n < GlobalNumArrays.size() && index <= GlobalNumArrays[n]->Count())
                return GlobalNumArrays[n]->Items[static_cast<std::size_t>(index - 1)];
        }
        return ReadNumVar(TVarRef{o.word, index}, rec);
    }
    case TNumExprCache::TKind::Nested: return EvalNumExpr(o.link, rec);
    case TNumExprCache::TKind::Cell: return *o.cell;
    case TNumExprCache::TKind::Binary: {
        // Two operands that read no stream and call nothing: as EvalNumExpr
        // (whose nesting level only the bound can tell).
        if (nesting_ >= kMaxNesting) {
            // At the bound, a guard is built and dropped at once. A Binary operand thus meets the
            // same nesting check EvalNumExpr would, without paying for a guard below the bound.
            TNestingGuard overflow(*this);
        }
        // DecodeOperand made both terms Const or Cell, and the operator sits in the second term.
        const TNumExprCache::TTerm* t = exprCache_.Terms(exprCache_.Expr(o.link));
        const std::int64_t a = t[0].operand.kind == TNumExprCache::TKind::Const ? t[0].operand.value : *t[0].operand.cell;
        const std::int64_t b = t[1].operand.kind == TNumExprCache::TKind::Const ? t[1].operand.value : *t[1].operand.cell;
        return Calculate(a, t[1].op, b);
    }
    }
    return 0;
}

bool TKeySrc::EvalCachedCompare(int index, TInitDatas& rec, bool skip)
{
    // As EvalConditionBody around the comparison builtin.
    TNestingGuard guard(*this);
    const TNumExprCache::TCompare& c = exprCache_.Compare(index);
    const std::int64_t a = EvalNumOperand(c.a, rec);
    const std::int64_t b = EvalNumOperand(c.b, rec);
    // With skip, both operands are still evaluated, so their reads and errors happen, but no
    // comparison is made and the result is false.
    if (skip) return false;
    switch (c.relation) {
    case TNumExprCache::TRelation::Eq: return a == b;
    case TNumExprCache::TRelation::Grt: return a > b;
    case TNumExprCache::TRelation::GEq: return a >= b;
    case TNumExprCache::TRelation::Ls: return a < b;
    case TNumExprCache::TRelation::LEq: return a <= b;
    case TNumExprCache::TRelation::NotEq: return a != b;
    }
    return false;
}

}  // namespace interpreter
