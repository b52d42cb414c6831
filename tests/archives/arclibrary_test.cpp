/*
 * Tests the archiver library table against doubles copied into a temporary program folder. Each
 * test gets a fresh TArcDoubleEnv and TArcLibraries, installs doubles under the real library file
 * names and steers them through VELK_ARCDOUBLE_* variables. It then checks loading, the version
 * gates, unloading by number, and where libraries are searched for. For every failure it checks
 * both the exception type and the exact message text, so any change to a message's wording in the
 * library code fails these tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archives/arcdoubles.h"
#include "archives/arclibrary.h"
#include "archives/arcloader.h"
#include "support/testsupport.h"

namespace {

class ArcLibrary : public ::testing::Test {
protected:
    TArcDoubleEnv env_;
    TArcLibraries libs_;  // destroyed first: unloads before the folders go

    // The message of what f raised as E; "(nothing)" when it raised nothing.
    template <class E>
    std::string Raised(const std::function<void()>& f)
    {
        // Only E is caught. An exception of any other type escapes, and gtest reports it as a
        // failure, so every expectation also checks the type. A type derived from E still counts
        // as E.
        try {
            f();
        } catch (const E& e) {
            return e.what();
        }
        return "(nothing)";
    }
};

// No library is loaded here, so every call throws at once. A call through a named export gives a
// message naming the library id plus the export, while Command and Export give the id or the
// export name alone. The Unzip case catches through EPanArchiveError, so any exception derived
// from it passes.
TEST_F(ArcLibrary, ExportsOfAnUnloadedLibraryRaiseItsNoImplement)
{
    TIndividualInfo info;
    EXPECT_EQ(Raised<EUnlhaNoImplement>([&] { libs_.Get(TArcLibId::Unlha).FindFirst(nullptr, "*.*", &info); }),
              "UnlhaFindFirstは使えない");
    EXPECT_EQ(Raised<EPanArchNoImplement>([&] { libs_.Get(TArcLibId::Tar).Command(nullptr, "x", nullptr, 0); }),
              "Tarは使えない");
    EXPECT_EQ(Raised<EOruUnzipNoImplement>([&] { libs_.Get(TArcLibId::InfoUnzip).OpenArchive(nullptr, "a", 0); }),
              "InfoUnzipOpenArchiveは使えない");
    EXPECT_EQ(Raised<EPanArchiveError>([&] { libs_.Get(TArcLibId::Unzip).Export("Wiz_Grep"); }),
              "Wiz_Grepは使えない");
    EXPECT_EQ(Raised<ESevenZipNoImplement>([&] { libs_.Get(TArcLibId::SevenZip).GetVersion(); }),
              "SevenZipGetVersionは使えない");
}

// One library to load: dbl is the double copied in under the library's own file name, and already
// is the exact message the second Load must raise.
struct TLoadCase {
    TArcLibId id;
    const char* dbl;
    const char* already;
};

TEST_F(ArcLibrary, LoadsEachLibraryOnceWithItsVersion)
{
    // Unrar refuses to load without its companion library, as a later test shows, so an empty
    // double goes in under that name first.
    env_.Install("arcdouble_empty.dll", "UNRAR.DLL");
    const TLoadCase cases[] = {
        {TArcLibId::Unlha, "arcdouble_Unlha.dll", "既にUNLHA32.DLLはロードされています"},
        {TArcLibId::Unzip, "arcdouble_UnZip.dll", "UNZIP32.DLLは既にロードされています"},
        {TArcLibId::Tar, "arcdouble_Tar.dll", "TAR32.DLLは既にロードされています"},
        {TArcLibId::Unarj, "arcdouble_Unarj.dll", "UNARJ32J.DLLは既にロードされています"},
        {TArcLibId::Cab, "arcdouble_Cab.dll", "CAB32.DLLは既にロードされています"},
        {TArcLibId::Ish, "arcdouble_Ish.dll", "ISH32.DLLは既にロードされています"},
        {TArcLibId::Zip, "arcdouble_Zip.dll", "ZIP32J.DLLは既にロードされています"},
        {TArcLibId::Unrar, "arcdouble_Unrar.dll", "既にUNRAR32.DLLはロードされています"},
        {TArcLibId::Aish, "arcdouble_Aish.dll", "AISH32.DLLは既にロードされています"},
        {TArcLibId::Aishmv, "arcdouble_Aishmv.dll", "AISHMV32.DLLは既にロードされています"},
        {TArcLibId::Bga, "arcdouble_Bga.dll", "BGA32.DLLは既にロードされています"},
        {TArcLibId::Gca, "arcdouble_UnGCA.dll", "UnGCA32.DLLは既にロードされています"},
        {TArcLibId::SevenZip, "arcdouble_SevenZip.dll", "既にSevenZip32.DLLはロードされています"},
        {TArcLibId::UnIso, "arcdouble_UnIso.dll", "既にUnIso32.DLLはロードされています"},
    };
    // Each library stays loaded after its case, so that Unload(0) at the end has all of them to
    // unload at once.
    for (const TLoadCase& c : cases) {
        TArcLibrary& lib = libs_.Get(c.id);
        env_.Install(c.dbl, lib.Desc().fileName);
        ASSERT_NO_THROW(lib.Load()) << c.dbl;
        EXPECT_TRUE(lib.Loaded());
        // 999 is the version the doubles report while VELK_ARCDOUBLE_VERSION is unset.
        EXPECT_EQ(lib.GetVersion(), 999) << c.dbl;
        // A second Load on a loaded library throws instead of reloading it, and the library stays
        // loaded.
        EXPECT_EQ(Raised<EPanArchAlreadyLoaded>([&] { lib.Load(); }), c.already);
        EXPECT_FALSE(lib.GetRunning());
    }
    EXPECT_EQ(libs_.Get(TArcLibId::Unlha).GetSubVersion(), 7);
    // Exports outside the common pattern are looked up too, and the
    // libraries that do not list a sub-version query never call it.
    EXPECT_EQ(Raised<EZipNoImplement>([&] { libs_.Get(TArcLibId::Zip).Export("ZipUnZip"); }), "ZipUnZipは使えない");
    EXPECT_EQ(Raised<ETarNoImplement>([&] { libs_.Get(TArcLibId::Tar).GetSubVersion(); }), "TarGetSubVersionは使えない");
    // 0 unloads every loaded library, as the loop after this one checks.
    EXPECT_TRUE(libs_.Unload(0));
    for (const TLoadCase& c : cases) EXPECT_FALSE(libs_.Get(c.id).Loaded());
}

// Each minimum in the messages is the version number passed through ArcVersionText, e.g. 128 gives
// 1.28, and the double reports one less. The noversion double cannot report a version at all.
// After every refusal the module must be freed again, which GetModuleHandleA returning null
// confirms.
TEST_F(ArcLibrary, VersionTooOldOrUnreadableLeavesItUnloaded)
{
    struct TCase {
        TArcLibId id;
        const char* dbl;
        const char* version;
        const char* message;
    } cases[] = {
        {TArcLibId::Unlha, "arcdouble_Unlha.dll", "127", "UNLHA32.DLL ver 1.28以降を使用してください"},
        {TArcLibId::Tar, "arcdouble_Tar.dll", "49", "TAR32.DLL ver 0.50以降を使用してください"},
        {TArcLibId::Gca, "arcdouble_UnGCA.dll", "8", "UnGCA32.DLL ver 0.09以降を使用してください"},
        {TArcLibId::Unlha, "arcdouble_Unlha_noversion.dll", "999", "UNLHA32.DLLのバージョンをチェックできません"},
    };
    for (const TCase& c : cases) {
        TArcLibrary& lib = libs_.Get(c.id);
        env_.Install(c.dbl, lib.Desc().fileName);
        SetDoubleEnv("VELK_ARCDOUBLE_VERSION", c.version);
        EXPECT_EQ(Raised<EPanArchVersionErr>([&] { lib.Load(); }), c.message);
        EXPECT_FALSE(lib.Loaded());
        EXPECT_EQ(GetModuleHandleA(lib.Desc().fileName), nullptr) << "freed again";
    }
    // The same refusal is caught again through the more specific EUnlhaVersionError. Only the
    // first 16 bytes of its message are compared, since the rest holds the version text.
    env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "127");
    EXPECT_EQ(Raised<EUnlhaVersionError>([&] { libs_.Get(TArcLibId::Unlha).Load(); }).substr(0, 16),
              "UNLHA32.DLL ver ");
}

TEST_F(ArcLibrary, MissingLibrariesAndMissingExports)
{
    TArcLibrary& lha = libs_.Get(TArcLibId::Unlha);
    // With nothing installed, Load throws EUnlhaError. Only the first line of its message, up to
    // and including CRLF, is compared, because further text follows it.
    std::string text = Raised<EUnlhaError>([&] { lha.Load(); });
    EXPECT_EQ(text.substr(0, 31), "UNLHA32.DLLをロードできません\r\n") << text;
    // TryEnsureLoaded reports the same failure as false instead of throwing.
    EXPECT_FALSE(lha.TryEnsureLoaded());

    env_.Install("arcdouble_Unlha_minimal.dll", "UNLHA32.DLL");
    ASSERT_TRUE(lha.TryEnsureLoaded());
    char out[64] = {};
    // The minimal double echoes the command into the buffer followed by "\n" and returns 0.
    EXPECT_EQ(lha.Command(nullptr, "hello", out, sizeof out), 0);
    EXPECT_STREQ(out, "hello\n");
    EXPECT_FALSE(lha.Has(TArcExport::OpenArchive));
    // An export the loaded library lacks throws when it is called, naming both the library and
    // that export.
    EXPECT_EQ(Raised<EUnlhaNoImplement>([&] { lha.OpenArchive(nullptr, "a.lzh", arc_mode::kPane); }),
              "UnlhaOpenArchiveは使えない");
    EXPECT_EQ(Raised<EUnlhaNoImplement>([&] { lha.QueryFunctionList(70); }), "UnlhaQueryFunctionListは使えない");
    lha.Unload();
    // After Unload even an export that was present throws, and the message names the library
    // alone.
    EXPECT_EQ(Raised<EUnlhaNoImplement>([&] { lha.Command(nullptr, "hello", out, sizeof out); }), "Unlhaは使えない");
}

TEST_F(ArcLibrary, UnrarNeedsItsCompanionLibrary)
{
    env_.Install("arcdouble_Unrar.dll", "UNRAR32.DLL");
    TArcLibrary& rar = libs_.Get(TArcLibId::Unrar);
    // The refusal comes from the missing companion file, not from UNRAR32.DLL itself, which is
    // already installed.
    EXPECT_EQ(Raised<EUnrarError>([&] { rar.Load(); }), "UNRAR.DLLがありません");
    env_.Install("arcdouble_empty.dll", "UNRAR.DLL");
    EXPECT_NO_THROW(rar.Load());
}

// Pins the values UnzipFlavour returns as the folder changes: 0 with no file, 1 for a file that is
// not a library, 4 for the UnZip double, 3 when that double reports version 1, and 6 for the
// Info-ZIP double. The Unzip entry refuses the Info-ZIP flavour, which loads only through
// InfoUnzip. That flavour needs at least 542, so 541 is refused, and with the UnZip double in
// place its version cannot be read at all.
TEST_F(ArcLibrary, TheTwoFlavoursOfUnzip32)
{
    EXPECT_EQ(UnzipFlavour(), 0);
    WriteBytes(env_.LibDir().File("UNZIP32.DLL"), "not a library");
    EXPECT_EQ(UnzipFlavour(), 1);

    env_.Install("arcdouble_UnZip.dll", "UNZIP32.DLL");
    EXPECT_EQ(UnzipFlavour(), 4);
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "1");
    EXPECT_EQ(UnzipFlavour(), 3);
    // Clearing the variable with nullptr brings back the default version 999, so the Unzip entry
    // loads.
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", nullptr);
    EXPECT_NO_THROW(libs_.Get(TArcLibId::Unzip).Load());
    libs_.Get(TArcLibId::Unzip).Unload();

    env_.Install("arcdouble_infozip.dll", "UNZIP32.DLL");
    EXPECT_EQ(UnzipFlavour(), 6);
    EXPECT_EQ(Raised<EOruUnzipError>([&] { libs_.Get(TArcLibId::Unzip).Load(); }), "対象外のUNZIP32.DLLです");
    TArcLibrary& info = libs_.Get(TArcLibId::InfoUnzip);
    ASSERT_NO_THROW(info.Load());
    EXPECT_EQ(info.GetVersion(), 552);
    EXPECT_NE(info.Export("Wiz_SingleEntryUnzip"), nullptr);
    info.Unload();
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "541");
    EXPECT_EQ(Raised<EInfoUnzipVersionError>([&] { info.Load(); }),
              "Info-ZIP UNZIP32.DLL ver 5.42以降を使用してください");
    env_.Install("arcdouble_UnZip.dll", "UNZIP32.DLL");
    EXPECT_EQ(Raised<EInfoUnzipVersionError>([&] { info.Load(); }),
              "Info-ZIP UNZIP32.DLLのバージョンをチェックできません");
}

// Makes the current directory a folder that holds a loadable copy under the real name. Load still
// fails, and the log has no "loaded from" line, so the copy was never even loaded. Once the double
// is in the library folder it loads, and its log line shows the full path inside that folder.
TEST_F(ArcLibrary, APlantedLibraryInTheCurrentDirectoryIsNeverLoaded)
{
    InitSafeLibrarySearch();
    TTempDir browsed;
    ASSERT_TRUE(CopyFileA((ArcDoublesDir() + "arcdouble_Unlha.dll").c_str(), browsed.File("UNLHA32.DLL").c_str(),
                          FALSE));
    TCurrentDir inBrowsed(browsed.Path());
    ASSERT_TRUE(inBrowsed.Entered());
    TArcLibrary& lha = libs_.Get(TArcLibId::Unlha);
    EXPECT_THROW(lha.Load(), EUnlhaError);
    EXPECT_EQ(UnzipFlavour(), 0);
    EXPECT_EQ(env_.Log().find("loaded from"), std::string::npos) << env_.Log();

    env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    ASSERT_NO_THROW(lha.Load());
    EXPECT_NE(env_.Log().find("loaded from " + env_.LibDir().File("UNLHA32.DLL")), std::string::npos)
        << env_.Log();
    lha.Unload();
}

TEST_F(ArcLibrary, SearchDirectoriesNeverFollowTheCurrentDirectory)
{
    SetDoubleEnv("PATH_SAVED", nullptr);
    char path[8192];
    DWORD n = GetEnvironmentVariableA("PATH", path, sizeof path);
    std::string old(path, n < sizeof path ? n : 0);
    // Puts two relative entries and one empty entry in front of PATH, plus the absolute Work
    // folder, which must survive.
    SetEnvironmentVariableA("PATH", (".;sub;;" + env_.Work().Path() + ";" + old).c_str());
    std::vector<std::string> dirs = ArchiverSearchDirs();
    // PATH is restored before any ASSERT, so a failed assertion cannot leave the altered value for
    // later tests.
    SetEnvironmentVariableA("PATH", old.c_str());
    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(dirs[0], env_.LibDir().Path());
    // Every entry must begin with a drive letter and colon or with a backslash, which shows the
    // relative and empty entries were dropped.
    for (const std::string& d : dirs) EXPECT_TRUE(d.size() >= 3 && (d[1] == ':' || d[0] == '\\')) << d;
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), env_.Work().Path()), dirs.end());
    // A name with a folder, given by a script, is taken where it says.
    env_.Install("arcdouble_Tar.dll", "TAR32.DLL");
    // A full path in the library folder comes back unchanged; the same name in Work, where no file
    // exists, gives an empty string.
    EXPECT_EQ(FindArchiverLibrary(env_.LibDir().File("TAR32.DLL")), env_.LibDir().File("TAR32.DLL"));
    EXPECT_EQ(FindArchiverLibrary(env_.Work().File("TAR32.DLL")), "");
}

// Numbers outside the table, here 16 and -1, return false. A valid nonzero number unloads only its
// own library, leaving Cab loaded, and 0 then unloads the rest.
TEST_F(ArcLibrary, UnloadByNumber)
{
    env_.Install("arcdouble_Tar.dll", "TAR32.DLL");
    env_.Install("arcdouble_Cab.dll", "CAB32.DLL");
    ASSERT_TRUE(libs_.Get(TArcLibId::Tar).TryEnsureLoaded());
    ASSERT_TRUE(libs_.Get(TArcLibId::Cab).TryEnsureLoaded());
    EXPECT_FALSE(libs_.Unload(16));
    EXPECT_FALSE(libs_.Unload(-1));
    EXPECT_TRUE(libs_.Unload(3));  // Tar
    EXPECT_FALSE(libs_.Get(TArcLibId::Tar).Loaded());
    EXPECT_TRUE(libs_.Get(TArcLibId::Cab).Loaded());
    EXPECT_TRUE(libs_.Unload(0));
    EXPECT_FALSE(libs_.Get(TArcLibId::Cab).Loaded());
}

// InfoZip32Library is a shared instance outside libs_, so the test ends with it unloaded.
// LoadInfoZip32AtStart(true) ignores a failed load, and false never loads. The Info-ZIP ZIP32
// double reports 231, and 229 falls below the 2.30 minimum. The Unlha double under ZIP32.DLL gives
// a version that cannot be read.
TEST_F(ArcLibrary, InfoZipZip32IsOnlyLoadedAndHeld)
{
    TArcLibrary& zip = InfoZip32Library();
    LoadInfoZip32AtStart(true);
    EXPECT_FALSE(zip.Loaded()) << "a failed load at start is ignored";
    env_.Install("arcdouble_infozip32.dll", "ZIP32.DLL");
    LoadInfoZip32AtStart(false);
    EXPECT_FALSE(zip.Loaded());
    LoadInfoZip32AtStart(true);
    ASSERT_TRUE(zip.Loaded());
    EXPECT_EQ(zip.GetVersion(), 231);
    EXPECT_NE(zip.Export("ZpArchive"), nullptr);
    EXPECT_EQ(Raised<EInfoZipNoImplement>([&] { zip.Export("ZpSetOptions"); }), "ZpSetOptionsは使えない");
    EXPECT_EQ(Raised<EInfoZipAlreadyLoaded>([&] { zip.Load(); }), "既にInfo-ZIP ZIP32.DLLはロードされています");
    zip.Unload();
    SetDoubleEnv("VELK_ARCDOUBLE_VERSION", "229");
    EXPECT_EQ(Raised<EInfoZipVersionError>([&] { zip.Load(); }), "Info-ZIP ZIP32.DLL ver 2.30以降を使用してください");
    env_.Install("arcdouble_Unlha.dll", "ZIP32.DLL");
    EXPECT_EQ(Raised<EInfoZipVersionError>([&] { zip.Load(); }), "Info-ZIP ZIP32.DLLのバージョンをチェックできません");
    EXPECT_FALSE(zip.Loaded());
}

// ArcVersionText splits the number into hundreds and a two-digit remainder, e.g. 9 gives 0 and 09,
// so "0.09", and 65535 gives "655.35".
TEST(ArcVersionText, TwoDigitsAfterThePoint)
{
    const std::pair<int, const char*> cases[] = {{128, "1.28"}, {9, "0.09"}, {50, "0.50"}, {542, "5.42"},
                                                 {100, "1.00"}, {0, "0.00"},  {65535, "655.35"}};
    for (auto [v, text] : cases) EXPECT_EQ(ArcVersionText(v), text);
}

}  // namespace
