/*
 * Builds and runs a modal pattern-input dialog. Build measures the prompt and button captions with
 * the dialog font, lays out a wrapped label, an editable combo box filled from a newline-separated
 * history, an optional checkbox and OK/Cancel, and centres the form on its owner or the screen.
 * Execute resets the outputs, installs a key hook for the modal run and focuses the combo. Hooked
 * handles Escape and Enter before the controls see them, and Accept copies the combo text and
 * checkbox state into Pattern and DirsToo. Build must run before Execute, since both use the child
 * controls it creates.
 */
#include "dialogs/reginpform.h"

#include <algorithm>

#include "dialogs/formparts.h"

// Child wrappers are released first, then the form's own window, and the font they were all given
// is deleted last.
TRegInpForm::~TRegInpForm()
{
    label_.reset();
    combo_.reset();
    dirs_.reset();
    ok_.reset();
    cancel_.reset();
    if (Handle()) DestroyWindow(Handle());
    if (font_) DeleteObject(font_);
}

void TRegInpForm::Build(HWND owner, const std::string& prompt, const std::string& history, bool withDirsBox,
                        int buttonStyle)
{
    Create("TRegInpForm", "正規表現の入力", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    font_ = CreateDialogFont();
    SetFont(font_, false);
    // Without the box (the mask input) the caller's prompt is ignored and kMaskPrompt is shown
    // instead.
    const std::string shown = withDirsBox ? prompt : kMaskPrompt;
    // The layout follows the measured texts: the prompt's width (at least
    // room for a useful pattern), one line of the font per row.
    const SIZE text = TextExtent(Handle(), font_, shown);
    const SIZE box = TextExtent(Handle(), font_, "ディレクトリもマーク");
    const SIZE okText = TextExtent(Handle(), font_, OkCaption(buttonStyle));
    const SIZE cancelText = TextExtent(Handle(), font_, CancelCaption(buttonStyle));
    const int line = text.cy;
    // Both buttons share one width: the wider caption, at least 60, plus 16 of padding; e.g.
    // captions 40 and 52 wide give 68.
    const int buttonW = std::max<int>({okText.cx, cancelText.cx, 60}) + 16;
    const int buttonH = line + 10;
    // A prompt wider than kMaxWidth wraps onto more lines instead of making
    // the form wider than a screen.
    constexpr int kMaxWidth = 600;
    // The client width is the largest of the capped prompt, the checkbox with room for its square,
    // two buttons with their gap, and 300; e.g. a 700-wide prompt with small buttons gives 600,
    // and the label wraps.
    const int width = std::max<int>({std::min<int>(text.cx, kMaxWidth), box.cx + 24, 2 * buttonW + 8, 300});
    const int labelH = WrappedHeight(Handle(), font_, shown, width);
    const int m = 8;
    int y = m;
    label_ = MakeControl(this, "STATIC", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0, shown, 0, font_, m, y, width, labelH);
    y += labelH + 4;
    // The height given to a drop-down combo also covers its list, so the extra 200 is room for the
    // history.
    combo_ = MakeControl(this, "COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, "", 100, font_, m,
                         y, width, line + 8 + 200);
    std::string rest = history;
    // Splits at each '\n', dropping a trailing '\r' and empty lines; e.g. "a\r\n\nb" adds "a" and
    // "b", and the last piece needs no newline.
    for (std::size_t from = 0; from < rest.size();) {
        std::size_t at = rest.find('\n', from);
        std::string item = rest.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!item.empty() && item.back() == '\r') item.pop_back();
        if (!item.empty()) SendMessageA(combo_->Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        from = at == std::string::npos ? rest.size() : at + 1;
    }
    RECT cr;
    // The next row starts below the combo's real window height, which is the closed box's rather
    // than the height asked for.
    GetWindowRect(combo_->Handle(), &cr);
    y += (cr.bottom - cr.top) + 6;
    dirs_ = MakeControl(this, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, "ディレクトリもマーク", 101, font_, m, y,
                        box.cx + 24, line + 4);
    // The checkbox is created in every case, so dirs_ is never null for DirsBox() and Accept;
    // hidden, it takes no row.
    if (withDirsBox)
        y += line + 10;
    else
        dirs_->SetVisible(false);
    ok_ = std::make_unique<TButton>();
    ok_->Create(this, OkCaption(buttonStyle), IDOK, true);
    ok_->SetFont(font_, false);
    ok_->SetBounds(m + width - 2 * buttonW - 8, y, buttonW, buttonH);
    // OK goes through Accept, so an empty pattern closes the form as cancelled.
    ok_->OnClick = [this] { Accept(); };
    cancel_ = std::make_unique<TButton>();
    cancel_->Create(this, CancelCaption(buttonStyle), IDCANCEL);
    cancel_->SetFont(font_, false);
    cancel_->SetBounds(m + width - buttonW, y, buttonW, buttonH);
    cancel_->OnClick = [this] { ModalResult = IDCANCEL; };
    y += buttonH + m;

    RECT r{0, 0, width + 2 * m, y};
    // The client size becomes a window size for the form's styles before it is centred on the
    // owner's rectangle, or on the screen when there is no owner.
    AdjustWindowRectEx(&r, GetWindowLongA(Handle(), GWL_STYLE), FALSE, GetWindowLongA(Handle(), GWL_EXSTYLE));
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &o);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(Handle(), nullptr, (o.left + o.right - w) / 2, (o.top + o.bottom - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
}

void TRegInpForm::Accept()
{
    Pattern = ControlText(combo_->Handle());
    // The checkbox counts only while visible, so the mask input never reports DirsToo.
    DirsToo = dirs_->Visible() && SendMessageA(dirs_->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    accepted_ = !Pattern.empty();
    ModalResult = accepted_ ? IDOK : IDCANCEL;
}

bool TRegInpForm::Hooked(MSG& msg)
{
    // Only key-downs aimed at this form or a window inside it are handled; returning true consumes
    // the message.
    if (msg.message != WM_KEYDOWN || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != Handle()) return false;
    // The combo's edit is a child of the combo, hence the parent test.
    const bool inCombo = msg.hwnd == combo_->Handle() || GetParent(msg.hwnd) == combo_->Handle();
    const bool dropped = SendMessageA(combo_->Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
    // Escape first closes an open list; only with the list closed does it cancel the form.
    if (msg.wParam == VK_ESCAPE) {
        if (dropped) {
            SendMessageA(combo_->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
            return true;
        }
        ModalResult = IDCANCEL;
        return true;
    }
    // Enter is handled only from the combo; elsewhere it passes on to the focused control.
    if (msg.wParam == VK_RETURN && inCombo) {
        if (dropped) {
            // The highlighted item becomes the text.
            const LRESULT sel = SendMessageA(combo_->Handle(), CB_GETCURSEL, 0, 0);
            SendMessageA(combo_->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
            if (sel != CB_ERR) {
                const LRESULT n = SendMessageA(combo_->Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
                // The buffer has room for the terminating zero and is trimmed to the reported
                // length afterwards; an error length gives an empty text.
                std::string item(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
                SendMessageA(combo_->Handle(), CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item.data()));
                item.resize(static_cast<std::size_t>(n > 0 ? n : 0));
                SetWindowTextA(combo_->Handle(), item.c_str());
            }
            return true;
        }
        // With an empty combo, Enter is consumed and does nothing.
        if (GetWindowTextLengthA(combo_->Handle()) > 0) Accept();
        return true;
    }
    return false;
}

bool TRegInpForm::Execute()
{
    TMessageHook hook([this](MSG& msg) { return Hooked(msg); });
    // Outputs are reset so a second Execute cannot return the previous run's pattern.
    accepted_ = false;
    Pattern.clear();
    DirsToo = false;
    SetActiveControl(combo_.get());
    ShowWindow(Handle(), SW_SHOW);
    ::SetFocus(combo_->Handle());
    ShowModal();
    // The history is the caller's: it goes with the dialog.
    SendMessageA(combo_->Handle(), CB_RESETCONTENT, 0, 0);
    // Only Accept sets accepted_, so any other way of closing returns false.
    return accepted_;
}

bool AskMarkPatternForm(HWND owner, const std::string& prompt, const std::string& history, int buttonStyle,
                        std::string& pattern, bool& dirsToo)
{
    TRegInpForm form;
    form.Build(owner, prompt, history, true, buttonStyle);
    // The outputs are written only when the dialog was accepted.
    if (!form.Execute()) return false;
    pattern = form.Pattern;
    dirsToo = form.DirsToo;
    return true;
}
