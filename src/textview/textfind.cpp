#include "textview/textfind.h"

#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

unsigned char Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Walks character starts of a line up to a column, remembering where it
// got to: the searches ask about columns in rising order.
class TBoundaryWalker {
public:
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

}  // namespace

void TTextFinder::Init(const std::string& pattern, int mode)
{
    if ((mode == 0 || mode == 1) && !pattern.empty()) {
        regex_.SetPattern(pattern);  // throws before anything changes
        regex_.SetFuzzy(mode == 1);
    }
    pattern_ = pattern;
    mode_ = mode;
    folded_.clear();
    if (mode == 3) {
        for (char c : pattern) folded_ += static_cast<char>(Fold(static_cast<unsigned char>(c)));
        std::size_t m = folded_.size();
        for (int& s : shift_) s = static_cast<int>(m);
        for (std::size_t i = 0; i + 1 < m; ++i) {
            unsigned char c = static_cast<unsigned char>(folded_[i]);
            shift_[c] = static_cast<int>(m - 1 - i);
            if (c >= 'A' && c <= 'Z') shift_[c + 32] = shift_[c];
        }
    } else if (mode == 4) {
        folded_ = LocaleUpperCase(pattern);
    }
}

TLineHit TTextFinder::Plain(std::string_view line, std::size_t from) const
{
    TBoundaryWalker walk(line);
    std::size_t at = SjisFind(line, pattern_, walk.StartFrom(from));
    if (at == std::string_view::npos) return {};
    return {static_cast<int>(at), static_cast<int>(pattern_.size())};
}

TLineHit TTextFinder::Folded(std::string_view line, std::size_t from) const
{
    const std::size_t m = folded_.size(), n = line.size();
    const auto* s = reinterpret_cast<const unsigned char*>(line.data());
    const auto* p = reinterpret_cast<const unsigned char*>(folded_.data());
    TBoundaryWalker walk(line);
    std::size_t pos = from;
    while (pos + m <= n) {
        std::size_t i = m;
        while (i > 0 && Fold(s[pos + i - 1]) == p[i - 1]) --i;
        if (i == 0) {
            // A hit on the second byte of a double-byte character is no
            // hit: the search goes on behind it.
            if (walk.IsStart(pos)) return {static_cast<int>(pos), static_cast<int>(m)};
            ++pos;
            continue;
        }
        pos += m == 1 ? 1 : static_cast<std::size_t>(shift_[s[pos + m - 1]]);
    }
    return {};
}

TLineHit TTextFinder::LocaleFolded(std::string_view line, std::size_t from) const
{
    std::string upper = LocaleUpperCase(line);
    // Case mapping keeps every character's byte length; should it not, the
    // line is compared as it is rather than at shifted columns.
    std::string_view subject = upper.size() == line.size() ? std::string_view(upper) : line;
    TBoundaryWalker walk(line);
    std::size_t at = SjisFind(subject, folded_, walk.StartFrom(from));
    if (at == std::string_view::npos) return {};
    return {static_cast<int>(at), static_cast<int>(folded_.size())};
}

TLineHit TTextFinder::FindInLine(std::string_view line, std::size_t from) const
{
    if (pattern_.empty() || from > line.size()) return {};
    switch (mode_) {
    case 0:
    case 1: {
        TBoundaryWalker walk(line);
        std::size_t start = walk.StartFrom(from);
        TAWKMatch m = regex_.Match(line.substr(start));
        if (!m.Found()) return {};
        return {static_cast<int>(start) + m.start - 1, m.length};
    }
    case 2: return Plain(line, from);
    case 3: return Folded(line, from);
    case 4: return LocaleFolded(line, from);
    default: return {};
    }
}

TLineHit TTextFinder::FindLastInLine(std::string_view line, std::size_t before) const
{
    std::string_view head = line.substr(0, before < line.size() ? before : line.size());
    TLineHit last;
    std::size_t from = 0;
    for (;;) {
        TLineHit h = FindInLine(head, from);
        if (!h.Found()) return last;
        last = h;
        from = static_cast<std::size_t>(h.pos) + 1;
    }
}

TTextHit FindForward(const TTextLines& text, const TTextFinder& finder, TTextPos from)
{
    for (int l = from.line < 0 ? 0 : from.line; l < text.LineCount(); ++l) {
        std::size_t col = l == from.line && from.col > 0 ? static_cast<std::size_t>(from.col) : 0;
        TLineHit h = finder.FindInLine(text.LineText(l), col);
        if (h.Found()) return {{h.pos, l}, h.length};
    }
    return {};
}

TTextHit FindBackward(const TTextLines& text, const TTextFinder& finder, TTextPos before)
{
    int l = before.line >= text.LineCount() ? text.LineCount() - 1 : before.line;
    for (; l >= 0; --l) {
        std::string_view line = text.LineText(l);
        std::size_t limit = l == before.line && before.col >= 0 ? static_cast<std::size_t>(before.col) : line.size();
        TLineHit h = finder.FindLastInLine(line, limit);
        if (h.Found()) return {{h.pos, l}, h.length};
    }
    return {};
}
