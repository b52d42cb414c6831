/*
 * Implements the modal dialog that asks for a command line. The constructor lays out the message
 * and history combo, a row of three check boxes and the OK/Cancel row from the font and button
 * sizes, and then wires the handlers. OK and Enter both go through Confirm, which sets ModalResult
 * only for a non-empty text. WndProc picks the default button, handles Alt+Down on the list, and
 * makes Escape close an open list before it closes the dialog. Execute reads the answer after
 * ShowModal returns.
 */
#include "mainwindow/inputexecform.h"

#include <algorithm>

#include "dialogs/dialogmetrics.h"
#include "dialogs/filenamecomp.h"
#include "dialogs/formparts.h"
#include "dialogs/inpdirform.h"

namespace {
constexpr int kOkId = 601, kCancelId = 602, kMinimiseId = 603, kMaximiseId = 604, kAssociationId = 605;
}

TInputExecForm::TInputExecForm(const TInputExecRequest& request, HWND owner)
    : request_(request), font_("ＭＳ Ｐゴシック", 11)
{
    Create(kInputExecFormClass, "実行ファイルの入力", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    HFONT f = font_.Handle();
    SetFont(f, false);
    const std::vector<std::string> captions = {OkCaption(request_.buttonStyle), CancelCaption(request_.buttonStyle)};
    const TButtonSize b = StandardButtonSize(f, captions);
    const int boxH = FontPixelHeight(f) + 8;
    // The client is at least 420 wide. Example: 80-pixel buttons give 2*80+48 = 208, so 420 is
    // used.
    const int cw = std::max(420, 2 * b.width + 48);
    int y = 8;
    CreateHistoryInput(this, label_, combo_, f, request_.message, request_.history, request_.text, cw, y);
    // With cw 420 each box is (420-16)/3 = 134 wide, placed at x 8, 142 and 276.
    const int third = (cw - 16) / 3;
    minimise_.Create(this, "最少化する(&S)", kMinimiseId);
    maximise_.Create(this, "最大化する(&M)", kMaximiseId);
    association_.Create(this, "関連付け経由(&R)", kAssociationId);
    int x = 8;
    for (TCheckBox* box : {&minimise_, &maximise_, &association_}) {
        box->SetFont(f, false);
        box->SetBounds(x, y, third, boxH);
        x += third;
    }
    // The two show modes exclude each other.
    minimise_.OnClick = [this] {
        if (minimise_.Checked()) maximise_.SetChecked(false);
    };
    maximise_.OnClick = [this] {
        if (maximise_.Checked()) minimise_.SetChecked(false);
    };
    y += boxH + 8;
    CreateButtonRow(this, {&ok_, &cancel_}, {kOkId, kCancelId}, captions, f, b, cw, y);
    ok_.OnClick = [this] { Confirm(false); };
    cancel_.OnClick = [this] { ModalResult = IDCANCEL; };
    // Created after the combo is built, since it is given that control.
    completion_ = std::make_unique<TComboCompletion>(combo_, cfFiles);
    combo_.OnEditKey = [this](WPARAM key) { return EditKey(key); };
    const int ch = y + b.height + 8;
    // The client height comes from y after the button row, plus the button height and an 8-pixel
    // margin.
    PlaceOverOwner(Handle(), owner, cw, ch);
    SetDialogKeys(true);
    SetActiveControl(&combo_);
}

TInputExecForm::~TInputExecForm() = default;

bool TInputExecForm::EditKey(WPARAM key)
{
    if (key == VK_RETURN) {
        // Enter on an open list only closes it and puts the caret at the end; it does not confirm.
        if (combo_.DroppedDown()) {
            combo_.SetDroppedDown(false);
            combo_.SelectEnd();
        } else {
            Confirm(true);
        }
        return true;
    }
    // Ctrl+Up on the closed list puts the initial text back.
    if (key == VK_UP && GetKeyState(VK_CONTROL) < 0 && !combo_.DroppedDown()) {
        combo_.SetText(request_.text);
        combo_.SelectEnd();
        return true;
    }
    return false;
}

void TInputExecForm::Confirm(bool fromEnter)
{
    // An empty text neither confirms nor closes; the dialog simply stays open.
    if (combo_.Text().empty()) return;
    if (!fromEnter) {
        // A part still selected (not the whole text the field selects when
        // it gets the focus) is first taken as typed: the caret goes to its
        // end and the dialog stays.
        DWORD from = 0, to = 0;
        SendMessageA(combo_.Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const DWORD length = static_cast<DWORD>(combo_.Text().size());
        // Example: with 10 characters, a selection of 3 to 7 keeps the dialog open, while 0 to 10
        // or an empty selection confirms.
        if (from != to && !(from == 0 && to == length)) {
            combo_.SelectEnd();
            return;
        }
    }
    ModalResult = IDOK;
}

LRESULT TInputExecForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == DM_GETDEFID) {
        // Makes Enter act on Cancel while Cancel has the focus, and on OK otherwise.
        if (cancel_.Focused()) return MAKELONG(kCancelId, DC_HASDEFID);
        return MAKELONG(kOkId, DC_HASDEFID);
    }
    // Only a drop-down opened with Alt held, as by Alt+Down, moves the pointer; a click on the
    // arrow leaves it alone.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN &&
        reinterpret_cast<HWND>(lParam) == combo_.Handle() && GetKeyState(VK_MENU) < 0)
        PointAtFirstEntry();
    // lParam 0 means IDCANCEL did not come from the Cancel button's own notification.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0 && combo_.DroppedDown()) {
        combo_.SetDroppedDown(false);  // Escape closes the drop-down first
        return 0;
    }
    return TForm::WndProc(message, wParam, lParam);
}

// Alt+Down opens the history with the mouse pointer on its first entry,
// which the list then selects.
void TInputExecForm::PointAtFirstEntry()
{
    // An empty history has no first entry to point at, so nothing moves.
    if (combo_.Count() == 0) return;
    RECT list{};
    SendMessageA(combo_.Handle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    const int itemHeight = static_cast<int>(SendMessageA(combo_.Handle(), CB_GETITEMHEIGHT, 0, 0));
    // Horizontal middle of the list, vertical middle of its first item, 2 pixels below the list's
    // top edge.
    SetCursorPos((list.left + list.right) / 2, list.top + 2 + itemHeight / 2);
    combo_.SetItemIndex(0);
}

bool TInputExecForm::Execute(TInputExecAnswer& answer)
{
    if (ShowModal() != IDOK) return false;
    std::string text = combo_.Text();
    if (text.empty()) return false;  // OK with nothing typed counts as Cancel
    answer.commandLine = std::move(text);
    // Minimised is checked first, so if both boxes were somehow checked, minimised would win.
    answer.showMode = minimise_.Checked() ? 0 : maximise_.Checked() ? 2 : 1;
    answer.viaAssociation = association_.Checked();
    return true;
}
