// Replacing the key-assign file: the previous one is kept as .SAV, and a
// failure at any point leaves the previous .KEY where it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "compile_harness.h"
#include "compiler/binmaker.h"
#include "support/readfault.h"
#include "support/testsupport.h"

using namespace velkc;

namespace {

// Selects which step of writing the output the test maker breaks: none passes every call through,
// create refuses to open the file, and halfway lets half of one write through before failing.
enum class Fault { none, create, halfway };

// Overrides only the two output hooks of TBinMaker, so parsing, listing and the backup logic run
// unchanged while one write step fails on demand.
class TFaultyBinMaker : public TBinMaker {
public:
    TFaultyBinMaker(const TBinMakerOpt& opt, TConsole& console, Fault fault) : TBinMaker(opt, console), fault_(fault) {}

protected:
    // The override is reached only through the maker's own call, so the file-replacement code sees
    // the failure at the point where it opens the output.
    void* CreateOutputFile(const std::string& path) override
    {
        // Sets ERROR_ACCESS_DENIED before returning null so the failure carries a Win32 error
        // code, as a refused CreateFile would.
        if (fault_ == Fault::create) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return TBinMaker::CreateOutputFile(path);
    }
    bool WriteOutput(void* file, const char* data, std::size_t n) override
    {
        if (fault_ != Fault::halfway) return TBinMaker::WriteOutput(file, data, n);
        // Writes the first half for real, so a partial file is on disk when false comes back; for
        // n = 10 five bytes are written, then ERROR_DISK_FULL is set.
        TBinMaker::WriteOutput(file, data, n / 2);
        SetLastError(ERROR_DISK_FULL);
        return false;
    }

private:
    Fault fault_;
};

struct Compiled {
    int exitCode;
    std::string output;
};

// Writes an empty a.src only when the test has not made one, so tests that write their own source
// keep it; the include path is the temp directory with a trailing backslash.
Compiled Compile(const TTempDir& dir, Fault fault = Fault::none, const std::string& binName = "a.KEY")
{
    if (!PathExists(dir.File("a.src"))) WriteBytes(dir.File("a.src"), "");
    TBinMakerOpt opt;
    opt.SrcName = dir.File("a.src");
    opt.BinName = dir.File(binName);
    opt.IncPath = dir.Path() + "\\";
    TStringConsole console;
    TFaultyBinMaker maker(opt, console, fault);
    int code = maker.Run();
    return {code, console.output};
}

TEST(KeyFileWriter, BackupNameFollowsTheExtensionRule)
{
    EXPECT_EQ(KeyFileBackupName("C:\\x\\VELK.KEY"), "C:\\x\\VELK.SAV");
    EXPECT_EQ(KeyFileBackupName("C:\\x\\out"), "C:\\x\\out.SAV");
    EXPECT_EQ(KeyFileBackupName("C:\\x\\.key"), "C:\\x\\.key.SAV");
}

TEST(KeyFileWriter, PreviousFileIsKeptAsSav)
{
    TTempDir dir;
    WriteBytes(dir.File("a.KEY"), "previous");
    // The existing .SAV must give way to the previous .KEY rather than block the backup.
    WriteBytes(dir.File("a.SAV"), "older");
    Compiled c = Compile(dir);
    EXPECT_EQ(c.exitCode, 0) << c.output;
    EXPECT_EQ(ReadBytes(dir.File("a.SAV")), "previous");
    EXPECT_EQ(ReadBytes(dir.File("a.KEY")), EmptyKeyFile());

    // Twice in a row: the first result in .SAV, the second in .KEY.
    c = Compile(dir);
    EXPECT_EQ(c.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir.File("a.SAV")), EmptyKeyFile());
    EXPECT_EQ(ReadBytes(dir.File("a.KEY")), EmptyKeyFile());
}

TEST(KeyFileWriter, FailuresRestoreThePreviousFile)
{
    // Both faults must end with a.KEY unchanged and no a.SAV left behind; exit code 4 marks the
    // output failure, yet the closing DONE line is still printed.
    for (Fault fault : {Fault::create, Fault::halfway}) {
        TTempDir dir;
        WriteBytes(dir.File("a.KEY"), "previous");
        Compiled c = Compile(dir, fault);
        EXPECT_EQ(c.exitCode, 4);
        EXPECT_NE(c.output.find("\r\nError : キーアサインファイルを"), std::string::npos) << c.output;
        EXPECT_NE(c.output.find("COMPILE >> DONE"), std::string::npos);
        EXPECT_EQ(ReadBytes(dir.File("a.KEY")), "previous");
        EXPECT_FALSE(PathExists(dir.File("a.SAV")));
    }
}

TEST(KeyFileWriter, ASourceThatCannotBeReadWholeWritesNothing)
{
    // The first 64 KB read well and hold a complete program: compiling them
    // would replace the key file with a truncated one.
    TTempDir dir;
    // Padding to more than 150000 bytes puts the #KEY B binding well past the first 64 KB, so a
    // compile of only the part that was read would still succeed.
    std::string source = "#GLOBALVAR #n = 0;\r\n#KEY A { #n = 1; }\r\n";
    while (source.size() < 150000) source += "// filler\r\n";
    source += "#KEY B { #n = 2; }\r\n";
    WriteBytes(dir.File("a.src"), source);
    WriteBytes(dir.File("a.KEY"), "previous");
    Compiled c;
    {
        // The fault lives only in this block, so the reads made after it are unaffected.
        TReadFault fault(1);
        c = Compile(dir);
    }
    // Exit code 2 marks an unreadable source, unlike the 4 of an output failure.
    EXPECT_EQ(c.exitCode, 2);
    EXPECT_NE(c.output.find("Error : ファイルが読み込めません : " + dir.File("a.src")), std::string::npos) << c.output;
    EXPECT_EQ(ReadBytes(dir.File("a.KEY")), "previous");
    EXPECT_FALSE(PathExists(dir.File("a.SAV")));

    // An include that cannot be read is the including file's error.
    WriteBytes(dir.File("a.src"), "#INCLUDE 'b.src'\r\n");
    WriteBytes(dir.File("b.src"), source);
    {
        TReadFault fault(1);
        c = Compile(dir);
    }
    EXPECT_EQ(c.exitCode, 2);
    EXPECT_NE(c.output.find("ファイルが読み込めません : "), std::string::npos) << c.output;
    EXPECT_EQ(ReadBytes(dir.File("a.KEY")), "previous");
    // With no fault active the same pair of files compiles, so the failure above came only from
    // the injected read fault.
    EXPECT_EQ(Compile(dir).exitCode, 0);
}

TEST(KeyFileWriter, FailureWithoutPreviousFileLeavesNoPartialFile)
{
    TTempDir dir;
    // With no previous a.KEY there is nothing to back up, and the half-written output must not
    // stay under the final name.
    Compiled c = Compile(dir, Fault::halfway);
    EXPECT_EQ(c.exitCode, 4);
    EXPECT_FALSE(PathExists(dir.File("a.KEY")));
    EXPECT_FALSE(PathExists(dir.File("a.SAV")));
}

TEST(KeyFileWriter, NoBackupPossibleMeansNothingIsTouched)
{
    // The old .SAV is held open, so it can be neither deleted nor replaced.
    TTempDir dir;
    WriteBytes(dir.File("a.KEY"), "previous");
    WriteBytes(dir.File("a.SAV"), "older");
    // Share mode 0 opens a.SAV exclusively; the handle stays open across Compile and is closed
    // before the files are read back.
    HANDLE h = CreateFileA(dir.File("a.SAV").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Compiled c = Compile(dir);
    CloseHandle(h);
    EXPECT_EQ(c.exitCode, 4);
    EXPECT_NE(c.output.find("Error : バックアップファイルを"), std::string::npos) << c.output;
    EXPECT_EQ(ReadBytes(dir.File("a.KEY")), "previous");
    EXPECT_EQ(ReadBytes(dir.File("a.SAV")), "older");
}

}  // namespace

namespace {

TEST(KeyFileWriter, AnOutputNamedLikeTheSourceIsRefused)
{
    TTempDir dir;
    WriteBytes(dir.File("a.src"), "// the user's program\r\n");
    // "A.SRC" differs from "a.src" only in case, and on the case-insensitive file system it names
    // the same file, so the source must survive untouched.
    Compiled c = Compile(dir, Fault::none, "A.SRC");
    EXPECT_EQ(c.exitCode, 4);
    EXPECT_NE(c.output.find("Error : キーアサインファイルがソースファイルと同じです : "), std::string::npos) << c.output;
    EXPECT_EQ(ReadBytes(dir.File("a.src")), "// the user's program\r\n");
    EXPECT_FALSE(PathExists(dir.File("a.SAV")));
}

TEST(KeyFileWriter, AnOutputNamedSavIsReplacedWholeOrNotAtAll)
{
    // Its backup name would be itself: the previous file must survive a
    // failed write all the same.
    for (Fault fault : {Fault::create, Fault::halfway, Fault::none}) {
        TTempDir dir;
        WriteBytes(dir.File("out.sav"), "previous");
        Compiled c = Compile(dir, fault, "out.sav");
        EXPECT_EQ(c.exitCode, fault == Fault::none ? 0 : 4) << c.output;
        EXPECT_EQ(ReadBytes(dir.File("out.sav")), fault == Fault::none ? EmptyKeyFile() : "previous");
        // No file named out.sav.tmp may remain beside the output after any of the three runs.
        EXPECT_FALSE(PathExists(dir.File("out.sav.tmp")));
    }
}

}  // namespace
