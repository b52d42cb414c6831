// Binding runs: the entry points, #PREKEY, the reports of errors, the
// reload and the cleanup at the end of every run; procedure dispatch.
#include "interpreter/keysrc.h"

#include <exception>
#include <new>

#include "panes/panecontrol.h"
#include "platform/format.h"
#include "script-format/vtlname.h"

namespace interpreter {

namespace {

// The set whose binding is looked up before #PREKEY runs; a set named in the run's record during
// #PREKEY replaces it.
constexpr char kDefaultSet[] = "DEFAULT";

constexpr char kUnknownFailure[] = "不明なエラーが発生しました";

}  // namespace

TKeySrc::TKeySrc(TVtlHost& host) : host_(host)
{
    // Each builtin family registers its entries into tables_ before any code can run and dispatch
    // through them.
    for (TBuiltinFamily family : BuiltinFamilies()) family(tables_);
    // The reader works on the object's own code stream, so it reads whatever is loaded into that
    // stream.
    code_.Attach(codeStream_);
}

TKeySrc::~TKeySrc() = default;

std::int32_t TKeySrc::LookupCharKey(std::string_view setName, int code) const
{
    return keySets_.Lookup(setName, [&](const TBindingTable& s) { return s.CharSlot(code); });
}

std::int32_t TKeySrc::LookupKey(std::string_view setName, int code, bool alt, bool ctrl, bool shift) const
{
    // The three modifier flags pick the row of the key table; the code then picks the slot within
    // that row.
    const int m = ModifierCombination(alt, ctrl, shift);
    return keySets_.Lookup(setName, [&](const TBindingTable& s) { return s.KeySlot(m, code); });
}

std::int32_t TKeySrc::LookupMouse(std::string_view setName, int code, bool alt, bool ctrl, bool shift) const
{
    const int m = ModifierCombination(alt, ctrl, shift);
    return keySets_.Lookup(setName, [&](const TBindingTable& s) { return s.MouseSlot(m, code); });
}

std::int32_t TKeySrc::LookupEvent(std::string_view setName, int code) const
{
    return keySets_.Lookup(setName, [&](const TBindingTable& s) { return s.EventSlot(code); });
}

// #INIT and #DONE ignore the set and the code and give the loaded offsets. Any other mode gives
// -1, meaning nothing runs.
std::int32_t TKeySrc::LookupBinding(std::string_view setName, TKeyMode mode, int code, int flags) const
{
    // With the bit layout declared in the header, flags 5 sets Shift and Ctrl but not Alt.
    const bool shift = flags & kInputShift, alt = flags & kInputAlt, ctrl = flags & kInputCtrl;
    switch (mode) {
    case kmCharKey: return LookupCharKey(setName, code);
    case kmKey: return LookupKey(setName, code, alt, ctrl, shift);
    case kmMouse: return LookupMouse(setName, code, alt, ctrl, shift);
    case kmEvent: return LookupEvent(setName, code);
    case kmInit: return initOffset_;
    case kmDone: return doneOffset_;
    }
    return -1;
}

void TKeySrc::RunCharKey(int character, int startIndex, int mouseY, int mouseX, int flags)
{
    RunBinding(kmCharKey, character, startIndex, mouseY, mouseX, flags);
}
void TKeySrc::RunKey(int keyCode, int startIndex, int mouseY, int mouseX, int flags)
{
    RunBinding(kmKey, keyCode, startIndex, mouseY, mouseX, flags);
}
void TKeySrc::RunMouse(int mouseCode, int startIndex, int mouseY, int mouseX, int flags)
{
    RunBinding(kmMouse, mouseCode, startIndex, mouseY, mouseX, flags);
}
void TKeySrc::RunEvent(int eventCode, int startIndex, int mouseY, int mouseX, int flags)
{
    RunBinding(kmEvent, eventCode, startIndex, mouseY, mouseX, flags);
}
// Zeros everywhere: the mode alone selects initOffset_.
void TKeySrc::RunInit() { RunBinding(kmInit, 0, 0, 0, 0, 0); }
void TKeySrc::RunDone(int startIndex) { RunBinding(kmDone, 0, startIndex, 0, 0, 0); }

void TKeySrc::Report(const std::string& text)
{
    TVtlMessageBox box;
    box.caption = "Velkano";
    box.text = text;
    box.buttons = {"&OK"};
    box.icon = kIconWarning;
    box.centredOnMainWindow = true;
    host_.Dialogs().ShowMessageBox(box);
}

// What every run must undo however it ends, in its destructor: the
// resources of the run, and for the outermost run its state.
class TKeySrc::TRunScope {
public:
    // outerRun_ is true only when no run was already in progress. A run started while another is
    // running is nested: it restores the code position it found (resume_) and leaves the shared
    // run state to the outer run.
    TRunScope(TKeySrc& vtl, TInitDatas& rec)
        : vtl_(vtl), rec_(rec), outerRun_(!vtl.running_), resume_(vtl.code_.Position())
    {
        vtl_.running_ = true;
        // The stop flag is taken again for each run, because PollBeforeStatement reads it before
        // every statement.
        vtl_.stopFlag_ = vtl_.host_.StopRequestFlag();
    }
    ~TRunScope()
    {
        try {
            // The destructor must not throw, so a failing cleanup is reported here and the rest of
            // the teardown still happens.
            vtl_.EndOfRun(rec_);
        } catch (...) {
            vtl_.ReportFailure(std::current_exception(), &rec_);
        }
        if (outerRun_) {
            // A reload asked for by a run that failed is dropped with it.
            vtl_.pendingReload_.reset();
            // The depth counters are reset because a run that failed by exception may have left
            // guards' counts unwound only partly in the counters' view; the next outer run starts
            // from zero.
            vtl_.running_ = false;
            vtl_.nesting_ = 0;
            vtl_.callDepth_ = 0;
            // What the watchers saw while the program ran (its own changes
            // to the listed directories among them) shows now.
            for (int window = 1; window <= 2; ++window) {
                try {
                    if (TPaneControl* pane = vtl_.host_.Panes().Control(window)) pane->ApplyDeferredRefresh();
                } catch (...) {
                    vtl_.ReportFailure(std::current_exception(), &rec_);
                }
            }
        }
        // A leave still pending, for example one from a Break at the top level, must not leak into
        // the next run.
        vtl_.Leave(TLeave::None);
        vtl_.code_.SetPosition(resume_);
    }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;
    bool OuterRun() const { return outerRun_; }

private:
    TKeySrc& vtl_;
    TInitDatas& rec_;
    const bool outerRun_;
    const std::size_t resume_;
};

void TKeySrc::RunBinding(TKeyMode mode, int code, int startIndex, int mouseY, int mouseX, int flags)
{
    // #INIT after a reload runs only after the record and the scope of this run are gone. It is a
    // new outer run on the reloaded code.
    bool initAfterReload = false;
    try {
        TInitDatas rec;
        rec.KeyMode = mode;
        rec.KeyCode = code;
        rec.StartIndex = startIndex;
        rec.MouseX = mouseX;
        rec.MouseY = mouseY;
        rec.ShiftKey = flags & kInputShift;
        rec.AltKey = flags & kInputAlt;
        rec.CtrlKey = flags & kInputCtrl;
        rec.LBtnKey = flags & kInputLeftButton;
        rec.RBtnKey = flags & kInputRightButton;
        rec.MBtnKey = flags & kInputMiddleButton;
        // The record is filled from the flags bit by bit; mouse buttons are bits 3 to 5.
        initAfterReload = RunRecord(rec, mode, code, flags);
    } catch (...) {
        // Only a record that could not be made comes here; a run reports
        // its own failures.
        ReportFailure(std::current_exception(), nullptr);
    }
    if (initAfterReload) RunInit();
}

bool TKeySrc::RunRecord(TInitDatas& rec, TKeyMode mode, int code, int flags)
{
    // The scope is created before anything can throw, so every path through this run, success or
    // failure, runs its destructor.
    TRunScope scope(*this, rec);
    try {
        // This lookup happens before #PREKEY runs, because #PREKEY may set KeySetName and so
        // redirect the lookup below.
        std::int32_t offset = LookupBinding(kDefaultSet, mode, code, flags);
        try {
            // Only the modes that come no later than kmEvent in TKeyMode run #PREKEY, and only
            // when one was loaded (its offset is not negative).
            if (mode <= kmEvent && preKeyOffset_ >= 0) {
                code_.SetPosition(static_cast<std::size_t>(preKeyOffset_));
                RunCompound(rec);
                // The locals of #PREKEY are freed before the binding's own block runs on the same
                // record.
                rec.Frame.FreeLocals();
            }
            rec.InPreKey = false;
            // A named set overrides the DEFAULT result. Lookup falls back to "ALL" when the named
            // set lacks the binding.
            if (!rec.KeySetName.empty()) offset = LookupBinding(rec.KeySetName, mode, code, flags);
            // Each exit caught below ends the run normally; the reload and cleanup after it still
            // happen.
            if (offset != -1) {
                code_.SetPosition(static_cast<std::size_t>(offset));
                RunCompound(rec);
            }
        } catch (const EExitSentence&) {
        } catch (const EExitVTL&) {
        } catch (const EExitProc&) {
        } catch (const ERetFunc&) {
        }
        // A nested run records its request here too; it stays in pendingReload_ until the outer
        // run reaches the check below.
        if (rec.ReloadRequested) pendingReload_ = TReloadRequest{rec.ReloadFile, rec.RunInitAfterReload};
        // The code of an outer run must stay: the outer run reloads.
        if (pendingReload_ && scope.OuterRun()) {
            const bool initAfterReload = pendingReload_->runInit;
            // The file is passed by value: ReloadAfterRun resets pendingReload_ before it loads,
            // and that reset destroys the string this argument comes from.
            ReloadAfterRun(pendingReload_->file);
            return initAfterReload;
        }
    } catch (...) {
        // Failures of the binding itself and of the reload end up here with the record, so user
        // exceptions can show RaiseStr and RaiseNum.
        ReportFailure(std::current_exception(), &rec);
    }
    return false;
}

void TKeySrc::ReportFailure(std::exception_ptr failure, const TInitDatas* rec) noexcept
{
    try {
        try {
            // Rethrowing the stored exception lets the catch clauses pick its report by type; the
            // more specific types come before std::exception.
            std::rethrow_exception(failure);
        } catch (const EExitForce&) {
            host_.Window().ShowTimedStatusMessage("VTLを強制終了", kAlignLeft, 3000);
        } catch (const EExitLoop&) {
            Report("文法エラー\r\nFOR,WHILE,REPEATが無いのにExitLoop()が呼ばれました");
        } catch (const EContinue&) {
            Report("文法エラー\r\nFOR,WHILE,REPEATが無いのにContinue()が呼ばれました");
        } catch (const EUserRaise&) {
            // Without a record there is no text or number to show, so nothing is reported.
            if (rec) Report("ユーザー例外\r\n" + rec->RaiseStr + "\r\nerr value=" + IntToStr(rec->RaiseNum));
        } catch (const EExitError& e) {
            Report(std::string("エラー\r\n") + e.what());
        } catch (const EGrammer& e) {
            Report(std::string("文法エラー\r\n") + e.what());
        } catch (const std::bad_alloc&) {
            // Not a script error: the program's general error display.
            host_.Dialogs().ShowSimpleMessage(kOutOfMemory);
        } catch (const std::exception& e) {
            host_.Dialogs().ShowSimpleMessage(e.what());
        } catch (...) {
            host_.Dialogs().ShowSimpleMessage(kUnknownFailure);
        }
    } catch (...) {
        // The report itself failed (no memory left even for it); the run
        // still ends, and no exception may reach the window procedure.
    }
}

void TKeySrc::ReloadAfterRun(std::string file)
{
    pendingReload_.reset();
    // LoadKeyFile adds to what is loaded, so the old data is cleared first.
    ClearKeyData();
    LoadKeyFile(file);
    // The count goes up even when the load fails, because LoadKeyFile's result is not checked.
    ++reloadCount_;
}

void TKeySrc::EndOfRun(TInitDatas& rec)
{
    host_.UnloadImagePlugins();
    // Only the archiver libraries that this run marked as used are unloaded.
    for (int i = 0; i < kArchiverLibraryCount; ++i)
        if (rec.ArcUsed[static_cast<std::size_t>(i)]) host_.UnloadArchiverLibrary(i);
    rec.MarkSnapshot1.reset();
    rec.MarkSnapshot2.reset();
    // Replacing the frame drops every local and argument list that the run still held.
    rec.Frame = TFrameLists{};
    host_.AfterRun();
}

void TKeySrc::DispatchProcedure(std::int32_t id, TInitDatas& rec)
{
    // An id outside the procedure range is rejected before the table is indexed. Hex8 shows it in
    // 8 hex digits.
    if (id < dispatch::kFirstProcedure || id > dispatch::kLastProcedure)
        throw EGrammer("未知のシステム手続き : " + Hex8(id));
    TProcedureFn fn = tables_.Procedure(id);
    // A null entry is an id in range that no builtin family registered.
    if (!fn) throw EGrammer("未定義の手続き文 : " + Hex8(id));
    fn(*this, rec);
}

int TKeySrc::ReadPaneWindow(TInitDatas& rec)
{
    std::int64_t w = ReadNum(rec);
    // The test is done on the full 64-bit value, so a value of 4294967297 is rejected rather than
    // truncated to 1.
    if (w != 1 && w != 2) throw EGrammer("窓の指定が不正です : " + IntToStr(w));
    return static_cast<int>(w);
}

TAWKMatch TKeySrc::MatchRegular(const std::string& subject, const std::string& pattern, bool fuzzy)
{
    // A handler matching many names against one pattern compiles it once.
    if (pattern != matcher_.Pattern()) {
        try {
            matcher_.SetPattern(pattern);
        } catch (const EAWKStrError& e) {
            throw EGrammer(e.what());
        }
    }
    // Fuzziness is set on every call because the cached pattern does not record it.
    matcher_.SetFuzzy(fuzzy);
    return matcher_.Match(subject);
}

int TKeySrc::ReadSysArrayWindow(TInitDatas& rec)
{
    std::int64_t w = ReadNum(rec);
    // The same test as ReadPaneWindow, with the message for a system array's first subscript.
    if (w != 1 && w != 2) throw EGrammer("１つ目の添え字は１か２のみです : " + IntToStr(w));
    return static_cast<int>(w);
}

}  // namespace interpreter
