/*
 * Runs two modal rename dialogs over a TRenameRequest and a caller's TRenameFs. TSimpleRenForm
 * works through the names one at a time: Show loads a name, Ok checks the new one and calls
 * RenameOne, and Next advances or ends with IDOK after the last name; Skip calls Next directly.
 * TRegRenForm reads a pattern and a replacement; Start compiles the pattern and posts
 * kStepMessage, and WndProc runs one Step per message, each posting the next, so the modal loop
 * can handle input between names. Each Execute installs a key hook for its modal run, and Build
 * must run before Execute.
 */
#include "dialogs/renameforms.h"

#include <algorithm>

#include "dialogs/formparts.h"
#include "platform/fuzzydict.h"

namespace {

// A private message in the WM_APP range; each one drives one Step.
constexpr UINT kStepMessage = WM_APP + 0x52;
constexpr int kSkipId = 102;
// OK does not always close these forms: it carries an id of its own, not
// IDOK (which the form layer takes as the end of the dialog).
constexpr int kOkId = 103;

void CentreOn(HWND window, HWND owner, int clientW, int clientH)
{
    RECT r{0, 0, clientW, clientH};
    AdjustWindowRectEx(&r, GetWindowLongA(window, GWL_STYLE), FALSE, GetWindowLongA(window, GWL_EXSTYLE));
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &o);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(window, nullptr, (o.left + o.right - w) / 2, (o.top + o.bottom - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Creates, fonts and places a button in one call; isDefault makes it the default push button.
std::unique_ptr<TButton> MakeButton(TWindow* parent, const char* caption, int id, HFONT font, int x, int y, int w, int h,
                                    bool isDefault = false)
{
    auto b = std::make_unique<TButton>();
    b->Create(parent, caption, id, isDefault);
    b->SetFont(font, false);
    b->SetBounds(x, y, w, h);
    return b;
}

// The widest of the texts, as a button needs it.
int ButtonWidth(HWND window, HFONT font, std::initializer_list<const char*> captions)
{
    // At least 60 keeps short captions from giving narrow buttons; e.g. captions 40 and 75 wide
    // give 91.
    int w = 60;
    for (const char* c : captions) w = std::max<int>(w, TextExtent(window, font, c).cx);
    return w + 16;
}

}  // namespace

// --- TSimpleRenForm ------------------------------------------------------

TSimpleRenForm::~TSimpleRenForm()
{
    // Children are released before the form's window is destroyed, and the shared font goes last.
    oldLabel_.reset();
    old_.reset();
    new_.reset();
    message_.reset();
    ok_.reset();
    cancel_.reset();
    skip_.reset();
    if (Handle()) DestroyWindow(Handle());
    if (font_) DeleteObject(font_);
}

void TSimpleRenForm::Build(HWND owner)
{
    Create("TSimpleRenForm", "ファイルのリネーム", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    font_ = CreateDialogFont();
    SetFont(font_, false);
    // line.cy, one text height, sets the height of every row.
    const SIZE line = TextExtent(Handle(), font_, "元の名前");
    // Room for the longest old name, within reason; longer ones scroll.
    int nameW = TextExtent(Handle(), font_, kEnterNewNameText).cx;
    // Each old name gets 12 of margin; the clamp keeps the edits between 300 and 600 wide.
    for (const std::string& n : request_.names) nameW = std::max<int>(nameW, TextExtent(Handle(), font_, n).cx + 12);
    nameW = std::clamp(nameW, 300, 600);
    const int bw = ButtonWidth(Handle(), font_,
                               {OkCaption(request_.buttonStyle), CancelCaption(request_.buttonStyle), "&Skip"});
    const int bh = line.cy + 10, eh = line.cy + 8, m = 8;
    // The width also fits three buttons and their two gaps.
    const int width = std::max(nameW, 3 * bw + 2 * m);
    int y = m;
    oldLabel_ = MakeControl(this, "STATIC", SS_LEFT, 0, "元の名前", 0, font_, m, y, width, line.cy);
    y += line.cy + 2;
    old_ = MakeControl(this, "EDIT", ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE, "", 0, font_, m, y, width, eh);
    y += eh + m;
    // On an 8.3 volume the new name is typed in capitals.
    const DWORD upper = request_.shortNamesOnly ? ES_UPPERCASE : 0;
    new_ = MakeControl(this, "EDIT", WS_TABSTOP | ES_AUTOHSCROLL | upper, WS_EX_CLIENTEDGE, "", 100, font_, m, y, width, eh);
    // The edit accepts one character more than Ok allows (13 against 12 on 8.3 volumes), so an
    // over-long name can be typed and is then reported by Ok.
    SendMessageA(new_->Handle(), EM_LIMITTEXT, static_cast<WPARAM>(request_.shortNamesOnly ? 13 : request_.limit + 1), 0);
    y += eh + 4;
    message_ = MakeControl(this, "STATIC", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, kEnterNewNameText, 0, font_, m, y,
                           width, line.cy);
    y += line.cy + m;
    // x is where the first of three buttons starts so the last ends at the right margin.
    const int x = m + width - 3 * bw - 2 * m;
    // kOkId, not IDOK, so a click runs Ok without ending the modal loop.
    ok_ = MakeButton(this, OkCaption(request_.buttonStyle), kOkId, font_, x, y, bw, bh, true);
    ok_->OnClick = [this] { Ok(); };
    cancel_ = MakeButton(this, CancelCaption(request_.buttonStyle), IDCANCEL, font_, x + bw + m, y, bw, bh);
    cancel_->OnClick = [this] { ModalResult = IDCANCEL; };
    skip_ = MakeButton(this, "&Skip", kSkipId, font_, x + 2 * (bw + m), y, bw, bh);
    skip_->OnClick = [this] { Next(); };
    CentreOn(Handle(), owner, width + 2 * m, y + bh + m);
    SetDialogKeys(true);
}

// Puts the name at index into both edits and selects all of the new one, so typing replaces it;
// index must be within names.
void TSimpleRenForm::Show(std::size_t index)
{
    index_ = index;
    const std::string& name = request_.names[index];
    SetWindowTextA(old_->Handle(), name.c_str());
    SetWindowTextA(new_->Handle(), name.c_str());
    SendMessageA(new_->Handle(), EM_SETSEL, 0, -1);
}

void TSimpleRenForm::Next()
{
    // After the last name, renamed or skipped, the dialog ends with IDOK.
    if (index_ + 1 >= request_.names.size()) {
        ModalResult = IDOK;
        return;
    }
    Show(index_ + 1);
}

void TSimpleRenForm::Ok()
{
    const std::string oldName = request_.names[index_];
    const std::string newName = ControlText(new_->Handle());
    // An empty or unchanged name does nothing; the dialog stays on this name until Skip or Cancel.
    if (newName.empty() || newName == oldName) return;
    // Length is counted in bytes; e.g. with the default limit 259, a 260-byte name is refused here
    // and the focus returns to the edit.
    if (static_cast<int>(newName.size()) > (request_.shortNamesOnly ? 12 : request_.limit)) {
        SetWindowTextA(message_->Handle(), kNameTooLongText);
        ::SetFocus(new_->Handle());
        return;
    }
    // On failure the message line shows RenameOne's text and the same name stays for another try.
    const std::string failure = RenameOne(fs_, request_.dir, oldName, newName, request_.shortNamesOnly);
    if (!failure.empty()) {
        SetWindowTextA(message_->Handle(), failure.c_str());
        ::SetFocus(new_->Handle());
        return;
    }
    // Renamed counts only successful renames; the message line returns to the prompt before moving
    // on.
    ++Renamed;
    SetWindowTextA(message_->Handle(), kEnterNewNameText);
    Next();
}

bool TSimpleRenForm::Hooked(MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != Handle()) return false;
    const bool inEdit = msg.hwnd == new_->Handle();
    // Escape cancels only when the edit already holds the original name or the key came from
    // another control.
    if (msg.wParam == VK_ESCAPE) {
        // The first Escape takes back what was typed.
        if (inEdit && ControlText(new_->Handle()) != request_.names[index_]) {
            SetWindowTextA(new_->Handle(), request_.names[index_].c_str());
            SendMessageA(new_->Handle(), EM_SETSEL, 0, -1);
            return true;
        }
        ModalResult = IDCANCEL;
        return true;
    }
    // Enter in the new-name edit acts as OK; elsewhere it is left to the focused control.
    if (msg.wParam == VK_RETURN && inEdit) {
        Ok();
        return true;
    }
    return false;
}

bool TSimpleRenForm::Execute()
{
    // With no names, false is returned before the hook or the window is set up.
    if (request_.names.empty()) return false;
    TMessageHook hook([this](MSG& msg) { return Hooked(msg); });
    Show(0);
    SetActiveControl(new_.get());
    ShowWindow(Handle(), SW_SHOW);
    ::SetFocus(new_->Handle());
    // Only Next sets IDOK, so true means the end of the list was reached; renames done before a
    // cancel are kept.
    return ShowModal() == IDOK;
}

// --- TRegRenForm ---------------------------------------------------------

TRegRenForm::~TRegRenForm()
{
    patternLabel_.reset();
    pattern_.reset();
    replacementLabel_.reset();
    replacement_.reset();
    ignoreCase_.reset();
    ok_.reset();
    cancel_.reset();
    if (Handle()) DestroyWindow(Handle());
    if (font_) DeleteObject(font_);
}

void TRegRenForm::Build(HWND owner)
{
    Create("TRegRenForm", "ファイルのリネーム(正規表現)", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    font_ = CreateDialogFont();
    SetFont(font_, false);
    // Case-insensitive matching uses this table once Start turns fuzzy matching on.
    matcher_.SetFuzzyDict(TFuzzyCharDict::AsciiCase());
    const SIZE line = TextExtent(Handle(), font_, "マッチした部分に置き変わる文字列");
    const int bw = ButtonWidth(Handle(), font_, {OkCaption(request_.buttonStyle), CancelCaption(request_.buttonStyle)});
    const int bh = line.cy + 10, eh = line.cy + 8, m = 8;
    // The width fits the longer label, at least 300, and two buttons with a gap.
    const int width = std::max<int>({static_cast<int>(line.cx), 300, 2 * bw + m});
    int y = m;
    patternLabel_ = MakeControl(this, "STATIC", SS_LEFT, 0, "マッチさせる部分", 0, font_, m, y, width, line.cy);
    y += line.cy + 2;
    pattern_ = MakeControl(this, "EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, ".+", 100, font_, m, y, width, eh);
    y += eh + m;
    replacementLabel_ = MakeControl(this, "STATIC", SS_LEFT, 0, "マッチした部分に置き変わる文字列", 0, font_, m, y, width, line.cy);
    y += line.cy + 2;
    replacement_ = MakeControl(this, "EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, "", 101, font_, m, y, width, eh);
    y += eh + m;
    const int boxW = TextExtent(Handle(), font_, "大文字・小文字同一視").cx + 24;
    ignoreCase_ = MakeControl(this, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, "大文字・小文字同一視", 102, font_, m, y,
                              boxW, line.cy + 4);
    // Ignore-case starts checked; on 8.3 volumes it is disabled, since Start forces
    // case-insensitive matching there.
    SendMessageA(ignoreCase_->Handle(), BM_SETCHECK, BST_CHECKED, 0);
    if (request_.shortNamesOnly) EnableWindow(ignoreCase_->Handle(), FALSE);
    y += line.cy + 4 + m;
    ok_ = MakeButton(this, OkCaption(request_.buttonStyle), kOkId, font_, m + width - 2 * bw - m, y, bw, bh, true);
    ok_->OnClick = [this] { Start(); };
    cancel_ = MakeButton(this, CancelCaption(request_.buttonStyle), IDCANCEL, font_, m + width - bw, y, bw, bh);
    cancel_->OnClick = [this] { ModalResult = IDCANCEL; };
    CentreOn(Handle(), owner, width + 2 * m, y + bh + m);
    SetDialogKeys(true);
}

// Messages go to ShowMessage when set, otherwise to a warning box titled with the application's
// title.
void TRegRenForm::Say(const std::string& text)
{
    if (ShowMessage)
        ShowMessage(text);
    else
        MessageBoxA(Handle(), text.c_str(), Application().Title.c_str(), MB_OK | MB_ICONWARNING);
}

void TRegRenForm::Start()
{
    // A second OK while the steps run is ignored.
    if (started_) return;
    const std::string pattern = ControlText(pattern_->Handle());
    const std::string replacement = ControlText(replacement_->Handle());
    // An empty pattern, or an empty replacement with ".+" or ".*", keeps the dialog open with the
    // focus on the pattern.
    if (pattern.empty() || (replacement.empty() && (pattern == ".+" || pattern == ".*"))) {
        ::SetFocus(pattern_->Handle());
        return;
    }
    // A pattern that does not compile is reported and left for editing.
    try {
        matcher_.SetPattern(pattern);
    } catch (const EAWKStrError& e) {
        Say(e.what());
        ::SetFocus(pattern_->Handle());
        return;
    }
    // On 8.3 volumes matching always ignores case.
    matcher_.SetFuzzy(request_.shortNamesOnly ||
                      SendMessageA(ignoreCase_->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED);
    // From here OK is disabled and the replacement read-only, so every Step reads the same
    // replacement text.
    started_ = true;
    EnableWindow(ok_->Handle(), FALSE);
    SendMessageA(replacement_->Handle(), EM_SETREADONLY, TRUE, 0);
    // Posted rather than called, so control returns to the modal loop and Escape or Cancel can set
    // ModalResult before the first name.
    PostMessageA(Handle(), kStepMessage, 0, 0);
}

void TRegRenForm::Step()
{
    // Once a close was requested, a step still queued does nothing.
    if (!started_ || ModalResult != 0) return;
    if (next_ >= request_.names.size()) {
        // Names whose new name would leave the folder were left alone.
        if (refused_) Say(kRefusedNameText);
        ModalResult = IDOK;
        return;
    }
    const std::string replacement = ControlText(replacement_->Handle());
    // next_ advances before the step, so a failing name is not retried.
    TRegRenameResult r =
        RegExRenameStep(fs_, matcher_, request_.dir, request_.names[next_++], replacement, request_.shortNamesOnly);
    Results.push_back(r);
    // Refused names are remembered and reported once at the end; Skipped and Unchanged names go on
    // silently.
    if (r.step == TRegRenameStep::Refused) refused_ = true;
    // A failure stops the list with IDCANCEL, so Execute returns false; Results holds every name
    // handled so far, the failed one included.
    if (r.step == TRegRenameStep::Failed) {
        Say(r.message);
        ModalResult = IDCANCEL;
        return;
    }
    PostMessageA(Handle(), kStepMessage, 0, 0);
}

LRESULT TRegRenForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each kStepMessage runs one Step; other messages go to the form.
    if (message == kStepMessage) {
        Step();
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}

bool TRegRenForm::Hooked(MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != Handle()) return false;
    if (msg.wParam == VK_ESCAPE) {
        ModalResult = IDCANCEL;
        return true;
    }
    // Enter walks pattern, then replacement, then OK, moving on only when the needed fields are
    // filled, and is always consumed in the two edits so it never presses OK from them.
    if (msg.wParam != VK_RETURN) return false;
    const bool patternFilled = GetWindowTextLengthA(pattern_->Handle()) > 0;
    if (msg.hwnd == pattern_->Handle()) {
        if (patternFilled) ::SetFocus(replacement_->Handle());
        return true;
    }
    if (msg.hwnd == replacement_->Handle()) {
        if (patternFilled && GetWindowTextLengthA(replacement_->Handle()) > 0) ::SetFocus(ok_->Handle());
        return true;
    }
    return false;
}

bool TRegRenForm::Execute()
{
    TMessageHook hook([this](MSG& msg) { return Hooked(msg); });
    // The pattern edit gets the focus with its text selected, so typing replaces the default ".+".
    SetActiveControl(pattern_.get());
    ShowWindow(Handle(), SW_SHOW);
    ::SetFocus(pattern_->Handle());
    SendMessageA(pattern_->Handle(), EM_SETSEL, 0, -1);
    // True only when Step ran past the last name.
    return ShowModal() == IDOK;
}
