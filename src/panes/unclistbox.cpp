#include "panes/unclistbox.h"

#include <windowsx.h>

#include <algorithm>

#include "panes/panecursor.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"

// The pane's font measured in a memory context of its own.
class TUNCListBox::TMeasure : public TTextMeasure {
public:
    explicit TMeasure(HFONT font) : dc_(CreateCompatibleDC(nullptr)) { old_ = SelectObject(dc_, font); }
    ~TMeasure() override
    {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    int TextWidth(std::string_view text) const override
    {
        SIZE s{};
        GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &s);
        return s.cx;
    }
    int AveCharWidth() const override { return Metrics().tmAveCharWidth; }
    int MaxCharWidth() const override { return Metrics().tmMaxCharWidth; }

private:
    TEXTMETRICA Metrics() const
    {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc_, &tm);
        return tm;
    }
    HDC dc_;
    HGDIOBJ old_;
};

TUNCListBox::TUNCListBox() = default;

TUNCListBox::~TUNCListBox()
{
    if (pane_) {
        pane_->SetView(nullptr);
        pane_->SetMeasure(nullptr);
    }
}

void TUNCListBox::Create(TWindow* parent)
{
    CreateOwn("TUNCListBox", parent, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS);
    if (!font_.Handle()) SetPaneFont("ＭＳ ゴシック", 9);
}

void TUNCListBox::SetPane(TPaneState* pane)
{
    if (pane_) {
        pane_->SetView(nullptr);
        pane_->SetMeasure(nullptr);
    }
    pane_ = pane;
    if (pane_) {
        pane_->SetView(this);
        pane_->SetFontHeight(font_.Height());
        if (measure_) pane_->SetMeasure(measure_.get());
    }
    UpdateGeometry();
    Repaint();
}

void TUNCListBox::SetPaneFont(const std::string& face, int points)
{
    TFont font(face, points);
    auto measure = std::make_unique<TMeasure>(font.Handle());
    // The pane lets go of the old measure before it goes.
    if (pane_) {
        pane_->SetMeasure(measure.get());
        pane_->SetFontHeight(font.Height());
    }
    measure_ = std::move(measure);
    font_ = std::move(font);
    TWindow::SetFont(font_.Handle(), false);
    UpdateGeometry();
    Repaint();
}

void TUNCListBox::SetSingleColumn(bool on)
{
    singleColumn_ = on;
    UpdateGeometry();
    Repaint();
}

void TUNCListBox::AddAttrColor(std::string_view pattern, TColor fore, TColor back)
{
    colors_.AttrColors.Add(pattern, fore, back);
    if (colors_.AttrColorEnabled) Repaint();
}

void TUNCListBox::ClearAttrColors()
{
    colors_.AttrColors.Clear();
    if (colors_.AttrColorEnabled) Repaint();
}

void TUNCListBox::SetAttrColorEnabled(bool on)
{
    colors_.AttrColorEnabled = on;
    Repaint();
}

int TUNCListBox::ItemHeight() const { return pane_ ? std::max(1, pane_->ItemHeight()) : std::abs(font_.Height()) + 2; }

int TUNCListBox::ColumnWidth() const
{
    if (singleColumn_ || !pane_) return std::max(1L, ClientRect().right);
    return std::max(1, pane_->ColumnWidth());
}

void TUNCListBox::UpdateGeometry()
{
    if (!pane_ || !Handle()) return;
    RECT c = ClientRect();
    int rows = c.bottom / ItemHeight();
    int columns = singleColumn_ ? 1 : c.right / ColumnWidth();
    pane_->SetGeometry(rows, columns);  // each at least 1, also for a window of size 0
}

void TUNCListBox::Resized() { UpdateGeometry(); }

void TUNCListBox::LayoutChanged() { UpdateGeometry(); }

RECT TUNCListBox::ItemRect(int i) const
{
    if (!pane_ || i < 0 || i >= pane_->EntryCount()) return RECT{-1, -1, -1, -1};
    int rows = pane_->Rows(), h = ItemHeight(), w = ColumnWidth();
    int rel = i - pane_->TopIndex();
    // Floor division: rows before the top line lie in columns to the left.
    int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
    int row = rel - col * rows;
    return RECT{col * w, row * h, col * w + w, row * h + h};
}

// --- painting state

bool TUNCListBox::IsFormActiveControl(bool* hasForm) const
{
    TForm* form = dynamic_cast<TForm*>(FromHandle(GetAncestor(Handle(), GA_ROOT)));
    if (hasForm) *hasForm = form != nullptr;
    return form && form->ActiveControl() == this;
}

bool TUNCListBox::DrawnAsCursor(int i) const
{
    if (!pane_ || i != pane_->ItemIndex()) return false;
    bool focused = Focused();
    if (!pane_->CustData().UseUnderLine && focused) return true;
    bool hasForm = false;
    bool active = IsFormActiveControl(&hasForm);
    return pane_->ShowInactiveCursor() && hasForm && !active && !focused;
}

void TUNCListBox::Paint(HDC dc, const RECT&)
{
    RECT client = ClientRect();
    if (client.right <= 0 || client.bottom <= 0) return;
    // Drawn off screen and copied once: no flicker while scrolling.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    {
        TCanvas canvas(mem);
        canvas.SetFont(font_.Handle());
        PaintRows(canvas, client);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
}

void TUNCListBox::PaintStatus(TCanvas& c, const RECT& client)
{
    const TCustData& cust = pane_->CustData();
    c.SetFillColor(cust.BackERRORCOLOR);
    c.FillRect(client);
    c.SetTextColor(cust.ERRORCOLOR);
    RECT row{client.left, client.top, client.right, client.top + ItemHeight()};
    std::string text = pane_->StatusText();
    c.TextRect(row, pane_->CharWidth(), row.top + (ItemHeight() - c.TextHeight(text)) / 2, text);
}

void TUNCListBox::PaintRows(TCanvas& c, const RECT& client)
{
    if (!pane_) {
        c.SetFillColor(0);
        c.FillRect(client);
        return;
    }
    if (pane_->EntryCount() == 0) {
        PaintStatus(c, client);
        return;
    }
    c.SetFillColor(pane_->CustData().WindowColor);
    c.FillRect(client);
    // Whole rows only; a partly shown column at the right edge is drawn too.
    int rows = pane_->Rows();
    int columns = singleColumn_ ? 1 : (client.right + ColumnWidth() - 1) / ColumnWidth();
    int first = std::max(0, pane_->TopIndex());
    int last = std::min(pane_->EntryCount(), first + rows * columns);
    for (int i = first; i < last; ++i) PaintRow(c, i, ItemRect(i));
}

void TUNCListBox::PaintRow(TCanvas& c, int i, const RECT& r)
{
    const TFileInfo* e = pane_->EntryAt(i);
    if (!e) return;
    const TCustData& cust = pane_->CustData();
    const bool selected = i == pane_->ItemIndex();
    const bool focused = selected && Focused();
    const bool asCursor = DrawnAsCursor(i);

    const TColorPair entry = EntryColors(*e, cust, colors_);
    const TDrawColors row = RowColors(entry, asCursor);
    c.SetFillColor(row.fill);
    c.FillRect(r);

    const int textY = r.top + (r.bottom - r.top - c.TextHeight(e->FileName())) / 2;
    TRowLayout layout = pane_->LayoutRow(i);

    auto drawCell = [&](const TPaneCell& cell, TDrawColors colors, int fillLeft) {
        RECT cellRect{r.left + cell.x, r.top, r.left + cell.x + cell.width, r.bottom};
        if (colors.fill != row.fill) {
            c.SetFillColor(colors.fill);
            c.FillRect(RECT{fillLeft, r.top, cellRect.right, r.bottom});
        }
        if (cell.text.empty()) return;
        c.SetTextColor(colors.text);
        int w = cell.align == TCellAlign::Left ? 0 : c.TextWidth(cell.text);
        int x = cell.align == TCellAlign::Left    ? cellRect.left
                : cell.align == TCellAlign::Right ? cellRect.right - w
                                                  : cellRect.left + (cell.width - w) / 2;
        RECT clip = cellRect;
        clip.right = std::min(clip.right, r.right);
        c.TextRect(clip, x, textY, cell.text);
    };

    // The mark cell's fill runs from the row's left edge.
    drawCell(layout.mark, ApplyColumnColors(row, ColumnColors(TCellColor::Mark, cust), asCursor, cust.ReverseColor),
             r.left);
    for (const TPaneCell& cell : layout.cells) {
        TDrawColors colors = row;
        if (cell.color != TCellColor::Entry)
            colors = ApplyColumnColors(row, ColumnColors(cell.color, cust), asCursor, cust.ReverseColor);
        if (const TMatchColorList* list = colors_.ListFor(cell.rules))
            if (const TMatchColor* rule = list->Find(cell.ruleText, cust.MASKTYPE))
                colors = ApplyNameRule(colors, *rule, asCursor);
        drawCell(cell, colors, r.left + cell.x);
    }

    bool hasForm = false;
    const bool formActive = IsFormActiveControl(&hasForm);
    const bool inactiveCursor = selected && pane_->ShowInactiveCursor() && hasForm && !formActive && !focused;
    if (cust.UseUnderLine && (focused || inactiveCursor)) c.Line(r.left, r.bottom - 1, r.right, r.bottom - 1, entry.fore);
    if (focused || (selected && formActive && !Application().Active())) c.FocusFrame(r);
    if (focused && pane_->OnFileInfo) pane_->OnFileInfo(*pane_);
}

// --- cursor operations

template <class Op>
void TUNCListBox::Move(Op op)
{
    if (!pane_) return;
    int oldCursor = pane_->ItemIndex(), oldTop = pane_->TopIndex();
    op(*pane_);
    if (pane_->TopIndex() != oldTop) {
        Repaint();
    } else if (pane_->ItemIndex() != oldCursor) {
        RedrawItem(oldCursor);
        RedrawItem(pane_->ItemIndex());
    }
}

void TUNCListBox::CursorUp() { Move(::CursorUp); }
void TUNCListBox::CursorDown() { Move(::CursorDown); }
void TUNCListBox::CursorPrevColumn() { Move(::CursorPrevColumn); }
void TUNCListBox::CursorNextColumn()
{
    // A cursor that leaves the page scrolls as the list would.
    Move([](TPaneState& p) {
        ::CursorNextColumn(p);
        ::MakeCursorVisible(p);
    });
}
void TUNCListBox::CursorTop()
{
    Move([](TPaneState& p) {
        ::CursorTop(p);
        ::MakeCursorVisible(p);
    });
}
void TUNCListBox::CursorBottom()
{
    Move([](TPaneState& p) {
        ::CursorBottom(p);
        ::MakeCursorVisible(p);
    });
}
void TUNCListBox::PageDown() { Move(::PageDown); }
void TUNCListBox::PageUp() { Move(::PageUp); }
void TUNCListBox::SetCursor(int i)
{
    Move([i](TPaneState& p) { ::SetCursor(p, i); });
}
void TUNCListBox::MakeCursorVisible() { Move(::MakeCursorVisible); }

// --- TPaneView

void TUNCListBox::RedrawItem(int index)
{
    if (!Handle() || !pane_) return;
    if (held_) {
        dirty_ = true;
        return;
    }
    RECT r = ItemRect(index), c = ClientRect(), clip;
    if (r.left == -1 && r.right == -1) return;
    if (IntersectRect(&clip, &r, &c)) Invalidate(&clip);
}

void TUNCListBox::Repaint()
{
    if (held_) {
        dirty_ = true;
        return;
    }
    Invalidate();
}

void TUNCListBox::BeginUpdate() { ++held_; }

void TUNCListBox::EndUpdate()
{
    if (held_ > 0 && --held_ == 0 && dirty_) {
        dirty_ = false;
        Invalidate();
    }
}

// --- messages

LRESULT TUNCListBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        LRESULT r = TWindow::WndProc(message, wParam, lParam);
        if (pane_) RedrawItem(pane_->ItemIndex());
        return r;
    }
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SYSCHAR: return 0;  // Alt+character: no beep, no menu
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (!Focused()) SetFocus();
        return 0;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK: {
        int button = GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 1 : GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? 2 : 0;
        if (button) {
            WORD keys = GET_KEYSTATE_WPARAM(wParam);
            unsigned shift = (keys & MK_SHIFT ? ssShift : 0) | (keys & MK_CONTROL ? ssCtrl : 0) |
                             (keys & MK_LBUTTON ? ssLeft : 0) | (keys & MK_RBUTTON ? ssRight : 0) |
                             (keys & MK_MBUTTON ? ssMiddle : 0) | (GetKeyState(VK_MENU) < 0 ? ssAlt : 0) |
                             (message == WM_XBUTTONDBLCLK ? ssDouble : 0);
            auto& handler = message == WM_XBUTTONUP ? OnXMouseUp : OnXMouseDown;
            if (handler) handler(button, shift);
        }
        return TRUE;
    }
    case WM_DROPFILES:
        if (OnOldDropFiles) OnOldDropFiles(reinterpret_cast<HDROP>(wParam));
        else DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return TWindow::WndProc(message, wParam, lParam);
}
