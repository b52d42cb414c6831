#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archives/arcdoubles.h"
#include "archives/arcpathcheck.h"
#include "archives/zipbuild.h"

namespace {

struct THazardCase {
    const char* name;
    TMemberHazard hazard;
};

// Hostile member names, and what each would do if a library wrote it as
// it stands.
const THazardCase kHostile[] = {
    {"../escaped.txt", TMemberHazard::ParentStep},
    {"..\\escaped.txt", TMemberHazard::ParentStep},
    {"a/../../escaped.txt", TMemberHazard::ParentStep},
    {"a\\b\\..\\..\\..\\escaped.txt", TMemberHazard::ParentStep},
    {"..", TMemberHazard::ParentStep},
    {"a/..", TMemberHazard::ParentStep},
    {".. /escaped.txt", TMemberHazard::ParentStep},   // trailing blanks are dropped by the system
    {"... \\escaped.txt", TMemberHazard::ParentStep},
    {"/etc/escaped.txt", TMemberHazard::Rooted},
    {"\\Windows\\escaped.txt", TMemberHazard::Rooted},
    {"C:\\escaped.txt", TMemberHazard::DriveOrStream},
    {"C:escaped.txt", TMemberHazard::DriveOrStream},
    {"a/C:/escaped.txt", TMemberHazard::DriveOrStream},
    {"file.txt:stream", TMemberHazard::DriveOrStream},
    {"\\\\server\\share\\escaped.txt", TMemberHazard::Unc},
    {"//server/share/escaped.txt", TMemberHazard::Unc},
    {"\\/server/escaped.txt", TMemberHazard::Unc},
    // 表 is 0x95 0x5C: read byte by byte its trail byte is a separator, so
    // "表..\x" climbs out for a library that does not know double-byte
    // characters.
    {"\x95\\..\\escaped.txt", TMemberHazard::ParentStep},
    {"a/\x95\\..", TMemberHazard::ParentStep},
    // A lead byte followed by a byte that is no trail byte: a strict reader
    // sees ".." after it.
    {"\x81/../escaped.txt", TMemberHazard::ParentStep},
    {"", TMemberHazard::Empty},
};

const char* const kSafe[] = {
    "a.txt", "dir/sub/file.txt", "dir\\file", "...txt", "a..b", ".hidden", "./a.txt", "a/./b",
    "\x95\\.txt",                // 表.txt
    "\x95\\\x8E\xA6\\\x83\\.txt",  // 表示\ソ.txt
    "\x83\\",                    // ソ
    "dir/",
};

TEST(ArcPathCheck, HostileMemberNames)
{
    for (const THazardCase& c : kHostile) {
        EXPECT_EQ(MemberPathHazard(c.name), c.hazard) << c.name;
        EXPECT_EQ(SafeExtractPath("C:\\target", c.name), "") << c.name;
    }
    for (const char* name : kSafe) EXPECT_EQ(MemberPathHazard(name), TMemberHazard::None) << name;
    EXPECT_EQ(SafeExtractPath("C:\\target", "dir/sub/file.txt"), "C:\\target\\dir\\sub\\file.txt");
    EXPECT_EQ(SafeExtractPath("C:\\target\\", "\x95\\.txt"), "C:\\target\\\x95\\.txt");
}

TEST(ArcPathCheck, CommandLineTokens)
{
    EXPECT_EQ(SplitCommandLine("x \"my archive.lzh\"  out\\ \"a b\".txt"),
              (std::vector<std::string>{"x", "my archive.lzh", "out\\", "a b.txt"}));
    EXPECT_EQ(SplitCommandLine(""), std::vector<std::string>{});
    EXPECT_EQ(SplitCommandLine("x \"\""), (std::vector<std::string>{"x", ""}));
}

class ArcExtractGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
        ASSERT_TRUE(lib().TryEnsureLoaded());
        target_ = env_.Work().File("target");
        CreateDirectoryA(target_.c_str(), nullptr);
    }
    TArcLibrary& lib() { return libs_.Get(TArcLibId::Unlha); }
    std::string Archive(const std::string& memberName)
    {
        std::string path = env_.Work().File("hostile.zip");
        WriteBytes(path, BuildZip({{"fine.txt", "fine"}, {memberName, "escaped"}}));
        return path;
    }
    TArcDoubleEnv env_;
    TArcLibraries libs_;
    std::string target_;
};

TEST_F(ArcExtractGuard, TheDoubleReallyWritesWhereAMemberSays)
{
    // Without the guard the careless library writes outside the target:
    // the refusal below is what keeps that from happening.
    std::string arc = Archive("../escaped.txt");
    char out[256];
    ASSERT_EQ(lib().Command(nullptr, ("x " + arc + " " + target_ + "\\").c_str(), out, sizeof out), 0);
    EXPECT_TRUE(PathExists(env_.Work().File("escaped.txt")));
}

TEST_F(ArcExtractGuard, HostileArchivesAreRefusedBeforeTheLibraryIsAsked)
{
    for (const THazardCase& c : kHostile) {
        if (!*c.name) continue;
        SCOPED_TRACE(c.name);
        std::string arc = Archive(c.name);
        env_.ClearLog();
        std::string output;
        int rc = GuardedArchiverCommand(lib(), nullptr, "x " + arc + " " + target_ + "\\", output);
        EXPECT_EQ(rc, kArcRefusedHostile);
        EXPECT_NE(output.find(c.name), std::string::npos) << output;
        EXPECT_NE(output.find(MemberHazardText(c.hazard)), std::string::npos) << output;
        EXPECT_EQ(env_.Log().find("Command"), std::string::npos) << env_.Log();
        EXPECT_FALSE(PathExists(env_.Work().File("escaped.txt")));
        EXPECT_FALSE(PathExists(target_ + "\\fine.txt")) << "nothing of a refused archive is written";
    }
    // Every file the line names is judged, not only the first one.
    std::string plain = env_.Work().File("notes.txt");
    WriteBytes(plain, "plain text");
    std::string output;
    EXPECT_EQ(GuardedArchiverCommand(lib(), nullptr, "x " + plain + " " + Archive("../x") + " " + target_ + "\\",
                                     output),
              kArcRefusedHostile);
    // The built-in reader judges archives the library cannot list.
    lib().Unload();
    env_.Install("arcdouble_Unlha_minimal.dll", "UNLHA32.DLL");
    ASSERT_TRUE(lib().TryEnsureLoaded());
    EXPECT_EQ(GuardedArchiverCommand(lib(), nullptr, "x " + Archive("..\\x") + " " + target_ + "\\", output),
              kArcRefusedHostile);
}

TEST_F(ArcExtractGuard, SoundArchivesGoThrough)
{
    std::string arc = Archive("sub/\x95\\.txt");
    std::string output;
    EXPECT_EQ(GuardedArchiverCommand(lib(), nullptr, "x " + arc + " " + target_ + "\\", output), 0);
    EXPECT_EQ(output, "extracted\n");
    EXPECT_EQ(ReadBytes(target_ + "\\fine.txt"), "fine");
    EXPECT_EQ(ReadBytes(target_ + "\\sub\\\x95\\.txt"), "escaped");
    EXPECT_NE(env_.Log().find("Command x " + arc), std::string::npos);
    // Commands that name no archive are passed on as they are.
    EXPECT_EQ(GuardedArchiverCommand(lib(), nullptr, "-v nothing-here", output), 0);
    EXPECT_EQ(output, "-v nothing-here\n");
}

}  // namespace
