/*
 * A modeless splash window whose buttons report through a shared state integer instead of closing
 * it. TSplashForm sizes itself to the text and up to five buttons and disables the owner while it
 * exists. It writes into the caller's state the clicked button's 1-based number, 0 for Escape or
 * close, -1 for none yet, and -2 once destroyed. TSplash owns the form: it creates it on Show and
 * destroys it on Close, and its accessors return negative codes when there is no form or a button
 * number is out of range.
 */
#include "dialogs/splashform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"

namespace {
constexpr int kFirstId = 301;
}

TSplashForm::TSplashForm(const TSplashSpec& desc, HWND owner, int& state)
    : owner_(owner), state_(state), font_(desc.fontName, desc.fontSize)
{
    std::vector<std::string> captions = desc.buttons;
    // At most five captions are kept; any extra ones are dropped.
    if (captions.size() > 5) captions.resize(5);
    int n = static_cast<int>(captions.size());
    // No title-bar buttons: the program closes it.
    Create(kSplashFormClass, desc.caption, owner, WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN);
    SetFont(font_.Handle(), false);
    TButtonSize b = StandardButtonSize(font_.Handle(), captions);
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The text wraps at the screen width minus 16, never below 64.
    TTextSize t = MeasureText(font_.Handle(), desc.text, std::max(64, screenW - 16));
    // The width fits the text or the row of buttons, plus margins, and is clipped to the screen
    // but never below the requested minimum; for example, 3 buttons of 80 give 3*88-8+16 = 272.
    int cw = std::max(t.width, n * (b.width + 8) - 8) + 16;
    cw = std::max(std::min(cw, screenW), desc.minClientWidth);
    // The height is the text plus the buttons plus 40, capped to the screen less a caption, then
    // raised to the requested minimum.
    int ch = t.height + b.height + 40;
    ch = std::max(std::min(ch, screenH - GetSystemMetrics(SM_CYCAPTION)), desc.minClientHeight);

    message_.Create(this, desc.text, SS_LEFT | SS_NOPREFIX);
    message_.SetFont(font_.Handle(), false);
    int top = ch - 8 - b.height;
    std::vector<int> lefts = SpreadButtons(cw, n, b.width);
    // A default index out of range falls back to the first button.
    int defaultIndex = desc.defaultButton >= 0 && desc.defaultButton < n ? desc.defaultButton : 0;
    for (int i = 0; i < n; ++i) {
        auto button = std::make_unique<TButton>();
        button->Create(this, captions[static_cast<std::size_t>(i)], kFirstId + i, i == defaultIndex);
        button->SetFont(font_.Handle(), false);
        button->SetBounds(lefts[static_cast<std::size_t>(i)], top, b.width, b.height);
        // A click stores the 1-based button number, and the window stays open.
        button->OnClick = [this, i] { state_ = i + 1; };
        buttons_.push_back(std::move(button));
    }
    // The message keeps clear of the buttons.
    message_.SetBounds(0, 0, t.width, std::min(t.height, std::max(0, top - 8)));
    SIZE outer = OuterSize(Handle(), cw, ch);
    SetWindowPos(Handle(), nullptr, desc.left, desc.top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceMessage(desc.textLeft, desc.textTop);
    SetDialogKeys(true);
    if (n > 0) SetActiveControl(buttons_[static_cast<std::size_t>(defaultIndex)].get());
    // The state starts at -1, for no answer yet, once the window is built.
    state_ = -1;
    // The owner stays disabled until ReleaseOwner.
    if (owner_) EnableWindow(owner_, FALSE);
    ShowWindow(Handle(), SW_SHOW);
    if (n > 0) buttons_[static_cast<std::size_t>(defaultIndex)]->SetFocus();
}

TSplashForm::~TSplashForm()
{
    ReleaseOwner();
    buttons_.clear();
}

void TSplashForm::ReleaseOwner()
{
    // IsWindow covers an owner that was destroyed first; clearing owner_ makes the second call,
    // from WM_DESTROY and then the destructor, do nothing.
    if (owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
    owner_ = nullptr;
}

void TSplashForm::PlaceMessage(int left, int top)
{
    RECT client = ClientRect();
    int w = message_.Width(), h = message_.Height();
    left = std::max(0, left);
    top = std::max(0, top);
    // A position that would push the message past a client edge falls back to 0 on that axis; for
    // example, left 300 with width 200 in a 400-wide client becomes 0.
    if (left + w > client.right) left = 0;
    if (top + h > client.bottom) top = 0;
    messageLeft_ = left;
    messageTop_ = top;
    message_.SetBounds(left, top, std::min<int>(w, client.right - left), h);
}

void TSplashForm::SetMessage(const std::string& text, int left, int top)
{
    message_.SetText(text);
    TTextSize t = MeasureText(font_.Handle(), text, std::max(16, static_cast<int>(ClientRect().right)));
    // A new message is kept above the buttons, 8 pixels clear of them.
    int limit = buttons_.empty() ? ClientRect().bottom : buttons_[0]->Bounds().top - 8;
    message_.SetBounds(0, 0, t.width, std::max(0, std::min(t.height, limit)));
    PlaceMessage(left, top);
}

LRESULT TSplashForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID:
        // Enter goes to the focused button; with none focused, there is no default.
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            if (buttons_[i]->Focused()) return MAKELONG(kFirstId + static_cast<int>(i), DC_HASDEFID);
        return 0;
    case WM_COMMAND:
        // lParam 0 means the cancel command came from a key, not from a control.
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
            state_ = 0;  // Escape: noted, the window stays
            return 0;
        }
        break;
    case WM_CLOSE:
        state_ = 0;  // Alt+F4 counts as Escape: only the program closes a splash
        return 0;
    case WM_DESTROY:
        // The owner comes back before the window goes, so the activation
        // returns to it.
        ReleaseOwner();
        state_ = -2;
        break;
    }
    return TForm::WndProc(message, wParam, lParam);
}

int TSplash::Show(const TSplashSpec& desc)
{
    // A form that is already there is only shown again, and -1 is returned.
    if (TSplashForm* f = Form()) {
        ShowWindow(f->Handle(), SW_SHOW);
        return -1;
    }
    // Any leftover form is released before the new one is made.
    form_.reset();
    form_ = std::make_unique<TSplashForm>(desc, owner_, state_);
    return 0;
}

int TSplash::Close()
{
    if (!Form()) {
        form_.reset();
        return -1;
    }
    form_.reset();
    // -2 marks the closed state, as WM_DESTROY does.
    state_ = -2;
    return 0;
}

void TSplash::ClearState()
{
    if (Form()) state_ = -1;
}

bool TSplash::Message(std::string& text, int& left, int& top) const
{
    TSplashForm* f = Form();
    if (!f) return false;
    text = f->Message().Text();
    left = f->MessageLeft();
    top = f->MessageTop();
    return true;
}

void TSplash::SetMessage(const std::string& text, int left, int top)
{
    if (TSplashForm* f = Form()) f->SetMessage(text, left, top);
}

int TSplash::CheckButton(int button) const
{
    TSplashForm* f = Form();
    if (!f) return -1;
    // Codes: -1 means no form, -2 a number outside 1..5, -3 one beyond the buttons made, and 0 a
    // valid button.
    if (button < 1 || button > 5) return -2;
    if (button > f->ButtonCount()) return -3;
    return 0;
}

int TSplash::ButtonText(int button, std::string& text)
{
    int r = CheckButton(button);
    // Button numbers are 1-based; the form's buttons are indexed from 0.
    if (r == 0) text = Form()->Button(button - 1).Text();
    return r;
}

int TSplash::SetButtonText(int button, const std::string& text)
{
    int r = CheckButton(button);
    if (r == 0) Form()->Button(button - 1).SetText(text);
    return r;
}
