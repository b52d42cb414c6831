/*
 * Builds the modal confirmation for ending the session and issues the request through TShutdown
 * when OK is pressed. EndWinLookOf picks the caption, texts and enabled states from the request
 * code, the version and the privilege. The constructor asks for the privilege only where the look
 * depends on it, then lays out a message line, the force box, a notice line and a button row.
 * Issue either closes the dialog with IDOK or shows the failure text and leaves only Cancel
 * usable.
 */
#include "mainwindow/endwinform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"
#include "dialogs/formparts.h"

namespace {
constexpr int kOkId = 701, kCancelId = 702, kForceId = 703;
}

TEndWinLook EndWinLookOf(int code, const TOsVersion& version, bool privilege)
{
    TEndWinLook look;
    switch (code) {
    case ewcLogoff:
        look = {"Velkano - LOGOFF", "Logoffします", true, "", true, "Logoffできませんでした"};
        break;
    case ewcShutdown:
        look = {"Velkano - SHUTDOWN", "Windowsを終了します", true, "", true, "終了できませんでした"};
        break;
    case ewcReboot:
        look = {"Velkano - SYSTEM REBOOT", "Systemを再起動します", true, "", true, "再起動できませんでした"};
        break;
    case ewcPowerOff:
        look = {"Velkano - POWEROFF", "Windows終了後、電源を切断します", true, "", true, "終了できませんでした"};
        break;
    default:
        look = {"Velkano - QUICK REBOOT", "Windowsを再起動します", true, "", true, "再起動できませんでした"};
        break;
    }
    // Outside NT every request keeps OK and the force box enabled, and the notice stays empty.
    if (!version.nt) return look;
    // The force box works from Windows 2000 on.
    look.forceEnabled = version.major > 4;
    if (code == ewcQuickReboot) {
        look.notice = "NTでは無効です";
        look.okEnabled = false;
    } else if (code != ewcLogoff && !privilege) {
        look.forceEnabled = false;
        look.notice = "SHUTDOWN特権を持っていないので無効です";
        look.okEnabled = false;
    }
    return look;
}

TEndWinForm::TEndWinForm(TShutdown& shutdown, const TOsVersion& version, int code, int buttonStyle, HWND owner)
    : shutdown_(shutdown), code_(code), font_("ＭＳ Ｐゴシック", 11)
{
    // Short-circuiting means ObtainPrivilege is called only on NT, and never for log-off or quick
    // reboot. For those two the privilege argument is passed as true.
    const bool needsPrivilege = version.nt && code != ewcLogoff && code != ewcQuickReboot;
    look_ = EndWinLookOf(code, version, !needsPrivilege || shutdown_.ObtainPrivilege());
    Create(kEndWinFormClass, look_.caption, owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    HFONT f = font_.Handle();
    SetFont(f, false);
    const std::vector<std::string> captions = {OkCaption(buttonStyle), CancelCaption(buttonStyle)};
    const TButtonSize b = StandardButtonSize(f, captions);
    const int lineH = FontPixelHeight(f) + 8;
    // The client width is at least 300. Two buttons of 80 pixels give max(300, 208) = 300, and of
    // 140 give 328.
    const int cw = std::max(300, 2 * b.width + 48);
    int y = 12;
    message_.Create(this, look_.message, SS_LEFT | SS_NOPREFIX);
    message_.SetFont(f, false);
    message_.SetBounds(12, y, cw - 24, lineH);
    y += lineH + 4;
    force_.Create(this, "強制的に", kForceId);
    force_.SetFont(f, false);
    force_.SetBounds(12, y, cw - 24, lineH);
    EnableWindow(force_.Handle(), look_.forceEnabled);
    y += lineH + 4;
    notice_.Create(this, look_.notice, SS_LEFT | SS_NOPREFIX);
    notice_.SetFont(f, false);
    notice_.SetBounds(12, y, cw - 24, lineH);
    y += lineH + 8;
    CreateButtonRow(this, {&ok_, &cancel_}, {kOkId, kCancelId}, captions, f, b, cw, y);
    ok_.OnClick = [this] { Issue(); };
    cancel_.OnClick = [this] { ModalResult = IDCANCEL; };
    EnableWindow(ok_.Handle(), look_.okEnabled);
    // The client height ends 10 pixels below the button row.
    PlaceOverOwner(Handle(), owner, cw, y + b.height + 10);
    SetDialogKeys(true);
    // With OK disabled the focus starts on Cancel, so Enter cannot reach a dead button.
    SetActiveControl(look_.okEnabled ? static_cast<TWindow*>(&ok_) : &cancel_);
}

std::string TEndWinForm::Notice() const { return notice_.Text(); }

void TEndWinForm::Issue()
{
    // Issue is reached only through OK's click handler, and does nothing while OK is disabled.
    if (!IsWindowEnabled(ok_.Handle())) return;
    if (shutdown_.IssueDialogRequest(code_, force_.Checked())) {
        ModalResult = IDOK;
        return;
    }
    // After a failure the failure text replaces the notice and OK stays disabled, so the only way
    // out is Cancel, which returns false from Execute.
    notice_.SetText(look_.failure);
    EnableWindow(ok_.Handle(), FALSE);
    cancel_.SetFocus();
}

LRESULT TEndWinForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog's default button follows the focus. Cancel is the default when it has the focus
    // or OK is disabled, and OK otherwise.
    if (message == DM_GETDEFID)
        return MAKELONG(cancel_.Focused() || !IsWindowEnabled(ok_.Handle()) ? kCancelId : kOkId, DC_HASDEFID);
    return TForm::WndProc(message, wParam, lParam);
}

bool TEndWinForm::Execute() { return ShowModal() == IDOK; }
