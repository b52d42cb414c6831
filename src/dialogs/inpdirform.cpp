/*
 * Builds the directory input dialog and the combo-box completion it uses. The constructor lays out
 * the history input, 26 drive buttons and a five-button row. It then wires the drive clicks, OK,
 * Cancel and the network buttons, each of which sets result_ and ModalResult for Execute to
 * return. Network actions go through the injected TDirNetwork; a successful one refreshes the
 * cache, resets completion and reads the drive letters again.
 */
#include "dialogs/inpdirform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"
#include "dialogs/seldirform.h"

namespace {
constexpr int kOkId = 501, kCancelId = 502, kConnectId = 503, kDisconnectId = 504, kRefreshId = 505, kDriveId = 510;
}

std::vector<std::string> HistoryLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        // CR is dropped and the text is split on LF, so "a\r\n\r\nb" gives {"a", "b"}.
        if (c == '\r') continue;
        if (c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void CreateHistoryInput(TWindow* parent, TLabel& label, TComboBox& combo, HFONT font, const std::string& labelText,
                        const std::string& history, const std::string& text, int clientWidth, int& y)
{
    const TTextSize t = MeasureText(font, labelText, clientWidth - 16);
    label.Create(parent, labelText, SS_LEFT | SS_NOPREFIX);
    label.SetFont(font, false);
    label.SetBounds(8, y, clientWidth - 16, t.height);
    y += t.height + 4;
    combo.Create(parent);
    combo.SetFont(font, false);
    combo.SetBounds(8, y, clientWidth - 16, 200);
    combo.SetItems(HistoryLines(history));
    combo.SetText(text);
    // Advances by the combo's actual height, not by the 200 passed to SetBounds.
    y += combo.Height() + 8;
}

std::vector<std::string> DirectoryButtonCaptions(int buttonStyle, const std::string& arrows)
{
    const bool yes = buttonStyle == 1;
    return {yes ? "&Yes" : "&OK", yes ? "&No" : "&CANCEL", (yes ? "接続(&C)" : "接続(&N)") + arrows, "切断(&D)" + arrows,
            "更新(&U)" + arrows};
}

LRESULT FocusedDefaultId(std::initializer_list<const TButton*> buttons, int okId)
{
    for (const TButton* b : buttons)
        if (b->Focused()) return MAKELONG(GetDlgCtrlID(b->Handle()), DC_HASDEFID);
    return MAKELONG(okId, DC_HASDEFID);
}

TComboCompletion::TComboCompletion(TComboBox& combo, int flags, const TNetCompletionSource* net)
    : combo_(combo), flags_(flags), comp_(net)
{
    // The combo's tab-key callback drives completion; backwards reverses the cycle.
    combo_.OnTabKey = [this](bool backwards) { Press(backwards); };
}

void TComboCompletion::Press(bool backwards)
{
    std::string text = combo_.Text();
    // A text other than the last completion shown means the user typed, so it becomes the new
    // prefix. While cycling, prefix_ keeps the text first typed, and that is what lets
    // comp_.Complete recognise the cycle.
    if (text != shown_ || shown_.empty()) prefix_ = text;
    std::string next = comp_.Complete(prefix_, flags_, !backwards);
    // When there is no candidate, the typed text is left as it is.
    if (next.empty()) return;
    shown_ = next;
    combo_.SetText(next);
    combo_.SelectEnd();
}

TInpDirForm::TInpDirForm(const TInpDirSpec& desc, HWND owner, TDirNetwork& network)
    : desc_(desc), network_(network), font_(desc.fontName, desc.fontSize)
{
    Create(kInpDirFormClass, "Directoryの入力", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    HFONT f = font_.Handle();
    SetFont(f, false);
    std::vector<std::string> captions = DirectoryButtonCaptions(desc_.buttonStyle, ">>");
    TButtonSize b = StandardButtonSize(f, captions);
    // Drive buttons are at least as wide as the button row is tall.
    int driveW = std::max(CaptionWidth(f, "W") + 10, b.height);
    // The client width is the wider of the drive row and the button row: driveW 20 and b.width 75
    // give max(536, 423) = 536.
    int cw = std::max(26 * driveW + 16, 5 * (b.width + 8) + 8);
    int y = 8;
    CreateHistoryInput(this, label_, combo_, f, desc_.label, desc_.history, desc_.text, cw, y);
    for (int i = 0; i < 26; ++i) {
        TButton& d = drives_[static_cast<std::size_t>(i)];
        d.Create(this, std::string(1, static_cast<char>('A' + i)), kDriveId + i);
        d.SetFont(f, false);
        d.SetBounds(8 + i * driveW, y, driveW, b.height);
        // A drive button closes the dialog at once with a bare drive such as "C:".
        d.OnClick = [this, i] {
            result_ = std::string(1, static_cast<char>('A' + i)) + ":";
            ModalResult = IDOK;
        };
    }
    UpdateDrives(GetLogicalDrives());
    y += b.height + 8;
    CreateButtonRow(this, {&ok_, &cancel_, &connect_, &disconnect_, &refresh_},
                    {kOkId, kCancelId, kConnectId, kDisconnectId, kRefreshId}, captions, f, b, cw, y);
    ok_.OnClick = [this] { Confirm(); };
    cancel_.OnClick = [this] { ModalResult = IDCANCEL; };
    connect_.OnClick = [this] { NetworkAction(network_.Connect(Handle())); };
    disconnect_.OnClick = [this] { NetworkAction(network_.Disconnect(Handle())); };
    // Refresh takes the same path as a successful connect.
    refresh_.OnClick = [this] { NetworkAction(0); };
    completion_ = std::make_unique<TComboCompletion>(
        combo_, desc_.directoriesOnly ? cfDirectories : cfDirectories | cfShares | cfServers, desc_.netCompletion);
    PlaceOverOwner(Handle(), owner, cw, y + b.height + 8);
    SetDialogKeys(true);
    SetActiveControl(&combo_);
}

void TInpDirForm::UpdateDrives(DWORD present)
{
    for (int i = 0; i < 26; ++i) {
        TButton& d = drives_[static_cast<std::size_t>(i)];
        bool on = (present >> i) & 1;
        // Absent drives are blanked and disabled but keep their place in the row.
        d.SetText(on ? std::string(1, static_cast<char>('A' + i)) : "");
        EnableWindow(d.Handle(), on);
    }
}

void TInpDirForm::NetworkAction(int code)
{
    if (code == 0) {
        network_.Refresh();
        // Reset means the next Tab lists candidates from the rebuilt cache. The drives are read
        // again because a connect may have mapped a new letter.
        completion_->Reset();
        UpdateDrives(GetLogicalDrives());
        return;
    }
    // ShowNetworkError stays silent for -1 and 1223, so a cancelled system dialog shows nothing.
    ShowNetworkError(Handle(), code);
}

void TInpDirForm::Confirm()
{
    std::string text = combo_.Text();
    if (!text.empty()) {
        result_ = text;
        ModalResult = IDOK;
        return;
    }
    // Nothing typed: choose it in the directory chooser.
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    TSelDirSpec sel;
    sel.directory = cwd;
    sel.buttonStyle = desc_.buttonStyle;
    sel.history = desc_.history;
    sel.net = desc_.net;
    sel.access = desc_.access;
    sel.netCompletion = desc_.netCompletion;
    TSelDirForm chooser(sel, Handle(), network_);
    std::string chosen;
    // If the chooser is cancelled, the input dialog stays open.
    if (chooser.Execute(chosen)) {
        result_ = chosen;
        ModalResult = IDOK;
    }
}

LRESULT TInpDirForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == DM_GETDEFID) {
        // A focused drive button becomes the default, so Enter picks that drive.
        for (int i = 0; i < 26; ++i)
            if (drives_[static_cast<std::size_t>(i)].Focused()) return MAKELONG(kDriveId + i, DC_HASDEFID);
        return FocusedDefaultId({&cancel_, &connect_, &disconnect_, &refresh_}, kOkId);
    }
    // lParam 0 means the command did not come from a control's notification.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0 && combo_.DroppedDown()) {
        combo_.SetDroppedDown(false);  // Escape closes the drop-down first
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}

bool TInpDirForm::Execute(std::string& text)
{
    // Cleared so that a previous run's result never carries into this one.
    result_.clear();
    if (ShowModal() != IDOK) return false;
    text = result_;
    return true;
}
