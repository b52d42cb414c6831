/*
 * Holds the progress dialog's state apart from drawing. Open stores a request and resets to the
 * confirm phase. TakeStartAtOnce and Press turn the dialog's buttons into TReaction values.
 * RunOperation runs the engine synchronously, moving from running to finished. Closed clears the
 * one-shot flags in the shared state.
 */
#include "fileops/fileopsession.h"

#include "platform/sjis.h"

std::string EntriesLine(const std::vector<std::string>& list, int w, int c, int e, int s,
                        const std::function<std::string(const std::string&, int)>& shorten)
{
    // An empty list gives an empty line, and s <= 0 stops a division by zero.
    if (list.empty() || s <= 0) return {};
    const std::size_t n = list.size();
    // With w=300, c=10, e=30 and s=9, one entry gets 300, two get 145 each, three get 840/9=93
    // each, and four or more get 250*3/9=83 each (integer division throughout).
    const int width = n == 1   ? w * 9 / s
                      : n == 2 ? ((w - c) / 2) * 9 / s
                      : n == 3 ? (3 * w - 6 * c) / s
                               : (w - 2 * c - e) * 3 / s;
    std::string line;
    // Only the first three entries are shortened and shown; any more are summed up by the ", ..."
    // suffix.
    for (std::size_t i = 0; i < n && i < 3; ++i) {
        if (i) line += ", ";
        line += shorten(list[i], width);
    }
    if (n > 3) line += ", ...";
    return line;
}

bool TFileOpSession::Open(TFileOpMode mode, std::vector<std::string> list, std::string destDir, int buttonStyle,
                          bool startAtOnce, TFileOpOpt opt)
{
    if (list.empty()) return false;
    mode_ = mode;
    list_ = std::move(list);
    destDir_ = (mode == fmCopy || mode == fmMove) ? SjisIncludeTrailingBackslash(destDir) : std::string();
    buttonStyle_ = buttonStyle;
    opt_ = std::move(opt);
    phase_ = phConfirm;
    stop_ = false;
    // Delete never starts at once. Move starts at once exactly when forceMoveNoCheck is set,
    // whatever the caller passed.
    startAtOnce_ = mode == fmDelete ? false : mode == fmMove ? shared_.forceMoveNoCheck : startAtOnce;
    // Captured at Open, so the flag's value when the dialog opens decides, not its value after the
    // run.
    closeWhenDone_ = shared_.quietFileOpEnd;
    result_ = {};
    return true;
}

std::string TFileOpSession::ToLine() const
{
    return mode_ == fmCopy || mode_ == fmMove ? "to " + destDir_ : std::string();
}

bool TFileOpSession::TakeStartAtOnce()
{
    const bool start = startAtOnce_;
    startAtOnce_ = false;
    return start;
}

TFileOpSession::TReaction TFileOpSession::Press(TButton button, bool esc)
{
    TReaction r;
    switch (phase_) {
    case phConfirm:
        // Esc on OK still closes: only a plain OK click starts the operation.
        if (button == btOk && !esc) r.start = true;
        else r.close = true;  // Cancel, or Esc on either button
        break;
    case phRunning:
        // OK is disabled; Cancel and Esc ask the running operation to stop.
        if (button == btCancel || esc) r.stop = stop_ = true;
        break;
    case phFinished:
        // Only OK closes a finished dialog, and only this path sets resultOk from a button.
        if (button == btOk) r.close = r.resultOk = true;  // Cancel is disabled
        break;
    }
    return r;
}

TFileOpSession::TReaction TFileOpSession::RunOperation(TFileOpEngine& engine)
{
    TReaction r;
    phase_ = phRunning;
    result_ = engine.Run(mode_, list_, destDir_, opt_);
    // Also after a pattern error the dialog finishes, so that it can be closed.
    phase_ = phFinished;
    if (closeWhenDone_) {
        // The flag is cleared on every outcome, but the dialog closes by itself only on Done, so a
        // failure stays open to be read.
        shared_.quietFileOpEnd = false;
        if (result_.kind == TFileOpResult::Done) r.close = r.resultOk = true;
    }
    return r;
}

void TFileOpSession::Closed()
{
    shared_.forceMoveNoCheck = false;
    shared_.quietFileOpEnd = false;
}
