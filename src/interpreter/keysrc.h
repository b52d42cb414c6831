#pragma once
// The interpreter: the loaded key-assign file (globals, routines, code,
// key sets) and the execution of its code for keys, mouse actions, window
// events, #INIT and #DONE. Its implementation is split by concern:
// keyloader.cpp (loading), storage.cpp (variables, frames), expressions.cpp
// and conditions.cpp (operands), statements.cpp and calls.cpp (execution),
// keysrc.cpp (runs, reports, dispatch).

#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/callplans.h"
#include "interpreter/codereader.h"
#include "interpreter/decoded.h"
#include "interpreter/dispatch.h"
#include "interpreter/egrammer.h"
#include "interpreter/exprcache.h"
#include "interpreter/initdatas.h"
#include "interpreter/keysets.h"
#include "interpreter/userlists.h"
#include "interpreter/vtlhost.h"
#include "platform/awkstr.h"
#include "script-format/senobject.h"

namespace interpreter {

// Kinds of user routine, for argument binding and its messages.
enum class TRoutineKind { Sub, NumFunc, StrFunc, BoolFunc, Dialog };

// An array handed to a builtin or routine: a variable's own object, or a
// temporary built from an array constant (owned here).
template <class TArray>
struct TArrayOperand {
    TArray* array = nullptr;
    std::unique_ptr<TArray> temporary;
    TArray& operator*() const { return *array; }
    TArray* operator->() const { return array; }
};

class TKeySrc {
public:
    // Routine calls nest at most this deep; blocks, expressions and
    // conditions (calls included) at most kMaxNesting deep. The stack the
    // programs are linked with holds both.
    static constexpr int kMaxCallDepth = 1000;
    static constexpr int kMaxNesting = 4000;

    explicit TKeySrc(TVtlHost& host);
    TKeySrc(const TKeySrc&) = delete;
    TKeySrc& operator=(const TKeySrc&) = delete;
    ~TKeySrc();

    // --- Loading ---------------------------------------------------------
    // Loads the file, adding to what is loaded; every failure is shown to
    // the user and leaves the object empty. True when it loaded.
    bool LoadKeyFile(const std::string& fileName);
    // The same from the file's bytes (fullPath becomes KeyFileName).
    bool LoadKeyImage(std::string_view bytes, const std::string& fullPath);
    void ClearKeyData();
    void ClearKeySets();

    const std::string& KeyFileName() const { return keyFileName_; }
    int FileVersion() const { return fileVersion_; }
    const TSenObject& CodeStream() const { return codeStream_; }
    std::int32_t InitOffset() const { return initOffset_; }
    std::int32_t DoneOffset() const { return doneOffset_; }
    std::int32_t PreKeyOffset() const { return preKeyOffset_; }
    TKeySets& KeySets() { return keySets_; }

    std::int32_t LookupCharKey(std::string_view setName, int code) const;
    std::int32_t LookupKey(std::string_view setName, int code, bool alt, bool ctrl, bool shift) const;
    std::int32_t LookupMouse(std::string_view setName, int code, bool alt, bool ctrl, bool shift) const;
    std::int32_t LookupEvent(std::string_view setName, int code) const;

    TUserNumList GlobalNums;
    TUserStrList GlobalStrs;
    TUserAryNumList GlobalNumArrays;
    TUserAryStrList GlobalStrArrays;
    TUserSubProcList SubProcs, NumFuncs, StrFuncs, BoolFuncs, Dialogs;

    // --- Runs (flags: bit 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 5 middle)
    void RunCharKey(int character, int startIndex, int mouseY, int mouseX, int flags);
    void RunKey(int keyCode, int startIndex, int mouseY, int mouseX, int flags);
    void RunMouse(int mouseCode, int startIndex, int mouseY, int mouseX, int flags);
    void RunEvent(int eventCode, int startIndex, int mouseY, int mouseX, int flags);
    void RunInit();
    void RunDone(int startIndex);

    bool Running() const { return running_; }
    std::int64_t ReloadCount() const { return reloadCount_; }

    TVtlHost& Host() { return host_; }
    TDispatchTables& Tables() { return tables_; }
    // The one regular-expression matcher of all builtins.
    TAWKStr& Matcher() { return matcher_; }
    // The leftmost longest match of pattern in subject; a bad pattern is a
    // script error with the matcher's message.
    TAWKMatch MatchRegular(const std::string& subject, const std::string& pattern, bool fuzzy);
    TCodeReader& Code() { return code_; }

    // --- Storage ---------------------------------------------------------
    // A scalar (global, local or argument) is reached at once; everything
    // else (and every error) through NumCell.
    std::int64_t ReadNumVar(TVarRef ref, TInitDatas& rec)
    {
        if (std::int64_t* cell = ScalarNumCell(ref.code, rec)) return *cell;
        return NumCell(ref, rec, false);
    }
    void WriteNumVar(TVarRef ref, TInitDatas& rec, std::int64_t v)
    {
        if (std::int64_t* cell = ScalarNumCell(ref.code, rec)) {
            *cell = v;
            return;
        }
        NumCell(ref, rec, true) = v;
    }
    std::string ReadStrVar(TVarRef ref, TInitDatas& rec) { return StrCell(ref, rec); }
    void WriteStrVar(TVarRef ref, std::string v, TInitDatas& rec) { StrCell(ref, rec) = std::move(v); }
    TInt64Array& GetNumArray(std::int32_t code, TInitDatas& rec);
    TStrArray& GetStrArray(std::int32_t code, TInitDatas& rec);
    // A subscript expression, accepted from 1 to 268,435,456.
    std::int32_t ReadSubscript(TInitDatas& rec);
    // A subscript's value checked for that range.
    static std::int32_t CheckedSubscript(std::int64_t v)
    {
        if (v < 1 || v > bc::kMaxArraySize) SubscriptOutOfRange(v);
        return static_cast<std::int32_t>(v);
    }
    [[noreturn]] static void SubscriptOutOfRange(std::int64_t v);

    // --- Operands (each reads at the current position) -------------------
    std::int64_t ReadNum(TInitDatas& rec)
    {
        // Constants and global scalars, the most frequent operands, inline.
        std::int32_t w;
        if (code_.PeekWord(w)) {
            if (w == bc::bcNumConst && code_.Remaining() >= 12) {
                code_.Skip(4);
                std::int64_t v;
                code_.TryInt64(v);
                return v;
            }
            if (std::int64_t* cell = GlobalNumCell(w)) {
                code_.Skip(4);
                return *cell;
            }
        }
        return ReadNumOperand(rec);
    }
    // ReadNum with the signed 32-bit range test.
    std::int32_t ReadInt(TInitDatas& rec);
    std::string ReadStr(TInitDatas& rec);
    // ReadStr appended to out: constants and variables without a copy.
    void AppendStr(TInitDatas& rec, std::string& out);
    // String operands up to the end-of-list marker, joined into out.
    void AppendStrList(TInitDatas& rec, std::string& out);
    // A string assignment that keeps the variable's memory when it can.
    void AssignStrVar(TVarRef ref, const std::string& v, TInitDatas& rec) { StrCell(ref, rec).assign(v); }
    TVarRef ReadNumRef(TInitDatas& rec)
    {
        std::int32_t w;
        if (code_.PeekWord(w) && bc::ClassOf(w) >= 0x42 && bc::ClassOf(w) <= 0x45) {
            code_.Skip(4);
            return TVarRef{w, 0};
        }
        return ReadNumRefOperand(rec);
    }
    TVarRef ReadStrRef(TInitDatas& rec);
    // An array constant or a whole array variable.
    TArrayOperand<TInt64Array> ReadNumArray(TInitDatas& rec);
    TArrayOperand<TStrArray> ReadStrArray(TInitDatas& rec);
    // A whole array variable (no constant): its operand code.
    std::int32_t ReadNumArrayVar();
    std::int32_t ReadStrArrayVar();
    // String operands up to the end-of-list marker (letters A and F).
    std::vector<std::string> ReadStrList(TInitDatas& rec);
    // An arithmetic operator word (letter +).
    std::int32_t ReadOperator();
    // Inline: loops and CalcNum compute with it all the time.
    static std::int64_t Calculate(std::int64_t a, std::int32_t op, std::int64_t b)
    {
        // Unsigned arithmetic wraps around instead of overflowing.
        const std::uint64_t ua = static_cast<std::uint64_t>(a), ub = static_cast<std::uint64_t>(b);
        // The processor divides 32-bit numbers itself; 64 bits take a call.
        const bool fits32 = a == static_cast<std::int32_t>(a) && b == static_cast<std::int32_t>(b);
        switch (op) {
        case bc::bcOpAdd: return static_cast<std::int64_t>(ua + ub);
        case bc::bcOpSub: return static_cast<std::int64_t>(ua - ub);
        case bc::bcOpMul: return static_cast<std::int64_t>(ua * ub);
        case bc::bcOpDiv:
            if (b == 0) DivideByZero();
            // The smallest number divided by -1 wraps to itself (the division
            // instruction would trap).
            if (b == -1) return static_cast<std::int64_t>(0 - ua);
            if (fits32) return static_cast<std::int32_t>(a) / static_cast<std::int32_t>(b);
            return a / b;
        case bc::bcOpMod:
            if (b == 0) DivideByZero();
            if (b == -1) return 0;
            if (fits32) return static_cast<std::int32_t>(a) % static_cast<std::int32_t>(b);
            return a % b;
        case bc::bcOpAnd: return a & b;
        case bc::bcOpOr: return a | b;
        case bc::bcOpXor: return a ^ b;
        }
        UnknownOperator(op);
    }
    [[noreturn]] static void DivideByZero();
    [[noreturn]] static void UnknownOperator(std::int32_t op);

    bool EvalCondition(TInitDatas& rec, bool skip);
    // A truth constant or else a whole condition.
    bool ReadBool(TInitDatas& rec);

    // --- Execution -------------------------------------------------------
    void RunCompound(TInitDatas& rec);
    void SkipCompound();
    void DispatchProcedure(std::int32_t id, TInitDatas& rec);
    bool DispatchCondition(std::int32_t id, TInitDatas& rec, bool skip);

    // A window number of the list and mark builtins: 1 or 2, compared as
    // 64 bits, else a script error.
    int ReadPaneWindow(TInitDatas& rec);
    // The first subscript of a system array: a window number, 1 or 2,
    // compared as 64 bits, else a script error.
    int ReadSysArrayWindow(TInitDatas& rec);

    // Routine calls: the call word has been read.
    void CallSub(std::int32_t word, TInitDatas& rec);
    std::int64_t CallNumFunc(std::int32_t word, TInitDatas& rec);
    std::string CallStrFunc(std::int32_t word, TInitDatas& rec);
    bool CallBoolFunc(std::int32_t word, TInitDatas& rec, bool skip);
    void CallDialog(std::int32_t word, TInitDatas& rec);
    // The routine a call word names (checked), and its terminator word.
    const TUserSubProc& Routine(TRoutineKind kind, std::int32_t word);
    void ReadTerminator(TRoutineKind kind, const TUserSubProc& routine);
    TFrameLists BindArguments(TRoutineKind kind, const TUserSubProc& routine, TInitDatas& rec);
    void EnterFrame(TInitDatas& rec, TFrameLists& args);
    void LeaveFrame(TInitDatas& rec, TFrameLists& args);

private:
    friend class TNestingGuard;

    std::int64_t& NumCell(TVarRef ref, TInitDatas& rec, bool writing);
    std::int64_t* GlobalNumCell(std::int32_t code)
    {
        if (bc::ClassOf(code) != 0x42) return nullptr;
        const std::size_t n = static_cast<std::size_t>(bc::IndexOf(code));
        return n < GlobalNums.size() ? &GlobalNums[n].Value : nullptr;
    }
    // A scalar's cell when it is there; null for anything else.
    std::int64_t* ScalarNumCell(std::int32_t code, TInitDatas& rec)
    {
        const std::size_t n = static_cast<std::size_t>(bc::IndexOf(code));
        TUserNumList* list;
        switch (bc::ClassOf(code)) {
        case 0x42: return n < GlobalNums.size() ? &GlobalNums[n].Value : nullptr;
        case 0x43: list = rec.Frame->LocalNums.get(); break;
        case 0x44: list = rec.Frame->ArgNums.get(); break;
        case 0x45: list = rec.Frame->VarArgNums.get(); break;
        default: return nullptr;
        }
        return list && n < list->size() ? &(*list)[n].Value : nullptr;
    }
    std::int64_t ReadNumOperand(TInitDatas& rec);
    TVarRef ReadNumRefOperand(TInitDatas& rec);
    void PumpMessagesByTime();
    std::string& StrCell(TVarRef ref, TInitDatas& rec);
    std::string ReadStrOperand(std::int32_t w, TInitDatas& rec, bool inConcatenation);
    void AppendStrOperand(std::int32_t w, TInitDatas& rec, bool inConcatenation, std::string& out);
    void AppendConcatenation(TInitDatas& rec, std::string& out);
    void AppendPaddedConst(std::string& out);
    std::int64_t ReadArithmetic(TInitDatas& rec);
    // ReadArithmetic through the cache of decoded expressions.
    std::int64_t ReadArithmeticCached(TInitDatas& rec);
    std::int64_t EvalNumExpr(int index, TInitDatas& rec);
    std::int64_t EvalNumOperand(const TNumExprCache::TOperand& o, TInitDatas& rec);
    bool EvalCachedCompare(int index, TInitDatas& rec, bool skip);
    std::string ReadPaddedConst();
    std::int64_t ReadSysNum(std::int32_t id, TInitDatas& rec);
    std::string ReadSysStr(std::int32_t id, TInitDatas& rec);
    bool EvalTerm(TInitDatas& rec, bool skip);
    bool EvalConditionBody(TInitDatas& rec, bool skip);

    // Break, ExitLoop, Continue, ExitProc and the Returns run as statements
    // leave their blocks by plain returns: the leave is noted here and every
    // statement runner returns at once while one is pending, up to the block
    // that takes it. Across a #FUNC's end (into an expression) and out of
    // the public RunCompound a pending leave becomes its exception again.
    enum class TLeave : std::uint8_t { None, Sentence, Loop, Continue, Proc, RetFunc };
    // RunCompound without that last step: it may return with a leave pending.
    void RunBlock(TInitDatas& rec);
    // A control word run as a statement; false for any other word.
    bool RunControlStatement(std::int32_t code, TInitDatas& rec);
    void Leave(TLeave leave, const char* procText = nullptr)
    {
        leave_ = leave;
        leaveText_ = procText;
    }
    // A loop's own leaves: Continue is taken (false), ExitLoop taken (true).
    bool TakeLoopLeave()
    {
        if (leave_ == TLeave::Continue) {
            Leave(TLeave::None);
            return false;
        }
        if (leave_ != TLeave::Loop) return false;
        Leave(TLeave::None);
        return true;
    }
    // Turns the pending leave into the exception that carries it.
    [[noreturn]] void ThrowPendingLeave();

    void RunStatement(std::int32_t code, TInitDatas& rec);
    void RunIf(TInitDatas& rec);
    void StepOverElse(TInitDatas& rec);
    void RunWhile(TInitDatas& rec);
    void RunRepeat(TInitDatas& rec);
    void RunFor(TInitDatas& rec);
    void RunCase(TInitDatas& rec);
    void RunStrCase(TInitDatas& rec);
    // The arms shared by CASE and STRCASE; labelHits reads one label.
    template <class LabelHits>
    void RunCaseArms(TInitDatas& rec, LabelHits labelHits);
    void RunTry(TInitDatas& rec);
    template <class TRun>
    int RunNoting(TRun run);
    void RunVar(TInitDatas& rec);
    // The stop keys are looked at before every statement; the window's
    // messages are pumped by time, looked at every so many statements.
    void PollBeforeStatement()
    {
        if (pollCountdown_-- == 0) PumpMessagesByTime();
        if ((!stopFlag_ || *stopFlag_) && host_.ReadStopRequest()) throw EExitForce();
    }

    // TNormalEnd is the exception and normalEnd the leave that end the body
    // normally; a #FUNC (expression) turns any other pending leave into its
    // exception, a #SUB leaves it pending for its caller's statements.
    template <class TNormalEnd>
    void RunBody(TLeave normalEnd, const TUserSubProc& routine, std::unique_ptr<TFrameLists>& args, TInitDatas& rec,
                 const TDSegment* body = nullptr);

    void RunBinding(TKeyMode mode, int code, int startIndex, int mouseY, int mouseX, int flags);
    std::int32_t LookupBinding(std::string_view setName, TKeyMode mode, int code, int flags) const;
    class TRunScope;
    void Report(const std::string& text);
    // The run itself, on its record; true when #INIT must run after a reload.
    bool RunRecord(TInitDatas& rec, TKeyMode mode, int code, int flags);
    // Every way a run can fail, turned into its report (the record is
    // missing only when it could not be made).
    void ReportFailure(std::exception_ptr failure, const TInitDatas* rec) noexcept;
    void EndOfRun(TInitDatas& rec);
    void ReloadAfterRun(std::string file);

    TVtlHost& host_;
    TDispatchTables tables_;
    TAWKStr matcher_;
    TCodeReader code_;
    TNumExprCache exprCache_;

    // --- Decoded statements (decoded.{h,cpp}): runs of a block's statements
    // decoded once per code position and run from their nodes.
    friend class TDecodedCode;
    friend struct TDRun;
    TDecodedCode decoded_{exprCache_, *this};
    bool decoding_ = true;

public:
    // Off: every statement runs from the code stream (tests compare both).
    void SetDecoding(bool on) { decoding_ = on; }

private:
    // A block's statements from seg (from the stream where seg is null, and
    // decoding there when decode is set) up to its end word; true when a
    // Break ended the block (then it is taken).
    bool RunSegments(const TDSegment* seg, std::int64_t limit, bool decode, TInitDatas& rec);
    // A decoded block as RunBlock runs it, for decoded statements.
    void RunDecodedBlock(const TDSegment* body, TInitDatas& rec);
    bool EvalDecodedCond(const TDCond& c, TInitDatas& rec, bool skip);
    bool EvalDecodedTerm(const TDTerm& t, TInitDatas& rec, bool skip);
    void AppendDecodedStr(const std::vector<TDStrPart>& parts, TInitDatas& rec, std::string& out);
    // A constant, variable or element where it is (inside a group an
    // element's subscript is only its low 32 bits, tested by the bounds).
    const std::string& PlainStr(const TDStrPart& p, TInitDatas& rec);
    // As MatchStr and MatchText: the match, its place kept in the record.
    bool MatchInto(const std::string& subject, const std::string& pattern, bool fuzzy, TInitDatas& rec);
    // As ReadSubscript.
    std::int32_t DecodedSubscript(const TNumExprCache::TOperand& o, TInitDatas& rec);
    // --- end of decoded statements

    std::string keyFileName_;
    int fileVersion_ = 0;
    TSenObject codeStream_;
    TKeySets keySets_;
    std::int32_t initOffset_ = -1, doneOffset_ = -1, preKeyOffset_ = -1;

    bool running_ = false;
    struct TReloadRequest {
        std::string file;
        bool runInit;
    };
    std::optional<TReloadRequest> pendingReload_;
    std::int64_t reloadCount_ = 0;
    int nesting_ = 0;
    int callDepth_ = 0;
    TLeave leave_ = TLeave::None;
    const char* leaveText_ = nullptr;
    // Work strings of TStrBuffer, one per level of use.
    std::vector<std::unique_ptr<std::string>> strBuffers_;
    std::size_t strBuffersInUse_ = 0;
    friend class TStrBuffer;
    // Emptied argument lists of finished calls, reused by the next calls.
    std::vector<std::unique_ptr<TUserNumList>> spareNums_;
    std::vector<std::unique_ptr<TUserStrList>> spareStrs_;
    unsigned pollCountdown_ = 0;
    unsigned long lastPump_ = 0;
    // The host's stop flag (StopRequestFlag), taken at the start of a run.
    const bool* stopFlag_ = nullptr;

    // Routine calls without per-call decoding or allocation (calls.cpp):
    // each call site's plan, and frames reused by the calls being bound or
    // run, one per level (a frame keeps its argument lists between calls).
    TCallPlans callPlans_;
    std::deque<std::unique_ptr<TFrameLists>> framePool_;
    std::size_t framesInUse_ = 0;
    class TFrameLease;
    friend class TFrameLease;
    // The plan of the call whose word was just read, decoded at its first
    // run; nullptr when the call is left to the stream reader.
    const TCallPlan* CallPlanHere(TRoutineKind kind, std::int32_t word);
    const TCallPlan* DecodeCallPlan(TRoutineKind kind, std::int32_t word, std::size_t pos);
    // Binds the planned call's arguments into frame; the routine it calls.
    // (The plan is a copy: binding may decode other call sites.)
    const TUserSubProc& BindPlanned(TRoutineKind kind, TCallPlan plan, TFrameLists& frame, TInitDatas& rec);
    TUserSubProcList& RoutineList(TRoutineKind kind);
    // The place in its list of the routine a call word names.
    static int RoutinePosition(TRoutineKind kind, std::int32_t word);
    // An array argument (letters R, X, Y, Z) read and copied into frame.
    void BindArrayArgument(char letter, TFrameLists& frame, TInitDatas& rec);
    // The frame's locals freed, their lists kept for later calls' locals.
    void RecycleLocals(TFrameLists& f);
    std::vector<std::unique_ptr<TUserAryNumList>> spareNumArrayLists_;
    std::vector<std::unique_ptr<TUserAryStrList>> spareStrArrayLists_;
    // A #FUNC call: its result slot restored around the body.
    template <class T>
    T CallFunc(TRoutineKind kind, std::int32_t word, T& slot, TInitDatas& rec, bool skip);
    // Calls decoded whole (decoded_calls.cpp decodes them): bound straight
    // into a pooled frame and run; a #FUNC INT as an operand keeps the
    // record's values as the stream reader's does.
    void RunDecodedSub(const TDCall& call, TInitDatas& rec);
    std::int64_t RunDecodedNumFunc(const TDCall& call, TInitDatas& rec);
    void BindDecoded(const TDCall& call, TFrameLists& frame, TInitDatas& rec);
    // The routine's body as RunBlock runs it, from its decoded segment.
    void RunRoutineSegments(const TDSegment* body, TInitDatas& rec);
    // The decoded segment of a routine's body, looked up once per call site.
    const TDSegment* RoutineBody(const TDCall& call, const TUserSubProc& routine);
};

// Counts one level of recursion of the interpreter for its whole life.
class TNestingGuard {
public:
    explicit TNestingGuard(TKeySrc& vtl) : vtl_(vtl)
    {
        if (++vtl_.nesting_ > TKeySrc::kMaxNesting) {
            --vtl_.nesting_;
            Overflow();
        }
    }
    ~TNestingGuard() { --vtl_.nesting_; }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;

private:
    [[noreturn]] static void Overflow();
    TKeySrc& vtl_;
};

// An empty work string of the interpreter for the life of this object: a
// builtin builds a string in it without allocating each time.
class TStrBuffer {
public:
    explicit TStrBuffer(TKeySrc& vtl) : vtl_(vtl)
    {
        if (vtl.strBuffersInUse_ == vtl.strBuffers_.size()) vtl.strBuffers_.push_back(std::make_unique<std::string>());
        s_ = vtl.strBuffers_[vtl.strBuffersInUse_++].get();
        s_->clear();
    }
    ~TStrBuffer()
    {
        // A long string is not kept for the rest of the program's life (deep
        // recursion holds one buffer per level).
        if (s_->capacity() > 4096) std::string().swap(*s_);
        --vtl_.strBuffersInUse_;
    }
    TStrBuffer(const TStrBuffer&) = delete;
    TStrBuffer& operator=(const TStrBuffer&) = delete;
    std::string& operator*() const { return *s_; }

private:
    TKeySrc& vtl_;
    std::string* s_;
};

// The general error display's text for running out of memory.
inline constexpr char kOutOfMemory[] = "メモリが足りません";

// "未定義の手続き文 : 0092005C" and its kin: the word in 8 upper-case digits.
std::string Hex8(std::int32_t word);

// A host service a builtin needs: a host without it makes the builtin
// report itself undefined.
template <class TService>
TService& RequiredService(TService* service, std::int32_t id)
{
    if (!service) throw EGrammer("未定義の手続き文 : " + Hex8(id));
    return *service;
}

}  // namespace interpreter

// The main window drives runs through TKeySrc by this name.
using interpreter::TKeySrc;
