// MD5 (RFC 1321).
#include "digest.h"
#include "digestbytes.h"

void TMd5::Reset()
{
    // Start takes these four words as the starting chaining state.
    static const std::uint32_t init[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    Start(init);
}

void TMd5::Compress(const std::uint8_t* block)
{
    // One additive constant per step, indexed by the step number i.
    static const std::uint32_t k[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    std::uint32_t m[16];
    // The 64-byte block is read as sixteen little-endian 32-bit words.
    for (int i = 0; i < 16; ++i) m[i] = LoadLe32(block + 4 * i);
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3];
    // 64 steps in four rounds of 16. Each round has its own boolean function and its own order of
    // message words: step 17 reads m[(85+1)&15] = m[6], step 33 reads m[(99+5)&15] = m[8], and
    // step 50 reads m[350&15] = m[14].
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = d ^ (b & (c ^ d));
            g = i;
        } else if (i < 32) {
            f = c ^ (d & (b ^ c));
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        // The row is the round (i >> 4) and the column is i & 3, so step 17 rotates by
        // shifts[1][1] = 9.
        static const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
        // The registers rotate: d moves into a, c into d, b into c, and only b receives the new
        // value.
        std::uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl32(a + f + k[i] + m[g], shifts[i >> 4][i & 3]);
        a = t;
    }
    // The four working registers go to AddToState in a, b, c, d order to update h_.
    AddToState({a, b, c, d});
}
