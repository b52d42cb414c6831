/*
 * Filters directory entries without regard to case. A wildcard mask is lower-cased once at
 * construction, and a regular expression is rewritten by CaseFoldedPattern. Passes then tests each
 * entry's already lower-cased name against the mask list or the compiled expression.
 */
#include "panes/namefilter.h"

#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c + ('a' - 'A')) : c; }
}  // namespace

std::string CaseFoldedPattern(std::string_view p)
{
    std::string out;
    out.reserve(p.size());
    for (std::size_t i = 0; i < p.size();) {
        const std::size_t n = SjisCharLength(p, i);
        if (n == 2) {
            out += p.substr(i, 2);
            i += 2;
            continue;
        }
        const char c = p[i];
        if (c == '[' && (p.substr(i, 9) == "[:upper:]" || p.substr(i, 9) == "[:lower:]")) {
            out += "[:alpha:]";
            i += 9;
            continue;
        }
        // A plain byte, or a backslash that ends the pattern, is lower-cased, so "[A-Z]" becomes
        // "[a-z]".
        if (c != '\\' || i + 1 >= p.size()) {
            out += Lower(c);
            ++i;
            continue;
        }
        const char next = p[i + 1];
        // A backslash before a double-byte character keeps all three bytes together.
        if (SjisCharLength(p, i + 1) == 2) {
            out += p.substr(i, 3);
            i += 3;
        } else if (IsUpper(next)) {
            // A literal capital: its small form, unescaped.
            out += Lower(next);
            i += 2;
        } else if (next == 'x' && i + 2 < p.size() && IsHexDigit(p[i + 2])) {
            std::size_t end = i + 3;
            if (end < p.size() && IsHexDigit(p[end])) ++end;
            int value = 0;
            for (std::size_t k = i + 2; k < end; ++k) value = value * 16 + HexValue(p[k]);
            if (value >= 'A' && value <= 'Z') {
                static const char kHex[] = "0123456789abcdef";
                value += 'a' - 'A';
                out += "\\x";
                out += kHex[value >> 4];
                out += kHex[value & 15];
            } else {
                out += p.substr(i, end - i);
            }
            i = end;
        } else {
            out += p.substr(i, 2);
            i += 2;
        }
    }
    return out;
}

TNameFilter::TNameFilter(std::string_view mask, bool wildcard) : wildcard_(wildcard)
{
    if (wildcard) {
        open_ = mask == "*.*";
        if (!open_) masks_ = std::make_unique<TOruMaskList>(SjisLowerCase(mask), false);
        return;
    }
    open_ = mask == ".+" || mask == ".*";
    if (open_) return;
    regex_ = std::make_unique<TAWKStr>();
    try {
        regex_->SetPattern(CaseFoldedPattern(mask));
    } catch (const EAWKStrError& e) {
        error_ = e.what();
        regex_.reset();
    }
}

TNameFilter::~TNameFilter() = default;

bool TNameFilter::Passes(std::string_view lowerName) const
{
    if (open_) return true;
    if (wildcard_) {
        try {
            return masks_->Match(lowerName);
        } catch (const EOruMatchError&) {
            return false;  // a mask the matcher rejects drops the entry
        }
    }
    return regex_ && regex_->Match(lowerName).Found();
}
