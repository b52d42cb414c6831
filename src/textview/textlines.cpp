/*
 * Keeps the text's bytes as they came and a vector of line-start offsets that Index builds, and
 * every read goes through that index. LineText strips a line's end, while StoredLine and
 * StoredLength put back CR LF whatever end the bytes had. The position arithmetic in RectLength,
 * TextBetween and Advance counts in those stored lengths. SetText or LoadFromFile rebuilds the
 * index and must run before any read. SelectInfo turns an anchor and a caret into two corners and
 * a signed byte count.
 */
#include "textview/textlines.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"

void TTextLines::SetText(std::string text)
{
    // Index reads bytes_, so the move comes first; the new index replaces every old line start.
    bytes_ = std::move(text);
    Index();
}

bool TTextLines::LoadFromFile(const std::string& path)
{
    // Shared read and write access lets a file that another program holds open still load.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    // Offsets are 32-bit: a 32-bit process cannot hold more anyway.
    if (!GetFileSizeEx(h, &size) || size.QuadPart >= 0x7FFFFFFF) {
        CloseHandle(h);
        return false;
    }
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        CloseHandle(h);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each ReadFile call takes at most 16 MiB. A read of zero bytes, from a file that has
        // grown shorter, ends the loop early.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 16u << 20)), got = 0;
        if (!ReadFile(h, bytes.data() + done, want, &got, nullptr) || got == 0) break;
        done += got;
    }
    CloseHandle(h);
    // A short read leaves done below the size, and the old text stays as it was.
    if (done != bytes.size()) return false;
    SetText(std::move(bytes));
    return true;
}

void TTextLines::Index()
{
    starts_.clear();
    // Empty text has no lines, so LineCount is 0 rather than one empty line.
    if (bytes_.empty()) return;
    // About one line in 40 bytes is a fair first guess for text.
    starts_.reserve(bytes_.size() / 40 + 16);
    const char* p = bytes_.data();
    const char* end = p + bytes_.size();
    starts_.push_back(0);
    while (p < end) {
        // Line ends are the only bytes of interest: skip to the next CR or
        // LF with memchr on the rarer of the two first.
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* stop = lf ? lf : end;
        // CR is looked for only before the next LF, so a lone CR that comes first ends the line
        // there.
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', stop - p));
        const char* next;
        // CR LF counts as one line end, and a CR followed by anything else ends the line alone.
        // Example: "ab\r\ncd" gives starts 0 and 4; "a\rb" gives starts 0 and 2.
        if (cr) next = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
        else if (lf) next = lf + 1;
        else break;
        // A line end in the last bytes opens no empty line after it: "a\n" has one line, and
        // HasLineEnd records its end.
        if (next >= end) break;
        starts_.push_back(static_cast<std::uint32_t>(next - bytes_.data()));
        p = next;
    }
}

bool TTextLines::HasLineEnd(int line) const
{
    // The line must be a valid index, since starts_[line] is read unchecked. Only the last line
    // can lack a CR or LF at the end of its range.
    std::size_t end = line + 1 < LineCount() ? starts_[line + 1] : bytes_.size();
    return end > starts_[line] && (bytes_[end - 1] == '\n' || bytes_[end - 1] == '\r');
}

std::string_view TTextLines::LineText(int line) const
{
    if (line < 0 || line >= LineCount()) return {};
    std::size_t start = starts_[line];
    std::size_t end = line + 1 < LineCount() ? starts_[line + 1] : bytes_.size();
    // Dropping LF and then CR removes a CR LF, a lone LF or a lone CR.
    if (end > start && bytes_[end - 1] == '\n') --end;
    if (end > start && bytes_[end - 1] == '\r') --end;
    return std::string_view(bytes_).substr(start, end - start);
}

std::string TTextLines::StoredLine(int line) const
{
    std::string s(LineText(line));
    // Any line end is written back as CR LF, so a file with LF ends reads back with CR LF.
    if (line >= 0 && line < LineCount() && HasLineEnd(line)) s += "\r\n";
    return s;
}

std::size_t TTextLines::StoredLength(int line) const
{
    if (line < 0 || line >= LineCount()) return 0;
    // Gives the same size as StoredLine without building the string.
    return LineText(line).size() + (HasLineEnd(line) ? 2 : 0);
}

std::string TTextLines::Text() const
{
    std::string out;
    out.reserve(bytes_.size() + 16);
    for (int i = 0; i < LineCount(); ++i) out += StoredLine(i);
    // A 0x1A can be the final byte only when the last line has no line end, because otherwise the
    // added CR LF would come last.
    if (!out.empty() && out.back() == '\x1A') out.pop_back();
    return out;
}

TTextPos TTextLines::NormalizeCaret(int col, int line) const
{
    if (LineCount() == 0) return {};
    line = std::clamp(line, 0, LineCount() - 1);
    col = std::max(col, 0);
    std::string_view text = LineText(line);
    // The column is not clamped to the line's length. Only a column on a trail byte inside the
    // text moves back: column 1 of a two-byte character at column 0 becomes 0.
    if (static_cast<std::size_t>(col) < text.size() && SjisByteKind(text, col) == TSjisByteKind::Trail) --col;
    return {col, line};
}

namespace {

bool Before(TTextPos a, TTextPos b) { return a.line < b.line || (a.line == b.line && a.col < b.col); }

}  // namespace

std::int64_t TTextLines::RectLength(TTextPos a, TTextPos b) const
{
    bool swapped = Before(b, a);
    if (swapped) std::swap(a, b);
    a.col = std::max(a.col, 0), a.line = std::max(a.line, 0);
    b.col = std::max(b.col, 0), b.line = std::max(b.line, 0);
    std::int64_t n = 0;
    if (a.line == b.line) {
        // On one line the columns are subtracted as they are, with no cap at the line's length.
        n = b.col - a.col;
    } else {
        if (a.line < LineCount())
            n += std::max<std::int64_t>(0, static_cast<std::int64_t>(StoredLength(a.line)) - a.col);
        for (int l = a.line + 1; l < b.line && l < LineCount(); ++l) n += StoredLength(l);
        if (b.line < LineCount()) n += std::min<std::int64_t>(b.col, StoredLength(b.line));
    }
    return swapped ? -n : n;
}

std::string TTextLines::TextBetween(TTextPos from, TTextPos to) const
{
    if (Before(to, from)) std::swap(from, to);
    std::string out;
    for (int l = std::max(from.line, 0); l <= to.line && l < LineCount(); ++l) {
        std::string s = StoredLine(l);
        // Columns index the stored line, so a column past the text can take in part or all of the
        // CR LF.
        std::size_t a = l == from.line ? std::min<std::size_t>(std::max(from.col, 0), s.size()) : 0;
        std::size_t b = l == to.line ? std::min<std::size_t>(std::max(to.col, 0), s.size()) : s.size();
        if (b > a) out.append(s, a, b - a);
    }
    return out;
}

TTextPos TTextLines::End() const
{
    if (LineCount() == 0) return {};
    int last = LineCount() - 1;
    // End lies before the last line's line end, when it has one.
    return {static_cast<int>(LineText(last).size()), last};
}

TTextPos TTextLines::Advance(TTextPos p, std::int64_t count) const
{
    if (LineCount() == 0) return {};
    p = NormalizeCaret(p.col, p.line);
    while (count > 0) {
        std::int64_t room = static_cast<std::int64_t>(StoredLength(p.line)) - p.col;
        if (count < room || p.line == LineCount() - 1) {
            // The last line takes whatever count is left, so the result never goes past End().
            p.col = static_cast<int>(std::min<std::int64_t>(p.col + count, LineText(p.line).size()));
            return p;
        }
        count -= room;
        ++p.line, p.col = 0;
    }
    while (count < 0) {
        if (-count <= p.col) {
            p.col += static_cast<int>(count);
            return p;
        }
        // Going back past the first byte stops at (0, 0).
        if (p.line == 0) return {0, 0};
        count += p.col;
        --p.line;
        // Stepping up a line starts after that line's stored CR LF, so both line-end bytes are
        // counted on the way back.
        p.col = static_cast<int>(StoredLength(p.line));
    }
    // A column inside a line end stands at the line's end.
    p.col = std::min<int>(p.col, static_cast<int>(LineText(p.line).size()));
    return p;
}

TSelectInfo SelectInfo(const TTextLines& text, const TTextSelection& sel)
{
    TSelectInfo out;
    if (sel.Empty()) {
        // An empty selection reports the caret as both corners, with length 0.
        out.first = out.second = sel.caret;
        return out;
    }
    // Columns and lines are ordered each on its own.
    TTextPos first{std::min(sel.anchor.col, sel.caret.col), std::min(sel.anchor.line, sel.caret.line)};
    TTextPos second{std::max(sel.anchor.col, sel.caret.col), std::max(sel.anchor.line, sel.caret.line)};
    auto pullBack = [&](TTextPos p) {
        // A corner at column 0 of any line but the first is reported at the end of the previous
        // line's text.
        if (p.col == 0 && p.line > 0) return TTextPos{static_cast<int>(text.LineText(p.line - 1).size()), p.line - 1};
        return p;
    };
    first = pullBack(first);
    second = pullBack(second);
    // The length comes from the anchor and caret as given, before any corner is pulled back.
    std::int64_t length = text.RectLength(sel.anchor, sel.caret);
    if (length < 0) length = -length;
    if (pullBack(sel.anchor) == first) {
        out.first = first, out.second = second, out.length = length;
    } else {
        out.first = second, out.second = first, out.length = -length;
    }
    return out;
}
