/*
 * Builds a table of memory figures for display. It shows the process working-set limits, totals
 * gathered by walking each process heap and the system-wide memory status, all read from a
 * TMemorySource. Two more text lines show icon-cache counts. RealMemorySource supplies one shared
 * Win32-backed instance, and every number is shown comma-grouped.
 */
#include "system/memoryfigures.h"

#include "platform/format.h"

namespace {

// A free block of this size or more counts as a large one.
const unsigned long long kLargeBlock = 4096;

void WalkHeap(HANDLE heap, THeapFigures& figures)
{
    // The heap is locked for the walk so its entries stay consistent; a heap that cannot be locked
    // adds nothing to the totals.
    if (!HeapLock(heap))
        return;
    PROCESS_HEAP_ENTRY entry{};
    // Starting from a zeroed entry, each call advances one entry until the walk fails at the end.
    // Regions add to committed and uncommitted, busy blocks to allocated, and free blocks to
    // freeBytes. Uncommitted ranges are skipped.
    while (HeapWalk(heap, &entry)) {
        if (entry.wFlags & PROCESS_HEAP_REGION) {
            figures.committed += entry.Region.dwCommittedSize;
            figures.uncommitted += entry.Region.dwUnCommittedSize;
        } else if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
            figures.allocated += entry.cbData;
            figures.overhead += entry.cbOverhead;
        } else if (!(entry.wFlags & PROCESS_HEAP_UNCOMMITTED_RANGE)) {
            figures.freeBytes += entry.cbData;
            (entry.cbData >= kLargeBlock ? figures.largeFree : figures.smallFree) += entry.cbData;
            figures.overhead += entry.cbOverhead;
        }
    }
    HeapUnlock(heap);
}

class TRealMemorySource : public TMemorySource {
public:
    unsigned long WorkingSet(SIZE_T& minimum, SIZE_T& maximum) override
    {
        return GetProcessWorkingSetSize(GetCurrentProcess(), &minimum, &maximum) ? 0 : GetLastError();
    }
    THeapFigures Heap() override
    {
        THeapFigures figures;
        HANDLE heaps[64];
        // GetProcessHeaps reports the total count even when it exceeds the array, so the loop also
        // stops at 64.
        const DWORD n = GetProcessHeaps(64, heaps);
        for (DWORD i = 0; i < n && i < 64; ++i)
            WalkHeap(heaps[i], figures);
        return figures;
    }
    MEMORYSTATUS Status() override
    {
        MEMORYSTATUS status{};
        status.dwLength = sizeof status;
        GlobalMemoryStatus(&status);
        return status;
    }
};

std::string N(unsigned long long v) { return IntToCommaStr(static_cast<std::int64_t>(v)); }

}  // namespace

TMemorySource& RealMemorySource()
{
    static TRealMemorySource source;
    return source;
}

TMemoryDisplay MemoryFigures(TMemorySource& source, const TIconCacheCounts& icons)
{
    TMemoryDisplay d;
    SIZE_T minimum = 0, maximum = 0;
    const unsigned long error = source.WorkingSet(minimum, maximum);
    // Each of the three outcomes adds the same two labelled rows, so the table keeps its shape:
    // the values, a not-implemented marker, or the error code.
    if (error == 0) {
        d.rows.push_back({"最少ワーキングセット", N(minimum)});
        d.rows.push_back({"最大ワーキングセット", N(maximum)});
    } else if (error == ERROR_CALL_NOT_IMPLEMENTED) {
        d.rows.push_back({"最少ワーキングセット", "NOT INPLEMENT"});
        d.rows.push_back({"最大ワーキングセット", ""});
    } else {
        d.rows.push_back({"最少ワーキングセット", "Fault"});
        d.rows.push_back({"最大ワーキングセット", "ErrorCode : " + std::to_string(error)});
    }
    const THeapFigures heap = source.Heap();
    // The total row is the sum of committed and uncommitted bytes over every walked heap region.
    d.rows.push_back({"現在使用しているメモリの総量", N(heap.committed + heap.uncommitted)});
    d.rows.push_back({"内、スワップしない分", N(heap.uncommitted)});
    d.rows.push_back({"内、スワップ可能な分", N(heap.committed)});
    d.rows.push_back({"動的に割り当てたメモリの量", N(heap.allocated)});
    d.rows.push_back({"使用可能な空きバイト数", N(heap.freeBytes)});
    d.rows.push_back({"小型メモリブロックのバイト数", N(heap.smallFree)});
    d.rows.push_back({"大型メモリブロックのバイト数", N(heap.largeFree)});
    d.rows.push_back({"未割当て分のバイト数", N(heap.uncommitted)});
    d.rows.push_back({"メモリ管理のオーバーヘッド分", N(heap.overhead)});
    const MEMORYSTATUS status = source.Status();
    d.rows.push_back({"Systemの未使用物理メモリ", N(status.dwAvailPhys)});
    d.rows.push_back({"使用可能なページファイル", N(status.dwAvailPageFile)});
    // Reserved virtual space is the total minus the available virtual space.
    d.rows.push_back({"VELKが予約している仮想メモリ", N(status.dwTotalVirtual - status.dwAvailVirtual)});
    // counts must hold at least eight entries; they are shown in pairs on two lines.
    const int* c = icons.counts;
    d.iconLine1 = "Small/Exe = " + std::to_string(c[0]) + "/" + std::to_string(c[1]) +
                  ", Large/Exe = " + std::to_string(c[2]) + "/" + std::to_string(c[3]);
    d.iconLine2 = "ExSmall/Ext = " + std::to_string(c[4]) + "/" + std::to_string(c[5]) +
                  ", ExLarge/Ext = " + std::to_string(c[6]) + "/" + std::to_string(c[7]);
    return d;
}
