// Archives in the panes of the real VELK.exe, driven by its #INIT: a ZIP
// entered with ChDir (read by the program's own reader), moved through and
// left with the cursor on it; an archive read through a library double
// beside the program, reloaded, and the library unloaded at the run's end.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "archives/zipbuild.h"
#include "support/testsupport.h"
#include "velkprocess.h"

namespace {

using namespace velktest;

// Each step of the program adds its tag, the cursor entry (the mark
// snapshot of a pane without marks holds it) and the entries, then "|";
// at the end all goes to the file out.
std::string Program(const std::string& out)
{
    return "#GLOBALVAR $o = '', $t = '', $c = '', #i = 0, #n = 0, #r = 0;\r\n"
           "#SUB Show($tag)\r\n"
           "{\r\n"
           "  ReloadMarkInfo(1); GetMarkFILENAME(1, $c, 0);\r\n"
           "  $o = $o + $tag + ' @' + $c + ' :';\r\n"
           // The last entry: backwards from "." to the first name not
           // beginning with a dot.
           "  FileFindStr(#n, '^[^.]', 0, 1);\r\n"
           "  #i = 0;\r\n"
           "  WHILE (#i <= #n) DO { GetListFILENAME(1, $t, #i); $o = $o + ' ' + $t; #i = #i + 1; };\r\n"
           "  $o = $o + '|';\r\n"
           "}\r\n"
           "#SUB Result($tag)\r\n"
           "{\r\n"
           "  IntToStr($t, #r);\r\n"
           "  $o = $o + $tag + '=' + $t + '|';\r\n"
           "}\r\n"
           "#INIT\r\n"
           "{\r\n"
           "  ChDir('a.zip'); #r = #_RESULT; Result('enter'); Show('enter');\r\n"
           "  ChDir('docs'); Show('docs');\r\n"
           "  ChDir('sub'); Show('sub');\r\n"
           "  ChDir('..\\..'); Show('top');\r\n"
           "  ChDir('nothere'); #r = #_RESULT; Result('missing');\r\n"
           "  ChDir('..'); Show('left');\r\n"
           "  SetArchive(1, 'x.lzh', 'docs', 1); #r = #_RESULT; Result('setarchive'); Show('lzh');\r\n"
           "  Update(1); #r = #_RESULT; Result('update'); Show('reload');\r\n"
           "  UnlhaVer(#n);\r\n"
           "  ChDir('..\\..'); Show('leftlzh');\r\n"
           "  WriteTextFile('" + out + "', $o, 0);\r\n"
           "}\r\n";
}

class VelkArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe = tmp.File("VELK.exe");
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "VELK.exe").c_str(), exe.c_str(), FALSE));
        // The library double beside the program, where VELK looks for it.
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "arcdoubles\\arcdouble_Unlha.dll").c_str(),
                              tmp.File("UNLHA32.DLL").c_str(), FALSE));
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        const std::string zip = BuildZip({{"docs/"}, {"docs/表.txt", "x"}, {"docs/sub/b.txt", "b"}, {"top.txt", "t"}});
        WriteBytes(tmp.File("d1\\a.zip"), zip);
        // The double reads ZIP files whatever their name says.
        WriteBytes(tmp.File("d1\\x.lzh"), zip);
        WriteBytes(tmp.File("d1\\plain.txt"), "p");
        WriteBytes(tmp.File("T.SRC"), Program(tmp.File("OUT.TXT")));
        TProcessResult r = RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /ST.SRC /BT.KEY", tmp.Path());
        ASSERT_TRUE(PathExists(tmp.File("T.KEY"))) << r.output;
        WriteBytes(tmp.File("VELK.INI"), "[CONFIG]\r\nAlwaysZIP32Loaded=0\r\n");
    }

    TTempDir tmp;
    std::string exe;
};

TEST_F(VelkArchiveTest, AZipIsEnteredMovedThroughAndLeftAndALibraryArchiveIsReloadedAndUnloaded)
{
    const std::string log = tmp.File("calls.log");
    SetEnvironmentVariableA("VELK_ARCDOUBLE_LOG", log.c_str());
    TVelk velk(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + tmp.File("T.KEY") + " /DIR1=" + tmp.File("d1"),
               tmp.Path());
    SetEnvironmentVariableA("VELK_ARCDOUBLE_LOG", nullptr);
    ASSERT_TRUE(velk.Started());
    HWND form = velk.WaitForm();
    ASSERT_NE(form, nullptr);
    const std::string out = tmp.File("OUT.TXT");
    for (DWORD end = GetTickCount() + 15000; GetTickCount() < end && !PathExists(out);) velk.Settle(50);
    velk.Settle(200);
    std::string boxes;
    for (const std::string& b : velk.boxTexts) boxes += b + "\n";
    ASSERT_TRUE(PathExists(out)) << boxes;
    std::string steps = ReadBytes(out);
    for (std::size_t at; (at = steps.find('|')) != std::string::npos;) steps.replace(at, 1, "\n");
    EXPECT_EQ(steps,
              "enter=1\n"
              "enter @. : . .. docs top.txt\n"
              "docs @. : . .. sub 表.txt\n"
              "sub @. : . .. b.txt\n"
              "top @docs : . .. docs top.txt\n"
              "missing=0\n"
              "left @a.zip : . .. a.zip plain.txt x.lzh\n"
              "setarchive=1\n"
              "lzh @. : . .. sub 表.txt\n"
              "update=1\n"
              "reload @. : . .. sub 表.txt\n"
              "leftlzh @x.lzh : . .. a.zip plain.txt x.lzh\n");
    // The file information bar speaks of the cursor entry.
    std::string texts;
    for (const TChild& c : Children(form)) texts += c.text + "\n";
    EXPECT_NE(texts.find("x.lzh"), std::string::npos) << texts;
    // The one message: the directory the archive does not hold.
    EXPECT_NE(boxes.find("nothere"), std::string::npos) << boxes;

    // Listing, reloading (a second reading of the file) and the run's end,
    // which unloads the library the run used; all before the window closes.
    const std::string calls = ReadBytes(log);
    std::size_t opens = 0;
    for (std::size_t at = calls.find("OpenArchive"); at != std::string::npos; at = calls.find("OpenArchive", at + 1))
        ++opens;
    EXPECT_EQ(opens, 2u) << calls;
    const std::size_t lastLoad = calls.rfind("loaded from");
    ASSERT_NE(lastLoad, std::string::npos) << calls;
    EXPECT_NE(calls.find("Unlha unloaded", lastLoad), std::string::npos) << calls;
    EXPECT_EQ(velk.Close(form), 0);
}

}  // namespace

namespace {

// ZIP32.DLL beside the program is loaded at start when the settings keep
// it, and let go when the window closes; otherwise never touched.
TEST_F(VelkArchiveTest, TheZipLibraryIsHeldFromStartToCloseWhenTheSettingsSaySo)
{
    ASSERT_TRUE(CopyFileA((TestProgramDir() + "arcdoubles\\arcdouble_infozip32.dll").c_str(),
                          tmp.File("ZIP32.DLL").c_str(), FALSE));
    WriteBytes(tmp.File("I.SRC"), "#INIT\r\n{\r\n}\r\n");
    RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /SI.SRC /BI.KEY", tmp.Path());
    for (const char* setting : {"1", "0"}) {
        SCOPED_TRACE(setting);
        const std::string log = tmp.File(std::string("zip32_") + setting + ".log");
        WriteBytes(tmp.File("Z.INI"), std::string("[CONFIG]\r\nAlwaysZIP32Loaded=") + setting + "\r\n");
        SetEnvironmentVariableA("VELK_ARCDOUBLE_LOG", log.c_str());
        TVelk velk(exe, "/INI=" + tmp.File("Z.INI") + " /KEY=" + tmp.File("I.KEY") + " /DIR1=" + tmp.File("d1"),
                   tmp.Path());
        SetEnvironmentVariableA("VELK_ARCDOUBLE_LOG", nullptr);
        HWND form = velk.WaitForm();
        ASSERT_NE(form, nullptr);
        velk.Settle(300);
        const std::string whileOpen = PathExists(log) ? ReadBytes(log) : "";
        EXPECT_EQ(velk.Close(form), 0);
        const std::string atEnd = PathExists(log) ? ReadBytes(log) : "";
        if (setting[0] == '1') {
            EXPECT_NE(whileOpen.find("InfoZip loaded from"), std::string::npos) << whileOpen;
            EXPECT_NE(whileOpen.find("ZpVersion"), std::string::npos) << whileOpen;
            EXPECT_EQ(whileOpen.find("InfoZip unloaded"), std::string::npos) << whileOpen;
            EXPECT_NE(atEnd.find("InfoZip unloaded"), std::string::npos) << atEnd;
        } else {
            EXPECT_EQ(atEnd, "");
        }
    }
}

}  // namespace
