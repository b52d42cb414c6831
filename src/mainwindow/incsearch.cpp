/*
 * Builds the anchored, escaped pattern from the typed text and tests names against it, trying
 * entries in a wrap-around order from the current one.
 */
#include "mainwindow/incsearch.h"

#include "platform/sjis.h"
#include "platform/textcase.h"

std::string IncSearchPattern(std::string_view text)
{
    const std::string upper = LocaleUpperCase(text);
    std::string pattern = "^";
    for (std::size_t i = 0; i < upper.size();) {
        const std::size_t n = SjisCharLength(upper, i);
        // Only single-byte characters are escaped, so a double-byte character's second byte is
        // never taken for a special one: "c++" becomes "^C\+\+".
        if (n == 1 && std::string_view("\\.[]()*+?|^$").find(upper[i]) != std::string_view::npos) pattern += '\\';
        pattern.append(upper, i, n);
        i += n;
    }
    return pattern;
}

int IncSearchFind(int count, int start, const std::function<bool(int)>& matches)
{
    if (start < 0 || start >= count) start = 0;
    // With 5 entries and start 3 the order is 3, 4, 0, 1, 2.
    for (int i = start; i < count; ++i)
        if (matches(i)) return i;
    for (int i = 0; i < start; ++i)
        if (matches(i)) return i;
    return -1;
}

void TIncSearcher::SetText(std::string_view text)
{
    auto m = std::make_unique<TAWKStr>();
    // The old matcher goes first, so if SetPattern throws, matcher_ stays empty and Matches is
    // false.
    matcher_.reset();
    m->SetPattern(IncSearchPattern(text));
    matcher_ = std::move(m);
}

bool TIncSearcher::Matches(std::string_view name) const
{
    return matcher_ && matcher_->Match(LocaleUpperCase(name)).Found();
}
