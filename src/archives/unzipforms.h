#pragma once
// The three windows of Info-ZIP commands: the password prompt, the
// overwrite prompt and the progress window, as forms on the window layer,
// and TUnzipWindows, which offers them to the command adapter
// (UnzipCommands().SetPrompts(&UnzipWindows()) once the main window exists).

#include <windows.h>

#include <memory>
#include <string>

#include "archives/unzipcmds.h"
#include "platform/ui/controls.h"

// Centres the form over the owner's normal (restored) rectangle, moved by
// dx, dy; on the screen without an owner or when its placement cannot be
// read.
void PlaceOverOwner(HWND owner, TForm& form, int dx = 0, int dy = 0);

// "Unzip - PASSWORD": 0 entered, 1 cancel, 2 cancel all (also OK on an
// empty input, and Esc), -1 closed otherwise.
class TUnzPasswordForm : public TForm {
public:
    TUnzPasswordForm(HWND owner, const std::string& prompt, const std::string& entry);
    // Modal; on 0 the typed text is in Password().
    int Execute();
    const std::string& Password() const { return password_; }

    TLabel PromptLabel, FileLabel, NameLabel;
    TEdit PasswordEdit;
    TButton OkButton, CancelButton, CancelAllButton;

private:
    void Answer(int answer);
    HWND owner_;
    int answer_ = -1;
    std::string password_;
};

// "Unzip - Replace": 0 no, 1 yes, 2 all, 3 cancel (also Esc), 4 rename,
// -1 closed otherwise. Without rename the window is narrower.
class TUzReplaceForm : public TForm {
public:
    static constexpr int kWidth = 446, kNarrowWidth = 366;
    TUzReplaceForm(HWND owner, const std::string& fileName, bool offerRename);
    int Execute();

    TWindow Frame;
    TLabel QuestionLabel, NameLabel;
    TButton YesButton, AllButton, NoButton, CancelButton, RenameButton;

private:
    void Answer(int answer);
    HWND owner_;
    int answer_ = -1;
};

// "Unzip": the file being extracted and its size, and a button that asks
// the command to stop. Shown without being modal; its owner is disabled
// while it is open.
class TUzDlgForm : public TForm {
public:
    explicit TUzDlgForm(HWND owner);
    void ShowProgress(const std::string& fileName, unsigned long size);
    bool CancelRequested() const { return cancel_; }

    TLabel FileCaption, SizeCaption, FileLabel, SizeLabel;
    TButton CancelButton;

private:
    bool cancel_ = false;
};

class TUnzipWindows : public TUnzipPrompts {
public:
    ~TUnzipWindows() override;
    int Password(HWND owner, char* buffer, int size, const char* entry, const char* prompt) override;
    int Replace(HWND owner, const char* fileName, bool offerRename) override;
    void ProgressOpen(HWND owner) override;
    bool ProgressUpdate(const char* fileName, unsigned long size) override;
    void ProgressClose() override;
    // The open progress window, for tests; nullptr when none.
    TUzDlgForm* Progress() const { return progress_.get(); }

private:
    std::unique_ptr<TUzDlgForm> progress_;
    HWND progressOwner_ = nullptr;
};

TUnzipWindows& UnzipWindows();
