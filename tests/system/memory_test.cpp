/*
 * Checks how MemoryFigures turns a memory source and icon-cache counts into fourteen labelled rows
 * and two icon lines. It runs first against a fake source with fixed figures, then against the
 * working-set query's failure paths, and last against the real process. Expected numbers are
 * grouped with whatever thousand separator DefaultFormatSettings reports, so the tests do not
 * depend on the platform's choice.
 */
#include <gtest/gtest.h>

#include "platform/format.h"
#include "system/fakememory.h"
#include "system/memoryfigures.h"

namespace {

TEST(MemoryFigures, RowsAndTheirValues)
{
    TFakeMemory memory;
    // The eight counts appear in pairs in the two icon lines, in order: Small/Exe, Large/Exe,
    // ExSmall/Ext, ExLarge/Ext.
    TIconCacheCounts icons{{1, 2, 3, 4, 5, 6, 7, 8}};
    const TMemoryDisplay d = MemoryFigures(memory, icons);
    const char sep = DefaultFormatSettings().thousandSeparator;
    // Inserts the separator every three digits from the right. With ',' as separator, "1413120"
    // (size 7) gets a ',' at 4 and then at 1, giving "1,413,120". Three digits or fewer pass
    // unchanged, and the i > 3 guard keeps the unsigned index from wrapping.
    auto n = [sep](std::string digits) {
        for (std::size_t i = digits.size(); i > 3; i -= 3)
            digits.insert(i - 3, 1, sep);
        return digits;
    };
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"最少ワーキングセット", n("204800")},
        {"最大ワーキングセット", n("1413120")},
        {"現在使用しているメモリの総量", n("4000000")},
        {"内、スワップしない分", n("1000000")},
        {"内、スワップ可能な分", n("3000000")},
        {"動的に割り当てたメモリの量", n("2500000")},
        {"使用可能な空きバイト数", n("400000")},
        {"小型メモリブロックのバイト数", n("100000")},
        {"大型メモリブロックのバイト数", n("300000")},
        {"未割当て分のバイト数", n("1000000")},
        {"メモリ管理のオーバーヘッド分", n("12345")},
        {"Systemの未使用物理メモリ", n("123456789")},
        {"使用可能なページファイル", n("987654321")},
        {"VELKが予約している仮想メモリ", n("100000000")},
    };
    // ASSERT rather than EXPECT, so the loop never indexes past the rows when the count differs.
    ASSERT_EQ(d.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.rows[i].label, expected[i].first);
        EXPECT_EQ(d.rows[i].value, expected[i].second);
    }
    EXPECT_EQ(d.iconLine1, "Small/Exe = 1/2, Large/Exe = 3/4");
    EXPECT_EQ(d.iconLine2, "ExSmall/Ext = 5/6, ExLarge/Ext = 7/8");
}

TEST(MemoryFigures, WorkingSetQueryFailures)
{
    TFakeMemory memory;
    // ERROR_CALL_NOT_IMPLEMENTED gives a fixed text in the first row and an empty second row. Any
    // other code, 5 below, gives "Fault" and the code in the second row.
    memory.error = ERROR_CALL_NOT_IMPLEMENTED;
    TMemoryDisplay d = MemoryFigures(memory, {});
    EXPECT_EQ(d.rows[0].value, "NOT INPLEMENT");
    EXPECT_EQ(d.rows[1].value, "");
    memory.error = 5;
    d = MemoryFigures(memory, {});
    EXPECT_EQ(d.rows[0].value, "Fault");
    EXPECT_EQ(d.rows[1].value, "ErrorCode : 5");
}

// The real figures of this process: the heap holds what it handed out.
TEST(MemoryFigures, RealProcess)
{
    const THeapFigures heap = RealMemorySource().Heap();
    EXPECT_GT(heap.committed, 0u);
    EXPECT_GT(heap.allocated, 0u);
    // On the live heap, what was handed out cannot exceed what is committed.
    EXPECT_LE(heap.allocated, heap.committed);
    EXPECT_EQ(MemoryFigures(RealMemorySource(), {}).rows.size(), 14u);
}

}  // namespace
