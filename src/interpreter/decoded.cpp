// Decoding runs of statements into nodes, and running them with the same
// checks, order, messages and leaves as the stream reader's.
#include "interpreter/decoded.h"

#include "interpreter/keysrc.h"
#include "platform/format.h"
#include "platform/textcase.h"

namespace interpreter {

namespace {

// Deeper nesting is left to the stream reader (which decodes its blocks
// again from there).
constexpr int kMaxDecodeDepth = 32;

// The text handed to code_.Word when RunSegments reads the word of a statement that the decoder
// left to the stream reader.
constexpr const char* kStatementEnd = "文を読み込めない";

// CalcNum's decoder accepts an operator word only in this closed range, so the nodes it builds
// hand Calculate no other operator.
bool IsOperator(std::int32_t op) { return op >= bc::bcOpAdd && op <= bc::bcOpXor; }
// Each of these three tests takes a closed range of four classes from bc::ClassOf. Class 0x4A is
// the one GlobalElement reads as a global array, and 0x52 the one the string decoders bind to
// GlobalStrs.
bool IsNumElement(std::int32_t w) { return bc::ClassOf(w) >= 0x4A && bc::ClassOf(w) <= 0x4D; }
bool IsStrVar(std::int32_t w) { return bc::ClassOf(w) >= 0x52 && bc::ClassOf(w) <= 0x55; }
bool IsStrElement(std::int32_t w) { return bc::ClassOf(w) >= 0x5A && bc::ClassOf(w) <= 0x5D; }

using TRelation = TNumExprCache::TRelation;

// An operand whose evaluation opens no nesting level.
bool Flat(const TNumExprCache::TOperand& o)
{
    using K = TNumExprCache::TKind;
    // Nested, Binary and Element operands are not flat. Evaluating them may open nesting levels,
    // so DecodeNum does not split expressions built from them.
    return o.kind == K::Const || o.kind == K::Cell || o.kind == K::Var;
}

// The same, or an element whose subscript is such an operand.
bool FlatElement(const TNumExprCache& cache, const TNumExprCache::TOperand& o)
{
    // An element is allowed only one level deep: its subscript must itself be flat. DecodeNum uses
    // this to decide whether a two-term expression becomes x op y.
    return Flat(o) || (o.kind == TNumExprCache::TKind::Element && Flat(cache.Subscript(o)));
}

// Maps a three-way comparison result (negative, zero or positive) onto the relation. For example,
// cmp = -3 with LEq gives true, and with Grt gives false.
bool Holds(TRelation r, int cmp)
{
    switch (r) {
    case TRelation::Eq: return cmp == 0;
    case TRelation::Grt: return cmp > 0;
    case TRelation::GEq: return cmp >= 0;
    case TRelation::Ls: return cmp < 0;
    case TRelation::LEq: return cmp <= 0;
    case TRelation::NotEq: return cmp != 0;
    }
    // Reached only for a relation value outside the listed six.
    return false;
}

// The numeric form of Holds. It compares the two values directly, so no subtraction can overflow.
bool HoldsNum(TRelation r, std::int64_t a, std::int64_t b)
{
    switch (r) {
    case TRelation::Eq: return a == b;
    case TRelation::Grt: return a > b;
    case TRelation::GEq: return a >= b;
    case TRelation::Ls: return a < b;
    case TRelation::LEq: return a <= b;
    case TRelation::NotEq: return a != b;
    }
    return false;
}

// One row of the condition table. numbers selects a numeric term. For string terms, compare is the
// three-way function that Holds turns into a truth value. Numeric rows leave it null.
struct TComparison {
    std::int32_t id;
    TRelation relation;
    bool numbers;
    int (*compare)(std::string_view, std::string_view);
};

// Six relations for each of three kinds, eighteen rows. DecodeCondBody scans the whole table for
// the condition's id. The Str rows compare bytes and the Text rows compare with CompareFileName.
const TComparison kComparisons[] = {
    {CondId("EqNum"), TRelation::Eq, true, nullptr},
    {CondId("GrtNum"), TRelation::Grt, true, nullptr},
    {CondId("GEqNum"), TRelation::GEq, true, nullptr},
    {CondId("LsNum"), TRelation::Ls, true, nullptr},
    {CondId("LEqNum"), TRelation::LEq, true, nullptr},
    {CondId("NotEqNum"), TRelation::NotEq, true, nullptr},
    {CondId("EqStr"), TRelation::Eq, false, CompareBytes},
    {CondId("GrtStr"), TRelation::Grt, false, CompareBytes},
    {CondId("GEqStr"), TRelation::GEq, false, CompareBytes},
    {CondId("LsStr"), TRelation::Ls, false, CompareBytes},
    {CondId("LEqStr"), TRelation::LEq, false, CompareBytes},
    {CondId("NotEqStr"), TRelation::NotEq, false, CompareBytes},
    {CondId("EqText"), TRelation::Eq, false, CompareFileName},
    {CondId("GrtText"), TRelation::Grt, false, CompareFileName},
    {CondId("GEqText"), TRelation::GEq, false, CompareFileName},
    {CondId("LsText"), TRelation::Ls, false, CompareFileName},
    {CondId("LEqText"), TRelation::LEq, false, CompareFileName},
    {CondId("NotEqText"), TRelation::NotEq, false, CompareFileName},
};

}  // namespace

// Inline: the loops run their bodies through it.
inline void TKeySrc::RunDecodedBlock(const TDSegment* body, TInitDatas& rec)
{
    // The block's nesting level lasts as long as the guard, so it is closed on a normal return and
    // when an exception leaves the block.
    TNestingGuard guard(*this);
    // An EExitSentence thrown anywhere in the body ends only this block; the handler below
    // swallows it.
    try {
        // A body that does not reach its end word goes through RunSegments, bounded by its own
        // limit and with decoding on. Statements the decoder left undone are read from the stream,
        // and what follows them is decoded on later passes.
        if (!body->atBlockEnd) {
            RunSegments(body, static_cast<std::int64_t>(body->limit), true, rec);
            return;
        }
        // A body decoded whole (a loop's, usually): its nodes and the poll
        // before its end word; where the stream stands does not matter here.
        for (const TDNode& n : body->nodes) {
            // One poll for each node, as the stream reader does for each statement.
            PollBeforeStatement();
            n.run(*this, n, rec);
            if (leave_ != TLeave::None) {
                // A Break (the Sentence leave) ends only this block, so it is cleared here. Any
                // other leave stays set for the loop or procedure that called this.
                if (leave_ == TLeave::Sentence) Leave(TLeave::None);
                return;
            }
        }
        // The poll that stands for the block's end word.
        PollBeforeStatement();
    } catch (const EExitSentence&) {
    }
}

// The handlers of the nodes.
struct TDRun {
    using TOperand = TNumExprCache::TOperand;
    using TLeave = TKeySrc::TLeave;

    // The element's cell of a global array when the subscript is within it;
    // null sends the access (and its errors) through the variable's cell.
    static std::int64_t* GlobalElement(TKeySrc& v, std::int32_t word, std::int32_t index)
    {
        // Only words of class 0x4A are looked up. Other classes and out-of-range arrays return
        // null and go through ReadNumVar or WriteNumVar. The subscript counts from 1: index 3
        // reads Items[2].
        if (bc::ClassOf(word) != 0x4A) return nullptr;
        const std::size_t n = static_cast<std::size_t>(bc::IndexOf(word));
        if (n >= v.GlobalNumArrays.size() || index > v.GlobalNumArrays[n]->Count()) return nullptr;
        return &v.GlobalNumArrays[n]->Items[static_cast<std::size_t>(index - 1)];
    }
    // Reads in the same order WriteTarget writes: the bound global cell, then a global element,
    // then the general variable read.
    static std::int64_t ReadTarget(TKeySrc& v, const TDNode& n, std::int32_t index, TInitDatas& rec)
    {
        if (n.cell) return *n.cell;
        if (std::int64_t* e = GlobalElement(v, n.word, index)) return *e;
        return v.ReadNumVar(TVarRef{n.word, index}, rec);
    }
    static void WriteTarget(TKeySrc& v, const TDNode& n, std::int32_t index, std::int64_t value, TInitDatas& rec)
    {
        if (n.cell) {
            *n.cell = value;
        } else if (std::int64_t* e = GlobalElement(v, n.word, index)) {
            *e = value;
        } else {
            v.WriteNumVar(TVarRef{n.word, index}, rec, value);
        }
    }
    // A plain variable has index 0. For an element the subscript is worked out before any value is
    // computed, so CalcNum and StepNum see its side effects first.
    static std::int32_t TargetIndex(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        if (!n.element) return 0;
        // A constant or global subscript opens its nesting level only in
        // name: it matters only at the bound.
        const TOperand& o = n.subscript;
        // Below the bound, a constant or cell subscript is checked without a guard. At the bound,
        // DecodedSubscript constructs a guard, so the nesting check still fires.
        if (v.nesting_ < TKeySrc::kMaxNesting) {
            if (o.kind == TNumExprCache::TKind::Cell) return TKeySrc::CheckedSubscript(*o.cell);
            if (o.kind == TNumExprCache::TKind::Const) return TKeySrc::CheckedSubscript(o.value);
        }
        return v.DecodedSubscript(o, rec);
    }
    // Constants and cells are read directly. Anything else except an element with a constant or
    // cell subscript goes to EvalNumOperand.
    static std::int64_t Operand(TKeySrc& v, const TOperand& o, TInitDatas& rec)
    {
        if (o.kind == TNumExprCache::TKind::Const) return o.value;
        if (o.kind == TNumExprCache::TKind::Cell) return *o.cell;
        if (o.kind == TNumExprCache::TKind::Element) {
            // As EvalNumOperand, for a subscript of a constant or global.
            const TOperand& sub = v.exprCache_.Subscript(o);
            // The subscript is checked by CheckedSubscript before the array is touched, in both
            // the global-array path and the ReadNumVar path.
            if (sub.kind == TNumExprCache::TKind::Const || sub.kind == TNumExprCache::TKind::Cell) {
                const std::int32_t index =
                    TKeySrc::CheckedSubscript(sub.kind == TNumExprCache::TKind::Const ? sub.value : *sub.cell);
                if (std::int64_t* e = GlobalElement(v, o.word, index)) return *e;
                return v.ReadNumVar(TVarRef{o.word, index}, rec);
            }
        }
        return v.EvalNumOperand(o, rec);
    }

    // An op of 0 means DecodeNum left the expression whole in x, and Operand evaluates it with its
    // own nesting.
    static std::int64_t Num(TKeySrc& v, const TDNum& d, TInitDatas& rec)
    {
        if (d.op == 0) return Operand(v, d.x, rec);
        // The expression's nesting level matters only at the bound.
        if (v.nesting_ >= TKeySrc::kMaxNesting) {
            TNestingGuard overflow(v);
        }
        const std::int64_t a = Operand(v, d.x, rec);
        // The division instruction is slow; the constant's reciprocal is not.
        if (d.divisor.magic != 0 && a >= 0 && a <= INT32_MAX) {
            const auto n = static_cast<std::uint32_t>(a);
            const std::uint32_t q = d.divisor.Quotient(n);
            // For the remainder, n - q*d. Example: a = 17 and divisor 5 give q = 3, so Mod yields
            // 17 - 15 = 2. y is a constant here, so skipping its evaluation loses nothing.
            return d.op == bc::bcOpDiv ? q : n - q * static_cast<std::uint32_t>(d.y.value);
        }
        // x is evaluated before y, so side effects in the left operand happen first.
        return TKeySrc::Calculate(a, d.op, Operand(v, d.y, rec));
    }

    // The target is a bound global cell with no subscript, so the value is written straight into
    // it.
    static void SetNumGlobal(TKeySrc& v, const TDNode& n, TInitDatas& rec) { *n.cell = Num(v, n.a, rec); }
    static void SetNum(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        // The subscript comes before the right side, so that order of side effects holds even when
        // the target is not a global cell.
        const std::int32_t index = TargetIndex(v, n, rec);
        WriteTarget(v, n, index, Num(v, n.a, rec), rec);
    }
    // Constants and global numbers: the usual operands of counting and
    // summing, with + and - resolved when decoded.
    static bool Plain(const TDNum& d)
    {
        // True when the operand was not split and is a constant or a bound cell. Reading such an
        // operand opens no nesting level and cannot fail.
        return d.op == 0 && (d.x.kind == TNumExprCache::TKind::Const || d.x.kind == TNumExprCache::TKind::Cell);
    }
    static std::int64_t PlainValue(const TOperand& o) { return o.kind == TNumExprCache::TKind::Const ? o.value : *o.cell; }
    // Unsigned arithmetic wraps instead of overflowing: INT64_MAX + 1 gives INT64_MIN, the same as
    // casting back a two's-complement sum.
    template <std::int32_t Op>
    static std::int64_t Wrap(std::int64_t a, std::int64_t b)
    {
        const std::uint64_t ua = static_cast<std::uint64_t>(a), ub = static_cast<std::uint64_t>(b);
        return static_cast<std::int64_t>(Op == bc::bcOpAdd ? ua + ub : ua - ub);
    }
    // CalcNum(global, plain, Op, plain).
    template <std::int32_t Op>
    static void CalcPlain(TKeySrc&, const TDNode& n, TInitDatas&)
    {
        *n.cell = Wrap<Op>(PlainValue(n.a.x), PlainValue(n.b.x));
    }
    // global = plain Op plain.
    template <std::int32_t Op>
    static void SetPlain(TKeySrc& v, const TDNode& n, TInitDatas&)
    {
        // Num would run this bound check for a split expression, so SetPlain keeps it. CalcPlain
        // needs none, because Num with op 0 checks nothing.
        if (v.nesting_ >= TKeySrc::kMaxNesting) {
            TNestingGuard overflow(v);
        }
        *n.cell = Wrap<Op>(PlainValue(n.a.x), PlainValue(n.a.y));
    }

    // Left side first, then right side, then Calculate. A failure in either side leaves the cell
    // unchanged.
    static void CalcNumGlobal(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        const std::int64_t a = Num(v, n.a, rec);
        *n.cell = TKeySrc::Calculate(a, n.op, Num(v, n.b, rec));
    }
    // Order is subscript, left side, right side, then the write. The target is read for neither
    // side before all of them are done.
    static void CalcNum(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        const std::int32_t index = TargetIndex(v, n, rec);
        const std::int64_t a = Num(v, n.a, rec);
        const std::int64_t b = Num(v, n.b, rec);
        WriteTarget(v, n, index, TKeySrc::Calculate(a, n.op, b), rec);
    }
    // Chosen only for IncNum on a bound global cell. It adds 1 with wrap-around, so INT64_MAX
    // becomes INT64_MIN; DecNum always goes through StepNum.
    static void IncNumGlobal(TKeySrc&, const TDNode& n, TInitDatas&)
    {
        *n.cell = static_cast<std::int64_t>(static_cast<std::uint64_t>(*n.cell) + 1);
    }
    // IncNum and DecNum (op).
    static void StepNum(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        // The target is read and written at the same index, computed once. Calculate with 1 makes
        // IncNum and DecNum share the operator handling of CalcNum.
        const std::int32_t index = TargetIndex(v, n, rec);
        WriteTarget(v, n, index, TKeySrc::Calculate(ReadTarget(v, n, index, rec), n.op, 1), rec);
    }

    // Parts that cannot fail: constants and global strings.
    static bool Safe(const TDStrPart& p)
    {
        // A Var with a cell is a bound global string. A Var without a cell is looked up through
        // StrCell and may fail.
        return p.kind == TDStrPart::TKind::Const || (p.kind == TDStrPart::TKind::Var && p.cell);
    }
    static void AddStr(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        // The subscript is worked out before any part is read. The parts are then joined in a
        // separate buffer, so a part may read the target's old value before AssignStrVar replaces
        // it.
        TVarRef target{n.word, 0};
        if (n.element) target.index = v.DecodedSubscript(n.subscript, rec);
        TStrBuffer joined(v);
        v.AppendDecodedStr(n.parts, rec, *joined);
        v.AssignStrVar(target, *joined, rec);
    }
    // A global string built from constants and global strings: in place,
    // appended when it begins with itself and holds itself nowhere else.
    // The whole length is reserved before the target is touched, so running
    // out of memory leaves it as it was.
    static void AddStrInPlace(TKeySrc&, const TDNode& n, TInitDatas&)
    {
        // The decoder picks this handler only when every part is Safe and the target appears
        // nowhere, or only as the first part.
        std::string& t = *n.strCell;
        auto part = n.parts.begin();
        // When the first part is the target itself, its current text is kept and that part is
        // skipped.
        const bool appending = part->kind == TDStrPart::TKind::Var && part->cell == &t;
        if (appending) ++part;
        // Example: t = "ab" and parts [t, "cd", g] with g = "x" reserve 2 + 2 + 1 = 5 bytes.
        std::size_t length = appending ? t.size() : 0;
        for (auto p = part; p != n.parts.end(); ++p)
            length += (p->kind == TDStrPart::TKind::Const ? p->text : *p->cell).size();
        t.reserve(length);
        // Clearing happens only after the reserve. No later part is the target (the decoder saw to
        // that), so no source text is lost.
        if (!appending) t.clear();
        for (; part != n.parts.end(); ++part) t += part->kind == TDStrPart::TKind::Const ? part->text : *part->cell;
    }

    // GetList*: its operands in the builtin's order, with its checks.
    static void GetList(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        // The window is evaluated and checked first. Only 1 and 2 are accepted; any other value
        // raises an error before the target or index is read.
        const std::int64_t window = Num(v, n.a, rec);
        if (window != 1 && window != 2) throw EGrammer("窓の指定が不正です : " + IntToStr(window));
        TVarRef target{n.word, 0};
        if (n.element) target.index = v.DecodedSubscript(n.subscript, rec);
        const std::int64_t index = Num(v, n.b, rec);
        // The index is range-checked as a 64-bit value before narrowing, so a value like 2^32 is
        // rejected rather than truncated.
        if (index < INT32_MIN || index > INT32_MAX) throw EGrammer("範囲外の数です : " + IntToStr(index));
        // getList is the handler DecodableGetList chose when the statement was decoded.
        n.getList(v, static_cast<int>(window), target, static_cast<std::int32_t>(index), rec);
    }

    // Break, ExitLoop, Continue and ExitProc: the leave in op.
    static void LeaveBlock(TKeySrc& v, const TDNode& n, TInitDatas&) { v.Leave(static_cast<TLeave>(n.op)); }
    // The result is stored before the leave, so it is set even though the procedure is left at
    // once.
    static void Return(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        rec.Result = Num(v, n.a, rec);
        v.Leave(TLeave::Proc, "#_RESULTにセット後、#SUB又は#KEYを抜ける");
    }
    // The integer result goes to FuncNumResult, and the RetFunc leave ends the function.
    static void ReturnInt(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        rec.FuncNumResult = Num(v, n.a, rec);
        v.Leave(TLeave::RetFunc);
    }

    // Both bounds are evaluated once, before the first pass. Changing them inside the body does
    // not move the end.
    static void For(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        const TVarRef var{n.word, 0};
        const std::int64_t first = Num(v, n.a, rec);
        const std::int64_t last = Num(v, n.b, rec);
        // op is 1 for TO and 0 for DOWNTO, as DecodeFor stores it.
        const bool up = n.op != 0;
        // An empty range, such as FOR 5 TO 3, runs no pass and never writes the loop variable.
        if (up ? first > last : first < last) return;
        // The end test comes after the body and compares i with last, so i never steps past last.
        // A loop up to INT64_MAX ends without overflowing.
        for (std::int64_t i = first;; up ? ++i : --i) {
            if (n.cell)
                *n.cell = i;
            else
                v.WriteNumVar(var, rec, i);
            bool exitLoop = false;
            try {
                v.RunDecodedBlock(n.body, rec);
                // Checked only after a body that finished without a leave: the variable must still
                // hold this pass's value, or the loop raises an error.
                if (v.leave_ == TLeave::None && (n.cell ? *n.cell : v.ReadNumVar(var, rec)) != i)
                    throw EGrammer("ループ変数をFOR文内で変更しては行けません");
                // TakeLoopLeave's result ends the loop. Any leave still set afterwards ends it
                // too, and passes on to the caller.
                exitLoop = v.TakeLoopLeave();
            } catch (const EContinue&) {
            } catch (const EExitLoop&) {
                exitLoop = true;
            }
            if (v.leave_ != TLeave::None) return;
            // Ends after the pass for the last value, also when that value
            // is the largest or smallest number.
            if (exitLoop || i == last) return;
        }
    }

    // A condition: a lone comparison of numbers without its nesting level
    // where the bound is not near.
    static bool CondHolds(TKeySrc& v, const TDCond& c, TInitDatas& rec)
    {
        // Falls back to the full evaluation unless the condition is a single, un-negated numeric
        // comparison, or when two more levels would reach the bound.
        if (!c.lone || v.nesting_ + 2 > TKeySrc::kMaxNesting) return v.EvalDecodedCond(c, rec, false);
        const TDTerm& t = c.terms[0];
        const std::int64_t a = Num(v, t.a, rec);
        // The left side is evaluated before the right side, as EvalDecodedTerm does.
        return HoldsNum(t.relation, a, Num(v, t.b, rec));
    }

    static void If(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        // Arms are tried in order. An arm with no condition is the ELSE arm and always runs.
        for (auto arm = n.arms.begin(); arm != n.arms.end(); ++arm) {
            if (arm->cond && !CondHolds(v, *arm->cond, rec)) continue;
            v.RunDecodedBlock(arm->body, rec);
            // A leave raised in the arm stops the IF at once, and the later conditions are not
            // read.
            if (v.leave_ != TLeave::None) return;
            // The later conditions are stepped over.
            for (++arm; arm != n.arms.end(); ++arm)
                if (arm->cond) v.EvalDecodedCond(*arm->cond, rec, true);
            // If no arm's condition holds and there is no ELSE, the loop ends and nothing runs.
            return;
        }
    }

    // The condition is tested before each pass, so a false condition runs the body zero times.
    static void While(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        for (;;) {
            if (!CondHolds(v, *n.cond, rec)) return;
            bool exitLoop = false;
            try {
                v.RunDecodedBlock(n.body, rec);
                exitLoop = v.TakeLoopLeave();
            } catch (const EContinue&) {
            } catch (const EExitLoop&) {
                exitLoop = true;
            }
            // A leave still set after the loop's own leaves are taken ends the loop and passes on
            // to the caller.
            if (v.leave_ != TLeave::None) return;
            if (exitLoop) {
                // On ExitLoop the condition is read once more, stepped over, before the loop ends.
                v.EvalDecodedCond(*n.cond, rec, true);
                return;
            }
        }
    }

    // The body runs before the UNTIL condition is first tested, so it always runs at least once.
    static void Repeat(TKeySrc& v, const TDNode& n, TInitDatas& rec)
    {
        for (;;) {
            bool exitLoop = false, next = false;
            try {
                v.RunDecodedBlock(n.body, rec);
                // Continue is noted before TakeLoopLeave runs, because the test below needs leave_
                // to be None afterwards.
                next = v.leave_ == TLeave::Continue;
                exitLoop = v.TakeLoopLeave();
            } catch (const EContinue&) {
                next = true;
            } catch (const EExitLoop&) {
                exitLoop = true;
            }
            if (v.leave_ != TLeave::None) return;
            // A Continue starts the next pass without reading the UNTIL condition.
            if (next) continue;
            if (exitLoop) {
                v.EvalDecodedCond(*n.cond, rec, true);
                return;
            }
            // UNTIL ends the loop when its condition holds.
            if (CondHolds(v, *n.cond, rec)) return;
        }
    }
};

// --- Running ---------------------------------------------------------------

bool TKeySrc::RunSegments(const TDSegment* seg, std::int64_t limit, bool decode, TInitDatas& rec)
{
    // Returns true only when a Break ended this run. It returns false at the block's end word and
    // for any other leave, which is left set for the caller.
    for (;;) {
        // A null segment means the run starts straight at a statement the decoder could not take.
        if (seg) {
            for (const TDNode& n : seg->nodes) {
                PollBeforeStatement();
                n.run(*this, n, rec);
                if (leave_ != TLeave::None) {
                    // Only a Break is consumed here. Any other leave returns with leave_ still
                    // set.
                    if (leave_ != TLeave::Sentence) return false;
                    Leave(TLeave::None);
                    return true;
                }
            }
            // A segment that reached its end word moves the reader past that word and ends the
            // block without reading the stream.
            if (seg->atBlockEnd) {
                PollBeforeStatement();
                code_.SetPosition(seg->next);
                return false;
            }
            // Otherwise the reader is placed at the first statement the decoder stopped at.
            code_.SetPosition(seg->next);
        }
        // A statement the decoder left to the stream reader.
        PollBeforeStatement();
        // A reader past the block's limit means the statement sizes disagree with the block, and
        // an error is raised.
        if (static_cast<std::int64_t>(code_.Position()) > limit) throw EGrammer("複文サイズ不一致");
        const std::int32_t statement = code_.Word(kStatementEnd);
        // The compound end word read from the stream ends this run.
        if (statement == bc::bcCompoundEnd) return false;
        RunStatement(statement, rec);
        if (leave_ != TLeave::None) {
            if (leave_ != TLeave::Sentence) return false;
            Leave(TLeave::None);
            return true;
        }
        // With decoding off, the stream reader goes on statement by statement.
        if (!decode) continue;
        const std::size_t pos = code_.Position();
        // Each segment remembers which segment follows the stream statement after it, keyed by the
        // position. A run that returns to the same place skips the SegmentAt lookup.
        if (seg && seg->memoPos == pos) {
            seg = seg->memo;
            continue;
        }
        // SegmentAt may return null. The loop then reads the next statement from the stream again.
        const TDSegment* after = decoded_.SegmentAt(code_, pos, static_cast<std::size_t>(limit));
        if (seg) {
            seg->memoPos = pos;
            seg->memo = after;
        }
        seg = after;
    }
}

// The subscript is evaluated inside its own nesting level, then checked by CheckedSubscript.
std::int32_t TKeySrc::DecodedSubscript(const TNumExprCache::TOperand& o, TInitDatas& rec)
{
    TNestingGuard guard(*this);
    return CheckedSubscript(TDRun::Operand(*this, o, rec));
}

// terms is never empty, because DecodeCondBody pushes a term before it can return true.
bool TKeySrc::EvalDecodedCond(const TDCond& c, TInitDatas& rec, bool skip)
{
    TNestingGuard guard(*this);
    auto t = c.terms.begin();
    bool r = EvalDecodedTerm(*t, rec, skip);
    for (++t; t != c.terms.end(); ++t) {
        // Terms join left to right with no precedence. A term after AND when r is false, or after
        // OR when r is true, is stepped over but still read. Example: with A false, "A AND B OR C"
        // steps over B and then evaluates C.
        const bool stepOver = skip || (t->join == bc::bcAnd ? !r : r);
        if (stepOver)
            EvalDecodedTerm(*t, rec, true);
        else
            r = EvalDecodedTerm(*t, rec, false);
    }
    // A stepped-over condition always yields false.
    return skip ? false : r;
}

bool TKeySrc::EvalDecodedTerm(const TDTerm& t, TInitDatas& rec, bool skip)
{
    bool v = false;
    switch (t.kind) {
    case TDTerm::TKind::NumCompare: {
        // Both sides are evaluated before skip is tested, so a stepped-over comparison still runs
        // its side effects.
        const std::int64_t a = TDRun::Num(*this, t.a, rec);
        const std::int64_t b = TDRun::Num(*this, t.b, rec);
        if (skip) return false;
        v = HoldsNum(t.relation, a, b);
        break;
    }
    case TDTerm::TKind::StrCompare: {
        // Plain parts are compared by reference without copying. PlainStr's references stay valid
        // while the other side is read.
        if (t.plain) {
            // Compared where they are: reading b changes no string.
            const std::string_view a = PlainStr(t.sa[0], rec);
            const std::string_view b = PlainStr(t.sb[0], rec);
            if (skip) return false;
            v = Holds(t.relation, t.compare(a, b));
            break;
        }
        // Parts with groups are joined into borrowed buffers before they are compared.
        TStrBuffer a(*this), b(*this);
        AppendDecodedStr(t.sa, rec, *a);
        AppendDecodedStr(t.sb, rec, *b);
        if (skip) return false;
        v = Holds(t.relation, t.compare(*a, *b));
        break;
    }
    case TDTerm::TKind::Match: {
        // As MatchRegular: both read, nothing matched when stepped over.
        // Constants and variables are matched where they are.
        if (t.plain) {
            // MatchInto runs only for a term that is not stepped over, so RStart and RLength keep
            // their old values when it is skipped.
            const std::string& subject = PlainStr(t.sa[0], rec);
            const std::string& pattern = PlainStr(t.sb[0], rec);
            if (skip) return false;
            v = MatchInto(subject, pattern, t.fuzzy, rec);
            break;
        }
        TStrBuffer subject(*this), pattern(*this);
        AppendDecodedStr(t.sa, rec, *subject);
        AppendDecodedStr(t.sb, rec, *pattern);
        if (skip) return false;
        v = MatchInto(*subject, *pattern, t.fuzzy, rec);
        break;
    }
    // A nested condition takes the same skip, so its terms are read but none is tested.
    case TDTerm::TKind::Nested: v = EvalDecodedCond(*t.nested, rec, skip); break;
    case TDTerm::TKind::Bool: v = t.value; break;
    }
    // Negation applies only to a term that was actually evaluated.
    if (skip) return false;
    return t.negate ? !v : v;
}

// The match start and length are stored in rec whether or not the pattern was found.
bool TKeySrc::MatchInto(const std::string& subject, const std::string& pattern, bool fuzzy, TInitDatas& rec)
{
    const TAWKMatch found = MatchRegular(subject, pattern, fuzzy);
    rec.RStart = found.start;
    rec.RLength = found.length;
    return found.Found();
}

const std::string& TKeySrc::PlainStr(const TDStrPart& p, TInitDatas& rec)
{
    switch (p.kind) {
    case TDStrPart::TKind::Const: return p.text;
    // A bound global string is returned directly. Any other variable goes through StrCell with
    // index 0.
    case TDStrPart::TKind::Var: return p.cell ? *p.cell : StrCell(TVarRef{p.word, 0}, rec);
    case TDStrPart::TKind::Element: {
        // An element outside a group goes through DecodedSubscript. Inside a group, the operand is
        // cast to 32 bits without CheckedSubscript.
        const std::int32_t index = p.checked ? DecodedSubscript(p.subscript, rec)
                                             : static_cast<std::int32_t>(TDRun::Operand(*this, p.subscript, rec));
        return StrCell(TVarRef{p.word, index}, rec);
    }
    // A group has no single string to return, so it reaches the error below.
    case TDStrPart::TKind::Group: break;
    }
    throw EGrammer("未知のマーカー : " + Hex8(p.word));
}

void TKeySrc::AppendDecodedStr(const std::vector<TDStrPart>& parts, TInitDatas& rec, std::string& out)
{
    for (const TDStrPart& p : parts) {
        switch (p.kind) {
        case TDStrPart::TKind::Group: {
            // Each group opens a nesting level while its parts are appended.
            TNestingGuard guard(*this);
            AppendDecodedStr(p.group, rec, out);
            break;
        }
        default: out += PlainStr(p, rec); break;
        }
    }
}

// --- Decoding --------------------------------------------------------------

TDecodedCode::TDecodedCode(TNumExprCache& cache, TKeySrc& vtl) : cache_(cache), vtl_(vtl)
{
    // The cache's global operands are bound to GlobalNums, so decoded Cell operands read those
    // values directly.
    cache_.ResolveGlobals(&vtl.GlobalNums);
}

void TDecodedCode::Reset()
{
    // Swapping with an empty vector frees the slot memory. A clear would keep it.
    std::vector<std::int32_t>().swap(slots_);
    segments_.clear();
    conds_.clear();
    calls_.clear();
    // Decoded segments stay valid until the cache's generation moves on.
    generation_ = cache_.Generation();
}

const TDSegment* TDecodedCode::Decode(const TCodeReader& code, std::size_t pos, std::size_t limit)
{
    // A newer cache generation makes all decoded segments stale, so they are dropped first.
    if (generation_ != cache_.Generation()) Reset();
    // Only word-aligned positions inside the code are decoded. Anything else returns null and is
    // left to the stream reader.
    if (pos % 4 != 0 || pos > code.Size() || limit > code.Size()) return nullptr;
    // The slots are sized for the whole code at once, so nested DecodeSegment calls never resize
    // them.
    if (slots_.size() <= pos / 4) slots_.resize(code.Size() / 4 + 1, 0);
    return DecodeSegment(code, pos, limit, 0);
}

const TDSegment* TDecodedCode::DecodeSegment(const TCodeReader& code, std::size_t pos, std::size_t limit, int depth)
{
    // A slot of 0 means not decoded, k > 0 means segments_[k - 1], and a negative slot yields
    // null.
    std::int32_t& slot = slots_[pos / 4];
    if (slot != 0) {
        const TDSegment* s = slot > 0 ? &segments_[static_cast<std::size_t>(slot - 1)] : nullptr;
        // A segment is reused only for the same limit. The same position under a different block
        // bound returns null.
        return s && s->limit == limit ? s : nullptr;
    }
    TDSegment s;
    s.limit = limit;
    TCodeReader r = code;
    r.SetPosition(pos);
    for (;;) {
        const std::size_t at = r.Position();
        std::int32_t w;
        // With fewer than four bytes before the limit, or no word, the segment ends at that
        // position.
        if (at + 4 > limit || !r.PeekWord(w)) {
            s.next = at;
            break;
        }
        if (w == bc::bcCompoundEnd) {
            s.atBlockEnd = true;
            s.next = at + 4;
            break;
        }
        // The statement's word is consumed before its operands are decoded.
        r.Skip(4);
        TDNode n{};
        // A statement must leave room for the block's end word.
        if (!DecodeStatement(r, w, n, limit, depth) || r.Position() + 4 > limit) {
            s.next = at;
            break;
        }
        s.nodes.push_back(std::move(n));
    }
    segments_.push_back(std::move(s));
    // The slot's vector is not resized while decoding.
    slots_[pos / 4] = static_cast<std::int32_t>(segments_.size());
    return &segments_.back();
}

const TDSegment* TDecodedCode::DecodeBlock(TCodeReader& r, std::size_t limit, int depth)
{
    const std::size_t pos = r.Position();
    // CompoundEnd gives the block's end, with 0 for none. A block reaching past the enclosing
    // limit is not decoded.
    const std::size_t end = cache_.CompoundEnd(r, pos);
    if (end == 0 || end > limit) return nullptr;
    // The reader moves past the whole block, so the statement's remaining words are read after it.
    r.SetPosition(end);
    return DecodeSegment(r, pos + 8, end, depth + 1);
}

bool TDecodedCode::DecodeStatement(TCodeReader& r, std::int32_t w, TDNode& n, std::size_t limit, int depth)
{
    switch (w) {
    // Nesting deeper than kMaxDecodeDepth makes the statement undecodable.
    case bc::bcIf: return depth < kMaxDecodeDepth && DecodeIf(r, n, limit, depth);
    case bc::bcFor: return depth < kMaxDecodeDepth && DecodeFor(r, n, limit, depth);
    case bc::bcWhile: return depth < kMaxDecodeDepth && DecodeLoop(r, n, limit, depth, false);
    case bc::bcRepeat: return depth < kMaxDecodeDepth && DecodeLoop(r, n, limit, depth, true);
    // The leaves, as RunControlStatement runs them.
    case ProcId("Break"): return Leaves(n, static_cast<int>(TKeySrc::TLeave::Sentence));
    case ProcId("ExitLoop"): return Leaves(n, static_cast<int>(TKeySrc::TLeave::Loop));
    case ProcId("Continue"): return Leaves(n, static_cast<int>(TKeySrc::TLeave::Continue));
    case ProcId("ExitProc"): return Leaves(n, static_cast<int>(TKeySrc::TLeave::Proc));
    case ProcId("Return"):
        n.run = TDRun::Return;
        return DecodeNum(r, n.a);
    case bc::bcReturnInt:
        n.run = TDRun::ReturnInt;
        return DecodeNum(r, n.a);
    case ProcId("SetNum"):
    case ProcId("CalcNum"):
    case ProcId("IncNum"):
    case ProcId("DecNum"):
    case ProcId("AddStr"):
        // Unless a test has put another builtin in its place.
        if (!IsAssignBuiltin(w, vtl_.tables_.Procedure(w))) return false;
        break;
    default:
        if (bc::ClassOf(w) == bc::ccCallSub) return DecodeSubCall(r, w, n, depth);
        // GetList*: a window, a string target and an index.
        if ((n.getList = DecodableGetList(w, vtl_.tables_.Procedure(w))) == nullptr) return false;
        // The window, the target and its subscript, then the index: the same order GetList
        // evaluates them.
        if (!DecodeNum(r, n.a) || !r.TryWord(n.word)) return false;
        if (IsStrElement(n.word)) {
            n.element = true;
            if (!cache_.DecodeNumOperand(r, n.subscript)) return false;
        } else if (!IsStrVar(n.word)) {
            return false;
        }
        n.run = TDRun::GetList;
        return DecodeNum(r, n.b);
    }
    switch (w) {
    case ProcId("SetNum"):
        if (!DecodeNumTarget(r, n) || !DecodeNum(r, n.a)) return false;
        n.run = n.cell ? TDRun::SetNumGlobal : TDRun::SetNum;
        // The SetPlain handler is used when a global target is set to a split + or - of two plain
        // operands. Each side is wrapped in a TDNum so that Plain can test it.
        if (n.cell && (n.a.op == bc::bcOpAdd || n.a.op == bc::bcOpSub) &&
            TDRun::Plain(TDNum{n.a.x, {}, 0, {}}) && TDRun::Plain(TDNum{n.a.y, {}, 0, {}}))
            n.run = n.a.op == bc::bcOpAdd ? TDRun::SetPlain<bc::bcOpAdd> : TDRun::SetPlain<bc::bcOpSub>;
        return true;
    case ProcId("CalcNum"):
        if (!DecodeNumTarget(r, n) || !DecodeNum(r, n.a)) return false;
        if (!r.TryWord(n.op) || !IsOperator(n.op) || !DecodeNum(r, n.b)) return false;
        n.run = n.cell ? TDRun::CalcNumGlobal : TDRun::CalcNum;
        // CalcPlain is used only for a global target with + or - and two unsplit plain sides.
        if (n.cell && (n.op == bc::bcOpAdd || n.op == bc::bcOpSub) && TDRun::Plain(n.a) && TDRun::Plain(n.b))
            n.run = n.op == bc::bcOpAdd ? TDRun::CalcPlain<bc::bcOpAdd> : TDRun::CalcPlain<bc::bcOpSub>;
        return true;
    case ProcId("IncNum"):
    case ProcId("DecNum"):
        if (!DecodeNumTarget(r, n)) return false;
        n.op = w == ProcId("IncNum") ? bc::bcOpAdd : bc::bcOpSub;
        // DecNum, and IncNum on anything but a bound global, go through StepNum.
        n.run = n.cell && n.op == bc::bcOpAdd ? TDRun::IncNumGlobal : TDRun::StepNum;
        return true;
    }
    // Only AddStr reaches here.
    return DecodeStrAssign(r, n);
}

bool TDecodedCode::Leaves(TDNode& n, int leave)
{
    n.op = leave;
    n.run = TDRun::LeaveBlock;
    return true;
}

bool TDecodedCode::DecodeNumTarget(TCodeReader& r, TDNode& n)
{
    if (!r.TryWord(n.word)) return false;
    if (IsNumVar(n.word)) {
        const std::size_t k = static_cast<std::size_t>(bc::IndexOf(n.word));
        // Only class 0x42 with an index inside GlobalNums binds a cell. Other variables keep a
        // null cell and use ReadNumVar and WriteNumVar.
        if (bc::ClassOf(n.word) == 0x42 && k < vtl_.GlobalNums.size()) n.cell = &vtl_.GlobalNums[k].Value;
        return true;
    }
    if (!IsNumElement(n.word)) return false;
    n.element = true;
    return cache_.DecodeNumOperand(r, n.subscript);
}

bool TDecodedCode::DecodeNum(TCodeReader& r, TDNum& d)
{
    if (!cache_.DecodeNumOperand(r, d.x)) return false;
    // A non-expression operand stays whole, with op 0.
    if (d.x.kind != TNumExprCache::TKind::Nested && d.x.kind != TNumExprCache::TKind::Binary) return true;
    const TNumExprCache::TExpr& e = cache_.Expr(d.x.link);
    const TNumExprCache::TTerm* t = cache_.Terms(e);
    // Only two-term expressions of flat terms are split. For example, #a / 7 becomes x = #a, op =
    // Div, y = 7. Longer expressions stay whole in x.
    if (e.count == 2 && FlatElement(cache_, t[0].operand) && FlatElement(cache_, t[1].operand)) {
        d.y = t[1].operand;
        d.op = t[1].op;
        d.x = t[0].operand;
        // A constant divisor gets its reciprocal, which Num uses for non-negative 32-bit
        // dividends.
        if ((d.op == bc::bcOpDiv || d.op == bc::bcOpMod) && d.y.kind == TNumExprCache::TKind::Const)
            d.divisor = TDReciprocal::Of(d.y.value);
    }
    return true;
}

bool TDecodedCode::DecodeFor(TCodeReader& r, TDNode& n, std::size_t limit, int depth)
{
    // An element as the loop variable is left to the stream reader.
    if (!r.TryWord(n.word) || !IsNumVar(n.word)) return false;
    const std::size_t k = static_cast<std::size_t>(bc::IndexOf(n.word));
    if (bc::ClassOf(n.word) == 0x42 && k < vtl_.GlobalNums.size()) n.cell = &vtl_.GlobalNums[k].Value;
    std::int32_t direction;
    if (!DecodeNum(r, n.a) || !r.TryWord(direction)) return false;
    if (direction != bc::bcTo && direction != bc::bcDownTo) return false;
    // 1 for TO and 0 for DOWNTO, the encoding For reads.
    n.op = direction == bc::bcTo ? 1 : 0;
    if (!DecodeNum(r, n.b)) return false;
    n.body = DecodeBlock(r, limit, depth);
    n.run = TDRun::For;
    // The node counts as decoded only if its body was.
    return n.body != nullptr;
}

bool TDecodedCode::DecodeIf(TCodeReader& r, TDNode& n, std::size_t limit, int depth)
{
    // IF, ELSEIF arms, an ELSE arm, ENDIF: other orders are left to the
    // stream reader.
    const TDCond* cond = DecodeCond(r, depth);
    if (!cond) return false;
    for (;;) {
        const TDSegment* body = DecodeBlock(r, limit, depth);
        if (!body) return false;
        // Each arm's condition is null for ELSE.
        n.arms.push_back(TDArm{cond, body});
        std::int32_t w;
        if (!r.TryWord(w)) return false;
        if (w == bc::bcEndIf) break;
        // After ELSE the condition is null, so only ENDIF may follow.
        if (!cond) return false;  // only ENDIF after ELSE
        if (w == bc::bcElseIf) {
            if (!(cond = DecodeCond(r, depth))) return false;
        } else if (w == bc::bcElse) {
            cond = nullptr;
        } else {
            return false;
        }
    }
    n.run = TDRun::If;
    return true;
}

bool TDecodedCode::DecodeLoop(TCodeReader& r, TDNode& n, std::size_t limit, int depth, bool repeat)
{
    std::int32_t w;
    if (repeat) {
        // The order is body, condition, UNTIL. A missing UNTIL word rejects the whole REPEAT.
        n.body = DecodeBlock(r, limit, depth);
        if (!n.body || !(n.cond = DecodeCond(r, depth))) return false;
        n.run = TDRun::Repeat;
        return r.TryWord(w) && w == bc::bcUntil;
    }
    // The order is condition, body, ENDWHILE.
    if (!(n.cond = DecodeCond(r, depth))) return false;
    n.body = DecodeBlock(r, limit, depth);
    n.run = TDRun::While;
    return n.body && r.TryWord(w) && w == bc::bcEndWhile;
}

bool TDecodedCode::DecodeStrAssign(TCodeReader& r, TDNode& n)
{
    if (!r.TryWord(n.word)) return false;
    if (IsStrVar(n.word)) {
        const std::size_t k = static_cast<std::size_t>(bc::IndexOf(n.word));
        // A global string is bound only for class 0x52 with an index inside GlobalStrs.
        if (bc::ClassOf(n.word) == 0x52 && k < vtl_.GlobalStrs.size()) n.strCell = &vtl_.GlobalStrs[k].Value;
    } else if (IsStrElement(n.word)) {
        n.element = true;
        if (!cache_.DecodeNumOperand(r, n.subscript)) return false;
    } else {
        return false;
    }
    for (;;) {
        std::int32_t w;
        if (!r.PeekWord(w)) return false;
        // The list end word is consumed and ends the parts.
        if (w == bc::bcListEnd) {
            r.Skip(4);
            break;
        }
        TDStrPart p{};
        if (!DecodeStrPart(r, p, false)) return false;
        n.parts.push_back(std::move(p));
    }
    n.run = TDRun::AddStr;
    // Element targets, unbound targets and empty part lists keep the general AddStr.
    if (!n.strCell || n.parts.empty()) return true;
    bool safe = true;
    std::size_t selfCount = 0;
    for (const TDStrPart& p : n.parts) {
        safe = safe && TDRun::Safe(p);
        if (p.kind == TDStrPart::TKind::Var && p.cell == n.strCell) ++selfCount;
    }
    const bool selfFirst = n.parts[0].kind == TDStrPart::TKind::Var && n.parts[0].cell == n.strCell;
    // Example: $g = $g + "x" runs in place, but $g = "x" + $g and $g = $g + $g keep AddStr.
    if (safe && (selfCount == 0 || (selfCount == 1 && selfFirst))) n.run = TDRun::AddStrInPlace;
    return true;
}

const TDCond* TDecodedCode::DecodeCond(TCodeReader& r, int depth)
{
    std::int32_t w;
    if (!r.TryWord(w) || w != bc::bcCondBegin) return nullptr;
    TDCond c;
    if (!DecodeCondBody(r, c, depth)) return nullptr;
    const TDTerm& t = c.terms[0];
    // Only a single, un-negated numeric comparison is lone, and CondHolds takes it without a
    // nesting level.
    c.lone = c.terms.size() == 1 && t.kind == TDTerm::TKind::NumCompare && !t.negate;
    conds_.push_back(std::move(c));
    return &conds_.back();
}

bool TDecodedCode::DecodeCondBody(TCodeReader& r, TDCond& c, int depth)
{
    // Conditions nested past the bound are left to the stream reader.
    if (depth > kMaxDecodeDepth) return false;
    // The first term has join 0. Each later term stores the AND or OR word that came before it.
    std::int32_t join = 0;
    for (;;) {
        TDTerm t{};
        t.join = join;
        std::int32_t w;
        if (!r.TryWord(w)) return false;
        // NOT applies to the single term that follows it.
        if (w == bc::bcNot) {
            t.negate = true;
            if (!r.TryWord(w)) return false;
        }
        if (w == bc::bcCondBegin) {
            TDCond inner;
            if (!DecodeCondBody(r, inner, depth + 1)) return false;
            conds_.push_back(std::move(inner));
            t.kind = TDTerm::TKind::Nested;
            t.nested = &conds_.back();
        } else if (w == bc::bcBoolConst) {
            std::int32_t v;
            if (!r.TryWord(v)) return false;
            t.kind = TDTerm::TKind::Bool;
            t.value = v != 0;
        } else if (IsMatchCondition(w, vtl_.tables_.Condition(w))) {
            t.kind = TDTerm::TKind::Match;
            // Only MatchText matches fuzzily. Every other match condition is exact.
            t.fuzzy = w == CondId("MatchText");
            TDStrPart a{}, b{};
            if (!DecodeStrPart(r, a, false) || !DecodeStrPart(r, b, false)) return false;
            // An element's subscript could run code between the two reads,
            // so only constants and variables are matched where they are.
            const auto simple = [](const TDStrPart& p) {
                return p.kind == TDStrPart::TKind::Const || p.kind == TDStrPart::TKind::Var;
            };
            // Elements are never plain for matching, so their subscripts are read into buffers
            // before the match.
            t.plain = simple(a) && simple(b);
            t.sa.push_back(std::move(a));
            t.sb.push_back(std::move(b));
        } else {
            const TComparison* found = nullptr;
            for (const TComparison& k : kComparisons)
                if (k.id == w) found = &k;
            // The condition must be in the table and still present in the condition tables.
            if (!found || !vtl_.tables_.Condition(w)) return false;
            t.relation = found->relation;
            if (found->numbers) {
                t.kind = TDTerm::TKind::NumCompare;
                if (!DecodeNum(r, t.a) || !DecodeNum(r, t.b)) return false;
            } else {
                t.kind = TDTerm::TKind::StrCompare;
                t.compare = found->compare;
                TDStrPart a{}, b{};
                if (!DecodeStrPart(r, a, false) || !DecodeStrPart(r, b, false)) return false;
                // String comparisons are plain unless a side is a group. Unlike matches, element
                // sides may be compared in place.
                t.plain = a.kind != TDStrPart::TKind::Group && b.kind != TDStrPart::TKind::Group;
                t.sa.push_back(std::move(a));
                t.sb.push_back(std::move(b));
            }
        }
        c.terms.push_back(std::move(t));
        if (!r.TryWord(w)) return false;
        if (w == bc::bcCondEnd) return true;
        // Any word other than the condition end, AND or OR rejects the condition.
        if (w != bc::bcAnd && w != bc::bcOr) return false;
        join = w;
    }
}

bool TDecodedCode::DecodeStrPart(TCodeReader& r, TDStrPart& p, bool inGroup)
{
    std::int32_t w;
    if (!r.TryWord(w)) return false;
    p.word = w;
    if (w == bc::bcStrConst) {
        std::int32_t size;
        // A negative size, or too few bytes for the text, rejects the part.
        if (!r.TryWord(size) || size < 0 || !r.TryBytes(static_cast<std::size_t>(size), p.text)) return false;
        // The text is padded to a whole word: size 5 gives pad 3, and size 4 gives pad 4.
        const std::size_t pad = 4 - static_cast<std::size_t>(size) % 4;
        if (r.Remaining() < pad) return false;
        r.Skip(pad);
        p.kind = TDStrPart::TKind::Const;
        return true;
    }
    if (IsStrVar(w)) {
        p.kind = TDStrPart::TKind::Var;
        const std::size_t k = static_cast<std::size_t>(bc::IndexOf(w));
        if (bc::ClassOf(w) == 0x52 && k < vtl_.GlobalStrs.size()) p.cell = &vtl_.GlobalStrs[k].Value;
        return true;
    }
    if (IsStrElement(w)) {
        p.kind = TDStrPart::TKind::Element;
        // Elements inside a group are marked unchecked, so PlainStr skips CheckedSubscript for
        // them.
        p.checked = !inGroup;
        return cache_.DecodeNumOperand(r, p.subscript);
    }
    // Groups are decoded only at the top, so a group inside a group is rejected.
    if (w == bc::bcExprBegin && !inGroup) {
        p.kind = TDStrPart::TKind::Group;
        for (;;) {
            std::int32_t next;
            if (!r.PeekWord(next)) return false;
            if (next == bc::bcExprEnd) {
                r.Skip(4);
                return true;
            }
            TDStrPart q{};
            if (!DecodeStrPart(r, q, true)) return false;
            p.group.push_back(std::move(q));
        }
    }
    // Any other word is not a string part this decoder takes.
    return false;
}

}  // namespace interpreter
