#pragma once
// The confirmation before the logon ends (log off, shut down, reboot, power
// off, quick reboot): what it shows follows from the request, the system's
// version and whether the shutdown privilege could be obtained.

#include <windows.h>

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/controls.h"
#include "system/shutdown.h"

struct TEndWinLook {
    std::string caption, message;
    bool forceEnabled = true;
    // Shown under the message when the request cannot be made here; OK is
    // disabled then.
    std::string notice;
    bool okEnabled = true;
    // Shown when issuing failed.
    std::string failure;
};

// privilege: whether the shutdown privilege was obtained (NT; ignored for
// log-off, which needs none).
TEndWinLook EndWinLookOf(int code, const TOsVersion& version, bool privilege);

class TEndWinForm : public TForm {
public:
    TEndWinForm(TShutdown& shutdown, const TOsVersion& version, int code, int buttonStyle, HWND owner);
    // True when the request was issued.
    bool Execute();

    TCheckBox& ForceBox() { return force_; }
    TButton& OkButton() { return ok_; }
    TButton& CancelButton() { return cancel_; }
    std::string Notice() const;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Issue();

    TShutdown& shutdown_;
    int code_;
    TEndWinLook look_;
    TFont font_;
    TLabel message_, notice_;
    TCheckBox force_;
    TButton ok_, cancel_;
};

constexpr const char* kEndWinFormClass = "TEndWinForm";
