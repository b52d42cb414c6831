/*
 * Builds and runs the modal prompt windows of the file operations. TPromptForm takes a
 * TPromptRequest, gets its caption, buttons and answers from PromptSpec, and lays out labels,
 * buttons and an optional same-for-all check box. Ask then shows the form modally and reads back
 * the answer and the box state. WndProc turns clicks into answers through control ids counted from
 * kFirstButtonId, turns Esc into escAnswer and the close box into closeAnswer, and makes Enter
 * press the focused button. TWindowPrompts answers the engine's interface with one new form per
 * question, or a TPanInputForm for a name, each owned by the stored window.
 */
#include "fileops/opprompts.h"

#include <algorithm>

#include "platform/ui/application.h"

namespace {

// Button i gets control id 100 + i, and WndProc subtracts this to find the index again, so the
// button ids must stay below kBoxId.
constexpr int kFirstButtonId = 100;
constexpr int kBoxId = 200;
constexpr int kNoDefaultId = 999;  // Enter with nothing to press
constexpr int kMargin = 12;
constexpr int kLineHeight = 18;
constexpr int kButtonWidth = 78;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 6;

// Each call creates a new font; the caller owns the handle and must delete it, as the destructor
// does with font_.
HFONT PromptFont()
{
    return CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, "ＭＳ Ｐゴシック");
}

// Measures the pixel width of text in font on the screen DC; the old object is selected back
// before the DC is released, so the font can still be deleted later.
int TextWidth(HFONT font, const std::string& text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

// Centres the form on its owner, or on the screen.
void Centre(HWND form, HWND owner, bool onScreen)
{
    RECT r{}, area{};
    GetWindowRect(form, &r);
    // Falls back to the work area when the screen is asked for, when there is no owner, or when
    // the owner's rectangle cannot be read.
    if (onScreen || !owner || !GetWindowRect(owner, &area))
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Example: work area 0..1024 and a form 400 wide gives left = 0 + (1024 - 400) / 2 = 312.
    SetWindowPos(form, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The client size made into the window size of a fixed dialog.
void SetClientSize(HWND form, int w, int h)
{
    // AdjustWindowRectEx enlarges the rectangle by the caption and frame of the form's current
    // styles (FALSE: no menu), so the client area ends up exactly w by h.
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(form, GWL_EXSTYLE)));
    SetWindowPos(form, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;

// Example: attr 0x3 (read-only and hidden) gives "ReadOnly Hidden"; with none of the three bits
// set the result is empty.
std::string AttrNames(DWORD attr)
{
    std::string s;
    auto add = [&](DWORD bit, const char* name) {
        if (!(attr & bit)) return;
        if (!s.empty()) s += " ";
        s += name;
    };
    add(FILE_ATTRIBUTE_READONLY, "ReadOnly");
    add(FILE_ATTRIBUTE_HIDDEN, "Hidden");
    add(FILE_ATTRIBUTE_SYSTEM, "System");
    return s;
}

// The lines of a text split at CR LF, LF or CR.
std::vector<std::string> TextLines(const std::string& text)
{
    // Starts with one empty line, so an empty text still gives one line, and each break opens the
    // next one.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR directly followed by LF counts as a single break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    // A trailing break adds no line: "a\nb\n" gives {"a", "b"}, while "" and "\n" both give {""}.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

// A value outside the enum falls through to the message form's class name.
const char* PromptClassName(TPromptKind kind)
{
    switch (kind) {
    case pkSameFile: return "TSameFileForm";
    case pkName: return "TTooLNForm";
    case pkCheckAttr: return "TCheckAttrForm";
    case pkCopyError: return "TFileOpErrForm";
    case pkDateChange: return "TChgDTForm";
    case pkFailure: return "TFileOpMsgForm";
    }
    return "TFileOpMsgForm";
}

// The order matters: the font must exist before Layout, because TextWidth measures with font_, and
// Layout must run before Centre, which uses the final window size.
TPromptForm::TPromptForm(const TPromptRequest& request, HWND owner)
    : desc_(PromptSpec(request.kind, request.isMove)), kind_(request.kind)
{
    // Only pkFailure takes its caption from the request; for the other kinds the spec's caption is
    // used, which is empty for pkName and pkDateChange.
    const std::string caption = request.kind == pkFailure ? request.caption : desc_.caption;
    Create(PromptClassName(request.kind), caption, owner, kDialogStyle);
    font_ = PromptFont();
    SetFont(font_, false);
    // Until a button is pressed the answer is abort, whatever closes it.
    answer_ = desc_.closeAnswer;
    // The failure prompt's box always starts unticked, whatever the request says.
    boxAtStart_ = request.kind == pkFailure ? false : request.sameForAll;
    Layout(request);
    SetDialogKeys(true);
    Centre(Handle(), owner, desc_.centredOnScreen);
}

// Child controls are destroyed before the form's window, and the font is deleted only after the
// window that used it.
TPromptForm::~TPromptForm()
{
    box_.reset();
    buttons_.clear();
    labels_.clear();
    if (Handle()) DestroyWindow(Handle());
    if (font_) DeleteObject(font_);
}

void TPromptForm::AddLabel(const std::string& text, int x, int y, int w, int h, DWORD style)
{
    auto label = std::make_unique<TLabel>();
    label->Create(this, text, style);
    label->SetFont(font_, false);
    label->SetBounds(x, y, w, h);
    labels_.push_back(std::move(label));
}

void TPromptForm::Layout(const TPromptRequest& request)
{
    // Example: 6 buttons need 6 * 78 + 5 * 6 = 498, so width = 522; 3 buttons need 246, so width =
    // max(270, 360) = 360.
    const int buttonCount = static_cast<int>(desc_.buttons.size());
    const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
    int width = std::max(buttonsWidth + 2 * kMargin, 360);
    int y = kMargin;
    // Computed from width as it stands here, before any kind-specific widening.
    const int inner = [&] { return width - 2 * kMargin; }();
    switch (request.kind) {
    case pkSameFile: {
        // The same-name form is at least 470 wide; its five columns sit at fixed offsets that
        // reach kMargin + 440.
        width = std::max(width, 470);
        AddLabel(request.targetName, kMargin, y, width - 2 * kMargin, kLineHeight);
        y += kLineHeight + 8;
        const TSameFileRow rows[2] = {SameFileRow(request.source), SameFileRow(request.target)};
        const char* names[2] = {SameFileSourceLabel(request.isMove), SameFileTargetLabel(request.isMove)};
        for (int i = 0; i < 2; ++i) {
            AddLabel(names[i], kMargin, y, 60, kLineHeight);
            AddLabel(rows[i].size, kMargin + 60, y, 170, kLineHeight, SS_RIGHT | SS_NOPREFIX);
            AddLabel(rows[i].date, kMargin + 240, y, 80, kLineHeight);
            AddLabel(rows[i].time, kMargin + 322, y, 64, kLineHeight);
            AddLabel(rows[i].attr, kMargin + 390, y, 50, kLineHeight);
            y += kLineHeight + 2;
        }
        break;
    }
    case pkCheckAttr:
        AddLabel(request.path, kMargin, y, inner, kLineHeight, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS);
        y += kLineHeight + 4;
        AddLabel("属性", kMargin, y, 40, kLineHeight);
        AddLabel(AttrNames(request.attr), kMargin + 48, y, inner - 48, kLineHeight);
        y += kLineHeight;
        break;
    case pkFailure: {
        // The width covers the widest of the three lines plus 16 pixels of slack.
        const std::vector<std::string> lines = {request.path, request.message, fotext::Continue};
        int widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, TextWidth(font_, line));
        // Widened to the widest line, never narrower than designed.
        width = std::max(width, widest + 16 + 2 * kMargin);
        AddLabel(request.path, kMargin, y, width - 2 * kMargin, kLineHeight);
        y += kLineHeight;
        AddLabel(request.message, kMargin, y, width - 2 * kMargin, kLineHeight);
        y += kLineHeight + 8;
        AddLabel(fotext::Continue, kMargin, y, width - 2 * kMargin, kLineHeight);
        y += kLineHeight;
        break;
    }
    default:
        // One label per message line; width grows as longer lines are met.
        for (const std::string& line : TextLines(request.message)) {
            width = std::max(width, TextWidth(font_, line) + 16 + 2 * kMargin);
            AddLabel(line, kMargin, y, width - 2 * kMargin, kLineHeight);
            y += kLineHeight;
        }
        break;
    }
    y += 10;

    // Buttons left to right; the failure message spreads its three.
    const int spare = width - buttonsWidth;
    for (int i = 0; i < buttonCount; ++i) {
        auto button = std::make_unique<TButton>();
        button->Create(this, desc_.buttons[static_cast<std::size_t>(i)].caption, kFirstButtonId + i, i == desc_.focus);
        // BS_NOTIFY makes the buttons send BN_SETFOCUS, which WndProc uses to update whether the
        // copy-error box is enabled.
        SetWindowLongA(button->Handle(), GWL_STYLE, GetWindowLongA(button->Handle(), GWL_STYLE) | BS_NOTIFY | WS_TABSTOP);
        button->SetFont(font_, false);
        int x = spare / 2 + i * (kButtonWidth + kButtonGap);
        if (request.kind == pkFailure && buttonCount == 3) {
            // Example: width 360 gives free = 126, so x = 31, 141 and 251, spreading the buttons
            // out instead of packing them together.
            const int free = width - 3 * kButtonWidth;
            x = i == 0 ? free / 4 : i == 1 ? (width - kButtonWidth) / 2 : width - free / 4 - kButtonWidth;
        }
        button->SetBounds(x, y, kButtonWidth, kButtonHeight);
        buttons_.push_back(std::move(button));
    }
    y += kButtonHeight + 8;
    // The box exists only when the spec names one; it takes id kBoxId, outside the button id
    // range.
    if (!desc_.boxCaption.empty()) {
        box_ = std::make_unique<TWindow>();
        box_->CreateSystem("BUTTON", this, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY, 0,
                           desc_.boxCaption.c_str(), kBoxId);
        box_->SetFont(font_, false);
        box_->SetBounds(kMargin, y, 200, kLineHeight + 2);
        SendMessageA(box_->Handle(), BM_SETCHECK, boxAtStart_ ? BST_CHECKED : BST_UNCHECKED, 0);
        y += kLineHeight + 8;
    }
    SetClientSize(Handle(), width, y + 4);
    // Focus is set only for a valid index, so a focus of -1 or one past the end leaves it with the
    // system.
    if (desc_.focus >= 0 && desc_.focus < buttonCount) SetActiveControl(buttons_[static_cast<std::size_t>(desc_.focus)].get());
    // Runs after the focus is set, so the copy-error box starts with the right enabled state.
    UpdateBoxEnabled();
}

int TPromptForm::FocusedButton() const
{
    // Returns -1 when the focus is on the box or on anything other than a button.
    HWND focus = GetFocus();
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->Handle() == focus) return static_cast<int>(i);
    return -1;
}

// The copy error dialog's box may only be ticked together with "next".
void TPromptForm::UpdateBoxEnabled()
{
    // Only the copy-error form with at least three buttons is affected. The box stays enabled
    // while the focus is on button 2 or on the box itself, so tabbing into the box does not
    // disable it.
    if (!box_ || kind_ != pkCopyError || buttons_.size() < 3) return;
    HWND focus = GetFocus();
    EnableWindow(box_->Handle(), focus == box_->Handle() || focus == buttons_[2]->Handle());
}

LRESULT TPromptForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID: {
        // Enter presses the button with the focus.
        const int i = FocusedButton();
        // DC_HASDEFID in the high word marks the id as valid; with no focused button, the unused
        // id makes Enter press nothing.
        return MAKELONG(i >= 0 ? kFirstButtonId + i : kNoDefaultId, DC_HASDEFID);
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Focus notifications are consumed here; only gaining focus refreshes the box.
        if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
            if (code == BN_SETFOCUS) UpdateBoxEnabled();
            return 0;
        }
        if (code != BN_CLICKED) break;
        // IDCANCEL comes from Esc; setting ModalResult ends the modal loop.
        if (id == IDCANCEL) {
            answer_ = desc_.escAnswer;
            ModalResult = IDCANCEL;
            return 0;
        }
        // Ids outside the button range, such as the box's, go on to TForm.
        if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<int>(buttons_.size())) {
            answer_ = desc_.buttons[static_cast<std::size_t>(id - kFirstButtonId)].answer;
            ModalResult = IDOK;
            return 0;
        }
        break;
    }
    // The close answer is set, then default handling closes the form.
    case WM_CLOSE:
        answer_ = desc_.closeAnswer;
        break;
    }
    return TForm::WndProc(message, wParam, lParam);
}

TPromptReply TPromptForm::Ask()
{
    // Reset on every call, so a closed form never reports an answer left from earlier.
    answer_ = desc_.closeAnswer;
    ShowModal();
    TPromptReply reply;
    reply.answer = answer_;
    const bool ticked = box_ && SendMessageA(box_->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    // With boxOnlyWithSkip, a ticked box counts only when the answer is faSkip; any other answer
    // reports false.
    reply.sameForAll = desc_.boxOnlyWithSkip ? ticked && answer_ == faSkip : ticked;
    return reply;
}

// --- the one-line input

TPanInputSpec NameInputSpec(const TNameInput& input)
{
    // Copies the fields one to one; closeAtMax becomes closeAtMaxLength.
    TPanInputSpec desc;
    desc.caption = input.caption;
    desc.label = input.label;
    desc.text = input.initial;
    desc.maxLength = input.maxLength;
    desc.buttonStyle = input.buttonStyle;
    desc.masked = input.masked;
    desc.closeAtMaxLength = input.closeAtMax;
    return desc;
}

// --- the prompts as the engine asks them

TPromptReply TWindowPrompts::Ask(const TPromptRequest& request)
{
    // The form lives only for this call; its destructor destroys the window after the reply has
    // been read.
    TPromptForm form(request, owner_);
    return form.Ask();
}

bool TWindowPrompts::InputName(const TNameInput& input, std::string& text)
{
    TPanInputForm form(NameInputSpec(input), owner_);
    return form.Execute(text);
}

void TWindowPrompts::Message(const std::string& text)
{
    // An exclamation box owned by owner_, which may be null.
    MessageBoxA(owner_, text.c_str(), "Velkano", MB_OK | MB_ICONEXCLAMATION);
}
