#pragma once
// The splash window: non-modal, with buttons a running program polls. The
// owner stays disabled while it is open and is enabled again before the
// window goes, however it goes.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

struct TSplashSpec {
    std::string fontName = "ＭＳ Ｐゴシック";
    int fontSize = 11;
    std::string text, caption;
    int textLeft = 0, textTop = 0;
    int left = 0, top = 0;
    int minClientWidth = 0, minClientHeight = 0;
    int defaultButton = 0;
    std::vector<std::string> buttons;
};

class TSplashForm : public TForm {
public:
    // state receives -1 now, then the number of a pressed button or 0 for
    // Escape; -2 once the window is gone.
    TSplashForm(const TSplashSpec& desc, HWND owner, int& state);
    ~TSplashForm() override;

    TLabel& Message() { return message_; }
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TButton& Button(int i) { return *buttons_[static_cast<std::size_t>(i)]; }
    int MessageLeft() const { return messageLeft_; }
    int MessageTop() const { return messageTop_; }
    void SetMessage(const std::string& text, int left, int top);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceMessage(int left, int top);
    void ReleaseOwner();
    HWND owner_;
    int& state_;
    TFont font_;
    TLabel message_;
    std::vector<std::unique_ptr<TButton>> buttons_;
    int messageLeft_ = 0, messageTop_ = 0;
};

// The one splash window of the process and its state.
class TSplash {
public:
    explicit TSplash(HWND owner = nullptr) : owner_(owner) {}
    void SetOwner(HWND owner) { owner_ = owner; }
    // 0 opened; -1 one was open (shown again, its texts kept).
    int Show(const TSplashSpec& desc);
    // 0, or -1 when none was open.
    int Close();
    // -2 none, -1 nothing pressed, 0 Escape, 1..5 the button pressed last.
    int State() const { return form_ && form_->Handle() ? state_ : -2; }
    void ClearState();
    bool Message(std::string& text, int& left, int& top) const;
    void SetMessage(const std::string& text, int left, int top);
    // 0; -1 no splash; -2 a number outside 1..5; -3 that button is not there.
    int ButtonText(int button, std::string& text);
    int SetButtonText(int button, const std::string& text);
    TSplashForm* Form() const { return form_ && form_->Handle() ? form_.get() : nullptr; }

private:
    int CheckButton(int button) const;
    HWND owner_;
    std::unique_ptr<TSplashForm> form_;
    int state_ = -2;
};

constexpr const char* kSplashFormClass = "TSplashForm";
