/*
 * Builds the three Info-ZIP windows on the TForm layer and offers them through TUnzipPrompts. The
 * password and replace forms are built for each question and shown modally by Execute, which sets
 * the answer to -1, centres the form over its owner and returns the number that a button stored
 * through Answer. The progress form is kept by TUnzipWindows from ProgressOpen to ProgressClose;
 * it is shown without activation while its owner is disabled. ProgressUpdate pumps messages so
 * that its Cancel button can set the flag the command polls. UnzipWindows hands out one instance
 * for the whole process.
 */
#include "archives/unzipforms.h"

#include <cstring>

#include "platform/ui/application.h"

namespace {

// A stock font, shared by every form here and never deleted by this code.
HFONT DialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// The ids of the buttons that Enter and Esc press.
constexpr int kFirstOwnId = 100;

}  // namespace

void PlaceOverOwner(HWND owner, TForm& form, int dx, int dy)
{
    const int w = form.Width(), h = form.Height();
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    int left, top;
    if (owner && IsWindow(owner) && GetWindowPlacement(owner, &wp)) {
        const RECT& r = wp.rcNormalPosition;
        // Worked case: owner left 100, right 900, form width 300 gives left = 100 + (800 - 300) /
        // 2 = 350, before dx is added.
        left = r.left + (r.right - r.left - w) / 2 + dx;
        top = r.top + (r.bottom - r.top - h) / 2 + dy;
    } else {
        // With no owner, dx and dy are ignored and the form is centred on the primary screen.
        left = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    }
    form.SetBounds(left, top, w, h);
}

// --- the password prompt

TUnzPasswordForm::TUnzPasswordForm(HWND owner, const std::string& prompt, const std::string& entry) : owner_(owner)
{
    Create("TUnzPasswordForm", "Unzip - PASSWORD", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    SetFont(DialogFont(), false);
    SetBounds(0, 0, 300, 150);
    PromptLabel.Create(this, prompt, SS_LEFT | SS_NOPREFIX);
    PromptLabel.SetBounds(8, 8, 276, 16);
    FileLabel.Create(this, "File：");
    FileLabel.SetBounds(8, 30, 40, 16);
    NameLabel.Create(this, entry, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS);
    NameLabel.SetBounds(48, 30, 236, 16);
    PasswordEdit.Create(this, "", ES_AUTOHSCROLL | ES_PASSWORD);
    // Masks the typed text with asterisks on top of the ES_PASSWORD style.
    SendMessageA(PasswordEdit.Handle(), EM_SETPASSWORDCHAR, '*', 0);
    PasswordEdit.SetBounds(8, 52, 276, 22);
    // The Cancel button's id is 100, the ModalResult that Answer(0) would also set.
    OkButton.Create(this, "&OK", IDOK, true);
    OkButton.SetBounds(8, 84, 88, 24);
    CancelButton.Create(this, "&Cancel", kFirstOwnId);
    CancelButton.SetBounds(102, 84, 88, 24);
    // Esc presses the button with IDCANCEL.
    CancelAllButton.Create(this, "Cancel&ALL", IDCANCEL);
    CancelAllButton.SetBounds(196, 84, 88, 24);
    // OK (and Enter in the input) on an empty input gives up on all.
    OkButton.OnClick = [this] {
        password_ = PasswordEdit.Text();
        Answer(password_.empty() ? 2 : 0);
    };
    CancelButton.OnClick = [this] { Answer(1); };
    CancelAllButton.OnClick = [this] { Answer(2); };
    SetActiveControl(&PasswordEdit);
}

void TUnzPasswordForm::Answer(int answer)
{
    answer_ = answer;
    // The ModalResult is offset by 100, so even answer 0 gives a nonzero value (100).
    ModalResult = kFirstOwnId + answer;
}

int TUnzPasswordForm::Execute()
{
    // Resetting to -1 before showing means a form closed without any of its buttons reports -1.
    answer_ = -1;
    PlaceOverOwner(owner_, *this);
    SetDialogKeys(true);
    ShowModal();
    return answer_;
}

// --- the overwrite prompt

TUzReplaceForm::TUzReplaceForm(HWND owner, const std::string& fileName, bool offerRename) : owner_(owner)
{
    Create("TUzReplaceForm", "Unzip - Replace", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    SetFont(DialogFont(), false);
    // The narrow width drops room for the hidden Rename button. Five buttons 86 apart put Rename
    // at x 352, right edge 432, inside 446. Four buttons end at 346, inside 366.
    const int width = offerRename ? kWidth : kNarrowWidth;
    SetBounds(0, 0, width, 140);
    Frame.CreateSystem("BUTTON", this, WS_VISIBLE | BS_GROUPBOX);
    Frame.SetBounds(8, 4, width - 17, 60);
    QuestionLabel.Create(this, "Replace this file ?");
    QuestionLabel.SetBounds(12, 20, 200, 16);
    NameLabel.Create(this, fileName, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS);
    NameLabel.SetBounds(12, 40, width - 25, 16);
    YesButton.Create(this, "&Yes", IDOK, true);
    // The All, No and Rename ids equal the ModalResult their own answers produce (102, 100, 104).
    AllButton.Create(this, "&All Replace", kFirstOwnId + 2);
    NoButton.Create(this, "&No", kFirstOwnId);
    CancelButton.Create(this, "&Cancel", IDCANCEL);
    RenameButton.Create(this, "&Rename", kFirstOwnId + 4);
    int x = 8;
    for (TButton* b : {&YesButton, &AllButton, &NoButton, &CancelButton, &RenameButton}) {
        b->SetBounds(x, 72, 80, 24);
        x += 86;
    }
    RenameButton.SetVisible(offerRename);
    YesButton.OnClick = [this] { Answer(1); };
    AllButton.OnClick = [this] { Answer(2); };
    NoButton.OnClick = [this] { Answer(0); };
    CancelButton.OnClick = [this] { Answer(3); };
    RenameButton.OnClick = [this] { Answer(4); };
    SetActiveControl(&YesButton);
}

void TUzReplaceForm::Answer(int answer)
{
    answer_ = answer;
    ModalResult = kFirstOwnId + answer;
}

int TUzReplaceForm::Execute()
{
    answer_ = -1;
    PlaceOverOwner(owner_, *this);
    SetDialogKeys(true);
    ShowModal();
    return answer_;
}

// --- the progress window

TUzDlgForm::TUzDlgForm(HWND owner)
{
    // No title-bar buttons, above every other window.
    CreateOwn("TUzDlgForm", nullptr, WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, WS_EX_TOPMOST, "Unzip", owner);
    SetFont(DialogFont(), false);
    SetBounds(0, 0, 320, 120);
    FileCaption.Create(this, "File：");
    FileCaption.SetBounds(8, 8, 40, 16);
    FileLabel.Create(this, "", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS);
    FileLabel.SetBounds(48, 8, 256, 16);
    SizeCaption.Create(this, "Size：");
    SizeCaption.SetBounds(8, 28, 40, 16);
    SizeLabel.Create(this, "0 byte");
    SizeLabel.SetBounds(48, 28, 256, 16);
    CancelButton.Create(this, "中断(&C)", IDCANCEL);
    CancelButton.SetBounds(116, 54, 80, 24);
    // Only sets the flag; ProgressUpdate reads it on its next call.
    CancelButton.OnClick = [this] { cancel_ = true; };
}

void TUzDlgForm::ShowProgress(const std::string& fileName, unsigned long size)
{
    FileLabel.SetText(fileName);
    SizeLabel.SetText(std::to_string(size) + " byte");
    // Repaints at once, because the caller may not pump messages until the next file.
    Update();
}

// --- the windows of the command adapter

TUnzipWindows::~TUnzipWindows() { ProgressClose(); }

int TUnzipWindows::Password(HWND owner, char* buffer, int size, const char* entry, const char* prompt)
{
    TUnzPasswordForm form(owner, prompt ? prompt : "", entry ? entry : "");
    int answer = form.Execute();
    // A 9-character entry into an 8-byte buffer keeps 7 characters and the NUL. On any answer
    // other than 0 the buffer is left untouched.
    if (answer == 0 && buffer && size > 0) {
        const std::string& p = form.Password();
        std::size_t n = p.size() < static_cast<std::size_t>(size - 1) ? p.size() : static_cast<std::size_t>(size - 1);
        std::memcpy(buffer, p.data(), n);
        buffer[n] = '\0';
    }
    return answer;
}

int TUnzipWindows::Replace(HWND owner, const char* fileName, bool offerRename)
{
    TUzReplaceForm form(owner, fileName ? fileName : "", offerRename);
    return form.Execute();
}

void TUnzipWindows::ProgressOpen(HWND owner)
{
    // Closing first re-enables the owner of any window still open before a new one disables its
    // owner.
    ProgressClose();
    progress_ = std::make_unique<TUzDlgForm>(owner);
    PlaceOverOwner(owner, *progress_);
    // SW_SHOWNOACTIVATE keeps focus where it was while the form is on top.
    ShowWindow(progress_->Handle(), SW_SHOWNOACTIVATE);
    progressOwner_ = owner;
    if (owner) EnableWindow(owner, FALSE);
}

bool TUnzipWindows::ProgressUpdate(const char* fileName, unsigned long size)
{
    if (!progress_) return false;
    // Once cancel is set, the label is no longer redrawn and messages are no longer pumped.
    if (progress_->CancelRequested()) return true;
    progress_->ShowProgress(fileName ? fileName : "", size);
    // Lets the Cancel click and repaints be handled while the library is busy.
    Application().ProcessMessages();
    // progress_ is tested again, so a window closed while the messages ran reads as no cancel.
    return progress_ && progress_->CancelRequested();
}

void TUnzipWindows::ProgressClose()
{
    HWND owner = progressOwner_;
    // Cleared before the reset, so a second call, such as the one from the destructor, leaves the
    // owner alone.
    progressOwner_ = nullptr;
    progress_.reset();
    // The owner is enabled again only after the progress form is destroyed.
    if (owner) EnableWindow(owner, TRUE);
}

TUnzipWindows& UnzipWindows()
{
    // Created on the first call and destroyed at process exit, when its destructor closes any
    // progress window.
    static TUnzipWindows windows;
    return windows;
}
