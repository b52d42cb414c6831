// VELKC's own memcpy and memmove, linked into this program as into
// VELKC.exe: every length on both sides of the short-copy limit, and
// overlaps in both directions.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Through a pointer, so that the compiler cannot copy in place of the call.
void* (*volatile gMemcpy)(void*, const void*, std::size_t) = std::memcpy;
void* (*volatile gMemmove)(void*, const void*, std::size_t) = std::memmove;

std::vector<unsigned char> Pattern(std::size_t n)
{
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + 1);
    return v;
}

// What a move of n bytes from src to dst within the buffer must leave.
std::vector<unsigned char> Moved(std::vector<unsigned char> v, std::size_t dst, std::size_t src, std::size_t n)
{
    const std::vector<unsigned char> from(v.begin() + src, v.begin() + src + n);
    for (std::size_t i = 0; i < n; ++i) v[dst + i] = from[i];
    return v;
}

TEST(SmallCopies, CopiesEveryLengthAndLeavesTheBytesAround)
{
    for (std::size_t n : {0u, 1u, 2u, 15u, 16u, 31u, 32u, 33u, 64u, 65u, 4099u}) {
        const std::vector<unsigned char> src = Pattern(n);
        std::vector<unsigned char> dst(n + 2, 0xEE);
        EXPECT_EQ(gMemcpy(dst.data() + 1, src.data(), n), dst.data() + 1) << n;
        EXPECT_TRUE(std::equal(src.begin(), src.end(), dst.begin() + 1)) << n;
        EXPECT_EQ(dst.front(), 0xEE) << n;
        EXPECT_EQ(dst.back(), 0xEE) << n;
    }
}

TEST(SmallCopies, MovesOverlappingBytesEitherWay)
{
    struct TCase {
        std::size_t dst, src, n;
    };
    const TCase cases[] = {
        {4, 0, 20},     {0, 4, 20},      // short, overlapping
        {1, 0, 23},     {0, 1, 23},      // short, one byte apart
        {4, 0, 100},    {0, 4, 100},     // long, overlapping
        {1, 0, 5000},   {0, 1, 5000},    // one byte apart
        {200, 0, 100},  {0, 200, 100},   // apart
        {10, 10, 50},                    // onto itself
    };
    for (const TCase& c : cases) {
        std::vector<unsigned char> v = Pattern(5300);
        const std::vector<unsigned char> expected = Moved(v, c.dst, c.src, c.n);
        EXPECT_EQ(gMemmove(v.data() + c.dst, v.data() + c.src, c.n), v.data() + c.dst);
        EXPECT_EQ(v, expected) << c.dst << " <- " << c.src << " x " << c.n;
    }
}

}  // namespace
