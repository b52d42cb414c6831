#pragma once
// The one modal progress dialog of the file operations: it asks for
// confirmation, runs the engine while it shows the item and a bar, and
// shows the outcome. What its buttons mean in each phase is TFileOpSession's;
// this is the window around it, the engine's progress sink and the entries
// the rest of the program calls (TFileOps).

#include <memory>
#include <string>
#include <vector>

#include "fileops/fileopsession.h"
#include "fileops/fileopsink.h"
#include "fileops/opprompts.h"
#include "platform/ui/controls.h"

class TFileOpForm : public TForm, public TFileOpSink, public TFileOps {
public:
    // Button identifiers (not IDOK/IDCANCEL: the session decides when the
    // dialog closes).
    enum { kOkId = 101, kCancelId = 102 };

    // The file system and the prompts are the real ones unless a test gives
    // its own.
    TFileOpForm(TFileOpShared& shared, const TFileOpSettings& settings, HWND owner = nullptr,
                TFileSystem* fs = nullptr, TFileOpPrompts* prompts = nullptr);
    ~TFileOpForm() override;

    // TFileOps: each returns when the dialog has closed.
    void CopyFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle, bool startAtOnce,
                   const TFileOpOpt& opt) override;
    void MoveFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                   const TFileOpOpt& opt) override;
    void DeleteFiles(const std::vector<std::string>& list, int buttonStyle, const TFileOpOpt& opt) override;
    void ChangeAttrDate(const std::vector<std::string>& list, int buttonStyle, bool startAtOnce,
                        const TFileOpOpt& opt) override;
    void SetCopyBufSize(int n) override { shared_.buffer.SetSize(n); }
    int GetCopyBufSize() const override { return shared_.buffer.Size(); }

    const TFileOpSession& Session() const { return session_; }
    // The last run's outcome and the dialog's result (IDOK or IDCANCEL).
    int LastModalResult() const { return lastResult_; }

    // The child windows, for tests and automation.
    TLabel& FirstLine() { return first_; }
    TLabel& EntriesLabel() { return entries_; }
    TLabel& ToLabel() { return to_; }
    TLabel& FromCaption() { return fromCaption_; }
    TLabel& ToCaption() { return toCaption_; }
    TLabel& SourceLabel() { return source_; }
    TLabel& DestLabel() { return dest_; }
    TWindow& Bar() { return bar_; }
    TButton& OkButton() { return ok_; }
    TButton& CancelButton() { return cancel_; }

    // TFileOpSink
    void Started(TFileOpMode mode) override;
    void Show(const std::string& source, const std::string& target, int position) override;
    bool Pump() override;
    void Finished(const std::string& outcome) override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Run(TFileOpMode mode, const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
             bool startAtOnce, const TFileOpOpt& opt);
    void ShowConfirmation();
    void Press(TFileOpSession::TButton button, bool esc);
    void StartOperation();
    void SetRunningLabelsVisible(bool on);

    TFileOpShared& shared_;
    const TFileOpSettings& settings_;
    std::unique_ptr<TFileSystem> ownFs_;
    std::unique_ptr<TWindowPrompts> ownPrompts_;
    TFileSystem& fs_;
    TFileOpPrompts& prompts_;
    TFileOpSession session_;
    HFONT font_ = nullptr;
    TLabel first_, entries_, to_, fromCaption_, toCaption_, source_, dest_, zero_, hundred_;
    TWindow bar_;
    TButton ok_, cancel_;
    TTimeGate pumpGate_{0.03};
    int lastResult_ = 0;
    bool running_ = false;  // inside the engine's run
};
