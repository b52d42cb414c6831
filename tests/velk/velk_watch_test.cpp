// VELK.exe keeps its panes current: a change in a listed directory made
// while a program runs shows only once the run has ended, and then at once,
// whether or not the watcher's interval passed during the run.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/testsupport.h"
#include "velkprocess.h"

namespace {

using namespace velktest;

// The texts of the window's children, where the marked and total counts are.
std::string WindowTexts(HWND form)
{
    std::string texts;
    for (const TChild& c : Children(form)) texts += c.text + "\n";
    return texts;
}

TEST(VelkWatch, AChangeMadeWhileAProgramRunsIsListedWhenTheRunEnds)
{
    struct {
        const char* what;
        int checkSpan;
    } cases[] = {
        {"the watcher's message came during the run", 200},
        {"no message of the watcher before the run ended", 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTempDir tmp;
        const std::string exe = tmp.File("VELK.exe");
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "VELK.exe").c_str(), exe.c_str(), FALSE));
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        CreateDirectoryA(tmp.File("d1\\サブ").c_str(), nullptr);
        WriteBytes(tmp.File("d1\\表.txt"), "x");
        WriteBytes(tmp.File("d1\\b.txt"), "b");
        WriteBytes(tmp.File("VELK.INI"), "[CONFIG]\r\nCHECKSPAN=" + std::to_string(c.checkSpan) + "\r\n");
        const std::string out = tmp.File("out.ini"), go = tmp.File("go");
        // #INIT adds a file to its own pane's directory, then runs on until
        // the test lets it end.
        WriteBytes(tmp.File("T.SRC"), "#INIT\r\n{\r\n"
                                      "  WriteTextFile('" + tmp.File("d1\\新しい.txt") + "', 'x', 0);\r\n"
                                      "  SetIniDataInt('" + out + "', 'RUN', 'INIT', 1);\r\n"
                                      "  WHILE (NOT IsFile('" + go + "')) DO { };\r\n"
                                      "  SetIniDataInt('" + out + "', 'RUN', 'AFTER', 1);\r\n}\r\n");
        TProcessResult compiled = RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /ST.SRC /BT.KEY", tmp.Path());
        ASSERT_TRUE(PathExists(tmp.File("T.KEY"))) << compiled.output;
        const auto value = [&](const char* key) { return GetPrivateProfileIntA("RUN", key, 0, out.c_str()); };

        TVelk velk(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + tmp.File("T.KEY") + " /DIR1=" + tmp.File("d1"),
                   tmp.Path());
        HWND form = velk.WaitForm();
        ASSERT_NE(form, nullptr);
        for (DWORD end = GetTickCount() + 15000; GetTickCount() < end && value("INIT") < 1;) velk.Settle(50);
        ASSERT_EQ(value("INIT"), 1u);
        // ".", "..", a folder and two files; the new one waits for the
        // run's end, though the watcher has seen it.
        velk.Settle(1000);
        EXPECT_NE(WindowTexts(form).find("      0/      5"), std::string::npos) << WindowTexts(form);

        WriteBytes(go, "");
        for (DWORD end = GetTickCount() + 15000; GetTickCount() < end && value("AFTER") < 1;) velk.Settle(50);
        ASSERT_EQ(value("AFTER"), 1u);
        for (DWORD end = GetTickCount() + 3000;
             GetTickCount() < end && WindowTexts(form).find("      0/      6") == std::string::npos;)
            velk.Settle(50);
        EXPECT_NE(WindowTexts(form).find("      0/      6"), std::string::npos) << WindowTexts(form);
        EXPECT_TRUE(velk.boxTexts.empty()) << velk.boxTexts[0];
        EXPECT_EQ(velk.Close(form), 0);
    }
}

}  // namespace
