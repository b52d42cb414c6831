#include "textview/textlines.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

TEST(TextLines, EveryLineEndSplitsAndReadsBackAsCrLf)
{
    struct TCase {
        std::string text;
        std::vector<std::string> lines;
        std::string stored;
    } cases[] = {
        {"", {}, ""},
        {"a", {"a"}, "a"},
        {"a\r\nb", {"a", "b"}, "a\r\nb"},
        {"a\nb\rc\r\nd\n", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"\r\n\r\n", {"", ""}, "\r\n\r\n"},
        {"a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},
        {"x\r", {"x"}, "x\r\n"},
        // A double-byte character whose trail byte is "\" (0x5C) or "|".
        {"\x83\x5C\n\x95\x7C", {"\x83\x5C", "\x95\x7C"}, "\x83\x5C\r\n\x95\x7C"},
        // The end-of-text marker stays in the line but not in Text().
        {"end\x1A", {"end\x1A"}, "end"},
    };
    for (auto& c : cases) {
        TTextLines t;
        t.SetText(c.text);
        ASSERT_EQ(t.LineCount(), static_cast<int>(c.lines.size())) << HexDump(c.text);
        for (int i = 0; i < t.LineCount(); ++i) EXPECT_EQ(t.LineText(i), c.lines[i]) << HexDump(c.text);
        EXPECT_EQ(t.Text(), c.stored) << HexDump(c.text);
    }
}

TEST(TextLines, LongLinesAndFiles)
{
    TTempDir dir;
    std::string longLine(3'000'000, 'x');
    longLine[1'000'000] = '\x82';
    longLine[1'000'001] = '\xA0';
    WriteBytes(dir.File("long.txt"), "first\r\n" + longLine + "\nlast");
    TTextLines t;
    ASSERT_TRUE(t.LoadFromFile(dir.File("long.txt")));
    ASSERT_EQ(t.LineCount(), 3);
    EXPECT_EQ(t.LineText(1).size(), longLine.size());
    EXPECT_EQ(t.StoredLength(1), longLine.size() + 2);
    EXPECT_EQ(t.StoredLength(2), 4u);
    // A failed load keeps the old text.
    EXPECT_FALSE(t.LoadFromFile(dir.File("missing.txt")));
    EXPECT_EQ(t.LineCount(), 3);
}

TEST(TextLines, CaretIsKeptInsideTheTextAndOffTrailBytes)
{
    TTextLines t;
    t.SetText("ab\x82\xA0\x82\xA2\r\n\x83\x5C\r\nlast");
    struct TCase {
        int col, line;
        TTextPos want;
    } cases[] = {
        {-5, 0, {0, 0}}, {3, 0, {2, 0}}, {4, 0, {4, 0}}, {5, 0, {4, 0}}, {1, 1, {0, 1}},
        {2, 99, {2, 2}}, {99, 2, {99, 2}}, {0, -3, {0, 0}},
    };
    for (auto& c : cases) EXPECT_EQ(t.NormalizeCaret(c.col, c.line), c.want) << c.col << "," << c.line;
    TTextLines empty;
    EXPECT_EQ(empty.NormalizeCaret(5, 5), (TTextPos{0, 0}));
}

TEST(TextLines, LengthsBetweenPositions)
{
    TTextLines t;
    t.SetText("abcd\r\nef\r\nghij");
    // Same line, across lines (line ends as stored), past the end.
    EXPECT_EQ(t.RectLength({1, 0}, {3, 0}), 2);
    EXPECT_EQ(t.RectLength({3, 0}, {1, 0}), -2);
    EXPECT_EQ(t.RectLength({2, 0}, {1, 2}), 4 + 4 + 1);
    EXPECT_EQ(t.RectLength({1, 2}, {2, 0}), -(4 + 4 + 1));
    EXPECT_EQ(t.RectLength({-3, -1}, {0, 1}), 6);
    EXPECT_EQ(t.RectLength({0, 0}, {5, 9}), 6 + 4 + 4);
    EXPECT_EQ(t.TextBetween({2, 0}, {1, 2}), "cd\r\nef\r\ng");
    EXPECT_EQ(t.Advance({2, 0}, 9), (TTextPos{1, 2}));
    EXPECT_EQ(t.Advance({1, 2}, -9), (TTextPos{2, 0}));
    EXPECT_EQ(t.Advance({1, 2}, 100), (TTextPos{4, 2}));
    EXPECT_EQ(t.Advance({1, 2}, -100), (TTextPos{0, 0}));
}

TEST(TextLines, SelectionInfo)
{
    TTextLines t;
    t.SetText("abcd\r\nef\r\nghij");
    // Made top-down: anchor first, positive length.
    TSelectInfo down = SelectInfo(t, {{1, 0}, {2, 2}});
    EXPECT_EQ(down.first, (TTextPos{1, 0}));
    EXPECT_EQ(down.second, (TTextPos{2, 2}));
    EXPECT_EQ(down.length, 5 + 4 + 2);
    // Made bottom-up: the lower corner first and a negative length.
    TSelectInfo up = SelectInfo(t, {{2, 2}, {1, 0}});
    EXPECT_EQ(up.first, (TTextPos{2, 2}));
    EXPECT_EQ(up.second, (TTextPos{1, 0}));
    EXPECT_EQ(up.length, -down.length);
    // A corner at column 0 of a later line stands at the previous line's end.
    TSelectInfo toLineStart = SelectInfo(t, {{0, 0}, {0, 1}});
    EXPECT_EQ(toLineStart.second, (TTextPos{4, 0}));
    EXPECT_EQ(toLineStart.length, 6);
    // Columns and lines are ordered each on its own: the anchor (3, 0) is
    // no corner, so the corners come larger first with a negative length.
    TSelectInfo crossed = SelectInfo(t, {{3, 0}, {1, 2}});
    EXPECT_EQ(crossed.first, (TTextPos{3, 2}));
    EXPECT_EQ(crossed.second, (TTextPos{1, 0}));
    EXPECT_EQ(crossed.length, -(3 + 4 + 1));
    // No selection: both corners at the caret.
    TSelectInfo none = SelectInfo(t, {{2, 1}, {2, 1}});
    EXPECT_EQ(none.first, (TTextPos{2, 1}));
    EXPECT_EQ(none.length, 0);
}

}  // namespace
