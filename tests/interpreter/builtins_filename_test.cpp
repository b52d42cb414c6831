// File-name builtins on a table of paths: drive paths, UNC paths with "."
// and ".." at server and share level, names with a 0x5C trail byte, roots
// and relative paths; long, short and special names on real files.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include "interpreter/vtlfixture.h"
#include "support/testsupport.h"

using namespace interpreter;

using namespace kb;

namespace {

// Works in a fresh current directory; relative paths are completed there.
class FileNameBuiltins : public TVtlTest {
protected:
    TTempDir dir;
    // Declared after dir, so the folder exists when the current directory moves into it. Relative
    // inputs below are completed against that folder.
    TCurrentDir inDir{dir.Path()};

    // Provides the numeric global and the two string globals that the calls and Outputs use.
    void SetUp() override { Globals(1, 2); }

    // Runs one call that writes $s0 (and $s1).
    std::pair<std::string, std::string> Outputs(const TCode& call)
    {
        // Clears the host's lines first, so the check below sees only this call's output. Any
        // message or error printed by the call fails the check.
        host.lines.clear();
        Init({call});
        EXPECT_TRUE(host.lines.empty()) << ::testing::PrintToString(host.lines);
        return {S(0), S(1)};
    }
    // For builtins that write only $s0.
    std::string Out(const TCode& call) { return Outputs(call).first; }
};

// 表 is 0x95 0x5C and ソ is 0x83 0x5C: their trail bytes are no separators.
const std::string H = "表", So = "ソ";

struct TCase {
    std::string path;
    // The numeric argument of the builtin under test, e.g. ExpandFilename's mode or ExtractDir's
    // level.
    std::int64_t n;
    std::string expected;
};

}  // namespace

TEST_F(FileNameBuiltins, ExpandFilename)
{
    const std::string cwd = dir.Path();
    // "." and ".." are folded away, relative paths are completed against the current folder, and a
    // name whose trail byte is 0x5C stays one component. "\\\\" and "" pass through unchanged, and
    // a trailing backslash is kept. With mode 1, a ".." can climb past the share and the server
    // down to "\\\\" and no further; with mode 0 it is dropped.
    const TCase cases[] = {
        {"C:\\a\\.\\b\\..\\c.txt", 0, "C:\\a\\c.txt"},
        {"rel\\x.txt", 0, cwd + "\\rel\\x.txt"},
        {H + "\\" + So + "x.txt", 0, cwd + "\\" + H + "\\" + So + "x.txt"},
        {"C:\\" + H + "\\..\\x", 0, "C:\\x"},
        {"C:\\", 0, "C:\\"},
        {"\\\\", 0, "\\\\"},
        {"", 0, ""},
        {"\\\\srv\\share\\dir\\..\\f", 0, "\\\\srv\\share\\f"},
        {"\\\\srv\\share\\.\\f\\.", 0, "\\\\srv\\share\\f"},
        {"\\\\srv\\.\\share\\d", 0, "\\\\srv\\share\\d"},
        {"\\\\srv\\share\\" + H + "\\.\\" + So, 0, "\\\\srv\\share\\" + H + "\\" + So},
        {"\\\\srv\\share\\" + H + "\\..\\x", 0, "\\\\srv\\share\\x"},
        {"\\\\srv\\share\\dir\\", 0, "\\\\srv\\share\\dir\\"},
        // A ".." above the share or the server: dropped with 0, climbs otherwise.
        {"\\\\srv\\share\\..\\other", 0, "\\\\srv\\share\\other"},
        {"\\\\srv\\share\\..\\other", 1, "\\\\srv\\other"},
        {"\\\\srv\\..\\x", 0, "\\\\srv\\x"},
        {"\\\\srv\\..\\x", 1, "\\\\x"},
        {"\\\\srv\\share\\..\\..", 1, "\\\\"},
        {"\\\\srv\\share\\..\\..\\..\\..", 1, "\\\\"},
        {"\\\\srv\\share\\..\\..", 0, "\\\\srv\\share"},
    };
    // Each failure message names both the path and the mode.
    for (const TCase& c : cases)
        EXPECT_EQ(Out(Call("ExpandFilename", {GS(0), Str(c.path), Num(c.n)})), c.expected) << c.path << " " << c.n;
}

TEST_F(FileNameBuiltins, ExtractDir)
{
    const TCase cases[] = {
        {"C:\\a\\b\\c.txt", 0, "C:\\"},
        {"C:\\a\\b\\c.txt", -1, "C:\\"},
        {"C:\\a\\b\\c.txt", 1, "C:\\a"},
        {"C:\\a\\b\\c.txt", 2, "C:\\a\\b"},
        {"C:\\a\\b\\c.txt", 3, "C:\\a\\b\\c.txt"},
        {"C:\\a\\b\\c.txt", 9, "C:\\a\\b\\c.txt"},
        {"C:\\" + H + "\\" + So + "\\x", 1, "C:\\" + H},
        {"C:\\" + H + "\\" + So + "\\x", 2, "C:\\" + H + "\\" + So},
        {"C:\\", 1, "C:\\"},
        {"\\\\srv\\share\\a\\b", 0, "\\\\srv\\share"},
        {"\\\\srv\\share\\a\\b", 1, "\\\\srv\\share\\a"},
        {"\\\\srv\\share\\" + H + "\\b", 1, "\\\\srv\\share\\" + H},
        {"\\\\srv\\share\\..\\a", 1, "\\\\srv\\a"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Out(Call("ExtractDir", {GS(0), Str(c.path), Num(c.n)})), c.expected) << c.path << " " << c.n;
}

TEST_F(FileNameBuiltins, GetRelativeName)
{
    struct TRel {
        std::string base, target, expected;
    };
    const std::string cwd = dir.Path();
    // The comparison ignores case and works on whole components: C:\表x is not inside C:\表. A
    // different drive or share returns the target unchanged, equal paths give "", and a trailing
    // backslash on the target is kept. A relative target is first completed against the current
    // folder.
    const TRel cases[] = {
        {"C:\\a\\b", "C:\\a\\c\\d.txt", "..\\c\\d.txt"},
        {"C:\\a\\b\\", "C:\\a\\b\\x.txt", "x.txt"},
        {"C:\\A\\B", "c:\\a\\b\\x", "x"},
        {"C:\\a\\b\\c", "C:\\a\\x", "..\\..\\x"},
        {"C:\\a", "C:\\a\\x\\", "x\\"},
        {"C:\\a", "C:\\a", ""},
        {"C:\\a", "D:\\a\\x", "D:\\a\\x"},
        {"C:\\" + H, "C:\\" + H + "\\" + So, So},
        {"C:\\" + H + "x", "C:\\" + H + "\\x", "..\\" + H + "\\x"},
        {"\\\\srv\\share\\a", "\\\\srv\\share\\b\\c", "..\\b\\c"},
        {"\\\\srv\\share\\a", "\\\\SRV\\Share\\a\\c", "c"},
        {"\\\\srv\\share\\a", "\\\\srv\\other\\a", "\\\\srv\\other\\a"},
        {cwd, "sub\\f.txt", "sub\\f.txt"},
    };
    for (const TRel& c : cases)
        EXPECT_EQ(Out(Call("GetRelativeName", {GS(0), Str(c.base), Str(c.target)})), c.expected)
            << c.base << " " << c.target;
}

TEST_F(FileNameBuiltins, DivPathAndNameAndDivNameAndExt)
{
    struct TDiv {
        std::string path, first, second;
    };
    const std::string cwd = dir.Path();
    // The split is at the last separator. A drive root keeps its backslash, and a UNC path splits
    // down to "\\\\" and "srv". A bare name gets the current folder as its path.
    const TDiv paths[] = {
        {"C:\\a\\b.txt", "C:\\a", "b.txt"},
        {"C:\\b.txt", "C:\\", "b.txt"},
        {"C:\\", "C:\\", ""},
        {"C:\\" + H + "\\" + So, "C:\\" + H, So},
        {"\\\\srv\\share\\f", "\\\\srv\\share", "f"},
        {"\\\\srv\\share", "\\\\srv", "share"},
        {"\\\\srv", "\\\\", "srv"},
        {"rel.txt", cwd, "rel.txt"},
    };
    for (const TDiv& c : paths)
        EXPECT_EQ(Outputs(Call("DivPathAndName", {GS(0), GS(1), Str(c.path)})), std::make_pair(c.first, c.second))
            << c.path;
    // Only the last dot of the final component counts. A name that starts with its only dot has no
    // extension, and a dot in a directory name is ignored.
    const TDiv names[] = {
        {"C:\\a\\b.tar.gz", "b.tar", ".gz"},
        {"C:\\a\\.profile", ".profile", ""},
        {"C:\\a.b\\c", "c", ""},
        {"C:\\" + H + "." + So, H, "." + So},
        {"C:\\a\\" + So, So, ""},
        {"noext", "noext", ""},
    };
    for (const TDiv& c : names)
        EXPECT_EQ(Outputs(Call("DivNameAndExt", {GS(0), GS(1), Str(c.path)})), std::make_pair(c.first, c.second))
            << c.path;
}

TEST_F(FileNameBuiltins, DivNameAndExtKeepsDirectoryNamesWholeWhenThePaneSaysSo)
{
    // A directory and a file with the same kind of dotted name. The builtin has to look at the
    // disk to tell them apart.
    CreateDirectoryA(dir.File("x.d").c_str(), nullptr);
    WriteBytes(dir.File("y.d"), "");
    const TCode dirCall = Call("DivNameAndExt", {GS(0), GS(1), Str("x.d")});
    const TCode fileCall = Call("DivNameAndExt", {GS(0), GS(1), Str("y.d")});
    // By default, directory names are split like file names.
    EXPECT_EQ(Outputs(dirCall), std::make_pair(std::string("x"), std::string(".d")));
    // With this pane setting, an existing directory keeps its whole name, while a file is still
    // split.
    host.dirNoExt = true;
    EXPECT_EQ(Outputs(dirCall), std::make_pair(std::string("x.d"), std::string()));
    EXPECT_EQ(Outputs(fileCall), std::make_pair(std::string("y"), std::string(".d")));
}

TEST_F(FileNameBuiltins, LongShortAndUNCNames)
{
    const std::string longDir = dir.File("Long Directory Name");
    CreateDirectoryA(longDir.c_str(), nullptr);
    WriteBytes(longDir + "\\Mixed Case File.Text", "x");
    WriteBytes(longDir + "\\" + H + So + ".txt", "y");
    // Any case in, the stored case out; a missing file gives the completed path.
    EXPECT_EQ(Out(Call("GetLongName", {GS(0), Str("long directory name\\MIXED case file.text")})),
              longDir + "\\Mixed Case File.Text");
    EXPECT_EQ(Out(Call("GetLongName", {GS(0), Str("Long Directory Name\\.\\" + H + So + ".TXT")})),
              longDir + "\\" + H + So + ".txt");
    EXPECT_EQ(Out(Call("GetLongName", {GS(0), Str("Long Directory Name\\none\\..\\missing.txt")})),
              longDir + "\\missing.txt");
    // A wildcard is no file, so the completed path comes back with the "*" as written.
    EXPECT_EQ(Out(Call("GetLongName", {GS(0), Str("Long Directory Name\\*.txt")})), longDir + "\\*.txt");
    EXPECT_EQ(Out(Call("GetLongNameEx", {GS(0), Str("long directory name\\mixed case file.text")})),
              longDir + "\\Mixed Case File.Text");

    // The short form names the same file (its form is the file system's own).
    const std::string shortName = Out(Call("GetShortName", {GS(0), Str(longDir + "\\Mixed Case File.Text")}));
    char back[MAX_PATH] = {};
    GetLongPathNameA(shortName.c_str(), back, MAX_PATH);
    EXPECT_EQ(std::string(back), longDir + "\\Mixed Case File.Text") << shortName;
    // A missing file gives the completed path unchanged.
    EXPECT_EQ(Out(Call("GetShortName", {GS(0), Str("missing\\x")})), dir.File("missing\\x"));
    const std::string shortJapanese = Out(Call("GetShortName", {GS(0), Str(longDir + "\\" + H + So + ".txt")}));
    GetLongPathNameA(shortJapanese.c_str(), back, MAX_PATH);
    EXPECT_EQ(std::string(back), longDir + "\\" + H + So + ".txt") << shortJapanese;

    // No network drives here: the completed path.
    EXPECT_EQ(Out(Call("GetUNCName", {GS(0), Str("a.txt")})), dir.File("a.txt"));
    EXPECT_EQ(Out(Call("GetUNCName", {GS(0), Str("\\\\srv\\share\\.\\a")})), "\\\\srv\\share\\a");
}

TEST_F(FileNameBuiltins, GetLongNameExReplacesASubstitutedDrive)
{
    const std::string target = dir.File("Substituted");
    CreateDirectoryA(target.c_str(), nullptr);
    WriteBytes(target + "\\Inner.Txt", "x");
    char drive[] = "Q:";
    // Takes the first unused letter from Q to Y. If none is free, "Q:" stays.
    for (char d = 'Q'; d <= 'Y'; ++d)
        if (!((GetLogicalDrives() >> (d - 'A')) & 1)) {
            drive[0] = d;
            break;
        }
    // Defines the letter as a substitute for the folder. If the system refuses, the test is
    // skipped.
    if (!DefineDosDeviceA(0, drive, target.c_str())) GTEST_SKIP() << "no drive substitution here";
    // The lower-case input comes back with the real folder in place of the letter and with the
    // stored case of the file name.
    EXPECT_EQ(Out(Call("GetLongNameEx", {GS(0), Str(std::string(drive) + "\\inner.txt")})), target + "\\Inner.Txt");
    // Removes the substitution again. EXPECT_EQ does not abort the test, so this line always runs.
    DefineDosDeviceA(DDD_REMOVE_DEFINITION, drive, nullptr);
}

TEST_F(FileNameBuiltins, SpecialFolders)
{
    char desktop[MAX_PATH] = {}, programs[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE));
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, FALSE));
    // Value 99 gives the desktop folder, and #_RESULT is 0.
    Init({SetStr(GS(1), Str("keep")), Call("GetSpecialDir", {GS(0), Num(99)}), SetNum(GN(0), SysNum("#_RESULT"))});
    EXPECT_EQ(S(0), desktop);
    EXPECT_EQ(G(0), 0);
    // Value 1 gives the Programs folder of the Start menu.
    EXPECT_EQ(Out(Call("GetSpecialDir", {GS(0), Num(1)})), programs);
    // The Ex form takes a CSIDL value directly.
    EXPECT_EQ(Out(Call("GetSPecialDirEx", {GS(0), Num(CSIDL_DESKTOPDIRECTORY)})), desktop);
    // A folder without a path (the virtual "My Computer"): 1 and T unchanged.
    Init({SetStr(GS(0), Str("keep")), Call("GetSPecialDirEx", {GS(0), Num(CSIDL_DRIVES)}),
          SetNum(GN(0), SysNum("#_RESULT"))});
    EXPECT_EQ(S(0), "keep");
    EXPECT_EQ(G(0), 1);
}
