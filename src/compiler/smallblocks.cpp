// VELKC's allocator for small blocks. A compilation makes tens of thousands
// of small blocks (names, tokens, table entries); the system heap takes a
// lock and walks its free lists for each, which cost VELKC several per cent
// of its time under Wine.
// Here blocks of up to 256 bytes come from runs of 64 KB, each run holding
// blocks of one size, and go back to a free list of that size; larger
// blocks go to the system heap. Linked into VELKC.exe alone: the compiler
// is single-threaded, and programs that link the compiler's code keep
// their own allocator.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kGranule = 16;  // at least the system heap's alignment
constexpr std::size_t kSizes = 16;    // blocks of 16, 32, ... 256 bytes
constexpr std::size_t kRunBytes = 64 * 1024;
// Address space only; pages are committed a run at a time. When it is used
// up, blocks come from the system heap as all larger ones do.
constexpr std::size_t kArenaBytes = 64 * 1024 * 1024;
constexpr std::size_t kRuns = kArenaBytes / kRunBytes;

struct TFreeBlock {
    TFreeBlock* next;
};

struct TSizeClass {
    TFreeBlock* free = nullptr;
    char* next = nullptr;  // unused room in the newest run
    char* end = nullptr;
};

// Constant-initialized: operator new is called before any constructor runs.
char* gArena = nullptr;
bool gArenaFailed = false;
std::size_t gRunsUsed = 0;
unsigned char gRunSize[kRuns];  // size index of each run, from 1
TSizeClass gClasses[kSizes + 1];

bool NewRun(TSizeClass& c, std::size_t index)
{
    if (!gArena && !gArenaFailed) {
        gArena = static_cast<char*>(VirtualAlloc(nullptr, kArenaBytes, MEM_RESERVE, PAGE_NOACCESS));
        gArenaFailed = gArena == nullptr;
    }
    if (!gArena || gRunsUsed == kRuns) return false;
    char* run = gArena + gRunsUsed * kRunBytes;
    if (!VirtualAlloc(run, kRunBytes, MEM_COMMIT, PAGE_READWRITE)) return false;
    gRunSize[gRunsUsed++] = static_cast<unsigned char>(index);
    c.next = run;
    c.end = run + kRunBytes;
    return true;
}

void* SmallBlock(std::size_t n)
{
    const std::size_t index = (n + kGranule - 1) / kGranule;
    TSizeClass& c = gClasses[index];
    if (TFreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    const std::size_t bytes = index * kGranule;
    if (static_cast<std::size_t>(c.end - c.next) < bytes && !NewRun(c, index)) return nullptr;
    void* p = c.next;
    c.next += bytes;
    return p;
}

bool InArena(const void* p)
{
    const char* b = static_cast<const char*>(p);
    return gArena && b >= gArena && b < gArena + gRunsUsed * kRunBytes;
}

void* Allocate(std::size_t n)
{
    if (n == 0) n = 1;
    if (n <= kSizes * kGranule)
        if (void* p = SmallBlock(n)) return p;
    void* p = std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}

void Release(void* p) noexcept
{
    if (!p) return;
    if (!InArena(p)) {
        std::free(p);
        return;
    }
    const std::size_t run = static_cast<std::size_t>(static_cast<char*>(p) - gArena) / kRunBytes;
    TSizeClass& c = gClasses[gRunSize[run]];
    TFreeBlock* b = static_cast<TFreeBlock*>(p);
    b->next = c.free;
    c.free = b;
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
