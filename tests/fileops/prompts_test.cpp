// The prompts as data (texts, buttons and their answers), the copy buffer's
// limits and the confirmation texts.

#include <gtest/gtest.h>

#include "fileops/copybuffer.h"
#include "fileops/fileopengine.h"
#include "fileops/prompts.h"
#include "platform/datetime.h"

namespace {

// Checks the prompt descriptions as pure data: captions, button rows with their answer codes,
// focus, the "same action from now on" box, and the Esc and close answers. It also checks the
// formatted row shown for a same-name file, the confirmation captions and questions, and how the
// copy buffer clamps its size. Buttons flattens a spec's buttons into "caption=answer " pairs,
// each with a trailing space, so that a whole row compares as one string.
std::string Buttons(const TPromptSpec& s)
{
    std::string out;
    for (const TPromptButton& b : s.buttons) out += b.caption + "=" + std::to_string(b.answer) + " ";
    return out;
}

TEST(FileOpPrompts, TextsAndAnswers)
{
    struct Case {
        TPromptKind kind;
        bool isMove;
        const char* caption;
        const char* designed;
        const char* buttons;
        int focus;
        const char* box;
        int esc, close;
        bool boxOnlyWithSkip;
    };
    // Each row gives the kind, whether the operation is a move, the expected caption, the designed
    // caption, the button string, the focus index, the box caption, the Esc and close answers, and
    // whether the box appears only together with skip.
    const Case cases[] = {
        {pkSameFile, false, "同名ファイルの処理", "",
         "中止(&C)=1 新しい(&N)=2 変更(&R)=6 上書き(&W)=4 古い(&O)=3 次へ(&S)=5 ", 1, "以後同処理(&A)", 1, 1, false},
        {pkName, false, "", "中止・変更・次へ", "中止(&C)=1 変更(&R)=6 次へ(&S)=5 ", 1, "以後同処理(&A)", 1, 1, false},
        {pkCheckAttr, false, "削除の確認", "", "削除(&D)=7 次へ(&S)=5 中止(&C)=1 ", 1, "以後、同処理(&A)", 1, 1, false},
        {pkCheckAttr, true, "移動の確認", "", "移動(&M)=7 次へ(&S)=5 中止(&C)=1 ", 0, "以後、同処理(&A)", 1, 1, false},
        {pkCopyError, false, "エラー発生", "", "中止(&C)=1 再試(&R)=8 次へ(&S)=5 ", 0, "以後同処理(&A)", 1, 1, true},
        {pkDateChange, false, "", "中止・リトライ・次へ", "中止(&C)=1 再実行(&R)=6 次へ(&S)=5 ", 1, "以後同処理(&A)", 1,
         1, true},
        // Its close box leaves the item: abort, never retry.
        {pkFailure, false, "", "", "中止(&C)=3 再試行(&R)=4 無視(&I)=5 ", 0, "以後、常に無視(&A)", 3, 3, false},
    };
    for (const Case& c : cases) {
        const TPromptSpec s = PromptSpec(c.kind, c.isMove);
        // The button string is the trace label because it differs in every row, including the two
        // pkCheckAttr rows.
        SCOPED_TRACE(c.buttons);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.designedCaption, c.designed);
        EXPECT_EQ(Buttons(s), c.buttons);
        EXPECT_EQ(s.focus, c.focus);
        EXPECT_EQ(s.boxCaption, c.box);
        EXPECT_EQ(s.escAnswer, c.esc);
        EXPECT_EQ(s.closeAnswer, c.close);
        EXPECT_EQ(s.boxOnlyWithSkip, c.boxOnlyWithSkip);
    }
    // Only the copy-error prompt is checked for centring on the screen.
    EXPECT_TRUE(PromptSpec(pkCopyError).centredOnScreen);
    // The integer picks the caption pair: 1 gives Yes/No, 0 gives OK, and 2 gives Cancel.
    EXPECT_STREQ(InputOkCaption(1), "&Yes");
    EXPECT_STREQ(InputCancelCaption(1), "&No");
    EXPECT_STREQ(InputOkCaption(0), "&OK");
    EXPECT_STREQ(InputCancelCaption(2), "&Cancel");
    // Enter closes the input box only when the text is not empty.
    EXPECT_FALSE(InputEnterCloses(""));
    EXPECT_TRUE(InputEnterCloses("a"));
    EXPECT_STREQ(SameFileSourceLabel(false), "コピー元");
    EXPECT_STREQ(SameFileTargetLabel(true), "移動先");
}

TEST(FileOpPrompts, SameFileRow)
{
    TFileFacts facts;
    facts.size = 1234567;
    facts.attr = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
    // The time of day is added as a fraction of a day: (13*3600 + 4*60 + 5) / 86400 = 47045 /
    // 86400.
    ASSERT_TRUE(DateTimeToFileTime(EncodeDate(2024, 3, 9) + (13 * 3600 + 4 * 60 + 5) / 86400.0, facts.write));
    const TSameFileRow row = SameFileRow(facts);
    // The size is right-aligned to 17 characters with thousands separators, then "Byte" follows.
    EXPECT_EQ(row.size, "        1,234,567Byte");
    EXPECT_EQ(row.date, "2024/03/09");
    EXPECT_EQ(row.time, "13:04:05");
    // Read-only and archive fill their own places, and the places of the absent attributes between
    // them stay as spaces.
    EXPECT_EQ(row.attr, "R  A");
}

TEST(FileOpPrompts, ConfirmationTexts)
{
    EXPECT_EQ(FileOpCaption(fmCopy), "ファイルのコピー");
    EXPECT_EQ(FileOpCaption(fmMove), "ファイルの移動");
    EXPECT_EQ(FileOpCaption(fmDelete), "ファイルの削除");
    EXPECT_EQ(FileOpCaption(fmAttrDate), "属性と日付の変更");
    // The file count is appended in brackets after the question.
    EXPECT_EQ(FileOpQuestion(fmCopy, 3), "コピーしますか？　[3 file(s)]");
    EXPECT_EQ(FileOpQuestion(fmAttrDate, 1), "変更しますか？　[1 file(s)]");
}

TEST(FileOpCopyBuffer, SizeLimits)
{
    struct Case {
        int set;
        int size;
        int capacity;
    };
    // Applied in order to one buffer.
    const Case steps[] = {{100, 1024, 65536},         {5000000, 1048576, 1048576}, {-5, 1048576, 1048576},
                          {4096, 4096, 1048576},      {1048576, 1048576, 1048576}, {65536, 65536, 1048576}};
    TCopyBuffer b;
    EXPECT_EQ(b.Size(), 65536);
    for (const Case& c : steps) {
        SCOPED_TRACE(c.set);
        b.SetSize(c.set);
        EXPECT_EQ(b.Size(), c.size);
        EXPECT_EQ(b.Capacity(), c.capacity);
    }
}

}  // namespace
