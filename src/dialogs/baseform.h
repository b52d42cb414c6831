#pragma once
// The form of a #DLG dialog: built from its TUserDialog, shown modally,
// and the values the user left written back into the description. Its
// window class is TBaseForm, so that automation tools find it.

#include <memory>
#include <string>
#include <vector>

#include "dialogs/filenamecomp.h"
#include "dialogs/userdialog.h"
#include "platform/ui/controls.h"

class TBaseForm : public TForm {
public:
    // net: the network cache whose servers and shares completion offers.
    explicit TBaseForm(TUserDialog& dialog, const TNetCompletionSource* net = nullptr);
    ~TBaseForm() override;

    // Creates the window and one control per part. origin is the main
    // window's top-left corner on the screen (the DIALOG part's SIZE is
    // relative to it); owner the main window.
    void Build(HWND owner, POINT origin);
    // Shows it modally with its key handling hooked into the application
    // (the previous hook comes back however the dialog ends), then writes
    // the parts' values into the description. Returns the dialog result.
    int Execute();

    int DialogResult = kUserDialogCancel;
    // The control of a part (a radio group's frame), nullptr when none.
    HWND PartHandle(int part) const;
    // A radio group's buttons.
    const std::vector<HWND>& RadioButtons(int part) const;
    HFONT DialogFont() const { return font_; }

private:
    struct TPartWindow {
        std::unique_ptr<TWindow> window;
        std::vector<std::unique_ptr<TWindow>> radios;
        std::vector<HWND> radioHandles;
        std::string initialText;
    };
    void CreatePart(int index, POINT offset);
    void CreateRadios(int index, TPartWindow& w, const TUserPart& p, POINT at);
    int PartOf(HWND h) const;
    bool HookedMessage(MSG& msg);
    bool KeyDown(int part, HWND h, WPARAM key);
    bool OneKey(int part, HWND list, unsigned char ch);
    // The completion key in an EDIT or COMBOBOX part with FILENAMECOMP.
    bool CompleteKey(int part, WPARAM key);
    void CloseWith(int result);
    void ReadBack();

    TUserDialog& dialog_;
    std::vector<TPartWindow> parts_;
    std::vector<POINT> offsets_;  // a part's parent origin in the form's client area
    HFONT font_ = nullptr;
    HBRUSH labelBrush_ = nullptr;
    // Completion: the part it runs in, the text that started it and the
    // candidate shown last (any other text starts anew).
    TFilenameComp comp_;
    int compPart_ = -1;
    std::string compPrefix_, compShown_;
};

// Builds and shows the dialog over the main window; the host's
// ShowUserDialog. A window that cannot be made throws std::runtime_error:
// the host turns it into the run's EExitError "ユーザー定義ダイアログを作れない".
int ShowUserDialogForm(TUserDialog& dialog, HWND mainWindow, const TNetCompletionSource* net = nullptr);
