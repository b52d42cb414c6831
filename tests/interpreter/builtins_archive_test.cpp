// The archive builtins and conditions as VTL calls, through the library
// doubles: commands and $_ARC_RESULT, versions, listings, the library and
// archive conditions, response files, and unloading at the end of a run.
#include <gtest/gtest.h>

#include <windows.h>

#include "archives/arcdoubles.h"
#include "archives/zipbuild.h"
#include "interpreter/panelist.h"
#include "interpreter/vtlfixture.h"

using namespace interpreter;
using namespace kb;

namespace {

// Asks the shared library registry whether the library is loaded at this moment; the tests use it
// after a run to check that the run's end unloaded what it used and left other libraries alone.
bool Loaded(TArcLibId id) { return ArcLibraries().Get(id).Loaded(); }

// Each test installs library doubles with env.Install, runs statements through Run, and then
// checks the globals, the run-end record in host.runEnds and the doubles' call log from env.Log().
class ArchiveBuiltins : public TVtlTest {
protected:
    // The doubles' environment: Work() holds the archives and other files, LibDir() holds the
    // installed doubles, and Install, Remove and ClearLog change them between runs.
    TArcDoubleEnv env;
    // A sample zip with a non-ASCII name, and a plain file that no library accepts, so conditions
    // and listings can be checked both when they hold and when they fail.
    std::string archive, text;

    void SetUp() override
    {
        Globals(4, 3);
        // The array starts with the single item "untouched", so a listing that leaves it alone can
        // be told apart from one that empties it to a single "".
        program.strArrays.push_back({"$a", {"untouched"}});
        // The run-end record numbers libraries from 0 ("archiver 0" is UNLHA32.DLL), while
        // UnloadArcDll(1) is what unloads UNLHA32.DLL, so the callback adds one before calling the
        // registry.
        host.onUnloadArchiver = [](int library) { ArcLibraries().Unload(library + 1); };
        archive = env.Work().File("書庫.zip");
        WriteBytes(archive, SampleZip());
        text = env.Work().File("plain.txt");
        WriteBytes(text, "not an archive");
    }
    // Runs after every test, including tests that load libraries straight through TryEnsureLoaded,
    // outside any run.
    void TearDown() override { ArcLibraries().Unload(0); }

    // Clears what the host recorded, so each run's checks see only that run's own lines and run
    // ends.
    void Run(const std::vector<TCode>& statements)
    {
        host.lines.clear();
        host.runEnds.clear();
        Init(statements);
        // Any shown line, including a script error, fails the test; tests that expect an error
        // call Init directly instead.
        EXPECT_EQ(host.lines, Lines{});
    }
    // Stores #_RESULT right after a call, so that several calls' results can be checked once the
    // run is over.
    TCode Result(int n) { return SetNum(GN(n), SysNum("#_RESULT")); }
    // #gN = 1 when the condition term holds, else 0.
    TCode Holds(int n, const TCode& term) { return IfElse(Cond({term}), Block({SetNum(GN(n), Num(1))}), Block({SetNum(GN(n), Num(0))})); }
    // The items of $a, the one string array pushed in SetUp.
    const std::vector<std::string>& Array() { return vtl.GlobalStrArrays.at(0)->Items; }
};

}  // namespace

TEST_F(ArchiveBuiltins, CommandsGatherTheirOutputUntilCleared)
{
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    // $_ARC_RESULT keeps gathering output across calls: the listing and the echo both land there,
    // while Cab, whose library is missing, gives -1 and adds nothing.
    Run({Call("Unlha", {Str("l " + archive)}), Result(0), Call("Unlha", {Str("echo")}), Result(1),
         Call("Cab", {Str("l " + archive)}), Result(2), SetStr(GS(0), SysStr("$_ARC_RESULT")), Call("ClearArcBuf"),
         SetStr(GS(1), SysStr("$_ARC_RESULT"))});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(G(2), -1) << "CAB32.DLL is not there";
    // Each command's output is followed by its own line end, so the listing's last name is
    // followed by an empty line before the echo.
    EXPECT_EQ(S(0), "dir/\r\ndir/in.txt\r\ntop.txt\r\nold.bin\r\n\r\necho\r\n\r\n");
    EXPECT_EQ(S(1), "");
    // The log shows the buffer size the library was given for its output.
    EXPECT_NE(env.Log().find("Command echo size=131071"), std::string::npos) << env.Log();
    // The run loaded UNLHA32.DLL, and its end unloaded it.
    EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "archiver 0", "after"}));
    EXPECT_FALSE(Loaded(TArcLibId::Unlha));
    EXPECT_NE(env.Log().find("Unlha unloaded"), std::string::npos);

    // The library is given 131,071 bytes, and what it writes there is kept
    // even without a closing NUL.
    Run({Call("Unlha", {Str("big 1000")}), Call("Unlha", {Str("big 131071")}), Call("Unlha", {Str("big 200000")}),
         SetStr(GS(0), SysStr("$_ARC_RESULT"))});
    // Writes of 131,071 and 200,000 bytes both come back as 131,071 x's plus a line end, so the
    // total is 1000 + 2 + 2 × (131,071 + 2) = 263,148 bytes.
    const std::string full = std::string(131071, 'x') + "\r\n";
    EXPECT_EQ(S(0).size(), 1002 + 2 * full.size());
    EXPECT_EQ(S(0), std::string(1000, 'x') + "\r\n" + full + full);

    // A busy library's answer is the result, and its (empty) output still
    // ends with a line end.
    SetDoubleEnv("VELK_ARCDOUBLE_BUSY", "1");
    // The double answers busy here, and its answer comes back as #_RESULT unchanged.
    Run({Call("Unlha", {Str("x " + archive + " C:\\")}), Result(0), SetStr(GS(0), SysStr("$_ARC_RESULT"))});
    EXPECT_EQ(G(0), 32799);
    EXPECT_EQ(S(0), "\r\n");
}

TEST_F(ArchiveBuiltins, ArcDllCallsAnyEntryOfAnyFile)
{
    // ArcDll takes a file path and an entry prefix, so the library need not be in the registry at
    // all.
    env.Install("arcdouble_Tar.dll", "TAR32.DLL");
    const std::string dll = env.LibDir().File("TAR32.DLL");
    // An entry name the file lacks and a file that does not exist both give -1, and only the
    // successful call's output reaches $_ARC_RESULT.
    Run({Call("ArcDll", {Str(dll), Str("Tar"), Str("echo one")}), Result(0),
         Call("ArcDll", {Str(dll), Str("NoSuchEntry"), Str("echo two")}), Result(1),
         Call("ArcDll", {Str(env.Work().File("none.dll")), Str("Tar"), Str("echo")}), Result(2),
         SetStr(GS(0), SysStr("$_ARC_RESULT"))});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), -1);
    EXPECT_EQ(G(2), -1);
    EXPECT_EQ(S(0), "echo one\r\n\r\n");
    // ArcDll loads the file for this one call and frees it straight away, so nothing is left for
    // the run's end to unload.
    EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr) << "unloaded after the call";
    EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "after"})) << "no library of the run's";
}

TEST_F(ArchiveBuiltins, VersionsOfLoadableLibrariesOnly)
{
    // The 7-Zip double is installed under the name the registry loads for 7-Zip.
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    env.Install("arcdouble_SevenZip.dll", "7-zip32.DLL");
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "1234");
    // The version comes from VELK_ARCDOUBLE_VERSION; the 7-Zip double's sub-version of 7 does not
    // come from that variable; CAB32.DLL is not installed, so CabVer gives -1.
    Run({Call("UnlhaVer", {GN(0)}), Call("SevenZipSubVer", {GN(1)}), Call("CabVer", {GN(2)})});
    EXPECT_EQ(G(0), 1234);
    EXPECT_EQ(G(1), 7);
    EXPECT_EQ(G(2), -1);
    EXPECT_FALSE(Loaded(TArcLibId::Unlha));
    EXPECT_FALSE(Loaded(TArcLibId::SevenZip));
    // Each library that answered a version query counts as used by the run and is unloaded at its
    // end: 0 for UNLHA32.DLL and 13 for 7-zip32.DLL.
    EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "archiver 0", "archiver 13", "after"}));
}

TEST_F(ArchiveBuiltins, ArcDllVersionsGivesMinusOneForWhatIsMissing)
{
    env.Install("arcdouble_Unlha_minimal.dll", "MIN.DLL");
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "321");
    // ArcDllVersions writes both the version and the sub-version, using -1 for each one it cannot
    // get, including both when the file itself is missing.
    Run({Call("ArcDllVersions", {Str(env.LibDir().File("MIN.DLL")), Str("Unlha"), GN(0), GN(1)}),
         Call("ArcDllVersions", {Str(env.Work().File("none.dll")), Str("Unlha"), GN(2), GN(3)})});
    EXPECT_EQ(G(0), 321);
    EXPECT_EQ(G(1), -1) << "the minimal library has no GetSubVersion";
    EXPECT_EQ(G(2), -1);
    EXPECT_EQ(G(3), -1);
}

TEST_F(ArchiveBuiltins, ATooOldLibraryCountsAsMissing)
{
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    // A reported version of 127 is refused here, while 250, 999 and 1234 are accepted in the other
    // tests.
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "127");
    // The too-old library is treated as missing everywhere: the version query, the Use condition
    // and the command itself.
    Run({Call("UnlhaVer", {GN(0)}), Holds(1, Term("UseUnlha", {})), Call("Unlha", {Str("echo")}), Result(2)});
    EXPECT_EQ(G(0), -1);
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(G(2), -1);
    // No archiver entry appears, so a library refused for its version is not counted as used by
    // the run.
    EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "after"}));
}

TEST_F(ArchiveBuiltins, ListingsWithFieldsAndFilters)
{
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    // A listing's pattern, its match mode, the bit set of extra fields to show, and the lines
    // expected in $a.
    struct TCase {
        std::string pattern;
        int mode, fields;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 0, 0, {"dir/", "dir/in.txt", "top.txt", "old.bin"}},
        {"/in|top", 0, 1 | 2, {"dir/in.txt\t5\t5", "top.txt\t3\t3"}},
        {"ＴＯＰ", 1, 0, {"top.txt"}},  // the fuzzy dictionary: full-width and case
        {"*.TXT", 2, 0, {""}},          // the mask with case: no entry passes
        {"*.TXT", 3, 4 | 8, {"dir/in.txt\t2025/01/01\t12:00:00", "top.txt\t2025/01/01\t12:00:00"}},
        {"old.*", 3, 4 | 8 | 16 | 32, {"old.bin\t1980/01/01\t00:00:00\t-a----\t" + [] {
             // Field 32 shows the CRC as 8 upper-case hex digits; here it is computed from "zz",
             // the content the listed old.bin has in the sample archive.
             char b[16];
             std::snprintf(b, sizeof b, "%08lX", static_cast<unsigned long>(Crc32("zz")));
             return std::string(b);
         }()}},
        {"[", 3, 0, {""}},  // a malformed mask lets nothing pass
    };
    for (const TCase& c : cases) {
        // Each case is a run of its own, so the array is rewritten and #_RESULT is 0 every time.
        Run({Call("LzhList", {Whole(GSA(0)), Str(archive), Str(c.pattern), Num(c.mode), Num(c.fields)}), Result(0)});
        EXPECT_EQ(G(0), 0) << c.pattern;
        EXPECT_EQ(Array(), c.lines) << c.pattern << " mode " << c.mode;
    }
    // Every listing opened the archive with the same mode value and asked the library for all
    // entries with "*.*", filtering the names itself.
    EXPECT_NE(env.Log().find("OpenArchive " + archive + " mode=08800200"), std::string::npos);
    EXPECT_NE(env.Log().find("FindFirst *.*"), std::string::npos);

    // The regular expression's match is noted, and a bad one ends the run.
    Run({Call("LzhList", {Whole(GSA(0)), Str(archive), Str("x"), Num(0), Num(0)}),
         SetNum(GN(1), SysNum("#_RSTART")), SetNum(GN(2), SysNum("#_RLENGTH"))});
    // After a regular-expression listing, #_RSTART reflects the last name tested, so a final miss
    // leaves it at 0.
    EXPECT_EQ(G(1), 0) << "the last name tested, old.bin, has no x";
    Run({Call("LzhList", {Whole(GSA(0)), Str(archive), Str("i"), Num(0), Num(0)}),
         SetNum(GN(1), SysNum("#_RSTART")), SetNum(GN(2), SysNum("#_RLENGTH"))});
    // "i" matches at the sixth character of "old.bin" (o-l-d-.-b-i), so #_RSTART counts from 1 and
    // #_RLENGTH is 1.
    EXPECT_EQ(G(1), 6);  // old.bin
    EXPECT_EQ(G(2), 1);
    host.lines.clear();
    // "(" is not a valid regular expression; Init is called directly because Run would fail on the
    // error line.
    Init({Call("LzhList", {Whole(GSA(0)), Str(archive), Str("("), Num(0), Num(0)})});
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0].rfind(GrammarError(""), 0), 0u) << host.lines[0];
    // The archive opened last must be closed after that opening, even though the run ended in an
    // error.
    const std::string log = env.Log();
    EXPECT_NE(log.find("CloseArchive", log.rfind("OpenArchive")), std::string::npos)
        << "the archive is closed on the way out";
}

TEST_F(ArchiveBuiltins, ListingFailures)
{
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    // Not an archive: 1 and an emptied array.
    Run({Call("LzhList", {Whole(GSA(0)), Str(text), Str(""), Num(0), Num(0)}), Result(0)});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(Array(), std::vector<std::string>{""});
    // No library: -1 and the array as it was.
    Run({Call("CabList", {Whole(GSA(0)), Str(archive), Str(""), Num(0), Num(0)}), Result(0)});
    EXPECT_EQ(G(0), -1);
    EXPECT_EQ(Array(), std::vector<std::string>{"untouched"});
}

TEST_F(ArchiveBuiltins, EachListBuiltinUsesItsLibraryAndWildcard)
{
    // The builtin, the double installed under the library's file name, the text its FindFirst call
    // logs, and the library number the run end records.
    struct TCase {
        const char* builtin;
        const char* double_;
        const char* file;
        const char* wildcard;
        int library;  // the run's end unloads it
    } cases[] = {
        {"TarList", "arcdouble_Tar.dll", "TAR32.DLL", "FindFirst (null)", 2},
        {"RarList", "arcdouble_Unrar.dll", "UNRAR32.DLL", "FindFirst *\r\n", 7},
        {"BgaList", "arcdouble_Bga.dll", "BGA32.DLL", "FindFirst *\r\n", 11},
        {"IsoList", "arcdouble_UnIso.dll", "UnIso32.DLL", "FindFirst *.*", 14},
        {"ZipList", "arcdouble_UnZip.dll", "UNZIP32.DLL", "FindFirst *.*", 1},
    };
    env.Install("arcdouble_empty.dll", "UNRAR.DLL");
    for (const TCase& c : cases) {
        env.Install(c.double_, c.file);
        env.ClearLog();
        // Pattern "top" in mode 0 with field 1 keeps only top.txt and its size of 3.
        Run({Call(c.builtin, {Whole(GSA(0)), Str(archive), Str("top"), Num(0), Num(1)}), Result(0)});
        EXPECT_EQ(G(0), 0) << c.builtin;
        EXPECT_EQ(Array(), std::vector<std::string>{"top.txt\t3"}) << c.builtin;
        EXPECT_NE(env.Log().find(c.wildcard), std::string::npos) << c.builtin << "\n" << env.Log();
        // The doubles from earlier cases are still installed, yet the run end records only the
        // library this builtin used.
        EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "archiver " + std::to_string(c.library), "after"}))
            << c.builtin;
    }
}

TEST_F(ArchiveBuiltins, ArcListThroughAFileAndPrefix)
{
    env.Install("arcdouble_Cab.dll", "ANY.DLL");
    const std::string dll = env.LibDir().File("ANY.DLL");
    // A prefix of "Nope" names no entry in the file, so the second call gives -1 and leaves the
    // array as the first call filled it.
    Run({Call("ArcList", {Str(dll), Str("Cab"), Str(""), Whole(GSA(0)), Str(archive), Str("*.txt"), Num(3), Num(0)}),
         Result(0), Call("ArcList", {Str(dll), Str("Nope"), Str(""), Whole(GSA(0)), Str(archive), Str(""), Num(0), Num(0)}),
         Result(1)});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), -1);
    EXPECT_EQ(Array(), (std::vector<std::string>{"dir/in.txt", "top.txt"})) << "unchanged by the failed call";
    EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr);
}

TEST_F(ArchiveBuiltins, LibraryAndArchiveConditions)
{
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    env.Install("arcdouble_Cab.dll", "ANY.DLL");
    const std::string dll = env.LibDir().File("ANY.DLL");
    // CheckLZH passes its mode on to the library, as the logged mode=3 shows.
    Run({Holds(0, Term("UseUnlha", {})), Holds(1, Term("UseTar", {})), Holds(2, Term("CheckLZH", {Str(archive), Num(3)})),
         Holds(3, Term("CheckLZH", {Str(text), Num(0)}))});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(G(2), 1);
    EXPECT_EQ(G(3), 0);
    EXPECT_NE(env.Log().find("CheckArchive " + archive + " mode=3"), std::string::npos);
    EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "archiver 0", "after"}));

    // CheckArc works like ArcDll: it takes a file and an entry prefix, and an entry the file lacks
    // makes the condition false.
    Run({Holds(0, Term("CheckArc", {Str(dll), Str("Cab"), Str(archive), Num(1)})),
         Holds(1, Term("CheckArc", {Str(dll), Str("Cab"), Str(text), Num(1)})),
         Holds(2, Term("CheckArc", {Str(dll), Str("Nope"), Str(archive), Num(1)})),
         Holds(3, Term("CheckCAB", {Str(archive), Num(1)}))});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(G(2), 0);
    // CheckCAB looks only for CAB32.DLL, so the Cab double installed as ANY.DLL does not make it
    // true.
    EXPECT_EQ(G(3), 0) << "CAB32.DLL itself is not there";
    EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr);

    // Stepped over, they read their arguments and touch no library.
    env.ClearLog();
    // The first term is false, so the terms joined by AND are stepped over: the log stays empty
    // and no library shows up among the run ends.
    Run({IfElse(Cond({Bool(false), And(), Term("UseUnlha", {}), And(), Term("CheckLZH", {Str(archive), Num(0)}), And(),
                      Term("CheckArc", {Str(dll), Str("Cab"), Str(archive), Num(1)})}),
                Block({SetNum(GN(0), Num(5))}), Block({SetNum(GN(0), Num(6))}))});
    EXPECT_EQ(G(0), 6);
    EXPECT_EQ(env.Log(), "");
    EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "after"}));
}

TEST_F(ArchiveBuiltins, ARunUnloadsWhatItUsedEvenWhenLoadedBefore)
{
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    env.Install("arcdouble_Tar.dll", "TAR32.DLL");
    // Both libraries are loaded outside any run, so the run did not load either of them itself.
    ASSERT_TRUE(ArcLibraries().Get(TArcLibId::Unlha).TryEnsureLoaded());
    ASSERT_TRUE(ArcLibraries().Get(TArcLibId::Tar).TryEnsureLoaded());
    Run({Holds(0, Term("UseUnlha", {}))});
    // Using Unlha was enough for the run's end to unload it, although the run did not load it.
    EXPECT_FALSE(Loaded(TArcLibId::Unlha));
    EXPECT_TRUE(Loaded(TArcLibId::Tar)) << "not used by the run";

    // A run that ends in an error unloads too.
    host.lines.clear();
    // The run uses Tar and then stops on the bad pattern "(", and its end still unloads Tar.
    Init({Holds(0, Term("UseTar", {})), Call("LzhList", {Whole(GSA(0)), Str(archive), Str("("), Num(0), Num(0)})});
    EXPECT_EQ(host.lines.size(), 1u);
    EXPECT_FALSE(Loaded(TArcLibId::Tar));
    EXPECT_FALSE(Loaded(TArcLibId::Unlha));
}

TEST_F(ArchiveBuiltins, UnloadArcDllByNumber)
{
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    env.Install("arcdouble_Tar.dll", "TAR32.DLL");
    ASSERT_TRUE(ArcLibraries().Get(TArcLibId::Unlha).TryEnsureLoaded());
    ASSERT_TRUE(ArcLibraries().Get(TArcLibId::Tar).TryEnsureLoaded());
    // UnloadArcDll(1) unloads UNLHA32.DLL and gives 1; 16 and -1 give 0 and unload nothing, as Tar
    // stays loaded.
    Run({Call("UnloadArcDll", {Num(1)}), Result(0), Call("UnloadArcDll", {Num(16)}), Result(1),
         Call("UnloadArcDll", {Num(-1)}), Result(2)});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(G(2), 0);
    EXPECT_FALSE(Loaded(TArcLibId::Unlha));
    EXPECT_TRUE(Loaded(TArcLibId::Tar));
    // With Tar as the only library still loaded, UnloadArcDll(0) gives 1 and unloads it.
    Run({Call("UnloadArcDll", {Num(0)}), Result(0)});
    EXPECT_EQ(G(0), 1);
    EXPECT_FALSE(Loaded(TArcLibId::Tar));
    // A number beyond 32 bits is a script error.
    host.lines.clear();
    // 4294967297 is 2^32 + 1; it is refused as out of range instead of wrapping to 1, which would
    // have unloaded UNLHA32.DLL.
    Init({Call("UnloadArcDll", {Num(4294967297)})});
    EXPECT_EQ(host.lines, Lines{GrammarError("範囲外の数です : 4294967297")});
}

TEST_F(ArchiveBuiltins, InfoUnzipCommandsRunThroughTheAdapter)
{
    env.Install("arcdouble_infozip.dll", "UNZIP32.DLL");
    // The script makes the double print a line and then ask about replacing a.txt.
    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", "print:inflating: a.txt\n;replace:a.txt");
    Run({Call("InfoUnzip", {Str("-o " + archive + " -d C:\\out")}), Result(0), SetStr(GS(0), SysStr("$_ARC_RESULT")),
         Call("InfoUnzipVer", {GN(1)})});
    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", nullptr);
    EXPECT_EQ(G(0), 0);
    // 552 is the version the infozip double reports of its own; VELK_ARCDOUBLE_VERSION is not set
    // in this test.
    EXPECT_EQ(G(1), 552);
    EXPECT_EQ(S(0), "inflating: a.txt\r\n\r\n");
    // The adapter split "-o <zip> -d C:\out" into the zip and the target directory it handed the
    // library.
    EXPECT_NE(env.Log().find("zip=" + archive + " dir=C:\\out"), std::string::npos) << env.Log();
    // With no window to ask in, the replace question is answered as a closed dialog.
    EXPECT_NE(env.Log().find("replace a.txt -> 104"), std::string::npos) << "no windows: answered as closed";
    EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "archiver 8", "after"}));
    EXPECT_FALSE(Loaded(TArcLibId::InfoUnzip));
}

TEST_F(ArchiveBuiltins, ResponseFilesOfTheActivePanesTargets)
{
    // Pane 1's cursor starts on "..", which is no target on its own.
    ShowPaneList(host.pane1,
                 "..\t0\tD\t2020/01/01 00:00:00\n"
                 "a b.txt\t1\tA\t2020/01/01 00:00:00\n"
                 "sub\t0\tD\t2020/01/01 00:00:00\n"
                 "表示.doc\t2\tA\t2020/01/01 00:00:00\n");
    ShowPaneList(host.pane2, "c.txt\t1\tA\t2020/01/01 00:00:00\n");
    const std::string file = env.Work().File("resp.txt");
    // The cursor is on "..": no target, no file.
    Run({Call("MakeResponseFile", {Str(file)}), Result(0)});
    EXPECT_EQ(G(0), -1);
    EXPECT_FALSE(PathExists(file));
    // Marks every entry except "..", so the file written next lists all the marked entries.
    for (int i = 0; i < host.pane1.EntryCount(); ++i)
        if (host.pane1.EntryAt(i)->FileName() != "..") host.pane1.SetMark(i, true);
    Run({Call("MakeResponseFile", {Str(file)}), Result(0)});
    EXPECT_EQ(G(0), 0);
    // The directory sub comes before the files although it is listed after a b.txt; a name with a
    // space is quoted; every line ends with CRLF.
    EXPECT_EQ(ReadBytes(file), "sub\r\n\"a b.txt\"\r\n表示.doc\r\n");
    // Switching the active window to 2 makes pane 2's single entry, c.txt, the target.
    host.activeWindow = 2;
    Run({Call("MakeResponseFile", {Str(file)}), Result(0),
         Call("MakeResponseFile", {Str(env.Work().File("no such dir\\r.txt"))}), Result(1)});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(ReadBytes(file), "c.txt\r\n");
    // A folder that does not exist gives the Windows error code as the result instead of -1.
    EXPECT_EQ(G(1), ERROR_PATH_NOT_FOUND);
}

TEST_F(ArchiveBuiltins, NoExtractingCommandWritesOutsideItsTarget)
{
    env.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    env.Install("arcdouble_infozip.dll", "UNZIP32.DLL");
    const std::string dll = env.LibDir().File("UNLHA32.DLL");
    const std::string target = env.Work().File("deep\\out\\");
    ASSERT_TRUE(CreateDirectoryA(env.Work().File("deep").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    // Parent steps with either separator, a parent step after a real folder, an absolute path, a
    // root-relative path, a UNC path, and a non-ASCII folder followed by parent steps.
    const std::string hostile[] = {"..\\..\\up.txt", "../../up.txt", "a/../../../up.txt", env.Work().File("up.txt"),
                                   "\\up.txt", "\\\\server\\share\\up.txt", "表\\..\\..\\up.txt"};
    for (const std::string& name : hostile) {
        const std::string zip = env.Work().File("h.zip");
        // Each zip pairs a harmless entry with the hostile one, so any partial extraction would
        // show up as fine.txt in the target.
        WriteBytes(zip, BuildZip({{"fine.txt", "ok"}, {name, "bad"}}));
        Run({Call("Unlha", {Str("x " + zip + " " + target)}), Result(0),
             Call("ArcDll", {Str(dll), Str("Unlha"), Str("x " + zip + " " + target)}), Result(1),
             Call("InfoUnzip", {Str(zip + " -d " + target)}), Result(2), SetStr(GS(0), SysStr("$_ARC_RESULT"))});
        EXPECT_EQ(G(0), -1) << name;
        EXPECT_EQ(G(1), -1) << name;
        EXPECT_EQ(G(2), -1) << name;
        EXPECT_NE(S(0).find("展開先の外を指すファイル名"), std::string::npos) << name << "\n" << S(0);
        EXPECT_FALSE(PathExists(env.Work().File("up.txt"))) << name;
        EXPECT_FALSE(PathExists(target + "fine.txt")) << name << ": the whole command is refused";
        // The double's log shows no write and no Wiz_SingleEntryUnzip call, so the command was
        // refused before the library was asked to extract anything.
        EXPECT_EQ(env.Log().find("wrote"), std::string::npos) << name;
        EXPECT_EQ(env.Log().find("Wiz_SingleEntryUnzip"), std::string::npos) << name;
    }
}

TEST_F(ArchiveBuiltins, EachLibrarysCommandVersionAndUseCondition)
{
    // One table row per registry library: its stem, its double, the file name the registry loads,
    // and its archive-kind condition.
    struct TCase {
        const char* stem;  // Unlha: Unlha, UnlhaVer, UseUnlha
        const char* double_;
        const char* file;
        const char* check;  // the archive-kind condition, when there is one
    } cases[] = {
        {"Unlha", "arcdouble_Unlha.dll", "UNLHA32.DLL", "CheckLZH"},
        {"Unzip", "arcdouble_UnZip.dll", "UNZIP32.DLL", "CheckZIP"},
        {"Tar", "arcdouble_Tar.dll", "TAR32.DLL", "CheckTAR"},
        {"Unarj", "arcdouble_Unarj.dll", "UNARJ32J.DLL", "CheckARJ"},
        {"Cab", "arcdouble_Cab.dll", "CAB32.DLL", "CheckCAB"},
        {"Ish", "arcdouble_Ish.dll", "ISH32.DLL", "CheckISH"},
        {"Zip", "arcdouble_Zip.dll", "ZIP32J.DLL", nullptr},
        {"Unrar", "arcdouble_Unrar.dll", "UNRAR32.DLL", "CheckRAR"},
        {"Aish", "arcdouble_Aish.dll", "AISH32.DLL", nullptr},
        {"Aishmv", "arcdouble_Aishmv.dll", "AISHMV32.DLL", nullptr},
        {"Bga", "arcdouble_Bga.dll", "BGA32.DLL", "CheckBGA"},
        {"Gca", "arcdouble_UnGCA.dll", "UnGCA32.DLL", "CheckGCA"},
        {"SevenZip", "arcdouble_SevenZip.dll", "7-zip32.DLL", "CheckSevenZip"},
        {"UnIso", "arcdouble_UnIso.dll", "UnIso32.DLL", "CheckIso"},
    };
    env.Install("arcdouble_empty.dll", "UNRAR.DLL");
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "999");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        const std::string stem = c.stem;
        SCOPED_TRACE(stem);
        // Not there yet: every path answers as missing.
        Run({Call(stem, {Str("echo")}), Result(0), Call(stem + "Ver", {GN(1)}), Holds(2, Term("Use" + stem, {}))});
        EXPECT_EQ(G(0), -1);
        EXPECT_EQ(G(1), -1);
        EXPECT_EQ(G(2), 0);
        env.Install(c.double_, c.file);
        // The command's output is echoed back with the stem in it, so a run that reached some
        // other library's double would fail the check.
        Run({Call(stem, {Str("echo " + stem)}), Result(0), SetStr(GS(0), SysStr("$_ARC_RESULT")),
             Call(stem + "Ver", {GN(1)}), Holds(2, Term("Use" + stem, {}))});
        EXPECT_EQ(G(0), 0);
        EXPECT_EQ(S(0), "echo " + stem + "\r\n\r\n");
        EXPECT_EQ(G(1), 999);
        EXPECT_EQ(G(2), 1);
        // Libraries without an archive-kind condition skip these checks.
        if (c.check) {
            Run({Holds(0, Term(c.check, {Str(archive), Num(0)})), Holds(1, Term(c.check, {Str(text), Num(0)}))});
            EXPECT_EQ(G(0), 1);
            EXPECT_EQ(G(1), 0);
        }
        // The library numbers of UnloadArcDll, counted from 0 here; InfoUnzip (8) comes between.
        const int library = static_cast<int>(i < 8 ? i : i + 1);
        EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "archiver " + std::to_string(library), "after"}));
        // Removes the file, so only one library from the table is installed at a time.
        env.Remove(c.file);
    }
}
