#include "textview/textfind.h"

#include <gtest/gtest.h>

namespace {

TLineHit Find(const std::string& pattern, int mode, const std::string& line, std::size_t from = 0)
{
    TTextFinder f;
    f.Init(pattern, mode);
    return f.FindInLine(line, from);
}

// The modes over Japanese text (Shift-JIS bytes in this source).
TEST(TextFind, ModesOverOneLine)
{
    struct TCase {
        const char* pattern;
        int mode;
        std::string line;
        int pos, length;
    } cases[] = {
        {"テスト", 2, "これはテストです", 6, 6},
        {"a.c", 0, "xxABC abc", 6, 3},
        {"[0-9]+", 0, "番号１２３と456", 12, 3},
        {"abc", 2, "xxABC abc", 6, 3},
        {"abc", 3, "xxABC abc", 2, 3},
        {"ＡＢＣ", 4, "全角ａｂｃ", 4, 6},
        {"abc", 4, "xxABC", 2, 3},
        {"", 2, "anything", -1, 0},
        {"a", 7, "a", -1, 0},
        // "ソ" is 0x83 0x5C: a plain search for "\" must not hit its trail byte.
        {"\\", 2, "ソ\\", 2, 1},
        {"\\", 3, "ソ\\", 2, 1},
        {"\\", 4, "ソ\\", 2, 1},
    };
    for (auto& c : cases) {
        TLineHit h = Find(c.pattern, c.mode, c.line);
        EXPECT_EQ(h.pos, c.pos) << c.pattern << " mode " << c.mode;
        if (c.pos >= 0) {
            EXPECT_EQ(h.length, c.length) << c.pattern << " mode " << c.mode;
        }
    }
}

// ASCII case folding compares bytes: "@" (0x40) is the trail byte of "ァ"
// (0x83 0x40), and "a" folds onto "A" (0x41), the trail byte of "ア"
// (0x83 0x41). Neither may be reported as a hit.
TEST(TextFind, FoldedSearchSkipsHitsOnTrailBytes)
{
    EXPECT_EQ(Find("@", 3, "ァ").pos, -1);
    EXPECT_EQ(Find("a", 3, "アイ").pos, -1);
    EXPECT_EQ(Find("a", 4, "アイ").pos, -1);
    EXPECT_EQ(Find("@", 2, "ァ@").pos, 2);
    EXPECT_EQ(Find("a", 3, "アa").pos, 2);
    EXPECT_EQ(Find("aB", 3, "アBxAb").pos, 4);
    // Trail bytes of long runs of double-byte text, then a real hit.
    std::string line;
    for (int i = 0; i < 1000; ++i) line += "ア";
    line += "ab";
    EXPECT_EQ(Find("AB", 3, line).pos, 2000);
}

TEST(TextFind, BackwardsFindsTheLastHitBeforeThePosition)
{
    TTextFinder f;
    f.Init("ab", 3);
    EXPECT_EQ(f.FindLastInLine("ab ab AB", 8).pos, 6);
    EXPECT_EQ(f.FindLastInLine("ab ab AB", 7).pos, 3);
    EXPECT_EQ(f.FindLastInLine("ab ab AB", 1).pos, -1);
}

TEST(TextFind, ThroughTheLines)
{
    TTextLines t;
    t.SetText("一行目 cat\r\n二行目\r\n三行目 Cat cat\r\n");
    TTextFinder f;
    f.Init("cat", 3);
    TTextHit h = FindForward(t, f, {0, 0});
    EXPECT_EQ(h.pos, (TTextPos{7, 0}));
    h = FindForward(t, f, {h.pos.col + h.length, h.pos.line});
    EXPECT_EQ(h.pos, (TTextPos{7, 2}));
    h = FindForward(t, f, {h.pos.col + h.length, h.pos.line});
    EXPECT_EQ(h.pos, (TTextPos{11, 2}));
    EXPECT_FALSE(FindForward(t, f, {12, 2}).Found());
    h = FindBackward(t, f, {11, 2});
    EXPECT_EQ(h.pos, (TTextPos{7, 2}));
    h = FindBackward(t, f, {7, 2});
    EXPECT_EQ(h.pos, (TTextPos{7, 0}));
    EXPECT_FALSE(FindBackward(t, f, {7, 0}).Found());
    EXPECT_EQ(FindBackward(t, f, {0, 99}).pos, (TTextPos{11, 2}));
}

TEST(TextFind, RejectedExpressionKeepsTheOldState)
{
    TTextFinder f;
    f.Init("b+", 0);
    EXPECT_THROW(f.Init("(", 0), EAWKStrError);
    EXPECT_EQ(f.Pattern(), "b+");
    EXPECT_EQ(f.FindInLine("abbb", 0).length, 3);
}

}  // namespace
