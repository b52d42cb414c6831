#pragma once
// The input of a pattern (TRegInpForm, "正規表現の入力"): a prompt, an
// editable combo box over a history, the box "ディレクトリもマーク" when
// marking, OK and Cancel.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

class TRegInpForm : public TForm {
public:
    TRegInpForm() = default;
    ~TRegInpForm() override;

    // withDirsBox: marking (the box is shown, unchecked); otherwise the
    // prompt is the mask prompt and the box hidden. history: one per line.
    void Build(HWND owner, const std::string& prompt, const std::string& history, bool withDirsBox, int buttonStyle);
    // True when accepted with a text that is not empty.
    bool Execute();

    std::string Pattern;
    bool DirsToo = false;

    HWND Combo() const { return combo_->Handle(); }
    HWND DirsBox() const { return dirs_->Handle(); }
    HWND OkButton() const { return ok_->Handle(); }
    HWND CancelButton() const { return cancel_->Handle(); }
    HWND PromptLabel() const { return label_->Handle(); }

private:
    bool Hooked(MSG& msg);
    void Accept();

    std::unique_ptr<TWindow> label_, combo_, dirs_;
    std::unique_ptr<TButton> ok_, cancel_;
    HFONT font_ = nullptr;
    bool accepted_ = false;
};

// The prompt of a mask input.
inline constexpr char kMaskPrompt[] = "マスクを入力してください";

// The marking-pattern dialog over the main window.
bool AskMarkPatternForm(HWND owner, const std::string& prompt, const std::string& history, int buttonStyle,
                        std::string& pattern, bool& dirsToo);
