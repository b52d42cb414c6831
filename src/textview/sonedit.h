#pragma once
// The text view: a read-only, scrolling window over TTextLines drawn in a
// fixed-pitch font. Columns are bytes (a double-byte character takes two
// cells); a tab reaches the next multiple of the tab width. A double-byte
// character cut by the left or right edge of the text area is left blank
// rather than drawn in half.

#include <array>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/window.h"
#include "textview/textlines.h"

// Indexes into the view's colours, in the order the scripts give them.
enum TSonColor : int {
    kSonText = 0,
    kSonBack,
    kSonSelect,
    kSonUnderLine,
    kSonUrl,
    kSonMarks,
    kSonQuote,
    kSonHighlight,
    kSonColorCount
};

// Display switches, one bit each.
enum TSonSwitch : int {
    kShowCR = 1,
    kShowDblSpace = 2,
    kShowEOF = 4,
    kShowLineNumber = 8,
    kShowUnderLine = 16,
    kColorPrintF = 32,
    kShowHighlight = 64,
};

class TSonEdit : public TWindow {
public:
    TSonEdit();
    ~TSonEdit() override;

    // A child of parent, hidden until shown.
    void Create(TWindow* parent, bool visible = true);

    // --- text
    const TTextLines& Lines() const { return lines_; }
    void SetText(std::string text);
    // The old text stays when the file cannot be read.
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;

    // --- font and display
    void SetViewFont(const std::string& face, int points);
    const std::string& FontFace() const { return face_; }
    int FontPoints() const { return points_; }
    int CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }
    void SetTabWidth(int width);
    int TabWidth() const { return tabWidth_; }
    void SetWordWrap(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetSwitches(int switches);
    int Switches() const { return switches_; }
    void SetColor(int index, TColorValue color);
    TColorValue Color(int index) const { return colors_[static_cast<std::size_t>(index)]; }

    // --- caret and selection
    TTextPos Caret() const { return sel_.caret; }
    const TTextSelection& Selection() const { return sel_; }
    // Normalised, the selection removed, scrolled into sight.
    void SetCaret(int col, int line);
    void CaretToTop() { SetCaret(0, 0); }
    void CaretToBottom();
    void SelectAll();
    void ResetSelect();
    // From the caret, count bytes forwards (negative: backwards).
    void SelectBytes(std::int64_t count);
    std::string SelectedText() const;
    TSelectInfo SelectInfo() const { return ::SelectInfo(lines_, sel_); }
    bool CopyToClipboard() const;
    // While on, caret keys extend the selection as with Shift held.
    void SetLButtonFlag(bool on) { lButton_ = on; }
    bool LButtonFlag() const { return lButton_; }

    // The view's own caret keys (arrows, pages, Home, End; Ctrl for the
    // whole text, Shift or the left-button flag to select); false for any
    // other key. An owner that takes WM_KEYDOWN for its key bindings
    // hands unbound keys here.
    bool KeyDown(WPARAM key);

    // A range drawn in the highlight colour (length < 0: none).
    void SetHighlight(TTextPos pos, int length);
    void ClearHighlight() { SetHighlight({}, -1); }

    // --- geometry
    int TopLine() const { return topLine_; }
    // With word wrap, the row of the top line shown first.
    int TopRow() const { return topSub_; }
    int LeftCell() const { return leftCell_; }
    void ScrollTo(int topLine, int leftCell);
    // Whole lines the text area shows at once.
    int VisibleLines() const;
    // The text area's left edge in client pixels (after the line numbers).
    int TextLeft() const;
    // Column and line under a client point; (-1, -1) outside the window.
    TTextPos PosFromPoint(int x, int y) const;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc, const RECT& area) override;
    void Resized() override
    {
        UpdateScrollBars();
        // Wrapped rows follow the width.
        if (wordWrap_) Invalidate();
    }

private:
    TTextLines lines_;
    TTextSelection sel_;
    TTextPos hitPos_;
    int hitLength_ = -1;
    HFONT font_ = nullptr;
    std::string face_ = "ＭＳ ゴシック";
    int points_ = 10;
    int charWidth_ = 8, lineHeight_ = 16;
    int tabWidth_ = 8;
    bool wordWrap_ = false;
    // Hits are lit from the start.
    int switches_ = kShowHighlight;
    std::array<TColorValue, kSonColorCount> colors_;
    int topLine_ = 0, leftCell_ = 0;
    int topSub_ = 0;
    int maxCells_ = 0;
    bool lButton_ = false;
    bool dragging_ = false;

    void TextChanged();
    void UpdateScrollBars();
    void ScrollCaretIntoView();
    int VisibleCells() const;
    int GutterCells() const;
    // The display cell of a byte column of a line (tabs expanded).
    int CellOf(int line, int col) const;
    // The tab width drawn: what was set, kept within reason.
    int Tab() const { return tabWidth_ < 1 ? 1 : tabWidth_ > 64 ? 64 : tabWidth_; }
    void MoveCaret(TTextPos to, bool extend);
    // Where a row of a line starts: its byte column and display cell.
    struct TRow {
        int col, cell;
    };
    // The rows of a line wrapped at the text area's width (one row without
    // word wrap); a double-byte character or a tab is never cut.
    std::vector<TRow> Rows(int line) const;
    int RowOf(int line, int col) const;
    void SetTop(int line, int row);
    void ScrollRowIntoView(TTextPos caret, int visibleRows);
    void PaintWrapped(HDC dc, const RECT& client);
    void DrawLine(HDC dc, int line, int y, int width, TRow row, int rowEnd);
};
