// The program and SSTP builtins in the real main window (in the test's own
// process): a program started and waited for, one in a folder with blanks,
// a missing one, and an SSTP send while no host runs.
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "ui/uifixture.h"
#include "velk/velkform.h"

namespace {

// Compiles a program whose #INIT runs a child that exits with 42, the same child copied into a
// folder with a blank in its name, a program that does not exist and an SSTP send, each result
// stored in out.ini through SetIniDataInt. The main window is then created in this process with
// that key, and the test pumps its messages until the SSTP result appears, then compares every
// stored value.
TEST(VelkServices, ProgramsAndSSTPFromTheMainWindow)
{
    TTempDir tmp;
    const std::string child = TestProgramDir() + "execchild.exe";
    const std::string blank = tmp.File("with blank");
    CreateDirectoryA(blank.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(child.c_str(), (blank + "\\child.exe").c_str(), FALSE));
    const std::string out = tmp.File("out.ini");
    // Opening of a SetIniDataInt call into section R of out.ini; each use appends the key and the
    // value.
    const std::string set = "  SetIniDataInt('" + out + "', 'R', ";
    WriteBytes(tmp.File("E.SRC"),
               "#GLOBALVAR #r, $t;\r\n"
               "#INIT\r\n{\r\n"
               "  ExecSp('" + child + " exit 42', '', 1);\r\n" +
               set + "'EXECSP', #_RESULT);\r\n" + set + "'EXITCODE', #_EXITCODE);\r\n"
               "  ExecSp('" + blank + "\\child.exe exit 3', '" + blank + "', 0);\r\n" +
               set + "'BLANK', #_EXITCODE);\r\n"
               "  Exec('no_such_program_anywhere.exe', '', 1, 0);\r\n" +
               set + "'MISSING', #_RESULT);\r\n"
               "  SSTPSend(#r, $t, 'far.example', 'me', 'hello', 0, 1);\r\n" +
               set + "'SSTP', #r);\r\n" +
               "  WriteTextFile('" + tmp.File("sstp.txt") + "', $t, 0);\r\n"
               "}\r\n");
    // VELKC runs in tmp and must leave E.KEY there; its output is shown when the key is missing.
    TProcessResult compiled = RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /SE.SRC /BE.KEY", tmp.Path());
    ASSERT_TRUE(PathExists(tmp.File("E.KEY"))) << compiled.output;
    WriteBytes(tmp.File("VELK.INI"), "[POSITION]\r\nX=10\r\nY=10\r\nW=600\r\nH=400\r\n");
    TStartOpt opt;
    opt.IniFile = tmp.File("VELK.INI");
    opt.KeyFile = tmp.File("E.KEY");
    auto form = std::make_unique<TVELKForm>(opt, TStartEnv{tmp.Path() + "\\", "tester"});
    form->MainForm = false;
    form->ShowMain();
    // The SSTP key reads as the default 1 until the program writes it, so its arrival ends the
    // wait, bounded at 20 seconds.
    for (DWORD end = GetTickCount() + 20000;
         GetTickCount() < end && GetPrivateProfileIntA("R", "SSTP", 1, out.c_str()) == 1;)
        Pump(), Sleep(10);
    // 9999 stands for a key the program never wrote.
    auto value = [&](const char* key) { return static_cast<int>(GetPrivateProfileIntA("R", key, 9999, out.c_str())); };
    EXPECT_EQ(value("EXECSP"), 0);
    EXPECT_EQ(value("EXITCODE"), 42);
    EXPECT_EQ(value("BLANK"), 3);
    EXPECT_EQ(value("MISSING"), 2);
    EXPECT_EQ(value("SSTP"), -1);
    const std::string text = ReadBytes(tmp.File("sstp.txt"));
    // rfind at position 0 matches only when the text starts with that line.
    EXPECT_EQ(text.rfind("ネットワークエラー発生\r\n", 0), 0u) << text;
    // The window is destroyed before the form object that owns it is released.
    DestroyWindow(form->Handle());
    form.reset();
}

}  // namespace
