// Reading real directories under Wine: double-byte names (trail byte 0x5C
// included), the links at roots, attribute and name masks, names the code
// page cannot show, bad paths, the drive list and share lists.
#include <gtest/gtest.h>

#include "dirfixture.h"
#include "panes/namefilter.h"
#include "panes/pathutils.h"
#include "platform/textcase.h"

namespace {

using Names = std::vector<std::string>;

// Builds a filter from a mask and a flag for wildcard syntax. The default ".+" is a regular
// expression matching any name of one character or more, so by default only the attribute masks
// and the link rules can drop an entry.
TDirFilter Filter(std::string mask = ".+", bool wildcard = false)
{
    TDirFilter f;
    f.mask = std::move(mask);
    f.wildcard = wildcard;
    return f;
}

// Returns default read options with only wideFind set from its argument. The instantiation below
// names the true case Wide.
TDirReadOptions Narrow(bool wide)
{
    TDirReadOptions o;
    o.wideFind = wide;
    return o;
}

// Each test of this suite runs twice, with the bool parameter false and then true, and each run
// gets its own fresh temporary directory.
class DirReaderTest : public ::testing::TestWithParam<bool> {
protected:
    TTempDir dir;
    TDirReadOptions Options() const { return Narrow(GetParam()); }
};

TEST_P(DirReaderTest, ListsDoubleByteNamesWithTrailByte5CSpacesAndDots)
{
    // 表, ソ and 能 end in the byte 0x5C: they must never be cut there.
    for (const char* name : {"表.txt", "ソフト.doc", "能力", "a b.c.d", "x y", "plain"}) MakeFile(dir.File(name));
    MakeDir(dir.File("表示"));
    // The backslash here is the separator inside the path. A reader that split the path at every
    // 0x5C byte would cut 表 and miss this file.
    MakeFile(dir.File("表示\\中.txt"));
    TListing l = ReadDirectory(dir.Path(), Filter(), Options());
    EXPECT_EQ(l.status, kPaneListed);
    EXPECT_EQ(SortedNames(l), Sorted({".", "..", "表.txt", "ソフト.doc", "能力", "a b.c.d", "x y", "plain", "表示"}));
    EXPECT_EQ(l.totalSize, 6);  // six files of one byte; directories add nothing

    TListing inner = ReadDirectory(dir.File("表示"), Filter(), Options());
    EXPECT_EQ(SortedNames(inner), Sorted({".", "..", "中.txt"}));
    // ListIndex must equal the position of each entry, counting "." and ".." as 0 and 1.
    for (int i = 0; i < l.entries.Count(); ++i) EXPECT_EQ(l.entries[i].ListIndex, i);
}

TEST_P(DirReaderTest, EmptyDirectoryHasItsLinksOnlyAndShowCurrentDirHidesDot)
{
    // An empty real directory still lists its two links.
    EXPECT_EQ(SortedNames(ReadDirectory(dir.Path(), Filter(), Options())), Sorted({".", ".."}));
    TDirFilter f = Filter();
    f.showCurrentDir = false;
    EXPECT_EQ(SortedNames(ReadDirectory(dir.Path(), f, Options())), Names{".."});
    TListing l = ReadDirectory(dir.Path() + "\\", f, Options());  // a trailing backslash reads the same
    EXPECT_EQ(SortedNames(l), Names{".."});
    // With "." hidden, ".." is the only entry, so index 0 must be the parent link.
    EXPECT_TRUE(l.entries[0].IsParentDir);
}

TEST_P(DirReaderTest, RootShowsLinksOnlyWithRootProblem)
{
    // Whatever the system lists at a root, ROOTPROBLEM off drops "." and "..".
    TDirFilter f = Filter();
    f.rootProblem = false;
    // The test passes whatever else the root holds; it checks only that neither link appears.
    for (const std::string& name : EntryNames(ReadDirectory("C:\\", f, Options()).entries)) {
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
    }
    f.rootProblem = true;
    f.showCurrentDir = false;
    // With rootProblem on and showCurrentDir off, ".." may appear at the root but "." may not.
    for (const std::string& name : EntryNames(ReadDirectory("C:\\", f, Options()).entries)) EXPECT_NE(name, ".");
}

TEST_P(DirReaderTest, AttributeMasksSelectHiddenAndReadOnlyEntries)
{
    MakeFile(dir.File("ro.txt"), "x", FILE_ATTRIBUTE_READONLY);
    MakeFile(dir.File("hid.txt"), "x", FILE_ATTRIBUTE_HIDDEN);
    MakeFile(dir.File("plain.txt"));
    MakeDir(dir.File("sub"));
    // As the cases show, each mask line has six places: the first is read-only (R), the second
    // hidden (H), the sixth directory (D). A "*" accepts either state and a "-" demands the
    // attribute be absent. Lines joined by CRLF add their matches together, so hid.txt and ro.txt
    // both pass. "." and ".." pass every mask.
    struct {
        const char* masks;
        Names expected;
    } cases[] = {
        {"R*****", {".", "..", "ro.txt"}},
        {"*-****", {".", "..", "plain.txt", "ro.txt", "sub"}},
        {"-H****", {".", "..", "hid.txt"}},
        {"*H****\r\nR*****", {".", "..", "hid.txt", "ro.txt"}},
        {"*****D", {".", "..", "sub"}},
        {"******", {".", "..", "hid.txt", "plain.txt", "ro.txt", "sub"}},
    };
    for (const auto& c : cases) {
        TDirFilter f = Filter();
        f.attrMasks.SetText(c.masks);
        EXPECT_EQ(SortedNames(ReadDirectory(dir.Path(), f, Options())), Sorted(c.expected)) << c.masks;
    }
}

// Name masks apply to files only, so Docs, "." and ".." appear in every case. Matching ignores
// case in both syntaxes: "*.txt" and "\\.txt$" both take Bear.TXT, and "^B" takes bear2.txt.
TEST_P(DirReaderTest, NameMasksFilterFilesButNeverDirectories)
{
    for (const char* name : {"Bear.TXT", "bear2.txt", "cat.doc", "表.txt", "dog"}) MakeFile(dir.File(name));
    MakeDir(dir.File("Docs"));
    struct {
        const char* mask;
        bool wildcard;
        Names files;
    } cases[] = {
        {"*.txt", true, {"Bear.TXT", "bear2.txt", "表.txt"}},
        {"*.TXT|*.doc", true, {"Bear.TXT", "bear2.txt", "cat.doc", "表.txt"}},
        {"<a-b>*", true, {"Bear.TXT", "bear2.txt"}},
        {"<a-", true, {}},  // a mask the matcher rejects drops every file
        {"\\.txt$", false, {"Bear.TXT", "bear2.txt", "表.txt"}},
        {"^B", false, {"Bear.TXT", "bear2.txt"}},
        // An escaped capital is a letter: lower-cased to "\b" it would be
        // a backspace and match nothing.
        {"^\\Bear", false, {"Bear.TXT", "bear2.txt"}},
        {"\\x42", false, {"Bear.TXT", "bear2.txt"}},
        {"^表", false, {"表.txt"}},
        {"[", false, {}},  // does not compile: no file passes
    };
    for (const auto& c : cases) {
        // Starts from the entries that every mask keeps and appends the files the case expects.
        Names expected = {".", "..", "Docs"};
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(SortedNames(ReadDirectory(dir.Path(), Filter(c.mask, c.wildcard), Options())), Sorted(expected))
            << c.mask;
    }
}

TEST_P(DirReaderTest, BadPathsGiveAStatusNeverACrash)
{
    MakeFile(dir.File("file.txt"));
    // A 300-character last component puts the whole path beyond MAX_PATH (260 characters).
    const std::string longPath = dir.Path() + "\\" + std::string(300, 'a');
    struct {
        std::string path;
        int status;
    } cases[] = {
        {dir.Path() + "\\*", kPaneNotExist},
        {dir.Path() + "\\fi?e.txt", kPaneNotExist},
        {dir.File("gone"), kPaneNotExist},
        {dir.File("file.txt"), kPaneNotExist},
        {longPath, kPaneNotExist},
        {"", kPaneNoDrive},
    };
    // Wildcards in a path are not taken as a search pattern, and a path naming a file is no
    // directory: each gives kPaneNotExist with no entries. Only the empty path gives kPaneNoDrive.
    for (const auto& c : cases) {
        TListing l = ReadDirectory(c.path, Filter(), Options());
        EXPECT_EQ(l.status, c.status) << c.path;
        EXPECT_EQ(l.entries.Count(), 0) << c.path;
    }
    char missing = 0;
    // Searches from Z down to D for a letter with no drive. The ASSERT stops the test if every
    // letter from D to Z is taken.
    for (char d = 'Z'; d >= 'D' && !missing; --d)
        if (!DriveExists(d)) missing = d;
    ASSERT_NE(missing, 0);
    EXPECT_EQ(ReadDirectory(std::string(1, missing) + ":\\", Filter(), Options()).status, kPaneNoDrive);
    TDirReadOptions notReady = Options();
    // A readiness hook that answers false turns even an existing directory into kPaneNotReady
    // instead of a listing.
    notReady.driveReady = [](char) { return false; };
    EXPECT_EQ(ReadDirectory(dir.Path(), Filter(), notReady).status, kPaneNotReady);
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, DirReaderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

TEST(DirReaderNames, ANameTheCodePageCannotShowIsNeverTakenForAnother)
{
    TTempDir dir;
    // "café" has no Shift-JIS form; a best-fit conversion would give "cafe",
    // the name of another existing file.
    HANDLE h = CreateFileW((SjisToWide(dir.Path()) + L"\\caf\u00e9.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    MakeFile(dir.File("cafe.txt"));
    // The wide search only: the narrow calls of this system convert with
    // best fit and cannot tell.
    for (bool wide : {true}) {
        TListing l = ReadDirectory(dir.Path(), Filter(), Narrow(wide));
        // Four entries: ".", "..", and the two files.
        ASSERT_EQ(l.entries.Count(), 4) << wide;
        int cafe = 0;
        for (int i = 0; i < l.entries.Count(); ++i) {
            const TFileInfo& e = l.entries[i];
            if (e.FileName() == "cafe.txt") {
                ++cafe;
                EXPECT_FALSE(e.Unshowable);
            } else if (!e.IsDirectory()) {
                // Either the short name, which opens the file, or the name
                // with "?" marked as naming no file.
                const bool question = e.FileName().find('?') != std::string::npos;
                EXPECT_EQ(e.Unshowable, question) << e.FileName();
                // A name without "?" must open an existing file, so it is the short name and not
                // an invented one.
                if (!question) EXPECT_TRUE(FileExistsQuietly(dir.File(e.FileName()))) << e.FileName();
            }
        }
        // Exactly one cafe.txt, so the other file's name was not converted into it.
        EXPECT_EQ(cafe, 1) << wide;
    }
}

// As the cases show, folding lower-cases plain capitals and drops the backslash before an escaped
// capital. It lowers the hex code of a capital (\x41 becomes \x61) and leaves \x7A alone. Both
// [[:upper:]] and [[:lower:]] become [[:alpha:]]. Double-byte characters keep their trail bytes,
// and a backslash before one stays.
TEST(NameFilterTest, CaseFoldingKeepsWhatThePatternSays)
{
    struct {
        const char* pattern;
        const char* folded;
    } cases[] = {
        {"ABC", "abc"},
        {"\\B\\T\\W\\S\\D", "btwsd"},  // escaped capitals are letters
        {"\\t\\.\\\\", "\\t\\.\\\\"},
        {"\\x41\\x7A\\X41", "\\x61\\x7A" "x41"},
        {"[A-Z][[:upper:]][[:lower:]]", "[a-z][[:alpha:]][[:alpha:]]"},
        {"表ソ能A", "表ソ能a"},  // trail bytes stay
        {"\\表", "\\表"},
    };
    for (const auto& c : cases) EXPECT_EQ(CaseFoldedPattern(c.pattern), c.folded) << c.pattern;
}

TEST(DriveAndShareLists, DrivesThenCachedServersAndTheConnectableSharesOfAServer)
{
    TFakeNetwork network = TFakeNetwork::Standard();
    TNetResourceCache cache(network);
    TListing drives = ReadDriveList(&cache);
    Names expected;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if ((mask >> i) & 1) expected.push_back(std::string(1, static_cast<char>('A' + i)) + ":\\");
    expected.push_back("\\\\ALPHA");
    expected.push_back("\\\\BETA");
    EXPECT_EQ(EntryNames(drives.entries), expected);
    for (int i = 0; i < drives.entries.Count(); ++i) {
        EXPECT_EQ(drives.entries[i].ListIndex, i);
        // Only the last two entries, the servers, are not drives.
        EXPECT_EQ(drives.entries[i].IsDrive, i < drives.entries.Count() - 2);
    }
    // Drive entries carry capacities in Size; at least one of the first two must be non-zero.
    EXPECT_GT(drives.entries[0].Size + drives.entries[1].Size, 0);  // capacities of the drives

    // A lower-case server name with a trailing backslash still finds ALPHA. The cache holds three
    // ALPHA shares, but IPC is absent here: only connectable shares are listed.
    TListing shares = ReadShareList("\\\\alpha\\", &cache);
    EXPECT_EQ(SortedNames(shares), Sorted({"share", "公開"}));
    for (int i = 0; i < shares.entries.Count(); ++i) EXPECT_TRUE(shares.entries[i].IsShare);
    EXPECT_EQ(ReadShareList("\\\\NOBODY", &cache).entries.Count(), 0);
    // Without a cache, the list holds the drives only.
    EXPECT_EQ(EntryNames(ReadDriveList(nullptr).entries).size(), expected.size() - 2);
}

}  // namespace

namespace {

TEST(RecycleBinPaths, EveryBinOfOldAndCurrentSystemsAndWhatIsInside)
{
    struct {
        const char* path;
        bool bin;
    } cases[] = {
        {"C:\\RECYCLED", true},          {"c:\\recycler\\S-1-5\\x.txt", true}, {"D:\\RECYCLE.BIN", true},
        {"C:\\$Recycle.Bin", true},      {"C:\\$RECYCLE.BIN\\S-1-5-21", true}, {"C:\\$RECYCLE.BINX", false},
        {"C:\\x\\$RECYCLE.BIN", false}, {"C:\\RECYCLEDX", false},             {"", false},
    };
    // A bin is recognized at the root of any drive in any case, and so is any path inside it. A
    // longer name, or a bin inside a folder, is not.
    for (const auto& c : cases) EXPECT_EQ(IsRecycleBinPath(c.path), c.bin) << c.path;
}

TEST(DirReaderBusy, TheCursorTurnsBusyFromTheHundredthEntryAndIsRestored)
{
    struct TCursor : TBusyCursor {
        void Busy() override { ++busy; }
        void Restore() override { ++restored; }
        int busy = 0, restored = 0;
    } cursor;
    TTempDir dir;
    TDirReadOptions options;
    options.busy = &cursor;
    // 97 files plus "." and ".." make 99 entries, one short of the threshold.
    for (int i = 0; i < 97; ++i) MakeFile(dir.File("f" + std::to_string(i)));
    ReadDirectory(dir.Path(), Filter(), options);  // 99 entries with "." and ".."
    EXPECT_EQ(cursor.busy, 0);
    MakeFile(dir.File("one-more"));
    // 98 files make 100 entries: Busy is called once and Restore once.
    ReadDirectory(dir.Path(), Filter(), options);
    EXPECT_EQ(cursor.busy, 1);
    EXPECT_EQ(cursor.restored, 1);
}

TEST(DirReaderBusy, TheWaitCursorShowsTheHourglassDuringALongReadingAndPutsTheOldCursorBack)
{
    HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    HCURSOR wait = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
    struct TWatched : TWaitCursor {
        void Busy() override
        {
            TWaitCursor::Busy();
            // Records the cursor right after the base Busy, which is the one shown while reading.
            during = GetCursor();
        }
        HCURSOR during = nullptr;
    } cursor;
    TTempDir dir;
    // 150 files make 152 entries, well past the point where the cursor turns busy.
    for (int i = 0; i < 150; ++i) MakeFile(dir.File("f" + std::to_string(i)));
    TDirReadOptions options;
    options.busy = &cursor;
    SetCursor(arrow);
    ReadDirectory(dir.Path(), Filter(), options);
    EXPECT_EQ(cursor.during, wait);
    EXPECT_EQ(GetCursor(), arrow);
    // A second Restore, or one without Busy, leaves the cursor alone.
    cursor.Restore();
    EXPECT_EQ(GetCursor(), arrow);
}

TEST(ArchiveLevels, ListTheLinksThenTheLevelWithTheNameFilterOnFilesOnly)
{
    TUBoxArcList tree;
    // Adds an entry under its slash-separated path. "docs/sub" is never added itself; it appears
    // only through the path of c.txt.
    auto add = [&](const char* path, std::int64_t size, bool dir) {
        TArcEntryData d;
        d.name = path;
        d.size = size;
        d.isDirectory = dir;
        tree.AddPath(path, d);
    };
    add("docs/", 0, true);
    add("docs/表.txt", 10, false);
    add("docs/b.doc", 20, false);
    add("docs/sub/c.txt", 5, false);
    TDirFilter f = Filter("*.txt", true);
    TListing l = ReadArchiveLevel(tree, "docs", f);
    // The order is the links, then the directory, then the files. b.doc fails "*.txt" while sub is
    // kept, because the mask skips directories.
    EXPECT_EQ(EntryNames(l.entries), (Names{".", "..", "sub", "表.txt"}));
    // Only 表.txt counts: b.doc is filtered out and c.txt lies one level down.
    EXPECT_EQ(l.totalSize, 10);
    EXPECT_EQ(l.entries[0].ListIndex, 0);
    EXPECT_EQ(l.entries[1].ListIndex, 1);
    f.showCurrentDir = false;
    // Even the top level "" lists "..".
    EXPECT_EQ(EntryNames(ReadArchiveLevel(tree, "", f).entries), (Names{"..", "docs"}));
    // An unknown level yields nothing, not even its links.
    EXPECT_EQ(ReadArchiveLevel(tree, "nowhere", f).entries.Count(), 0);
}

}  // namespace

namespace {

TEST(DirReaderLarge, AFolderReadInBatchesKeepsEveryEntryInReadingOrder)
{
    // More entries than one batch of the wide reading: the batches are
    // built on a second thread while the search goes on.
    TTempDir dir;
    int texts = 0;
    // Multiples of 3 get ".doc": 367 of the 1100 numbers from 0 to 1099, leaving texts at 733.
    for (int i = 0; i < 1100; ++i) {
        MakeFile(dir.File("f" + std::to_string(i) + (i % 3 ? ".txt" : ".doc")));
        texts += i % 3 ? 1 : 0;
    }
    std::vector<std::string> searched;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir.Path() + "\\*.*").c_str(), &fd);
    // The system's own search order, links included, is the reference; the listing must match it
    // exactly, unsorted.
    do searched.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);

    TListing all = ReadDirectory(dir.Path(), Filter(), Narrow(true));
    EXPECT_EQ(EntryNames(all.entries), searched);
    TListing txt = ReadDirectory(dir.Path(), Filter("*.txt", true), Narrow(true));
    // The two links plus the 733 ".txt" files make 735.
    EXPECT_EQ(txt.entries.Count(), 2 + texts);
    for (int i = 0; i < txt.entries.Count(); ++i) EXPECT_EQ(txt.entries[i].ListIndex, i);
}

}  // namespace

namespace {

TEST(FoundEntryTimes, AreTheSystemsLocalTimesToTheMillisecond)
{
    // Entries convert their times without asking the system each time;
    // the values must be those of the system's conversion.
    const std::uint64_t cases[] = {
        1,                      // 1601-01-01 00:00:00.0000001
        116444736000000000ULL,  // 1970-01-01
        125911584000000000ULL,  // 2000-01-01
        132539328001234567ULL,  // 2021-01-01 00:00:00.123
        133000000009999999ULL,  // an odd tick count
        2650467743999999999ULL, // 9999-12-31 23:59:59.999 and a bit
        2650467744000000000ULL, // beyond 9999: the fallback
    };
    for (std::uint64_t ticks : cases) {
        TFindData fd;
        fd.fileName = "x";
        // Splits the 100-ns tick count into the two halves of a FILETIME. For example,
        // 116444736000000000 is 0x019DB1DED53E8000: high 0x019DB1DE, low 0xD53E8000.
        fd.lastWriteTime.dwLowDateTime = static_cast<DWORD>(ticks);
        fd.lastWriteTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
        fd.creationTime = fd.lastWriteTime;
        const TFileInfo e = MakeFoundEntry(fd, 0);
        EXPECT_EQ(e.LastWriteTime, FileTimeToDateTime(fd.lastWriteTime, kDefaultLastWriteTime)) << ticks;
        // The first case, a single tick, has a zero high half, so its creation time is not
        // compared.
        if (fd.creationTime.dwHighDateTime != 0)  // else not converted at all
            EXPECT_EQ(e.CreationTime, FileTimeToDateTime(fd.creationTime, 0)) << ticks;
    }
}

}  // namespace
