#pragma once
// The text of the text view without its window: Shift-JIS bytes kept as
// they came with an index of line starts (CR LF, LF and CR all end a line),
// caret positions as column (byte) and line, selections and byte counts
// between positions. Every stored line reads back with CR LF, the last one
// only when the text ended with a line end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TTextPos {
    int col = 0, line = 0;
    bool operator==(const TTextPos& o) const { return col == o.col && line == o.line; }
};

class TTextLines {
public:
    void SetText(std::string text);
    // False when the file cannot be read; the text is then left as it was.
    bool LoadFromFile(const std::string& path);

    int LineCount() const { return static_cast<int>(starts_.size()); }
    // A line's text without its line end; an empty view for a bad index.
    std::string_view LineText(int line) const;
    // A line as stored: its text and, when it had one, CR LF.
    std::string StoredLine(int line) const;
    std::size_t StoredLength(int line) const;
    // The whole text as stored, without an end-of-text marker byte (0x1A)
    // at its very end.
    std::string Text() const;

    // Where the caret really goes: column at least 0, line at most the
    // last, a column on the second byte of a double-byte character moved
    // back one byte. An empty text gives (0, 0).
    TTextPos NormalizeCaret(int col, int line) const;
    // Bytes between two positions, negated when the second lies before
    // the first (line ends count as stored).
    std::int64_t RectLength(TTextPos a, TTextPos b) const;
    // The stored text between two ordered positions.
    std::string TextBetween(TTextPos from, TTextPos to) const;
    // The position count bytes away (negative: backwards), through line
    // ends as stored, kept within the text.
    TTextPos Advance(TTextPos from, std::int64_t count) const;
    TTextPos End() const;

private:
    std::string bytes_;
    std::vector<std::uint32_t> starts_;
    bool HasLineEnd(int line) const;
    void Index();
};

// A stream selection with an anchor, as the view keeps it.
struct TTextSelection {
    TTextPos anchor, caret;
    bool Empty() const { return anchor == caret; }
};

// What GetSelectInfoITV reports: two corners and a signed length.
struct TSelectInfo {
    TTextPos first, second;
    std::int64_t length = 0;
};
TSelectInfo SelectInfo(const TTextLines& text, const TTextSelection& sel);
