/*
 * Shows a TPaneState as an owner-drawn list of files. The pane holds the entries, the cursor, the
 * top index and the row layouts. This window turns its client size into rows and columns for the
 * pane, keeps the scroll bar in step, and paints the rows from the pane's layouts. Painting goes
 * through an off-screen bitmap that is kept while the size stays. The text of each row is gathered
 * into TTextRun runs whose character advances come from TMeasure's cache. Cursor operations run
 * through Move, which redraws only the two affected rows unless the top index changed. BeginUpdate
 * and EndUpdate hold Repaint and RedrawItem back and remember whether a repaint is owed.
 */
#include "panes/unclistbox.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "panes/panecursor.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"

// The pane's font measured in a memory context of its own.
class TUNCListBox::TMeasure : public TTextMeasure {
public:
    // The font is selected into a memory DC compatible with the screen. The destructor puts the
    // previous object back before deleting the DC.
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
    // A character's advance, asked of the font once.
    int Advance(wchar_t ch)
    {
        // advances_ has one slot per UTF-16 unit and starts at -1, meaning the font has not been
        // asked yet. The clamp keeps each answer inside int16.
        std::int16_t& w = advances_[ch];
        if (w < 0) {
            INT v = 0;
            GetCharWidth32W(dc_, ch, ch, &v);
            // A failed query leaves v at 0, and 0 is then cached for that character.
            w = static_cast<std::int16_t>(std::clamp(v, 0, 0x7FFF));
        }
        return w;
    }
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
    // 0x10000 two-byte slots, so each measure holds a 128 KiB table.
    std::vector<std::int16_t> advances_ = std::vector<std::int16_t>(0x10000, -1);
};

TUNCListBox::TUNCListBox() = default;

TUNCListBox::~TUNCListBox()
{
    // Detaching clears the pane's pointers to this window and to its measure before both go away.
    ReleaseBuffer();
    if (pane_) {
        pane_->SetView(nullptr);
        pane_->SetMeasure(nullptr);
    }
}

void TUNCListBox::Create(TWindow* parent)
{
    CreateOwn("TUNCListBox", parent, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS);
    // Only a window that has no font yet gets the default face at 9 points.
    if (!font_.Handle()) SetPaneFont("ＭＳ ゴシック", 9);
}

void TUNCListBox::SetPane(TPaneState* pane)
{
    // The previous pane is detached so that it stops calling back into this window.
    if (pane_) {
        pane_->SetView(nullptr);
        pane_->SetMeasure(nullptr);
    }
    pane_ = pane;
    if (pane_) {
        pane_->SetView(this);
        pane_->SetFontHeight(font_.Height());
        // measure_ stays null until a font has been set, and the pane then gets no measure.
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
        // The pane is switched to the new measure before measure_ is replaced below.
        pane_->SetMeasure(measure.get());
        pane_->SetFontHeight(font.Height());
    }
    // The old measure and the old font are destroyed here, after the pane already points at the
    // new measure.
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

// Without a pane, a row is the font height plus 2 pixels. With a pane, it is the pane's height,
// kept at least 1 because the client height is divided by it.
int TUNCListBox::ItemHeight() const { return pane_ ? std::max(1, pane_->ItemHeight()) : std::abs(font_.Height()) + 2; }

int TUNCListBox::ColumnWidth() const
{
    // In single-column mode, or without a pane, one column spans the client width, at least 1
    // pixel so that divisions stay defined.
    if (singleColumn_ || !pane_) return std::max(1L, ClientRect().right);
    return std::max(1, pane_->ColumnWidth());
}

void TUNCListBox::UpdateGeometry()
{
    if (!pane_ || !Handle()) return;
    RECT c = ClientRect();
    // For example, a client 200 pixels high with 18-pixel rows gives 11 rows.
    int rows = c.bottom / ItemHeight();
    int columns = singleColumn_ ? 1 : c.right / ColumnWidth();
    pane_->SetGeometry(rows, columns);  // each at least 1, also for a window of size 0
    UpdateScrollBar();
}

void TUNCListBox::UpdateScrollBar()
{
    // barUpdating_ stops re-entry while the bar itself is being changed, since a change of bar can
    // change the client size and with it the geometry.
    if (!pane_ || !Handle() || barUpdating_) return;
    barUpdating_ = true;
    // Showing or hiding the bar changes the client size and so the rows:
    // a second pass sets the range for the new geometry.
    for (int pass = 0; pass < 2; ++pass) {
        const int rows = pane_->Rows(), count = pane_->EntryCount();
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (singleColumn_) {
            si.nMax = std::max(0, count - 1);
            si.nPage = static_cast<UINT>(rows);
            si.nPos = std::max(0, pane_->TopIndex());
        } else {
            // In multi-column mode the range counts columns. For example, 25 entries in 10 rows
            // make 3 columns, so nMax is 2. The page is the number of visible columns and the
            // position is the column at the top.
            si.nMax = std::max(0, (count + rows - 1) / rows - 1);
            si.nPage = static_cast<UINT>(pane_->Columns());
            si.nPos = std::max(0, pane_->TopIndex()) / rows;
        }
        if (count == 0) si.nMax = 0;
        // bar_.fMask is reused to hold the mode (0 or 1), so a change of mode counts as a
        // difference even when the numbers match. bar_.cbSize is 0 until the first pass has stored
        // a bar.
        const bool same = bar_.cbSize && bar_.nMax == si.nMax && bar_.nPage == si.nPage && bar_.nPos == si.nPos &&
                          bar_.fMask == static_cast<UINT>(singleColumn_);
        if (same) break;
        // The other bar goes when the mode changes.
        ShowScrollBar(Handle(), singleColumn_ ? SB_HORZ : SB_VERT, FALSE);
        // Drawn with the window's next paint rather than at once: a page
        // move then costs one paint, not two.
        SetScrollInfo(Handle(), singleColumn_ ? SB_VERT : SB_HORZ, &si, FALSE);
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        bar_ = si;
        bar_.fMask = static_cast<UINT>(singleColumn_);
        const RECT c = ClientRect();
        // For example, a client 200 pixels high holds 11 rows of 18 pixels. A horizontal bar of 17
        // pixels leaves 183, which is 10 rows, so the geometry is set again and the second pass
        // sets the range for 10 rows.
        const int newRows = std::max(1, static_cast<int>(c.bottom) / ItemHeight());
        const int newColumns = singleColumn_ ? 1 : std::max(1, static_cast<int>(c.right) / ColumnWidth());
        if (newRows == pane_->Rows() && newColumns == pane_->Columns()) break;
        pane_->SetGeometry(newRows, newColumns);
    }
    barUpdating_ = false;
}

// The view moves; the cursor stays where it is, as in a list box.
void TUNCListBox::Scroll(int code)
{
    if (!pane_ || pane_->EntryCount() == 0) return;
    const int rows = pane_->Rows(), count = pane_->EntryCount();
    // Single-column mode scrolls by entries; multi-column mode scrolls by whole columns of rows
    // entries.
    const int unit = singleColumn_ ? 1 : rows;
    const int page = singleColumn_ ? rows : rows * pane_->Columns();
    // For example, 25 entries, 10 rows and 2 visible columns give 3 columns in all, so lastTop is
    // (3 - 2) * 10 = 10, and the last view shows the second and third columns.
    const int lastTop = singleColumn_ ? std::max(0, count - rows)
                                      : std::max(0, (count + rows - 1) / rows - pane_->Columns()) * rows;
    int top = pane_->TopIndex();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    switch (code) {
    case SB_LINEUP: top -= unit; break;
    case SB_LINEDOWN: top += unit; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = lastTop; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The 32-bit position: the message carries only 16 bits.
        if (GetScrollInfo(Handle(), singleColumn_ ? SB_VERT : SB_HORZ, &si)) top = si.nTrackPos * unit;
        break;
    default: return;
    }
    top = std::clamp(top, 0, lastTop);
    if (top == pane_->TopIndex()) return;
    pane_->SetTopIndex(top);
    Repaint();
}

void TUNCListBox::Resized() { UpdateGeometry(); }

void TUNCListBox::LayoutChanged() { UpdateGeometry(); }

RECT TUNCListBox::ItemRect(int i) const
{
    // An index outside the list gives the all -1 rectangle, which RedrawItem tests for.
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
    // The control's root window is looked up as a TForm. Without one, hasForm is false and the
    // control never counts as active.
    TForm* form = dynamic_cast<TForm*>(FromHandle(GetAncestor(Handle(), GA_ROOT)));
    if (hasForm) *hasForm = form != nullptr;
    return form && form->ActiveControl() == this;
}

bool TUNCListBox::DrawnAsCursor(int i) const
{
    bool hasForm = false;
    bool active = IsFormActiveControl(&hasForm);
    return DrawnAsCursor(i, Focused(), hasForm, active);
}

void TUNCListBox::Paint(HDC dc, const RECT& area)
{
    RECT client = ClientRect();
    // A client of zero width or height draws nothing and keeps no buffer.
    if (client.right <= 0 || client.bottom <= 0) return;
    // Only what was invalidated is drawn and copied: a cursor move costs
    // two rows, not the page.
    RECT part{};
    if (!IntersectRect(&part, &area, &client)) return;
    // Drawn off screen and copied once: no flicker while scrolling. The
    // buffer is kept while the size stays.
    if (!buffer_ || bufferW_ != client.right || bufferH_ != client.bottom) {
        // A change of size drops the old buffer and builds one at the new size.
        ReleaseBuffer();
        buffer_ = CreateCompatibleDC(dc);
        bufferBitmap_ = CreateCompatibleBitmap(dc, client.right, client.bottom);
        bufferOld_ = SelectObject(buffer_, bufferBitmap_);
        bufferW_ = client.right;
        bufferH_ = client.bottom;
    }
    {
        TCanvas canvas(buffer_);
        canvas.SetFont(font_.Handle());
        // Only rows meeting part are redrawn into the buffer; the rest of the buffer keeps the
        // previous paint and is not copied.
        PaintRows(canvas, client, part);
    }
    BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, buffer_, part.left, part.top,
           SRCCOPY);
}

void TUNCListBox::ReleaseBuffer()
{
    if (!buffer_) return;
    // The old bitmap goes back into the DC first, since GDI does not delete a bitmap still
    // selected into a DC.
    SelectObject(buffer_, bufferOld_);
    DeleteObject(bufferBitmap_);
    DeleteDC(buffer_);
    // A null buffer_ makes the next Paint build a new buffer, whatever bufferW_ and bufferH_ still
    // hold.
    buffer_ = nullptr;
}

void TUNCListBox::PaintStatus(TCanvas& c, const RECT& client)
{
    const TCustData& cust = pane_->CustData();
    c.SetFillColor(cust.BackERRORCOLOR);
    c.FillRect(client);
    c.SetTextColor(cust.ERRORCOLOR);
    RECT row{client.left, client.top, client.right, client.top + ItemHeight()};
    std::string text = pane_->StatusText();
    // The status text sits in the first row, shifted right by one character width and centred in
    // the row's height.
    c.TextRect(row, pane_->CharWidth(), row.top + (ItemHeight() - c.TextHeight(text)) / 2, text);
}

void TUNCListBox::PaintRows(TCanvas& c, const RECT& client, const RECT& part)
{
    if (!pane_) {
        // Without a pane, the part is filled with colour 0.
        c.SetFillColor(0);
        c.FillRect(part);
        return;
    }
    if (pane_->EntryCount() == 0) {
        PaintStatus(c, client);
        return;
    }
    c.SetFillColor(pane_->CustData().WindowColor);
    c.FillRect(part);
    // PaintRow uses this height to centre each row's text vertically.
    textHeight_ = c.Metrics().tmHeight;  // one font: every name is as high
    // What every row asks, asked once per paint.
    paint_.focused = Focused();
    paint_.formActive = IsFormActiveControl(&paint_.hasForm);
    paint_.appActive = Application().Active();
    paint_.clientRight = client.right;
    // Whole rows only; a partly shown column at the right edge is drawn too.
    // Of those, the rows that meet the part to draw.
    const int rows = pane_->Rows(), h = ItemHeight(), w = ColumnWidth();
    const int columns = singleColumn_ ? 1 : (client.right + w - 1) / w;
    // For example, with 18-pixel rows, a part from y 40 to 80 covers rows 2 through 4.
    const int firstRow = part.top / h, lastRow = std::min(rows - 1, static_cast<int>(part.bottom - 1) / h);
    const int firstColumn = singleColumn_ ? 0 : part.left / w;
    const int lastColumn = singleColumn_ ? 0 : std::min(columns - 1, static_cast<int>(part.right - 1) / w);
    const int top = std::max(0, pane_->TopIndex()), count = pane_->EntryCount();
    for (int col = firstColumn; col <= lastColumn; ++col)
        for (int row = firstRow; row <= lastRow; ++row) {
            // Entries run down each column, then on to the next: index = top + col * rows + row.
            // Once an index reaches count, every later one in the column does too.
            const int i = top + col * rows + row;
            if (i >= count) break;
            PaintRow(c, i, ItemRect(i));
        }
}

bool TUNCListBox::DrawnAsCursor(int i, bool focused, bool hasForm, bool formActive) const
{
    // Only the cursor's row can be drawn in cursor colours: when focused without underline mode,
    // or as the inactive cursor while the form's active control is another one.
    if (!pane_ || i != pane_->ItemIndex()) return false;
    if (!pane_->CustData().UseUnderLine && focused) return true;
    return pane_->ShowInactiveCursor() && hasForm && !formActive && !focused;
}

// The texts of one row in one colour, drawn by one call: each cell's
// characters are placed by their advances and the gap to the next cell
// goes into the last advance before it.
class TUNCListBox::TTextRun {
public:
    TTextRun(TMeasure& measure, TCanvas& canvas, RECT clip, int y) : m_(measure), c_(canvas), clip_(clip), y_(y) {}
    ~TTextRun() { Flush(); }

    void Add(const TPaneCell& cell, int left, TColor color)
    {
        wchar_t wide[512];
        // The text is taken as code page 932, and at most 512 bytes are converted; anything beyond
        // is not drawn.
        int n = MultiByteToWideChar(932, 0, cell.text.data(), static_cast<int>(std::min<std::size_t>(cell.text.size(), 512)),
                                    wide, 512);
        if (n <= 0) return;
        int widths[512], total = 0;
        for (int k = 0; k < n; ++k) total += widths[k] = m_.Advance(wide[k]);
        int x = left;
        // Alignment applies only when the whole text fits; otherwise the text starts at the cell's
        // left edge.
        if (total <= cell.width) {
            if (cell.align == TCellAlign::Right) x = left + cell.width - total;
            else if (cell.align == TCellAlign::Center) x = left + (cell.width - total) / 2;
        }
        // Characters that would cross the cell's right edge are left out, as a clip would hide them.
        int keep = 0, used = 0;
        while (keep < n && x - left + used + widths[keep] <= cell.width) used += widths[keep++];
        if (keep == 0) return;
        // A cell in another colour ends the current run, which is drawn now, and starts a new one.
        if (!chars_.empty() && color != color_) Flush();
        if (chars_.empty()) {
            color_ = color;
            startX_ = x;
        } else {
            // For example, if the run ended at x 120 and this cell starts at x 130, the last
            // advance grows by 10, so one ExtTextOutW call places both cells.
            dx_.back() += x - endX_;  // the gap up to this cell
        }
        chars_.append(wide, static_cast<std::size_t>(keep));
        dx_.insert(dx_.end(), widths, widths + keep);
        endX_ = x + used;
    }

    void Flush()
    {
        if (chars_.empty()) return;
        c_.SetTextColor(color_);
        // ETO_CLIPPED keeps the text inside the row's rectangle, cut at the client's right edge.
        ExtTextOutW(c_.Handle(), startX_, y_, ETO_CLIPPED, &clip_, chars_.data(), static_cast<UINT>(chars_.size()),
                    dx_.data());
        chars_.clear();
        dx_.clear();
    }

private:
    TMeasure& m_;
    TCanvas& c_;
    RECT clip_;
    int y_;
    TColor color_ = 0;
    int startX_ = 0, endX_ = 0;
    std::wstring chars_;
    std::vector<INT> dx_;
};

void TUNCListBox::PaintRow(TCanvas& c, int i, const RECT& r)
{
    const TFileInfo* e = pane_->EntryAt(i);
    if (!e) return;
    const TCustData& cust = pane_->CustData();
    const bool selected = i == pane_->ItemIndex();
    const bool focused = selected && paint_.focused;
    const bool asCursor = DrawnAsCursor(i, paint_.focused, paint_.hasForm, paint_.formActive);

    const TColorPair entry = EntryColors(*e, cust, colors_);
    const TDrawColors row = RowColors(entry, asCursor);
    if (row.fill != cust.WindowColor) {  // the pane's colour is there already
        c.SetFillColor(row.fill);
        c.FillRect(r);
    }

    RECT clip = r;
    // The clip stops at the client's right edge, even for a column that is only partly shown.
    clip.right = std::min<LONG>(clip.right, paint_.clientRight);
    TTextRun text(*measure_, c, clip, r.top + (r.bottom - r.top - textHeight_) / 2);
    TRowLayout layout = pane_->LayoutRow(i);

    auto drawCell = [&](const TPaneCell& cell, TDrawColors colors, int fillLeft) {
        const int left = r.left + cell.x;
        if (left >= paint_.clientRight) return;  // beyond the window's edge
        // A cell is filled only when its fill differs from the row's. The fill runs from fillLeft
        // to the cell's right edge.
        if (colors.fill != row.fill) {
            c.SetFillColor(colors.fill);
            c.FillRect(RECT{fillLeft, r.top, left + cell.width, r.bottom});
        }
        if (!cell.text.empty()) text.Add(cell, left, colors.text);
    };

    // The mark cell's fill runs from the row's left edge.
    drawCell(layout.mark, ApplyColumnColors(row, ColumnColors(TCellColor::Mark, cust), asCursor, cust.ReverseColor),
             r.left);
    for (const TPaneCell& cell : layout.cells) {
        TDrawColors colors = row;
        // Cells in the entry colour keep the row's colours; other cells take their column colours,
        // adjusted for the cursor.
        if (cell.color != TCellColor::Entry)
            colors = ApplyColumnColors(row, ColumnColors(cell.color, cust), asCursor, cust.ReverseColor);
        // A matching name rule from the cell's rule list has the last word over the colours.
        if (const TMatchColorList* list = colors_.ListFor(cell.rules))
            if (const TMatchColor* rule = list->Find(cell.ruleText, cust.MASKTYPE))
                colors = ApplyNameRule(colors, *rule, asCursor);
        drawCell(cell, colors, r.left + cell.x);
    }
    // The remaining text is drawn before the icon, the underline and the focus frame, so those go
    // on top of it.
    text.Flush();
    // The icon handler gets the row's fill colour to draw against.
    if (layout.iconX >= 0 && OnDrawIcon) OnDrawIcon(c.Handle(), i, r, r.left + layout.iconX, static_cast<COLORREF>(row.fill));

    const bool inactiveCursor =
        selected && pane_->ShowInactiveCursor() && paint_.hasForm && !paint_.formActive && !focused;
    // The underline takes the entry's foreground colour, whether the row is focused or shown as
    // the inactive cursor.
    if (cust.UseUnderLine && (focused || inactiveCursor)) c.Line(r.left, r.bottom - 1, r.right, r.bottom - 1, entry.fore);
    // The focus frame is also drawn for the cursor row when the form is active but the application
    // is not.
    if (focused || (selected && paint_.formActive && !paint_.appActive)) c.FocusFrame(r);
    // OnFileInfo runs each time the focused cursor row is painted.
    if (focused && pane_->OnFileInfo) pane_->OnFileInfo(*pane_);
}

// --- cursor operations

template <class Op>
void TUNCListBox::Move(Op op)
{
    if (!pane_) return;
    int oldCursor = pane_->ItemIndex(), oldTop = pane_->TopIndex();
    op(*pane_);
    // A change of top index moves every row, so the whole window is repainted; otherwise only the
    // old and new cursor rows are redrawn.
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
// Unlike the plain column step, the cursor is also brought into view here, scrolling the page as
// needed.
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
    // While updates are held, any redraw only records that a full repaint is owed.
    if (held_) {
        dirty_ = true;
        return;
    }
    RECT r = ItemRect(index), c = ClientRect(), clip;
    // An index outside the list produces no redraw.
    if (r.left == -1 && r.right == -1) return;
    // Only the part of the row inside the client is invalidated.
    if (IntersectRect(&clip, &r, &c)) Invalidate(&clip);
}

void TUNCListBox::Repaint()
{
    if (held_) {
        dirty_ = true;
        return;
    }
    // The scroll bar is brought up to date before the repaint, because the entry count or top
    // index may have changed.
    UpdateScrollBar();
    Invalidate();
}

void TUNCListBox::BeginUpdate() { ++held_; }

void TUNCListBox::EndUpdate()
{
    // Only the outermost EndUpdate acts, and only when something was held back. A held RedrawItem
    // also becomes a full repaint.
    if (held_ > 0 && --held_ == 0 && dirty_) {
        dirty_ = false;
        UpdateScrollBar();
        Invalidate();
    }
}

// --- messages

LRESULT TUNCListBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The base class handles focus first. The cursor row is then redrawn, since its look
        // depends on focus.
        LRESULT r = TWindow::WndProc(message, wParam, lParam);
        if (pane_) RedrawItem(pane_->ItemIndex());
        return r;
    }
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SYSCHAR: return 0;  // Alt+character: no beep, no menu
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Only the bar of the current mode scrolls: the vertical bar in single-column mode, the
        // horizontal one otherwise.
        if ((message == WM_VSCROLL) == singleColumn_) Scroll(LOWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // A mouse button press only takes the focus; it does not move the cursor here.
        if (!Focused()) SetFocus();
        return 0;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK: {
        // Only the first two extra buttons are reported, as 1 and 2.
        int button = GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 1 : GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? 2 : 0;
        if (button) {
            WORD keys = GET_KEYSTATE_WPARAM(wParam);
            auto bit = [](bool on, TShiftBits b) { return on ? static_cast<unsigned>(b) : 0u; };
            unsigned shift = bit(keys & MK_SHIFT, ssShift) | bit(keys & MK_CONTROL, ssCtrl) |
                             bit(keys & MK_LBUTTON, ssLeft) | bit(keys & MK_RBUTTON, ssRight) |
                             bit(keys & MK_MBUTTON, ssMiddle) | bit(GetKeyState(VK_MENU) < 0, ssAlt) |
                             bit(message == WM_XBUTTONDBLCLK, ssDouble);
            auto& handler = message == WM_XBUTTONUP ? OnXMouseUp : OnXMouseDown;
            if (handler) handler(button, shift);
        }
        // TRUE tells the system that the X button message was handled.
        return TRUE;
    }
    case WM_DROPFILES:
        if (OnOldDropFiles) OnOldDropFiles(reinterpret_cast<HDROP>(wParam));
        else DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return TWindow::WndProc(message, wParam, lParam);
}
