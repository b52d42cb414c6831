/*
 * Tests the command-line side of the compiler driver: the version text, how ParseArguments reads
 * options, how IncludePathFor adds the VELKCINC environment variable, how the key file name is
 * derived, and how ResolveNames turns the parsed options into full paths. The TDriverArgs from
 * ParseArguments is the input for both IncludePathFor and ResolveNames, and their tests call it
 * first. The tests change process-wide state: the environment variable and the current directory.
 * They undo both before they return.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "compiler/driver.h"
#include "platform/sjis.h"
#include "support/testsupport.h"

using namespace velkc;

namespace {

TEST(VelkcVersionText, FromTheFileVersion)
{
    struct Case {
        bool readable;
        unsigned major, minor, release, build;
        const char* text;
    };
    const Case cases[] = {
        {true, 2, 28, 1, 2, "2.28"},
        {true, 2, 28, 1, 0, "2.28"},
        {true, 1, 5, 1, 0, "1.05"},
        {true, 2, 28, 0, 17, "2.28β [Build 17]"},
        {true, 2, 28, 2, 0, "2.28a "},
        {true, 2, 28, 27, 0, "2.28z "},
        {true, 2, 28, 28, 0, "2.28 release 28 "},
        {true, 2, 28, 300, 0, "2.28 release 300 "},
        {false, 2, 28, 1, 0, "?.??"},
    };
    // The streamed version numbers name the failing case, because the expected text alone does not
    // show which row it came from.
    for (const Case& c : cases)
        EXPECT_EQ(VersionText(c.readable, c.major, c.minor, c.release, c.build), c.text)
            << c.major << "." << c.minor << "." << c.release << "." << c.build;
}

// The cases expect the following. Each option starts with '/'. Its letter matches in either case.
// Its value is everything after the first two characters. A later /B replaces an earlier one. /E
// and /E+ turn VELKCINC on, a later /e- turns it off again, and /Efoo changes nothing. The flags
// /w, /V and /l count only when nothing follows the letter. Arguments that do not start with '/'
// are ignored, and so are '-' options, a bare '/', an empty argument and unknown letters.
TEST(VelkcArguments, MatchingRules)
{
    struct Case {
        std::vector<std::string> args;
        TDriverArgs expected;
    };
    // Applies the given setter to a default-constructed TDriverArgs, so each case lists only the
    // fields that differ from the defaults.
    auto with = [](auto f) {
        TDriverArgs a;
        f(a);
        return a;
    };
    const Case cases[] = {
        {{"/Sa.src"}, with([](TDriverArgs& a) { a.src = "a.src", a.srcGiven = true; })},
        {{"/sa.src"}, with([](TDriverArgs& a) { a.src = "a.src", a.srcGiven = true; })},
        {{"/Bout.key", "/bnew.key"}, with([](TDriverArgs& a) { a.bin = "new.key", a.binGiven = true; })},
        {{"/Ic:\\inc;d:\\x"}, with([](TDriverArgs& a) { a.inc = "c:\\inc;d:\\x", a.incGiven = true; })},
        {{"/iinc"}, with([](TDriverArgs& a) { a.inc = "inc", a.incGiven = true; })},
        {{"/E"}, with([](TDriverArgs& a) { a.useEnv = true; })},
        {{"/e+"}, with([](TDriverArgs& a) { a.useEnv = true; })},
        {{"/E", "/e-"}, with([](TDriverArgs&) {})},
        {{"/Efoo"}, with([](TDriverArgs&) {})},
        {{"/w", "/V", "/l"}, with([](TDriverArgs& a) { a.wait = a.verbose = a.list = true; })},
        {{"/Wx", "/Vx", "/Lx"}, with([](TDriverArgs&) {})},
        {{"/h"}, with([](TDriverArgs& a) { a.help = true; })},
        {{"/help"}, with([](TDriverArgs& a) { a.help = true; })},
        {{"/?"}, with([](TDriverArgs& a) { a.help = true; })},
        {{"x.src", "-S", "/", "", "/Q"}, with([](TDriverArgs&) {})},
        // The value starts right after the two option characters.
        {{"/S"}, with([](TDriverArgs& a) { a.srcGiven = true; })},
    };
    // Every field is compared on its own, with the space-joined arguments as the message, so a
    // failure names the field and the command line.
    for (const Case& c : cases) {
        TDriverArgs a = ParseArguments(c.args);
        std::string args;
        for (const auto& s : c.args) args += s + " ";
        EXPECT_EQ(a.src, c.expected.src) << args;
        EXPECT_EQ(a.srcGiven, c.expected.srcGiven) << args;
        EXPECT_EQ(a.bin, c.expected.bin) << args;
        EXPECT_EQ(a.binGiven, c.expected.binGiven) << args;
        EXPECT_EQ(a.inc, c.expected.inc) << args;
        EXPECT_EQ(a.useEnv, c.expected.useEnv) << args;
        EXPECT_EQ(a.wait, c.expected.wait) << args;
        EXPECT_EQ(a.verbose, c.expected.verbose) << args;
        EXPECT_EQ(a.list, c.expected.list) << args;
        EXPECT_EQ(a.help, c.expected.help) << args;
    }
}

// The cases expect VELKCINC to be used only when /E is in force. It is appended after a ';' if an
// /I value exists, and stands alone otherwise. An absent or empty variable adds nothing. A
// 511-character value is taken, but a 512-character value is dropped and the /I value is kept.
TEST(VelkcArguments, VelkcincIsAppendedOnlyWhenAskedForAndUsable)
{
    struct Case {
        std::vector<std::string> args;
        const char* env;  // nullptr: the variable is absent
        std::string incPath;
    };
    const std::string long511(511, 'x');
    const std::string long512(512, 'x');
    const Case cases[] = {
        {{"/Ia"}, "c:\\env", "a"},
        {{"/Ia", "/E"}, "c:\\env", "a;c:\\env"},
        {{"/E+"}, "c:\\env", "c:\\env"},
        {{"/e", "/E-"}, "c:\\env", ""},
        {{"/Ia", "/E"}, nullptr, "a"},
        {{"/Ia", "/E"}, "", "a"},
        {{"/E"}, long511.c_str(), long511},
        {{"/Ia", "/E"}, long512.c_str(), "a"},
    };
    for (const Case& c : cases) {
        // Passing nullptr to SetEnvironmentVariableA deletes the variable, which is how the
        // "absent" cases are made.
        SetEnvironmentVariableA("VELKCINC", c.env);
        EXPECT_EQ(IncludePathFor(ParseArguments(c.args)), c.incPath) << (c.env ? std::string(c.env).size() : 0);
    }
    // Removes the variable so that later tests in the process do not see the last case's value.
    SetEnvironmentVariableA("VELKCINC", nullptr);
}

// The cases expect the text after the last dot of the final path component to be replaced by
// "KEY". A name with no dot gets ".KEY" appended. So does a name whose only dot is its first
// character, as in ".src". A dot in a directory name is ignored. Double-byte characters are
// stepped over whole when the name is scanned.
TEST(VelkcNames, KeyFileNameReplacesTheExtension)
{
    struct Case {
        const char* src;
        const char* key;
    };
    const Case cases[] = {
        {"C:\\x\\VELK.SRC", "C:\\x\\VELK.KEY"},
        {"C:\\x\\a.b.src", "C:\\x\\a.b.KEY"},
        {"C:\\x\\noext", "C:\\x\\noext.KEY"},
        {"C:\\x\\.src", "C:\\x\\.src.KEY"},
        {"C:\\x.d\\name", "C:\\x.d\\name.KEY"},
        // The trail byte of ソ is a backslash: it is no separator.
        {"C:\\ソ.src", "C:\\ソ.KEY"},
        {"C:\\ソ\\表.d", "C:\\ソ\\表.KEY"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyFileNameFor(c.src), c.key) << c.src;
}

TEST(VelkcNames, ResolvedAgainstTheCurrentDirectory)
{
    // TCurrentDir switches the process into the temporary directory for the test's lifetime.
    // GetFullPathNameA on "." gives the prefix in the same form that ResolveNames will produce.
    TTempDir dir;
    TCurrentDir inDir(dir.Path());
    ASSERT_TRUE(inDir.Entered());
    char full[MAX_PATH];
    GetFullPathNameA(".", MAX_PATH, full, nullptr);
    std::string cwd = full;

    // The second argument is the include path IncludePathFor would give. The resolved include path
    // puts the source's directory first and keeps the given path after it. Here that gives cwd +
    // "\" followed by ";inc;d:\x".
    TBinMakerOpt o = ResolveNames(ParseArguments({"/sa.src", "/iinc;d:\\x", "/L"}), "inc;d:\\x");
    EXPECT_EQ(o.SrcName, cwd + "\\a.src");
    EXPECT_EQ(o.BinName, cwd + "\\a.KEY");
    EXPECT_EQ(o.IncPath, cwd + "\\;inc;d:\\x");
    EXPECT_TRUE(o.ListMode);
    EXPECT_FALSE(o.Verbose);

    // With an empty include path, only the source's directory remains, here cwd\sub\. A relative
    // /B name is resolved against the current directory as well.
    o = ResolveNames(ParseArguments({"/Ssub\\b.src", "/Bout\\x.bin", "/V"}), "");
    EXPECT_EQ(o.SrcName, cwd + "\\sub\\b.src");
    EXPECT_EQ(o.BinName, cwd + "\\out\\x.bin");
    EXPECT_EQ(o.IncPath, cwd + "\\sub\\");
    EXPECT_TRUE(o.Verbose);

    // Without /S and without VELK.SRC here, the source beside the program.
    o = ResolveNames(ParseArguments({}), "");
    EXPECT_EQ(o.SrcName, TestProgramDir() + "VELK.SRC");
    EXPECT_EQ(o.BinName, TestProgramDir() + "VELK.KEY");
    // An empty file is enough: only the existence of VELK.SRC in the current directory changes
    // which directory is chosen.
    WriteBytes(dir.File("VELK.SRC"), "");
    o = ResolveNames(ParseArguments({}), "");
    EXPECT_EQ(o.SrcName, cwd + "\\VELK.SRC");
}

}  // namespace
