// The system variables on the recording host: pane values, the cursor
// entry and any entry, directories with 0x5C trail bytes, drive sizes, the
// window's layout, the subscripts' errors, strings not computed while a
// condition is stepped over, and variables without a host state.
#include <gtest/gtest.h>

#include "interpreter/panelist.h"
#include "interpreter/vtlfixture.h"

using namespace interpreter;
using namespace kb;

namespace {

// 表 (95 5C) and ソ (83 5C) end in the byte of a backslash.
const char kDir1[] =
    ".\t0\tD\t2020/01/01 00:00:00\n"
    "..\t0\tD\t2020/01/01 00:00:00\n"
    "予定表\t0\tD\t2021/02/03 04:05:06\n"
    "a.b.txt\t10\tRA\t2022/01/02 03:04:05\n"
    "表.ソ\t5000000000\tHA\t2023/12/31 23:59:59\n";
// Pane 2's listing, two entries, so #_ALTFILENUM is 2 and entry 1 is one.dat.
const char kDir2[] =
    "..\t0\tD\t2020/01/01 00:00:00\n"
    "one.dat\t1234567\tA\t2024/05/06 07:08:09\n";

TCode SysNumArr(std::string_view name, std::initializer_list<TCode> subscripts)
{
    // Builds the word of the named system numeric array, followed by each subscript's code in
    // order.
    TCode c = W(bc::FindBuiltin(bc::TBuiltinKind::SysNumArray, name)->id);
    for (const TCode& s : subscripts) c += s;
    return c;
}
TCode SysStrArr(std::string_view name, std::initializer_list<TCode> subscripts)
{
    // The string counterpart of SysNumArr.
    TCode c = W(bc::FindBuiltin(bc::TBuiltinKind::SysStrArray, name)->id);
    for (const TCode& s : subscripts) c += s;
    return c;
}

}  // namespace

class SystemVariables : public TVtlTest {
protected:
    // Pane 1 lists kDir1's five entries at C:\予定表 with its cursor on entry 4, 表.ソ (5000000000
    // bytes). Pane 2 lists kDir2 at D:\.
    void SetUp() override
    {
        Globals(1, 1);
        ShowPaneList(host.pane1, kDir1);
        host.pane1.SetLocation("C:\\予定表");
        // 10 lines by 4 columns, as #_LINES and #_COLUMNS report.
        host.pane1.SetGeometry(10, 4);
        host.pane1.SetItemIndex(4);
        ShowPaneList(host.pane2, kDir2);
        host.pane2.SetLocation("D:\\");
        // Each volume is a root, a size and a free count. Used is size minus free: 5000000000000 -
        // 1000 = 4999999999000 for C, and 2000 - 500 = 1500 for D.
        host.state.volumes = {{"C:\\", 5000000000000, 1000}, {"D:\\", 2000, 500}};
        host.state.params = {"/INI=A.INI", "日本語の引数"};
    }
    // Runs one assignment into G(0) and expects no output. An error marks the test failed but
    // still returns whatever G(0) holds.
    std::int64_t NumOf(const TCode& value)
    {
        host.lines.clear();
        EXPECT_EQ(Init({SetNum(GN(0), value)}), Lines{});
        return G(0);
    }
    // As NumOf, for S(0).
    std::string StrOf(const TCode& value)
    {
        host.lines.clear();
        EXPECT_EQ(Init({SetStr(GS(0), value)}), Lines{});
        return S(0);
    }
    // For statements expected to fail; returns the recorded lines.
    Lines Run(const TCode& statement)
    {
        host.lines.clear();
        return Init({statement});
    }
};

TEST_F(SystemVariables, PaneNumbersOfTheActiveAndTheOtherPane)
{
    struct TCase {
        TCode value;
        std::int64_t expected;
    };
    // Cursor and alternate values follow the active pane, pane 1 here. Array variables take the
    // pane number, 1 or 2, as their first subscript. Pane 2 was given no cursor or geometry, so it
    // reports index 0 and 1 column.
    const TCase cases[] = {
        {SysNum("#_FILENUM"), 5},
        {SysNum("#_ALTFILENUM"), 2},
        {SysNum("#_CURINDEX"), 4},
        {SysNum("#_ALTCURINDEX"), 0},
        {SysNum("#_TOPINDEX"), 0},
        // Room for 40 entries, 5 listed.
        {SysNum("#_BTMINDEX"), 4},
        {SysNum("#_COLUMNS"), 4},
        {SysNum("#_LINES"), 10},
        {SysNum("#_ALTCOLUMNS"), 1},
        {SysNum("#_DRVSTATUS"), 0},
        {SysNum("#_CURSIZE"), 5000000000},
        {SysNum("#_CURDRVSIZE"), 5000000000000},
        {SysNum("#_CURDRVFREE"), 1000},
        {SysNum("#_CURDRVUSED"), 4999999999000},
        {SysNumArr("#_DRIVESIZE", {Num(2)}), 2000},
        {SysNumArr("#_DRIVEUSED", {Num(2)}), 1500},
        {SysNumArr("#_FILESIZE", {Num(1), Num(4)}), 5000000000},
        {SysNumArr("#_FILESIZE", {Num(2), Num(1)}), 1234567},
        {SysNumArr("#_NODIVDIREXT", {Num(1)}), 0},
        {SysNumArr("#_ARCTYPE", {Num(2)}), 0},
        {SysNumArr("#_WINMODE", {Num(1)}), 0},
        {SysNum("#_ACTIVEWINDOW"), 1},
        {SysNum("#_NOACTIVEWINDOW"), 2},
    };
    // Prints the code word on failure so the failing variable can be identified.
    for (const TCase& c : cases) EXPECT_EQ(NumOf(c.value), c.expected) << ::testing::PrintToString(c.value);

    // Making pane 2 active swaps the roles: the cursor values now come from pane 2 and the
    // alternate values from pane 1.
    host.activeWindow = 2;
    EXPECT_EQ(NumOf(SysNum("#_FILENUM")), 2);
    EXPECT_EQ(NumOf(SysNum("#_ALTCURINDEX")), 4);
    EXPECT_EQ(NumOf(SysNum("#_CURDRVUSED")), 1500);
    EXPECT_EQ(NumOf(SysNum("#_NOACTIVEWINDOW")), 1);
}

TEST_F(SystemVariables, TheVisibleRangeFollowsTheTopLine)
{
    // 5 + 2 + 1 = 8 entries, indices 0 to 7. The last one has an empty attribute field.
    ShowPaneList(host.pane1, std::string(kDir1) + kDir2 + "c\t1\t\t2020/01/01 00:00:00\n");
    // 2 by 2 leaves room for 4 entries.
    host.pane1.SetGeometry(2, 2);
    host.pane1.SetTopIndex(2);
    EXPECT_EQ(NumOf(SysNum("#_TOPINDEX")), 2);
    // 2 + 4 - 1 = 5.
    EXPECT_EQ(NumOf(SysNum("#_BTMINDEX")), 5);
    host.pane1.SetTopIndex(6);
    EXPECT_EQ(NumOf(SysNum("#_BTMINDEX")), 7);  // the last entry, not top + 3
}

TEST_F(SystemVariables, AnEmptyPaneHasNoCursorEntry)
{
    // An empty listing has no entry for the cursor to stand on.
    host.pane1.ShowListing(TListing());
    EXPECT_EQ(NumOf(SysNum("#_CURSIZE")), 0);
    EXPECT_EQ(NumOf(SysNum("#_CURINDEX")), -1);
    EXPECT_EQ(NumOf(SysNum("#_BTMINDEX")), -1);
    for (const char* name : {"$_CUR_FILENAME", "$_CUR_FILEEXT", "$_CUR_ATTR", "$_CUR_LWDATETIME"})
        EXPECT_EQ(StrOf(SysStr(name)), "") << name;
    // Even entry 0 is out of range in an empty pane.
    EXPECT_EQ(Run(SetStr(GS(0), SysStrArr("$_FILENAME", {Num(1), Num(0)}))),
              Lines{GrammarError("２つ目のインデックスが不正 : 0")});
}

TEST_F(SystemVariables, StatusAndDriveSizesOfAPaneThatListsNothing)
{
    struct TCase {
        int status;
        std::int64_t drvStatus;
    };
    // The four statuses map in turn to #_DRVSTATUS 1 to 4.
    for (const TCase c : {TCase{kPaneNoDrive, 1}, TCase{kPaneNotReady, 2}, TCase{kPaneNotExist, 3},
                          TCase{kPaneNothing, 4}}) {
        TListing listing;
        listing.status = c.status;
        host.pane1.ShowListing(std::move(listing));
        EXPECT_EQ(NumOf(SysNum("#_DRVSTATUS")), c.drvStatus);
        EXPECT_EQ(StrOf(SysStr("$_NOWERROR")), "ERROR");
        // The active pane's drive is asked anyway, the arrays only for a
        // listed pane.
        EXPECT_EQ(NumOf(SysNum("#_CURDRVSIZE")), 5000000000000);
        // Pane 1 lists nothing, so its drive array reads 0.
        EXPECT_EQ(NumOf(SysNumArr("#_DRIVESIZE", {Num(1)})), 0);
    }
    EXPECT_EQ(StrOf(SysStr("$_NOWERROR")), "ERROR");
    host.activeWindow = 2;
    // Pane 2 lists entries normally, so with it active $_NOWERROR is empty.
    EXPECT_EQ(StrOf(SysStr("$_NOWERROR")), "");

    // A volume that does not answer, the drive list and a server.
    for (const char* path : {"E:\\x", "\\\\", "\\\\server"}) {
        host.pane2.SetLocation(path);
        EXPECT_EQ(NumOf(SysNum("#_CURDRVSIZE")), 0) << path;
        EXPECT_EQ(NumOf(SysNum("#_CURDRVUSED")), 0) << path;
        EXPECT_EQ(NumOf(SysNumArr("#_DRIVEFREE", {Num(2)})), 0) << path;
    }
    host.pane2.SetLocation("\\\\server\\share\\dir");
    // A UNC location matches its share root: 800 - 300 = 500.
    host.state.volumes.push_back({"\\\\server\\share\\", 800, 300});
    EXPECT_EQ(NumOf(SysNumArr("#_DRIVEUSED", {Num(2)})), 500);
}

TEST_F(SystemVariables, EntryTextsSplitNamesByTheirLastDotStepOverTrailBytes)
{
    struct TCase {
        const char* name;
        int index;
        std::string expected;
    };
    // Sorted: . .. 予定表 a.b.txt 表.ソ
    const TCase cases[] = {
        {"$_FILENAME", 3, "a.b"},
        {"$_FILEEXT", 3, ".txt"},
        {"$_FILENAMEEXT", 3, "a.b.txt"},
        {"$_FILENAME", 4, "表"},
        {"$_FILEEXT", 4, ".ソ"},
        {"$_SFILENAMEEXT", 4, "表.ソ"},
        {"$_SFILENAME", 3, "A.B"},
        {"$_SFILEEXT", 3, ".TXT"},
        {"$_FILENAME", 1, ".."},
        {"$_FILEEXT", 1, ""},
        {"$_FILEEXT", 0, ""},
        {"$_FILENAME", 2, "予定表"},
        {"$_ATTR", 3, "R__A_"},
        {"$_ATTRC", 4, "_H_A__"},
        {"$_ATTR", 2, "____D"},
        {"$_LWDATETIME", 4, "2023/12/31 23:59:59"},
        {"$_CRDATETIME", 3, "2022/01/02 03:04:05"},
        {"$_ACDATETIME", 2, "2021/02/03 04:05:06"},
        {"$_FILESIZE", 4, "5000000000"},
        {"$_FILESIZEC", 4, "5,000,000,000"},
        {"$_FILESIZEC", 3, "10"},
    };
    // First subscript 1 selects pane 1, and the second selects the entry.
    for (const TCase& c : cases)
        EXPECT_EQ(StrOf(SysStrArr(c.name, {Num(1), Num(c.index)})), c.expected) << c.name << " " << c.index;

    // The cursor entry of each pane.
    EXPECT_EQ(StrOf(SysStr("$_CUR_FILENAME")), "表");
    // The cursor is on entry 4, 表.ソ.
    EXPECT_EQ(StrOf(SysStr("$_CUR_FILEEXT")), ".ソ");
    EXPECT_EQ(StrOf(SysStr("$_CUR_ATTRC")), "_H_A__");
    // Pane 2's cursor is still on entry 0, "..".
    EXPECT_EQ(StrOf(SysStr("$_ALT_FILENAMEEXT")), "..");
    host.pane2.SetItemIndex(1);
    EXPECT_EQ(StrOf(SysStr("$_ALT_FILENAME")), "one");
    EXPECT_EQ(StrOf(SysStr("$_ALT_SFILEEXT")), ".DAT");
    EXPECT_EQ(StrOf(SysStr("$_ALT_LWDATETIME")), "2024/05/06 07:08:09");
}

TEST_F(SystemVariables, ADirectoryKeepsItsWholeNameWhenThePaneSaysSo)
{
    ShowPaneList(host.pane1, "dir.ext\t0\tD\t2020/01/01 00:00:00\nfile.ext\t0\t\t2020/01/01 00:00:00\n");
    // By default a directory's name is split like a file's.
    EXPECT_EQ(StrOf(SysStrArr("$_FILEEXT", {Num(1), Num(0)})), ".ext");
    // From here on, pane 1 leaves directory names whole. Entry 1, a file, still splits.
    host.pane1.SetDirNoExt(true);
    EXPECT_EQ(NumOf(SysNumArr("#_NODIVDIREXT", {Num(1)})), 1);
    EXPECT_EQ(StrOf(SysStrArr("$_FILENAME", {Num(1), Num(0)})), "dir.ext");
    EXPECT_EQ(StrOf(SysStrArr("$_FILEEXT", {Num(1), Num(0)})), "");
    EXPECT_EQ(StrOf(SysStrArr("$_SFILENAME", {Num(1), Num(0)})), "DIR.EXT");
    EXPECT_EQ(StrOf(SysStrArr("$_FILEEXT", {Num(1), Num(1)})), ".ext");
}

TEST_F(SystemVariables, DirectoriesOfEachPane)
{
    struct TCase {
        TCode value;
        std::string expected;
    };
    // The extra arguments give pane 2 the base directory, file system and arc type read back
    // below.
    host.pane2.SetLocation("D:\\", 1, "docs\\表", "LZH");
    const TCase cases[] = {
        {SysStr("$_CUR_DRIVE"), "C"},
        {SysStr("$_ALT_DRIVE"), "D"},
        {SysStrArr("$_DRIVE", {Num(2)}), "D"},
        {SysStr("$_CUR_DIRECTORY"), "C:\\予定表"},
        {SysStr("$_CUR_DIRWITHYEN"), "C:\\予定表\\"},
        {SysStr("$_CUR_DIRWITHOUTYEN"), "C:\\予定表"},
        {SysStr("$_ALT_DIRWITHYEN"), "D:\\"},
        {SysStrArr("$_DIRECTORY", {Num(1)}), "C:\\予定表"},
        {SysStrArr("$_DIRWITHYEN", {Num(2)}), "D:\\"},
        {SysStrArr("$_BASEDIR", {Num(2)}), "docs\\表"},
        {SysStrArr("$_BASEDIR", {Num(1)}), ""},
        {SysStr("$_CUR_FILESYSTEM"), "NTFS"},
        {SysStrArr("$_FILESYSTEM", {Num(2)}), "LZH"},
        // A drive's root is its own short form.
        {SysStr("$_ALT_SDIRECTORY"), "D:\\"},
        {SysStr("$_ALT_SDIRWITHYEN"), "D:\\"},
        {SysStr("$_ALT_SDIRWITHOUTYEN"), "D:"},
        // A path that does not exist has no short form.
        {SysStr("$_CUR_SDIRECTORY"), ""},
        {SysStr("$_CUR_SDIRWITHYEN"), ""},
        {SysStrArr("$_SDIRWITHOUTYEN", {Num(1)}), ""},
    };
    host.state.header[1] = "LZH";
    for (const TCase& c : cases) EXPECT_EQ(StrOf(c.value), c.expected) << ::testing::PrintToString(c.value);
    EXPECT_EQ(NumOf(SysNumArr("#_ARCTYPE", {Num(2)})), 1);
    EXPECT_EQ(NumOf(SysNumArr("#_WINMODE", {Num(2)})), 2);
    EXPECT_EQ(NumOf(SysNum("#_WIN2MODE")), 2);
    // A view over the panel tells before the archive.
    host.panelModes[1] = 3;
    EXPECT_EQ(NumOf(SysNum("#_WIN2MODE")), 3);
    EXPECT_EQ(NumOf(SysNum("#_WIN1MODE")), 0);
}

TEST_F(SystemVariables, TheWindowsLayout)
{
    struct TCase {
        const char* name;
        std::int64_t expected;
    };
    // Index 1 is pane 2 in both arrays: its filer width reads 0 and its attribute colour mode
    // reads 1.
    host.state.panelShown[1] = false;
    host.state.attrColor[1] = true;
    for (const TCase c : {TCase{"#_WINDOWNUM", 2}, TCase{"#_CLIENT_W", 640}, TCase{"#_CLIENT_H", 420},
                          TCase{"#_SPLITTER_W", 3}, TCase{"#_WINSTATE", 1}})
        EXPECT_EQ(NumOf(SysNum(c.name)), c.expected) << c.name;
    EXPECT_EQ(NumOf(SysNumArr("#_FILER_W", {Num(1)})), 300);
    EXPECT_EQ(NumOf(SysNumArr("#_FILER_H", {Num(1)})), 400);
    EXPECT_EQ(NumOf(SysNumArr("#_FILER_W", {Num(2)})), 0);
    EXPECT_EQ(NumOf(SysNumArr("#_ATTRCOLORMODE", {Num(1)})), 0);
    EXPECT_EQ(NumOf(SysNumArr("#_ATTRCOLORMODE", {Num(2)})), 1);
    EXPECT_EQ(StrOf(SysStr("$_WINDOWDIVMODE")), "V");
    host.state.horizontal = true;
    host.state.bothShown = false;
    // The split direction follows host.state.horizontal.
    EXPECT_EQ(StrOf(SysStr("$_WINDOWDIVMODE")), "H");
    EXPECT_EQ(NumOf(SysNum("#_WINDOWNUM")), 1);
}

TEST_F(SystemVariables, CommandLineClockAndOtherRecords)
{
    EXPECT_EQ(NumOf(SysNum("#_PARAMNUM")), 2);
    EXPECT_EQ(StrOf(SysStrArr("$_PARAMSTR", {Num(2)})), "日本語の引数");
    // Without the services no program has been waited for.
    EXPECT_EQ(NumOf(SysNum("#_EXITCODE")), 259);
    // Without the suspend-query switch nothing is refused; with it the
    // variable follows SetDenySuspend.
    EXPECT_EQ(NumOf(SysNum("#_DENYSUSPEND")), 0);
    // An in-memory suspend switch, so SetDenySuspend can be observed without the system.
    struct TSwitch : TVtlSuspend {
        bool on = false;
        bool DenySuspend() const override { return on; }
        void SetDenySuspend(bool deny) override { on = deny; }
    } suspendSwitch;
    host.suspend = &suspendSwitch;
    // The switch starts off, so installing it alone still reads 0.
    EXPECT_EQ(NumOf(SysNum("#_DENYSUSPEND")), 0);
    host.lines.clear();
    // Setting and reading happen in the same run, so the read sees the value just set.
    EXPECT_EQ(Init({Call("SetDenySuspend", {Num(1)}), SetNum(GN(0), SysNum("#_DENYSUSPEND"))}), Lines{});
    EXPECT_EQ(G(0), 1);
    EXPECT_GT(NumOf(SysNum("#_OSMAJORVER")), 0);
    EXPECT_EQ(NumOf(SysNum("#_OSPLATFORM")), 2);

    // "2026/12/13 日 07:45:48 ": the day name is the locale's.
    const std::string now = StrOf(SysStr("$_DATETIME"));
    // 21 is the length with an empty day name, "yyyy/mm/dd " plus " hh:mm:ss ". ASSERT stops here
    // so the substr calls below never run on a shorter string.
    ASSERT_GE(now.size(), 21u);
    EXPECT_EQ(now.back(), ' ');
    // Positions 4 and 7 are the date's slashes, and 10 is the space after it.
    EXPECT_EQ(now.substr(4, 1) + now.substr(7, 1) + now.substr(10, 1), "// ");
    // The last 10 characters are " hh:mm:ss ", with a space at 0 and colons at 3 and 6.
    const std::string time = now.substr(now.size() - 10);
    EXPECT_EQ(time.substr(0, 1) + time.substr(3, 1) + time.substr(6, 1), " ::") << now;
}

TEST_F(SystemVariables, BadSubscriptsEndTheRunWithTheirValue)
{
    struct TCase {
        TCode statement;
        std::string message;
    };
    // The value in each message is the full 64-bit subscript. For example, 4294967297 is 2^32 + 1,
    // which a 32-bit truncation would have turned into the valid 1. Pane 2 holds 2 entries and
    // pane 1 holds 5, so 2 and 5 are just past their ends. $_PARAMSTR counts from 1 over its two
    // parameters.
    const TCase cases[] = {
        {SetStr(GS(0), SysStrArr("$_FILENAME", {Num(3), Num(0)})), "１つ目の添え字は１か２のみです : 3"},
        {SetStr(GS(0), SysStrArr("$_FILENAME", {Num(1), Num(-1)})), "２つ目のインデックスが不正 : -1"},
        {SetStr(GS(0), SysStrArr("$_ATTR", {Num(2), Num(2)})), "２つ目のインデックスが不正 : 2"},
        {SetStr(GS(0), SysStrArr("$_FILESIZEC", {Num(1), Num(4294967296)})), "範囲外の数です : 4294967296"},
        {SetNum(GN(0), SysNumArr("#_FILESIZE", {Num(0), Num(0)})), "１つ目の添え字は１か２のみです : 0"},
        {SetNum(GN(0), SysNumArr("#_FILESIZE", {Num(1), Num(5)})), "２つ目のインデックスが不正 : 5"},
        {SetNum(GN(0), SysNumArr("#_DRIVESIZE", {Num(4294967297)})), "１つ目の添え字は１か２のみです : 4294967297"},
        {SetStr(GS(0), SysStrArr("$_DIRECTORY", {Num(-1)})), "１つ目の添え字は１か２のみです : -1"},
        {SetStr(GS(0), SysStrArr("$_PARAMSTR", {Num(0)})), "添字が範囲外です : 0"},
        {SetStr(GS(0), SysStrArr("$_PARAMSTR", {Num(3)})), "添字が範囲外です : 3"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Run(c.statement), Lines{GrammarError(c.message)}) << c.message;
}

TEST_F(SystemVariables, SteppedOverConditionsComputeNoStrings)
{
    // The bad subscripts are read (the code goes on after them) but not
    // looked at.
    const TCode strings[] = {
        SysStrArr("$_FILENAME", {Num(3), Num(-1)}),
        SysStrArr("$_DIRECTORY", {Num(7)}),
        SysStrArr("$_PARAMSTR", {Num(99)}),
        SysStr("$_CUR_FILENAME"),
    };
    for (const TCode& s : strings) {
        // false AND ... skips the comparison, so the bad subscripts raise nothing and the block
        // does not run.
        EXPECT_EQ(Run(If(Cond({Bool(false), And(), Term("EqStr", {s, Str("")})}), Block({Show(Str("no"))}))),
                  Lines{});
        // true OR ... skips it too, and only the block's output is recorded.
        EXPECT_EQ(Run(If(Cond({Bool(true), Or(), Term("EqStr", {s, Str("x")})}), Block({Show(Str("yes"))}))),
                  Lines{"[out] yes"});
    }
}

TEST_F(SystemVariables, WithoutAHostStateTheVariablesAreUndefined)
{
    // With no host state, pane and window variables fail with their code words.
    host.stateShown = nullptr;
    EXPECT_EQ(Run(SetNum(GN(0), SysNum("#_FILENUM"))), Lines{GrammarError("未定義のシステム変数 : 00410001")});
    EXPECT_EQ(Run(SetStr(GS(0), SysStr("$_CUR_DRIVE"))), Lines{GrammarError("未定義のシステム文字列 : 00510011")});
    EXPECT_EQ(Run(SetNum(GN(0), SysNumArr("#_WINMODE", {Num(1)}))),
              Lines{GrammarError("不明なシステム変数配列 : 00490014")});
    EXPECT_EQ(Run(SetStr(GS(0), SysStrArr("$_FILENAME", {Num(1), Num(0)}))),
              Lines{GrammarError("不明なシステム文字列配列 : 00590101")});
    // What needs no pane or window still answers.
    EXPECT_EQ(NumOf(SysNum("#_ACTIVEWINDOW")), 1);
    EXPECT_EQ(StrOf(SysStr("$_CRLF")), "\r\n");
}
