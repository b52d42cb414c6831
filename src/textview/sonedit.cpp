/*
 * A read-only Shift-JIS text view drawn by hand: lines_ holds the text, sel_ the anchor and caret,
 * and topLine_, topSub_ and leftCell_ the scroll position in lines, wrapped rows and cells. Every
 * layout question goes through ForGlyphs, which turns a line's bytes into display cells for tabs
 * and double-byte characters, so CellOf, PosFromPoint, Rows and DrawLine agree on where each
 * character sits. Changes to the text, font or switches reset or clamp the scroll state, refresh
 * the scroll bars and invalidate. Painting then draws each visible line or wrapped row through
 * DrawLine, while keys and the mouse only move the caret and selection or copy to the clipboard.
 */
#include "textview/sonedit.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sjis.h"

namespace {

// Orders positions by line, then by byte column; equal positions are not Before each other, which
// makes selection ranges half-open.
bool Before(TTextPos a, TTextPos b) { return a.line < b.line || (a.line == b.line && a.col < b.col); }

// Flips every RGB bit to get the text colour drawn on the highlight background, e.g. 0x0000FF
// becomes 0xFFFF00.
COLORREF Complement(TColorValue c) { return ColorToRGB(c) ^ 0xFFFFFFu; }

// One drawn character: its first byte, its bytes, its first cell and cells.
struct TGlyph {
    int col, bytes, cell, cells;
    bool tab;
};

// Walks a line's characters in display cells; stops when fn gives false.
template <class F>
void ForGlyphs(std::string_view text, int tabWidth, F&& fn)
{
    int cell = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Each character starts as one byte and one cell; a tab stretches to the next multiple of
        // tabWidth (at cell 5 with width 4 it takes 3 cells), and a double-byte character takes
        // two bytes and two cells.
        TGlyph g{static_cast<int>(i), 1, cell, 1, false};
        if (text[i] == '\t') {
            g.tab = true;
            g.cells = tabWidth - cell % tabWidth;
        } else if (SjisCharLength(text, i) == 2) {
            g.bytes = g.cells = 2;
        }
        // fn sees each glyph before the position advances, so it can stop at the first glyph at or
        // past a column.
        if (!fn(g)) return;
        i += static_cast<std::size_t>(g.bytes);
        cell += g.cells;
    }
}

// The marks drawn for the display switches: line end, full-width space,
// end of text.
constexpr char kLineEndMark[] = "↓";
constexpr char kDblSpaceMark[] = "□";
constexpr char kEofMark[] = "[EOF]";

bool IsFullWidthSpace(std::string_view text, int col)
{
    // Both bytes must lie inside the line, so a lead byte at the very end never reads past it.
    return static_cast<std::size_t>(col) + 1 < text.size() && static_cast<unsigned char>(text[col]) == 0x81 &&
           static_cast<unsigned char>(text[col + 1]) == 0x40;
}

// A quoted line starts with a half- or full-width ">".
bool IsQuoted(std::string_view text) { return text.starts_with(">") || text.starts_with("＞"); }

// The byte ranges [first, second) of the URLs in a line: a scheme and the
// run of printable ASCII after it.
std::vector<std::pair<int, int>> UrlRanges(std::string_view text)
{
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "ftp://", "mailto:", "file://"};
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < text.size();) {
        // Schemes start only on a character boundary.
        const int len = SjisCharLength(text, i) == 2 ? 2 : 1;
        std::size_t scheme = 0;
        for (std::string_view s : kSchemes)
            if (text.substr(i, s.size()) == s) scheme = s.size();
        if (scheme == 0) {
            i += static_cast<std::size_t>(len);
            continue;
        }
        // The URL runs over printable ASCII and stops at a space, a control or non-ASCII byte, a
        // quote or an angle bracket; a scheme with nothing after it still counts as a URL.
        std::size_t end = i + scheme;
        while (end < text.size() && text[end] > ' ' && text[end] < 0x7F && !std::strchr("\"<>'", text[end])) ++end;
        out.emplace_back(static_cast<int>(i), static_cast<int>(end));
        // Scanning resumes after the URL, so ranges never overlap and come in order.
        i = end;
    }
    return out;
}

}  // namespace

TSonEdit::TSonEdit()
{
    // Default colours, indexed by the kSon constants that SetColor and DrawLine use.
    colors_ = {0x000000, 0xFFFFFF, 0x800000, 0xFF0000, 0xFF0000, 0x808080, 0x008000, 0x800000};
}

TSonEdit::~TSonEdit()
{
    if (font_) DeleteObject(font_);
}

void TSonEdit::Create(TWindow* parent, bool visible)
{
    // The font is set after the window exists, so UpdateScrollBars and ScrollCaretIntoView, which
    // need a handle, take effect.
    CreateOwn("TSonEdit", parent, WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | (visible ? WS_VISIBLE : 0));
    SetViewFont(face_, points_);
}

// --- text ----------------------------------------------------------------

void TSonEdit::SetText(std::string text)
{
    lines_.SetText(std::move(text));
    TextChanged();
}

bool TSonEdit::LoadFromFile(const std::string& path)
{
    if (!lines_.LoadFromFile(path)) return false;
    TextChanged();
    return true;
}

bool TSonEdit::SaveToFile(const std::string& path) const
{
    // CREATE_ALWAYS truncates an existing file; the text is written in pieces of at most 1 MiB so
    // each length fits a DWORD, and a short write stops the loop.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const std::string text = lines_.Text();
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20)), put = 0;
        ok = WriteFile(h, text.data() + done, want, &put, nullptr) && put == want;
        done += put;
    }
    // CloseHandle runs even after a failed write, and its own failure also makes the answer false.
    ok = CloseHandle(h) && ok;
    return ok;
}

void TSonEdit::TextChanged()
{
    // The old selection, highlight and scroll position may point past the new text, so all are
    // reset.
    sel_ = {};
    hitLength_ = -1;
    topLine_ = leftCell_ = topSub_ = 0;
    // The scroll range is taken from the byte lengths: measuring every
    // line's tabs would read the whole text before the first paint. The
    // caret widens the range when a line turns out wider.
    std::size_t widest = 0;
    for (int i = 0; i < lines_.LineCount(); ++i) widest = std::max(widest, lines_.StoredLength(i));
    // The clamp keeps maxCells_ + 1 and the caret's cell + 2 within int.
    maxCells_ = static_cast<int>(std::min<std::size_t>(widest, 0x3FFFFFFF));
    UpdateScrollBars();
    Invalidate();
}

// --- font and display ------------------------------------------------------

void TSonEdit::SetViewFont(const std::string& face, int points)
{
    face_ = face;
    points_ = points;
    HDC screen = GetDC(nullptr);
    LOGFONTA lf{};
    // A negative height asks for the character height in pixels: points times pixels per inch over
    // 72, so 10 points at 96 dpi gives -13.
    lf.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // lfFaceName is zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays
    // terminated.
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    // If the font can't be made the old one stays; with none at all, the stock fixed font is
    // measured and drawn.
    if (font) {
        if (font_) DeleteObject(font_);
        font_ = font;
    }
    HGDIOBJ old = SelectObject(screen, font_ ? font_ : GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(screen, &tm);
    SIZE one{};
    GetTextExtentPoint32A(screen, "0", 1, &one);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // A cell is the width of "0"; both sizes are kept at least 1 because pixel positions are
    // divided by them.
    charWidth_ = std::max(1, static_cast<int>(one.cx));
    lineHeight_ = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
    UpdateScrollBars();
    ScrollCaretIntoView();
    Invalidate();
}

void TSonEdit::SetTabWidth(int width)
{
    tabWidth_ = width;
    Invalidate();
}

void TSonEdit::SetWordWrap(bool on)
{
    wordWrap_ = on;
    // Wrapped text has no horizontal scrolling, so the bar is hidden and the left cell reset.
    if (Handle()) ShowScrollBar(Handle(), SB_HORZ, !on);
    if (on) leftCell_ = 0;
    // Row offsets belong to one wrapping, so the top goes back to its line's first row.
    topSub_ = 0;
    UpdateScrollBars();
    Invalidate();
}

void TSonEdit::SetSwitches(int switches)
{
    switches_ = switches;
    // The line-number switch changes the gutter and with it the visible cells.
    UpdateScrollBars();
    Invalidate();
}

void TSonEdit::SetColor(int index, TColorValue color)
{
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= kSonColorCount) return;
    colors_[static_cast<std::size_t>(index)] = color;
    Invalidate();
}

// --- caret and selection -----------------------------------------------------

void TSonEdit::SetCaret(int col, int line)
{
    // Both ends of the selection go to the normalized position, leaving the selection empty.
    TTextPos p = lines_.NormalizeCaret(col, line);
    sel_.anchor = sel_.caret = p;
    ScrollCaretIntoView();
    Invalidate();
}

void TSonEdit::CaretToBottom()
{
    TTextPos end = lines_.End();
    SetCaret(end.col, end.line);
}

void TSonEdit::SelectAll()
{
    // The anchor is the text's start and the caret its end; the view is not scrolled.
    sel_.anchor = {};
    sel_.caret = lines_.End();
    Invalidate();
}

void TSonEdit::ResetSelect()
{
    sel_.anchor = sel_.caret;
    Invalidate();
}

void TSonEdit::SelectBytes(std::int64_t count)
{
    sel_.anchor = sel_.caret;
    // The anchor is the old caret and the new caret lies count bytes on, as Advance places it.
    sel_.caret = lines_.Advance(sel_.caret, count);
    ScrollCaretIntoView();
    Invalidate();
}

std::string TSonEdit::SelectedText() const
{
    if (sel_.Empty()) return {};
    return lines_.TextBetween(sel_.anchor, sel_.caret);
}

bool TSonEdit::CopyToClipboard() const
{
    const std::string text = SelectedText();
    // Nothing is copied for an empty selection or when the clipboard can't be opened.
    if (text.empty() || !OpenClipboard(Handle())) return false;
    bool ok = false;
    if (EmptyClipboard()) {
        // The block holds the text and its terminating zero, as CF_TEXT needs.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
        if (p) {
            std::memcpy(p, text.c_str(), text.size() + 1);
            GlobalUnlock(h);
            // Once SetClipboardData succeeds the system owns h; only on failure is it freed here.
            ok = SetClipboardData(CF_TEXT, h) != nullptr;
        }
        if (h && !ok) GlobalFree(h);
    }
    CloseClipboard();
    return ok;
}

void TSonEdit::SetHighlight(TTextPos pos, int length)
{
    hitPos_ = pos;
    // A length of 0 or less shows no highlight; TextChanged sets -1.
    hitLength_ = length;
    Invalidate();
}

// --- geometry ----------------------------------------------------------------

int TSonEdit::VisibleLines() const
{
    if (!Handle()) return 0;
    // Only whole lines count, so a partly shown last line is left out.
    return std::max(0, static_cast<int>(ClientRect().bottom) / lineHeight_);
}

int TSonEdit::GutterCells() const
{
    if (!(switches_ & kShowLineNumber)) return 0;
    int digits = 1;
    // The digits of the largest line number plus one blank cell, e.g. 1234 lines give 4 + 1 = 5
    // cells; an empty text still counts one line.
    for (int n = std::max(lines_.LineCount(), 1); n >= 10; n /= 10) ++digits;
    return digits + 1;
}

int TSonEdit::TextLeft() const { return GutterCells() * charWidth_; }

int TSonEdit::VisibleCells() const
{
    if (!Handle()) return 0;
    return std::max(0, (static_cast<int>(ClientRect().right) - TextLeft()) / charWidth_);
}

int TSonEdit::CellOf(int line, int col) const
{
    // Gives the cell where the first character at or after byte col starts; a col inside a
    // double-byte character gives the cell after it, and col 12 on a 10-byte line ending at cell
    // 14 gives 16.
    int cell = 0;
    std::string_view text = lines_.LineText(line);
    bool inside = false;
    ForGlyphs(text, Tab(), [&](const TGlyph& g) {
        if (g.col >= col) {
            cell = g.cell;
            inside = true;
            return false;
        }
        cell = g.cell + g.cells;
        return true;
    });
    // Past the line's text each column is one cell.
    if (!inside && col > static_cast<int>(text.size())) cell += col - static_cast<int>(text.size());
    return cell;
}

TTextPos TSonEdit::PosFromPoint(int x, int y) const
{
    RECT c = ClientRect();
    // Points outside the client area, or an empty text, give {-1, -1}, which callers skip.
    if (x < 0 || y < 0 || x >= c.right || y >= c.bottom || lines_.LineCount() == 0) return {-1, -1};
    // Unwrapped, each screen row is one line, clamped to the last line.
    int line = std::min(topLine_ + y / lineHeight_, lines_.LineCount() - 1);
    TRow row{0, leftCell_};
    int rowEnd = INT_MAX;
    if (wordWrap_) {
        // Down the rows from the top one to the row under the point.
        line = topLine_;
        int sub = topSub_;
        std::vector<TRow> rows = Rows(line);
        for (int n = y / lineHeight_; n > 0; --n) {
            // When the text runs out, the last row is kept, so a point below the text lands on it.
            if (sub + 1 < static_cast<int>(rows.size())) ++sub;
            else if (line + 1 < lines_.LineCount()) rows = Rows(++line), sub = 0;
        }
        // topSub_ may exceed the rows of a narrower wrapping, so it is clamped.
        sub = std::min(sub, static_cast<int>(rows.size()) - 1);
        row = rows[static_cast<std::size_t>(sub)];
        // rowEnd is where the next row starts; the last row runs to the line's end.
        if (sub + 1 < static_cast<int>(rows.size())) rowEnd = rows[static_cast<std::size_t>(sub) + 1].col;
    }
    // reach is the point's distance in pixels from the line's cell 0; e.g. x 50 with no gutter,
    // left cell 2 and 8-pixel cells gives 66, so a character ending at cell 8 (64 pixels) is taken
    // and one ending at cell 9 is not.
    const int reach = x - TextLeft() + row.cell * charWidth_;
    int col = row.col;
    if (reach > 0) {
        ForGlyphs(lines_.LineText(line), Tab(), [&](const TGlyph& g) {
            if (g.col < row.col) return true;
            if (g.col >= rowEnd || (g.cell + g.cells) * charWidth_ > reach) return false;
            col = g.col + g.bytes;
            return true;
        });
    }
    return {col, line};
}

void TSonEdit::ScrollTo(int topLine, int leftCell)
{
    // Wrapped, the last line may take more rows than the view holds: it can
    // be the top one.
    const int lastTop = std::max(0, lines_.LineCount() - (wordWrap_ ? 1 : std::max(1, VisibleLines())));
    // Unwrapped, the view can scroll until one cell past the widest line is in sight.
    const int lastLeft = wordWrap_ ? 0 : std::max(0, maxCells_ + 1 - VisibleCells());
    topLine = std::clamp(topLine, 0, lastTop);
    leftCell = std::clamp(leftCell, 0, lastLeft);
    // Nothing is redrawn when the clamped position is unchanged; any move returns the top to its
    // line's first row.
    if (topLine == topLine_ && leftCell == leftCell_) return;
    topLine_ = topLine;
    topSub_ = 0;
    leftCell_ = leftCell;
    UpdateScrollBars();
    Invalidate();
}

void TSonEdit::UpdateScrollBars()
{
    if (!Handle()) return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    si.nMax = std::max(0, lines_.LineCount() - 1);
    // SIF_DISABLENOSCROLL keeps a bar shown but disabled when everything fits.
    si.nPage = static_cast<UINT>(std::max(1, VisibleLines()));
    si.nPos = topLine_;
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
    // Wrapped, the horizontal bar is hidden and left alone.
    if (!wordWrap_) {
        si.nMax = maxCells_;
        si.nPage = static_cast<UINT>(std::max(1, VisibleCells()));
        si.nPos = leftCell_;
        SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
    }
}

void TSonEdit::ScrollCaretIntoView()
{
    if (!Handle()) return;
    const int lines = std::max(1, VisibleLines()), cells = std::max(1, VisibleCells());
    int top = topLine_, left = leftCell_;
    const TTextPos c = sel_.caret;
    if (wordWrap_) {
        ScrollRowIntoView(c, lines);
        return;
    }
    if (c.line < top) top = c.line;
    else if (c.line >= top + lines) top = c.line - lines + 1;
    const int cell = CellOf(c.line, c.col);
    // The range was taken from byte lengths, which tabs can exceed, so it widens to two cells past
    // the caret.
    if (cell + 2 > maxCells_) maxCells_ = cell + 2;
    if (cell < left) left = cell;
    else if (cell + 2 > left + cells) left = cell + 2 - cells;
    ScrollTo(top, left);
    // ScrollTo returns early when nothing moved, so the widened range is pushed to the bar here as
    // well.
    UpdateScrollBars();
}

std::vector<TSonEdit::TRow> TSonEdit::Rows(int line) const
{
    // Every line has at least its first row at byte 0, cell 0; unwrapped, that is its only row.
    std::vector<TRow> rows{TRow{0, 0}};
    if (!wordWrap_) return rows;
    const int width = std::max(1, VisibleCells());
    ForGlyphs(lines_.LineText(line), Tab(), [&](const TGlyph& g) {
        // A new row starts at a character that would pass the width unless it begins the row; with
        // width 10, a double-byte character at cell 9 starts a row at cell 9, and a character
        // wider than the row stays alone on it.
        if (g.cell > rows.back().cell && g.cell + g.cells - rows.back().cell > width) rows.push_back({g.col, g.cell});
        return true;
    });
    return rows;
}

int TSonEdit::RowOf(int line, int col) const
{
    const std::vector<TRow> rows = Rows(line);
    // The caret's row is the last one whose first byte is at or before col.
    int row = 0;
    while (row + 1 < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(row) + 1].col <= col) ++row;
    return row;
}

void TSonEdit::SetTop(int line, int row)
{
    // Scroll bars and repaint are only touched when the top really changes.
    if (line == topLine_ && row == topSub_) return;
    topLine_ = line;
    topSub_ = row;
    UpdateScrollBars();
    Invalidate();
}

// Wrapped, the caret's row is brought into sight by rows; only the rows
// between the top and the caret are measured.
void TSonEdit::ScrollRowIntoView(TTextPos c, int visibleRows)
{
    const int row = RowOf(c.line, c.col);
    // A caret above the top makes its own row the top.
    if (c.line < topLine_ || (c.line == topLine_ && row < topSub_)) {
        SetTop(c.line, row);
        return;
    }
    // Rows are counted only when the caret's line lies within visibleRows lines of the top, since
    // each line has at least one row; counting stops once the view is full.
    if (c.line - topLine_ < visibleRows) {
        int seen = 0;
        for (int line = topLine_; line < c.line && seen < visibleRows; ++line)
            seen += static_cast<int>(Rows(line).size()) - (line == topLine_ ? topSub_ : 0);
        seen += row - (c.line == topLine_ ? topSub_ : 0);
        if (seen < visibleRows) return;
    }
    // The caret's row becomes the last one shown.
    int line = c.line, sub = row;
    // Walking visibleRows - 1 rows up from the caret finds the new top; at the text's first row it
    // stops moving.
    for (int up = visibleRows - 1; up > 0; --up) {
        if (sub > 0) --sub;
        else if (line > 0) sub = static_cast<int>(Rows(--line).size()) - 1;
    }
    SetTop(line, sub);
}

void TSonEdit::PaintWrapped(HDC dc, const RECT& client)
{
    int line = topLine_, y = 0;
    // topSub_ is clamped to the top line's rows, which a narrower window may have reduced.
    std::size_t sub = static_cast<std::size_t>(std::max(0, topSub_));
    for (; y < client.bottom && line < lines_.LineCount(); ++line, sub = 0) {
        const std::vector<TRow> rows = Rows(line);
        sub = std::min(sub, rows.size() - 1);
        for (; sub < rows.size() && y < client.bottom; ++sub, y += lineHeight_)
            DrawLine(dc, line, y, client.right, rows[sub], sub + 1 < rows.size() ? rows[sub + 1].col : INT_MAX);
    }
    // The space below the last row is filled with the background, since WM_ERASEBKGND erases
    // nothing.
    if (y < client.bottom) {
        SetBkColor(dc, ColorToRGB(colors_[kSonBack]));
        RECT r{0, y, client.right, client.bottom};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    }
}

// --- keys and mouse ----------------------------------------------------------

void TSonEdit::MoveCaret(TTextPos to, bool extend)
{
    // With no lines, the caret goes to the start.
    if (lines_.LineCount() == 0) to = {};
    sel_.caret = to;
    if (!extend) sel_.anchor = to;
    ScrollCaretIntoView();
    Invalidate();
}

bool TSonEdit::KeyDown(WPARAM key)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Holding the left button during a drag also extends the selection.
    const bool extend = GetKeyState(VK_SHIFT) < 0 || lButton_;
    const int last = std::max(0, lines_.LineCount() - 1);
    TTextPos p = sel_.caret;
    auto lineLength = [&](int line) { return static_cast<int>(lines_.LineText(line).size()); };
    auto within = [&](int col, int line) {
        // The column is cut to the line's length before NormalizeCaret places it.
        TTextPos q = lines_.NormalizeCaret(std::min(col, lineLength(line)), line);
        return q;
    };
    // A page is one line less than the view holds, so one line stays in sight.
    const int page = std::max(1, VisibleLines() - 1);
    switch (key) {
    case VK_LEFT:
        // At column 0 the caret goes to the end of the previous line; otherwise it steps back from
        // a column cut to the line.
        if (p.col > 0) p = within(std::min(p.col, lineLength(p.line)) - 1, p.line);
        else if (p.line > 0) p = {lineLength(p.line - 1), p.line - 1};
        break;
    case VK_RIGHT:
        // Right steps over a whole double-byte character, and at a line's end goes to the next
        // line's start.
        if (p.col < lineLength(p.line))
            p.col += static_cast<int>(SjisCharLength(lines_.LineText(p.line), static_cast<std::size_t>(p.col)));
        else if (p.line < last) p = {0, p.line + 1};
        break;
    case VK_UP: p = within(p.col, std::max(0, p.line - 1)); break;
    case VK_DOWN: p = within(p.col, std::min(last, p.line + 1)); break;
    case VK_PRIOR:
        // The page keys scroll the view and move the caret by the same number of lines.
        ScrollTo(topLine_ - page, leftCell_);
        p = within(p.col, std::max(0, p.line - page));
        break;
    case VK_NEXT:
        ScrollTo(topLine_ + page, leftCell_);
        p = within(p.col, std::min(last, p.line + page));
        break;
    case VK_HOME: p = ctrl ? TTextPos{} : TTextPos{0, p.line}; break;
    case VK_END: p = ctrl ? lines_.End() : TTextPos{lineLength(p.line), p.line}; break;
    default: return false;
    }
    MoveCaret(p, extend);
    return true;
}

LRESULT TSonEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Painting covers the whole client area, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    // Arrow keys and characters are kept from the dialog manager, so KeyDown and WM_CHAR get them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    // The caret bar is drawn only with the focus, so focus changes repaint.
    case WM_KILLFOCUS: Invalidate(); break;
    case WM_KEYDOWN:
        if (KeyDown(wParam)) return 0;
        break;
    case WM_CHAR:
        if (wParam == 1) {  // Ctrl+A
            SelectAll();
            return 0;
        }
        if (wParam == 3) {  // Ctrl+C
            CopyToClipboard();
            return 0;
        }
        break;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const bool vert = message == WM_VSCROLL;
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(Handle(), vert ? SB_VERT : SB_HORZ, &si);
        int pos = vert ? topLine_ : leftCell_;
        // A page is one less than the bar's page, as with the page keys.
        const int page = std::max(1, static_cast<int>(si.nPage) - 1);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --pos; break;
        case SB_LINEDOWN: ++pos; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        // nTrackPos carries the full 32-bit position.
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = si.nMax; break;
        default: break;
        }
        // ScrollTo clamps whatever position results.
        if (vert) ScrollTo(pos, leftCell_);
        else ScrollTo(topLine_, pos);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // Each notch scrolls three lines; a delta below 120 gives 0 and scrolls nothing.
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        ScrollTo(topLine_ - notches * 3, leftCell_);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus();
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        TTextPos p = PosFromPoint(x, y);
        // Shift extends the selection from the old anchor.
        if (p.line >= 0) MoveCaret(lines_.NormalizeCaret(p.col, p.line), (wParam & MK_SHIFT) != 0);
        // Capture keeps mouse moves coming while the drag leaves the window.
        SetCapture(Handle());
        dragging_ = lButton_ = true;
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            RECT c = ClientRect();
            int x = std::clamp(static_cast<int>(GET_X_LPARAM(lParam)), 0, std::max(0, static_cast<int>(c.right) - 1));
            int y = GET_Y_LPARAM(lParam);
            // Dragging past the top or bottom scrolls by a line.
            if (y < 0) ScrollTo(topLine_ - 1, leftCell_);
            else if (y >= c.bottom) ScrollTo(topLine_ + 1, leftCell_);
            // After scrolling, the point is held inside the view so that PosFromPoint still finds
            // a line.
            y = std::clamp(y, 0, std::max(0, static_cast<int>(c.bottom) - 1));
            TTextPos p = PosFromPoint(x, y);
            if (p.line >= 0) MoveCaret(lines_.NormalizeCaret(p.col, p.line), true);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (dragging_) {
            dragging_ = lButton_ = false;
            // WM_CAPTURECHANGED means the capture is already gone, so only a button release gives
            // it up.
            if (message == WM_LBUTTONUP) ReleaseCapture();
        }
        break;
    default: break;
    }
    // Messages that don't return early also reach the base window procedure.
    return TWindow::WndProc(message, wParam, lParam);
}

// --- drawing -------------------------------------------------------------------

void TSonEdit::Paint(HDC dc, const RECT& area)
{
    RECT c = ClientRect();
    HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(ANSI_FIXED_FONT));
    if (wordWrap_) {
        PaintWrapped(dc, c);
        SelectObject(dc, oldFont);
        return;
    }
    // Unwrapped, only the lines that meet area are drawn, starting from the one under area.top.
    const int first = topLine_ + std::max(0, static_cast<int>(area.top)) / lineHeight_;
    int y = (first - topLine_) * lineHeight_;
    for (int line = first; y < area.bottom; ++line, y += lineHeight_) {
        if (line < lines_.LineCount()) {
            DrawLine(dc, line, y, c.right, TRow{0, leftCell_}, INT_MAX);
        } else {
            // Rows past the last line are filled with the background.
            SetBkColor(dc, ColorToRGB(colors_[kSonBack]));
            RECT r{0, y, c.right, std::min<LONG>(c.bottom, y + lineHeight_)};
            ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
        }
    }
    SelectObject(dc, oldFont);
}

void TSonEdit::DrawLine(HDC dc, int line, int y, int width, TRow row, int rowEnd)
{
    // The part of the line from row.col up to rowEnd, its cell row.cell at
    // the text area's left edge.
    const int offset = row.cell;
    // Only a line's first row carries its number.
    const bool firstRow = row.col == 0;
    const COLORREF back = ColorToRGB(colors_[kSonBack]);
    auto fill = [&](int x1, int x2, COLORREF colour) {
        if (x2 <= x1) return;
        SetBkColor(dc, colour);
        RECT r{x1, y, x2, y + lineHeight_};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    };
    const int left = TextLeft();
    if (left > 0) {
        fill(0, left, back);
    }
    if (left > 0 && firstRow) {
        const std::string number = std::to_string(line + 1);
        SetTextColor(dc, ColorToRGB(colors_[kSonMarks]));
        SetBkMode(dc, TRANSPARENT);
        // The number is right-aligned in the gutter, leaving one blank cell before the text.
        TextOutA(dc, left - charWidth_ * static_cast<int>(number.size() + 1), y, number.c_str(),
                 static_cast<int>(number.size()));
    }
    SetBkMode(dc, OPAQUE);
    const int cells = VisibleCells();
    const int right = left + cells * charWidth_;
    std::string_view text = lines_.LineText(line);
    // lastRow marks the row holding the line's end, where the end marks, the selected line end and
    // a caret at the end belong.
    const bool lastRow = rowEnd >= static_cast<int>(text.size());

    TTextPos s0 = sel_.anchor, s1 = sel_.caret;
    // The anchor may follow the caret, so the ends are ordered; the range excludes s1.
    if (Before(s1, s0)) std::swap(s0, s1);
    const bool anySel = !sel_.Empty() && line >= s0.line && line <= s1.line;
    auto selected = [&](int col) {
        return anySel && !Before(TTextPos{col, line}, s0) && Before(TTextPos{col, line}, s1);
    };
    auto lit = [&](int col) { return hitLength_ > 0 && line == hitPos_.line && col >= hitPos_.col && col < hitPos_.col + hitLength_; };
    const bool colourPrint = (switches_ & kColorPrintF) != 0;
    const bool quoted = colourPrint && IsQuoted(text);
    const std::vector<std::pair<int, int>> urls = colourPrint ? UrlRanges(text) : std::vector<std::pair<int, int>>{};
    auto inUrl = [&](int col) {
        for (const auto& [a, b] : urls)
            if (col >= a && col < b) return true;
        return false;
    };

    enum { kPlain, kSelected, kLit, kMark, kUrl, kQuote };
    auto colours = [&](int kind, COLORREF& fg, COLORREF& bg) {
        bg = back;
        switch (kind) {
        case kSelected: fg = back, bg = ColorToRGB(colors_[kSonSelect]); break;
        case kLit: bg = ColorToRGB(colors_[kSonHighlight]), fg = Complement(colors_[kSonHighlight]); break;
        case kMark: fg = ColorToRGB(colors_[kSonMarks]); break;
        case kUrl: fg = ColorToRGB(colors_[kSonUrl]); break;
        case kQuote: fg = ColorToRGB(colors_[kSonQuote]); break;
        default: fg = ColorToRGB(colors_[kSonText]); break;
        }
    };
    auto kindAt = [&](int col) {
        // Priority is highlight, then selection, URL, quote, plain; on a quoted line all other
        // text takes the quote colour.
        return lit(col) ? kLit : selected(col) ? kSelected : inUrl(col) ? kUrl : quoted ? kQuote : kPlain;
    };
    // Single-byte characters of one kind are drawn together.
    std::string run;
    int runX = 0, runKind = 0;
    std::vector<INT> dx;
    auto flush = [&]() {
        if (run.empty()) return;
        COLORREF fg, bg;
        colours(runKind, fg, bg);
        SetTextColor(dc, fg);
        SetBkColor(dc, bg);
        // Each character is placed exactly one cell apart, whatever the font's own advance.
        dx.assign(run.size(), charWidth_);
        RECT r{runX, y, runX + static_cast<int>(run.size()) * charWidth_, y + lineHeight_};
        ExtTextOutA(dc, runX, y, ETO_OPAQUE | ETO_CLIPPED, &r, run.data(), static_cast<UINT>(run.size()), dx.data());
        run.clear();
    };

    int x = left;  // where the drawn part of the line has reached
    int endCell = 0;
    ForGlyphs(text, Tab(), [&](const TGlyph& g) {
        if (g.col >= rowEnd) return false;
        endCell = g.cell + g.cells;
        // endCell follows every character reached; characters before the row or wholly left of the
        // view are skipped, and the first one starting past the right edge ends the walk.
        if (g.col < row.col || g.cell + g.cells <= offset) return true;
        if (g.cell >= offset + cells) return false;
        int kind = kindAt(g.col);
        const bool dblSpaceMark = (switches_ & kShowDblSpace) && g.bytes == 2 && IsFullWidthSpace(text, g.col) &&
                                  kind != kSelected && kind != kLit;
        if (dblSpaceMark) kind = kMark;
        const int gx = left + (g.cell - offset) * charWidth_;
        const bool whole = g.cell >= offset && g.cell + g.cells <= offset + cells;
        // Tabs, double-byte characters and characters cut by an edge are drawn alone; single-byte
        // ones join the run.
        if (g.tab || !whole || g.bytes == 2) {
            flush();
            COLORREF fg, bg;
            colours(kind, fg, bg);
            const int x1 = std::max(gx, left), x2 = std::min(gx + g.cells * charWidth_, right);
            if (g.tab || !whole) {
                // A character cut by an edge is left blank.
                fill(x1, x2, bg);
            } else {
                SetTextColor(dc, fg);
                SetBkColor(dc, bg);
                RECT r{x1, y, x2, y + lineHeight_};
                const char* glyph = dblSpaceMark ? kDblSpaceMark : text.data() + g.col;
                // Two bytes are drawn, from the text or from the double-byte space mark.
                ExtTextOutA(dc, gx, y, ETO_OPAQUE | ETO_CLIPPED, &r, glyph, 2, nullptr);
            }
            x = x2;
            return true;
        }
        // A change of kind ends the current run.
        if (!run.empty() && kind != runKind) flush();
        if (run.empty()) runX = gx, runKind = kind;
        run += text[static_cast<std::size_t>(g.col)];
        x = gx + charWidth_;
        return true;
    });
    flush();
    x = std::max(x, left);
    // A selected line end shows as one selected cell.
    if (lastRow && anySel && line < s1.line && endCell >= offset && endCell < offset + cells) {
        const int ex = left + (endCell - offset) * charWidth_;
        // The gap before the end cell is filled with background before the selected cell.
        fill(x, ex, back);
        fill(ex, ex + charWidth_, ColorToRGB(colors_[kSonSelect]));
        x = ex + charWidth_;
    }
    // The rest of the row, to the full width, is filled with background.
    fill(x, width, back);
    // The marks after the text: the line end, and the end of the text
    // behind the last line.
    int markCell = endCell;
    auto mark = [&](std::string_view m, int cells) {
        const int mx = left + (markCell - offset) * charWidth_;
        if (markCell >= offset && mx < right) {
            RECT r{mx, y, std::min(right, mx + cells * charWidth_), y + lineHeight_};
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, ColorToRGB(colors_[kSonMarks]));
            ExtTextOutA(dc, mx, y, ETO_CLIPPED, &r, m.data(), static_cast<UINT>(m.size()), nullptr);
            SetBkMode(dc, OPAQUE);
        }
        markCell += cells;
    };
    // The line-end mark appears when the stored line is longer than its shown text; the
    // end-of-text mark follows it on the last line.
    if (lastRow && (switches_ & kShowCR) && lines_.StoredLength(line) > text.size()) mark(kLineEndMark, 2);
    if (lastRow && (switches_ & kShowEOF) && line == lines_.LineCount() - 1) mark(kEofMark, 5);
    // The caret line's underline spans from the text's left edge to the full width, with a pen
    // made and freed for each row.
    if ((switches_ & kShowUnderLine) && line == sel_.caret.line) {
        HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(colors_[kSonUnderLine]));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, left, y + lineHeight_ - 1, nullptr);
        LineTo(dc, width, y + lineHeight_ - 1);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // The caret: a bar before its cell while the view has the focus.
    const bool caretHere = sel_.caret.col >= row.col && (lastRow || sel_.caret.col < rowEnd);
    // A caret at a row boundary belongs to the next row, except at the line's end on its last row.
    if (Focused() && line == sel_.caret.line && caretHere) {
        // The bar is one pixel wide at the left edge of the caret's cell and is drawn only inside
        // the text area.
        const int cx = left + (CellOf(line, sel_.caret.col) - offset) * charWidth_;
        if (cx >= left && cx < right) fill(cx, cx + 1, ColorToRGB(colors_[kSonText]));
    }
}
