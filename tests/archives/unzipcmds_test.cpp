/*
 * Tests TUnzipCmds, which turns an unzip-style command line into a TUnzipDcl option block plus
 * archive name, extract directory, include and exclude lists and password, keeps printed output up
 * to a limit, formats listing lines and maps prompt answers to library codes. The first tests
 * drive the class directly, with TFakePrompts supplying scripted window answers. The
 * InfoUnzipCommand fixture then runs whole commands through the library installed as UNZIP32.DLL,
 * whose script variable chooses the callbacks it makes, and reads the log for what TUnzipCmds
 * handed over. UnzipCommands() is one shared instance, so TearDown restores its prompts and
 * progress setting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archives/arcdoubles.h"
#include "archives/arcpathcheck.h"
#include "archives/unzipcmds.h"
#include "archives/zipbuild.h"

namespace {

TEST(UnzipCommandLine, OptionsNamesAndDirectories)
{
    TUnzipCmds c;
    c.Reset();
    // A null line is accepted; the option reference taken next stays valid across Reset and Parse,
    // so later checks read it after each parse.
    c.Parse(nullptr);
    const TUnzipDcl& o = c.Options();

    c.Reset();
    // -o turns on overwriting: noflag becomes 1 and overwrite prompts go off; -d takes the next
    // token as the directory, also exposed as lpszExtractDir.
    c.Parse("-o a.zip -d C:\\out");
    EXPECT_EQ(o.noflag, 1);
    EXPECT_EQ(o.PromptToOverwrite, 0);
    EXPECT_EQ(c.ArchiveName(), "a.zip");
    EXPECT_EQ(c.ExtractDir(), "C:\\out");
    EXPECT_STREQ(o.lpszExtractDir, "C:\\out");

    c.Reset();
    // -d may be joined to its value; tokens after the archive name are includes, with their quotes
    // removed.
    c.Parse("-dC:\\out a.zip b.txt \"c d.txt\"");
    EXPECT_EQ(c.ExtractDir(), "C:\\out");
    EXPECT_EQ(c.ArchiveName(), "a.zip");
    EXPECT_EQ(c.Includes(), (std::vector<std::string>{"b.txt", "c d.txt"}));

    c.Reset();
    c.Parse("a.zip -x *.bak *.tmp");
    EXPECT_EQ(c.Excludes(), (std::vector<std::string>{"*.bak", "*.tmp"}));
    EXPECT_TRUE(c.Includes().empty());
    EXPECT_FALSE(c.HasExtractDir());
    // Without -d lpszExtractDir stays null.
    EXPECT_EQ(o.lpszExtractDir, nullptr);

    c.Reset();
    c.Parse("-dA -d B -d\"C D\" x.zip");
    EXPECT_EQ(c.ExtractDir(), "A") << "the first directory stays";
    EXPECT_EQ(c.ArchiveName(), "x.zip") << "the directory pending after -d took B";
}

TEST(UnzipCommandLine, LetterClustersAndNegation)
{
    // Each case parses one line and checks one field through a member pointer. An archive alone
    // turns on the overwrite prompt, ndflag and C_flag. A doubled minus turns a letter's effect
    // around, as -n against --n shows, and -q-q and -qtq show that fQuiet is not simply the number
    // of q letters.
    struct TCase {
        const char* line;
        int TUnzipDcl::*field;
        int value;
    } cases[] = {
        {"a.zip", &TUnzipDcl::PromptToOverwrite, 1}, {"a.zip", &TUnzipDcl::ndflag, 1},
        {"a.zip", &TUnzipDcl::C_flag, 1},            {"a.zip", &TUnzipDcl::fQuiet, 0},
        {"-q", &TUnzipDcl::fQuiet, 1},               {"-qq", &TUnzipDcl::fQuiet, 2},
        {"-q-q", &TUnzipDcl::fQuiet, 0},             {"-qtq", &TUnzipDcl::fQuiet, 1},
        {"-XX", &TUnzipDcl::fPrivilege, 2},          {"-X", &TUnzipDcl::fPrivilege, 1},
        {"-s", &TUnzipDcl::SpaceToUnderscore, 0},    {"--s", &TUnzipDcl::SpaceToUnderscore, 1},
        {"-n", &TUnzipDcl::noflag, 0},               {"--n", &TUnzipDcl::noflag, 1},
        {"--n", &TUnzipDcl::PromptToOverwrite, 0},   {"--o", &TUnzipDcl::noflag, 0},
        {"-j", &TUnzipDcl::ndflag, 0},               {"--j", &TUnzipDcl::ndflag, 1},
        {"-a", &TUnzipDcl::naflag, 1},               {"-C", &TUnzipDcl::C_flag, 1},
        {"--C", &TUnzipDcl::C_flag, 0},              {"-c", &TUnzipDcl::ncflag, 1},
        {"-t", &TUnzipDcl::ntflag, 1},               {"-l", &TUnzipDcl::nvflag, 1},
        {"-lv", &TUnzipDcl::nvflag, 2},              {"-z", &TUnzipDcl::nzflag, 1},
        {"-Z", &TUnzipDcl::nZIflag, 1},              {"-f", &TUnzipDcl::ExtractOnlyNewer, 1},
        {"-u", &TUnzipDcl::nfflag, 1},               {"-ku", &TUnzipDcl::nfflag, 1},  // unknown letters ignored
    };
    for (const TCase& t : cases) {
        TUnzipCmds c;
        c.Reset();
        c.Parse(t.line);
        EXPECT_EQ(c.Options().*t.field, t.value) << t.line;
    }
    // --i turns prompts off and -i leaves them on.
    TUnzipCmds c;
    c.Parse("--i a.zip");
    EXPECT_FALSE(c.PromptsAllowed());
    c.Reset();
    c.Parse("-i a.zip");
    EXPECT_TRUE(c.PromptsAllowed());
}

TEST(UnzipCommandLine, ExcludeListsPasswordsAndListFiles)
{
    TTempDir dir;
    std::string list = dir.File("names.lst");
    // The list mixes a quoted name, CRLF and LF line ends, an empty line that yields no entry, and
    // a double-byte name.
    WriteBytes(list, "\"one two.txt\"\r\nthree.txt\r\n\r\n\x95\\.txt\n");
    TUnzipCmds c;
    // An option ends the exclude list, so the directory after -d is not
    // swallowed into it.
    c.Parse("a.zip -x *.bak -d out more.txt");
    EXPECT_EQ(c.Excludes(), (std::vector<std::string>{"*.bak"}));
    EXPECT_EQ(c.ExtractDir(), "out");
    EXPECT_EQ(c.Includes(), (std::vector<std::string>{"more.txt"}));

    // The password as a user types it.
    const std::pair<const char*, const char*> passwords[] = {
        {"-P\"a b\" a.zip", "a b"}, {"-Psecret a.zip", "secret"}, {"-P secret a.zip", "secret"},
        {"-Pfirst -Psecond a.zip", "first"}, {"-qP\"x y\"z a.zip", "x yz"}};
    // Quotes are stripped and the rest of the token joined (x yz); -P may take the next token, the
    // first -P wins, and P may follow other letters in a cluster.
    for (auto [line, password] : passwords) {
        c.Reset();
        c.Parse(line);
        EXPECT_EQ(c.Password(), password) << line;
        EXPECT_EQ(c.ArchiveName(), "a.zip") << line;
    }

    c.Reset();
    // @file adds the file's names to the includes and -x@ adds them to the excludes, in order,
    // followed by the quoted -x name.
    c.Parse(("a.zip @" + list + " -x@\"" + list + "\" -x\"z z\"").c_str());
    const std::vector<std::string> names = {"one two.txt", "three.txt", "\x95\\.txt"};
    EXPECT_EQ(c.Includes(), names);
    std::vector<std::string> excluded = names;
    excluded.push_back("z z");
    EXPECT_EQ(c.Excludes(), excluded);
    c.Reset();
    // A list file that cannot be read adds nothing.
    c.Parse(("a.zip @" + dir.File("missing.lst")).c_str());
    EXPECT_TRUE(c.Includes().empty());
}

TEST(UnzipOutput, CutAtTheLimitOnACharacterBoundary)
{
    // Print always reports the whole length as taken, while Output keeps at most limit bytes. When
    // the cut would split a double-byte character its lead byte becomes a blank, and characters
    // are found from the start, so a trail byte that could also lead is not mistaken for a lead. A
    // zero or negative limit keeps nothing.
    struct TCase {
        int limit;
        std::vector<std::string> prints;
        std::string kept;
    } cases[] = {
        {10, {"0123456789ABC"}, "0123456789"},
        {10, {"0123", "456789", "more"}, "0123456789"},
        {3, {"ab\x95\\"}, "ab "},                 // 表 cut in half
        {2, {"\x88\x9F\x88\x9F"}, "\x88\x9F"},    // 亜: its trail byte 0x9F could lead a character
        {3, {"\x88\x9F\x88\x9F"}, "\x88\x9F "},
        {2, {"a", "\x88\x9F"}, "a "},              // cut across two prints
        {0, {"abc"}, ""},
        {-5, {"abc"}, ""},
    };
    for (const TCase& t : cases) {
        TUnzipCmds c;
        c.SetOutputLimit(t.limit);
        for (const std::string& p : t.prints) EXPECT_EQ(c.Print(p.c_str(), p.size()), static_cast<int>(p.size()));
        EXPECT_EQ(c.Output(), t.kept) << t.limit;
    }
}

TEST(UnzipOutput, ListingLines)
{
    // Without -v a line holds size, date as mm-dd-yy, time and name; with -v it adds the method,
    // the second size, the percentage, the CRC in lowercase hex and the mark before the name, and
    // 0x10036 in the percentage position prints as 54%.
    TUnzipCmds c;
    c.SetOutputLimit(1000);
    c.ListingLine(1234, 567, 54, 5, 6, 24, 7, 8, ' ', "x", "Stored", 0, 0);
    EXPECT_EQ(c.Output(), "   1234 05-06-24  07:08   x\r\n");
    c.Reset();
    c.SetOutputLimit(1000);
    c.Parse("-v a.zip");
    c.ListingLine(1234, 567, 0x10036, 5, 6, 24, 7, 8, '*', "dir/name.txt", "Defl:N", 0xABCDEF12, 0);
    EXPECT_EQ(c.Output(), "   1234  Defl:N     567  54%  05-06-24  07:08  abcdef12  *dir/name.txt\r\n");
}

// Prompts answered from a script, counting what was asked.
class TFakePrompts : public TUnzipPrompts {
public:
    // password and replace are the scripted answers, -1 by default; cancel is returned from every
    // progress update; throws makes both prompts throw; the counters record how often each hook
    // ran.
    int password = -1, replace = -1;
    bool cancel = false, throws = false;
    int asked = 0, opened = 0, updated = 0, closed = 0;
    std::function<void()> onReplace;
    int Password(HWND, char* buffer, int size, const char*, const char*) override
    {
        ++asked;
        if (throws) throw std::runtime_error("window failed");
        // Answer 0 means a password was typed, so the buffer is filled, cut to its size by
        // lstrcpynA.
        if (password == 0 && size > 0) lstrcpynA(buffer, "typed", size);
        return password;
    }
    int Replace(HWND, const char*, bool offerRename) override
    {
        ++asked;
        // TUnzipCmds must never offer renaming in the replace prompt.
        EXPECT_FALSE(offerRename);
        // Runs inside the prompt, which lets a test start a nested command while one is running.
        if (onReplace) onReplace();
        if (throws) throw std::runtime_error("window failed");
        return replace;
    }
    void ProgressOpen(HWND) override { ++opened; }
    bool ProgressUpdate(const char*, unsigned long) override
    {
        ++updated;
        return cancel;
    }
    void ProgressClose() override { ++closed; }
};

TEST(UnzipCallbacks, ReplaceAndPasswordAnswers)
{
    TUnzipCmds c;
    TFakePrompts fake;
    c.SetPrompts(&fake);
    // Window answers 0 to 4 map to library codes 100 and 102 to 105, skipping 101; -1 (window
    // closed) maps to 104, like answer 3. For the password, typed gives 0, answers 1 and 2 give -1
    // and -2, and closed gives 5.
    const std::pair<int, int> replaces[] = {{0, 100}, {1, 102}, {2, 103}, {3, 104}, {4, 105}, {-1, 104}};
    for (auto [answer, code] : replaces) {
        fake.replace = answer;
        EXPECT_EQ(c.ReplaceAnswer("f"), code) << answer;
    }
    const std::pair<int, int> passwords[] = {{0, 0}, {1, -1}, {2, -2}, {-1, 5}};
    char buf[16];
    for (auto [answer, code] : passwords) {
        fake.password = answer;
        EXPECT_EQ(c.PasswordAnswer(buf, sizeof buf, "prompt", "e"), code) << answer;
    }
    // A prompt that throws is treated as closed, giving 104 and 5.
    fake.throws = true;
    EXPECT_EQ(c.ReplaceAnswer("f"), 104);
    EXPECT_EQ(c.PasswordAnswer(buf, sizeof buf, "prompt", "e"), 5);
    fake.throws = false;

    // A password given with P is used without asking, cut to the buffer.
    c.Parse("-Plongpassword a.zip");
    // The saved count proves the P password did not call the prompt; the five-byte buffer takes
    // four characters and the terminator.
    int asked = fake.asked;
    char small[5];
    EXPECT_EQ(c.PasswordAnswer(small, sizeof small, "prompt", "e"), 0);
    EXPECT_STREQ(small, "long");
    EXPECT_EQ(fake.asked, asked);

    // Prompts turned off: no window is asked for.
    c.Reset();
    c.Parse("--i a.zip");
    // With prompts off, replace answers 100 and password -1 without asking, and Service returns 0
    // without a progress update.
    EXPECT_EQ(c.ReplaceAnswer("f"), 100);
    EXPECT_EQ(c.PasswordAnswer(buf, sizeof buf, "prompt", "e"), -1);
    EXPECT_EQ(c.Service("f", 1), 0);
    EXPECT_EQ(fake.asked, asked);
    EXPECT_EQ(fake.updated, 0);

    // Without a window layer the library gets the "closed" answers.
    TUnzipCmds bare;
    EXPECT_EQ(bare.ReplaceAnswer("f"), 104);
    EXPECT_EQ(bare.PasswordAnswer(buf, sizeof buf, "prompt", "e"), 5);
}

// Runs commands through the Command entry of the library installed as UNZIP32.DLL; Command
// prefills the buffer with 0x01 bytes, so only text the library terminated is read back.
class InfoUnzipCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_.Install("arcdouble_infozip.dll", "UNZIP32.DLL");
        ASSERT_TRUE(lib().TryEnsureLoaded());
        // The shared UnzipCommands instance gets the scripted prompts; TearDown removes them,
        // turns the progress window back on and clears the script so nothing leaks into the next
        // test.
        UnzipCommands().SetPrompts(&fake_);
        archive_ = env_.Work().File("a.zip");
        WriteBytes(archive_, BuildZip({{"b.txt", "b"}}));
    }
    void TearDown() override
    {
        UnzipCommands().SetPrompts(nullptr);
        UnzipCommands().SetNoProgressWindow(false);
        SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", nullptr);
    }
    TArcLibrary& lib() { return libs_.Get(TArcLibId::InfoUnzip); }
    int Command(const std::string& line, std::string& out, int size = 4096)
    {
        std::string buf(static_cast<std::size_t>(size), '\x01');
        int rc = lib().Command(nullptr, line.c_str(), buf.data(), static_cast<DWORD>(size));
        out = buf.c_str();
        return rc;
    }
    TArcDoubleEnv env_;
    TArcLibraries libs_;
    TFakePrompts fake_;
    std::string archive_;
};

// The script makes the library print, ask replace and password, call service and message, and
// print again. The logged dcl shows the options from -v -o with the archive and the -d directory;
// replace answer 2 maps to 103, the P password reaches the callback only as far as its buffer
// holds, service returns 1 because the fake cancels, and the message comes out as a -v listing
// line between the prints.
TEST_F(InfoUnzipCommand, RecordsCallbacksAndOutput)
{
    fake_.replace = 2;
    fake_.cancel = true;
    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT",
                 "print:hello ;replace:b.txt;password:b.txt;service:b.txt;message:b.txt;print:end");
    std::string out;
    EXPECT_EQ(Command("-v -o -Psecretpw " + archive_ + " -d C:\\out b.txt -x c.txt", out), 0);
    std::string log = env_.Log();
    EXPECT_NE(log.find("Wiz_SingleEntryUnzip dcl 0 0 0 0 0 0 2 0 0 1 1 0 0 1 0 zip=" + archive_ + " dir=C:\\out"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("include b.txt\r\nexclude c.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("replace b.txt -> 103"), std::string::npos) << log;
    EXPECT_NE(log.find("password b.txt -> 0 [secretp]"), std::string::npos) << log;
    EXPECT_NE(log.find("service b.txt -> 1"), std::string::npos) << log;
    EXPECT_EQ(out, "hello    1234  Defl:N     567  54%  05-06-24  07:08  abcdef12  *b.txt\r\nend");
    EXPECT_EQ(fake_.opened, 1);
    EXPECT_EQ(fake_.closed, 1);
    EXPECT_FALSE(lib().GetRunning());
}

// A command started from a prompt of a running command gets kArcBusy while GetRunning is true. The
// next command logs no directory and a declined password, so -d and -P from the earlier line were
// not kept.
TEST_F(InfoUnzipCommand, OneCommandAtATimeAndNothingCarriedOver)
{
    int nested = 0;
    bool runningInside = false;
    fake_.onReplace = [&] {
        runningInside = lib().GetRunning();
        std::string out;
        nested = Command("-o " + archive_, out);
    };
    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", "replace:b.txt");
    std::string out;
    EXPECT_EQ(Command("-Pfirst " + archive_ + " -d D:\\x", out), 0);
    EXPECT_TRUE(runningInside);
    EXPECT_EQ(nested, kArcBusy);
    fake_.onReplace = nullptr;

    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", "password:b.txt");
    env_.ClearLog();
    fake_.password = 1;
    EXPECT_EQ(Command("-t " + archive_, out), 0);
    std::string log = env_.Log();
    EXPECT_NE(log.find("dir=(null)"), std::string::npos) << log;
    EXPECT_NE(log.find("password b.txt -> -1"), std::string::npos) << "no password left from before: " << log;

    // --i: no prompt, and the progress window opens but is never updated.
    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", "replace:b.txt;service:b.txt");
    env_.ClearLog();
    int opened = fake_.opened, updated = fake_.updated;
    // --i answers replace with 100 itself; the progress window still opens but is never updated,
    // and SetNoProgressWindow(true) stops it opening at all.
    EXPECT_EQ(Command("--i " + archive_, out), 0);
    EXPECT_NE(env_.Log().find("replace b.txt -> 100"), std::string::npos) << env_.Log();
    EXPECT_EQ(fake_.opened, opened + 1);
    EXPECT_EQ(fake_.updated, updated);
    UnzipCommands().SetNoProgressWindow(true);
    EXPECT_EQ(Command(archive_, out), 0);
    EXPECT_EQ(fake_.opened, opened + 1);
}

TEST_F(InfoUnzipCommand, OutputBufferLimitAndLibraryAnswer)
{
    // The library's return value 11 is passed back, and an 11-byte buffer keeps ten characters and
    // the terminator.
    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", "print:0123456789abcdef");
    SetDoubleEnv("VELK_ARCDOUBLE_RESULT", "11");
    std::string out;
    EXPECT_EQ(Command(archive_, out, 11), 11);
    EXPECT_EQ(out, "0123456789");
    SetDoubleEnv("VELK_ARCDOUBLE_RESULT", nullptr);
}

TEST_F(InfoUnzipCommand, HostileArchivesAreNotExtracted)
{
    std::string hostile = env_.Work().File("h.zip");
    WriteBytes(hostile, BuildZip({{"ok.txt", "x"}, {"..\\..\\evil.txt", "y"}}));
    std::string out;
    env_.ClearLog();
    // An extraction of an archive with a parent-step member is refused with kArcRefusedHostile
    // before Wiz_SingleEntryUnzip is called, and the output names the member.
    EXPECT_EQ(Command("-o " + hostile + " -d " + env_.Work().File("t"), out), kArcRefusedHostile);
    EXPECT_NE(out.find("..\\..\\evil.txt"), std::string::npos) << out;
    EXPECT_EQ(env_.Log().find("Wiz_SingleEntryUnzip"), std::string::npos);
    // Listing, testing and printing write no files: they go through.
    for (const char* option : {"-l", "-v", "-t", "-z", "-c", "-Z"}) {
        env_.ClearLog();
        EXPECT_EQ(Command(std::string(option) + " " + hostile, out), 0) << option;
        EXPECT_NE(env_.Log().find("Wiz_SingleEntryUnzip"), std::string::npos) << option;
    }
}

}  // namespace
