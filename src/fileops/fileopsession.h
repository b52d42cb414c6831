#pragma once
// What the progress dialog does apart from drawing: its texts while it
// asks, its phases, what OK, Cancel and Esc do in each, starting at once,
// closing when done and clearing the one-shot flags. The dialog window
// forwards its buttons here and draws what this says.

#include <functional>
#include <string>
#include <vector>

#include "fileops/fileopengine.h"

// The entries the main window and the builtins call; each returns when the
// dialog has closed.
class TFileOps {
public:
    virtual ~TFileOps() = default;
    virtual void CopyFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                           bool startAtOnce, const TFileOpOpt& opt) = 0;
    // Starts at once when ForceMoveNoCheck is set.
    virtual void MoveFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                           const TFileOpOpt& opt) = 0;
    virtual void DeleteFiles(const std::vector<std::string>& list, int buttonStyle, const TFileOpOpt& opt) = 0;
    virtual void ChangeAttrDate(const std::vector<std::string>& list, int buttonStyle, bool startAtOnce,
                                const TFileOpOpt& opt) = 0;
    virtual void SetCopyBufSize(int n) = 0;
    virtual int GetCopyBufSize() const = 0;
};

// The second line of the confirmation: the entries, each shortened by the
// caller's shortener (path ellipsis in the line's font) to a width made of
// W (the destination label's width), C and E (the widths of ", " and
// ", ...") and S (the font size in points).
std::string EntriesLine(const std::vector<std::string>& list, int w, int c, int e, int s,
                        const std::function<std::string(const std::string&, int)>& shorten);

class TFileOpSession {
public:
    enum TPhase { phConfirm = 0, phRunning = 1, phFinished = 2 };
    enum TButton { btOk, btCancel };
    struct TReaction {
        bool start = false;   // run the operation (RunOperation)
        bool stop = false;    // the stop request was set
        bool close = false;   // close the dialog
        bool resultOk = false;
    };

    explicit TFileOpSession(TFileOpShared& shared) : shared_(shared) {}

    // False for an empty list: nothing is shown.
    bool Open(TFileOpMode mode, std::vector<std::string> list, std::string destDir, int buttonStyle,
              bool startAtOnce, TFileOpOpt opt);

    TFileOpMode Mode() const { return mode_; }
    TPhase Phase() const { return phase_; }
    const std::vector<std::string>& List() const { return list_; }
    std::string Caption() const { return FileOpCaption(mode_); }
    std::string Question() const { return FileOpQuestion(mode_, static_cast<int>(list_.size())); }
    // "to " and the destination (copy and move; empty otherwise).
    std::string ToLine() const;
    std::string OkCaption() const { return buttonStyle_ == 1 ? "&Yes" : "&OK"; }
    std::string CancelCaption() const { return buttonStyle_ == 1 ? "&No" : "&Cancel"; }
    // The button with the focus when the dialog opens.
    TButton InitialFocus() const { return mode_ == fmCopy || mode_ == fmMove ? btOk : btCancel; }
    bool OkEnabled() const { return phase_ != phRunning; }
    bool CancelEnabled() const { return phase_ != phFinished; }
    bool StopRequested() const { return stop_; }

    // Once, when the dialog is shown: whether it should start as if OK were clicked.
    bool TakeStartAtOnce();
    // A button, or Esc while that button has the focus.
    TReaction Press(TButton button, bool esc = false);
    // Runs the operation; afterwards the phase is "finished" and, when the
    // dialog closes by itself, close is set.
    TReaction RunOperation(TFileOpEngine& engine);
    const TFileOpResult& Result() const { return result_; }
    // The dialog closed, whatever its mode: the one-shot flags are cleared.
    void Closed();

private:
    TFileOpShared& shared_;
    TFileOpMode mode_ = fmCopy;
    std::vector<std::string> list_;
    std::string destDir_;
    int buttonStyle_ = 0;
    TFileOpOpt opt_;
    TPhase phase_ = phConfirm;
    bool stop_ = false;
    bool startAtOnce_ = false;
    bool closeWhenDone_ = false;
    TFileOpResult result_;
};
