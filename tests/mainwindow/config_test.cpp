/*
 * Loads settings through TConfigMng from files written as raw CRLF bytes into a fresh temporary
 * directory, and checks the defaults, corrected values, start-option overrides, which settings
 * file is chosen, key-file resolution and how the window position is written back. The ConfigFiles
 * fixture owns the TTempDir and gives its path, with a trailing backslash, to every manager as its
 * program directory, together with a user name. Loaded builds the manager and calls Load before
 * returning it, so each call reads the files as they are on disk at that moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/configmng.h"
#include "platform/inifile.h"
#include "support/testsupport.h"

namespace {

class ConfigFiles : public ::testing::Test {
protected:
    // The user name defaults to "taro", which the per-user settings test relies on when it writes
    // velk_taro.ini.
    TStartEnv Env(const std::string& user = "taro") const { return TStartEnv{dir.Path() + "\\", user}; }
    // Load has already run on the returned copy, so a test that rewrites a file must call Loaded
    // again to see the change.
    TConfigMng Loaded(const TStartOpt& opt = {}, const std::string& user = "taro") const
    {
        TConfigMng cfg(opt, Env(user));
        cfg.Load();
        return cfg;
    }
    TTempDir dir;
};

TEST_F(ConfigFiles, DefaultsWhenTheFileIsMissingEmptyOrDamaged)
{
    // Three cases: nullptr writes nothing, so the file is missing; "" writes an empty file; the
    // damaged text is written as its first 40 bytes, because the embedded NUL would otherwise cut
    // the string at three bytes.
    const char* contents[] = {nullptr, "", "\xFF\xFE\x00garbage[[[\r\n=\r\nFONTSIZE\r\n[CONFIG\r\nKETA=abc\r\n"};
    for (const char* text : contents) {
        // Files written here stay for the next iteration, so each case overwrites the previous
        // one.
        if (text) WriteBytes(dir.File("VELK.INI"), std::string(text, text[0] ? 40 : 0));
        TConfigMng cfg = Loaded();
        const TCustData d;
        EXPECT_EQ(cfg.IniFileName(), dir.File("VELK.INI"));
        EXPECT_EQ(cfg.Cust.KETA, 10);
        EXPECT_EQ(cfg.Cust.FILECOLOR, d.FILECOLOR);
        EXPECT_EQ(cfg.Cust.SIZECOLOR, kNoColor);
        EXPECT_EQ(cfg.Cust.BackMARKCHARCOLOR, kNoColor);
        EXPECT_EQ(cfg.Cust.MARKCHAR, "*");
        EXPECT_TRUE(cfg.Cust.SHOWCURRENTDIR);
        EXPECT_FALSE(cfg.Cust.MASKTYPE);
        EXPECT_EQ(cfg.FONTNAME, "ＭＳ ゴシック");
        EXPECT_EQ(cfg.FONTSIZE, 9);
        EXPECT_EQ(cfg.DIRECTORYHIST, 30);
        EXPECT_EQ(cfg.EXECHIST, 20);
        EXPECT_EQ(cfg.CHECKREADYSPAN, 5000);
        EXPECT_EQ(cfg.NoExeIconDrive, "\\");
        EXPECT_EQ(cfg.STARTDIV, 1);
        EXPECT_TRUE(cfg.SHOWFILEINFO);
        EXPECT_TRUE(cfg.AlwaysZIP32Loaded);
        EXPECT_TRUE(cfg.AlwaysSPILoaded);
        EXPECT_EQ(cfg.NetCHECKSPAN, -1);
        EXPECT_EQ(cfg.KEYDEFINEFILE, dir.File("VELK.KEY"));
        EXPECT_EQ(cfg.X, 120);
        EXPECT_EQ(cfg.W, 400);
        EXPECT_EQ(cfg.H, 300);
    }
}

TEST_F(ConfigFiles, ValuesReadAndCorrected)
{
    // Several values here are out of range or malformed on purpose, so the expectations below show
    // each correction.
    WriteBytes(dir.File("VELK.INI"),
               "[CONFIG]\r\nVIEWITEMS=viLFN,viATTR\r\nMARKCHAR=\r\nKETA=7\r\nSIZECOLOR=255\r\nBackDIRCOLOR=-1\r\n"
               "MASKTYPE=1\r\nShowIcon=3\r\nReverseColor=1\r\nUseUnderLine=yes\r\nCHECKREADYSPAN=5\r\n"
               "CHECKREADYDRIVE=ab\r\nSTARTDIV=5\r\nDIVMODE=1\r\nFONTNAME=游ゴシック\r\nDEFAULTDIR1=C:\\one\r\n"
               "[POSITION]\r\nX=-40\r\nW=800\r\n"
               "[NETWORK]\r\nNetCHECKSRV=\\\\zeta, c:\\x,\\\\alpha\\share,\\\\Beta\r\nNetCHECKSPAN=3000\r\n");
    TConfigMng cfg = Loaded();
    // Only two items are listed, and the list reads back with viNONE appended.
    EXPECT_EQ(ViewItemsText(cfg.Cust.VIEWITEMS), "viLFN,viATTR,viNONE");
    EXPECT_EQ(cfg.Cust.MARKCHAR, "*");  // an empty value gives "*"
    EXPECT_EQ(cfg.Cust.KETA, 7);
    EXPECT_EQ(cfg.Cust.SIZECOLOR, 255);
    EXPECT_EQ(cfg.Cust.BackDIRCOLOR, kNoColor);
    EXPECT_TRUE(cfg.Cust.MASKTYPE);
    // ShowIcon=3 is not kept and reads back as 0.
    EXPECT_EQ(cfg.Cust.ShowIcon, 0);
    EXPECT_TRUE(cfg.Cust.ReverseColor);
    EXPECT_TRUE(cfg.Cust.UseUnderLine);
    // A span of 5 is raised to 100.
    EXPECT_EQ(cfg.CHECKREADYSPAN, 100);
    // Drive letters are upper-cased.
    EXPECT_EQ(cfg.CHECKREADYDRIVE, "AB");
    // STARTDIV=5 is not kept and falls back to 1.
    EXPECT_EQ(cfg.STARTDIV, 1);
    EXPECT_TRUE(cfg.DIVMODE);
    EXPECT_EQ(cfg.FONTNAME, "游ゴシック");
    EXPECT_EQ(cfg.DefaultDir(1), "C:\\one");
    EXPECT_EQ(cfg.DefaultDir(2), "");
    EXPECT_EQ(cfg.X, -40);
    EXPECT_EQ(cfg.W, 800);
    // Of the five entries, " c:\x" is not a server path and "\\alpha\share" names a share, so both
    // are dropped; the two that remain come back in sorted order.
    ASSERT_EQ(cfg.NetCHECKSRV.size(), 2u);  // server paths only, sorted
    EXPECT_EQ(cfg.NetCHECKSRV[0], "\\\\Beta");
    EXPECT_EQ(cfg.NetCHECKSRV[1], "\\\\zeta");
    EXPECT_EQ(cfg.NetCHECKSPAN, 3000);

    // Start options win over the file: DivMode 0 turns off DIVMODE=1, StartDiv 2 replaces the
    // file's value, and Dir2 fills a second directory that the file leaves empty.
    TStartOpt opt;
    opt.DivMode = 0;
    opt.StartDiv = 2;
    opt.Dir2 = "C:\\two";
    opt.KeyFile = "C:\\nowhere\\x.KEY";  // taken without a check
    TConfigMng over = Loaded(opt);
    EXPECT_FALSE(over.DIVMODE);
    EXPECT_EQ(over.STARTDIV, 2);
    EXPECT_EQ(over.DefaultDir(2), "C:\\two");
    EXPECT_EQ(over.KEYDEFINEFILE, "C:\\nowhere\\x.KEY");
}

TEST_F(ConfigFiles, UsableFontSizes)
{
    struct Case {
        int in, out;
    };
    // 0 and negative sizes become 9, sizes above 72 are cut to 72, and 1 and 72 are kept.
    const Case cases[] = {{9, 9}, {0, 9}, {-3, 9}, {1000, 72}, {72, 72}, {1, 1}};
    for (const Case& c : cases) EXPECT_EQ(TConfigMng::UsableFontSize(c.in), c.out) << c.in;
}

TEST_F(ConfigFiles, SettingsFileResolution)
{
    WriteBytes(dir.File("other.INI"), "[CONFIG]\r\nKETA=3\r\n");
    TStartOpt opt;
    opt.IniFile = dir.File("other.INI");
    EXPECT_EQ(Loaded(opt).Cust.KETA, 3);
    EXPECT_EQ(Loaded(opt).IniFileName(), dir.File("other.INI"));
    // A settings file named in the options is used only when it exists; otherwise VELK.INI in the
    // program directory is read.
    opt.IniFile = dir.File("missing.INI");  // a missing /INI file falls back
    EXPECT_EQ(Loaded(opt).IniFileName(), dir.File("VELK.INI"));

    // [STARTUP] INI with $USER picks the per-user file only when it exists.
    WriteBytes(dir.File("VELK.INI"), "[STARTUP]\r\nINI=" + dir.Path() + "\\velk_$user.ini\r\n");
    // velk_taro.ini does not exist yet, so VELK.INI stays the settings file.
    EXPECT_EQ(Loaded({}, "taro").IniFileName(), dir.File("VELK.INI"));
    WriteBytes(dir.File("velk_taro.ini"), "[CONFIG]\r\nKETA=4\r\n");
    TConfigMng perUser = Loaded({}, "taro");
    // The lowercase "$user" in the file is replaced by the user name, and the per-user file's
    // values are the ones loaded.
    EXPECT_EQ(perUser.IniFileName(), dir.File("velk_taro.ini"));
    EXPECT_EQ(perUser.Cust.KETA, 4);
    EXPECT_EQ(Loaded({}, "").IniFileName(), dir.File("VELK.INI"));  // no user name: no per-user file
    EXPECT_EQ(Loaded({}, "hanako").IniFileName(), dir.File("VELK.INI"));
}

TEST_F(ConfigFiles, KeyAssignFileResolution)
{
    const std::string prog = dir.Path() + "\\";
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    WriteBytes(dir.File("here.key"), "x");
    // A relative name that does not exist is placed in the program directory.
    EXPECT_EQ(ResolveKeyFile("my.key", prog), prog + "my.key");  // missing: the name is kept
    // sub\here.key does not exist yet, so the file of the same name in the program directory is
    // used.
    EXPECT_EQ(ResolveKeyFile(dir.File("sub\\..\\sub\\here.key"), prog), prog + "here.key");  // found beside
    WriteBytes(dir.File("sub\\here.key"), "y");
    // Once the file exists there, its path is returned with the "." removed.
    EXPECT_EQ(ResolveKeyFile(dir.File("sub\\.\\here.key"), prog), dir.File("sub\\here.key"));
}

TEST_F(ConfigFiles, PositionWrittenBackKeepingTheUsersLines)
{
    const std::string file = dir.File("VELK.INI");
    WriteBytes(file, "; my settings\r\n[CONFIG]\r\nKETA=8\r\n\r\n[POSITION]\r\n; where\r\nY=5\r\nX=1\r\n[ZZZ]\r\na=b\r\n");
    TConfigMng cfg = Loaded();
    // The user edits the file while VELK runs.
    WriteBytes(file, "; my settings\r\n[CONFIG]\r\nKETA=12\r\nFONTSIZE=11\r\n\r\n[POSITION]\r\n; where\r\nY=5\r\nX=1\r\n"
                     "[ZZZ]\r\na=b\r\n");
    // WritePosition reads the file as it is now, so the user's later edits survive rather than the
    // copy loaded earlier. Y and X are replaced in place and keep their order, W and H are added
    // after the section's last key and before [ZZZ], and comment lines are kept.
    ASSERT_TRUE(WritePosition(cfg.IniFileName(), 30, 40, 640, 480));
    EXPECT_EQ(ReadBytes(file), "; my settings\r\n[CONFIG]\r\nKETA=12\r\nFONTSIZE=11\r\n\r\n[POSITION]\r\n; where\r\n"
                               "Y=40\r\nX=30\r\nW=640\r\nH=480\r\n[ZZZ]\r\na=b\r\n");

    const std::string fresh = dir.File("new.INI");
    // A file that does not exist is created.
    ASSERT_TRUE(WritePosition(fresh, 1, 2, 3, 4));
    TMemIniFile back(fresh);
    EXPECT_EQ(back.ReadInteger("POSITION", "H", 0), 4);

    // A file held open without sharing cannot be read: it is left alone.
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WritePosition(file, 9, 9, 9, 9));
    CloseHandle(h);
    // X still holds 30 from the earlier write.
    EXPECT_EQ(TMemIniFile(file).ReadInteger("POSITION", "X", 0), 30);
}

}  // namespace
