// The cursor, directory and list builtins in programs compiled by VELKC
// and run by vtlrun over real directories read by the directory reader.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/awkstr.h"
#include "support/testsupport.h"

namespace {

// Wraps a path in double quotes for a command line; quotes inside s are not escaped.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Returns the text the pattern matcher throws for pattern, so the expected grammar error follows
// the matcher's own wording. It returns "(no error)" if the matcher accepts the pattern.
std::string MatcherMessage(const std::string& pattern)
{
    try {
        TAWKStr matcher;
        matcher.SetPattern(pattern);
    } catch (const EAWKStrError& e) {
        return e.what();
    }
    return "(no error)";
}

// 表 and ソ end in the byte of a backslash.
const char kHyouji[] = "表示";
const char kSource[] = "ソース.c";

void SetTimes(const std::string& path, WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // The day of week is left 0; SystemTimeToFileTime ignores it.
    SYSTEMTIME st{year, month, 0, day, hour, minute, second, 0};
    FILETIME local, utc;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &local));
    // The time is given in local time and converted to UTC, so the listing shows it as it was
    // given.
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    // FILE_FLAG_BACKUP_SEMANTICS lets this open the 表示 directory as well as files.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    // Creation, access and write times get the same value, which is why the list test expects no
    // "creation differs" line.
    SetFileTime(h, &utc, &utc, &utc);
    CloseHandle(h);
}

// The system's text for a library that is not there, as a message line.
std::string LibraryMissing()
{
    char text[512] = "";
    // Fetches the system's message for ERROR_MOD_NOT_FOUND in the default language; text stays
    // empty if the call fails.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_MOD_NOT_FOUND, 0, text,
                   sizeof text, nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    // Trailing CR, LF and spaces are trimmed, so the text ends where the expected output line
    // does.
    return s;
}

class PaneBuiltinsEndToEnd : public ::testing::Test {
protected:
    TTempDir dir;
    // This is declared after dir, whose File it calls during initialization.
    std::string root = dir.File("root");

    void SetUp() override
    {
        // The tree: sub and 表示 are directories; a.txt of 10 bytes, b.txt of 20, empty z.dat and
        // ソース.c are files.
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((root + "\\sub").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((root + "\\" + kHyouji).c_str(), nullptr));
        WriteBytes(root + "\\sub\\x.txt", "x");
        WriteBytes(root + "\\" + kHyouji + "\\y.txt", "y");
        WriteBytes(root + "\\a.txt", "0123456789");
        WriteBytes(root + "\\b.txt", std::string(20, 'b'));
        WriteBytes(root + "\\z.dat", "");
        // With . and .., root lists 8 entries and sub lists 3, the counts that the State lines
        // expect.
        WriteBytes(root + "\\" + kSource, "src");
        SetTimes(root + "\\a.txt", 2022, 1, 2, 3, 4, 5);
        SetTimes(root + "\\b.txt", 2023, 12, 31, 23, 59, 59);
        SetTimes(root + "\\" + kSource, 2011, 11, 11, 11, 11, 11);
        SetTimes(root + "\\z.dat", 2000, 2, 29, 0, 0, 0);
        SetTimes(root + "\\" + kHyouji, 2019, 5, 1, 12, 0, 0);
        // Attributes are set after SetTimes, because SetTimes opens the file for writing and a
        // read-only file would refuse that.
        ASSERT_TRUE(SetFileAttributesA((root + "\\" + kSource).c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(SetFileAttributesA((root + "\\z.dat").c_str(), FILE_ATTRIBUTE_HIDDEN));
    }

    void Compile(const std::string& source)
    {
        WriteBytes(dir.File("t.src"), source);
        // VELKC runs in the temp folder with relative names, writing t.KEY there for Run.
        TProcessResult r = RunProgram(Quoted(TestProgramDir() + "VELKC.exe") + " /St.src /Bt.KEY", dir.Path());
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    std::string Run(const std::string& args)
    {
        TProcessResult r =
            RunProgram(Quoted(TestProgramDir() + "vtlrun.exe") + " " + Quoted(dir.File("t.KEY")) + " " + args, dir.Path());
        // EXPECT is used rather than ASSERT, so the output is still returned and compared.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
    std::string State(int window, int cursor, int top, int count, const std::string& path) const
    {
        // Builds the line vtlrun prints for --state: window, cursor index, top index, entry count
        // and path.
        return "[pane " + std::to_string(window) + "] " + std::to_string(cursor) + " " + std::to_string(top) + " " +
               std::to_string(count) + " " + path + "\r\n";
    }
};

}  // namespace

// Two rows of two columns: a page of 4 of the 8 entries.
TEST_F(PaneBuiltinsEndToEnd, CursorAndPageMovesStopAtTheEdges)
{
    Compile("#KEY F01 { CursorDown(); }\r\n"
            "#KEY F02 { CursorUp(); }\r\n"
            "#KEY F03 { CursorNext(); }\r\n"
            "#KEY F04 { CursorPrev(); }\r\n"
            "#KEY F05 { CursorBottom(); }\r\n"
            "#KEY F06 { CursorTop(); }\r\n"
            "#KEY F07 { CursorRight(); }\r\n"
            "#KEY F08 { CursorLeft(); }\r\n"
            "#KEY F09 { SetCursor(8); SetCursor(-1); }\r\n"
            "#KEY F10 { SetCursor(5); }\r\n");
    // Down and Up move by one entry, Right and Left by one column of two rows, and Next and Prev
    // by a page of four.
    const struct {
        const char* key;
        int cursor, top;
    } steps[] = {
        {"F02", 0, 0},  // up at the first entry
        {"F01", 1, 0},
        {"F03", 5, 4},  // a whole page
        {"F03", 7, 6},  // near the end: to the last entry, scrolled as far
        {"F01", 7, 6},  // down at the last entry
        {"F04", 3, 2},
        {"F04", 0, 0},  // within the first page: to the top
        {"F07", 2, 0},
        {"F07", 4, 2},  // off the page: one column further
        {"F08", 2, 2},
        {"F08", 0, 0},
        {"F05", 7, 4},
        {"F06", 0, 0},
        {"F10", 5, 4},  // the page holding it
        {"F09", 5, 4},  // outside the list: nothing
        {"F01", 6, 4},
    };
    // The starting state is expected once, then one state line after each key.
    std::string args = "--dir 1 " + Quoted(root) + " --geometry 1 2 2 --state 1", expected = State(1, 0, 0, 8, root);
    for (const auto& s : steps) {
        args += std::string(" --key ") + s.key + " --state 1";
        expected += State(1, s.cursor, s.top, 8, root);
    }
    EXPECT_EQ(Run(args), expected);
}

TEST_F(PaneBuiltinsEndToEnd, ChDirDownAndUpPutsTheCursorOnTheDirectoryLeft)
{
    // Say shows #_RESULT, the value each ChDir leaves.
    Compile("#GLOBALVAR $t = '';\r\n"
            "#SUB Say($what) { IntToStr($t, #_RESULT); ShowMessage($what + ' ' + $t, 'out', 0); }\r\n"
            "#KEY F01 { ChDir('sub'); Say('sub'); }\r\n"
            "#KEY F02 { ChDir('..'); Say('up'); }\r\n"
            "#KEY F03 { ChDir('表示'); Say('表示'); GetListFILENAME(1, $t, 2); ShowMessage($t, 'in', 0); }\r\n"
            "#KEY F04 { ChDir('nothere'); Say('nothere'); }\r\n"
            "#KEY F05 { ChDir('a.txt'); Say('a.txt'); }\r\n"
            "#KEY F06 { ChDir(''); Say('empty'); }\r\n"
            "#KEY F07 { ChDir('sub'); ChDirEx('..', 'NAME-', 'viLFN'); Say('ex');"
            " GetListFILENAME(1, $t, 2); ShowMessage($t, 'first', 0); }\r\n");
    // Both windows show root; only window 1 moves, and window 2's final state shows it untouched.
    const std::string out = Run("--dir 1 " + Quoted(root) + " --dir 2 " + Quoted(root) +
                                " --key F01 --state 1 --key F02 --state 1 --key F03 --state 1 --key F02 --state 1"
                                " --key F04 --key F05 --state 1 --key F06 --key F07 --state 1 --state 2");
    // Worked: after .. from sub, the cursor is on sub at index 2; after .. from 表示, it is on 表示 at
    // index 3. y.txt is entry 2 of 表示, after . and ...
    const std::string hyouji = root + "\\" + kHyouji;
    // One entry a page: the top line follows the cursor.
    std::string expected = "[out] sub 1\r\n" + State(1, 0, 0, 3, root + "\\sub") + "[out] up 1\r\n" +
                           State(1, 2, 2, 8, root) + "[out] 表示 1\r\n" + "[in] y.txt\r\n" + State(1, 0, 0, 3, hyouji) +
                           "[out] up 1\r\n" + State(1, 3, 3, 8, root);
    // The prefix is compared whole. The rest is searched piece by piece because the pane's failure
    // messages fall between its lines.
    ASSERT_EQ(out.substr(0, expected.size()), expected) << out;
    // The failures are shown by the pane and leave it where it was.
    const std::string rest = out.substr(expected.size());
    // ChDir to a missing name, to a file or to the empty string sets #_RESULT to 0 and leaves the
    // cursor and top at 3.
    EXPECT_NE(rest.find("[Velkano] "), std::string::npos) << rest;
    EXPECT_NE(rest.find("[out] nothere 0\r\n"), std::string::npos) << rest;
    // By name descending alone (. and .. stay first): 表示 ソース.c z.dat sub
    // b.txt a.txt, the cursor on the directory left.
    EXPECT_NE(rest.find("[out] a.txt 0\r\n" + State(1, 3, 3, 8, root) + "[out] empty 0\r\n[out] ex 1\r\n" +
                        "[first] 表示\r\n" + State(1, 5, 5, 8, root) + State(2, 0, 0, 8, root)),
              std::string::npos)
        << rest;
}

TEST_F(PaneBuiltinsEndToEnd, ListQueriesOfEitherWindow)
{
    // F01 lists window 2's eight entries. The creation and short-name checks print only on a
    // mismatch, and directories print no lw line.
    Compile("#GLOBALVAR $n = '', $s = '', $a = '', $c = '', $l = '', $r = '', $y = '', #i = 0;\r\n"
            "#KEY F01 {\r\n"
            "  FOR #i = 0 TO 7 DO {\r\n"
            "    GetListFILENAME(2, $n, #i); GetListATTR(2, $a, #i); GetListATTRC(2, $c, #i);\r\n"
            "    GetListLWDATETIME(2, $l, #i); GetListCRDATETIME(2, $r, #i); GetListFILETYPE(2, $y, #i);\r\n"
            "    GetListSFILENAME(2, $s, #i);\r\n"
            "    IF (NOT EqStr($r, $l)) { ShowMessage($r, 'creation differs', 0); };\r\n"
            "    IF (EqStr($s, '')) { ShowMessage($n, 'no short name', 0); };\r\n"
            "    ShowMessage($n + ' ' + $a + ' ' + $c + ' ' + $y, 'e', 0);\r\n"
            "    IF (NOT EqStr($y, 'DIR')) { ShowMessage($l, 'lw', 0); };\r\n"
            "  };\r\n"
            "}\r\n"
            "#KEY F02 { GetListFILENAME(3, $n, 0); }\r\n"
            "#KEY F03 { GetListFILENAME(1, $n, 8); }\r\n"
            "#KEY F04 { GetListATTR(4294967297, $n, 0); }\r\n"
            "#KEY F05 { GetListFILETYPE(1, $n, -1); }\r\n"
            "#KEY F06 { GetListFILENAME(0, $n, 99); }\r\n");
    // Directories come first; R marks read-only ソース.c and H marks hidden z.dat. Windows 3, 0 and
    // 4294967297 (2^32 + 1, shown whole rather than as 1) are rejected. So are index 8, one past
    // the last entry, and -1.
    EXPECT_EQ(Run("--dir 1 " + Quoted(root) + " --dir 2 " + Quoted(root) +
                  " --key F01 --key F02 --key F03 --key F04 --key F05 --key F06"),
              "[e] . ____D ____D_ DIR\r\n"
              "[e] .. ____D ____D_ DIR\r\n"
              "[e] sub ____D ____D_ DIR\r\n"
              "[e] 表示 ____D ____D_ DIR\r\n"
              "[e] a.txt ___A_ ___A__ FILE\r\n"
              "[lw] 2022/01/02 03:04:05\r\n"
              "[e] b.txt ___A_ ___A__ FILE\r\n"
              "[lw] 2023/12/31 23:59:59\r\n"
              "[e] z.dat _H_A_ _H_A__ FILE\r\n"
              "[lw] 2000/02/29 00:00:00\r\n"
              "[e] ソース.c R__A_ R__A__ FILE\r\n"
              "[lw] 2011/11/11 11:11:11\r\n"
              "[Velkano] 文法エラー\\n窓の指定が不正です : 3\r\n"
              "[Velkano] 文法エラー\\nインデックスが不正です : 8\r\n"
              "[Velkano] 文法エラー\\n窓の指定が不正です : 4294967297\r\n"
              "[Velkano] 文法エラー\\nインデックスが不正です : -1\r\n"
              "[Velkano] 文法エラー\\n窓の指定が不正です : 0\r\n");
}

// CheckDir answers 0 for a directory, the network root included, 3 for a file, 4 for a missing
// name and 9 for the empty string. SetNoDivDirExt returns 0 for window 3, while Update(3) raises a
// grammar error. GetDriveType reports 3 for the fixed drive C:\.
TEST_F(PaneBuiltinsEndToEnd, SearchGeometryDirectoryTestsAndWindowNumbers)
{
    // #l to #b start at -5, so a value left untouched shows. Worked: with geometry 1 2 2, the rect
    // of index 3 is 100,20 to 200,40. Point 150,30 lies in it, giving window 1, index 3. Point
    // 50,50 lies below both 20-high rows, giving window 0 and index -1. Index 4, off the page,
    // returns 1 and leaves #l at -5.
    Compile("#GLOBALVAR $t = '', #n = 0, #l = -5, #u = -5, #r = -5, #b = -5, #w = 0;\r\n"
            "#SUB Say($what, #v) { IntToStr($t, #v); ShowMessage($what + ' ' + $t, 'out', 0); }\r\n"
            "#KEY F01 {\r\n"
            "  FileFindStr(#n, '^s', 0, 0); Say('^s', #n);\r\n"
            "  FileFindStr(#n, '^s', 2, 0); Say('^s at 2', #n);\r\n"
            "  FileFindStr(#n, '^s', 3, 1); Say('^s back', #n);\r\n"
            "  FileFindStr(#n, 'txt$', 6, 0); Say('txt$ wraps', #n); Say('rstart', #_RSTART);\r\n"
            "  FileFindStr(#n, 'SUB', 0, 0); Say('SUB', #n);\r\n"
            "  FileFindText(#n, 'SUB', 0, 0); Say('SUB text', #n);\r\n"
            "  FileFindMaskStr(#n, '*.C', 0, 1); Say('*.C', #n);\r\n"
            "  FileFindMaskText(#n, '*.C', 0, 1); Say('*.C text', #n);\r\n"
            "  FileFindMaskText(#n, 'ソ*', 5, 0); Say('ソ*', #n);\r\n"
            "  FileFindStr(#n, 'nomatch', 3, 0); Say('none', #n);\r\n"
            "}\r\n"
            "#KEY F02 { FileFindStr(#n, 'a', 8, 0); }\r\n"
            "#KEY F03 { FileFindStr(#n, '(', 0, 0); }\r\n"
            "#KEY F04 {\r\n"
            "  GetCursorRect(3, #l, #u, #r, #b); Say('rect', #_RESULT); Say('l', #l); Say('t', #u); Say('r', #r); Say('b', #b);\r\n"
            "  #l = -5; GetCursorRect(4, #l, #u, #r, #b); Say('hidden', #_RESULT); Say('l', #l);\r\n"
            "  GetWindowAndCursor(#w, #n, 150, 30); Say('w', #w); Say('i', #n);\r\n"
            "  GetWindowAndCursor(#w, #n, 1050, 10); Say('w', #w); Say('i', #n);\r\n"
            "  GetWindowAndCursor(#w, #n, 50, 50); Say('w', #w); Say('i', #n);\r\n"
            "}\r\n"
            "#KEY F05 {\r\n"
            "  CheckDir(''); Say('empty', #_RESULT);\r\n"
            "  CheckDir('\\\\'); Say('network root', #_RESULT);\r\n"
            "  CheckDir('sub'); Say('sub', #_RESULT);\r\n"
            "  CheckDir('表示'); Say('表示', #_RESULT);\r\n"
            "  CheckDir('a.txt'); Say('a.txt', #_RESULT);\r\n"
            "  CheckDir('nothere'); Say('nothere', #_RESULT);\r\n"
            "}\r\n"
            "#KEY F06 {\r\n"
            "  SetNoDivDirExt(3, 1); Say('nodiv 3', #_RESULT);\r\n"
            "  SetNoDivDirExt(2, 1); Say('nodiv 2', #_RESULT);\r\n"
            "  ChArcDir(0, 'x'); Say('arc 0', #_RESULT);\r\n"
            "  ChArcDir(1, 'x'); Say('arc 1', #_RESULT);\r\n"
            "  Update(2); Say('update', #_RESULT);\r\n"
            "  GetDriveList($t, 1); IF (MatchStr($t, '^  C')) { ShowMessage('C', 'drives', 0); };\r\n"
            "  GetDriveType(#n, 'C:\\'); Say('fixed', #n);\r\n"
            "  Update(3);\r\n"
            "}\r\n"
            "#KEY F07 {\r\n"
            "  SetArchive(2, 'a.zip', '', 3); Say('archive 3', #_RESULT);\r\n"
            "  SetArchive(2, 'a.zip', '', 1); Say('archive', #_RESULT);\r\n"
            "  ChArcDir(1, 'x'); Say('arc 1', #_RESULT);\r\n"
            "}\r\n");
    // Worked: '^s' matches sub at 2 from 0 and from 2, so the start entry counts. 'txt$' from 6
    // passes the end and wraps to a.txt at 4, with #_RSTART 3 for txt in a.txt, counted from 1.
    // The Str forms keep case, so SUB and *.C fail; the Text forms find sub and ソース.c. Without
    // UNZIP32.DLL, SetArchive reports the load failure with the system's text and returns 0, and
    // ChArcDir still answers 0.
    EXPECT_EQ(Run("--dir 1 " + Quoted(root) + " --dir 2 " + Quoted(root) +
                  " --geometry 1 2 2 --key F01 --key F02 --key F03 --key F04 --key F05 --key F06 --key F07"),
              "[out] ^s 2\r\n"
              "[out] ^s at 2 2\r\n"
              "[out] ^s back 2\r\n"
              "[out] txt$ wraps 4\r\n"
              "[out] rstart 3\r\n"
              "[out] SUB -1\r\n"
              "[out] SUB text 2\r\n"
              "[out] *.C -1\r\n"
              "[out] *.C text 7\r\n"
              "[out] ソ* 7\r\n"
              "[out] none -1\r\n"
              "[Velkano] 文法エラー\\nインデックスが範囲外です : 8\r\n"
              "[Velkano] 文法エラー\\n" + MatcherMessage("(") + "\r\n"
              "[out] rect 0\r\n[out] l 100\r\n[out] t 20\r\n[out] r 200\r\n[out] b 40\r\n"
              "[out] hidden 1\r\n[out] l -5\r\n"
              "[out] w 1\r\n[out] i 3\r\n"
              "[out] w 2\r\n[out] i 0\r\n"
              "[out] w 0\r\n[out] i -1\r\n"
              "[out] empty 9\r\n[out] network root 0\r\n[out] sub 0\r\n[out] 表示 0\r\n[out] a.txt 3\r\n"
              "[out] nothere 4\r\n"
              "[out] nodiv 3 0\r\n[out] nodiv 2 1\r\n[out] arc 0 0\r\n[out] arc 1 0\r\n[out] update 1\r\n"
              "[drives] C\r\n[out] fixed 3\r\n"
              "[Velkano] 文法エラー\\n窓の指定が不正です : 3\r\n"
              // Without the library the pane stays as it was.
              "[out] archive 3 0\r\n"
              "[Velkano] UNZIP32.DLLをロードできません\\n" + LibraryMissing() + "\r\n"
              "[out] archive 0\r\n"
              "[out] arc 1 0\r\n");
}
