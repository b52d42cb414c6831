#pragma once
// The command-line input dialog: a message, an editable combo box with the
// execution history and file-name completion, the show-mode boxes and the
// box that starts the program through the file association.

#include <windows.h>

#include <memory>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"

class TComboCompletion;

struct TInputExecRequest {
    std::string message, text;
    int buttonStyle = 0;
    std::string history;  // one entry per line
};

struct TInputExecAnswer {
    std::string commandLine;
    int showMode = 1;  // 0 minimised, 1 normal, 2 maximised
    bool viaAssociation = false;
};

class TInputExecForm : public TForm {
public:
    TInputExecForm(const TInputExecRequest& request, HWND owner);
    ~TInputExecForm() override;
    // True on OK with a text that is not empty.
    bool Execute(TInputExecAnswer& answer);

    TComboBox& Combo() { return combo_; }
    TCheckBox& MinimiseBox() { return minimise_; }
    TCheckBox& MaximiseBox() { return maximise_; }
    TCheckBox& AssociationBox() { return association_; }
    TButton& OkButton() { return ok_; }
    TButton& CancelButton() { return cancel_; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Confirm(bool fromEnter);
    bool EditKey(WPARAM key);
    void PointAtFirstEntry();

    TInputExecRequest request_;
    TFont font_;
    TLabel label_;
    TComboBox combo_;
    TCheckBox minimise_, maximise_, association_;
    TButton ok_, cancel_;
    std::unique_ptr<TComboCompletion> completion_;
};

constexpr const char* kInputExecFormClass = "TInputExecForm";
