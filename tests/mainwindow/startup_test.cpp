/*
 * Checks how start-up options are parsed from command-line arguments against the program directory
 * kProg, and how the main window's position and size are fitted to the screen for each running
 * instance. Each test walks a table of cases and streams the argument or label into the failure
 * message, so a failing row can be told apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/startopt.h"
#include "mainwindow/windowplace.h"
#include "support/testsupport.h"

namespace {

const std::string kProg = "C:\\prog\\";

TEST(StartOpt, FileOptions)
{
    struct Case {
        const char* arg;
        std::string ini, key;
    };
    // Relative names are resolved under kProg and given the option's default extension when they
    // have none, so "other" becomes C:\prog\other.INI. The "." and ".." steps are folded, and an
    // empty value leaves the field empty.
    const Case cases[] = {
        {"/INI=other", kProg + "other.INI", ""},
        {"/ini=other.cfg", kProg + "other.cfg", ""},
        {"/KEY=C:\\k\\my", "", "C:\\k\\my.KEY"},
        {"/Key=C:\\k\\..\\k2\\my.bin", "", "C:\\k2\\my.bin"},
        {"/KEY=設定", "", kProg + "設定.KEY"},
        {"/INI=", "", ""},
        {"INI=other", "", ""},  // no slash: not an option
        {"/INI", "", ""},       // no value
    };
    for (const Case& c : cases) {
        TStartOpt o = ParseStartOpt({c.arg}, kProg);
        EXPECT_EQ(o.IniFile, c.ini) << c.arg;
        EXPECT_EQ(o.KeyFile, c.key) << c.arg;
    }
}

TEST(StartOpt, DirectoriesDivisionAndSwitches)
{
    TStartOpt o = ParseStartOpt({"/DIR1=C:\\a\\.\\b", "/dir2=D:\\x\\..", "/DIVMODE=1", "/STARTDIV=2", "/DBG=mem"}, kProg);
    EXPECT_EQ(o.Dir1, "C:\\a\\b");
    EXPECT_EQ(o.Dir2, "D:\\");
    EXPECT_EQ(o.DivMode, 1);
    EXPECT_EQ(o.StartDiv, 2);
    EXPECT_TRUE(o.DebugMemory);
    EXPECT_FALSE(o.DebugTime);
    EXPECT_TRUE(ParseStartOpt({"/DBG=Time"}, kProg).DebugTime);

    struct Case {
        const char* arg;
        int divMode, startDiv;
    };
    // -1 is what remains when an option is absent or rejected. Of these values only 0 is kept for
    // /DIVMODE and only 1 for /STARTDIV. Text, trailing letters, empty values and numbers beyond
    // the int range are all rejected.
    const Case cases[] = {
        {"/DIVMODE=0", 0, -1},   {"/DIVMODE=2", -1, -1}, {"/DIVMODE=yes", -1, -1}, {"/DIVMODE=1x", -1, -1},
        {"/DIVMODE=-1", -1, -1}, {"/DIVMODE=", -1, -1},  {"/STARTDIV=0", -1, -1},  {"/STARTDIV=1", -1, 1},
        {"/STARTDIV=two", -1, -1}, {"/STARTDIV=99999999999", -1, -1},
    };
    for (const Case& c : cases) {
        TStartOpt k = ParseStartOpt({c.arg}, kProg);
        EXPECT_EQ(k.DivMode, c.divMode) << c.arg;
        EXPECT_EQ(k.StartDiv, c.startDiv) << c.arg;
    }
    // A bad value leaves an earlier good one in place.
    EXPECT_EQ(ParseStartOpt({"/DIVMODE=1", "/DIVMODE=x"}, kProg).DivMode, 1);
}

TEST(WindowPlace, InstanceOffsetAndScreenEdges)
{
    const int cap = 19, sw = 1024, sh = 768;
    struct Case {
        const char* what;
        int x, y, w, h, instance;
        TWindowPlace want;
    };
    // The offset per further instance is cap*4/3 = 76/3 = 25 with integer division, so the third
    // instance starts at 120 + 50 = 170. A window past the right edge moves to 1024 - 400 = 624. A
    // negative size falls back to 400 by 300. A size larger than the screen shrinks to it, even
    // where x + w would overflow int.
    const Case cases[] = {
        {"first instance", 120, 120, 400, 300, 1, {120, 120, 400, 300}},
        {"second instance", 120, 120, 400, 300, 2, {120 + cap * 4 / 3, 120 + cap * 4 / 3, 400, 300}},
        {"third instance", 120, 120, 400, 300, 3, {120 + 2 * (cap * 4 / 3), 120 + 2 * (cap * 4 / 3), 400, 300}},
        {"partly off right and bottom", 900, 700, 400, 300, 1, {624, 468, 400, 300}},
        {"far off screen", 100000, -5000, 400, 300, 1, {624, 0, 400, 300}},
        {"negative size", 10, 10, -50, 0, 1, {10, 10, 400, 300}},
        {"larger than the screen", 50, 50, 5000, 4000, 1, {0, 0, sw, sh}},
        {"edge of the integers", 2147483000, 2147483000, 2147483000, 400, 1, {0, 368, sw, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceMainWindow(c.x, c.y, c.w, c.h, c.instance, cap, sw, sh), c.want) << c.what;
}

}  // namespace
