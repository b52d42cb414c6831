/*
 * Runs copy, move, delete and attribute/date changes over a list of paths. Run builds the name
 * filter, then sends each entry to per-item methods that recurse through directories using
 * TFileSystem, ask TFileOpPrompts about conflicts and failures, and report progress through
 * TFileOpSink. Answers chosen "for all" are written back into opt_, so later items skip those
 * prompts for the rest of the run. Items end early through exceptions: ECopyFailed and
 * ETargetExists are caught inside the copy helpers, while EFileOpEnd and EUserStop unwind to Run,
 * which turns them into the result. Display updates are throttled by a TTimeGate and a dirty flag,
 * and Run flushes once more at the end.
 */
#include "fileops/fileopengine.h"

#include <cstdio>

#include "panes/pathutils.h"
#include "platform/awkstr.h"
#include "platform/datetime.h"
#include "platform/orumask.h"
#include "platform/sjis.h"
#include "platform/syserror.h"
#include "platform/textcase.h"

namespace {

// The whole operation ends ("中止しました"): an abort answer, a stop
// between files, a directory that cannot be made.
class EFileOpEnd : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A stop inside a data copy ("ユーザー要求により中断しました").
class EUserStop : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A data copy failed; the copy error dialog decides.
class ECopyFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A copy to a new name found the name taken: the conflict is settled first.
class ETargetExists : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Files with any of these bits make ConfirmSpecial ask, and a target with them has them cleared
// before it is replaced.
constexpr DWORD kSpecialAttr = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// Only these bits are ever written back. Other bits of an attribute word that was read, such as
// directory or reparse point, are masked off before SetAttributes.
constexpr DWORD kSettableAttr = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;
// The position shown once an item is finished; CopyData's percentages stop at 100, below it.
constexpr int kBarMax = 110;

std::string ErrorText(DWORD code, const std::string& path)
{
    // Example: code 5 with path p gives the system message, then "(5)", CR LF and p.
    return SysErrorMessage(code) + "(" + std::to_string(code) + ")\r\n" + path;
}

// Whether the expanded path b lies inside (or, with orSame, is) the expanded path a.
bool Inside(const std::string& a, const std::string& b, bool orSame)
{
    if (b.size() < a.size()) return false;
    // Example: a = "C:\A" and b = "C:\AB" share a prefix, but b[4] is 'B' rather than '\', so b is
    // not inside a; "C:\A\B" is inside.
    if (!SameFileName(b.substr(0, a.size()), a)) return false;
    if (b.size() == a.size()) return orSame;
    return b[a.size()] == '\\';
}

std::string Expanded(const std::string& path)
{
    // ExpandPath returns empty when it fails, and the path is then used as given; the backslash is
    // removed so both sides of Inside compare alike.
    std::string full = ExpandPath(path);
    return SjisExcludeTrailingBackslash(full.empty() ? path : full);
}

// A time of 0 or less means "not set", so callers pass null and that time stays unchanged.
bool ToFileTime(TDateTime dt, FILETIME& ft) { return dt > 0 && DateTimeToFileTime(dt, ft); }

// Where an item goes: on a destination of 8.3 names, in capitals.
std::string TargetPath(const std::string& dstDir, const std::string& target, bool dst83)
{
    return dst83 ? SjisUpperCase(dstDir) + SjisUpperCase(target) : dstDir + target;
}

}  // namespace

// --- Time gate -----------------------------------------------------------

TTimeGate::TTimeGate(double seconds)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    // The interval is stored in performance-counter ticks; for example, 0.1 s at a 10 MHz
    // frequency gives 1,000,000 ticks.
    interval_ = static_cast<long long>(seconds * static_cast<double>(f.QuadPart));
}

bool TTimeGate::Open()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The first call always opens because last_ is 0; after that the gate opens only once the
    // interval has passed since the last opening.
    if (last_ != 0 && now.QuadPart - last_ < interval_) return false;
    last_ = now.QuadPart;
    return true;
}

// --- Name filter -----------------------------------------------------------

TFileOpNameFilter::TFileOpNameFilter(const TFileOpOpt& opt)
{
    // Index 0 is the exclude pattern and index 1 the include pattern; Matches uses the same
    // numbering.
    const std::string* patterns[2] = {&opt.ExcludePattern, &opt.IncludePattern};
    for (int i = 0; i < 2; ++i) {
        const std::string& p = *patterns[i];
        if (p.empty()) continue;
        if (opt.UseRegExp) {
            // With regular expressions the whole pattern is one expression; otherwise it is a list
            // of masks.
            regex_[i] = std::make_unique<TAWKStr>();
            regex_[i]->SetPattern(p);
            regex_[i]->SetFuzzy(opt.MatchFlag);
        } else {
            // Every mask is compiled now, so that an error shows before any file is touched.
            for (const std::string& m : SplitMasks(p)) TOruMask(m, opt.MatchFlag);
            mask_[i] = std::make_unique<TOruMaskList>(p, opt.MatchFlag);
        }
    }
    hasExclude_ = !opt.ExcludePattern.empty();
    hasInclude_ = !opt.IncludePattern.empty();
    active_ = hasExclude_ || hasInclude_;
}

TFileOpNameFilter::~TFileOpNameFilter() = default;

bool TFileOpNameFilter::Matches(int which, const std::string& name) const
{
    // Only called for an index whose pattern is non-empty, because Pass checks the has-flags
    // first; an empty pattern has neither object.
    if (regex_[which]) return regex_[which]->Match(name).Found();
    return mask_[which]->Match(name);
}

bool TFileOpNameFilter::Pass(const std::string& name) const
{
    // Example: with exclude "*.tmp" and include "keep.tmp", "a.txt" passes, "a.tmp" is rejected,
    // and "keep.tmp" passes because include overrides exclude. With only an include pattern, a
    // name must match it.
    if (!active_) return true;
    if (!hasExclude_) return Matches(1, name);
    if (!Matches(0, name)) return true;
    return hasInclude_ && Matches(1, name);
}

// --- Texts -----------------------------------------------------------------

std::string FileOpCaption(TFileOpMode mode)
{
    switch (mode) {
    case fmCopy: return "ファイルのコピー";
    case fmMove: return "ファイルの移動";
    case fmDelete: return "ファイルの削除";
    // Every mode other than the three above is the attribute and date change.
    default: return "属性と日付の変更";
    }
}

std::string FileOpQuestion(TFileOpMode mode, int count)
{
    const char* q = mode == fmCopy ? "コピーしますか？" : mode == fmMove ? "移動しますか？"
                                                       : mode == fmDelete ? "削除しますか？"
                                                                          : "変更しますか？";
    return std::string(q) + "　[" + std::to_string(count) + " file(s)]";
}

// --- Engine ----------------------------------------------------------------

TFileOpEngine::TFileOpEngine(TFileSystem& fs, TFileOpPrompts& prompts, TFileOpSink& sink, TFileOpShared& shared,
                             const TFileOpSettings& settings)
    : fs_(fs), prompts_(prompts), sink_(sink), shared_(shared), settings_(settings)
{
}

TFileOpEngine::~TFileOpEngine() = default;

TFileOpResult TFileOpEngine::Run(TFileOpMode mode, const std::vector<std::string>& list, const std::string& destDir,
                                 TFileOpOpt opt)
{
    TFileOpResult result;
    mode_ = mode;
    opt_ = std::move(opt);
    // Attribute and date changes ignore name patterns, so the filter stays inactive and every item
    // is changed.
    if (mode_ == fmAttrDate) {
        opt_.ExcludePattern.clear();
        opt_.IncludePattern.clear();
    }
    try {
        // Building the filter compiles every pattern, and that may throw before any file is
        // touched.
        filter_ = std::make_unique<TFileOpNameFilter>(opt_);
    } catch (const std::exception& e) {
        // A pattern that does not compile ends the operation before it starts.
        result.kind = TFileOpResult::PatternError;
        result.error = e.what();
        result.outcome = fotext::Aborted;
        prompts_.Message(result.error);
        sink_.Finished(result.outcome);
        return result;
    }
    TCriticalErrorsOff quiet;
    sink_.Started(mode_);
    redraw_.Reset();
    dirty_ = false;
    // dest ends in a backslash, so dest + name is a full path.
    const std::string dest = SjisIncludeTrailingBackslash(destDir);
    TPlace place;
    std::string placeDir;
    try {
        for (const std::string& listed : list) {
            // A directory given with its trailing "\" is the directory.
            const std::string entry =
                listed.size() > 3 && SjisHasTrailingBackslash(listed) && !IsSharePath(listed) && !IsServerPath(listed)
                    ? SjisExcludeTrailingBackslash(listed)
                    : listed;
            std::string dir = SjisExtractFilePath(entry);
            std::string name = SjisExtractFileName(entry);
            // A bare name is taken relative to the current directory.
            if (dir.empty()) {
                char cur[MAX_PATH + 1] = {};
                GetCurrentDirectoryA(sizeof cur, cur);
                dir = SjisIncludeTrailingBackslash(cur);
            }
            DWORD attr = 0;
            // Roots, server paths and shares count as directories without asking the file system;
            // an entry whose attributes cannot be read counts as a file.
            bool isDir = entry == "\\\\" || IsDriveRoot(entry) || IsServerPath(entry) || IsSharePath(entry) ||
                         (fs_.Attributes(entry, attr) == 0 && (attr & FILE_ATTRIBUTE_DIRECTORY));
            if (name.empty()) continue;  // a root has no name to give a copy
            // Entries of one folder share their volume's answers, asked once.
            if ((mode_ == fmCopy || mode_ == fmMove) && !SameFileName(dir, placeDir)) {
                placeDir = dir;
                place.dst83 = fs_.ShortNameVolume(dest);
                place.src83 = fs_.ShortNameVolume(dir);
                DWORD a = 0, b = 0;
                // Only the serials tell volumes apart: two shares of one server start alike.
                place.sameVolume = mode_ == fmMove && fs_.VolumeSerial(dir, a) == 0 &&
                                   fs_.VolumeSerial(dest, b) == 0 && a == b;
            }
            switch (mode_) {
            case fmCopy:
                if (isDir) CopyDirItem(dir, name, dest, place, true);
                else CopyFileItem(dir, name, dest, place);
                // Besides the check at the start of each item, a copy also checks for a stop after
                // each top entry.
                CheckStop();
                break;
            case fmMove:
                if (isDir) MoveDirItem(dir, name, dest, place, true);
                else MoveFileItem(dir, name, dest, place);
                break;
            case fmDelete:
                if (isDir) DeleteDirItem(dir + name);
                else DeleteFileItem(dir + name);
                break;
            case fmAttrDate:
                if (isDir) AttrDirItem(dir + name);
                else AttrFileItem(dir + name);
                break;
            }
        }
        result.kind = TFileOpResult::Done;
        result.outcome = fotext::Done;
    } catch (const EUserStop&) {
        result.kind = TFileOpResult::UserStop;
        result.outcome = fotext::UserStop;
    } catch (const EFileOpEnd&) {
        result.kind = TFileOpResult::Aborted;
        result.outcome = fotext::Aborted;
    }
    // Flush runs on every way out, including exceptions, so the last pending position is shown.
    Flush();
    sink_.Finished(result.outcome);
    return result;
}

void TFileOpEngine::CheckStop()
{
    // Pump returning true ends the whole run through EFileOpEnd, not just the current item.
    if (sink_.Pump()) throw EFileOpEnd("中止");
}

void TFileOpEngine::SetItem(const std::string& source, const std::string& target)
{
    shownSource_ = source;
    shownTarget_ = target;
    // A new item starts at position 0. When the gate is closed the change stays dirty until a
    // later call opens it or the final Flush.
    position_ = 0;
    dirty_ = true;
    if (redraw_.Open()) Flush();
}

void TFileOpEngine::SetPosition(int position)
{
    position_ = position;
    dirty_ = true;
    if (redraw_.Open()) Flush();
}

void TFileOpEngine::Flush()
{
    if (!dirty_) return;
    dirty_ = false;
    sink_.Show(shownSource_, shownTarget_, position_);
}

// --- Names and conflicts ---------------------------------------------------

bool TFileOpEngine::TargetName(const std::string& src, const std::string& name, const std::string& dstDir,
                               TPlace place, std::string& target, int& limit)
{
    // The short name is used only when the destination needs 8.3 names and the source volume does
    // not already give them.
    target = place.dst83 && !place.src83 ? fs_.ShortName(src) : name;
    // The limit counts the destination's path, where the name will live.
    const int dirLen = static_cast<int>(dstDir.size());
    // Example: a 40-character dstDir gives min(12, 87) = 12 on an 8.3 destination and 219
    // otherwise; a 130-character dstDir on 8.3 gives -3, so TooDeep is shown.
    limit = place.dst83 ? std::min(12, 127 - dirLen) : 259 - dirLen;
    if (limit > 0) return true;
    prompts_.Message(fotext::TooDeep);
    return false;
}

std::string TFileOpEngine::NameProblem(const std::string& name, int limit, bool dst83) const
{
    if (dst83) {
        const std::string ext = SjisExtractFileExt(name);
        // ext includes its dot, so ".TXT" counts as 4. Example: "ABCDEFGHI.TXT" has a base of 9
        // and fails; a name made of an extension only has a base of 0 and fails.
        const std::size_t base = name.size() - ext.size();
        if (base > 8 || ext.size() > 4 || base == 0) return fotext::Not83;
        return {};
    }
    return static_cast<int>(name.size()) > limit ? fotext::NameTooLong : std::string();
}

int TFileOpEngine::AskName(const std::string& message, std::uint8_t& remembered, bool boxDefault)
{
    // A remembered nonzero answer returns at once. A reply marked for all is stored through the
    // reference into the opt_ field the caller passed.
    if (remembered) return remembered;
    TPromptRequest r;
    r.kind = pkName;
    r.message = message;
    r.sameForAll = boxDefault;
    TPromptReply reply = prompts_.Ask(r);
    if (reply.sameForAll) remembered = static_cast<std::uint8_t>(reply.answer);
    return reply.answer;
}

bool TFileOpEngine::AskNewName(bool sameNameCase, const std::string& current, int limit, std::string& name)
{
    TNameInput in;
    in.caption = sameNameCase ? "ファイル名の変更" : "名前の変更";
    in.label = sameNameCase ? "ファイル名を入力してください" : "新しい名前を入力してください";
    in.initial = current;
    in.maxLength = limit;
    in.buttonStyle = settings_.buttonChar;
    std::string text;
    // A cancelled or empty input returns false and leaves name unchanged.
    if (!prompts_.InputName(in, text) || text.empty()) return false;
    name = text;
    return true;
}

bool TFileOpEngine::SameFile(const std::string& a, const std::string& b)
{
    TFileFacts fa, fb;
    // Facts returns nonzero on failure, and files that cannot both be read are never the same. A
    // fileIndex of 0 is treated as unknown, so two files without an index never match.
    if (fs_.Facts(a, fa) || fs_.Facts(b, fb)) return false;
    return fa.volumeSerial == fb.volumeSerial && fa.fileIndex == fb.fileIndex && fa.fileIndex != 0;
}

bool TFileOpEngine::WithinByIdentity(const std::string& src, const std::string& dir)
{
    TFileFacts s, d;
    if (fs_.Facts(src, s) || s.fileIndex == 0) return false;
    std::string at = SjisExcludeTrailingBackslash(dir);
    // Walks dir and up to 127 of its ancestors, comparing each with src by volume serial and file
    // index. This catches a destination that reaches the source through another name, which a text
    // comparison misses.
    for (int depth = 0; depth < 128 && !at.empty(); ++depth) {
        if (fs_.Facts(at, d) == 0 && d.volumeSerial == s.volumeSerial && d.fileIndex == s.fileIndex) return true;
        const std::string parent = SjisExcludeTrailingBackslash(SjisExtractFilePath(at));
        // A parent that is not shorter means the root has been passed, so the walk stops.
        if (parent.size() >= at.size()) break;
        at = parent;
    }
    return false;
}

int TFileOpEngine::SameFileAnswer(const std::string& src, const std::string& dstDir, const std::string& target,
                                  bool isMove)
{
    TPromptRequest r;
    r.kind = pkSameFile;
    r.isMove = isMove;
    r.path = src;
    r.targetName = target;
    r.targetDir = dstDir;
    const bool known = fs_.Facts(src, r.source) == 0 && fs_.Facts(dstDir + target, r.target) == 0;
    // A remembered SameFileAns skips the prompt. Without it, a pair whose facts cannot be read
    // ends the run, because the dialog needs both.
    int answer = opt_.SameFileAns;
    if (!answer) {
        if (!known) {
            prompts_.Message(fotext::NoFacts);
            return faAbort;
        }
        r.sameForAll = settings_.sameNameCheck;
        TPromptReply reply = prompts_.Ask(r);
        if (reply.sameForAll) opt_.SameFileAns = static_cast<std::uint8_t>(reply.answer);
        answer = reply.answer;
    }
    if (answer == faNewer || answer == faOlder) {
        if (!known) return faSkip;
        // Newer overwrites only when the source's last write is strictly later, and older only
        // when it is strictly earlier; equal times skip. Unknown facts always skip.
        const LONG c = CompareFileTime(&r.source.write, &r.target.write);
        return (answer == faNewer ? c > 0 : c < 0) ? faOverwrite : faSkip;
    }
    return answer;
}

TFileOpEngine::TResolve TFileOpEngine::ResolveFileTarget(const std::string& src, const std::string& dstDir,
                                                         std::string& target, int limit, TPlace place, bool isMove)
{
    // Loops until the target name is settled: each rename puts the new name through every check
    // again.
    for (;;) {
        const std::string path = dstDir + target;
        DWORD attr = 0;
        const bool exists = fs_.Attributes(path, attr) == 0;
        int answer;
        if (exists && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
            answer = AskName(fotext::SameNameDir, opt_.DirExistsAns, settings_.sameNameCheck);
            if (answer == faAbort) throw EFileOpEnd("中止");
            // A directory in the way can only be renamed around or skipped, never overwritten; a
            // cancelled rename skips.
            if (answer == faRename && AskNewName(false, target, limit, target)) continue;
            return rsSkip;
        }
        if (exists) {
            answer = SameFileAnswer(src, dstDir, target, isMove);
            if (answer == faAbort) throw EFileOpEnd("中止");
            if (answer == faRename) {
                if (!AskNewName(true, target, limit, target)) return rsSkip;
                continue;
            }
            if (answer != faOverwrite) return rsSkip;
            // Overwriting a file with itself would destroy it.
            if (SameFile(src, path)) {
                prompts_.Message(std::string(fotext::SameFile) + "\r\n" + path);
                return rsSkip;
            }
            return rsOverwrite;
        }
        // A free name must still fit the limit, or 8.3 on such a destination, before it is used as
        // new.
        const std::string problem = NameProblem(target, limit, place.dst83);
        if (problem.empty()) return rsNew;
        answer = AskName(problem, opt_.NameLenAns, settings_.tooLongNameCheck);
        if (answer == faAbort) throw EFileOpEnd("中止");
        if (answer == faRename && AskNewName(false, target, limit, target)) continue;
        return rsSkip;
    }
}

bool TFileOpEngine::ConfirmSpecial(const std::string& path, DWORD attr, bool isMove)
{
    if (!(attr & kSpecialAttr)) return true;
    int answer = opt_.SpecialAttrAns;
    if (!answer) {
        TPromptRequest r;
        r.kind = pkCheckAttr;
        r.isMove = isMove;
        r.path = path;
        r.attr = attr;
        r.sameForAll = settings_.attrCheck;
        TPromptReply reply = prompts_.Ask(r);
        if (reply.sameForAll) opt_.SpecialAttrAns = static_cast<std::uint8_t>(reply.answer);
        answer = reply.answer;
    }
    // Only faProceed goes on; abort ends the run, and any other answer skips this item.
    if (answer == faAbort) throw EFileOpEnd("中止");
    return answer == faProceed;
}

int TFileOpEngine::Failure(const std::string& caption, const std::string& path, const std::string& text)
{
    // Once failures are ignored, every later failure returns fmIgnore without asking.
    if (opt_.IgnoreFailures) return fmIgnore;
    TPromptRequest r;
    r.kind = pkFailure;
    r.caption = caption;
    r.path = path;
    r.message = text;
    TPromptReply reply = prompts_.Ask(r);
    if (reply.sameForAll) opt_.IgnoreFailures = faSkip;
    // Its close box leaves the item (abort), so an item that always fails cannot trap the user.
    if (reply.answer == fmRetry || reply.answer == fmIgnore) return reply.answer;
    throw EFileOpEnd("中止");
}

// --- Data copy -------------------------------------------------------------

std::string TFileOpEngine::TempBeside(const std::string& target, TFsHandle& h)
{
    const std::string dir = SjisExtractFilePath(target);
    // The seed is made once per engine from the tick count and process id, then advanced for every
    // name tried.
    if (tempSeed_ == 0) tempSeed_ = GetTickCount() ^ (GetCurrentProcessId() << 16);
    DWORD err = 0;
    for (int tries = 0; tries < 64; ++tries) {
        char name[16];
        // An 8.3 name, so that it can be made on any volume.
        std::snprintf(name, sizeof name, "$VK%05X.TMP", (tempSeed_++ * 2654435761u) & 0xFFFFF);
        const std::string path = dir + name;
        err = fs_.CreateNew(path, h);
        if (!err) return path;
        // Only a taken name leads to another try. Any other error, or 64 taken names, ends in
        // ECopyFailed naming the target.
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
    throw ECopyFailed(ErrorText(err, target));
}

void TFileOpEngine::CopyData(const std::string& src, const std::string& target, bool overwrite, bool settleTakenName)
{
    TFsHandle hs = nullptr, ht = nullptr;
    DWORD err = fs_.OpenRead(src, hs);
    if (err) throw ECopyFailed(ErrorText(err, src));
    TFileFacts facts;
    if (fs_.HandleFacts(hs, facts)) {
        fs_.Close(hs);
        throw ECopyFailed("サイズを取得できない\r\n" + src);
    }
    // An overwrite goes to a temporary that replaces the target only when
    // complete; a new target is made under its own name, which nothing else
    // had, and removed again when the copy does not complete.
    std::string temp = target;
    if (overwrite) {
        try {
            // The temporary is made in the target's own directory, so the final replacing Move
            // stays inside one directory.
            temp = TempBeside(target, ht);
        } catch (...) {
            fs_.Close(hs);
            // The source handle is closed before the exception continues, so it is closed on every
            // way out.
            throw;
        }
    } else if ((err = fs_.CreateNew(target, ht)) != 0) {
        fs_.Close(hs);
        DWORD attr = 0;
        // Only a name that now exists is handed back as a conflict; other creation errors go to
        // the copy error dialog.
        if (settleTakenName && fs_.Attributes(target, attr) == 0) throw ETargetExists(target);
        throw ECopyFailed(ErrorText(err, target));
    }
    // Anything that ends the copy early removes what was written, so no partial file remains.
    auto fail = [&](auto exception) {
        fs_.Close(ht);
        fs_.Close(hs);
        // temp is either the temporary or the newly created target, so an existing target is never
        // deleted here.
        fs_.DeleteFile(temp);
        throw exception;
    };
    SetPosition(0);
    TCopyBuffer& buffer = shared_.buffer;
    std::uint64_t copied = 0;
    // The size comes from the open source handle. Example: with a 65536-byte buffer and 150000
    // bytes, the reads are 65536, 65536 and 18928 bytes, and the positions shown are 43, 87 and
    // 100.
    while (copied < facts.size) {
        if (sink_.Pump()) fail(EUserStop("中断しました"));
        // The buffer size is read for every chunk, and a chunk never reads past the recorded size.
        const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(buffer.Size(), facts.size - copied));
        DWORD got = 0, put = 0;
        err = fs_.Read(hs, buffer.Data(), want, got);
        if (err) fail(ECopyFailed(ErrorText(err, src)));
        // A source that shrank after its size was read gives a short read and fails, instead of
        // producing a short copy.
        if (got != want) fail(ECopyFailed("読み込みエラー(サイズ不一致)\r\n" + src));
        err = fs_.Write(ht, buffer.Data(), got, put);
        if (err) fail(ECopyFailed(ErrorText(err, target)));
        if (put != got) fail(ECopyFailed("書き込みエラー(サイズ不一致)\r\n" + target));
        copied += got;
        SetPosition(static_cast<int>(copied * 100 / facts.size));
    }
    SetPosition(105);
    if (sink_.Pump()) fail(EUserStop("中断しました"));
    // The times go on through the handle; a rename keeps them. A last write
    // that cannot be read counts as the first day file systems know.
    if (IsZeroFileTime(facts.write)) DateTimeToFileTime(EncodeDate(1980, 1, 1), facts.write);
    fs_.SetHandleTimes(ht, IsZeroFileTime(facts.creation) ? nullptr : &facts.creation,
                       IsZeroFileTime(facts.access) ? nullptr : &facts.access, &facts.write);
    // The source's last access is set back to the value read before copying.
    fs_.SetHandleTimes(hs, nullptr, IsZeroFileTime(facts.access) ? nullptr : &facts.access, nullptr);
    fs_.Close(ht);
    fs_.Close(hs);

    if (overwrite) {
        // Only a complete copy replaces the target.
        DWORD oldAttr = 0;
        // A read-only, hidden or system target is cleared so the replacing move can succeed; its
        // attributes are restored if the move fails.
        const bool cleared = fs_.Attributes(target, oldAttr) == 0 && (oldAttr & kSpecialAttr) &&
                             fs_.SetAttributes(target, 0) == 0;
        err = fs_.Move(temp, target, true);
        if (err) {
            if (cleared) fs_.SetAttributes(target, oldAttr);
            fs_.DeleteFile(temp);
            throw ECopyFailed(ErrorText(err, target));
        }
    }
    // Attributes are set after the move so they land on the final target. A word that is exactly
    // archive is not written, and the new file keeps the attributes it has.
    const DWORD attr = facts.attr & kSettableAttr;
    if (attr != FILE_ATTRIBUTE_ARCHIVE) fs_.SetAttributes(target, attr);
    SetPosition(kBarMax);
}

bool TFileOpEngine::CopyWithRetry(const std::string& src, const std::string& target, bool overwrite,
                                  bool settleTakenName)
{
    for (;;) {
        try {
            CopyData(src, target, overwrite, settleTakenName);
            return true;
        } catch (const ECopyFailed& e) {
            // Only a skip chosen for all is remembered. Retry runs the whole CopyData again, from
            // opening the source on.
            int answer = opt_.CopyErrAns;
            if (!answer) {
                TPromptRequest r;
                r.kind = pkCopyError;
                r.message = e.what();
                r.path = src;
                TPromptReply reply = prompts_.Ask(r);
                answer = reply.answer;
                if (reply.sameForAll && answer == faSkip) opt_.CopyErrAns = faSkip;
            }
            if (answer == faRetry) continue;
            if (answer == faSkip) return false;
            throw EFileOpEnd("中止");
        }
    }
}

// --- Copy ------------------------------------------------------------------

bool TFileOpEngine::CopyFileItem(const std::string& srcDir, const std::string& name, const std::string& dstDir,
                                 TPlace place)
{
    CheckStop();
    // The filter sees the bare name, not the path.
    if (!filter_->Pass(name)) return false;
    const std::string src = srcDir + name;
    std::string target;
    int limit;
    if (!TargetName(src, name, dstDir, place, target, limit)) return false;
    // Most targets are new: their copy starts at once, and a name found
    // taken on the way is settled by the conflict loop before anything is
    // written. This saves a query per file.
    if (!place.dst83 && NameProblem(target, limit, false).empty()) {
        SetItem(src, dstDir + target);
        try {
            return CopyWithRetry(src, dstDir + target, false, true);
        } catch (const ETargetExists&) {
        }
    }
    const TResolve how = ResolveFileTarget(src, dstDir, target, limit, place, false);
    if (how == rsSkip) return false;
    const std::string to = TargetPath(dstDir, target, place.dst83);
    SetItem(src, to);
    return CopyWithRetry(src, to, how == rsOverwrite);
}

bool TFileOpEngine::EnsureDir(const std::string& path, DWORD attr)
{
    DWORD a = 0;
    // An existing directory is accepted as it is; its attributes are not changed.
    if (fs_.Attributes(path, a) == 0 && (a & FILE_ATTRIBUTE_DIRECTORY)) return true;
    const std::string parent = SjisExtractFilePath(SjisExcludeTrailingBackslash(path));
    // A missing parent is created first, recursively, with plain directory attributes.
    if (!parent.empty() && parent.size() < path.size() && fs_.Attributes(parent, a) != 0)
        EnsureDir(SjisExcludeTrailingBackslash(parent), FILE_ATTRIBUTE_DIRECTORY);
    DWORD err = fs_.CreateDir(path);
    if (err == 0) {
        // Example: hidden|archive sets hidden|archive; archive alone sets nothing.
        const DWORD keep = attr & kSettableAttr & ~FILE_ATTRIBUTE_ARCHIVE;
        if (keep) fs_.SetAttributes(path, keep | (attr & FILE_ATTRIBUTE_ARCHIVE));
        return true;
    }
    // A directory that exists after a failed create is accepted; any other failure ends the run.
    if (fs_.Attributes(path, a) == 0 && (a & FILE_ATTRIBUTE_DIRECTORY)) return true;
    prompts_.Message(SysErrorMessage(err) + "\r\n" + path);
    throw EFileOpEnd("中止");
}

void TFileOpEngine::SetTimesAsked(const std::string& path, const FILETIME* c, const FILETIME* a, const FILETIME* w,
                                  std::uint8_t& remembered)
{
    for (;;) {
        DWORD attr = 0;
        // Read-only is cleared for the call and restored afterwards, whatever the result.
        const bool cleared = fs_.Attributes(path, attr) == 0 && (attr & FILE_ATTRIBUTE_READONLY) &&
                             fs_.SetAttributes(path, attr & ~FILE_ATTRIBUTE_READONLY & kSettableAttr) == 0;
        const DWORD err = fs_.SetTimes(path, c, a, w);
        if (cleared) fs_.SetAttributes(path, attr & kSettableAttr);
        if (!err) return;
        // A remembered abort ends the run, and a remembered skip leaves the times unset without
        // asking.
        if (remembered == faAbort) throw EFileOpEnd("中止");
        if (remembered == faSkip) return;
        TPromptRequest r;
        r.kind = pkDateChange;
        r.path = path;
        r.message = path + "\r" + fotext::DateFailed;
        r.sameForAll = settings_.dateChangeCheck;
        TPromptReply reply = prompts_.Ask(r);
        if (reply.answer == faAbort) throw EFileOpEnd("中止");
        if (reply.answer == faRename) continue;  // its "retry"
        // Only a skip chosen for all is remembered.
        if (reply.sameForAll && reply.answer == faSkip) remembered = faSkip;
        return;
    }
}

// Asks until a directory's target in dstDir is free of files and its name
// fits; false when the user skips it. isSource: the target is the source
// directory itself.
bool TFileOpEngine::SettleDirTarget(const std::string& dstDir, std::string& target, int limit, bool dst83,
                                    const std::function<bool(const std::string&)>& isSource)
{
    // An existing directory that is not the source falls through to the name check, so its
    // contents are merged.
    for (;;) {
        const std::string path = dstDir + target;
        DWORD attr = 0;
        int answer = 0;
        if (isSource(path)) {
            answer = AskName(fotext::SameNameDir, opt_.SameDirAns, settings_.sameNameCheck);
        } else if (fs_.Attributes(path, attr) == 0 && !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
            answer = AskName(fotext::SameNameFile, opt_.FileExistsAns, settings_.sameNameCheck);
        } else {
            const std::string problem = NameProblem(target, limit, dst83);
            if (problem.empty()) return true;
            answer = AskName(problem, opt_.NameLenAns, settings_.tooLongNameCheck);
        }
        if (answer == faAbort) throw EFileOpEnd("中止");
        if (answer == faRename && AskNewName(false, target, limit, target)) continue;
        return false;
    }
}

bool TFileOpEngine::CopyDirItem(const std::string& srcDir, const std::string& name, const std::string& dstDir,
                                TPlace place, bool top)
{
    CheckStop();
    const std::string src = srcDir + name;
    TFileFacts facts;
    // A directory whose facts cannot be read is still copied, with plain directory attributes and
    // without setting its times.
    const bool known = fs_.Facts(src, facts) == 0;
    if (known && facts.IsReparse()) {
        // A link to a directory is not followed: it could lead back into the tree.
        prompts_.Message(std::string(fotext::DirLink) + "\r\n" + src);
        return false;
    }
    std::string target;
    int limit;
    if (!TargetName(src, name, dstDir, place, target, limit)) return false;
    const std::string srcFull = Expanded(src);
    // Below the list's entries a target can only lie inside its source when the entry's did.
    if (Inside(srcFull, Expanded(dstDir + target), false) || (top && WithinByIdentity(src, dstDir))) {
        prompts_.Message(fotext::EndlessCopy);
        return false;
    }
    const auto isSource = [&](const std::string& path) {
        // The text comparison applies at every level; the identity comparison applies only to list
        // entries, so copying a directory onto itself is asked under SameDirAns.
        return SameFileName(Expanded(path), srcFull) || (top && SameFile(src, path));
    };
    if (!SettleDirTarget(dstDir, target, limit, place.dst83, isSource)) return false;
    const std::string to = TargetPath(dstDir, target, place.dst83);
    // The target directory is created before listing, so a source that cannot be listed leaves an
    // empty target behind.
    EnsureDir(to, known ? facts.attr : FILE_ATTRIBUTE_DIRECTORY);
    SetItem(src, to);
    std::vector<TDirEntry> entries;
    if (!ListSource(src, entries)) return false;
    bool whole = true;
    for (const TDirEntry& e : entries) {
        if (e.attr & FILE_ATTRIBUTE_DIRECTORY) whole &= CopyDirItem(src + "\\", e.name, to + "\\", place);
        else whole &= CopyFileItem(src + "\\", e.name, to + "\\", place);
    }
    // The times are set after the contents, because writing the children changes the directory's
    // last-write time.
    if (known) SetTimesAsked(to, &facts.creation, &facts.access, &facts.write, opt_.DirDateAns);
    return whole;
}

bool TFileOpEngine::ListSource(const std::string& dir, std::vector<TDirEntry>& entries)
{
    const DWORD err = fs_.List(dir, entries);
    if (!err) return true;
    prompts_.Message(SysErrorMessage(err) + "\r\n" + dir);
    return false;
}

// --- Move ------------------------------------------------------------------

bool TFileOpEngine::RemoveSourceFile(const std::string& path, DWORD attr, const std::string& caption)
{
    for (;;) {
        // Read-only is cleared so the delete can succeed, and it is put back only when the delete
        // still fails.
        const bool cleared = (attr & FILE_ATTRIBUTE_READONLY) && fs_.SetAttributes(path, 0) == 0;
        const DWORD err = fs_.DeleteFile(path);
        if (!err) return true;
        // A source that stays keeps its attributes.
        if (cleared) fs_.SetAttributes(path, attr & kSettableAttr);
        const int answer = Failure(caption, path, fotext::CannotDelete + SysErrorMessage(err) + ")");
        // Retry goes around the loop again; ignore keeps the source.
        if (answer == fmIgnore) return false;
    }
}

bool TFileOpEngine::MoveFileItem(const std::string& srcDir, const std::string& name, const std::string& dstDir,
                                 TPlace place)
{
    CheckStop();
    if (!filter_->Pass(name)) return false;
    const std::string src = srcDir + name;
    DWORD attr = 0;
    // When attributes cannot be read, attr stays 0, so no special-attribute prompt appears.
    fs_.Attributes(src, attr);
    if (!ConfirmSpecial(src, attr, true)) return false;
    std::string target;
    int limit;
    if (!TargetName(src, name, dstDir, place, target, limit)) return false;
    const TResolve how = ResolveFileTarget(src, dstDir, target, limit, place, true);
    if (how == rsSkip) return false;
    const std::string to = TargetPath(dstDir, target, place.dst83);
    SetItem(src, to);
    if (place.sameVolume) {
        for (;;) {
            DWORD old = 0;
            // Like a data overwrite, a target with special attributes is cleared first and
            // restored if the move fails.
            const bool cleared = how == rsOverwrite && fs_.Attributes(to, old) == 0 && (old & kSpecialAttr) &&
                                 fs_.SetAttributes(to, 0) == 0;
            const DWORD err = fs_.Move(src, to, how == rsOverwrite);
            if (!err) {
                SetPosition(kBarMax);
                return true;
            }
            if (cleared) fs_.SetAttributes(to, old & kSettableAttr);
            if (err == ERROR_NOT_SAME_DEVICE) break;  // one serial, two devices: copy and delete
            const int answer = Failure("移動", src, fotext::CannotMove + SysErrorMessage(err) + ")");
            if (answer == fmIgnore) return false;
        }
    }
    // Across volumes the source goes only after its copy is complete.
    if (!CopyWithRetry(src, to, how == rsOverwrite)) return false;
    // The source is deleted only after CopyWithRetry has reported a complete copy.
    return RemoveSourceFile(src, attr, "移動");
}

bool TFileOpEngine::RemoveDirAsked(const std::string& path, const std::string& caption, const std::string& shown)
{
    for (;;) {
        DWORD attr = 0;
        const bool cleared = fs_.Attributes(path, attr) == 0 && (attr & FILE_ATTRIBUTE_READONLY) &&
                             fs_.SetAttributes(path, 0) == 0;
        const DWORD err = fs_.RemoveDir(path);
        if (!err) return true;
        if (cleared) fs_.SetAttributes(path, attr & kSettableAttr);
        const int answer = Failure(caption, shown, fotext::CannotDelete + SysErrorMessage(err) + ")");
        if (answer == fmIgnore) return false;
    }
}

bool TFileOpEngine::MoveDirItem(const std::string& srcDir, const std::string& name, const std::string& dstDir,
                                TPlace place, bool top)
{
    CheckStop();
    const std::string src = srcDir + name;
    TFileFacts facts;
    const bool known = fs_.Facts(src, facts) == 0;
    std::string target;
    if (!ConfirmSpecial(src, known ? facts.attr : 0, true)) return false;
    const std::string srcFull = Expanded(src);
    // Unlike a copy, moving a directory onto itself is refused outright. The check uses the
    // original name because the target is not yet settled.
    if (Inside(srcFull, Expanded(dstDir + name), true) ||
        (top && (WithinByIdentity(src, dstDir) || SameFile(src, dstDir + name)))) {
        prompts_.Message(fotext::EndlessMove);
        return false;
    }
    int limit;
    if (!TargetName(src, name, dstDir, place, target, limit)) return false;
    // No path counts as the source, so an existing directory at the target is merged into.
    if (!SettleDirTarget(dstDir, target, limit, place.dst83, [](const std::string&) { return false; }))
        return false;
    const std::string to = TargetPath(dstDir, target, place.dst83);
    SetItem(src, to);
    if (known && facts.IsReparse()) {
        // A link moves as itself within a volume; across volumes it is not followed.
        DWORD a = 0;
        // A link moves in one step only within one volume and when the target name is free.
        if (place.sameVolume && fs_.Attributes(to, a) != 0) {
            for (;;) {
                const DWORD err = fs_.Move(src, to, false);
                if (!err) return true;
                if (Failure("移動", src, fotext::CannotMove + SysErrorMessage(err) + ")") == fmIgnore) return false;
            }
        }
        prompts_.Message(std::string(fotext::DirLink) + "\r\n" + src);
        return false;
    }
    // The source directory must stay until its children are gone, so the target is created and
    // filled first.
    EnsureDir(to, known ? facts.attr : FILE_ATTRIBUTE_DIRECTORY);
    std::vector<TDirEntry> entries;
    if (!ListSource(src, entries)) return false;
    bool whole = true;
    for (const TDirEntry& e : entries) {
        if (e.attr & FILE_ATTRIBUTE_DIRECTORY) whole &= MoveDirItem(src + "\\", e.name, to + "\\", place);
        else whole &= MoveFileItem(src + "\\", e.name, to + "\\", place);
    }
    if (known) SetTimesAsked(to, &facts.creation, &facts.access, &facts.write, opt_.DirDateAns);
    // What was left behind keeps its directory.
    if (filter_->Active() || !whole) return false;
    return RemoveDirAsked(src, "移動", src + "\\");
}

// --- Delete ----------------------------------------------------------------

bool TFileOpEngine::DeleteFileItem(const std::string& path)
{
    CheckStop();
    if (!filter_->Pass(SjisExtractFileName(path))) return false;
    // A delete shows no source, only the path being removed.
    SetItem("", path);
    DWORD attr = 0;
    fs_.Attributes(path, attr);
    if (!ConfirmSpecial(path, attr, false)) return false;
    const bool removed = RemoveSourceFile(path, attr, "削除");
    SetPosition(kBarMax);
    return removed;
}

bool TFileOpEngine::DeleteDirItem(const std::string& path)
{
    CheckStop();
    SetItem("", path);
    TFileFacts facts;
    const bool known = fs_.Facts(path, facts) == 0;
    if (!ConfirmSpecial(path, known ? facts.attr : 0, false)) return false;
    // A link is removed as itself; what it points to stays.
    if (!(known && facts.IsReparse())) {
        std::vector<TDirEntry> entries;
        DWORD err = fs_.List(path, entries);
        if (err) {
            if (Failure("削除", path, fotext::CannotDelete + SysErrorMessage(err) + ")") == fmIgnore) return false;
            // Retry starts the whole item over, including CheckStop and ConfirmSpecial.
            return DeleteDirItem(path);
        }
        bool whole = true;
        for (const TDirEntry& e : entries) {
            const std::string child = path + "\\" + e.name;
            if ((e.attr & FILE_ATTRIBUTE_DIRECTORY)) whole &= DeleteDirItem(child);
            else whole &= DeleteFileItem(child);
        }
        // The directory is removed only when every child was removed and no filter could have left
        // entries behind.
        if (filter_->Active() || !whole) return false;
    }
    SetPosition(100);
    const bool removed = RemoveDirAsked(path, "削除", path);
    SetPosition(kBarMax);
    return removed;
}

// --- Attributes and dates --------------------------------------------------

void TFileOpEngine::SetAttributesAsked(const std::string& path)
{
    const TAttrDateOpt& ad = opt_.AttrDate;
    if (!ad.ChangeAttr) return;
    for (;;) {
        // Retry sets the same masked word again, and ignore leaves the path as it is.
        const DWORD err = fs_.SetAttributes(path, ad.NewAttr & kSettableAttr);
        if (!err) return;
        if (Failure("属性変更", path, fotext::AttrFailed) == fmIgnore) return;
    }
}

void TFileOpEngine::SetDatesAsked(const std::string& path, std::uint8_t& remembered)
{
    const TAttrDateOpt& ad = opt_.AttrDate;
    if (!ad.ChangeDate) return;
    FILETIME c, a, w;
    // Times that are not set become null, so the path keeps its current value for them.
    const bool hc = ToFileTime(ad.CreationTime, c), ha = ToFileTime(ad.AccessTime, a), hw = ToFileTime(ad.WriteTime, w);
    SetTimesAsked(path, hc ? &c : nullptr, ha ? &a : nullptr, hw ? &w : nullptr, remembered);
}

void TFileOpEngine::AttrFileItem(const std::string& path)
{
    CheckStop();
    SetItem("", path);
    SetAttributesAsked(path);
    // Files and directories keep separate remembered date answers, FileDateAns and DirDateAns.
    SetDatesAsked(path, opt_.FileDateAns);
    SetPosition(kBarMax);
}

void TFileOpEngine::AttrDirItem(const std::string& path)
{
    CheckStop();
    SetItem("", path);
    SetAttributesAsked(path);
    if (opt_.AttrDate.SubDirs) {
        TFileFacts facts;
        std::vector<TDirEntry> entries;
        // Links are changed themselves, never walked into.
        if (!(fs_.Facts(path, facts) == 0 && facts.IsReparse()) && fs_.List(path, entries) == 0) {
            for (const TDirEntry& e : entries) {
                if (e.attr & FILE_ATTRIBUTE_DIRECTORY) AttrDirItem(path + "\\" + e.name);
                else AttrFileItem(path + "\\" + e.name);
            }
        }
    }
    // The directory's own dates are set after its contents have been walked.
    SetDatesAsked(path, opt_.DirDateAns);
}
