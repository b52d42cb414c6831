// The sort-set and view-item editors: opening from a setting, the moves of
// the dialog's keys, the full list, reset, and the setting they give back.
#include <gtest/gtest.h>

#include "dialogs/listeditors.h"

TEST(SortSetEditor, OpensUpToNoneAndGivesBackWhatIsInUse)
{
    TSortSetEditor e(ParseSortSet("NAME-,EXT+,NONE+,SIZE+"));
    EXPECT_EQ(e.UsedRows(), (std::vector<std::string>{"名前－逆順", "拡張子－正順", "格納－正順", "(new)"}));
    EXPECT_EQ(e.Unused().size(), static_cast<std::size_t>(kSortKeyCount - 3));
    EXPECT_EQ(e.UnusedRows().front(), "名前(DOS風)－正順");  // sorted by key
    EXPECT_EQ(SortSetText(e.Result()), "NAME-,EXT+,NONE+");

    // Space toggles, U and D move (never past the end), the result stops
    // after NONE whatever follows it.
    e.Toggle(0);
    EXPECT_EQ(e.MoveDown(0), 1);
    EXPECT_EQ(e.MoveDown(2), 2);
    EXPECT_EQ(e.MoveUp(0), 0);
    EXPECT_EQ(SortSetText(e.Result()), "EXT+,NAME+,NONE+");
    EXPECT_EQ(e.MoveUp(2), 1);
    EXPECT_EQ(SortSetText(e.Result()), "EXT+,NONE+");
    // Inserting before a row, and at the top when no row is chosen.
    ASSERT_TRUE(e.Insert(0, 1));  // DOSNAME before NONE
    ASSERT_TRUE(e.Insert(0, -1));
    EXPECT_EQ(SortSetText(e.Result()), "DOSEXT+,EXT+,DOSNAME+,NONE+");
    // Drag within the list.
    EXPECT_EQ(e.MoveTo(0, 3), 2);
    EXPECT_EQ(SortSetText(e.Result()), "EXT+,DOSNAME+,DOSEXT+,NONE+");

    e.Reset();
    EXPECT_EQ(SortSetText(e.Result()), "NAME-,EXT+,NONE+");
    while (!e.Used().empty()) e.Remove(0);
    e.Remove(0);  // "(new)" stays
    EXPECT_EQ(e.UsedRows(), (std::vector<std::string>{"(new)"}));
    EXPECT_EQ(e.Result()[0], (TSortPair{skNONE, 1}));
    EXPECT_EQ(SortSetText(e.Result()), "NONE+");
    // Every key may be used once: the list never overflows its 19 pairs.
    while (!e.Unused().empty()) ASSERT_TRUE(e.Insert(0, static_cast<int>(e.Used().size())));
    EXPECT_EQ(e.Used().size(), static_cast<std::size_t>(kSortPairs));
}

TEST(SortSetEditor, AKeyGivenTwiceIsInUseOnce)
{
    TSortSetEditor e(ParseSortSet("SIZE-,SIZE+,NAME+"));
    EXPECT_EQ(e.UsedRows(), (std::vector<std::string>{"サイズ－逆順", "名前－正順", "格納－正順", "(new)"}));
}

TEST(ViewItemEditor, SixteenAtMostAndTheLongNameWhenEmpty)
{
    TViewItemEditor e(ParseViewItems("viLFN,viSIZE"));
    EXPECT_EQ(e.UsedRows().size(), 3u);
    EXPECT_EQ(e.UsedRows()[0], ViewItemLabel(viLFN));
    EXPECT_EQ(e.UsedRows()[2], "(new)");
    EXPECT_EQ(e.Unused().size(), static_cast<std::size_t>(kViewItemCodes - 1 - 2));
    e.Remove(0);
    EXPECT_EQ(ViewItemsText(e.Result()), "viSIZE,viNONE");
    e.Remove(0);
    EXPECT_EQ(ViewItemsText(e.Result()), "viLFN,viNONE");
    for (int i = 0; i < kViewItemSlots; ++i) ASSERT_TRUE(e.Insert(0, i));
    EXPECT_FALSE(e.Insert(0, 0));  // the dialog says kListFullText
    EXPECT_EQ(e.Used().size(), static_cast<std::size_t>(kViewItemSlots));
    EXPECT_EQ(ViewItemCount(e.Result()), kViewItemSlots);
    e.Reset();
    EXPECT_EQ(ViewItemsText(e.Result()), "viLFN,viSIZE,viNONE");
}
