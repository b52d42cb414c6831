/*
 * Checks how a pane picks the colours of an entry and a cell: kind colours from TCustData,
 * optional six-letter attribute rules in TPaneColors, per-column colours, and name rules matched
 * by wildcard or regular expression. EntryColors gives the entry's pair and RowColors turns it
 * into drawing colours for a normal or cursor row. ApplyColumnColors and ApplyNameRule override
 * parts of a pair already chosen.
 */
#include <gtest/gtest.h>

#include "paneentries.h"
#include "panes/colorrules.h"

namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x008000, kBlack = 0, kWhite = 0xFFFFFF, kBlue = 0xFF0000;

// Drive entries keep ROOTDRIVE even when attribute rules are on, unlike files and directories.
TFileInfo Drive()
{
    return MakeDriveEntry("C:\\", 0);
}

TEST(EntryColors, KindOrderWithoutAttributeRules)
{
    TCustData c;
    TPaneColors rules;
    struct Case {
        TFileInfo entry;
        TColorPair want;
    };
    // Kinds are checked in priority order. A system entry that is also hidden and read-only takes
    // SYSTEMCOLOR, and a hidden read-only one takes HIDDENCOLOR. The attribute kinds expect a
    // background of 0, while files, directories and places have their own background fields.
    const Case cases[] = {
        {FileEntry("a.txt"), {c.FILECOLOR, c.BackFILECOLOR}},
        {DirEntry("dir"), {c.DIRCOLOR, c.BackDIRCOLOR}},
        {FileEntry("s", 0, file_attr::kSystem | file_attr::kHidden | file_attr::kReadOnly), {c.SYSTEMCOLOR, 0}},
        {FileEntry("h", 0, file_attr::kHidden | file_attr::kReadOnly), {c.HIDDENCOLOR, 0}},
        {DirEntry("rd", file_attr::kReadOnly), {c.READONLYCOLOR, 0}},
        {FileEntry("c", 0, file_attr::kCompressed), {c.COMPCOLOR, 0}},
        {Drive(), {c.ROOTDRIVE, c.BackROOTDRIVE}},
        {MakeServerEntry("\\\\srv"), {c.SERVER, c.BackSERVER}},
        {MakeShareEntry("\\\\srv\\share", 0), {c.SHARE, c.BackSHARE}},
    };
    for (const Case& k : cases) {
        TColorPair got = EntryColors(k.entry, c, rules);
        EXPECT_EQ(got.fore, k.want.fore) << k.entry.FileName();
        EXPECT_EQ(got.back, k.want.back) << k.entry.FileName();
    }
}

TEST(EntryColors, AttributeRulesFirstMatchElseFileColours)
{
    TCustData c;
    TPaneColors rules;
    rules.AttrColorEnabled = true;
    // Add accepts only a six-character pattern and returns false for any other length, adding
    // nothing, so the count stays at 1.
    EXPECT_TRUE(rules.AttrColors.Add("*H****", kGreen, kBlack));
    EXPECT_FALSE(rules.AttrColors.Add("*H***", kRed, kRed));  // not six characters
    EXPECT_EQ(rules.AttrColors.Count(), 1);

    EXPECT_EQ(EntryColors(FileEntry("h", 0, file_attr::kHidden), c, rules).fore, kGreen);
    EXPECT_EQ(EntryColors(DirEntry("hd", file_attr::kHidden), c, rules).fore, kGreen);
    // An entry that no rule matches gets FILECOLOR, even a directory, rather than its kind colour.
    // The kind colours come back only when rules are disabled.
    EXPECT_EQ(EntryColors(DirEntry("d"), c, rules).fore, c.FILECOLOR);  // directories too
    EXPECT_EQ(EntryColors(FileEntry("s", 0, file_attr::kSystem), c, rules).fore, c.FILECOLOR);
    EXPECT_EQ(EntryColors(Drive(), c, rules).fore, c.ROOTDRIVE);  // places keep their kind colours

    rules.AttrColors.Add("******", kRed, kWhite);  // a later rule never beats an earlier one
    EXPECT_EQ(EntryColors(FileEntry("h", 0, file_attr::kHidden), c, rules).fore, kGreen);
    EXPECT_EQ(EntryColors(FileEntry("n"), c, rules).back, kWhite);
    rules.AttrColorEnabled = false;
    EXPECT_EQ(EntryColors(FileEntry("h", 0, file_attr::kHidden), c, rules).fore, c.HIDDENCOLOR);
}

TEST(EntryColors, AttributePatternLetters)
{
    TAttrColorList list;
    list.Add("r-*-**", 1, 2);  // R set, H clear, S any, A clear, C and D any
    const TAttrColor& rule = list[0];
    EXPECT_EQ(rule.criteria[0], TAttrCriterion::Set);
    EXPECT_EQ(rule.criteria[1], TAttrCriterion::Clear);
    EXPECT_EQ(rule.criteria[2], TAttrCriterion::Any);
    EXPECT_EQ(rule.criteria[3], TAttrCriterion::Clear);
    EXPECT_EQ(rule.criteria[5], TAttrCriterion::Any);
    // a holds because R is set and S may be anything. b fails on A, which must be clear. c fails
    // because R is missing.
    EXPECT_TRUE(rule.Holds(FileEntry("a", 0, file_attr::kReadOnly | file_attr::kSystem)));
    EXPECT_FALSE(rule.Holds(FileEntry("b", 0, file_attr::kReadOnly | file_attr::kArchive)));
    EXPECT_FALSE(rule.Holds(FileEntry("c", 0, 0)));

    list.Add("xxxxxx", 3, 4);  // any other character means clear
    // The last position tests the directory attribute, so an all-clear pattern holds for a plain
    // file but not for a directory.
    EXPECT_TRUE(list[1].Holds(FileEntry("d", 0, 0)));
    EXPECT_FALSE(list[1].Holds(DirEntry("e")));
}

TEST(CellColors, RowAndColumnColours)
{
    const TColorPair entry{kWhite, kBlack};
    // On the cursor row the entry's pair is swapped.
    EXPECT_EQ(RowColors(entry, false), (TDrawColors{kWhite, kBlack}));
    EXPECT_EQ(RowColors(entry, true), (TDrawColors{kBlack, kWhite}));

    // kNoColor in a column pair means that side sets nothing.
    const TColorPair sizeRed{kRed, kNoColor};
    // Off the cursor row: red text on the row's background.
    EXPECT_EQ(ApplyColumnColors({kWhite, kBlack}, sizeRed, false, false), (TDrawColors{kRed, kBlack}));
    // Cursor row: unchanged unless ReverseColor; then filled red, text kept.
    EXPECT_EQ(ApplyColumnColors({kBlack, kWhite}, sizeRed, true, false), (TDrawColors{kBlack, kWhite}));
    EXPECT_EQ(ApplyColumnColors({kBlack, kWhite}, sizeRed, true, true), (TDrawColors{kBlack, kRed}));
    // With ReverseColor on the cursor row the column's colours swap as well. Its fore fills the
    // background, and its back, here kBlue, becomes the text colour.
    EXPECT_EQ(ApplyColumnColors({kBlack, kWhite}, TColorPair{kNoColor, kBlue}, true, true),
              (TDrawColors{kBlue, kWhite}));

    TCustData c;
    c.LWCOLOR = kGreen;
    c.BackMARKCHARCOLOR = kBlue;
    // ColumnColors maps each cell kind to its TCustData fields. The Entry cell has none, so its
    // fore is kNoColor.
    EXPECT_EQ(ColumnColors(TCellColor::LastWrite, c).fore, kGreen);
    EXPECT_EQ(ColumnColors(TCellColor::Mark, c).back, kBlue);
    EXPECT_EQ(ColumnColors(TCellColor::Entry, c).fore, kNoColor);
}

TEST(NameRules, WildcardAndRegularExpressionModes)
{
    TMatchColorList list;
    list.Add("*.txt", kWhite, kBlue);
    list.Add("*.TXT", kRed, kRed);  // also matches: the first added wins
    // The second argument true selects wildcard matching, which ignores case, so "*.txt" matches
    // "readme.TXT". Find returns the first added rule that matches.
    const TMatchColor* hit = list.Find("readme.TXT", true);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Fore(), kWhite);
    EXPECT_EQ(list.Find("readme.doc", true), nullptr);

    TMatchColorList regex;
    regex.Add("^READ.*\\.txt$", kGreen, kBlack);  // the pattern is lower-cased too
    // Regular expressions are matched with both the pattern and the name lower-cased. The ^ anchor
    // holds, so the leading x fails.
    EXPECT_NE(regex.Find("ReadMe.Txt", false), nullptr);
    EXPECT_EQ(regex.Find("xreadme.txt", false), nullptr);
    // The same rule used in the other mode is compiled for it.
    EXPECT_EQ(regex.Find("ReadMe.Txt", true), nullptr);

    TMatchColorList bad;
    bad.Add("(", kRed, kRed);      // no regular expression
    bad.Add("a<b", kRed, kRed);    // no wildcard mask
    bad.Add("ファイル", kGreen, kGreen);
    // Patterns that don't compile never match, and a later valid rule is still found. An
    // unanchored regular expression matches anywhere in the name, here inside "新ファイル".
    EXPECT_EQ(bad.Find("(", false), nullptr);
    EXPECT_EQ(bad.Find("a<b", true), nullptr);
    ASSERT_NE(bad.Find("新ファイル", false), nullptr);
    EXPECT_EQ(bad.Find("新ファイル", false)->Fore(), kGreen);
}

TEST(NameRules, ColoursOfAMatchAndMinusOneKeepsTheColour)
{
    TMatchColor rule("*", kWhite, kBlue);
    // Off the cursor, the rule's fore and back replace the row's; on the cursor they swap. A side
    // given as kNoColor keeps the row's colour, so the cursor row keeps kRed text on a kGreen
    // fill.
    EXPECT_EQ(ApplyNameRule({kRed, kBlack}, rule, false), (TDrawColors{kWhite, kBlue}));
    EXPECT_EQ(ApplyNameRule({kRed, kBlack}, rule, true), (TDrawColors{kBlue, kWhite}));
    TMatchColor foreOnly("*", kGreen, kNoColor);
    EXPECT_EQ(ApplyNameRule({kRed, kBlack}, foreOnly, false), (TDrawColors{kGreen, kBlack}));
    EXPECT_EQ(ApplyNameRule({kRed, kBlack}, foreOnly, true), (TDrawColors{kRed, kGreen}));
}

}  // namespace
