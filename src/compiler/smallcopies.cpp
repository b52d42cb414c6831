// VELKC's own memcpy and memmove. Most copies a compilation makes are of a
// token's few bytes (a token's string made, moved and assigned); the C
// library's routines are reached through an import and check and dispatch
// before copying, which costs more than the bytes themselves. Linked into
// VELKC.exe alone, beside its allocator.
#include <cstddef>
#include <cstdint>

namespace {

// The loops must stay loops: made into library calls they would call
// themselves.
#define VELKC_PLAIN_LOOPS __attribute__((optimize("no-tree-loop-distribute-patterns")))

constexpr std::size_t kShort = 32;

VELKC_PLAIN_LOOPS void CopyForward(unsigned char* d, const unsigned char* s, std::size_t n)
{
    if (n <= kShort) {
        // Four bytes at a time and the rest one by one; a word is read
        // whole before it is written, so a source after the destination
        // is still right.
        for (; n >= 4; n -= 4, d += 4, s += 4) {
            std::uint32_t w;
            __builtin_memcpy(&w, s, 4);
            __builtin_memcpy(d, &w, 4);
        }
        while (n--) *d++ = *s++;
        return;
    }
    // A string move goes byte by byte in order, so it is right for a source
    // after the destination too.
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
}

VELKC_PLAIN_LOOPS void CopyBackward(unsigned char* d, const unsigned char* s, std::size_t n)
{
    d += n;
    s += n;
    while (n--) *--d = *--s;
}

}  // namespace

extern "C" {

void* memcpy(void* dst, const void* src, std::size_t n)
{
    CopyForward(static_cast<unsigned char*>(dst), static_cast<const unsigned char*>(src), n);
    return dst;
}

void* memmove(void* dst, const void* src, std::size_t n)
{
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    if (d <= s || d >= s + n)
        CopyForward(d, s, n);
    else
        CopyBackward(d, s, n);
    return dst;
}

}  // extern "C"
