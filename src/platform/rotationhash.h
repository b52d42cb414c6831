#pragma once
// The rotation hash of the name tables (VELKC's symbol tables, the marks of
// a pane): 14-bit slots of 16384-slot tables. Each byte, taken unsigned, is
// rotated left within 14 bits by a count that starts at the sum of all
// bytes modulo 14 and steps by one per byte; the rotated bytes are summed.
// The key is hashed as given: callers upper-case names first.

#include <cstddef>
#include <string_view>

inline int RotationHash(std::string_view key)
{
    constexpr unsigned kMask = 0x3FFF;
    unsigned sum = 0;
    for (unsigned char b : key) sum += b;
    unsigned shift = sum % 14;
    unsigned h = 0;
    for (unsigned char b : key) {
        h += ((static_cast<unsigned>(b) << shift) & kMask) + (static_cast<unsigned>(b) >> (13 - shift));
        shift = shift + 1 == 14 ? 0 : shift + 1;
    }
    return static_cast<int>(h & kMask);
}
