/*
 * Tests reading an archive's member list into a TUBoxArcList tree, then listing one level of that
 * tree into a pane's entry list. SetUp builds one small zip with four members, and each library
 * double lists that same zip whatever archive type it stands for, logging its calls. Zip archives
 * without a listing UNZIP32.DLL go through a built-in reader instead. The checks cover the tree's
 * shape, the fields of each member, the library calls made and the failure statuses, and a last
 * group checks ArchiveTypeBySignature against known first bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archives/arcdoubles.h"
#include "archives/arclister.h"
#include "archives/zipbuild.h"

namespace {

// Gives the names of one tree level, adding a backslash after each directory; a null level gives
// an empty list.
std::vector<std::string> LevelNames(const TUBoxArcList* level)
{
    std::vector<std::string> names;
    if (!level) return names;
    for (int i = 0; i < level->Count(); ++i)
        names.push_back((*level)[i] + (level->Node(i).IsDirectory() ? "\\" : ""));
    return names;
}

// Packs date into the high 16 bits and time into the low 16, e.g. 0x5A21 and 0x6000 give
// 0x5A216000, before converting.
TDateTime DosTime(std::uint16_t date, std::uint16_t time)
{
    TDateTime dt = 0;
    DosDateTimeToDateTime((static_cast<std::uint32_t>(date) << 16) | time, dt);
    return dt;
}

class ArcLister : public ::testing::Test {
protected:
    // The members in order: "docs/" as its own entry, a file inside it, a file under "src/" with
    // no directory entry of its own, and a top-level file. Their positions 0 to 3 are the
    // ListIndex values checked later.
    void SetUp() override
    {
        archive_ = env_.Work().File("test.arc");
        WriteBytes(archive_, BuildZip({{"docs/"}, {"docs/readme.txt", "read me"}, {"src/main.c", "int main;"},
                                       {"top.txt", "top"}}));
    }
    TArcDoubleEnv env_;
    TArcLibraries libs_;
    std::string archive_;
};

TEST_F(ArcLister, EachTypeListsThroughItsLibrary)
{
    env_.Install("arcdouble_empty.dll", "UNRAR.DLL");
    // hourLater is one hour later in TDateTime's day units. Most types expect it, because their
    // doubles' optional time export reports that time, while the RAR and BGA cases expect the DOS
    // stamp itself.
    const TDateTime dos = DosTime(0x5A21, 0x6000), hourLater = dos + 1.0 / 24;
    const std::int64_t big = 0x100000000LL;
    struct TCase {
        int type;
        const char* dbl;
        const char* mode;
        const char* wildcard;
        const char* typeName;
        TDateTime written;
        std::int64_t extraSize;  // the 64-bit size exports add 4 GiB
    } cases[] = {
        {arc_type::kLzh, "arcdouble_Unlha.dll", "00002201", "*.*", "LZH", hourLater, big},
        {arc_type::kZip, "arcdouble_UnZip.dll", "00002201", "*.*", "ZIP", hourLater, 0},
        {arc_type::kTar, "arcdouble_Tar.dll", "00002201", "*.*", "TAR", hourLater, 0},
        {arc_type::kArj, "arcdouble_Unarj.dll", "00002201", "*.*", "ARJ", hourLater, big},
        {arc_type::kCab, "arcdouble_Cab.dll", "00000000", "*.*", "CAB", hourLater, 0},
        {arc_type::kRar, "arcdouble_Unrar.dll", "00002201", "*.*", "RAR", dos, 0},
        {arc_type::kBga, "arcdouble_Bga.dll", "00000000", "*.*", "BZA", dos, 0},
        {arc_type::kGca, "arcdouble_UnGCA.dll", "20002201", "*.*", "GCA", hourLater, big},
        {arc_type::kSevenZip, "arcdouble_SevenZip.dll", "00002201", "*", "ZIP", hourLater, big},
        {arc_type::kIso, "arcdouble_UnIso.dll", "00002201", "*", "ISO", hourLater, big},
    };
    // Each case installs its double and clears the log first, so the log checks see only this
    // read.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.dbl);
        TArcLibId id;
        ASSERT_TRUE(ArcTypeLibrary(c.type, id));
        env_.Install(c.dbl, ArcLibDesc(id).fileName);
        env_.ClearLog();
        TUBoxArcList tree;
        // The library is not loaded beforehand, so the read has to load it and then unload it
        // again, as the last check of the loop confirms.
        TArcReadResult r = ReadArchiveTree(libs_, c.type, archive_, tree);
        ASSERT_EQ(r.status, TArcReadStatus::Ok) << r.message;
        EXPECT_FALSE(r.builtinReader);
        EXPECT_EQ(r.typeName, c.typeName);
        EXPECT_EQ(r.members, 4);
        // src appears even though only a deeper member names it, so the tree creates intermediate
        // directories.
        EXPECT_EQ(LevelNames(&tree), (std::vector<std::string>{"docs\\", "src\\", "top.txt"}));
        EXPECT_EQ(LevelNames(tree.FindLevel("docs")), (std::vector<std::string>{"readme.txt"}));
        int docs = -1;
        ASSERT_TRUE(tree.Find("docs", docs));
        // A directory listed by itself carries its own reading position; one
        // made only for a deeper path carries the deeper member's.
        EXPECT_EQ(tree.Node(docs).ListIndex, 0);
        const TArcFileInfo& top = tree.Node(2);
        // top.txt is third in the top level but fourth among the members, hence ListIndex 3.
        EXPECT_EQ(top.ListIndex, 3);
        // E.g. for LZH: 3 bytes of "top" plus 0x100000000 gives 4294967299.
        EXPECT_EQ(top.Size, 3 + c.extraSize);
        EXPECT_DOUBLE_EQ(top.LastWriteTime, c.written);
        EXPECT_EQ(top.CRC, Crc32("top"));
        std::string log = env_.Log();
        // The mode string and wildcard in the log are those the lister passed to the library, so a
        // change in either fails here.
        EXPECT_NE(log.find("OpenArchive " + archive_ + " mode=" + c.mode), std::string::npos) << log;
        EXPECT_NE(log.find("FindFirst " + std::string(c.wildcard) + "\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("CloseArchive"), std::string::npos);
        EXPECT_FALSE(libs_.Get(id).Loaded()) << "loaded only for the reading";
    }
}

TEST_F(ArcLister, TypeNamesFromTheLibraries)
{
    env_.Install("arcdouble_Tar.dll", "TAR32.DLL");
    env_.Install("arcdouble_SevenZip.dll", "7-zip32.DLL");
    // VELK_ARCDOUBLE_TYPE sets the type number the double reports, and each library maps that
    // number to its own name. Tar maps 2 to TGZ, while SevenZip maps the same 2 to 7z.
    const std::pair<const char*, const char*> tar[] = {{"1", "TAR"}, {"2", "TGZ"}, {"7", "BZ2"}, {"55", "ARBZ2"}};
    for (auto [type, name] : tar) {
        SetDoubleEnv("VELK_ARCDOUBLE_TYPE", type);
        TUBoxArcList tree;
        EXPECT_EQ(ReadArchiveTree(libs_, arc_type::kTar, archive_, tree).typeName, name);
    }
    SetDoubleEnv("VELK_ARCDOUBLE_TYPE", "2");
    TUBoxArcList tree;
    EXPECT_EQ(ReadArchiveTree(libs_, arc_type::kSevenZip, archive_, tree).typeName, "7z");
}

TEST_F(ArcLister, WithoutOptionalExportsTheRecordsTimesAndSizes)
{
    env_.Install("arcdouble_Unlha.dll", "UNLHA32.DLL");
    // With the optional exports switched off, the time and size come from the basic record: the
    // DOS stamp, and 3 bytes without the added size.
    SetDoubleEnv("VELK_ARCDOUBLE_FUNCS", "0");
    TUBoxArcList tree;
    ASSERT_TRUE(libs_.Get(TArcLibId::Unlha).TryEnsureLoaded());
    ASSERT_EQ(ReadArchiveTree(libs_, arc_type::kLzh, archive_, tree).status, TArcReadStatus::Ok);
    EXPECT_DOUBLE_EQ(tree.Node(2).LastWriteTime, DosTime(0x5A21, 0x6000));
    EXPECT_EQ(tree.Node(2).Size, 3);
    // Unlike a read that loads the library itself, a read never unloads a library that was already
    // loaded before it.
    EXPECT_TRUE(libs_.Get(TArcLibId::Unlha).Loaded()) << "a library loaded before stays loaded";
}

TEST_F(ArcLister, ZipArchivesUseTheBuiltInReaderWithoutAListingUnzip32)
{
    TUBoxArcList tree;
    // With no UNZIP32.DLL in the folder, zip archives still read through the built-in reader.
    TArcReadResult r = ReadArchiveTree(libs_, arc_type::kZip, archive_, tree);
    ASSERT_EQ(r.status, TArcReadStatus::Ok);
    EXPECT_TRUE(r.builtinReader);
    EXPECT_EQ(r.typeName, "ZIP");
    EXPECT_EQ(LevelNames(&tree), (std::vector<std::string>{"docs\\", "src\\", "top.txt"}));

    // The Info-ZIP flavour loaded: still the built-in reader.
    env_.Install("arcdouble_infozip.dll", "UNZIP32.DLL");
    ASSERT_TRUE(libs_.Get(TArcLibId::InfoUnzip).TryEnsureLoaded());
    r = ReadArchiveTree(libs_, arc_type::kZip, archive_, tree);
    EXPECT_TRUE(r.builtinReader);
    EXPECT_EQ(r.members, 4);
    // And through its own entry points, as the other libraries' are called.
    TArcLibrary& info = libs_.Get(TArcLibId::InfoUnzip);
    // The Info-ZIP entry points work through the common interface as well. The first member keeps
    // the archive's own forward slash, and a second CloseArchive on the same handle returns -1.
    EXPECT_TRUE(info.CheckArchive(archive_.c_str(), 0));
    HARC h = info.OpenArchive(nullptr, archive_.c_str(), arc_mode::kPane);
    ASSERT_NE(h, nullptr);
    TIndividualInfo rec;
    EXPECT_EQ(info.FindFirst(h, "*.*", &rec), 0);
    EXPECT_STREQ(rec.szFileName, "docs/");
    FILETIME ft;
    EXPECT_TRUE(info.GetWriteTimeEx(h, &ft));
    EXPECT_EQ(info.FindNext(h, &rec), 0);
    EXPECT_EQ(info.CloseArchive(h), 0);
    EXPECT_EQ(info.CloseArchive(h), -1);  // a handle is closed once
    // A missing archive gives a null handle rather than throwing.
    EXPECT_EQ(info.OpenArchive(nullptr, env_.Work().File("none.zip").c_str(), 0), nullptr);
}

TEST_F(ArcLister, FailuresLeaveTheTreeEmpty)
{
    TUBoxArcList tree;
    // A good read first fills the tree, so the failed read must be seen to empty it, not merely
    // leave it empty.
    ASSERT_EQ(ReadArchiveTree(libs_, arc_type::kZip, archive_, tree).status, TArcReadStatus::Ok);
    TArcReadResult r = ReadArchiveTree(libs_, arc_type::kLzh, archive_, tree);
    EXPECT_EQ(r.status, TArcReadStatus::NoLibrary);
    EXPECT_EQ(r.message.substr(0, 11), "UNLHA32.DLL");
    EXPECT_EQ(tree.Count(), 0);

    // 11 and 0 both fall outside the known types and give BadType.
    EXPECT_EQ(ReadArchiveTree(libs_, 11, archive_, tree).status, TArcReadStatus::BadType);
    EXPECT_EQ(ReadArchiveTree(libs_, 0, archive_, tree).status, TArcReadStatus::BadType);

    std::string text = env_.Work().File("plain.txt");
    WriteBytes(text, "no archive at all");
    env_.Install("arcdouble_Cab.dll", "CAB32.DLL");
    // A plain text file cannot be opened, whether through a library double or through the built-in
    // zip reader; a missing file gives the same status.
    EXPECT_EQ(ReadArchiveTree(libs_, arc_type::kCab, text, tree).status, TArcReadStatus::CannotOpen);
    EXPECT_EQ(ReadArchiveTree(libs_, arc_type::kZip, text, tree).status, TArcReadStatus::CannotOpen);
    EXPECT_EQ(ReadArchiveTree(libs_, arc_type::kZip, env_.Work().File("none.zip"), tree).status,
              TArcReadStatus::CannotOpen);

    std::string zip = BuildZip({{"a.txt", "a"}, {"b.txt", "b"}});
    std::string cut = env_.Work().File("cut.zip");
    std::size_t end = zip.rfind("PK\x05\x06");
    // Drops the ten bytes just before the last occurrence of that marker, so the offsets the
    // marker's record holds no longer match the file.
    WriteBytes(cut, zip.substr(0, end - 10) + zip.substr(end));
    // Another good read refills the tree, so the Damaged case also proves that the tree is
    // cleared.
    ASSERT_EQ(ReadArchiveTree(libs_, arc_type::kZip, archive_, tree).status, TArcReadStatus::Ok);
    r = ReadArchiveTree(libs_, arc_type::kZip, cut, tree);
    EXPECT_EQ(r.status, TArcReadStatus::Damaged);
    EXPECT_EQ(tree.Count(), 0);
}

TEST_F(ArcLister, TrailBytesAreNoSeparators)
{
    // ソ ends in 0x5C: the member is a file, not a directory, and 表示 is one
    // component.
    std::string zip = env_.Work().File("sjis.zip");
    WriteBytes(zip, BuildZip({{"\x83\\", "x"}, {"\x95\\\x8E\xA6/\x83\\.txt", "y"}}));
    TUBoxArcList tree;
    ASSERT_EQ(ReadArchiveTree(libs_, arc_type::kZip, zip, tree).status, TArcReadStatus::Ok);
    // The first name already ends in 0x5C and is not a directory, so LevelNames adds nothing. The
    // second name gets its backslash only because it is a directory.
    EXPECT_EQ(LevelNames(&tree), (std::vector<std::string>{"\x83\\", "\x95\\\x8E\xA6\\"}));
    EXPECT_EQ(LevelNames(tree.FindLevel("\x95\\\x8E\xA6")), (std::vector<std::string>{"\x83\\.txt"}));
}

TEST_F(ArcLister, OneDirectoryIntoThePaneWithItsFilter)
{
    TUBoxArcList tree;
    ASSERT_EQ(ReadArchiveTree(libs_, arc_type::kZip, archive_, tree).status, TArcReadStatus::Ok);
    auto names = [](const TUBoxList& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i) out.push_back(list[i].FileName());
        return out;
    };
    TUBoxList entries;
    std::int64_t total = 0;
    TArcLevelOptions plain;
    // Lists the top level ("" as the path) with default options.
    ASSERT_TRUE(ListArchiveLevel(tree, "", plain, entries, total));
    EXPECT_EQ(names(entries), (std::vector<std::string>{"..", "docs", "src", "top.txt"}));
    // The ".." entry comes first, carries ListIndex 1 and is marked as the parent directory. total
    // is 3, the size of top.txt, the only file at this level.
    EXPECT_EQ(entries[0].ListIndex, 1);
    EXPECT_TRUE(entries[0].IsParentDir);
    EXPECT_EQ(total, 3);

    TArcLevelOptions filtered;
    // showCurDir adds a "." entry ahead of "..", with ListIndex 0. The filter keeps only files
    // whose extension is ".c", so nothing at the top level counts toward total.
    filtered.showCurDir = true;
    filtered.nameFilter = [](const TFileInfo& e) { return e.LowerExt() == ".c"; };
    entries.Clear();
    total = 0;
    ASSERT_TRUE(ListArchiveLevel(tree, "", filtered, entries, total));
    EXPECT_EQ(names(entries), (std::vector<std::string>{".", "..", "docs", "src"}));  // directories always pass
    EXPECT_EQ(entries[0].ListIndex, 0);
    EXPECT_EQ(total, 0);
    entries.Clear();
    // A path ending in a backslash is accepted. total 9 is the length of "int main;", the one file
    // that passes the filter.
    ASSERT_TRUE(ListArchiveLevel(tree, "src\\", filtered, entries, total));
    EXPECT_EQ(names(entries), (std::vector<std::string>{".", "..", "main.c"}));
    EXPECT_EQ(total, 9);
    EXPECT_EQ(entries[2].Method, "Stored");

    entries.Clear();
    // A path that does not exist and a path naming a file both return false and add no entries.
    EXPECT_FALSE(ListArchiveLevel(tree, "nowhere", plain, entries, total));
    EXPECT_FALSE(ListArchiveLevel(tree, "top.txt", plain, entries, total));
    EXPECT_EQ(entries.Count(), 0);
}

}  // namespace

namespace {

// Each case is written to its own file and typed by its first bytes. The tar case carries "ustar"
// at offset 257 of a 512-byte block, and the ISO case carries "CD001" at 0x8001. An empty zip
// still counts as zip, and so does a zip built with the MzStub(2000) option, while the stub
// followed by other text gives 0. Two further headers also map to kTar, and plain text, an empty
// file and a missing file all give 0.
TEST(ArchiveTypeBySignature, KnownKindsByTheirFirstBytes)
{
    TTempDir dir;
    std::string tar(512, '\0');
    tar.replace(257, 5, "ustar");
    std::string iso(0x8010, '\0');
    iso.replace(0x8001, 5, "CD001");
    const std::pair<std::string, int> cases[] = {
        {BuildZip({{"a", "b"}}), arc_type::kZip},
        {BuildZip({}), arc_type::kZip},
        {BuildZip({{"a", "b"}}, {"", MzStub(2000), false}), arc_type::kZip},
        {MzStub(2000) + "no archive here", 0},
        {std::string("\x20\x00-lh5-", 7) + std::string(30, 'x'), arc_type::kLzh},
        {std::string("\x20\x00-lhd-", 7), arc_type::kLzh},
        {"Rar!\x1A\x07\x00rest", arc_type::kRar},
        {std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8), arc_type::kSevenZip},
        {"MSCF\0\0\0\0", arc_type::kCab},
        {"\x60\xEA\x29\x00", arc_type::kArj},
        {tar, arc_type::kTar},
        {"\x1F\x8B\x08\x00", arc_type::kTar},
        {"BZh91AY&SY", arc_type::kTar},
        {iso, arc_type::kIso},
        {"plain text", 0},
        {"", 0},
    };
    int i = 0;
    for (const auto& [bytes, type] : cases) {
        std::string path = dir.File("f" + std::to_string(i++));
        WriteBytes(path, bytes);
        // i has already moved on, so i - 1 names the failing case.
        EXPECT_EQ(ArchiveTypeBySignature(path), type) << i - 1;
    }
    EXPECT_EQ(ArchiveTypeBySignature(dir.File("missing")), 0);
}

}  // namespace
