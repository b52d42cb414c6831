#include "archives/arcrecord.h"

std::string ArcVersionText(int version)
{
    int minor = version % 100;
    return std::to_string(version / 100) + (minor < 10 ? ".0" : ".") + std::to_string(minor);
}

int RatioPerMille(std::int64_t total, std::int64_t part)
{
    if (total <= 0 || part <= 0) return 0;
    if (part >= total) return 1000;
    // Scale the part up while it stays small, the total down by the powers
    // of ten that are left, so neither product overflows 32 bits' worth of
    // precision the libraries work with.
    int powers = 3;
    std::uint64_t p = static_cast<std::uint64_t>(part), t = static_cast<std::uint64_t>(total);
    while (powers > 0 && p < 429496729ull) {
        p *= 10;
        --powers;
    }
    for (int i = 0; i < powers; ++i) t /= 10;
    if (t == 0) return 0;
    std::uint64_t r = (p + t / 2) / t;
    return r > 1000 ? 1000 : static_cast<int>(r);
}
