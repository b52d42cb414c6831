/*
 * Implements top-level forms with a modal loop, painted panels and splitters, thin wrappers over
 * the system STATIC, BUTTON and EDIT classes, and the part bars behind the header and status bar.
 * Own-class windows draw through their Paint overrides. System controls report clicks and changes
 * back through Reflected, which TWindow's WM_COMMAND handling in the parent calls on the child. A
 * splitter resizes the visible sibling that has its alignment and comes just before it among the
 * parent's children. Part bars collect invalidations and window-text updates so that each paint
 * needs only one round trip.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/application.h"

namespace {
// Name of the window property whose presence SetDialogKeys sets or removes on a form.
const char* const kDialogKeysProp = "VelkDialogKeys";
}

// --- TForm

void TForm::Create(const char* className, const std::string& caption, HWND owner, DWORD style)
{
    // With no parent the form is top-level, and owner becomes its owner window.
    CreateOwn(className, nullptr, style, 0, caption.c_str(), owner);
}

// Runs the application's modal loop until the predicate sees a ModalResult or finds the form
// hidden. A close while modal or a click on an IDOK or IDCANCEL button sets ModalResult, and
// either of these ends the loop.
int TForm::ShowModal()
{
    // Reset first, because a result left from an earlier showing would end the loop at once.
    ModalResult = 0;
    modal_ = true;
    // The form's own GW_OWNER window is the one ModalLoop works with, for example the form passed
    // as owner to Create.
    HWND owner = GetWindow(Handle(), GW_OWNER);
    ShowWindow(Handle(), SW_SHOW);
    Application().ModalLoop(Handle(), owner, [this] { return ModalResult != 0 || !Visible(); });
    modal_ = false;
    // The handle may be gone if the form was destroyed during the loop. Hiding instead of
    // destroying keeps the window for the next ShowModal.
    if (Handle()) ShowWindow(Handle(), SW_HIDE);
    // The form was hidden by other code without a result, so this is reported as a cancel.
    if (ModalResult == 0) ModalResult = IDCANCEL;
    return ModalResult;
}

void TForm::SetDialogKeys(bool on)
{
    // Before Create there is no window to carry the property, so the call does nothing and is not
    // deferred.
    if (!Handle()) return;
    if (on) SetPropA(Handle(), kDialogKeysProp, reinterpret_cast<HANDLE>(1));
    else RemovePropA(Handle(), kDialogKeysProp);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Returning 0 keeps DefWindowProc from destroying the window, so a false OnCloseQuery
        // swallows the close.
        if (OnCloseQuery && !OnCloseQuery()) return 0;
        if (OnClose) OnClose();
        // While modal, the close only sets the result. ShowModal's loop sees it, hides the form
        // and keeps the window.
        if (modal_) {
            if (ModalResult == 0) ModalResult = IDCANCEL;
            return 0;
        }
        // The main form is destroyed and the application is told to end. Any other form is only
        // hidden, so its object and handle stay usable.
        if (MainForm) {
            DestroyWindow(Handle());
            Application().Terminate();
        } else {
            ShowWindow(Handle(), SW_HIDE);
        }
        return 0;
    case WM_COMMAND:
        // Buttons that carry IDOK / IDCANCEL end a modal form.
        if (modal_ && HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            // The base handler reflects the click to the TButton first, so OnClick runs before the
            // result is set. A ModalResult that OnClick already set wins over the button id.
            LRESULT r = TWindow::WndProc(message, wParam, lParam);
            if (ModalResult == 0) ModalResult = LOWORD(wParam);
            return r;
        }
        break;
    case WM_ACTIVATE:
        // The default handling runs first because it would otherwise move the focus after ours.
        // Then the control recorded by TWindow on WM_SETFOCUS gets the focus back.
        if (LOWORD(wParam) != WA_INACTIVE && activeControl_ && activeControl_->Handle() &&
            IsWindowVisible(activeControl_->Handle())) {
            TWindow::WndProc(message, wParam, lParam);
            activeControl_->SetFocus();
            return 0;
        }
        break;
    }
    return TWindow::WndProc(message, wParam, lParam);
}

void TForm::Paint(HDC dc, const RECT& area)
{
    TCanvas c(dc);
    // Only the invalid area is filled.
    c.SetFillColor(SystemColor(COLOR_BTNFACE));
    c.FillRect(area);
}

// --- TPanel

void TPanel::Create(TWindow* parent, int tag)
{
    // Tag is set before the window exists, so it is already in place during the creation messages.
    Tag = tag;
    CreateOwn("TPanel", parent, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
}

void TPanel::Paint(HDC dc, const RECT& area)
{
    TCanvas c(dc);
    // Color is read at each paint, so a change shows after the next invalidation.
    c.SetFillColor(Color);
    c.FillRect(area);
}

// --- TSplitter

void TSplitter::Create(TWindow* parent) { CreateOwn("TSplitter", parent, WS_VISIBLE | WS_CLIPSIBLINGS); }

// Walks the parent's children in the order they were added and remembers the last visible one with
// the splitter's alignment before reaching the splitter. For example, children [tree(Left),
// splitter(Left), list(Client)] give tree. Returns nullptr when there is none, or when the
// splitter is not among the children.
TWindow* TSplitter::Target() const
{
    if (!Parent()) return nullptr;
    TWindow* before = nullptr;
    for (TWindow* c : Parent()->Children()) {
        if (c == this) return before;
        if (c->Align() == Align() && c->Visible()) before = c;
    }
    return nullptr;
}

void TSplitter::MoveTo(int pos)
{
    TWindow* target = Target();
    if (!target || !Parent()) return;
    // start_ and startSize_ were taken at button-down, so the size follows the whole drag rather
    // than the last step. For Right and Bottom alignment, moving towards the left or top grows the
    // control, hence the sign flip.
    int delta = pos - start_;
    if (Align() == TAlign::Right || Align() == TAlign::Bottom) delta = -delta;
    // What the client-aligned control keeps must not fall below the minimum either.
    RECT client = Parent()->ClientRect();
    // room is the extent of a visible client-aligned child (the last one found if there are
    // several), and it stays 0 when there is none.
    int room = 0;
    for (TWindow* c : Parent()->Children())
        if (c->Align() == TAlign::Client && c->Visible()) room = Horizontal() ? c->Width() : c->Height();
    int size = startSize_ + delta;
    int current = Horizontal() ? target->Width() : target->Height();
    // For example, with a target 200 wide, a client control 300 wide and MinSize 20, maxSize is
    // 480. Without a client control, the limit is the parent's client width or height.
    int maxSize = current + room - MinSize;
    if (room == 0) maxSize = Horizontal() ? client.right : client.bottom;
    // Clamped to MinSize..maxSize, and MinSize still wins when maxSize is below it. For example, a
    // drag of +400 from 200 with maxSize 480 gives 480.
    size = std::max(MinSize, std::min(size, std::max(MinSize, maxSize)));
    if (size == current) return;
    // SetWidth and SetHeight realign the parent when the target is aligned, and that moves the
    // splitter along with it.
    if (Horizontal()) target->SetWidth(size);
    else target->SetHeight(size);
    if (OnMoved) OnMoved();
}

// Sends the splitter its own mouse messages synchronously: a press at (width, height) in its
// client coordinates, a move by pixels along its axis, then a release. This runs the same path as
// a real drag, including the capture.
void TSplitter::DragBy(int pixels)
{
    int w = Width(), h = Height();
    SendMessageA(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w, h));
    int x = Horizontal() ? w + pixels : w, y = Horizontal() ? h : h + pixels;
    SendMessageA(Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

LRESULT TSplitter::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Positions in the parent's coordinates: the splitter moves while dragged.
    auto parentPos = [&] {
        // The coordinates are signed 16-bit values, so the short casts keep points to the left of
        // or above the splitter negative.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        MapWindowPoints(Handle(), GetParent(Handle()), &p, 1);
        return Horizontal() ? static_cast<int>(p.x) : static_cast<int>(p.y);
    };
    switch (message) {
    case WM_SETCURSOR:
        // A west-east cursor for vertical bars and a north-south one for horizontal bars.
        SetCursor(LoadCursorA(nullptr, Horizontal() ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    case WM_LBUTTONDOWN:
        // With no target the press is ignored and no drag starts.
        if (TWindow* target = Target()) {
            dragging_ = true;
            start_ = parentPos();
            startSize_ = Horizontal() ? target->Width() : target->Height();
            // Capture keeps move and release messages coming when the mouse leaves the thin bar.
            SetCapture(Handle());
        }
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_) MoveTo(parentPos());
        return 0;
    case WM_LBUTTONUP:
    // Losing the capture also ends the drag. ReleaseCapture itself sends WM_CAPTURECHANGED, which
    // arrives here again with dragging_ already false.
    case WM_CAPTURECHANGED:
        if (dragging_) {
            dragging_ = false;
            if (GetCapture() == Handle()) ReleaseCapture();
        }
        return 0;
    }
    return TWindow::WndProc(message, wParam, lParam);
}

void TSplitter::Paint(HDC dc, const RECT& area)
{
    TCanvas c(dc);
    c.SetFillColor(SystemColor(COLOR_BTNFACE));
    c.FillRect(area);
}

// --- standard controls

void TLabel::Create(TWindow* parent, const std::string& text, DWORD style)
{
    // STATIC gets no WS_TABSTOP, so the dialog keys pass labels by.
    CreateSystem("STATIC", parent, WS_VISIBLE | style, 0, text.c_str());
}

void TButton::Create(TWindow* parent, const std::string& caption, int id, bool isDefault)
{
    // id becomes the control id that the parent's WM_COMMAND carries in its low word. IDOK and
    // IDCANCEL let the button end a modal form.
    CreateSystem("BUTTON", parent, WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                 caption.c_str(), id);
}

bool TButton::Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
    // OnClick runs for every click, including IDOK and IDCANCEL. For those two, false is returned
    // so that TWindow's handling goes on to the form's default processing.
    if (OnClick) OnClick();
    result = 0;
    // The form still sees IDOK and IDCANCEL.
    return LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL;
}

void TEdit::Create(TWindow* parent, const std::string& text, DWORD style)
{
    CreateSystem("EDIT", parent, WS_VISIBLE | WS_TABSTOP | style, WS_EX_CLIENTEDGE, text.c_str());
}

bool TEdit::Reflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE) return false;
    if (OnChange) OnChange();
    result = 0;
    return true;
}

// --- header and status bar

void TPartBar::SetPartCount(int n)
{
    // Negative counts give an empty bar. Growing keeps the existing parts and adds ones with empty
    // text and width 0.
    parts_.resize(static_cast<std::size_t>(std::max(0, n)));
    TextChanged();
}

void TPartBar::SetPartText(int i, const std::string& text, TTextAlign align)
{
    if (i < 0 || i >= PartCount()) return;
    TBarPart& p = parts_[static_cast<std::size_t>(i)];
    // An unchanged part causes no invalidation and no text update, which saves the round trips.
    if (p.text == text && p.align == align) return;
    p.text = text;
    p.align = align;
    InvalidatePart(i);
    TextChanged();
}

void TPartBar::SetPartWidth(int i, int width)
{
    if (i < 0 || i >= PartCount()) return;
    TBarPart& p = parts_[static_cast<std::size_t>(i)];
    // Min is applied before max, so when minWidth exceeds maxWidth the max wins. For example, min
    // 50, max 40 and width 10 give 40. A negative result becomes 0.
    if (p.minWidth > 0) width = std::max(width, p.minWidth);
    if (p.maxWidth > 0) width = std::min(width, p.maxWidth);
    p.width = std::max(0, width);
    // The whole bar is invalidated because every later part shifts.
    Invalidate();
}

void TPartBar::SetPartLimits(int i, int minWidth, int maxWidth)
{
    if (i < 0 || i >= PartCount()) return;
    // Limits only affect later SetPartWidth calls; the current width is not clamped again.
    parts_[static_cast<std::size_t>(i)].minWidth = minWidth;
    parts_[static_cast<std::size_t>(i)].maxWidth = maxWidth;
}

// Parts are laid out from x 0 by adding up the widths, and the last part is stretched to the
// client's right edge. For example, widths 100, 50 and 30 in a 400-wide client give part 1 from
// 100 to 150 and part 2 from 150 to 400.
RECT TPartBar::PartRect(int i) const
{
    RECT client = ClientRect(), r{0, 0, 0, 0};
    // An index out of range gives an empty rectangle.
    if (i < 0 || i >= PartCount()) return r;
    int x = 0;
    for (int k = 0; k < i; ++k) x += parts_[static_cast<std::size_t>(k)].width;
    int right = i == PartCount() - 1 ? std::max<int>(client.right, x) : x + parts_[static_cast<std::size_t>(i)].width;
    return RECT{x, 0, right, client.bottom};
}

void TPartBar::DrawPlainPart(TCanvas& c, int index, const RECT& r) const
{
    const TBarPart& p = Part(index);
    c.SetFillColor(SystemColor(COLOR_BTNFACE));
    c.SetTextColor(SystemColor(COLOR_BTNTEXT));
    c.FillRect(r);
    // For example, a blank 4 pixels wide gives a margin of 1, and a blank 18 wide gives 5.
    int margin = std::min(5, c.TextWidth(" ") / 3);
    int w = c.TextWidth(p.text), h = c.TextHeight(p.text);
    // Any alignment other than Left or Right is centred.
    int x = p.align == TTextAlign::Left    ? r.left + margin
            : p.align == TTextAlign::Right ? r.right - margin - w
                                           : r.left + (r.right - r.left - w) / 2;
    c.TextRect(r, x, r.top + (r.bottom - r.top - h) / 2, p.text);
}

void TPartBar::Paint(HDC dc, const RECT& area)
{
    TCanvas c(dc);
    // Without its own font the bar draws with the stock GUI font.
    c.SetFont(Font() ? Font() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    RECT client = ClientRect();
    // A bar with no parts is filled plainly over its whole client area.
    if (parts_.empty()) {
        c.SetFillColor(SystemColor(COLOR_BTNFACE));
        c.FillRect(client);
        return;
    }
    for (int i = 0; i < PartCount(); ++i) {
        RECT r = PartRect(i), clip;
        // Parts that do not touch the invalid area are not drawn.
        if (!IntersectRect(&clip, &r, &area)) continue;
        // OnDrawPart replaces the default drawing entirely; it may still call DrawPlainPart
        // itself.
        if (OnDrawPart) OnDrawPart(c, i, r);
        else DrawPlainPart(c, i, r);
    }
}

void TPartBar::TextChanged()
{
    // When a WM_PAINT is expected, SyncText runs there. Otherwise it runs at once, so the stale
    // text never waits for a message that will not come.
    textStale_ = true;
    // Without a paint to come, it is set now.
    if (!paintPending_ || !CanPaint()) SyncText();
}

void TPartBar::SyncText()
{
    // Without a handle the flag stays set, so a later SyncText does the work.
    if (!textStale_ || !Handle()) return;
    textStale_ = false;
    std::string all;
    // Texts are joined with tabs, so "Ready", "" and "12" give "Ready\t\t12".
    for (std::size_t i = 0; i < parts_.size(); ++i) all += (i ? "\t" : "") + parts_[i].text;
    // Calling DefWindowProcA directly stores the text without sending WM_SETTEXT through this
    // window's own procedure.
    DefWindowProcA(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(all.c_str()));
}

bool TPartBar::CanPaint() const
{
    // Returns false when the bar is hidden or its top-level window is minimized, since no WM_PAINT
    // would then follow.
    return IsWindowVisible(Handle()) && !IsIconic(GetAncestor(Handle(), GA_ROOT));
}

// The first change while a paint can follow invalidates the part's visible rectangle and records
// it in both invalidRect_ and pendingRect_. Later changes before WM_PAINT only widen pendingRect_
// locally.
void TPartBar::InvalidatePart(int i)
{
    if (!Handle()) return;
    RECT r = PartRect(i), client = ClientRect(), visible;
    if (!IntersectRect(&visible, &r, &client) || !CanPaint()) {
        // Nothing of it can be painted now: no WM_PAINT is counted on.
        paintPending_ = false;
        Invalidate(&r);
        return;
    }
    if (paintPending_) {
        // Widened here; the window server hears of it once, at WM_PAINT.
        UnionRect(&pendingRect_, &pendingRect_, &visible);
        return;
    }
    paintPending_ = true;
    pendingRect_ = invalidRect_ = visible;
    Invalidate(&visible);
}

LRESULT TPartBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        // Before the base handler calls BeginPaint, any pending area that was never invalidated is
        // added to the update region, so this same paint covers it.
        if (paintPending_) {
            paintPending_ = false;
            RECT inside;
            // For example, with invalidRect_ from 0 to 100 and pendingRect_ from 0 to 150, the
            // intersection differs from pendingRect_, so 0 to 150 is invalidated.
            if (!IntersectRect(&inside, &pendingRect_, &invalidRect_) || !EqualRect(&inside, &pendingRect_))
                Invalidate(&pendingRect_);
        }
        SyncText();
        break;
    case WM_GETTEXT:
    // Anyone reading the window text gets the current joined text, even before a paint.
    case WM_GETTEXTLENGTH: SyncText(); break;
    }
    return TWindow::WndProc(message, wParam, lParam);
}

void THeaderControl::Create(TWindow* parent) { CreateOwn("THeaderControl", parent, WS_VISIBLE | WS_CLIPSIBLINGS); }

void TStatusBar::Create(TWindow* parent) { CreateOwn("TStatusBar", parent, WS_VISIBLE | WS_CLIPSIBLINGS); }
