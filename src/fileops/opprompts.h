#pragma once
// The prompts of the file operations as windows: each built from its
// TPromptSpec (texts, buttons and their answers, the same-for-all box),
// created for one question over the progress dialog and freed afterwards.

#include <memory>
#include <string>
#include <vector>

#include "fileops/fileopopt.h"
#include "dialogs/paninputform.h"
#include "fileops/prompts.h"
#include "platform/ui/controls.h"

// The window class of each prompt kind.
const char* PromptClassName(TPromptKind kind);

// One prompt: the request's lines as labels, the buttons of its kind, the
// box. Enter presses the button with the focus, Esc answers the kind's
// Esc answer, the close box its close answer.
class TPromptForm : public TForm {
public:
    TPromptForm(const TPromptRequest& request, HWND owner);
    ~TPromptForm() override;

    // Shows it modally and gives the answer and the box's final state.
    TPromptReply Ask();

    const TPromptSpec& Desc() const { return desc_; }
    TPromptKind Kind() const { return kind_; }
    TWindow& Button(int i) { return *buttons_[static_cast<std::size_t>(i)]; }
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    // nullptr when the kind has no box.
    TWindow* Box() { return box_.get(); }
    // Every label in order of creation (their window texts are what is read).
    const std::vector<std::unique_ptr<TLabel>>& Labels() const { return labels_; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AddLabel(const std::string& text, int x, int y, int w, int h, DWORD style = SS_LEFT | SS_NOPREFIX);
    void Layout(const TPromptRequest& request);
    void UpdateBoxEnabled();
    int FocusedButton() const;

    TPromptSpec desc_;
    TPromptKind kind_;
    HFONT font_ = nullptr;
    std::vector<std::unique_ptr<TLabel>> labels_;
    std::vector<std::unique_ptr<TButton>> buttons_;
    std::unique_ptr<TWindow> box_;
    int answer_ = 1;
    bool boxAtStart_ = false;
};

// The one-line input the engine asks for a new name, as the program's one
// input prompt shows it.
TPanInputSpec NameInputSpec(const TNameInput& input);

// The prompts the engine asks through, as windows owned by the progress
// dialog (or by the owner given).
class TWindowPrompts : public TFileOpPrompts {
public:
    explicit TWindowPrompts(HWND owner = nullptr) : owner_(owner) {}
    void SetOwner(HWND owner) { owner_ = owner; }

    TPromptReply Ask(const TPromptRequest& request) override;
    bool InputName(const TNameInput& input, std::string& text) override;
    void Message(const std::string& text) override;

private:
    HWND owner_;
};
