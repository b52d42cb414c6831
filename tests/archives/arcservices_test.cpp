/*
 * Exercises the archive service functions against the test libraries that TArcDoubleEnv installs
 * under the real library file names, covering loading, archive checks, command output, versions
 * and listings. Each test installs the libraries it needs and calls the id-based services with the
 * shared TArcLibraries set and a TArcRunUse record. That record gathers the libraries a run made
 * available, so UnloadUsedArcLibraries can release them at the end. The log read through
 * env_.Log() shows which library entry points were reached and with what arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archives/arcdoubles.h"
#include "archives/arcpathcheck.h"
#include "archives/arcservices.h"
#include "archives/zipbuild.h"

namespace {

// Gives every test one archive built by SampleZip and one plain text file in the work directory;
// the text file is the input that checks and listings must reject.
class ArcServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        archive_ = env_.Work().File("a.zip");
        WriteBytes(archive_, SampleZip());
        text_ = env_.Work().File("plain.txt");
        WriteBytes(text_, "not an archive");
    }
    TArcDoubleEnv env_;
    TArcLibraries libs_;
    // Records the libraries this test's runs made available; passed to every id-based call and
    // emptied by UnloadUsedArcLibraries.
    TArcRunUse use_;
    std::string archive_, text_;
};

// Tar is loaded before the run and Unlha by it, yet both end up unloaded: a library the run asked
// for is recorded whether or not the run loaded it. Cab has no library installed, so it is neither
// available nor recorded.
TEST_F(ArcServices, ARunUnloadsWhatItMadeAvailable)
{
    env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    env_.Install("arcdouble_Tar.dll", "TAR32.DLL");
    ASSERT_TRUE(libs_.Get(TArcLibId::Tar).TryEnsureLoaded());  // loaded before the run
    EXPECT_TRUE(MakeArcLibraryAvailable(libs_, TArcLibId::Unlha, use_));
    EXPECT_TRUE(MakeArcLibraryAvailable(libs_, TArcLibId::Tar, use_));
    EXPECT_FALSE(MakeArcLibraryAvailable(libs_, TArcLibId::Cab, use_));
    EXPECT_TRUE(use_.used.test(static_cast<int>(TArcLibId::Unlha)));
    EXPECT_FALSE(use_.used.test(static_cast<int>(TArcLibId::Cab)));
    UnloadUsedArcLibraries(libs_, use_);
    EXPECT_FALSE(libs_.Get(TArcLibId::Unlha).Loaded());
    EXPECT_FALSE(libs_.Get(TArcLibId::Tar).Loaded());
    EXPECT_TRUE(use_.used.none());
}

TEST_F(ArcServices, ArchiveChecks)
{
    env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    EXPECT_TRUE(CheckArchiveWith(libs_, TArcLibId::Unlha, archive_, 1, use_));
    EXPECT_FALSE(CheckArchiveWith(libs_, TArcLibId::Unlha, text_, 1, use_));
    // No Cab library is installed, so the check fails without reaching any library.
    EXPECT_FALSE(CheckArchiveWith(libs_, TArcLibId::Cab, archive_, 1, use_));
    // The library logs the archive path and the mode, showing the mode is passed through
    // unchanged.
    EXPECT_NE(env_.Log().find("CheckArchive " + archive_ + " mode=1"), std::string::npos);
    UnloadUsedArcLibraries(libs_, use_);

    // The file-based check loads the library from a path or a bare name; a wrong name ("Nope"), a
    // non-archive or a missing file gives false, and the module is not left loaded.
    std::string dll = env_.LibDir().File("UNLHA32.DLL");
    EXPECT_TRUE(CheckArcByFile(dll, "Unlha", archive_, 0));
    EXPECT_TRUE(CheckArcByFile("UNLHA32.DLL", "Unlha", archive_, 0)) << "a bare name is searched safely";
    EXPECT_FALSE(CheckArcByFile(dll, "Unlha", text_, 0));
    EXPECT_FALSE(CheckArcByFile(dll, "Nope", archive_, 0));
    EXPECT_FALSE(CheckArcByFile(env_.Work().File("none.dll"), "Unlha", archive_, 0));
    EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr) << "unloaded after the check";
}

TEST_F(ArcServices, CommandsAppendTheirOutput)
{
    // Each pair is raw output and what AppendArcOutput adds to an empty result: a bare LF or a
    // trailing lone CR becomes CRLF, an existing CRLF stays, and one more CRLF is always added, so
    // "" adds one line end and "\n\n" adds three.
    const std::pair<std::string, std::string> ends[] = {
        {"a\nb", "a\r\nb\r\n"}, {"a\r\nb\r", "a\r\nb\r\n\r\n"}, {"", "\r\n"}, {"\n\n", "\r\n\r\n\r\n"}};
    for (const auto& [in, out] : ends) {
        std::string result;
        AppendArcOutput(result, in);
        EXPECT_EQ(result, out);
    }
    env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    std::string arcResult = "before\r\n";
    EXPECT_EQ(RunArchiverCommand(libs_, TArcLibId::Unlha, nullptr, "l " + archive_, use_, arcResult), 0);
    EXPECT_EQ(RunArchiverCommand(libs_, TArcLibId::Unlha, nullptr, "echo", use_, arcResult), 0);
    // Each command's output is appended after what arcResult already held, each ending with the
    // extra CRLF: four listed names, then the echoed text.
    EXPECT_EQ(arcResult, "before\r\ndir/\r\ndir/in.txt\r\ntop.txt\r\nold.bin\r\n\r\necho\r\n\r\n");
    // The output buffer size handed to the library is read back from the log and must be exactly
    // 131071.
    EXPECT_NE(env_.Log().find("size=131071"), std::string::npos) << env_.Log();
    // -1 means the library could not be made available.
    EXPECT_EQ(RunArchiverCommand(libs_, TArcLibId::Cab, nullptr, "l " + archive_, use_, arcResult), -1);
    // With this variable set the library reports itself busy and the service passes kArcBusy on;
    // clearing it keeps later calls unaffected.
    SetDoubleEnv("VELK_ARCDOUBLE_BUSY", "1");
    EXPECT_EQ(RunArchiverCommand(libs_, TArcLibId::Unlha, nullptr, "echo", use_, arcResult), kArcBusy);
    SetDoubleEnv("VELK_ARCDOUBLE_BUSY", nullptr);

    // An extraction from an archive with a drive-letter member is refused with kArcRefusedHostile,
    // and the refusal text naming the member lands in the result.
    std::string hostile = env_.Work().File("h.zip");
    WriteBytes(hostile, BuildZip({{"C:\\evil.txt", "x"}}));
    arcResult.clear();
    EXPECT_EQ(RunArchiverCommand(libs_, TArcLibId::Unlha, nullptr, "x " + hostile + " out\\", use_, arcResult),
              kArcRefusedHostile);
    EXPECT_NE(arcResult.find("C:\\evil.txt"), std::string::npos);
    UnloadUsedArcLibraries(libs_, use_);

    // RunArcDllCommand works from a library path and name without a use record; a wrong name or a
    // missing file gives -1.
    std::string tar = env_.LibDir().File("TAR32.DLL");
    env_.Install("arcdouble_Tar.dll", "TAR32.DLL");
    arcResult.clear();
    EXPECT_EQ(RunArcDllCommand(tar, "Tar", nullptr, "hello", arcResult), 0);
    EXPECT_EQ(arcResult, "hello\r\n\r\n");
    EXPECT_EQ(RunArcDllCommand(tar, "Nope", nullptr, "hello", arcResult), -1);
    EXPECT_EQ(RunArcDllCommand(env_.Work().File("none.dll"), "Tar", nullptr, "hello", arcResult), -1);
    env_.ClearLog();
    EXPECT_EQ(RunArcDllCommand(tar, "Tar", nullptr, "x " + hostile + " out\\", arcResult), kArcRefusedHostile);
    // The hostile archive is judged by opening it through the library's own listing calls, and no
    // Command is logged, so the library never runs the extraction.
    EXPECT_NE(env_.Log().find("OpenArchive " + hostile), std::string::npos)
        << "judged through the file's own listing: " << env_.Log();
    EXPECT_EQ(env_.Log().find("Command"), std::string::npos);
}

TEST_F(ArcServices, Versions)
{
    env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    env_.Install("arcdouble_Tar.dll", "TAR32.DLL");
    // The id-based Tar subversion is -1 even though the file-based read of the same TAR32.DLL
    // below gives 7; Cab has no library and gives -1.
    EXPECT_EQ(ArcLibraryVersion(libs_, TArcLibId::Unlha, use_), 999);
    EXPECT_EQ(ArcLibrarySubVersion(libs_, TArcLibId::Unlha, use_), 7);
    EXPECT_EQ(ArcLibrarySubVersion(libs_, TArcLibId::Tar, use_), -1);
    EXPECT_EQ(ArcLibraryVersion(libs_, TArcLibId::Cab, use_), -1);
    UnloadUsedArcLibraries(libs_, use_);
    int v = 0, s = 0;
    ArcDllVersions(env_.LibDir().File("UNLHA32.DLL"), "Unlha", v, s);
    EXPECT_EQ(v, 999);
    EXPECT_EQ(s, 7);
    ArcDllVersions(env_.LibDir().File("TAR32.DLL"), "Tar", v, s);
    EXPECT_EQ(v, 999);
    EXPECT_EQ(s, 7);
    // Reading TAR32.DLL with the Unlha name fails, and both outputs are set to -1 rather than left
    // at their previous values.
    ArcDllVersions(env_.LibDir().File("TAR32.DLL"), "Unlha", v, s);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(s, -1);
}

TEST_F(ArcServices, ListingsAsTextLines)
{
    env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    std::vector<std::string> lines;
    // Keeps names longer than four characters that end in .txt; passed as the name filter.
    auto txt = [](const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".txt"; };
    // With the filter and mode 63 two lines come back; lines[1] holds tab-separated name, two
    // sizes, date, time, attribute letters and the CRC-32 of the content as eight uppercase hex
    // digits.
    EXPECT_EQ(ListArchiveWith(libs_, TArcLibId::Unlha, nullptr, archive_, txt, 63, use_, lines), 0);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08lX", static_cast<unsigned long>(Crc32("top")));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], std::string("top.txt\t3\t3\t2025/01/01\t12:00:00\t-a----\t") + crc);
    // The mode the archive was opened with and the wildcard of the first search are read back from
    // the log.
    EXPECT_NE(env_.Log().find("mode=08800200"), std::string::npos);
    EXPECT_NE(env_.Log().find("FindFirst *.*"), std::string::npos);

    // Mode 4|8 gives name, date and time only, for every member in listing order; old.bin carries
    // the date 1980/01/01.
    EXPECT_EQ(ListArchiveWith(libs_, TArcLibId::Unlha, nullptr, archive_, nullptr, 4 | 8, use_, lines), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"dir/\t2025/01/01\t12:00:00", "dir/in.txt\t2025/01/01\t12:00:00",
                                               "top.txt\t2025/01/01\t12:00:00", "old.bin\t1980/01/01\t00:00:00"}));
    // A file that is not an archive returns 1 and leaves lines empty; an unavailable library
    // returns -1.
    EXPECT_EQ(ListArchiveWith(libs_, TArcLibId::Unlha, nullptr, text_, nullptr, 0, use_, lines), 1);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ListArchiveWith(libs_, TArcLibId::Cab, nullptr, archive_, nullptr, 0, use_, lines), -1);

    // Each library gets its own wildcard for the first search: the Unrar library logs "*" and the
    // Tar library a null pattern.
    const std::pair<const char*, const char*> wildcards[] = {{"arcdouble_Unrar.dll", "FindFirst *\r\n"},
                                                             {"arcdouble_Tar.dll", "FindFirst (null)"}};
    env_.Install("arcdouble_empty.dll", "UNRAR.DLL");
    for (auto [dbl, logged] : wildcards) {
        TArcLibId id = std::string(dbl).find("Tar") != std::string::npos ? TArcLibId::Tar : TArcLibId::Unrar;
        env_.Install(dbl, ArcLibDesc(id).fileName);
        env_.ClearLog();
        EXPECT_EQ(ListArchiveWith(libs_, id, nullptr, archive_, nullptr, 0, use_, lines), 0);
        EXPECT_NE(env_.Log().find(logged), std::string::npos) << env_.Log();
    }

    // ZipList: no library at all, then the Info-ZIP flavour and its reader.
    UnloadUsedArcLibraries(libs_, use_);
    // Without any library ZipList returns -1; once UNZIP32.DLL is installed it lists name and size
    // per line and records InfoUnzip as used.
    EXPECT_EQ(ListZipArchive(libs_, nullptr, archive_, nullptr, 1, use_, lines), -1);
    env_.Install("arcdouble_infozip.dll", "UNZIP32.DLL");
    EXPECT_EQ(ListZipArchive(libs_, nullptr, archive_, nullptr, 1, use_, lines), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"dir/\t0", "dir/in.txt\t5", "top.txt\t3", "old.bin\t2"}));
    EXPECT_TRUE(use_.used.test(static_cast<int>(TArcLibId::InfoUnzip)));
    UnloadUsedArcLibraries(libs_, use_);

    // Mode 32 yields one line per member, and a name that does not match the library's entry
    // points gives -1.
    EXPECT_EQ(ListArchiveByFile(env_.LibDir().File("UNLHA32.DLL"), "Unlha", nullptr, archive_, nullptr, 32, lines), 0);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(ListArchiveByFile(env_.LibDir().File("UNLHA32.DLL"), "Tar", nullptr, archive_, nullptr, 0, lines), -1);
}

}  // namespace
