#pragma once
// Arithmetic expressions decoded once per code position: the operand and
// operator sequence of an expression of constants and user variables, kept
// with the position after it, so that an expression run again (a loop's
// body) is evaluated without reading the code stream. Anything else (system
// variables, function calls, a damaged stream) is left to the stream reader.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interpreter/codereader.h"
#include "interpreter/userlists.h"

namespace interpreter {

class TNumExprCache {
public:
    // Cell: a global number, resolved (the list keeps its place while the
    // cache lives); Binary: a nested expression of two plain operands.
    enum class TKind : std::uint8_t { Const, Var, Element, Nested, Cell, Binary };
    struct TOperand {
        TKind kind;
        std::int32_t word;   // the variable's operand code
        std::int32_t link;   // Element: its subscript operand; Nested, Binary: its expression
        std::int64_t value;  // Const
        std::int64_t* cell = nullptr;
    };
    struct TTerm {
        std::int32_t op;  // the operator before the operand (none for the first)
        TOperand operand;
    };
    // A condition of one numeric comparison of two operands.
    enum class TRelation : std::uint8_t { Eq, Grt, GEq, Ls, LEq, NotEq };
    struct TCompare {
        TRelation relation;
        TOperand a, b;
        std::size_t end;  // the stream position after the condition's end word
    };
    struct TExpr {
        std::uint32_t first, count;  // its terms
        std::size_t end;             // the stream position after its end word
    };

    // The expression whose begin word ends at pos, decoded at its first use;
    // -1 when it cannot be cached.
    int Find(const TCodeReader& code, std::size_t pos)
    {
        const std::size_t k = pos / 4;
        if (pos % 4 == 0 && k < slots_.size() && slots_[k] != 0) return slots_[k] > 0 ? slots_[k] - 1 : -1;
        return Decode(code, pos);
    }
    // The same for a condition whose begin word ends at pos. (A position
    // follows one begin word only, so both share one table.)
    int FindCompare(const TCodeReader& code, std::size_t pos)
    {
        const std::size_t k = pos / 4;
        if (pos % 4 == 0 && k < slots_.size() && slots_[k] != 0) return slots_[k] > 0 ? slots_[k] - 1 : -1;
        return DecodeCompare(code, pos);
    }
    // The position after the compound statement beginning at pos when its
    // begin word, size and end word are sound; 0 otherwise.
    std::size_t CompoundEnd(const TCodeReader& code, std::size_t pos)
    {
        const std::size_t k = pos / 4;
        if (pos % 4 == 0 && k < compoundEnds_.size() && compoundEnds_[k] != 0) return compoundEnds_[k] == 1 ? 0 : compoundEnds_[k];
        return DecodeCompound(code, pos);
    }
    const TCompare& Compare(int i) const { return compares_[static_cast<std::size_t>(i)]; }
    const TExpr& Expr(int i) const { return exprs_[static_cast<std::size_t>(i)]; }
    const TTerm* Terms(const TExpr& e) const { return terms_.data() + e.first; }
    const TOperand& Subscript(const TOperand& element) const { return subscripts_[static_cast<std::size_t>(element.link)]; }
    // The global numbers, resolved to their cells from now on.
    void ResolveGlobals(TUserNumList* globals) { globals_ = globals; }
    // Forgets everything: the code stream was replaced.
    void Clear();
    // Counts the Clears: what is decoded elsewhere from the stream is
    // forgotten with it.
    unsigned Generation() const { return generation_; }
    // One numeric operand as ReadNum reads it, when it can be cached.
    bool DecodeNumOperand(TCodeReader& r, TOperand& o) { return DecodeOperand(r, o, 0); }

private:
    int Decode(const TCodeReader& code, std::size_t pos);
    int DecodeCompare(const TCodeReader& code, std::size_t pos);
    int DecodeCompareAt(TCodeReader& r);
    std::size_t DecodeCompound(const TCodeReader& code, std::size_t pos);
    // Makes the slot of pos (a multiple of 4 within the stream) addressable.
    bool Reserve(const TCodeReader& code, std::size_t pos);
    int DecodeExpr(TCodeReader& r, int depth);
    bool DecodeOperand(TCodeReader& r, TOperand& o, int depth);

    // Per word of the stream: 0 not seen, -1 not cacheable, else index + 1.
    std::vector<std::int32_t> slots_;
    std::vector<TExpr> exprs_;
    std::vector<TTerm> terms_;
    std::vector<TOperand> subscripts_;
    std::vector<TCompare> compares_;
    // Per word of the stream: 0 not seen, 1 not sound, else the compound's end.
    std::vector<std::size_t> compoundEnds_;
    unsigned generation_ = 1;
    TUserNumList* globals_ = nullptr;
};

}  // namespace interpreter
