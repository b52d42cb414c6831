#pragma once
// Statements decoded once per code position into nodes with resolved
// operands and direct handlers. A segment is the run of consecutive
// statements of one block, from a code position up to the block's end word
// or up to the first statement the decoder does not understand; that one is
// run from the code stream as before, and the block goes on with the segment
// after it. Nested blocks of decoded statements are segments themselves.
// Anything not sound (a damaged stream, an unknown shape) is left to the
// stream reader, which raises the old errors when it gets there.

#include <cstddef>
#include <climits>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "interpreter/callplans.h"
#include "interpreter/exprcache.h"
#include "script-format/binconst.h"

namespace interpreter {

// The operand word of a numeric scalar: global, local, argument or VAR argument.
inline bool IsNumVar(std::int32_t w) { return bc::ClassOf(w) >= 0x42 && bc::ClassOf(w) <= 0x45; }

class TKeySrc;
struct TInitDatas;
class TCodeReader;
class TDispatchTables;
struct TUserNum;
struct TUserStr;
struct TVarRef;

struct TDNode;
using TDHandler = void (*)(TKeySrc& vtl, const TDNode& node, TInitDatas& rec);

// A string operand: a constant, a variable, an element or a group joined
// with + (a group's elements take their subscript unchecked, as the stream
// reader does inside a concatenation).
struct TDStrPart {
    enum class TKind : std::uint8_t { Const, Var, Element, Group };
    TKind kind;
    bool checked;         // Element: the subscript's range is tested
    std::int32_t word;    // the variable's operand code
    std::string* cell;    // Var: a global string, resolved; else null
    TNumExprCache::TOperand subscript;
    std::string text;                 // Const
    std::vector<TDStrPart> group;     // Group
};

// Division of a number of 0 to 2^31-1 by a constant of 2 to 2^31-1 as a
// multiply and a shift: exact for every such pair (the multiplier is the
// divisor's reciprocal rounded up, 31 + shift bits after the point).
struct TDReciprocal {
    std::uint32_t magic = 0;  // 0: the divisor does not qualify
    std::uint8_t shift = 0;
    static TDReciprocal Of(std::int64_t divisor)
    {
        TDReciprocal r;
        if (divisor < 2 || divisor > INT32_MAX) return r;
        const auto d = static_cast<std::uint64_t>(divisor);
        int bits = 1;
        while ((std::uint64_t{1} << bits) < d) ++bits;
        r.magic = static_cast<std::uint32_t>(((std::uint64_t{1} << (31 + bits)) + d - 1) / d);
        r.shift = static_cast<std::uint8_t>(bits - 1);
        return r;
    }
    std::uint32_t Quotient(std::uint32_t n) const
    {
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * magic) >> 32) >> shift;
    }
};

// A numeric operand; with an operator, an expression of two operands that
// nest nothing further (constants, variables, elements of those), worked
// out without the expression loop.
struct TDNum {
    TNumExprCache::TOperand x{}, y{};
    std::int32_t op = 0;
    TDReciprocal divisor;  // / and % by a constant
};

// A condition: terms joined by AND and OR, left to right.
struct TDCond;
struct TDTerm {
    enum class TKind : std::uint8_t { NumCompare, StrCompare, Nested, Bool, Match };
    TKind kind;
    bool negate;
    bool fuzzy;         // Match: MatchText's case-blind matching
    std::int32_t join;  // bcAnd or bcOr; 0 for the first term
    TNumExprCache::TRelation relation;
    int (*compare)(std::string_view, std::string_view);  // StrCompare
    TDNum a, b;                                           // NumCompare
    std::vector<TDStrPart> sa, sb;  // StrCompare, Match (subject, pattern): one part each
    bool plain;                     // StrCompare: no group; Match: constants and variables only
    const TDCond* nested;
    bool value;  // Bool
};
struct TDCond {
    std::vector<TDTerm> terms;
    bool lone = false;  // one comparison of numbers, not negated
};

struct TDSegment;

// One arm of an IF: its condition (none for ELSE) and its block.
struct TDArm {
    const TDCond* cond;
    const TDSegment* body;
};

// GetList*'s steps after its operands are read and the window checked,
// when fn is the registered builtin of id; else null.
using TDGetListFn = void (*)(TKeySrc& vtl, int window, const TVarRef& target, std::int32_t index, TInitDatas& rec);
using TDProcedureFn = void (*)(TKeySrc& vtl, TInitDatas& rec);
TDGetListFn DecodableGetList(std::int32_t id, TDProcedureFn fn);

struct TDNode {
    TDHandler run;
    std::int32_t word = 0;          // the target variable's operand code
    std::int32_t op = 0;            // CalcNum's operator; FOR: up (1) or down (0); a leave
    std::int64_t* cell = nullptr;   // the target when it is a global number
    std::string* strCell = nullptr; // the target when it is a global string
    bool element = false;           // the target is an element
    TNumExprCache::TOperand subscript{};
    TDNum a, b;
    const TDCond* cond = nullptr;   // WHILE, REPEAT
    const TDSegment* body = nullptr;
    std::vector<TDArm> arms;         // IF
    std::vector<TDStrPart> parts;    // a string assignment's operands
    TDGetListFn getList = nullptr;   // GetList*: window a, target, index b
    const TDCall* call = nullptr;    // a #SUB call (decoded_calls.cpp)
};

struct TDSegment {
    std::vector<TDNode> nodes;
    std::size_t limit = 0;     // the block's end: the position after its end word
    // Where the segment ends: the block's end word (the position after it)
    // or a statement left to the stream reader (its position).
    bool atBlockEnd = false;
    std::size_t next = 0;
    // The segment after the stream statement, as last found.
    mutable std::size_t memoPos = SIZE_MAX;
    mutable const TDSegment* memo = nullptr;
};

// Whether fn is the builtin of the assignment id (SetNum, CalcNum, IncNum,
// DecNum, AddStr), which the decoder may run in its place.
bool IsAssignBuiltin(std::int32_t id, TDProcedureFn fn);
// Whether fn is the condition of id (MatchStr, MatchText) the decoder may
// run in its place.
using TDConditionFn = bool (*)(TKeySrc& vtl, TInitDatas& rec);
bool IsMatchCondition(std::int32_t id, TDConditionFn fn);

class TDecodedCode {
public:
    // The segment beginning at pos in the block ending at limit, decoded at
    // its first use; null when there is none (the stream reader goes on).
    const TDSegment* SegmentAt(const TCodeReader& code, std::size_t pos, std::size_t limit)
    {
        const std::size_t k = pos / 4;
        if (generation_ == cache_.Generation() && pos % 4 == 0 && k < slots_.size() && slots_[k] != 0) {
            const TDSegment* s = slots_[k] > 0 ? &segments_[static_cast<std::size_t>(slots_[k] - 1)] : nullptr;
            return s && s->limit == limit ? s : nullptr;
        }
        return Decode(code, pos, limit);
    }

    TDecodedCode(TNumExprCache& cache, TKeySrc& vtl);
    TDecodedCode(const TDecodedCode&) = delete;
    TDecodedCode& operator=(const TDecodedCode&) = delete;

private:
    const TDSegment* Decode(const TCodeReader& code, std::size_t pos, std::size_t limit);
    const TDSegment* DecodeSegment(const TCodeReader& code, std::size_t pos, std::size_t limit, int depth);
    // A block's body segment: the compound at r's position, which is passed.
    const TDSegment* DecodeBlock(TCodeReader& r, std::size_t limit, int depth);
    bool DecodeStatement(TCodeReader& r, std::int32_t w, TDNode& n, std::size_t limit, int depth);
    bool DecodeNumTarget(TCodeReader& r, TDNode& n);
    static bool Leaves(TDNode& n, int leave);
    bool DecodeNum(TCodeReader& r, TDNum& d);
    bool DecodeFor(TCodeReader& r, TDNode& n, std::size_t limit, int depth);
    bool DecodeIf(TCodeReader& r, TDNode& n, std::size_t limit, int depth);
    bool DecodeLoop(TCodeReader& r, TDNode& n, std::size_t limit, int depth, bool repeat);
    bool DecodeStrAssign(TCodeReader& r, TDNode& n);
    const TDCond* DecodeCond(TCodeReader& r, int depth);
    bool DecodeCondBody(TCodeReader& r, TDCond& c, int depth);
    bool DecodeStrPart(TCodeReader& r, TDStrPart& p, bool inGroup);
    void Reset();
    // Routine calls (decoded_calls.cpp).
    bool DecodeSubCall(TCodeReader& r, std::int32_t w, TDNode& n, int depth);
    const TDCall* DecodeCall(TCodeReader& r, std::int32_t w, int depth);
    static void RunSubCall(TKeySrc& vtl, const TDNode& node, TInitDatas& rec);

    TNumExprCache& cache_;
    TKeySrc& vtl_;
    unsigned generation_ = 0;
    // Per word of the stream: 0 not seen, -1 no segment, else index + 1.
    std::vector<std::int32_t> slots_;
    // Deques: nodes keep pointers to segments and conditions, and running
    // code holds them while later segments are decoded.
    std::deque<TDSegment> segments_;
    std::deque<TDCond> conds_;
    std::deque<TDCall> calls_;
};

}  // namespace interpreter
