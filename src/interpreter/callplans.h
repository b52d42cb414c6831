#pragma once
// Routine calls decoded once per code position: the routine a call word
// names and, for each argument, how it is read. Constants and scalar
// variables at the front of the argument list are read from the plan; from
// the first other argument on, the arguments are read from the code stream
// as usual. A call the plan cannot describe (a bad routine number, a
// routine without code, a bad argument letter) is left to the stream
// reader, which reports it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interpreter/exprcache.h"

namespace interpreter {

struct TCallArg {
    enum class TKind : std::uint8_t { Stream, Const, Var };
    TKind kind;
    char letter;         // the parameter's letter in the routine's signature
    std::int32_t word;   // Var: the variable's operand code
    std::int64_t value;  // Const
};

struct TCallPlan {
    std::uint32_t routine;           // position in the routine list of the kind
    std::uint32_t firstArg, argCount;
    std::uint16_t nums, varNums, strs, varStrs;  // arguments per scalar list
    std::size_t streamFrom;          // where the first stream-read argument begins
    std::size_t end;                 // after the terminator; 0: read it from the stream
};

class TCallPlans {
public:
    // The plan of the call whose word ends at pos; nullptr before it is
    // decoded (known() false) or when it cannot be planned.
    const TCallPlan* Find(std::size_t pos, bool& known) const
    {
        const std::size_t k = pos / 4;
        if (pos % 4 != 0 || k >= slots_.size() || slots_[k] == 0) {
            known = false;
            return nullptr;
        }
        known = true;
        return slots_[k] > 0 ? &plans_[static_cast<std::size_t>(slots_[k] - 1)] : nullptr;
    }
    const TCallArg* Args(const TCallPlan& p) const { return args_.data() + p.firstArg; }

    // Decoding: a plan's arguments are added first, then the plan.
    std::uint32_t ArgCount() const { return static_cast<std::uint32_t>(args_.size()); }
    void AddArg(const TCallArg& a) { args_.push_back(a); }
    void DropArgsFrom(std::uint32_t first) { args_.resize(first); }
    // Whether pos can have a plan: only a word's position in the stream is
    // noted (a damaged file may jump anywhere).
    static bool Plannable(std::size_t pos, std::size_t streamSize) { return pos % 4 == 0 && pos <= streamSize; }
    // Notes the plan (or, with nullptr, that there is none) of a plannable pos.
    void Note(std::size_t pos, std::size_t streamSize, const TCallPlan* plan)
    {
        if (!Plannable(pos, streamSize)) return;
        const std::size_t k = pos / 4;
        if (slots_.size() <= k) slots_.resize(streamSize / 4 + 1, 0);
        if (!plan) {
            slots_[k] = -1;
            return;
        }
        plans_.push_back(*plan);
        slots_[k] = static_cast<std::int32_t>(plans_.size());
    }
    // Forgets everything: the code stream was replaced.
    void Clear()
    {
        slots_.clear();
        plans_.clear();
        args_.clear();
    }

private:
    // Per word of the stream: 0 not seen, -1 not planned, else index + 1.
    std::vector<std::int32_t> slots_;
    std::vector<TCallPlan> plans_;
    std::vector<TCallArg> args_;
};

// A call decoded whole, for decoded statements and operands: every
// argument is a number (a constant, a variable, a decoded expression, or a
// #FUNC INT call decoded the same way) bound straight into the pooled
// frame, the terminator checked when decoded.
struct TDCall;
struct TDSegment;
struct TDCallArg {
    enum class TKind : std::uint8_t { Const, Var, Cell, Func, Operand };
    TKind kind;
    char letter;                   // N or V
    std::int32_t word = 0;         // Var, Cell: the variable's operand code
    std::int64_t value = 0;        // Const
    std::int64_t* cell = nullptr;  // Cell: a global number, resolved
    const TDCall* call = nullptr;  // Func
    TNumExprCache::TOperand operand{};  // Operand
};
struct TDCall {
    std::uint32_t routine;  // position in the routine list of the kind
    std::uint16_t nums = 0, varNums = 0;
    std::vector<TDCallArg> args;
    std::size_t end = 0;  // the stream position after the terminator
    // The body's decoded segment, looked up at the first run.
    mutable bool bodyKnown = false;
    mutable const TDSegment* body = nullptr;
};

}  // namespace interpreter
