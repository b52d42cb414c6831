// The file builtins as VTL programs compiled by VELKC and run by vtlrun on
// real files: the direct ones with their #_RESULT codes, and the
// interactive ones as the calls they hand to the engine (vtlrun records
// them instead of showing the dialog).
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <string>
#include <vector>

#include "interpreter/keyfile_builder.h"
#include "interpreter/vtlfixture.h"
#include "support/testsupport.h"

namespace {

// Paths on the command line may contain spaces, so each one is quoted.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

struct TFileCase {
    // Used as the name suffix of the instantiated test, so it must be a valid test-name
    // identifier.
    const char* name;
    // Files made before the run, "name=content" (a name ending in "\" is a
    // directory); paths are relative to the test's directory.
    std::vector<std::string> files;
    // Statements of #INIT; "@" stands for the test's directory with its
    // trailing backslash. Show(x) is ShowMessage(x, 'out', 0).
    std::string statements;
    // What vtlrun prints, "@" again for the directory.
    std::string expected;
    // Afterwards, "name=content" that must exist and "name!" that must not.
    std::vector<std::string> after;
};

// The search resumes after the inserted folder text, so an "@" inside that text is not replaced
// again. For example, with dir "C:\\T\\", "@a.txt|@b" becomes "C:\\T\\a.txt|C:\\T\\b".
std::string Expand(std::string s, const std::string& dir)
{
    for (std::size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + dir.size()))
        s.replace(at, 1, dir);
    return s;
}

class FileBuiltins : public ::testing::TestWithParam<TFileCase> {
protected:
    TTempDir dir;

    std::string Dir() const { return dir.Path() + "\\"; }

    // Show, ShowR and ShowN print with the tags "out", "r" and "n", which appear in the output as
    // "[out] ...", each line ending in \r\n. ShowR copies #_RESULT through $t, so it must directly
    // follow the call whose result it shows.
    std::string Program(const std::string& statements) const
    {
        return "#GLOBALVAR $s = '', $t = '', #n = 0, #r = 0;\r\n"
               "#SUB Show($x) { ShowMessage($x, 'out', 0); }\r\n"
               "#SUB ShowR() { IntToStr($t, #_RESULT); ShowMessage($t, 'r', 0); }\r\n"
               "#SUB ShowN() { IntToStr($t, #n); ShowMessage($t, 'n', 0); }\r\n"
               "#INIT\r\n{\r\n" +
               Expand(statements, Dir()) + "\r\n}\r\n";
    }

    // Writes the source into the test folder and builds t.KEY there with the first program. It
    // then runs vtlrun on t.KEY in the same folder. Both must exit with 0, and vtlrun's printed
    // output is returned.
    std::string CompileAndRun(const std::string& source)
    {
        WriteBytes(dir.File("t.src"), source);
        TProcessResult c = RunProgram(Quoted(TestProgramDir() + "VELKC.exe") + " /St.src /Bt.KEY", dir.Path());
        EXPECT_EQ(c.exitCode, 0) << c.output;
        TProcessResult r =
            RunProgram(Quoted(TestProgramDir() + "vtlrun.exe") + " " + Quoted(dir.File("t.KEY")), dir.Path());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }

    // A trailing backslash makes a directory, created without its parents. So a case lists each
    // parent before its children, and a file's folder before the file.
    void Make(const std::string& desc)
    {
        const std::size_t eq = desc.find('=');
        const std::string name = desc.substr(0, eq);
        if (!name.empty() && name.back() == '\\')
            ASSERT_TRUE(CreateDirectoryA(dir.File(name.substr(0, name.size() - 1)).c_str(), nullptr)) << name;
        else
            WriteBytes(dir.File(name), desc.substr(eq + 1));
    }
};

TEST_P(FileBuiltins, Run)
{
    const TFileCase& c = GetParam();
    // Files are made in the listed order before the program is compiled.
    for (const std::string& f : c.files) Make(f);
    EXPECT_EQ(CompileAndRun(Program(c.statements)), Expand(c.expected, Dir()));
    for (const std::string& a : c.after) {
        // "name!" must not exist afterwards. Any other entry must exist with exactly the given
        // content.
        if (a.back() == '!') {
            EXPECT_EQ(GetFileAttributesA(dir.File(a.substr(0, a.size() - 1)).c_str()), INVALID_FILE_ATTRIBUTES) << a;
        } else {
            const std::size_t eq = a.find('=');
            EXPECT_EQ(ReadBytes(dir.File(a.substr(0, eq))), a.substr(eq + 1)) << a;
        }
    }
}

// A few rows worked through. Copy with flag 1 refuses the existing b.txt (80), flag 0 overwrites
// it (0), and a missing source gives 2, so b.txt ends as "new" and c.txt is never made. CopyEx2
// drops gone.txt and resolves d\..\b.txt to @b.txt. SetCopyBufSize keeps the buffer between 1024
// and 1048576, and -5 leaves it at 1048576. ListUpDirEx with depth 2 lists s and s\deep but not
// z.txt.
const TFileCase kCases[] = {
    {"CopyRefusesAnExistingTargetOnlyWhenAsked",
     {"a.txt=new", "b.txt=old"},
     "Copy('@a.txt', '@b.txt', 1); ShowR(); Copy('@a.txt', '@b.txt', 0); ShowR(); Copy('@none', '@c.txt', 0); ShowR();",
     "[r] 80\r\n[r] 0\r\n[r] 2\r\n",
     {"b.txt=new", "c.txt!"}},
    {"MoveAndRename",
     {"a.txt=A", "b.txt=B"},
     "Rename('@a.txt', '@b.txt', 0); ShowR(); Rename('@a.txt', '@c.txt', 1); ShowR(); Move('@c.txt', '@d.txt'); ShowR();",
     "[r] 183\r\n[r] 0\r\n[r] 0\r\n",
     {"a.txt!", "c.txt!", "d.txt=A", "b.txt=B"}},
    {"DeleteTakesTheWholeTreeAndReportsAMissingPath",
     {"t\\", "t\\s\\", "t\\s\\x.txt=x", "t\\y.txt=y"},
     "SetAttr('@t\\s\\x.txt', 'RHS'); Delete('@t\\s\\..\\'); ShowR(); Delete('@t'); ShowR();",
     "[r] 0\r\n[r] 2\r\n",
     {"t!"}},
    {"MkDirNeedsItsParent",
     {},
     "MkDir('@p\\q'); ShowR(); MkDir('@p'); ShowR(); MkDir('@p'); ShowR();",
     "[r] 3\r\n[r] 0\r\n[r] 183\r\n",
     {}},
    // The archive letter is left out: the system keeps it on every file.
    {"AttributesAsLetters",
     {"a.txt=1"},
     "SetAttr('@a.txt', 'sh'); ShowR(); GetAttr($s, '@a.txt'); CopyStr($s, $s, 1, 3); Show('[' + $s + ']');"
     " SetAttr('@a.txt', 'xR'); GetAttr($s, '@a.txt'); CopyStr($s, $s, 1, 3); Show('[' + $s + ']');"
     " GetAttr($s, '@none'); Show('[' + $s + ']');",
     "[r] 0\r\n[out] [ HS]\r\n[out] [R  ]\r\n[out] [    ]\r\n",
     {}},
    {"WholeFileTextAccess",
     {"f.txt=abcde"},
     "WriteTextFile('@f.txt', 'XY', 0); ShowR(); ReadTextFile($s, '@f.txt', -1); Show($s);"
     " WriteTextFile('@f.txt', '!', 1); ReadTextFileEx($s, '@f.txt', 3, 3); ShowR(); Show($s);"
     " WriteTextFileEx('@g.txt', 'Z', 2); ShowR(); ReadTextFileEx($s, '@g.txt', -1, 2); Show($s); GetFileSize(#n, '@g.txt'); ShowN();"
     " $s = 'kept'; ReadTextFile($s, '@none', -1); ShowR(); Show($s);",
     "[r] 0\r\n[out] XYcde\r\n[r] 0\r\n[out] de!\r\n[r] 0\r\n[out] Z\r\n[n] 3\r\n[r] 2\r\n[out] kept\r\n",
     {"f.txt=XYcde!"}},
    {"ListingByDepth",
     {"d\\", "d\\s\\", "d\\s\\deep\\", "d\\s\\deep\\z.txt="},
     "ListUpDirEx($s, '@d', 2); ShowR(); Show($s); ListUpDir($s, '@d\\'); Show($s); ListUpDir($s, '@none'); ShowR();",
     "[r] 18\r\n[out] @d\\s\\\\n@d\\s\\deep\\\r\n[out] @d\\s\\\r\n[r] 3\r\n",
     {}},
    {"SizesOfFilesAndDirectories",
     {"a.txt=12345", "d\\"},
     "GetFileSize(#n, '@a.txt'); ShowR(); ShowN(); GetFileSize(#n, '@d'); ShowN();"
     " #n = 7; GetFileSize(#n, '@none'); ShowR(); ShowN();",
     "[r] 0\r\n[n] 5\r\n[n] 0\r\n[r] 2\r\n[n] 7\r\n",
     {}},
    {"TimestampsBefore1980AreRefused",
     {"a.txt=1"},
     "SetLWDT('@a.txt', '2001/02/03 04:05:06'); ShowR(); GetLWDT($s, '@a.txt'); Show($s);"
     " SetLWDT('@a.txt', '1979/12/31 23:59:59'); ShowR(); SetCRDT('@a.txt', 'not a time'); ShowR();"
     " GetLWDTEx($s, '@a.txt'); Show($s); SetDTSp('@a.txt', '', '', '2002/02/02 02:02:02'); ShowR();"
     " GetLWDT($s, '@a.txt'); Show($s); GetLWDT($s, '@none'); ShowR();",
     "[r] 0\r\n[out] 2001/02/03 04:05:06\r\n[r] -1\r\n[r] -1\r\n[out] 2001/02/03 04:05:06.000\r\n[r] 0\r\n"
     "[out] 2002/02/02 02:02:02\r\n[r] 2\r\n",
     {}},
    {"TemporaryFileCreationTimeAndCompression",
     {"a.txt=1"},
     "MakeTempFilename($s); ShowR(); GetFileSize(#n, $s); ShowN(); Delete($s); ShowR();"
     " GetCRDT($s, '@a.txt'); ShowR(); LengthStr(#n, $s); ShowN(); GetACDTEx($s, '@a.txt'); LengthStr(#n, $s); ShowN();"
     " #n = 5; GetCompressedAttr(#n, '@a.txt'); ShowN();",
     "[r] 0\r\n[n] 0\r\n[r] 0\r\n[r] 0\r\n[n] 19\r\n[n] 23\r\n[n] 0\r\n",
     {}},
    {"ShortcutsInAFolderAndTheirTargets",
     {"表ソ.txt=x", "links\\"},
     "MakeShortcutEx('@表ソ.txt', '説明', '@', '@links\\'); ShowR(); LnkToOrgFile($s, '@links\\表ソ.txt.lnk'); Show($s);"
     " $s = 'kept'; LnkToOrgFile($s, '@表ソ.txt'); Show('[' + $s + ']');"
     " MakeShortcutEx('@表ソ.txt', '', '', '@none\\deeper'); ShowR();",
     "[r] 0\r\n[out] @表ソ.txt\r\n[out] []\r\n[r] 1\r\n",
     {}},
    {"VolumeLabelOfAPathsDrive",
     {},
     "$s = 'kept'; GetVolumeName($s, '@'); ShowR(); $s = 'kept'; GetVolumeName($s, 'Q:\\none'); Show($s);",
     "[r] 0\r\n[out] kept\r\n",
     {}},
    {"InteractiveOperationsHandTheExistingPathsToTheEngine",
     {"a.txt=", "b.txt=", "d\\"},
     "CopyEx2('@a.txt' + $_CRLF + '@gone.txt' + $_CRLF + '@d\\..\\b.txt', '@d', 1);"
     " MoveEx2('@b.txt', '@d\\'); DeleteEx2('@a.txt'); DeleteEx2('@gone.txt');",
     "[CopyFiles] @a.txt|@b.txt > @d\\ start=1 buttons=0\r\n[MoveFiles] @b.txt > @d\\ start=0 buttons=0\r\n"
     "[DeleteFiles] @a.txt start=0 buttons=0\r\n",
     {"a.txt=", "b.txt="}},
    {"TheShellsCopyAndMove",
     {"a.txt=A", "b.txt=B", "to\\", "moved\\"},
     "ShellCopy('@a.txt' + $_CRLF + '@gone.txt' + $_CRLF + '@b.txt', '@to'); ShellMove('@a.txt', '@moved');",
     "",
     {"to\\a.txt=A", "to\\b.txt=B", "a.txt!", "moved\\a.txt=A", "b.txt=B"}},
    {"MaskedOperationsCarryTheirFilter",
     {"a.txt="},
     "MaskCopy('@a.txt', '@', '*.bak', '*.txt', 0, 1, 0); MaskMove('@a.txt', '@', '', 'a.*', 1, 0);"
     " MaskDelete('@a.txt', 'x', '', 0, 0);",
     "[CopyFiles] @a.txt > @ start=0 buttons=0 exclude=*.bak include=*.txt match=1 regexp=0\r\n"
     "[MoveFiles] @a.txt > @ start=0 buttons=0 exclude= include=a.* match=0 regexp=1\r\n"
     "[DeleteFiles] @a.txt start=0 buttons=0 exclude=x include= match=1 regexp=1\r\n",
     {}},
    {"EngineFlagsAndPromptDefaults",
     {},
     "GetCopyBufSize(#n); ShowN(); SetCopyBufSize(10); GetCopyBufSize(#n); ShowN(); SetCopyBufSize(99999999);"
     " GetCopyBufSize(#n); ShowN(); SetCopyBufSize(-5); GetCopyBufSize(#n); ShowN();"
     " SetSameNameCheck(1); GetSameNameCheck(#n); ShowN(); SetAttrCheck(5); GetAttrCheck(#n); ShowN();"
     " GetTooLongNameCheck(#n); ShowN(); GetDateChangeCheck(#n); ShowN();"
     " GetProtectDustBox(#n); ShowN(); SetProtectDustBox(0); GetProtectDustBox(#n); ShowN();",
     "[n] 65536\r\n[n] 1024\r\n[n] 1048576\r\n[n] 1048576\r\n[n] 1\r\n[n] 1\r\n[n] 0\r\n[n] 0\r\n[n] 1\r\n[n] 0\r\n",
     {}},
};

// Each case is named after its name field, so a failure names the row.
INSTANTIATE_TEST_SUITE_P(Cases, FileBuiltins, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TFileCase>& i) { return std::string(i.param.name); });

// A file of 5 GiB, sparse so that it costs no disk: its size in full, and
// a whole read that this process cannot hold fails instead of shortening.
TEST_F(FileBuiltins, FilesBeyondFourGigabytes)
{
    // CREATE_NEW is enough because the folder is new for every test.
    HANDLE h = CreateFileA(dir.File("big.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD got = 0;
    // The result of the sparse request is not checked. If the file cannot reach its size, the test
    // is skipped below.
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &got, nullptr);
    LARGE_INTEGER end;
    // 5 << 30 is 5368709120 bytes, above 2^32 = 4294967296. A 32-bit size would read back as
    // 1073741824.
    end.QuadPart = 5LL << 30;
    const bool sized = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    if (!sized) GTEST_SKIP() << "no room for a sparse 5 GiB file here";
    // The whole read fails with 8 and leaves $s as "kept". The partial read starts at 5368709118,
    // two bytes before the end, so it returns only the 2 remaining bytes although 5 were asked
    // for.
    EXPECT_EQ(CompileAndRun(Program("GetFileSize(#n, '@big.bin'); ShowN(); $s = 'kept'; ReadTextFile($s, '@big.bin', -1);"
                                    " ShowR(); Show($s); ReadTextFileEx($s, '@big.bin', 2, 5368709118); ShowR();"
                                    " LengthStr(#n, $s); ShowN();")),
              "[n] 5368709120\r\n[r] 8\r\n[out] kept\r\n[r] 0\r\n[n] 2\r\n");
}

// The recycle bin is a path on a drive root; the test makes one on the
// prefix's C: drive and removes it again.
class RecycleBin : public FileBuiltins {
protected:
    // A real folder on C:, because the protection judges the path itself.
    const std::string bin = "C:\\RECYCLED";
    void SetUp() override
    {
        // Creating the folder is allowed to fail when it already exists. Only the test's own file
        // is added.
        CreateDirectoryA(bin.c_str(), nullptr);
        WriteBytes(bin + "\\velk_fileops_test.txt", "keep");
    }
    void TearDown() override
    {
        DeleteFileA((bin + "\\velk_fileops_test.txt").c_str());
        // RemoveDirectoryA removes only an empty folder, so a folder that already held other files
        // stays.
        RemoveDirectoryA(bin.c_str());
    }
};

TEST_F(RecycleBin, ProtectionRefusesAndDropsItsPaths)
{
    WriteBytes(dir.File("a.txt"), "a");
    // Delete, SetAttr and Move on the bin each give -1. DeleteEx2 drops the bin path but keeps
    // a.txt, and a list holding only the bin path reaches the engine not at all.
    EXPECT_EQ(CompileAndRun(Program("Delete('C:\\RECYCLED\\velk_fileops_test.txt'); ShowR();"
                                    " SetAttr('C:\\RECYCLED\\velk_fileops_test.txt', 'R'); ShowR();"
                                    " Move('C:\\RECYCLED\\velk_fileops_test.txt', '@x'); ShowR();"
                                    " DeleteEx2('C:\\RECYCLED\\velk_fileops_test.txt' + $_CRLF + '@a.txt');"
                                    " DeleteEx2('C:\\RECYCLED\\velk_fileops_test.txt');")),
              "[r] -1\r\n[r] -1\r\n[r] -1\r\n[DeleteFiles] " + Dir() + "a.txt start=0 buttons=0\r\n");
    EXPECT_EQ(ReadBytes(bin + "\\velk_fileops_test.txt"), "keep");
    // With the protection off the same delete goes through.
    EXPECT_EQ(CompileAndRun(Program("SetProtectDustBox(0); Delete('C:\\RECYCLED\\velk_fileops_test.txt'); ShowR();")),
              "[r] 0\r\n");
    EXPECT_EQ(GetFileAttributesA((bin + "\\velk_fileops_test.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The flags the next operation's dialog reads and clears, set in process.
class FileOpFlags : public TVtlTest {};

TEST_F(FileOpFlags, OneShotFlagsReachTheEngine)
{
    using namespace kb;
    // Any nonzero value, such as 7, sets a flag.
    Init({Call("ForceMoveNoCheck", {Num(1)}), Call("QuietFileOpEnd", {Num(7)})});
    EXPECT_TRUE(host.fileOps.shared.forceMoveNoCheck);
    EXPECT_TRUE(host.fileOps.shared.quietFileOpEnd);
    // An argument of 0 clears each one-shot flag. sameNameCheck is never set in this test and
    // stays false.
    Init({Call("ForceMoveNoCheck", {Num(0)}), Call("QuietFileOpEnd", {Num(0)}), Call("SetDateChangeCheck", {Num(1)}),
          Call("SetTooLongNameCheck", {Num(1)})});
    EXPECT_FALSE(host.fileOps.shared.forceMoveNoCheck);
    EXPECT_FALSE(host.fileOps.shared.quietFileOpEnd);
    EXPECT_TRUE(host.fileOps.settings.dateChangeCheck);
    EXPECT_TRUE(host.fileOps.settings.tooLongNameCheck);
    EXPECT_FALSE(host.fileOps.settings.sameNameCheck);
}

TEST_F(FileOpFlags, ButtonStyleComesFromTheSettings)
{
    using namespace kb;
    TTempDir d;
    // A real file is needed because DeleteEx2 drops paths that do not exist.
    WriteBytes(d.File("a.txt"), "");
    // The button style reaches the engine line as buttons=1.
    host.fileOps.settings.buttonChar = 1;
    Init({Call("DeleteEx2", {Str(d.File("a.txt"))})});
    EXPECT_EQ(host.lines, Lines({"[DeleteFiles] " + d.File("a.txt") + " start=0 buttons=1"}));
}

}  // namespace
