#pragma once
// The directory input dialog: a label, a combo box with the directory
// history and name completion, a row of drive buttons, and the network
// buttons. An empty text opens the directory chooser.

#include <windows.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

#include "dialogs/dirnetwork.h"
#include "dialogs/filenamecomp.h"
#include "dialogs/netpwform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"

class TNetResourceCache;

struct TInpDirSpec {
    std::string label, text;
    bool directoriesOnly = false;
    int buttonStyle = 0;
    std::string history;  // one entry per line
    std::string fontName = "ＭＳ Ｐゴシック";
    int fontSize = 11;
    // The network cache: completion offers its servers and shares, and the
    // chooser opened on an empty text lists them and asks for passwords.
    const TNetCompletionSource* netCompletion = nullptr;
    const TNetResourceCache* net = nullptr;
    TNetAccess* access = nullptr;
};

// Splits a history text into its lines (CR LF or LF; empty lines dropped).
std::vector<std::string> HistoryLines(const std::string& text);

// A label over an editable combo box holding the history and the text, both
// the client width less the 8-pixel margins; y is the label's top and moves
// below the combo box.
void CreateHistoryInput(TWindow* parent, TLabel& label, TComboBox& combo, HFONT font, const std::string& labelText,
                        const std::string& history, const std::string& text, int clientWidth, int& y);

// The directory dialogs' buttons: OK, Cancel, connect, disconnect and
// refresh; style 1 says Yes and No and connects with C. arrows ends the
// network buttons' captions.
std::vector<std::string> DirectoryButtonCaptions(int buttonStyle, const std::string& arrows);

// DM_GETDEFID of the directory dialogs: the focused one of these buttons is
// the default, otherwise OK.
LRESULT FocusedDefaultId(std::initializer_list<const TButton*> buttons, int okId);

// The completion key in a combo box: cycles through the candidates of the
// prefix typed before the first press.
class TComboCompletion {
public:
    TComboCompletion(TComboBox& combo, int flags, const TNetCompletionSource* net = nullptr);
    // The next press lists the candidates anew (the network cache changed).
    void Reset()
    {
        comp_.Reset();
        shown_.clear();
    }

private:
    void Press(bool backwards);
    TComboBox& combo_;
    int flags_;
    TFilenameComp comp_;
    std::string prefix_, shown_;
};

class TInpDirForm : public TForm {
public:
    TInpDirForm(const TInpDirSpec& desc, HWND owner, TDirNetwork& network = SystemDirNetwork());
    bool Execute(std::string& text);

    TComboBox& Combo() { return combo_; }
    TButton& DriveButton(int i) { return drives_[static_cast<std::size_t>(i)]; }
    TButton& OkButton() { return ok_; }
    TButton& CancelButton() { return cancel_; }
    // Drive letters present (bit 0 = A:); tests may narrow them.
    void UpdateDrives(DWORD present);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Confirm();
    void NetworkAction(int code);
    TInpDirSpec desc_;
    TDirNetwork& network_;
    TFont font_;
    TLabel label_;
    TComboBox combo_;
    TButton ok_, cancel_, connect_, disconnect_, refresh_;
    std::array<TButton, 26> drives_;
    std::unique_ptr<TComboCompletion> completion_;
    std::string result_;
};

constexpr const char* kInpDirFormClass = "TInpDirForm";
