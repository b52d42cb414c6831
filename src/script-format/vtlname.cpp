#include "script-format/vtlname.h"

#include <algorithm>

namespace {

// Bytes below 0x80 are never lead bytes, so up to the first byte above
// them upper-casing needs no state.
inline unsigned char AsciiUpperByte(unsigned char b)
{
    return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 'a' + 'A') : b;
}

// The comparison from position i on, where no trail byte is pending.
int CompareNamesFrom(std::string_view a, std::string_view b, std::size_t i)
{
    TUpperBytes ua(a.substr(i)), ub(b.substr(i));
    std::size_t n = std::min(a.size(), b.size()) - i;
    for (std::size_t k = 0; k < n; ++k) {
        unsigned char x = ua.At(k), y = ub.At(k);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

std::string UpperName(std::string_view name)
{
    std::string out(name);
    TUpperBytes bytes(name);
    for (std::size_t i = 0; i < name.size(); ++i) out[i] = static_cast<char>(bytes.At(i));
    return out;
}

int CompareNames(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) & 0x80) return CompareNamesFrom(a, b, i);
        const unsigned char ux = AsciiUpperByte(x), uy = AsciiUpperByte(y);
        if (ux != uy) return ux < uy ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // Names are nearly always written as declared: equal bytes need no
    // upper-casing (and no call into the C library for a few bytes).
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    return i == a.size() || CompareNames(a, b) == 0;
}
