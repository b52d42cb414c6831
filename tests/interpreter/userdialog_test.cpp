// #DLG dialogs compiled by VELKC and run with the recording host standing
// in for the form: what the body describes reaches the host evaluated, the
// host's answer comes back into the program's variables, and faults of the
// body end the run before anything is shown.
#include <gtest/gtest.h>

#include "interpreter/inprocesscompile.h"
#include "interpreter/keyfile_builder.h"
#include "interpreter/keysrc.h"
#include "interpreter/recordinghost.h"
#include "interpreter/vtlfixture.h"
#include "script-format/dialogbody.h"
#include "support/testsupport.h"

using namespace interpreter;

namespace {

// Every part and every item a part accepts; the texts and sizes are
// expressions over the arguments and globals.
const char kEveryPart[] =
    "#GLOBALVAR #w = 300, $e = 'old', $c = 'c0', $m = 'm0', $l = 'l0', $lm = 'lm0', #r = 7, #k = 7, #res = 0;\r\n"
    "#DLG Every($title, #n)\r\n"
    "{\r\n"
    "  DIALOG { CLIENTSIZE: 10, 20, #w, 200; FONT: 'ＭＳ 明朝', 12; CAPTION: $title + '!'; };\r\n"
    "  EDIT { SIZE: 1, 2, 3, 4; RESULT: $e; LIMIT: 8; MASK: '●x'; DEFAULT: 'abc'; FOCUS; RET: 5;\r\n"
    "         FILENAMECOMP: 3; CURPOS: 1; SELLENGTH: 2; AUTOSEL: 0; };\r\n"
    "  COMBOBOX { RESULT: $c; LIMIT: 4; DEFAULT: 'd'; HISTORY: 'h1' + $_CRLF + 'h2'; TYPE: 1; RET: 6; FILENAMECOMP: 4; };\r\n"
    "  BUTTON { SIZE: 5, 6, 7, 8; CAPTION: 'OK'; VALUE: #n; };\r\n"
    "  GROUPBOX {\r\n"
    "    CAPTION: 'G';\r\n"
    "    RADIOBUTTON { RESULT: #r; DEFAULT: 1; CAPTION: 'R'; COLUMN: 2; ITEMS: 'a' + $_CRLF + 'b'; FOCUS; };\r\n"
    "    GROUPBOX { SIZE: 1, 1, 9, 9; CHECKBOX { RESULT: #k; DEFAULT: 1; CAPTION: 'K'; }; };\r\n"
    "  };\r\n"
    "  MEMO { RESULT: $m; DEFAULT: 'memo'; READONLY: 1; };\r\n"
    "  LABEL { CAPTION: '表示'; COLOR: -5; ALIGN: 2; };\r\n"
    "  LABEL { COLOR: 60000000; ALIGN: 7; };\r\n"
    "  BEVEL { TYPE: 3; };\r\n"
    "  BEVEL { TYPE: 9; };\r\n"
    "  LISTBOX { RESULT: $l; COLUMN: 3; ITEMS: 'x'; RET: 9; ONEKEY: 4; };\r\n"
    "  LISTBOX { SIZE: 0, 0, 1, 1; SIZE: 2, 3, 4, 5; RESULT: $lm; MULTI: 1; };\r\n"
    "}\r\n";

// Part indices in creation order.
enum { kEdit, kCombo, kButton, kGroup, kRadio, kInner, kCheck, kMemo, kLabel1, kLabel2, kBevel1, kBevel2, kList, kMulti };

// Compiles real source into a temporary folder and runs it through TKeySrc against a recording
// host.
class UserDialogs : public ::testing::Test {
protected:
    // The compiler writes a.KEY here, and Load reads it back.
    TTempDir dir;
    TRecordingHost host;
    // Declared after host, so host is constructed first and vtl can be bound to it.
    TKeySrc vtl{host};

    // Compiles the routines with #INIT running init, and loads them.
    void Load(const std::string& routines, const std::string& init)
    {
        // The routines come first, followed by a #INIT block that runs init. ASSERT in this helper
        // returns from Load only, so the calling test continues after a failed load.
        const TInProcessCompile compiled = CompileInFolder(dir, routines + "#INIT {\r\n" + init + "\r\n}\r\n");
        ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
        ASSERT_TRUE(vtl.LoadKeyFile(dir.File("a.KEY")));
    }
    // Finds a numeric global by name. A missing name records a failure and yields 0.
    std::int64_t Num(const char* name)
    {
        for (const auto& v : vtl.GlobalNums)
            if (v.Name == name) return v.Value;
        ADD_FAILURE() << name;
        return 0;
    }
    // As Num, for string globals.
    std::string Str(const char* name)
    {
        for (const auto& v : vtl.GlobalStrs)
            if (v.Name == name) return v.Value;
        ADD_FAILURE() << name;
        return {};
    }
};

}  // namespace

TEST_F(UserDialogs, EveryPartAndItemReachesTheHostEvaluated)
{
    // '題' becomes the caption '題!', and 3 becomes the button's VALUE.
    Load(kEveryPart, "Every('題', 3);");
    vtl.RunInit();
    ASSERT_EQ(host.userDialogs.size(), 1u) << ::testing::PrintToString(host.lines);
    const TUserDialog& d = host.userDialogs[0];
    EXPECT_TRUE(d.hasDialogPart);
    EXPECT_TRUE(d.clientSize);
    EXPECT_EQ(d.left, 10);
    EXPECT_EQ(d.top, 20);
    EXPECT_EQ(d.width, 300);
    EXPECT_EQ(d.height, 200);
    EXPECT_EQ(d.fontName, "ＭＳ 明朝");
    EXPECT_EQ(d.fontSize, 12);
    EXPECT_EQ(d.caption, "題!");
    // FOCUS: the last one given wins.
    EXPECT_EQ(d.focus, kRadio);
    // The two group boxes and the parts inside them count as well, in creation order.
    ASSERT_EQ(d.parts.size(), 14u);

    const TUserPart& e = d.parts[kEdit];
    EXPECT_EQ(e.kind, TUserPartKind::Edit);
    EXPECT_EQ((std::vector<int>{e.left, e.top, e.width, e.height}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(e.limit, 8);
    EXPECT_EQ(e.mask, '*');  // a double-byte first character
    EXPECT_EQ(e.text, "abc");
    EXPECT_EQ(e.ret, 5);
    EXPECT_EQ(e.fileNameComp, 3);
    EXPECT_EQ(e.curPos, 1);
    EXPECT_EQ(e.selLength, 2);
    EXPECT_FALSE(e.autoSel);

    const TUserPart& c = d.parts[kCombo];
    // The combo box has no SIZE, so it gets 145 by 20.
    EXPECT_EQ((std::vector<int>{c.width, c.height}), (std::vector<int>{145, 20}));
    EXPECT_EQ(c.history, "h1\r\nh2");
    EXPECT_TRUE(c.listOnly);
    EXPECT_EQ(c.ret, 6);
    EXPECT_EQ(c.fileNameComp, 4);
    EXPECT_EQ(c.text, "d");

    EXPECT_EQ(d.parts[kButton].caption, "OK");
    EXPECT_EQ(d.parts[kButton].value, 3);
    // SIZE 5, 6, 7, 8 gives a height of 8.
    EXPECT_EQ(d.parts[kButton].height, 8);

    EXPECT_EQ(d.parts[kGroup].kind, TUserPartKind::GroupBox);
    EXPECT_EQ(d.parts[kGroup].caption, "G");
    EXPECT_EQ(d.parts[kGroup].parent, -1);
    EXPECT_EQ(d.parts[kRadio].parent, kGroup);
    EXPECT_EQ(d.parts[kRadio].number, 1);
    EXPECT_EQ(d.parts[kRadio].columns, 2);
    EXPECT_EQ(d.parts[kRadio].items, "a\r\nb");
    EXPECT_EQ(d.parts[kInner].parent, kGroup);
    EXPECT_EQ(d.parts[kInner].width, 9);
    // The inner group box has no CAPTION, so it gets "GroupBox".
    EXPECT_EQ(d.parts[kInner].caption, "GroupBox");
    EXPECT_EQ(d.parts[kCheck].parent, kInner);
    EXPECT_EQ(d.parts[kCheck].number, 1);

    EXPECT_TRUE(d.parts[kMemo].readOnly);
    EXPECT_EQ(d.parts[kMemo].text, "memo");
    EXPECT_EQ(d.parts[kMemo].parent, -1);

    EXPECT_TRUE(d.parts[kLabel1].hasColor);
    EXPECT_EQ(d.parts[kLabel1].color, -5);
    // ALIGN 2 gives right-aligned text, and ALIGN 7 on the second label gives left.
    EXPECT_EQ(d.parts[kLabel1].align, kUserAlignRight);
    EXPECT_FALSE(d.parts[kLabel2].hasColor);  // outside -31 .. 0x2FFFFFF
    EXPECT_EQ(d.parts[kLabel2].align, kUserAlignLeft);
    EXPECT_EQ(d.parts[kBevel1].bevel, kBevelFrameRaised);
    EXPECT_EQ(d.parts[kBevel2].bevel, kBevelBoxLowered);

    EXPECT_EQ(d.parts[kList].columns, 3);
    EXPECT_TRUE(d.parts[kList].oneKey);
    EXPECT_EQ(d.parts[kList].oneKeyValue, 4);
    EXPECT_EQ(d.parts[kList].ret, 9);
    // SIZE twice: the last one wins.
    EXPECT_EQ((std::vector<int>{d.parts[kMulti].left, d.parts[kMulti].height}), (std::vector<int>{2, 5}));
    EXPECT_TRUE(d.parts[kMulti].multi);
}

TEST_F(UserDialogs, DefaultsOfPartsAndOfAFormWithoutDialogPart)
{
    Load("#GLOBALVAR $e = '';\r\n#DLG D() { EDIT { RESULT: $e; }; BUTTON { }; }\r\n", "D();");
    vtl.RunInit();
    ASSERT_EQ(host.userDialogs.size(), 1u);
    const TUserDialog& d = host.userDialogs[0];
    EXPECT_FALSE(d.hasDialogPart);
    EXPECT_EQ(d.focus, -1);
    const TUserPart& e = d.parts[0];
    // An edit without SIZE is 121 by 20 at 0, 0. Without RET or CURPOS these read -1.
    EXPECT_EQ((std::vector<int>{e.left, e.top, e.width, e.height}), (std::vector<int>{0, 0, 121, 20}));
    EXPECT_EQ(e.ret, -1);
    EXPECT_EQ(e.curPos, -1);
    EXPECT_TRUE(e.autoSel);
    EXPECT_EQ(e.mask, 0);
    EXPECT_EQ(d.parts[1].caption, "Button");
    // A button without VALUE cancels, and is 75 wide.
    EXPECT_EQ(d.parts[1].value, kUserDialogCancel);
    EXPECT_EQ(d.parts[1].width, 75);
}

TEST_F(UserDialogs, ResultsAreWrittenBackInCreationOrderUnlessCancelled)
{
    Load(kEveryPart, "Every('t', 3); #res = #_RESULT;");
    // The first field is the dialog's result, and each "n=value" answers part n by creation index.
    // In the example, 4=0 sets the radio #r to 0, 6=0 sets the check box #k to 0, 12=2 gives $l
    // "2", and 13=0+2 lists the multi list box's selections, which come back joined by CRLF.
    host.dialogAnswers = {"3;0=new;1=combo;4=0;6=0;7=m1;12=2;13=0+2"};
    vtl.RunInit();
    EXPECT_EQ(Num("#res"), 3);
    EXPECT_EQ(Str("$e"), "new");
    EXPECT_EQ(Str("$c"), "combo");
    EXPECT_EQ(Num("#r"), 0);
    EXPECT_EQ(Num("#k"), 0);
    EXPECT_EQ(Str("$m"), "m1");
    EXPECT_EQ(Str("$l"), "2");
    EXPECT_EQ(Str("$lm"), "0\r\n2");

    // Untouched parts give back their defaults; an unreadable selection "-1";
    // a multi list box without selection the empty text.
    Load(kEveryPart, "Every('t', 3); #res = #_RESULT;");
    // Result 0 is not a cancel, so every part is still written back. Parts left unanswered give
    // their DEFAULT values.
    host.dialogAnswers = {"0;12=-1"};
    vtl.RunInit();
    EXPECT_EQ(Num("#res"), 0);
    EXPECT_EQ(Str("$e"), "abc");
    EXPECT_EQ(Str("$c"), "d");
    EXPECT_EQ(Num("#r"), 1);
    EXPECT_EQ(Num("#k"), 1);
    EXPECT_EQ(Str("$l"), "-1");
    EXPECT_EQ(Str("$lm"), "");
}

TEST_F(UserDialogs, CancelLeavesEveryVariableAndSetsResultMinusOne)
{
    Load(kEveryPart, "#res = 99; Every('t', 3); #res = #_RESULT;");
    // A result of -1 discards the part answers, so $e, #r and $l keep their initial values.
    host.dialogAnswers = {"-1;0=new;4=0;12=2"};
    vtl.RunInit();
    // #_RESULT still overwrites the 99 with -1.
    EXPECT_EQ(Num("#res"), -1);
    EXPECT_EQ(Str("$e"), "old");
    EXPECT_EQ(Num("#r"), 7);
    EXPECT_EQ(Str("$l"), "l0");
    EXPECT_TRUE(host.lines.size() == 1) << ::testing::PrintToString(host.lines);
}

TEST_F(UserDialogs, ResultIntoArrayElementsAndArguments)
{
    Load("#GLOBALVAR $a[3] = ['', '', ''], #i = 2, $out = '';\r\n"
         "#DLG D(VAR $v, #j) { EDIT { RESULT: $a[#j]; }; EDIT { RESULT: $v; }; }\r\n",
         "D($out, #i + 1);");
    host.dialogAnswers = {"1;0=third;1=arg"};
    vtl.RunInit();
    ASSERT_EQ(vtl.GlobalStrArrays.size(), 1u);
    EXPECT_EQ(vtl.GlobalStrArrays[0]->Items[2], "third");
    EXPECT_EQ(Str("$out"), "arg");
}

TEST_F(UserDialogs, AStopRequestWhileBuildingEndsTheRunBeforeTheDialogShows)
{
    Load(kEveryPart, "Every('t', 3);");
    // The host asks to stop on its third poll, while the body is still being evaluated.
    host.stopAfterPolls = 3;
    vtl.RunInit();
    EXPECT_TRUE(host.userDialogs.empty());
}

TEST_F(UserDialogs, MarkPatternSortSetAndViewItemDialogs)
{
    Load("#GLOBALVAR $p = 'old', #d = 5, #r1 = 9, #r2 = 9, $s = 's', $v = 'v';\r\n",
         "AddRegHist('abc'); InputRegMark($p, #d, '指定'); #r1 = #_RESULT;\r\n"
         "InputRegMark($p, #d, '指定'); #r2 = #_RESULT;\r\n"
         "SortSetsDlg($s, 'NAME-,BAD+'); SortSetsDlg($s, 'SIZE+');\r\n"
         "ViewItemsDlg($v, 'viLFN,viSIZE'); ViewItemsDlg($v, 'viSFN');");
    // OK with directories, then Cancel; the first editor's OK, the second's
    // Cancel leaves the variable.
    host.patternAnswers = {"\\.txt$\t1", ""};
    // One answer per editor call, in call order. The empty answers cancel and leave the variable
    // as it was.
    host.settingAnswers = {"EXT-", "", "viSIZE,viLFN", ""};
    vtl.RunInit();
    EXPECT_EQ(Str("$p"), "\\.txt$");
    EXPECT_EQ(Num("#d"), 1);
    EXPECT_EQ(Num("#r1"), 1);
    EXPECT_EQ(Num("#r2"), 0);
    // The accepted setting comes back with NONE+ appended.
    EXPECT_EQ(Str("$s"), "EXT-,NONE+");
    EXPECT_EQ(Str("$v"), "viSIZE,viLFN,viNONE");
    // The editors start from the given setting; the pattern dialog lists
    // the shared history (none without a shared block).
    EXPECT_EQ(host.lines, (std::vector<std::string>{"[正規表現の入力] 指定 / ", "[正規表現の入力] 指定 / ",
                                                    "[ソートキーの設定] NAME-,NONE+", "[ソートキーの設定] SIZE+,NONE+",
                                                    "[表示要素の設定] viLFN,viSIZE,viNONE",
                                                    "[表示要素の設定] viSFN,viNONE"}));
}

// Bodies the compiler would refuse, as a damaged file may hold them: each
// fault ends the run before anything is shown.
class DamagedDialogBodies : public TVtlTest {};

TEST_F(DamagedDialogBodies, EveryFaultIsReportedBeforeTheDialogShows)
{
    using namespace kb;
    using bc::DialogItemId;
    using bc::DialogPartId;
    // Closes a part.
    const TCode end = W(bc::bcDialogPartEnd);
    // A complete, valid EDIT part. Placed first, it makes sure the fault reported is the one that
    // follows it.
    const TCode edit = W(DialogPartId("EDIT")) + W(DialogItemId("RESULT")) + GS(0) + end;
    struct Case {
        TCode parts;
        std::string error;
    };
    // Each case is one body. In the last case, VALUE follows the nested EDIT's end and so applies
    // to the GROUPBOX, which does not accept it.
    const Case cases[] = {
        {W(0x00D1000C) + end, "不明なバイトコード : 00D1000C"},
        {W(DialogPartId("EDIT")) + end, "EDIT には RESULT が必要です"},
        {W(DialogPartId("CHECKBOX")) + W(DialogItemId("CAPTION")) + Str("x") + end, "CHECKBOX には RESULT が必要です"},
        {W(DialogPartId("BUTTON")) + W(DialogItemId("ITEMS")) + Str("x") + end,
         "BUTTON で使用できないパーツアイテム : ITEMS"},
        {W(DialogPartId("DIALOG")) + W(DialogItemId("VALUE")) + Num(1) + end,
         "DIALOG で使用できないパーツアイテム : VALUE"},
        {edit + W(DialogPartId("LABEL")) + W(0x00D20019) + end, "不明なパーツアイテム : 00D20019"},
        {W(DialogPartId("GROUPBOX")) + W(DialogPartId("DIALOG")) + end + end, "GROUPBOX で DIALOG は使えません"},
        {W(DialogPartId("GROUPBOX")) + edit + W(DialogItemId("VALUE")) + Num(1) + end,
         "GROUPBOX で使用できないパーツアイテム : 00D20009"},
    };
    // One string global, the target of the EDIT's RESULT.
    Globals(0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        program.dialogs = {{"D", "", Block({c.parts})}};
        host.lines.clear();
        // Calls dialog 0 with the body under test. The single error line shows the run stops at
        // the first fault.
        EXPECT_EQ(Init({W(bc::CallDialogWord(0)) + W(0)}), Lines{GrammarError(c.error)});
        // No dialog reached the host.
        EXPECT_TRUE(host.userDialogs.empty());
    }
}
