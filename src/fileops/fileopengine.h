#pragma once
// The file operation engine: copies, moves and deletes lists of files and
// directory trees and changes their attributes and timestamps, settling
// every conflict and failure through the prompts. Whatever fails or is
// stopped, no source is lost and no partial target is left: a copy goes to
// a temporary name beside its target and replaces it only when complete,
// and a moved source is deleted only after its copy is complete.
//
// The progress dialog confirms, then calls Run; the builtins that copy a
// list of paths build the list and the options and go through the dialog.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileops/copybuffer.h"
#include "fileops/fileopopt.h"
#include "fileops/fileopsink.h"
#include "fileops/filesystem.h"
#include "fileops/prompts.h"

class TAWKStr;
class TOruMaskList;

// The two name patterns of an operation, compiled before any file is
// touched. Construction raises EOruMatchError or EAWKStrError.
class TFileOpNameFilter {
public:
    explicit TFileOpNameFilter(const TFileOpOpt& opt);
    ~TFileOpNameFilter();
    bool Active() const { return active_; }
    bool Pass(const std::string& name) const;

private:
    bool Matches(int which, const std::string& name) const;
    bool active_ = false;
    bool hasExclude_ = false, hasInclude_ = false;
    std::unique_ptr<TAWKStr> regex_[2];
    std::unique_ptr<TOruMaskList> mask_[2];
};

struct TFileOpResult {
    enum TKind { Done, UserStop, Aborted, PatternError } kind = Done;
    std::string outcome;  // the dialog's last first line
    std::string error;    // PatternError: what is wrong with the pattern
};

// Texts of the confirmation.
std::string FileOpCaption(TFileOpMode mode);
std::string FileOpQuestion(TFileOpMode mode, int count);

class TFileOpEngine {
public:
    TFileOpEngine(TFileSystem& fs, TFileOpPrompts& prompts, TFileOpSink& sink, TFileOpShared& shared,
                  const TFileOpSettings& settings);
    ~TFileOpEngine();

    // Runs one operation over the list (full paths); destDir is the
    // destination directory of copy and move, ending with "\".
    TFileOpResult Run(TFileOpMode mode, const std::vector<std::string>& list, const std::string& destDir,
                      TFileOpOpt opt);

private:
    struct TPlace {
        bool dst83 = false, src83 = false, sameVolume = true;
    };
    enum TResolve { rsNew, rsOverwrite, rsSkip };

    void CheckStop();
    void SetItem(const std::string& source, const std::string& target);
    void SetPosition(int position);
    void Flush();

    bool CopyFileItem(const std::string& srcDir, const std::string& name, const std::string& dstDir, TPlace place);
    // top: an entry of the list, where the target is also compared by identity with the source.
    bool CopyDirItem(const std::string& srcDir, const std::string& name, const std::string& dstDir, TPlace place,
                     bool top = false);
    bool MoveFileItem(const std::string& srcDir, const std::string& name, const std::string& dstDir, TPlace place);
    bool MoveDirItem(const std::string& srcDir, const std::string& name, const std::string& dstDir, TPlace place,
                     bool top = false);
    bool DeleteFileItem(const std::string& path);
    bool DeleteDirItem(const std::string& path);
    void AttrFileItem(const std::string& path);
    void AttrDirItem(const std::string& path);

    // Steps shared by the procedures above.
    bool TargetName(const std::string& src, const std::string& name, const std::string& dstDir, TPlace place,
                    std::string& target, int& limit);
    TResolve ResolveFileTarget(const std::string& src, const std::string& dstDir, std::string& target, int limit,
                               TPlace place, bool isMove);
    std::string NameProblem(const std::string& name, int limit, bool dst83) const;
    int AskName(const std::string& message, std::uint8_t& remembered, bool boxDefault);
    bool AskNewName(bool sameNameCase, const std::string& current, int limit, std::string& name);
    bool SettleDirTarget(const std::string& dstDir, std::string& target, int limit, bool dst83,
                         const std::function<bool(const std::string&)>& isSource);
    int SameFileAnswer(const std::string& src, const std::string& dstDir, const std::string& target, bool isMove);
    bool SameFile(const std::string& a, const std::string& b);
    // Whether the directory dir, or one of its parents, is the directory src
    // itself, reached by any path (another name, a short name, a share).
    bool WithinByIdentity(const std::string& src, const std::string& dir);
    bool ConfirmSpecial(const std::string& path, DWORD attr, bool isMove);
    int Failure(const std::string& caption, const std::string& path, const std::string& text);
    // settleTakenName: a new target's name found taken raises ETargetExists
    // for the caller to settle, instead of counting as a failed copy.
    bool CopyWithRetry(const std::string& src, const std::string& target, bool overwrite,
                       bool settleTakenName = false);
    void CopyData(const std::string& src, const std::string& target, bool overwrite, bool settleTakenName);
    std::string TempBeside(const std::string& target, TFsHandle& h);
    bool EnsureDir(const std::string& path, DWORD attr);
    void SetTimesAsked(const std::string& path, const FILETIME* c, const FILETIME* a, const FILETIME* w,
                       std::uint8_t& remembered);
    bool RemoveSourceFile(const std::string& path, DWORD attr, const std::string& caption);
    bool RemoveDirAsked(const std::string& path, const std::string& caption, const std::string& shown);
    // The entries of a source directory; false, said, when it cannot be listed.
    bool ListSource(const std::string& dir, std::vector<TDirEntry>& entries);
    // What the attribute and date change sets on one item, asked again on failure.
    void SetAttributesAsked(const std::string& path);
    void SetDatesAsked(const std::string& path, std::uint8_t& remembered);

    TFileSystem& fs_;
    TFileOpPrompts& prompts_;
    TFileOpSink& sink_;
    TFileOpShared& shared_;
    const TFileOpSettings& settings_;

    TFileOpMode mode_ = fmCopy;
    TFileOpOpt opt_;
    std::unique_ptr<TFileOpNameFilter> filter_;
    TTimeGate redraw_{0.05};
    std::string shownSource_, shownTarget_;
    int position_ = 0;
    bool dirty_ = false;
    unsigned tempSeed_ = 0;
};
