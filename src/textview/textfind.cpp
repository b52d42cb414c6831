/*
 * Finds a pattern in the lines of a text, forwards or backwards, in five modes: regular expression
 * (0, and 1 fuzzy), exact bytes (2), ASCII case folded (3) and locale case folded (4). Init
 * prepares the folded pattern and a bad-character shift table; FindInLine runs the regex or Scan
 * on one line, and FindLastInLine repeats it to get the last hit before a column. Each hit must
 * start on a Shift JIS character boundary.
 */
#include "textview/textfind.h"

#include <cstdint>
#include <vector>

#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// Upper-cases ASCII letters only: 'a' (97) becomes 'A' (65); every other byte comes back
// unchanged.
unsigned char Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Walks character starts of a line up to a column, remembering where it
// got to: the searches ask about columns in rising order.
class TBoundaryWalker {
public:
    // Queries must come in rising column order, since the walker never moves back.
    explicit TBoundaryWalker(std::string_view line) : line_(line) {}
    // Whether a character starts at column i.
    bool IsStart(std::size_t i)
    {
        while (at_ < i) at_ += SjisCharLength(line_, at_);
        return at_ == i;
    }
    // The first character start at or after column i.
    std::size_t StartFrom(std::size_t i)
    {
        while (at_ < i) at_ += SjisCharLength(line_, at_);
        return at_;
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// The locale's upper case of every character, asked once: single bytes by
// value, double-byte characters by lead × 256 + trail. Characters whose
// upper case would change their byte length stay as they are.
struct TLocaleFold {
    unsigned char single[256];
    std::vector<std::uint16_t> pair;
    TLocaleFold() : pair(65536)
    {
        for (int b = 0; b < 256; ++b) single[b] = static_cast<unsigned char>(b);
        std::string all;
        for (int b = 0x20; b < 256; ++b)
            if (!IsSjisLeadByte(static_cast<unsigned char>(b))) all += static_cast<char>(b);
        std::string up = LocaleUpperCase(all);
        // If the locale changes the single-byte string's length, the positions no longer line up,
        // so every single byte keeps its own value.
        if (up.size() == all.size())
            for (std::size_t i = 0; i < all.size(); ++i)
                single[static_cast<unsigned char>(all[i])] = static_cast<unsigned char>(up[i]);
        for (int v = 0; v < 65536; ++v) pair[v] = static_cast<std::uint16_t>(v);
        for (int lead = 0x81; lead < 256; ++lead) {
            if (!IsSjisLeadByte(static_cast<unsigned char>(lead))) continue;
            std::string row;
            for (int trail = 0x40; trail <= 0xFC; ++trail) row += {static_cast<char>(lead), static_cast<char>(trail)};
            std::string upRow = LocaleUpperCase(row);
            // A row whose upper case changes length is skipped whole; in a kept row a character is
            // mapped only when its upper case still starts with a lead byte.
            if (upRow.size() != row.size()) continue;
            for (std::size_t i = 0; i + 1 < row.size(); i += 2)
                if (IsSjisLeadByte(static_cast<unsigned char>(upRow[i])))
                    pair[(lead << 8) | static_cast<unsigned char>(row[i + 1])] = static_cast<std::uint16_t>(
                        (static_cast<unsigned char>(upRow[i]) << 8) | static_cast<unsigned char>(upRow[i + 1]));
        }
    }
    static const TLocaleFold& Get()
    {
        // A function-local static: the tables are built on the first locale-folded use and shared
        // afterwards.
        static const TLocaleFold fold;
        return fold;
    }
    // The text with every character upper-cased, byte for byte in place.
    void Apply(std::string_view in, std::string& out) const
    {
        out.resize(in.size());
        const auto* s = reinterpret_cast<const unsigned char*>(in.data());
        auto* o = reinterpret_cast<unsigned char*>(out.data());
        for (std::size_t i = 0; i < in.size();) {
            // A lead byte at the very end has no trail and goes through the single-byte table.
            if (IsSjisLeadByte(s[i]) && i + 1 < in.size()) {
                std::uint16_t v = pair[(s[i] << 8) | s[i + 1]];
                o[i] = static_cast<unsigned char>(v >> 8), o[i + 1] = static_cast<unsigned char>(v);
                i += 2;
            } else {
                o[i] = single[s[i]];
                ++i;
            }
        }
    }
};

}  // namespace

void TTextFinder::Init(const std::string& pattern, int mode)
{
    // The regex is set before pattern_ and mode_ change, so a pattern that throws leaves the
    // finder's earlier state in place.
    if ((mode == 0 || mode == 1) && !pattern.empty()) {
        regex_.SetPattern(pattern);  // throws before anything changes
        regex_.SetFuzzy(mode == 1);
    }
    pattern_ = pattern;
    mode_ = mode;
    folded_ = pattern;
    if (mode == 3)
        for (char& c : folded_) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    else if (mode == 4)
        TLocaleFold::Get().Apply(pattern, folded_);
    std::size_t m = folded_.size();
    // Horspool shifts: a byte absent from the pattern's first m-1 bytes moves the window m; for
    // "ABC" (m=3) 'A' shifts 2, 'B' 1, and 'C' or any other byte 3.
    for (int& s : shift_) s = static_cast<int>(m);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        unsigned char c = static_cast<unsigned char>(folded_[i]);
        shift_[c] = static_cast<int>(m - 1 - i);
        // Scan looks up the shift with the raw subject byte, so in mode 3 lower-case letters need
        // their upper case's shift.
        if (mode == 3 && c >= 'A' && c <= 'Z') shift_[c + 32] = shift_[c];
    }
}

// Bad-character search of the (folded) pattern in subject, whose bytes
// stand at the same columns as the line's; a hit must start a character
// of the line, else the search goes on behind it.
TLineHit TTextFinder::Scan(std::string_view subject, std::string_view line, std::size_t from, bool foldAscii) const
{
    const std::size_t m = folded_.size(), n = subject.size();
    const auto* s = reinterpret_cast<const unsigned char*>(subject.data());
    const auto* p = reinterpret_cast<const unsigned char*>(folded_.data());
    TBoundaryWalker walk(line);
    std::size_t pos = from;
    while (pos + m <= n) {
        std::size_t i = m;
        if (foldAscii) {
            while (i > 0 && Fold(s[pos + i - 1]) == p[i - 1]) --i;
        } else {
            while (i > 0 && s[pos + i - 1] == p[i - 1]) --i;
        }
        if (i == 0) {
            // A match starting on a trail byte is no hit; the window moves on by one byte.
            if (walk.IsStart(pos)) return {static_cast<int>(pos), static_cast<int>(m)};
            ++pos;
            continue;
        }
        pos += m == 1 ? 1 : static_cast<std::size_t>(shift_[s[pos + m - 1]]);
    }
    return {};
}

TLineHit TTextFinder::FindInLine(std::string_view line, std::size_t from) const
{
    if (pattern_.empty() || from > line.size()) return {};
    switch (mode_) {
    case 0:
    case 1: {
        TBoundaryWalker walk(line);
        // The regex runs on the rest of the line from a character start, never from inside a
        // double-byte character.
        std::size_t start = walk.StartFrom(from);
        TAWKMatch m = regex_.Match(line.substr(start));
        if (!m.Found()) return {};
        // The match start counts from 1, hence the -1: from 3 with a match at 2 in the substring
        // gives column 4.
        return {static_cast<int>(start) + m.start - 1, m.length};
    }
    case 2: return Scan(line, line, from, false);
    case 3: return Scan(line, line, from, true);
    case 4: {
        // One buffer per thread is reused; its bytes sit at the line's columns, so the original
        // line still decides character starts.
        thread_local std::string upper;
        TLocaleFold::Get().Apply(line, upper);
        return Scan(upper, line, from, false);
    }
    default: return {};
    }
}

TLineHit TTextFinder::FindLastInLine(std::string_view line, std::size_t before) const
{
    // Only text before the limit is searched, so a hit must fit within it.
    std::string_view head = line.substr(0, before < line.size() ? before : line.size());
    TLineHit last;
    std::size_t from = 0;
    for (;;) {
        TLineHit h = FindInLine(head, from);
        if (!h.Found()) return last;
        last = h;
        // Searching on from one byte after each hit leaves the last one, overlapping hits
        // included.
        from = static_cast<std::size_t>(h.pos) + 1;
    }
}

TTextHit FindForward(const TTextLines& text, const TTextFinder& finder, TTextPos from)
{
    for (int l = from.line < 0 ? 0 : from.line; l < text.LineCount(); ++l) {
        // The starting column counts only on the starting line; later lines are searched from
        // column 0.
        std::size_t col = l == from.line && from.col > 0 ? static_cast<std::size_t>(from.col) : 0;
        TLineHit h = finder.FindInLine(text.LineText(l), col);
        if (h.Found()) return {{h.pos, l}, h.length};
    }
    return {};
}

TTextHit FindBackward(const TTextLines& text, const TTextFinder& finder, TTextPos before)
{
    // A line past the end starts at the last line, which is then searched whole; empty text gives
    // no hit.
    int l = before.line >= text.LineCount() ? text.LineCount() - 1 : before.line;
    for (; l >= 0; --l) {
        std::string_view line = text.LineText(l);
        std::size_t limit = l == before.line && before.col >= 0 ? static_cast<std::size_t>(before.col) : line.size();
        TLineHit h = finder.FindLastInLine(line, limit);
        if (h.Found()) return {{h.pos, l}, h.length};
    }
    return {};
}
