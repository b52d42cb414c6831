#pragma once
// The incremental search of a pane without its box: the typed text as an
// anchored pattern, and the order in which entries are tried.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/awkstr.h"

// The pattern of a typed beginning of a name: upper-cased by the locale,
// every character that the matcher reads specially preceded by "\" (so
// "c++" or "a$b" are searched for as typed; double-byte characters are
// left whole) and anchored with "^".
std::string IncSearchPattern(std::string_view text);

// The first entry that matches, trying start to the last and then 0 to
// start - 1; -1 when none does. A start outside the entries is 0.
int IncSearchFind(int count, int start, const std::function<bool(int)>& matches);

// One pane's matcher: the typed text, then names tested as upper-cased.
class TIncSearcher {
public:
    // A text that does not compile throws EAWKStrError and resets the
    // matcher (nothing matches until the next text).
    void SetText(std::string_view text);
    bool Matches(std::string_view name) const;

private:
    std::unique_ptr<TAWKStr> matcher_;
};
