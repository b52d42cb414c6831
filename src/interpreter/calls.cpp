// Calls of user routines: arguments are bound in the caller's frame, the
// body runs in a frame of its own, VAR arguments are copied back whatever
// ended the body.
#include "interpreter/keysrc.h"
#include "platform/format.h"

namespace interpreter {

namespace {

// Three message pieces per routine kind: the prefix put before a bad index number, and the texts
// placed before and after the routine's name when it has no code.
struct TRoutineTexts {
    const char* badIndex;
    const char* noCodeBefore;  // + name +
    const char* noCodeAfter;
};

TRoutineTexts TextsOf(TRoutineKind kind)
{
    switch (kind) {
    case TRoutineKind::Sub: return {"サブルーチンインデックスが不正 : ", "サブルーチン ", " のコードが見つからない"};
    case TRoutineKind::NumFunc:
        return {"ユーザー定義関数(数字)インデックスが不正 : ", "ユーザー定義関数 ", " のコードが見つからない"};
    case TRoutineKind::StrFunc:
        return {"ユーザー定義関数(文字列)インデックスが不正 : ", "ユーザー定義関数 ", " のコードが見つからない"};
    case TRoutineKind::BoolFunc:
        return {"ユーザー定義関数(論理値)インデックスが不正 : ", "ユーザー定義関数 ", " のコードが見つからない"};
    case TRoutineKind::Dialog:
        return {"ユーザー定義ダイアログインデックスが不正 : ", "ユーザー定義ダイアログ ", " のコードが見つからない"};
    }
    return {};
}

// Restores a #FUNC's result slot around its body.
template <class T>
class TSlotScope {
public:
    // The caller's pending result is moved aside and the slot reset, so the body starts from an
    // empty result and a nested call cannot overwrite an outer one; Take must run before
    // destruction, which puts the saved value back.
    explicit TSlotScope(T& slot) : slot_(slot), saved_(std::move(slot)) { slot_ = T{}; }
    ~TSlotScope() { slot_ = std::move(saved_); }
    TSlotScope(const TSlotScope&) = delete;
    TSlotScope& operator=(const TSlotScope&) = delete;
    T Take() { return std::move(slot_); }

private:
    T& slot_;
    T saved_;
};

// A function body runs in normal mode even when called from a stepped-over
// condition's argument.
class TNormalModeScope {
public:
    // SkipMode is saved and cleared for the body, and the destructor restores it even when the
    // body throws.
    explicit TNormalModeScope(TInitDatas& rec) : rec_(rec), saved_(rec.SkipMode) { rec.SkipMode = false; }
    ~TNormalModeScope() { rec_.SkipMode = saved_; }
    TNormalModeScope(const TNormalModeScope&) = delete;
    TNormalModeScope& operator=(const TNormalModeScope&) = delete;

private:
    TInitDatas& rec_;
    bool saved_;
};

}  // namespace

// Dialog, like any value not listed, ends at the Dialogs list.
TUserSubProcList& TKeySrc::RoutineList(TRoutineKind kind)
{
    switch (kind) {
    case TRoutineKind::Sub: return SubProcs;
    case TRoutineKind::NumFunc: return NumFuncs;
    case TRoutineKind::StrFunc: return StrFuncs;
    case TRoutineKind::BoolFunc: return BoolFuncs;
    case TRoutineKind::Dialog: break;
    }
    return Dialogs;
}

int TKeySrc::RoutinePosition(TRoutineKind kind, std::int32_t word)
{
    // #SUB call words count from 1, the others from 0.
    const int number = bc::IndexOf(word);
    // For example, a #SUB word whose IndexOf is 1 maps to position 0, while a function word with
    // IndexOf 1 maps to position 1.
    return kind == TRoutineKind::Sub ? number - 1 : number;
}

const TUserSubProc& TKeySrc::Routine(TRoutineKind kind, std::int32_t word)
{
    const int position = RoutinePosition(kind, word);
    const TUserSubProcList& list = RoutineList(kind);
    const TRoutineTexts t = TextsOf(kind);
    // The position is checked against the list before any element is touched, and the message
    // shows the raw IndexOf number, not the adjusted position; a negative CodeOffset is then
    // refused as a routine without code.
    if (position < 0 || static_cast<std::size_t>(position) >= list.size())
        throw EGrammer(t.badIndex + IntToStr(bc::IndexOf(word)));
    const TUserSubProc& r = list[static_cast<std::size_t>(position)];
    if (r.CodeOffset < 0) throw EGrammer(t.noCodeBefore + r.Name + t.noCodeAfter);
    return r;
}

void TKeySrc::ReadTerminator(TRoutineKind kind, const TUserSubProc& routine)
{
    std::int32_t t;
    // The terminator must be a readable word equal to 0; an unreadable word and a nonzero one give
    // different errors, and only function errors name the routine.
    const bool read = code_.TryWord(t);
    switch (kind) {
    case TRoutineKind::Sub:
        if (!read) throw EGrammer("サブルーチンのターミネータが読めない");
        if (t != 0) throw EGrammer("サブルーチンのターミネータがありません : " + Hex8(t));
        return;
    case TRoutineKind::Dialog:
        if (!read) throw EGrammer("ユーザー定義ダイアログのターミネータが読めない");
        if (t != 0) throw EGrammer("ユーザー定義ダイアログのターミネータがありません : " + Hex8(t));
        return;
    default:
        if (!read) throw EGrammer("ユーザー定義関数 " + routine.Name + " のターミネータが読めない");
        if (t != 0) throw EGrammer("ユーザー定義関数 " + routine.Name + " のターミネータがありません : " + Hex8(t));
        return;
    }
}

// One swap makes the callee's lists current and leaves the caller's in args; LeaveFrame's swap
// reverses it.
void TKeySrc::EnterFrame(TInitDatas& rec, TFrameLists& args) { rec.Frame.Swap(args); }

namespace {

bool HasVarArguments(const TFrameLists& f)
{
    // Scalar VAR lists count only when non-empty, whereas an array list counts as soon as it
    // exists.
    return (f.VarArgNums && !f.VarArgNums->empty()) || (f.VarArgStrs && !f.VarArgStrs->empty()) || f.VarArgNumArrays ||
           f.VarArgStrArrays;
}

// Numbers, then strings, then numeric and string arrays, each in argument
// order, into the caller's lists.
[[gnu::noinline]] void CopyVarArgumentsBack(TKeySrc& vtl, TInitDatas& rec, const TFrameLists& args)
{
    // Each number goes back through its saved RefKind and RefIndex, so an argument bound to an
    // array element writes that same element.
    if (args.VarArgNums)
        for (const TUserNum& v : *args.VarArgNums) vtl.WriteNumVar(TVarRef{v.RefKind, v.RefIndex}, rec, v.Value);
    if (args.VarArgStrs)
        for (const TUserStr& v : *args.VarArgStrs) vtl.AssignStrVar(TVarRef{v.RefKind, v.RefIndex}, v.Value, rec);
    // Elements only: the caller's array keeps its own name and RefKind (it
    // may itself be a VAR argument of its caller).
    if (args.VarArgNumArrays)
        for (const auto& a : *args.VarArgNumArrays) vtl.GetNumArray(a->RefKind, rec).Items = a->Items;
    if (args.VarArgStrArrays)
        for (const auto& a : *args.VarArgStrArrays) vtl.GetStrArray(a->RefKind, rec).Items = a->Items;
}

}  // namespace

void TKeySrc::LeaveFrame(TInitDatas& rec, TFrameLists& args)
{
    // args takes back the callee's lists.
    rec.Frame.Swap(args);
    // After the swap args holds the callee's lists, and their VAR values are the ones copied into
    // the caller's variables.
    if (HasVarArguments(args)) CopyVarArgumentsBack(*this, rec, args);
}

namespace {

// The callee's frame back in args, the caller's current again, and the
// VAR arguments copied back.
void LeavePooledFrame(TKeySrc& vtl, TInitDatas& rec, std::unique_ptr<TFrameLists>& args)
{
    // The exchange with the pooled slot mirrors the one in RunBody; args then owns the callee's
    // frame again.
    rec.Frame.Exchange(args);
    if (HasVarArguments(*args)) CopyVarArgumentsBack(vtl, rec, *args);
}

}  // namespace

template <class TNormalEnd>
void TKeySrc::RunBody(TLeave normalEnd, const TUserSubProc& routine, std::unique_ptr<TFrameLists>& args, TInitDatas& rec,
                      const TDSegment* body)
{
    // The depth limit is checked before any state changes, so the error leaves depth, position and
    // frame as they were.
    if (callDepth_ >= kMaxCallDepth)
        throw EGrammer("ルーチンの呼び出しが深すぎます (上限 " + IntToStr(kMaxCallDepth) + " 段) : " + routine.Name);
    ++callDepth_;
    // The caller's stream position is saved because the body moves the reader; it is put back on
    // every exit path.
    const std::size_t back = code_.Position();
    rec.Frame.Exchange(args);
    try {
        if (body) {
            RunRoutineSegments(body, rec);
        } else {
            code_.SetPosition(static_cast<std::size_t>(routine.CodeOffset));
            RunBlock(rec);
        }
    } catch (const TNormalEnd&) {
    } catch (...) {
        // Any exception other than the normal end type undoes depth, position and frame, copying
        // VAR arguments back, before it propagates; the normal end type is swallowed and falls
        // into the ordinary cleanup below.
        --callDepth_;
        code_.SetPosition(back);
        LeavePooledFrame(*this, rec, args);
        throw;
    }
    --callDepth_;
    code_.SetPosition(back);
    // A pending leave of the normal kind is consumed here; any other kind survives the cleanup.
    if (leave_ == normalEnd) Leave(TLeave::None);
    if (leave_ == TLeave::None) {
        LeavePooledFrame(*this, rec, args);
        return;
    }
    // Copying the VAR arguments back may fail: that error replaces the leave.
    try {
        LeavePooledFrame(*this, rec, args);
    } catch (...) {
        Leave(TLeave::None);
        throw;
    }
    // For a function the surviving leave is raised again at once; a #SUB returns with leave_ still
    // set for its caller to act on.
    if (normalEnd == TLeave::RetFunc) ThrowPendingLeave();
}

// A frame of the pool for one call: the arguments are bound into it, then
// it takes the caller's frame's place while the body runs. Its scalar
// argument lists stay for the next call at this level; what one call alone
// needs (locals, array copies, long strings) goes when the lease ends.
class TKeySrc::TFrameLease {
public:
    // The lease takes the pool entry at framesInUse_, so nested calls use successive entries and a
    // recursion n deep holds n frames; leases end in reverse order of creation.
    explicit TFrameLease(TKeySrc& vtl) : vtl_(vtl), slot_(Take(vtl)) {}
    ~TFrameLease()
    {
        TFrameLists& f = *slot_;
        // Locals and array copies are freed only when present; scalar lists and their element
        // buffers stay for the next call at this depth.
        if (f.HasLocals() || f.ArgNumArrays || f.VarArgNumArrays || f.ArgStrArrays || f.VarArgStrArrays) Free(vtl_, f);
        if ((f.ArgStrs && !f.ArgStrs->empty()) || (f.VarArgStrs && !f.VarArgStrs->empty())) TrimStrings(f);
        --vtl_.framesInUse_;
    }
    TFrameLease(const TFrameLease&) = delete;
    TFrameLease& operator=(const TFrameLease&) = delete;
    TFrameLists& Frame() const { return *slot_; }
    // The pool's pointer to the frame, exchanged with the run's while the body runs.
    std::unique_ptr<TFrameLists>& Slot() const { return slot_; }

private:
    static std::unique_ptr<TFrameLists>& Take(TKeySrc& vtl)
    {
        // The pool grows by one only when every frame is leased.
        if (vtl.framesInUse_ == vtl.framePool_.size()) vtl.framePool_.push_back(NewFrame());
        return vtl.framePool_[vtl.framesInUse_++];
    }
    // Its scalar argument lists are there from the start.
    [[gnu::noinline]] static std::unique_ptr<TFrameLists> NewFrame()
    {
        // All four scalar lists are created here, so Sized on a fresh frame only resizes and never
        // allocates a list.
        auto f = std::make_unique<TFrameLists>();
        f->ArgNums = std::make_unique<TUserNumList>();
        f->VarArgNums = std::make_unique<TUserNumList>();
        f->ArgStrs = std::make_unique<TUserStrList>();
        f->VarArgStrs = std::make_unique<TUserStrList>();
        return f;
    }
    [[gnu::noinline]] static void Free(TKeySrc& vtl, TFrameLists& f)
    {
        vtl.RecycleLocals(f);
        f.ArgNumArrays.reset();
        f.VarArgNumArrays.reset();
        f.ArgStrArrays.reset();
        f.VarArgStrArrays.reset();
    }
    [[gnu::noinline]] static void TrimStrings(TFrameLists& f)
    {
        // A string whose buffer exceeds 4096 bytes, such as a 10000-byte argument, is swapped with
        // an empty one, releasing it; smaller buffers stay for reuse.
        for (TUserStrList* list : {f.ArgStrs.get(), f.VarArgStrs.get()})
            if (list)
                for (TUserStr& s : *list)
                    if (s.Value.capacity() > 4096) std::string().swap(s.Value);
    }
    TKeySrc& vtl_;
    std::unique_ptr<TFrameLists>& slot_;
};

const TCallPlan* TKeySrc::CallPlanHere(TRoutineKind kind, std::int32_t word)
{
    // Plans are keyed by the position just after the call word; once noted, the answer, a plan or
    // a remembered null, is reused without decoding again.
    const std::size_t pos = code_.Position();
    bool known;
    const TCallPlan* plan = callPlans_.Find(pos, known);
    return known ? plan : DecodeCallPlan(kind, word, pos);
}

const TCallPlan* TKeySrc::DecodeCallPlan(TRoutineKind kind, std::int32_t word, std::size_t pos)
{
    // Elsewhere the call is read from the stream each time.
    if (!TCallPlans::Plannable(pos, code_.Size())) return nullptr;
    // Decoding reads through the copy c, so code_ keeps its position; dialogs are never planned,
    // and a signature of 0x10000 letters or more is refused because the per-list counts are
    // 16-bit.
    const TUserSubProcList& list = RoutineList(kind);
    const int position = RoutinePosition(kind, word);
    TCallPlan plan{};
    bool ok = kind != TRoutineKind::Dialog && position >= 0 && static_cast<std::size_t>(position) < list.size();
    const TUserSubProc* r = ok ? &list[static_cast<std::size_t>(position)] : nullptr;
    ok = ok && r->CodeOffset >= 0 && r->Signature.size() < 0x10000;
    if (ok) {
        plan.routine = static_cast<std::uint32_t>(position);
        plan.firstArg = callPlans_.ArgCount();
        plan.argCount = static_cast<std::uint32_t>(r->Signature.size());
        TCodeReader c = code_;
        bool streaming = false;
        for (const char letter : r->Signature) {
            switch (letter) {
            case 'N': ++plan.nums; break;
            case 'V': ++plan.varNums; break;
            case 'S': ++plan.strs; break;
            case 'T': ++plan.varStrs; break;
            case 'R':
            case 'X':
            case 'Y':
            case 'Z': break;
            default: ok = false;
            }
            if (!ok) break;
            TCallArg a{TCallArg::TKind::Stream, letter, 0, 0};
            std::int32_t w;
            // Only N and V arguments before the first streamed one are examined; once streaming
            // starts every later argument is left to the stream.
            if (!streaming && (letter == 'N' || letter == 'V') && c.PeekWord(w)) {
                const std::int32_t cls = bc::ClassOf(w);
                // A constant needs 12 bytes, the bcNumConst word plus its 8-byte value; a word of
                // class 0x42 through 0x45 is kept as a Var argument's operand code, and anything
                // else, a V facing a constant included, stays Stream.
                if (letter == 'N' && w == bc::bcNumConst && c.Remaining() >= 12) {
                    c.Skip(4);
                    c.TryInt64(a.value);
                    a.kind = TCallArg::TKind::Const;
                } else if (cls >= 0x42 && cls <= 0x45) {
                    c.Skip(4);
                    a.word = w;
                    a.kind = TCallArg::TKind::Var;
                }
            }
            if (!streaming && a.kind == TCallArg::TKind::Stream) {
                streaming = true;
                // For signature NNS called with a constant, a variable and then a string, the
                // first two are planned and streamFrom points at the string.
                plan.streamFrom = c.Position();
            }
            callPlans_.AddArg(a);
        }
        if (ok && !streaming) {
            // A bad terminator is reported by the stream reader.
            std::int32_t t;
            // Only a fully planned call checks its terminator; a nonzero or unreadable one rejects
            // the plan so the stream reader reports it, and when streaming, end stays 0.
            ok = c.TryWord(t) && t == 0;
            plan.end = c.Position();
        }
        // A rejected plan drops the arguments it added, so args_ holds only those of noted plans.
        if (!ok) callPlans_.DropArgsFrom(plan.firstArg);
    }
    // A null plan is noted as -1, so a failed decoding is not repeated at this position.
    callPlans_.Note(pos, code_.Size(), ok ? &plan : nullptr);
    bool known;
    return callPlans_.Find(pos, known);
}

namespace {

template <class TList>
[[gnu::noinline]] TList& Resized(std::unique_ptr<TList>& list, std::size_t n)
{
    if (!list) list = std::make_unique<TList>();
    list->resize(n);
    return *list;
}

// The list with n elements: a call site run again finds it so.
template <class TList>
TList& Sized(std::unique_ptr<TList>& list, std::size_t n)
{
    if (list && list->size() == n) [[likely]]
        return *list;
    return Resized(list, n);
}

}  // namespace

// The plan is taken by value because reading a streamed argument may decode another call site and
// reallocate plans_.
const TUserSubProc& TKeySrc::BindPlanned(TRoutineKind kind, const TCallPlan plan, TFrameLists& f, TInitDatas& rec)
{
    const TUserSubProc& r = RoutineList(kind)[plan.routine];
    TUserNumList& nums = Sized(f.ArgNums, plan.nums);
    TUserNumList& varNums = Sized(f.VarArgNums, plan.varNums);
    TUserStrList& strs = Sized(f.ArgStrs, plan.strs);
    TUserStrList& varStrs = Sized(f.VarArgStrs, plan.varStrs);
    std::size_t n = 0, v = 0, s = 0, t = 0;
    const TCallArg* a = callPlans_.Args(plan);
    const TCallArg* const last = a + plan.argCount;
    for (; a != last && a->kind != TCallArg::TKind::Stream; ++a) {
        // Planned arguments are N or V only; a Var is read at index 0, and a V keeps that operand
        // code and index for the copy-back.
        const std::int64_t value = a->kind == TCallArg::TKind::Const ? a->value : ReadNumVar(TVarRef{a->word, 0}, rec);
        if (a->letter == 'N') {
            nums[n++].Value = value;
        } else {
            TUserNum& x = varNums[v++];
            x.RefKind = a->word;
            x.RefIndex = 0;
            x.Value = value;
        }
    }
    // With every argument planned, the reader jumps to end, past the terminator already checked
    // when decoding, and ReadTerminator is skipped.
    if (a == last) {
        code_.SetPosition(plan.end);
        return r;
    }
    // Otherwise the reader jumps to the first streamed argument and reads the rest, then the
    // terminator, from the stream.
    code_.SetPosition(plan.streamFrom);
    // An argument read from the stream may call a routine whose call site
    // is decoded then, moving the plans: each is looked up anew.
    for (std::uint32_t i = static_cast<std::uint32_t>(a - callPlans_.Args(plan)); i < plan.argCount; ++i) {
        switch (callPlans_.Args(plan)[i].letter) {
        case 'N': nums[n++].Value = ReadNum(rec); break;
        case 'V': {
            const TVarRef ref = ReadNumRef(rec);
            TUserNum& x = varNums[v++];
            x.Value = ReadNumVar(ref, rec);
            x.RefKind = ref.code;
            x.RefIndex = ref.index;
            break;
        }
        case 'S': {
            std::string& value = strs[s++].Value;
            // The string is cleared and appended into, so its buffer from an earlier call at this
            // depth is reused.
            value.clear();
            AppendStr(rec, value);
            break;
        }
        case 'T': {
            const TVarRef ref = ReadStrRef(rec);
            TUserStr& x = varStrs[t++];
            // The current value is copied and the reference kept, which CopyVarArgumentsBack later
            // writes through.
            x.Value.assign(StrCell(ref, rec));
            x.RefKind = ref.code;
            x.RefIndex = ref.index;
            break;
        }
        // The array letters R, X, Y and Z go to BindArrayArgument.
        default: BindArrayArgument(callPlans_.Args(plan)[i].letter, f, rec);
        }
    }
    ReadTerminator(kind, r);
    return r;
}

void TKeySrc::CallSub(std::int32_t word, TInitDatas& rec)
{
    // A planned call binds straight into the leased frame; otherwise the arguments are bound into
    // a temporary and the terminator read before the lease is taken, and the temporary is then
    // moved in.
    if (const TCallPlan* plan = CallPlanHere(TRoutineKind::Sub, word)) {
        TFrameLease lease(*this);
        const TUserSubProc& r = BindPlanned(TRoutineKind::Sub, *plan, lease.Frame(), rec);
        RunBody<EExitProc>(TLeave::Proc, r, lease.Slot(), rec);
        return;
    }
    const TUserSubProc& r = Routine(TRoutineKind::Sub, word);
    TFrameLists args = BindArguments(TRoutineKind::Sub, r, rec);
    ReadTerminator(TRoutineKind::Sub, r);
    TFrameLease lease(*this);
    lease.Frame() = std::move(args);
    RunBody<EExitProc>(TLeave::Proc, r, lease.Slot(), rec);
}

namespace {

// A #FUNC's result slot and normal mode around its body.
template <class T>
struct TFuncScope {
    TFuncScope(T& slot, TInitDatas& rec) : slot(slot), mode(rec) {}
    TSlotScope<T> slot;
    TNormalModeScope mode;
};

}  // namespace

template <class T>
T TKeySrc::CallFunc(TRoutineKind kind, std::int32_t word, T& slot, TInitDatas& rec, bool skip)
{
    if (const TCallPlan* plan = CallPlanHere(kind, word)) {
        TFrameLease lease(*this);
        const TUserSubProc& r = BindPlanned(kind, *plan, lease.Frame(), rec);
        // With skip the arguments are still read, so the stream moves past the call, but the body
        // does not run and T{} is returned.
        if (skip) return T{};
        // The scope is declared after the lease, so the result slot and mode are restored before
        // the frame goes back to the pool; Take runs before either.
        TFuncScope<T> scope(slot, rec);
        RunBody<ERetFunc>(TLeave::RetFunc, r, lease.Slot(), rec);
        return scope.slot.Take();
    }
    const TUserSubProc& r = Routine(kind, word);
    TFrameLists args = BindArguments(kind, r, rec);
    ReadTerminator(kind, r);
    if (skip) return T{};
    TFrameLease lease(*this);
    lease.Frame() = std::move(args);
    TFuncScope<T> scope(slot, rec);
    RunBody<ERetFunc>(TLeave::RetFunc, r, lease.Slot(), rec);
    return scope.slot.Take();
}

void TKeySrc::BindDecoded(const TDCall& call, TFrameLists& f, TInitDatas& rec)
{
    TUserNumList& nums = Sized(f.ArgNums, call.nums);
    TUserNumList& varNums = Sized(f.VarArgNums, call.varNums);
    // A call with no string argument leaves none from an earlier call.
    if (f.ArgStrs && !f.ArgStrs->empty()) f.ArgStrs->clear();
    if (f.VarArgStrs && !f.VarArgStrs->empty()) f.VarArgStrs->clear();
    std::size_t n = 0, v = 0;
    for (const TDCallArg& a : call.args) {
        std::int64_t value;
        switch (a.kind) {
        case TDCallArg::TKind::Const: value = a.value; break;
        case TDCallArg::TKind::Cell: value = *a.cell; break;
        case TDCallArg::TKind::Var: value = ReadNumVar(TVarRef{a.word, 0}, rec); break;
        case TDCallArg::TKind::Func: value = RunDecodedNumFunc(*a.call, rec); break;
        default:
            // An element operand evaluates its subscript under a nesting guard and checks it, then
            // reads that element of the variable.
            if (a.operand.kind == TNumExprCache::TKind::Element) {
                std::int32_t index;
                {
                    TNestingGuard guard(*this);
                    index = CheckedSubscript(EvalNumOperand(exprCache_.Subscript(a.operand), rec));
                }
                value = ReadNumVar(TVarRef{a.operand.word, index}, rec);
            } else {
                value = EvalNumOperand(a.operand, rec);
            }
            break;
        }
        if (a.letter == 'N') {
            nums[n++].Value = value;
        } else {
            TUserNum& x = varNums[v++];
            x.RefKind = a.word;
            x.RefIndex = 0;
            x.Value = value;
        }
    }
}

const TDSegment* TKeySrc::RoutineBody(const TDCall& call, const TUserSubProc& routine)
{
    // The body is looked up once per decoded call and cached in its mutable fields, a null answer
    // included.
    if (call.bodyKnown) [[likely]]
        return call.body;
    // An unsound body is left to RunBlock, which reports it.
    const std::size_t begin = static_cast<std::size_t>(routine.CodeOffset);
    const std::size_t end = exprCache_.CompoundEnd(code_, begin);
    // No decoded body is used when CompoundEnd gives 0 or decoding is off; RunBody then runs the
    // routine from the stream.
    call.body = end != 0 && decoding_ ? decoded_.SegmentAt(code_, begin + 8, end) : nullptr;
    call.bodyKnown = true;
    return call.body;
}

void TKeySrc::RunRoutineSegments(const TDSegment* body, TInitDatas& rec)
{
    // EExitSentence is swallowed here so it cannot escape the routine body.
    TNestingGuard guard(*this);
    try {
        // Where a Break leaves the stream does not matter: the caller's
        // position is put back.
        RunSegments(body, static_cast<std::int64_t>(body->limit), true, rec);
    } catch (const EExitSentence&) {
    }
}

void TKeySrc::RunDecodedSub(const TDCall& call, TInitDatas& rec)
{
    TFrameLease lease(*this);
    BindDecoded(call, lease.Frame(), rec);
    // The reader is placed after the call's terminator first, so RunBody saves and restores that
    // position.
    code_.SetPosition(call.end);
    const TUserSubProc& r = SubProcs[call.routine];
    RunBody<EExitProc>(TLeave::Proc, r, lease.Slot(), rec, RoutineBody(call, r));
}

std::int64_t TKeySrc::RunDecodedNumFunc(const TDCall& call, TInitDatas& rec)
{
    // As an operand read from the stream: the record's values kept.
    TRecordValues saved(rec);
    std::int64_t v;
    {
        TFrameLease lease(*this);
        BindDecoded(call, lease.Frame(), rec);
        TFuncScope<std::int64_t> scope(rec.FuncNumResult, rec);
        const TUserSubProc& r = NumFuncs[call.routine];
        RunBody<ERetFunc>(TLeave::RetFunc, r, lease.Slot(), rec, RoutineBody(call, r));
        v = scope.slot.Take();
    }
    // The inner block ends the lease and scopes before the record's values are restored, so the
    // restore sees the caller's frame and result slot.
    saved.RestoreTo(rec);
    return v;
}

std::int64_t TKeySrc::CallNumFunc(std::int32_t word, TInitDatas& rec)
{
    return CallFunc(TRoutineKind::NumFunc, word, rec.FuncNumResult, rec, false);
}

std::string TKeySrc::CallStrFunc(std::int32_t word, TInitDatas& rec)
{
    return CallFunc(TRoutineKind::StrFunc, word, rec.FuncStrResult, rec, false);
}

bool TKeySrc::CallBoolFunc(std::int32_t word, TInitDatas& rec, bool skip)
{
    // Only Boolean functions pass skip through; numeric and string calls pass false.
    return CallFunc(TRoutineKind::BoolFunc, word, rec.FuncBoolResult, rec, skip);
}

void TKeySrc::CallDialog(std::int32_t word, TInitDatas& rec)
{
    // User dialogs are built by their own family; until one is registered
    // the call is undefined.
    TDialogCallFn fn = tables_.DialogCall();
    // With no dialog family registered the call fails with the word shown in hex; otherwise the
    // whole call, arguments included, is left to that function.
    if (!fn) throw EGrammer("未定義の手続き文 : " + Hex8(word));
    fn(*this, word, rec);
}

}  // namespace interpreter
