// Numeric, string, array and reference operands, and the arithmetic.
#include "interpreter/keysrc.h"
#include "platform/format.h"

namespace interpreter {

namespace {

using bc::ClassOf;
using bc::IndexOf;

}  // namespace

void TKeySrc::DivideByZero() { throw EGrammer("０で割ろうとしました"); }

void TKeySrc::UnknownOperator(std::int32_t op) { throw EGrammer("未知の演算子です : " + Hex8(op)); }

// Parses from just after the begin word up to its end word, with two precedence levels. For 2 + 3
// * 4: the term is 2; at + the sum becomes 0 + 2 and the next term is 3; * makes the term 12; at
// the end word the sum 2 and the term 12 give 14.
std::int64_t TKeySrc::ReadArithmetic(TInitDatas& rec)
{
    TNestingGuard guard(*this);
    // Two levels, each left to right: terms joined by * / mod and or xor,
    // the terms joined by + and -.
    std::int64_t sum = 0;
    // Starting with + lets the first term be folded into the zero sum like any later one.
    std::int32_t addOp = bc::bcOpAdd;
    std::int64_t term = ReadNum(rec);
    for (;;) {
        std::int32_t op = code_.Word("数字が読めない");
        switch (op) {
        // When no + or - came and the sum is still zero, the term is returned as it is, which
        // gives the same value without one more Calculate call.
        case bc::bcExprEnd: return addOp == bc::bcOpAdd && sum == 0 ? term : Calculate(sum, addOp, term);
        case bc::bcOpAdd:
        case bc::bcOpSub:
            // The pending term is folded in with the operator that came before it, so 5 - 2 - 1
            // runs as (5 - 2) - 1 = 2.
            sum = Calculate(sum, addOp, term);
            addOp = op;
            term = ReadNum(rec);
            break;
        case bc::bcOpMul:
        case bc::bcOpDiv:
        case bc::bcOpMod:
        case bc::bcOpAnd:
        case bc::bcOpOr:
        // These operators join the current term at once, so they bind tighter than + and -; and,
        // or and xor share the level of *.
        case bc::bcOpXor: term = Calculate(term, op, ReadNum(rec)); break;
        default: throw EGrammer("未知の演算子です : " + Hex8(op));
        }
    }
}

std::int64_t TKeySrc::ReadNumOperand(TInitDatas& rec)
{
    // The operand's class is read from the word itself; a constant's value or an element's
    // subscript follows it in the stream.
    std::int32_t w = code_.Word("数字が読めない");
    switch (ClassOf(w)) {
    case 0x40:
        if (w == bc::bcNumConst) {
            std::int64_t v;
            if (!code_.TryInt64(v)) throw EGrammer("数字が読めない : " + IntToHex(v, 16));
            return v;
        }
        break;
    case 0x41: return ReadSysNum(w, rec);
    case 0x42: {
        std::size_t n = static_cast<std::size_t>(IndexOf(w));
        // A global number whose index is in range is read straight from the list; any other index
        // of this class is left to ReadNumVar.
        if (n < GlobalNums.size()) return GlobalNums[n].Value;
        return ReadNumVar(TVarRef{w, 0}, rec);
    }
    case 0x43:
    case 0x44:
    case 0x45: return ReadNumVar(TVarRef{w, 0}, rec);
    case 0x49: {
        TSysNumFn fn = tables_.SysNumArray(w);
        if (!fn) throw EGrammer("不明なシステム変数配列 : " + Hex8(w));
        return fn(*this, rec);
    }
    case 0x4A:
    case 0x4B:
    case 0x4C:
    case 0x4D: {
        // An element reads its subscript from the stream before the variable is looked up.
        std::int32_t index = ReadSubscript(rec);
        return ReadNumVar(TVarRef{w, index}, rec);
    }
    case bc::ccCallIntFunc: {
        // A function inside an expression leaves the record's values alone.
        TRecordValues saved(rec);
        std::int64_t v = CallNumFunc(w, rec);
        saved.RestoreTo(rec);
        return v;
    }
    case bc::ccMarker:
        // A nested expression goes through the cached reader rather than straight to
        // ReadArithmetic.
        if (w == bc::bcExprBegin) return ReadArithmeticCached(rec);
        break;
    }
    // Reached by every unknown class and by unknown words inside the constant and marker classes.
    throw EGrammer("数字がありません : " + Hex8(w));
}

std::int32_t TKeySrc::ReadInt(TInitDatas& rec)
{
    std::int64_t v = ReadNum(rec);
    // The 64-bit value is checked, not wrapped: 2147483648 throws the range error instead of
    // becoming a negative int.
    if (v < INT32_MIN || v > INT32_MAX) throw EGrammer("範囲外の数です : " + IntToStr(v));
    return static_cast<std::int32_t>(v);
}

std::int64_t TKeySrc::ReadSysNum(std::int32_t id, TInitDatas& rec)
{
    TSysNumFn fn = tables_.SysNum(id);
    if (!fn) throw EGrammer("未定義のシステム変数 : " + Hex8(id));
    return fn(*this, rec);
}

std::string TKeySrc::ReadSysStr(std::int32_t id, TInitDatas& rec)
{
    TSysStrFn fn = tables_.SysStr(id);
    if (!fn) throw EGrammer("未定義のシステム文字列 : " + Hex8(id));
    // Stepped-over conditions compute no system strings.
    if (rec.SkipMode) return {};
    return fn(*this, rec);
}

std::string TKeySrc::ReadPaddedConst()
{
    std::string s;
    AppendPaddedConst(s);
    return s;
}

void TKeySrc::AppendPaddedConst(std::string& out)
{
    std::int32_t n;
    if (!code_.TryWord(n)) throw EGrammer("文字列サイズが読めない");
    if (n < 0 || !code_.TryAppendBytes(static_cast<std::size_t>(n), out)) throw EGrammer("文字列定数を読み込めない");
    // The padding is 4 - n % 4, always 1 to 4 bytes: 5 bytes take 3, while 8 bytes and an empty
    // string each take a full 4.
    const std::size_t pad = 4 - static_cast<std::size_t>(n) % 4;
    // Checked before skipping, so a truncated stream gives the string error instead of stepping
    // past its end.
    if (code_.Remaining() < pad) throw EGrammer("文字列定数を読み込めない");
    code_.Skip(pad);
}

std::string TKeySrc::ReadStrOperand(std::int32_t w, TInitDatas& rec, bool inConcatenation)
{
    switch (ClassOf(w)) {
    case 0x50:
        if (w == bc::bcStrConst) return ReadPaddedConst();
        break;
    case 0x51: return ReadSysStr(w, rec);
    case 0x52:
    case 0x53:
    case 0x54:
    case 0x55: return ReadStrVar(TVarRef{w, 0}, rec);
    case 0x59: {
        TSysStrFn fn = tables_.SysStrArray(w);
        if (!fn) throw EGrammer("不明なシステム文字列配列 : " + Hex8(w));
        return fn(*this, rec);
    }
    case 0x5A:
    case 0x5B:
    case 0x5C:
    case 0x5D: {
        // Inside a concatenation only the array's bounds check the subscript
        // (its low 32 bits).
        std::int32_t index = inConcatenation ? static_cast<std::int32_t>(ReadNum(rec)) : ReadSubscript(rec);
        return ReadStrVar(TVarRef{w, index}, rec);
    }
    case bc::ccCallStrFunc: {
        TRecordValues saved(rec);
        std::string v = CallStrFunc(w, rec);
        saved.RestoreTo(rec);
        return v;
    }
    case bc::ccMarker:
        if (w == bc::bcExprBegin) {
            std::string s;
            AppendConcatenation(rec, s);
            return s;
        }
        break;
    }
    throw EGrammer("文字列がありません : " + Hex8(w));
}

// Appends each operand in turn until the end word; a nested begin word recurses through
// AppendStrOperand back into here.
void TKeySrc::AppendConcatenation(TInitDatas& rec, std::string& out)
{
    TNestingGuard guard(*this);
    for (;;) {
        std::int32_t next = code_.Word("文字列が読めない");
        if (next == bc::bcExprEnd) return;
        AppendStrOperand(next, rec, true, out);
    }
}

// Constants, variables, elements and nested concatenations are handled here so that they append
// into out directly.
void TKeySrc::AppendStrOperand(std::int32_t w, TInitDatas& rec, bool inConcatenation, std::string& out)
{
    switch (ClassOf(w)) {
    case 0x50:
        if (w == bc::bcStrConst) {
            AppendPaddedConst(out);
            return;
        }
        break;
    case 0x52:
    case 0x53:
    case 0x54:
    case 0x55: out += StrCell(TVarRef{w, 0}, rec); return;
    case 0x5A:
    case 0x5B:
    case 0x5C:
    case 0x5D: {
        std::int32_t index = inConcatenation ? static_cast<std::int32_t>(ReadNum(rec)) : ReadSubscript(rec);
        out += StrCell(TVarRef{w, index}, rec);
        return;
    }
    case bc::ccMarker:
        if (w == bc::bcExprBegin) {
            AppendConcatenation(rec, out);
            return;
        }
        break;
    }
    // System strings, system arrays, function calls and unknown words go through ReadStrOperand,
    // which builds the value or throws.
    out += ReadStrOperand(w, rec, inConcatenation);
}

std::string TKeySrc::ReadStr(TInitDatas& rec) { return ReadStrOperand(code_.Word("文字列が読めない"), rec, false); }

void TKeySrc::AppendStr(TInitDatas& rec, std::string& out)
{
    AppendStrOperand(code_.Word("文字列が読めない"), rec, false, out);
}

// Only user variables can be referenced; constants, system variables and calls throw. An element
// reads its subscript now, so the reference names one fixed element.
TVarRef TKeySrc::ReadNumRefOperand(TInitDatas& rec)
{
    std::int32_t w = code_.Word("ユーザー変数が読めない");
    switch (ClassOf(w)) {
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x45: return TVarRef{w, 0};
    case 0x4A:
    case 0x4B:
    case 0x4C:
    case 0x4D: return TVarRef{w, ReadSubscript(rec)};
    }
    throw EGrammer("ユーザー変数がありません : " + Hex8(w));
}

TVarRef TKeySrc::ReadStrRef(TInitDatas& rec)
{
    std::int32_t w = code_.Word("ユーザー文字列が読めない");
    switch (ClassOf(w)) {
    case 0x52:
    case 0x53:
    case 0x54:
    case 0x55: return TVarRef{w, 0};
    case 0x5A:
    case 0x5B:
    case 0x5C:
    case 0x5D: return TVarRef{w, ReadSubscript(rec)};
    }
    throw EGrammer("ユーザー文字列がありません : " + Hex8(w));
}

namespace {

// A whole-array operand names the array and is followed by a zero word, checked here.
void ReadArrayTerminator(TCodeReader& code)
{
    std::int32_t t = code.Word("配列IndexTerminaterが読めない");
    if (t != 0) throw EGrammer("配列IndexのTerminaterが不正 : " + Hex8(t));
}

template <class TArray, class TReadElement>
TArrayOperand<TArray> ReadArrayConstant(TCodeReader& code, TReadElement readElement)
{
    std::int32_t count = code.Word("配列定数のIndexが読めない");
    // The count is checked before any element is read: 0, a negative count, or more than
    // kMaxArraySize elements throws.
    if (count < 1 || count > bc::kMaxArraySize) throw EGrammer("配列定数のIndexが不正 : " + IntToStr(count));
    TArrayOperand<TArray> a;
    a.temporary = std::make_unique<TArray>();
    a.temporary->Temporary = true;
    a.temporary->Items.clear();
    // Grown as the elements are read: a damaged count cannot allocate more
    // than the code holds.
    for (std::int32_t i = 0; i < count; ++i) a.temporary->Items.push_back(readElement());
    std::int32_t end = code.Word("配列定数終了マーカーが読めない");
    if (end != bc::bcArrayEnd) throw EGrammer("配列終了マーカーが無い");
    // The caller gets array pointing at the owned temporary, so constants and variables are used
    // the same way.
    a.array = a.temporary.get();
    return a;
}

}  // namespace

std::int32_t TKeySrc::ReadNumArrayVar()
{
    std::int32_t w = code_.Word("配列が読めない");
    // Only the four numeric array classes are accepted.
    if (ClassOf(w) < 0x4A || ClassOf(w) > 0x4D) throw EGrammer("変数配列がありません : " + IntToStr(IndexOf(w)));
    ReadArrayTerminator(code_);
    return w;
}

std::int32_t TKeySrc::ReadStrArrayVar()
{
    std::int32_t w = code_.Word("配列が読めない");
    if (ClassOf(w) < 0x5A || ClassOf(w) > 0x5D) throw EGrammer("文字列配列がありません : " + IntToStr(IndexOf(w)));
    ReadArrayTerminator(code_);
    return w;
}

TArrayOperand<TInt64Array> TKeySrc::ReadNumArray(TInitDatas& rec)
{
    std::int32_t w;
    // The word is only peeked, so a variable array still finds its own word in the stream; a
    // constant skips its begin word.
    if (code_.PeekWord(w) && w == bc::bcArrayBegin) {
        code_.Skip(4);
        return ReadArrayConstant<TInt64Array>(code_, [&] { return ReadNum(rec); });
    }
    TArrayOperand<TInt64Array> a;
    a.array = &GetNumArray(ReadNumArrayVar(), rec);
    return a;
}

TArrayOperand<TStrArray> TKeySrc::ReadStrArray(TInitDatas& rec)
{
    std::int32_t w;
    if (code_.PeekWord(w) && w == bc::bcArrayBegin) {
        code_.Skip(4);
        return ReadArrayConstant<TStrArray>(code_, [&] { return ReadStr(rec); });
    }
    TArrayOperand<TStrArray> a;
    a.array = &GetStrArray(ReadStrArrayVar(), rec);
    return a;
}

void TKeySrc::AppendStrList(TInitDatas& rec, std::string& out)
{
    for (;;) {
        std::int32_t w = code_.Word("文字列が読めない");
        // Operands are appended one after another, with nothing between them, until the list's end
        // word.
        if (w == bc::bcListEnd) return;
        AppendStrOperand(w, rec, false, out);
    }
}

std::vector<std::string> TKeySrc::ReadStrList(TInitDatas& rec)
{
    std::vector<std::string> items;
    for (;;) {
        std::int32_t w = code_.Word("文字列が読めない");
        if (w == bc::bcListEnd) return items;
        // Unlike AppendStrList, each operand stays a separate item.
        items.push_back(ReadStrOperand(w, rec, false));
    }
}

std::int32_t TKeySrc::ReadOperator()
{
    std::int32_t op;
    if (!code_.TryWord(op)) throw EGrammer("演算子を取得できません");
    // Every code from bcOpAdd through bcOpXor is accepted, so the operator codes form one
    // contiguous block.
    if (op < bc::bcOpAdd || op > bc::bcOpXor) throw EGrammer("未知の演算子です : " + Hex8(op));
    return op;
}

}  // namespace interpreter
