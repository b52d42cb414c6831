// Archive builtins in a program compiled by VELKC and run by vtlrun, which
// finds the archiver libraries beside itself as VELK does: a copy of
// vtlrun.exe sits with the library doubles in a folder of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include "archives/arcdoubles.h"
#include "archives/zipbuild.h"
#include "support/testsupport.h"

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

class ArchiveEndToEnd : public ::testing::Test {
protected:
    TTempDir program, work;
    std::string log = work.File("calls.log");

    void SetUp() override
    {
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "vtlrun.exe").c_str(), program.File("vtlrun.exe").c_str(), FALSE));
        SetDoubleEnv("VELK_ARCDOUBLE_LOG", log.c_str());
        WriteBytes(work.File("a.zip"), BuildZip({{"dir/"}, {"dir/in.txt", "inner"}, {"top.txt", "top"}}));
        WriteBytes(work.File("plain.txt"), "not an archive");
    }
    void TearDown() override { SetDoubleEnv("VELK_ARCDOUBLE_LOG", nullptr); }
    void Install(const std::string& name, const std::string& file)
    {
        ASSERT_TRUE(CopyFileA((ArcDoublesDir() + name).c_str(), program.File(file).c_str(), FALSE));
    }
    std::string Calls() const { return PathExists(log) ? ReadBytes(log) : std::string(); }
    // Compiles the source in the work folder and runs it there.
    std::string CompileAndRun(const std::string& source, const std::string& args)
    {
        WriteBytes(work.File("t.src"), source);
        TProcessResult c = RunProgram(Quoted(TestProgramDir() + "VELKC.exe") + " /St.src /Bt.KEY", work.Path());
        EXPECT_EQ(c.exitCode, 0) << c.output;
        TProcessResult r = RunProgram(Quoted(program.File("vtlrun.exe")) + " t.KEY " + args, work.Path());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
};

const char kProgram[] =
    "#GLOBALVAR $s = '', #n = 0, $a[1] = [''];\r\n"
    "#INIT\r\n"
    "{\r\n"
    "  IF (UseUnlha() AND NOT UseCab()) { ShowMessage('use', 'out', 0); };\r\n"
    "  UnlhaVer(#n); IntToStr($s, #n); ShowMessage('ver ' + $s, 'out', 0);\r\n"
    "  Unlha('l a.zip'); IntToStr($s, #_RESULT); ShowMessage('result ' + $s, 'out', 0);\r\n"
    "  Unlha('echo 書庫');\r\n"
    "  ShowMessage($_ARC_RESULT, 'arc', 0);\r\n"
    "  ClearArcBuf();\r\n"
    "  ShowMessage('[' + $_ARC_RESULT + ']', 'arc', 0);\r\n"
    "  LzhList($a, 'a.zip', '*.txt', 3, 1);\r\n"
    "  ToLines($s, $a); ShowMessage($s, 'list', 0);\r\n"
    "  IF (CheckLZH('a.zip', 0) AND NOT CheckLZH('plain.txt', 0)) { ShowMessage('check', 'out', 0); };\r\n"
    "}\r\n"
    "#KEY ENTER\r\n"
    "{\r\n"
    "  IF (UseTar()) { ShowMessage('tar', 'out', 0); } ELSE { ShowMessage('no tar', 'out', 0); };\r\n"
    "  UnloadArcDll(16); IntToStr($s, #_RESULT); ShowMessage('unload ' + $s, 'out', 0);\r\n"
    "}\r\n";

}  // namespace

TEST_F(ArchiveEndToEnd, LibrariesBesideTheProgramForOneRunEach)
{
    Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    // A library of that name in the browsed (current) folder is never loaded.
    ASSERT_TRUE(CopyFileA((ArcDoublesDir() + "arcdouble_Tar.dll").c_str(), work.File("TAR32.DLL").c_str(), FALSE));
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "250");
    std::string out = CompileAndRun(kProgram, "--init --key ENTER");
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", nullptr);
    EXPECT_EQ(out,
              "[out] use\r\n"
              "[out] ver 250\r\n"
              "[out] result 0\r\n"
              "[arc] dir/\\ndir/in.txt\\ntop.txt\\n\\necho 書庫\\n\\n\r\n"
              "[arc] []\r\n"
              "[list] dir/in.txt\t5\\ntop.txt\t3\\n\r\n"
              "[out] check\r\n"
              "[out] no tar\r\n"
              "[out] unload 0\r\n");
    const std::string calls = Calls();
    // Loaded once in the first run, unloaded at its end; nothing from the
    // current folder.
    EXPECT_EQ(calls.find("Unlha loaded from " + program.File("UNLHA32.DLL")), 0u) << calls;
    EXPECT_EQ(calls.find("Unlha loaded", 1), std::string::npos) << calls;
    EXPECT_NE(calls.find("Unlha unloaded"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("Tar loaded"), std::string::npos) << calls;
}
