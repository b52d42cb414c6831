/*
 * Shows the confirmation of a copy, move, delete or attribute-and-date change, then runs the
 * operation inside its own modal loop and reports progress there. Run opens the session, fills in
 * the confirmation, centres the window, posts the start message and only then enters ShowModal, so
 * starting at once happens inside the loop. Button presses go to the session, whose reaction
 * either closes the dialog or starts the engine synchronously. While the engine runs, the form is
 * its sink: Started, Show and Finished update the labels and bar, and Pump lets Cancel through and
 * reports a stop request.
 */
#include "fileops/fileopform.h"

#include <commctrl.h>

#include "platform/ui/application.h"

namespace {

// Posted before ShowModal, so it is handled only once the modal loop runs; WndProc then posts a
// click on OK if the session asks to start at once.
constexpr UINT kStartMessage = WM_APP + 1;  // start at once, once the dialog shows
// Posted at the end of StartOperation; its handler sets IDOK only if no result has been set by
// then.
constexpr UINT kCloseMessage = WM_APP + 2;  // a quiet end closes the dialog
constexpr int kWidth = 460;
constexpr int kMargin = 12;
constexpr int kLine = 18;
constexpr int kFontPoints = 11;  // the 15-pixel font in points

// The text shortened with a path ellipsis to the pixel width in the font.
std::string PathEllipsis(HFONT font, const std::string& text, int width)
{
    // A zero or negative width returns the text unshortened.
    if (width <= 0) return text;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::string buffer = text;
    // DT_MODIFYSTRING writes the shortened text back into the buffer and may write a few
    // characters past the input's length; the spare bytes hold them.
    buffer.resize(text.size() + 8);
    // With DT_CALCRECT nothing is drawn: the text is only measured and, with the path ellipsis,
    // rewritten to fit the width.
    RECT r{0, 0, width, kLine};
    DrawTextA(dc, buffer.data(), static_cast<int>(text.size()), &r,
              DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Cuts the buffer at its first null, since the rewritten text can be shorter than the buffer.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// Pixel width of the text in the font on the screen DC, used to take prefixes and separators off a
// label's width.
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

}  // namespace

// When fs or prompts is null, the form creates and owns a Windows file system or window prompts,
// and the references point at whichever is in use.
TFileOpForm::TFileOpForm(TFileOpShared& shared, const TFileOpSettings& settings, HWND owner, TFileSystem* fs,
                         TFileOpPrompts* prompts)
    : shared_(shared),
      settings_(settings),
      ownFs_(fs ? nullptr : std::make_unique<TWinFileSystem>()),
      ownPrompts_(prompts ? nullptr : std::make_unique<TWindowPrompts>()),
      fs_(fs ? *fs : *ownFs_),
      prompts_(prompts ? *prompts : *ownPrompts_),
      session_(shared)
{
    // The progress bar class is registered before bar_ is created from it below.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    Create("TFileOpForm", "", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME);
    // Only prompts the form owns get it as their owner window; supplied prompts are left as they
    // are.
    if (ownPrompts_) ownPrompts_->SetOwner(Handle());
    font_ = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, "ＭＳ Ｐゴシック");
    SetFont(font_, false);
    // With a width of 460 and margins of 12, the inner width is 436.
    const int inner = kWidth - 2 * kMargin;
    struct {
        TLabel* label;
        int x, y, w;
        DWORD style;
    } labels[] = {
        {&first_, kMargin, kMargin, inner, SS_LEFT | SS_NOPREFIX},
        {&entries_, kMargin, kMargin + 24, inner, SS_LEFT | SS_NOPREFIX},
        {&to_, kMargin, kMargin + 48, inner, SS_LEFT | SS_NOPREFIX},
        {&fromCaption_, kMargin, kMargin + 24, 44, SS_LEFT | SS_NOPREFIX},
        {&source_, kMargin + 48, kMargin + 24, inner - 48, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS},
        {&toCaption_, kMargin, kMargin + 48, 44, SS_LEFT | SS_NOPREFIX},
        {&dest_, kMargin + 48, kMargin + 48, inner - 48, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS},
        {&zero_, kMargin, kMargin + 76, 36, SS_LEFT | SS_NOPREFIX},
        {&hundred_, kWidth - kMargin - 40, kMargin + 76, 40, SS_RIGHT | SS_NOPREFIX},
    };
    for (auto& l : labels) {
        l.label->Create(this, "", l.style);
        l.label->SetFont(font_, false);
        l.label->SetBounds(l.x, l.y, l.w, kLine);
    }
    zero_.SetText("0%");
    hundred_.SetText("100%");
    bar_.CreateSystem(PROGRESS_CLASSA, this, WS_CHILD | PBS_SMOOTH);
    // The bar runs from x 52 for 352 pixels, ending at 404, between the "0%" label and the "100%"
    // label at 408.
    bar_.SetBounds(kMargin + 40, kMargin + 76, inner - 84, kLine);
    SendMessageA(bar_.Handle(), PBM_SETRANGE32, 0, 110);
    const int y = kMargin + 106;
    ok_.Create(this, "&OK", kOkId, true);
    cancel_.Create(this, "&Cancel", kCancelId);
    for (TButton* b : {&ok_, &cancel_}) {
        // WS_TABSTOP lets Tab move between the two buttons.
        SetWindowLongA(b->Handle(), GWL_STYLE, GetWindowLongA(b->Handle(), GWL_STYLE) | WS_TABSTOP);
        b->SetFont(font_, false);
    }
    ok_.SetBounds(kWidth / 2 - 90, y, 84, 26);
    cancel_.SetBounds(kWidth / 2 + 6, y, 84, 26);
    // y is 118, so the client area is 460 by 156; AdjustWindowRectEx turns it into the outer size
    // for the caption and frame.
    RECT r{0, 0, kWidth, y + 26 + kMargin};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)), FALSE, 0);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
}

TFileOpForm::~TFileOpForm()
{
    // The window and its controls are destroyed before the font they use is deleted.
    if (Handle()) DestroyWindow(Handle());
    if (font_) DeleteObject(font_);
}

void TFileOpForm::CopyFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                            bool startAtOnce, const TFileOpOpt& opt)
{
    Run(fmCopy, list, destDir, buttonStyle, startAtOnce, opt);
}

void TFileOpForm::MoveFiles(const std::vector<std::string>& list, const std::string& destDir, int buttonStyle,
                            const TFileOpOpt& opt)
{
    // Move and delete never start at once, whatever the caller wants.
    Run(fmMove, list, destDir, buttonStyle, false, opt);
}

void TFileOpForm::DeleteFiles(const std::vector<std::string>& list, int buttonStyle, const TFileOpOpt& opt)
{
    Run(fmDelete, list, "", buttonStyle, false, opt);
}

void TFileOpForm::ChangeAttrDate(const std::vector<std::string>& list, int buttonStyle, bool startAtOnce,
                                 const TFileOpOpt& opt)
{
    Run(fmAttrDate, list, "", buttonStyle, startAtOnce, opt);
}

void TFileOpForm::Run(TFileOpMode mode, const std::vector<std::string>& list, const std::string& destDir,
                      int buttonStyle, bool startAtOnce, const TFileOpOpt& opt)
{
    // If the session refuses the list, no dialog is shown.
    if (!session_.Open(mode, list, destDir, buttonStyle, startAtOnce, opt)) return;
    ShowConfirmation();
    // Centred on the owner (the main window) each time it opens.
    HWND owner = GetWindow(Handle(), GW_OWNER);
    RECT area{}, me{};
    // Without an owner, or if its rectangle cannot be read, the dialog is centred on the work
    // area.
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(Handle(), &me);
    // For example, an owner from 0 to 1000 and a dialog 480 wide give a left edge of 260.
    SetWindowPos(Handle(), nullptr, area.left + (area.right - area.left - (me.right - me.left)) / 2,
                 area.top + (area.bottom - area.top - (me.bottom - me.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageA(Handle(), kStartMessage, 0, 0);
    lastResult_ = ShowModal();
    // Called after the modal loop ends, whatever the result.
    session_.Closed();
}

void TFileOpForm::ShowConfirmation()
{
    SetText(session_.Caption());
    ok_.SetText(session_.OkCaption());
    cancel_.SetText(session_.CancelCaption());
    EnableWindow(ok_.Handle(), TRUE);
    EnableWindow(cancel_.Handle(), TRUE);
    SetRunningLabelsVisible(false);
    for (TLabel* l : {&fromCaption_, &toCaption_, &source_, &dest_}) l->SetText("");
    first_.SetText(session_.Question());
    const int w = to_.Width();
    const std::string to = session_.ToLine();
    // Drops the first three characters of the session's line, puts "to " in front and shortens the
    // path to the width left after "to ".
    to_.SetText(to.empty() ? "" : "to " + PathEllipsis(font_, to.substr(3), w - TextWidth(font_, "to ")));
    to_.SetVisible(true);
    // EntriesLine gets the separator and ellipsis widths and a shortening callback, so the list
    // fits one label width.
    entries_.SetText(EntriesLine(session_.List(), w, TextWidth(font_, ", "), TextWidth(font_, ", ..."), kFontPoints,
                                 [this](const std::string& path, int width) { return PathEllipsis(font_, path, width); }));
    entries_.SetVisible(true);
    SendMessageA(bar_.Handle(), PBM_SETPOS, 0, 0);
    SetActiveControl(session_.InitialFocus() == TFileOpSession::btOk ? static_cast<TWindow*>(&ok_) : &cancel_);
}

void TFileOpForm::SetRunningLabelsVisible(bool on)
{
    for (TWindow* w : {static_cast<TWindow*>(&fromCaption_), static_cast<TWindow*>(&toCaption_),
                       static_cast<TWindow*>(&source_), static_cast<TWindow*>(&dest_), static_cast<TWindow*>(&bar_),
                       static_cast<TWindow*>(&zero_), static_cast<TWindow*>(&hundred_)})
        w->SetVisible(on);
}

void TFileOpForm::Press(TFileOpSession::TButton button, bool esc)
{
    // A closing reaction sets ModalResult, which ends ShowModal; a starting one runs the whole
    // operation inside this handler.
    const TFileOpSession::TReaction r = session_.Press(button, esc);
    if (r.close) {
        ModalResult = r.resultOk ? IDOK : IDCANCEL;
        return;
    }
    if (r.start) StartOperation();
}

void TFileOpForm::StartOperation()
{
    // Only Cancel stays enabled while running; it reaches the session through Pump.
    EnableWindow(ok_.Handle(), FALSE);
    to_.SetVisible(false);
    entries_.SetVisible(false);
    SetRunningLabelsVisible(true);
    cancel_.SetFocus();
    SetActiveControl(&cancel_);
    SendMessageA(bar_.Handle(), PBM_SETPOS, 0, 0);
    pumpGate_.Reset();
    // The engine lives only for this run, with the form as its sink.
    TFileOpEngine engine(fs_, prompts_, *this, shared_, settings_);
    // An unexpected failure leaves the dialog in its running phase with OK
    // disabled; then its close box must still close it.
    struct TRunning {
        // The destructor clears running_ even when RunOperation throws, so the close box no longer
        // routes to Cancel.
        bool& on;
        explicit TRunning(bool& b) : on(b) { on = true; }
        ~TRunning() { on = false; }
    } running(running_);
    const TFileOpSession::TReaction r = session_.RunOperation(engine);
    SetRunningLabelsVisible(false);
    for (TLabel* l : {&fromCaption_, &toCaption_, &source_, &dest_}) l->SetText("");
    EnableWindow(ok_.Handle(), TRUE);
    // After the run only OK is enabled, to close the dialog.
    EnableWindow(cancel_.Handle(), FALSE);
    ok_.SetFocus();
    SetActiveControl(&ok_);
    // The close is posted rather than set here, and its handler keeps any result already set.
    if (r.close) PostMessageA(Handle(), kCloseMessage, 0, 0);
}

void TFileOpForm::Started(TFileOpMode mode)
{
    // Copy and move show From and To captions; the other modes replace the first line with their
    // own title.
    if (mode == fmCopy || mode == fmMove) {
        fromCaption_.SetText("From");
        toCaption_.SetText("To");
    } else {
        first_.SetText(mode == fmDelete ? "Delete" : "属性と日付の変更");
    }
}

void TFileOpForm::Show(const std::string& source, const std::string& target, int position)
{
    source_.SetText(source);
    dest_.SetText(target);
    SendMessageA(bar_.Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

bool TFileOpForm::Pump()
{
    // A look at the queue costs a round trip to the system: by time only.
    if (pumpGate_.Open()) Application().ProcessMessages();
    // The stop request is read after pumping, so a Cancel handled during ProcessMessages is seen
    // on this call.
    return session_.StopRequested();
}

void TFileOpForm::Finished(const std::string& outcome) { first_.SetText(outcome); }

LRESULT TFileOpForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID:
        // Enter presses the button with the focus.
        return MAKELONG(GetFocus() == cancel_.Handle() ? kCancelId : kOkId, DC_HASDEFID);
    case kStartMessage:
        // The click is posted, so it goes through the WM_COMMAND path for OK like a real press.
        if (session_.TakeStartAtOnce()) PostMessageA(ok_.Handle(), BM_CLICK, 0, 0);
        return 0;
    case kCloseMessage:
        // Ignored when the dialog is no longer modal or a result is already set.
        if (Modal() && ModalResult == 0) ModalResult = IDOK;
        return 0;
    case WM_CLOSE:
        // While it runs the close box asks to stop, like Cancel.
        if (running_) {
            Press(TFileOpSession::btCancel, false);
            return 0;
        }
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case kOkId:
            // Presses on a disabled button are ignored, such as OK while the operation runs.
            if (IsWindowEnabled(ok_.Handle())) Press(TFileOpSession::btOk, false);
            return 0;
        case kCancelId:
            if (IsWindowEnabled(cancel_.Handle())) Press(TFileOpSession::btCancel, false);
            return 0;
        case IDCANCEL:  // Esc, on whichever button has the focus
            // Esc passes esc as true, so the session can tell it from a click on the same button.
            Press(GetFocus() == ok_.Handle() ? TFileOpSession::btOk : TFileOpSession::btCancel, true);
            return 0;
        }
        break;
    }
    // Everything not handled above goes to the base form's procedure.
    return TForm::WndProc(message, wParam, lParam);
}
