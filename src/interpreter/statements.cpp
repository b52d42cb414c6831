// Compound statements and the control statements, run straight from the
// code stream.
#include <windows.h>

#include "interpreter/keysrc.h"
#include "platform/format.h"
#include "platform/orumask.h"
#include "platform/textcase.h"

namespace interpreter {

namespace {

// A PeekMessage costs a wineserver round trip: the window gets its messages
// when the tick count says this many milliseconds have passed, looked at
// every kPollStride statements.
constexpr unsigned long kPumpIntervalMs = 4;
constexpr unsigned kPollStride = 64;

constexpr const char* kStatementEnd = "文を読み込めない";

}  // namespace

void TNestingGuard::Overflow()
{
    throw EGrammer("文や式の入れ子が深すぎます (上限 " + IntToStr(TKeySrc::kMaxNesting) + " 段)");
}

// Rearms the statement countdown every time, so the tick count is read once per kPollStride
// statements, and this path pumps messages only once kPumpIntervalMs have passed.
void TKeySrc::PumpMessagesByTime()
{
    pollCountdown_ = kPollStride;
    unsigned long now = GetTickCount();
    // Unsigned subtraction keeps the test right across the 32-bit tick wrap: lastPump_ 0xFFFFFFFE
    // and now 2 give 4, which is enough to pump.
    if (now - lastPump_ >= kPumpIntervalMs) {
        lastPump_ = now;
        host_.ProcessMessages();
    }
}

// Turns a leave still pending after the block into the matching exception, for callers that act on
// exceptions rather than on leave_.
void TKeySrc::RunCompound(TInitDatas& rec)
{
    RunBlock(rec);
    if (leave_ != TLeave::None) ThrowPendingLeave();
}

void TKeySrc::ThrowPendingLeave()
{
    // The leave and its text are read first because the Leave call below replaces the pending
    // state.
    const TLeave leave = leave_;
    const char* text = leaveText_;
    Leave(TLeave::None);
    switch (leave) {
    case TLeave::Sentence: throw EExitSentence();
    case TLeave::Loop: throw EExitLoop();
    case TLeave::Continue: throw EContinue();
    case TLeave::Proc: throw text ? EExitProc(text) : EExitProc();
    case TLeave::RetFunc: throw ERetFunc();
    case TLeave::None: break;
    }
    throw EGrammer("未知の脱出です");
}

// Runs one compound from the current position under the nesting guard. When the block ends early,
// it leaves the stream past the end marker.
void TKeySrc::RunBlock(TInitDatas& rec)
{
    TNestingGuard guard(*this);
    const std::size_t begin = code_.Position();
    std::int64_t limit;
    // A block run again (a loop's body) has had its header checked; a sound
    // one runs its statements decoded where it can.
    const TDSegment* first = nullptr;
    // CompoundEnd gives 0 when nothing is cached for begin; only then are the marker and size read
    // and checked here.
    const std::size_t end = exprCache_.CompoundEnd(code_, begin);
    const bool decode = end != 0 && decoding_;
    if (end) {
        code_.Skip(8);
        limit = static_cast<std::int64_t>(end);
        if (decode) first = decoded_.SegmentAt(code_, begin + 8, end);
    } else {
        std::int32_t w;
        if (!code_.TryWord(w)) throw EGrammer("複文開始マーカーを読み込めない");
        if (w != bc::bcCompoundBegin) throw EGrammer("複文開始マーカーがない : " + Hex8(w));
        std::int32_t size;
        if (!code_.TryWord(size)) throw EGrammer("複文のサイズを読み込めない");
        // The limit spans marker, size word, body and end marker: begin 100 with size 20 gives 100
        // + 4 + 4 + 20 + 4 = 132.
        limit = static_cast<std::int64_t>(begin) + size + 12;
    }
    bool broken;
    try {
        broken = RunSegments(first, limit, decode, rec);
    } catch (const EExitSentence&) {
        broken = true;
    }
    // An early end, reported by RunSegments or thrown as EExitSentence, rewinds to the block's
    // start and skips it whole, so the enclosing statement resumes after it.
    if (broken) {
        code_.SetPosition(begin);
        SkipCompound();
    }
}

// Moves past the whole compound at the current position. It uses the cached end when there is one;
// otherwise it reads and checks the marker, the size and the end marker.
void TKeySrc::SkipCompound()
{
    if (const std::size_t end = exprCache_.CompoundEnd(code_, code_.Position())) {
        code_.SetPosition(end);
        return;
    }
    std::int32_t w;
    if (!code_.TryWord(w)) throw EGrammer("複文開始マーカーを読み込めない");
    if (w != bc::bcCompoundBegin) throw EGrammer("複文開始マーカーがない : " + Hex8(w));
    std::int32_t size;
    if (!code_.TryWord(size)) throw EGrammer("複文のサイズを読み込めない");
    // The size is checked before the cast, which would turn -4 into a skip of 4294967292 bytes.
    if (size < 0) throw EGrammer("複文のサイズが不正 : " + IntToStr(size));
    code_.Skip(static_cast<std::uint32_t>(size));
    if (!code_.TryWord(w)) throw EGrammer("複文終了マーカーを読み込めない");
    if (w != bc::bcCompoundEnd) throw EGrammer("複文終了マーカーがない : " + Hex8(w));
}

// Dispatches one statement code by its class. A structured code outside the eight handled, or an
// unknown class, ends in the undefined-code error.
void TKeySrc::RunStatement(std::int32_t code, TInitDatas& rec)
{
    switch (bc::ClassOf(code)) {
    case bc::ccSysProc:
        // The control words come first in the table.
        if (code <= bc::bcReturnBool && RunControlStatement(code, rec)) return;
        if (TProcedureFn fn = tables_.Procedure(code)) {
            fn(*this, rec);
            return;
        }
        DispatchProcedure(code, rec);  // its errors
        return;
    case bc::ccStructured:
        switch (code) {
        case bc::bcIf: RunIf(rec); return;
        case bc::bcWhile: RunWhile(rec); return;
        case bc::bcRepeat: RunRepeat(rec); return;
        case bc::bcVar: RunVar(rec); return;
        case bc::bcFor: RunFor(rec); return;
        case bc::bcCase: RunCase(rec); return;
        case bc::bcStrCase: RunStrCase(rec); return;
        case bc::bcTry: RunTry(rec); return;
        }
        break;
    case bc::ccCallIntFunc: CallNumFunc(code, rec); return;
    case bc::ccCallStrFunc: CallStrFunc(code, rec); return;
    case bc::ccCallBoolFunc: CallBoolFunc(code, rec, false); return;
    case bc::ccCallSub: CallSub(code, rec); return;
    case bc::ccCallDialog: CallDialog(code, rec); return;
    }
    throw EGrammer("未定義コード : " + Hex8(code));
}

// Evaluates conditions in order until one holds, skipping each false arm's block. After the arm
// that runs, the rest of the chain is stepped over to ENDIF.
void TKeySrc::RunIf(TInitDatas& rec)
{
    if (EvalCondition(rec, false)) {
        RunBlock(rec);
        // With a leave pending, the statement is abandoned where it stands and the rest of the
        // chain is left unread; the enclosing code handles the leave first.
        if (leave_ == TLeave::None) StepOverElse(rec);
        return;
    }
    SkipCompound();
    for (;;) {
        std::int32_t w = code_.Word("ENDIFを読み込めない");
        if (w == bc::bcElseIf) {
            if (EvalCondition(rec, false)) {
                RunBlock(rec);
                if (leave_ == TLeave::None) StepOverElse(rec);
                return;
            }
            SkipCompound();
        } else if (w == bc::bcElse) {
            RunBlock(rec);
            if (leave_ == TLeave::None) StepOverElse(rec);
            return;
        } else if (w == bc::bcEndIf) {
            return;
        } else {
            throw EGrammer("ENDIFがみつからない");
        }
    }
}

void TKeySrc::StepOverElse(TInitDatas& rec)
{
    for (;;) {
        std::int32_t w = code_.Word("ENDIFが読み込めない");
        if (w == bc::bcElseIf) {
            // The condition's code must be passed before SkipCompound can find the block's header;
            // EvalCondition is called with true for this, as in the loop exits.
            EvalCondition(rec, true);
            SkipCompound();
        } else if (w == bc::bcElse) {
            SkipCompound();
        } else if (w == bc::bcEndIf) {
            return;
        } else {
            throw EGrammer("ENDIFが必要です : " + Hex8(w));
        }
    }
}

// Each pass rewinds to the condition at start. A false condition skips the body, and then the WEND
// marker must follow.
void TKeySrc::RunWhile(TInitDatas& rec)
{
    const std::size_t start = code_.Position();
    for (;;) {
        code_.SetPosition(start);
        if (!EvalCondition(rec, false)) {
            SkipCompound();
            break;
        }
        bool exitLoop = false;
        try {
            RunBlock(rec);
            exitLoop = TakeLoopLeave();
        } catch (const EContinue&) {
        } catch (const EExitLoop&) {
            exitLoop = true;
        }
        // Any leave still pending, such as a procedure exit, returns at once without reading WEND,
        // and the enclosing code acts on it.
        if (leave_ != TLeave::None) return;
        // To stand at WEND after an exit, the stream goes back to start, steps over the condition
        // and skips the body.
        if (exitLoop) {
            code_.SetPosition(start);
            EvalCondition(rec, true);
            SkipCompound();
            break;
        }
    }
    std::int32_t w = code_.Word("WEND Markerが読み込めない");
    if (w != bc::bcEndWhile) throw EGrammer("WEND Markerが見つからない : " + Hex8(w));
}

// The body runs before the condition, so it runs at least once. The loop ends when the condition
// holds, and then the bcUntil marker must follow.
void TKeySrc::RunRepeat(TInitDatas& rec)
{
    const std::size_t start = code_.Position();
    for (;;) {
        code_.SetPosition(start);
        bool exitLoop = false, next = false;
        try {
            RunBlock(rec);
            next = leave_ == TLeave::Continue;
            exitLoop = TakeLoopLeave();
        } catch (const EContinue&) {
            next = true;
        } catch (const EExitLoop&) {
            exitLoop = true;
        }
        if (leave_ != TLeave::None) return;
        // A Continue goes straight back to the body without evaluating the condition, so it cannot
        // end the loop.
        if (next) continue;
        if (exitLoop) {
            code_.SetPosition(start);
            SkipCompound();
            EvalCondition(rec, true);
            break;
        }
        if (EvalCondition(rec, false)) break;
    }
    std::int32_t w = code_.Word("REND Markerが読み込めない");
    if (w != bc::bcUntil) throw EGrammer("REND Markerが見つからない : " + Hex8(w));
}

// Reads the counter, start, direction and bound once, then runs the body for each value. An empty
// range, such as 5 TO 1, only skips the body.
void TKeySrc::RunFor(TInitDatas& rec)
{
    const TVarRef var = ReadNumRef(rec);
    const std::int64_t first = ReadNum(rec);
    const std::int32_t direction = code_.Word("TO 又は DOWNTO が読めない");
    if (direction != bc::bcTo && direction != bc::bcDownTo) throw EGrammer("TO 又は DOWNTO が有りません : " + Hex8(direction));
    const std::int64_t last = ReadNum(rec);
    const bool up = direction == bc::bcTo;
    const std::size_t body = code_.Position();
    if (up ? first <= last : first >= last) {
        for (std::int64_t i = first;; up ? ++i : --i) {
            WriteNumVar(var, rec, i);
            code_.SetPosition(body);
            bool exitLoop = false;
            try {
                RunBlock(rec);
                // After a normal pass the counter must still hold i; a body that assigns to it
                // ends the run with a grammar error.
                if (leave_ == TLeave::None && ReadNumVar(var, rec) != i)
                    throw EGrammer("ループ変数をFOR文内で変更しては行けません");
                exitLoop = TakeLoopLeave();
            } catch (const EContinue&) {
            } catch (const EExitLoop&) {
                exitLoop = true;
            }
            if (leave_ != TLeave::None) return;
            if (exitLoop) break;
            // Ends after the pass for the last value, also when that value is
            // the largest or smallest number.
            if (i == last) break;
        }
    }
    // Every way out except a pending leave lands here and skips the body, so the stream ends past
    // it. After FOR i = 1 TO 3, the counter keeps 3.
    code_.SetPosition(body);
    SkipCompound();
}

// Each arm is its labels (or ELSE alone) up to bcListEnd, then a compound;
// the first arm with a hit runs. Every label is evaluated, also after a match.
template <class LabelHits>
void TKeySrc::RunCaseArms(TInitDatas& rec, LabelHits labelHits)
{
    // Once an arm has run, matched stays set, so later arms are only skipped even when their
    // labels hit.
    bool matched = false;
    for (;;) {
        int labels = 0;
        bool hasElse = false, hit = false;
        for (;;) {
            std::int32_t w;
            if (!code_.PeekWord(w)) throw EGrammer(kStatementEnd);
            // bcListEnd closes an arm's label list. A list with no labels closes the whole
            // statement, leaving the stream past that marker.
            if (w == bc::bcListEnd) {
                code_.Skip(4);
                break;
            }
            ++labels;
            if (w == bc::bcElse) {
                code_.Skip(4);
                hasElse = true;
            } else if (labelHits()) {
                hit = true;
            }
        }
        if (labels == 0) return;
        if (hasElse && labels > 1) throw EGrammer("ELSEが不正な箇所にあります");
        if ((hit || hasElse) && !matched) {
            matched = true;
            RunBlock(rec);
            if (leave_ != TLeave::None) return;
        } else {
            SkipCompound();
        }
    }
}

// Labels compare at full width against the truncated selector: a selector of 0x100000005 becomes
// 5, so it matches label 5, not label 0x100000005.
void TKeySrc::RunCase(TInitDatas& rec)
{
    // The selector's low 32 bits, sign-extended.
    const std::int64_t selector = static_cast<std::int32_t>(ReadNum(rec));
    RunCaseArms(rec, [&] { return ReadNum(rec) == selector; });
}

namespace {

// Compares the selector with one label by the STRCASE kind. The regular-expression kinds go
// through MatchRegular and the mask kinds through MatchMask.
bool StrCaseMatch(TKeySrc& vtl, std::int32_t kind, const std::string& selector, const std::string& label)
{
    switch (kind) {
    case bc::bcMatchStr: return selector == label;
    case bc::bcMatchText: return SameFileName(selector, label);
    case bc::bcMatchRegStr:
    case bc::bcMatchRegText:
        return vtl.MatchRegular(selector, label, kind == bc::bcMatchRegText).Found();
    case bc::bcMatchMaskStr:
    case bc::bcMatchMaskText:
        try {
            return MatchMask(selector, label, kind == bc::bcMatchMaskStr);
        } catch (const EOruMatchError&) {
            return false;  // as MatchDOSStr: a malformed mask matches nothing
        }
    }
    return false;
}

}  // namespace

void TKeySrc::RunStrCase(TInitDatas& rec)
{
    const std::string selector = ReadStr(rec);
    const std::int32_t kind = code_.Word(kStatementEnd);
    // The kind is range-checked once, before any label is read, so every label of the statement
    // uses the same comparison.
    if (kind < bc::bcMatchStr || kind > bc::bcMatchMaskText) throw EGrammer("未知のSTRCASE TYPE : " + Hex8(kind));
    RunCaseArms(rec, [&] { return StrCaseMatch(*this, kind, selector, ReadStr(rec)); });
}

namespace {

// What ended a TRY or EXCEPT block and is raised again after FINALLY.
enum class TTryNote { None, Raised, Exit, Leave, Return };

}  // namespace

// A TRY or EXCEPT block, noting what ended it. ExitLoop and Continue pass
// through (FINALLY does not run for them): then the note is None and a leave
// is still pending.
template <class TRun>
int TKeySrc::RunNoting(TRun run)
{
    try {
        run();
    } catch (const EUserRaise&) {
        return static_cast<int>(TTryNote::Raised);
    } catch (const EExitVTL&) {
        return static_cast<int>(TTryNote::Exit);
    } catch (const EExitProc&) {
        return static_cast<int>(TTryNote::Leave);
    } catch (const ERetFunc&) {
        return static_cast<int>(TTryNote::Return);
    }
    // A pending procedure exit or function return is cleared and only noted, so FINALLY can run
    // before RunTry sets it again.
    if (leave_ == TLeave::Proc) {
        Leave(TLeave::None);
        return static_cast<int>(TTryNote::Leave);
    }
    if (leave_ == TLeave::RetFunc) {
        Leave(TLeave::None);
        return static_cast<int>(TTryNote::Return);
    }
    return static_cast<int>(TTryNote::None);
}

// The statement is TRY's block, then EXCEPT, FINALLY or both, then ENDTRY. Whatever ended the TRY
// block is raised or set pending again at the very end.
void TKeySrc::RunTry(TInitDatas& rec)
{
    const std::size_t tryBody = code_.Position();
    TTryNote note = static_cast<TTryNote>(RunNoting([&] { RunBlock(rec); }));
    if (leave_ != TLeave::None) return;
    // A block cut short left the stream inside it, so the stream is rewound and the block skipped
    // to reach the next marker.
    if (note != TTryNote::None) {
        code_.SetPosition(tryBody);
        SkipCompound();
    }
    std::int32_t w = code_.Word(kStatementEnd);
    if (w != bc::bcExcept && w != bc::bcFinally) throw EGrammer("EXCEPTかFINALLYが必要 : " + Hex8(w));
    if (w == bc::bcExcept) {
        const std::size_t exceptBody = code_.Position();
        // EXCEPT runs only for a raised error. Its own ending replaces the note, so an EXCEPT
        // block that completes normally swallows the error.
        if (note == TTryNote::Raised) {
            note = static_cast<TTryNote>(RunNoting([&] { RunBlock(rec); }));
            if (leave_ != TLeave::None) return;
            if (note != TTryNote::None) {
                code_.SetPosition(exceptBody);
                SkipCompound();
            }
        } else {
            SkipCompound();
        }
        w = code_.Word(kStatementEnd);
        if (w != bc::bcFinally && w != bc::bcEndTry)
            throw EGrammer("FINALLYが無い、又はTRY文が終了していない : " + Hex8(w));
    }
    // FINALLY runs whatever the note says; a leave that FINALLY starts itself returns at once and
    // drops the note.
    if (w == bc::bcFinally) {
        RunBlock(rec);
        if (leave_ != TLeave::None) return;
        w = code_.Word(kStatementEnd);
    }
    if (w != bc::bcEndTry) throw EGrammer("TRY文が終了していない : " + Hex8(w));
    // Raised and Exit are thrown again. Return and Leave are set pending again, Leave with a fixed
    // message.
    switch (note) {
    case TTryNote::None: return;
    case TTryNote::Raised: throw EUserRaise();
    case TTryNote::Exit: throw EExitVTL();
    case TTryNote::Return: Leave(TLeave::RetFunc); return;
    case TTryNote::Leave: Leave(TLeave::Proc, "#SUB,#KEY,#FUNCを抜ける"); return;
    }
}

// Guards RunStatement's single test against bcReturnBool: a control word numbered above it would
// go to the procedure table instead.
static_assert(ProcId("Break") <= bc::bcReturnBool && ProcId("ExitLoop") <= bc::bcReturnBool &&
                  ProcId("Continue") <= bc::bcReturnBool && ProcId("ExitProc") <= bc::bcReturnBool &&
                  ProcId("Return") <= bc::bcReturnBool && bc::bcReturnInt <= bc::bcReturnBool &&
                  bc::bcReturnStr <= bc::bcReturnBool,
              "RunStatement looks for the control words below bcReturnBool");

// Each control word only sets a pending leave for the enclosing block or loop to act on. Any other
// code returns false, so RunStatement tries the procedure table.
bool TKeySrc::RunControlStatement(std::int32_t code, TInitDatas& rec)
{
    switch (code) {
    case ProcId("Break"): Leave(TLeave::Sentence); return true;
    case ProcId("ExitLoop"): Leave(TLeave::Loop); return true;
    case ProcId("Continue"): Leave(TLeave::Continue); return true;
    case ProcId("ExitProc"): Leave(TLeave::Proc); return true;
    case ProcId("Return"):
        // Return stores its number in rec.Result; the typed returns below store into the function
        // result fields instead.
        rec.Result = ReadNum(rec);
        Leave(TLeave::Proc, "#_RESULTにセット後、#SUB又は#KEYを抜ける");
        return true;
    case bc::bcReturnInt:
        rec.FuncNumResult = ReadNum(rec);
        Leave(TLeave::RetFunc);
        return true;
    case bc::bcReturnStr:
        rec.FuncStrResult = ReadStr(rec);
        Leave(TLeave::RetFunc);
        return true;
    case bc::bcReturnBool:
        rec.FuncBoolResult = ReadBool(rec);
        Leave(TLeave::RetFunc);
        return true;
    }
    return false;
}

}  // namespace interpreter
