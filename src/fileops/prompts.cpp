/*
 * Holds the table of what each prompt kind shows, plus small text helpers. Answers are plain
 * integers that the engine and the window layer both read, and the button order in each list is
 * the left-to-right order on screen.
 */
#include "fileops/prompts.h"

#include "platform/datetime.h"
#include "platform/format.h"

TPromptSpec PromptSpec(TPromptKind kind, bool isMove)
{
    TPromptSpec s;
    switch (kind) {
    case pkSameFile:
        s.caption = "同名ファイルの処理";
        // Focus 1 puts the initial focus on the second button of this list.
        s.buttons = {{"中止(&C)", 1}, {"新しい(&N)", 2}, {"変更(&R)", 6},
                     {"上書き(&W)", 4}, {"古い(&O)", 3}, {"次へ(&S)", 5}};
        s.focus = 1;
        s.boxCaption = "以後同処理(&A)";
        break;
    case pkName:
        s.designedCaption = "中止・変更・次へ";
        s.buttons = {{"中止(&C)", 1}, {"変更(&R)", 6}, {"次へ(&S)", 5}};
        s.focus = 1;
        s.boxCaption = "以後同処理(&A)";
        break;
    case pkCheckAttr:
        s.caption = isMove ? "移動の確認" : "削除の確認";
        s.buttons = {{isMove ? "移動(&M)" : "削除(&D)", 7}, {"次へ(&S)", 5}, {"中止(&C)", 1}};
        // Moving focuses the first button (move); deleting focuses the second (skip).
        s.focus = isMove ? 0 : 1;
        s.boxCaption = "以後、同処理(&A)";
        break;
    case pkCopyError:
        s.caption = "エラー発生";
        s.buttons = {{"中止(&C)", 1}, {"再試(&R)", 8}, {"次へ(&S)", 5}};
        s.focus = 0;
        s.boxCaption = "以後同処理(&A)";
        // The box is reported ticked only together with the skip answer.
        s.boxOnlyWithSkip = true;
        s.centredOnScreen = true;
        break;
    case pkDateChange:
        s.designedCaption = "中止・リトライ・次へ";
        s.buttons = {{"中止(&C)", 1}, {"再実行(&R)", 6}, {"次へ(&S)", 5}};
        s.focus = 1;
        s.boxCaption = "以後同処理(&A)";
        s.boxOnlyWithSkip = true;
        break;
    case pkFailure:
        // The caption is the operation's ("移動", "削除", "属性変更").
        s.buttons = {{"中止(&C)", 3}, {"再試行(&R)", 4}, {"無視(&I)", 5}};
        s.focus = 0;
        s.boxCaption = "以後、常に無視(&A)";
        // Esc and the close box both give 3, the first button's answer here, instead of the
        // default 1.
        s.escAnswer = 3;
        s.closeAnswer = 3;
        break;
    }
    return s;
}

// Style 1 gives Yes/No captions; every other value gives OK/Cancel.
const char* InputOkCaption(int buttonStyle) { return buttonStyle == 1 ? "&Yes" : "&OK"; }
const char* InputCancelCaption(int buttonStyle) { return buttonStyle == 1 ? "&No" : "&Cancel"; }

const char* SameFileSourceLabel(bool isMove) { return isMove ? "移動元" : "コピー元"; }
const char* SameFileTargetLabel(bool isMove) { return isMove ? "移動先" : "コピー先"; }

TSameFileRow SameFileRow(const TFileFacts& facts)
{
    TSameFileRow row;
    // The size is converted to double for the number format, then gets the unit appended.
    row.size = Format("%17.n", {static_cast<double>(facts.size)}) + "Byte";
    const TDateTime dt = FileTimeToDateTime(facts.write, 0);
    TryFormatDateTime("yyyy/mm/dd", dt, row.date);
    TryFormatDateTime("hh:nn:ss", dt, row.time);
    // Example: read-only plus archive gives "R  A", one blank for each unset attribute.
    row.attr = {facts.attr & FILE_ATTRIBUTE_READONLY ? 'R' : ' ', facts.attr & FILE_ATTRIBUTE_HIDDEN ? 'H' : ' ',
                facts.attr & FILE_ATTRIBUTE_SYSTEM ? 'S' : ' ', facts.attr & FILE_ATTRIBUTE_ARCHIVE ? 'A' : ' '};
    return row;
}
