/*
 * Tests icon lookup in three layers. TIconHash and TIconHashTbl store TIconInfo records by exact
 * key; TIconCache adds use counts, last-use times and trimming; TIconCaches picks a cache by icon
 * kind and size and calls TIconShell only when the key is missing. TFakeIconShell records each
 * path it is asked about and whether that file existed, serves images from a map, and lets tests
 * set the clock, the shell version and the temporary folder. Archive members are looked up through
 * empty temporary files, and the last test draws a real icon.
 */
#include "shell/iconcache.h"

#include <gtest/gtest.h>

#include <map>

#include "support/testsupport.h"

namespace {

class TFakeIconShell : public TIconShell {
public:
    std::vector<std::string> asked;       // paths of FileIcon and FileIconWithOverlay calls
    std::vector<bool> existedWhenAsked;
    std::map<std::string, int> images;    // by path; others get 7
    bool overlayOk = true;
    // The top byte is the overlay plus one and the rest is the image: (2 << 24) | 9 gives overlay
    // 1 and image 9, while a top byte of 0 gives overlay -1.
    int packed = (2 << 24) | 9;
    int recycleAsked = 0;
    int version = 5;
    // Times are counted in days, so 1/86400 is one second.
    double now = 40000;
    std::string tempDir;  // empty: no temporary name can be made
    int tempSerial = 0;

    int FileIcon(const std::string& path, bool) override
    {
        asked.push_back(path);
        existedWhenAsked.push_back(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
        auto it = images.find(path);
        return it == images.end() ? 7 : it->second;
    }
    bool FileIconWithOverlay(const std::string& path, bool, int& out) override
    {
        asked.push_back(path);
        out = packed;
        return overlayOk;
    }
    int RecycleBinIcon(bool) override { return ++recycleAsked, 31; }
    HIMAGELIST SystemImageList(bool) override { return nullptr; }
    int ShellMajorVersion() override { return version; }
    double Now() override { return now; }
    std::string TempFileName(const std::string& prefix) override
    {
        if (tempDir.empty()) return {};
        // The serial grows on every call, even when the file already exists and creation fails;
        // with $VK5 and $VK6 taken, the next name is $VK7.
        std::string name = tempDir + "\\" + prefix + std::to_string(++tempSerial) + ".tmp";
        // CREATE_NEW fails on an existing file rather than opening it, so no existing file is
        // truncated.
        HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return {};
        CloseHandle(h);
        return name;
    }
};

// Entry builders: File sets only the path, and Dir, Drive and Member add their own flags to it.
TIconEntry File(const std::string& path)
{
    TIconEntry e;
    e.path = path;
    return e;
}
TIconEntry Dir(const std::string& path)
{
    TIconEntry e = File(path);
    e.directory = e.container = true;
    return e;
}
TIconEntry Drive(const std::string& path)
{
    TIconEntry e = File(path);
    e.device = e.drive = true;
    return e;
}
TIconEntry Member(const std::string& path, bool directory = false)
{
    TIconEntry e = File(path);
    e.inArchive = true;
    e.directory = directory;
    return e;
}

}  // namespace

TEST(IconHash, ChainAndItsErrors)
{
    TIconHash table;
    TIconInfo a;
    a.key = ".TXT";
    table.Add(a);
    EXPECT_NE(table.Find(".TXT"), nullptr);
    EXPECT_EQ(table.Find(".txt"), nullptr) << "keys compared byte for byte";
    try {
        table.Add(a);
        FAIL();
    } catch (const EIconHashError& e) {
        EXPECT_STREQ(e.what(), "Already exists.");
    }
    // With .TXT already stored, 0x3FFF more keys fill the table at 0x4000 entries, and the next
    // Add throws.
    for (int i = 1; i < 0x4000; ++i) {
        TIconInfo r;
        r.key = "K" + std::to_string(i);
        table.Add(r);
    }
    TIconInfo last;
    last.key = "ONE MORE";
    try {
        table.Add(last);
        FAIL();
    } catch (const EIconHashError& e) {
        EXPECT_STREQ(e.what(), "Table full.");
    }

    TIconHashTbl chain;
    for (int i = 0; i < 4098; ++i) {
        TIconInfo r;
        r.key = "P" + std::to_string(i);
        r.image = i;
        chain.Add(r);
        // 4,097 keys fit in one table and the 4,098th starts a second one; Find searches both
        // tables.
        EXPECT_EQ(chain.TableCount(), i < 4097 ? 1 : 2) << i;
    }
    EXPECT_EQ(chain.Count(), 4098);
    ASSERT_NE(chain.Find("P4097"), nullptr);
    EXPECT_EQ(chain.Find("P4097")->image, 4097);
    EXPECT_EQ(chain.Find("P0")->image, 0);
}

TEST(IconCache, FindTouchesPeekDoesNot)
{
    TIconCache cache;
    TIconInfo r;
    r.key = "K";
    r.lastUse = 1;
    r.useCount = 9999;
    cache.Add(r);
    EXPECT_EQ(cache.Peek("K")->useCount, 9999);
    // Find adds one use and stamps the time it is given; Peek does neither.
    EXPECT_EQ(cache.Find("K", 5)->useCount, 10000);
    EXPECT_EQ(cache.Peek("K")->lastUse, 5);
    EXPECT_EQ(cache.Find("K", 6)->useCount, 10000) << "the count stops at 10000";
    EXPECT_EQ(cache.Find("L", 6), nullptr);
}

TEST(IconCache, ShellAskedOncePerKeyAndDrivesEveryTime)
{
    TFakeIconShell shell;
    TIconCaches icons(shell);
    struct Draw {
        TIconEntry entry;
        bool asks;  // a shell call expected
    } draws[] = {
        {File("C:\\w\\a.txt"), true},   {File("C:\\w\\b.TXT"), false},  // one .TXT icon
        {File("C:\\w\\a.exe"), true},   {File("C:\\w\\b.exe"), true},   // .EXE by path
        {File("C:\\w\\a.exe"), false},  {File("C:\\w\\readme"), true},  // no extension: by path
        {File("C:\\w\\x.lnk"), true},   {File("C:\\w\\y.ico"), true},
        {Dir("C:\\w\\sub"), true},      {Dir("C:\\other"), false},      // every directory: "DIRECTORY"
        {Drive("C:\\"), true},          {Drive("C:\\"), true},          // drives: every time
    };
    for (const Draw& d : draws) {
        std::size_t before = shell.asked.size();
        TIconChoice c = icons.Choose(d.entry);
        EXPECT_TRUE(c.draw) << d.entry.path;
        EXPECT_EQ(shell.asked.size() - before, d.asks ? 1u : 0u) << d.entry.path;
    }
    // Five path keys: a.exe, b.exe, readme, x.lnk and y.ico. Both .txt files share the one
    // upper-cased .TXT key.
    EXPECT_EQ(icons.Cache(ikExt, false).Count(), 1);
    EXPECT_EQ(icons.Cache(ikPath, false).Count(), 5);
    EXPECT_EQ(icons.Cache(ikDir, false).Count(), 1);
    EXPECT_EQ(icons.Cache(ikExt, true).Count(), 0) << "large icons have caches of their own";

    TIconEntry server = Dir("\\\\SRV");
    server.server = true;
    TIconEntry bin = Dir("C:\\RECYCLED");
    bin.recycleBin = true;
    // A server and the recycle bin both go into the directory cache. The server asks FileIcon and
    // gets the default image 7; the bin calls RecycleBinIcon, and only once.
    EXPECT_EQ(icons.Choose(server).image, 7);
    EXPECT_EQ(icons.Choose(bin).image, 31);
    EXPECT_EQ(shell.recycleAsked, 1);
    EXPECT_NE(icons.Cache(ikDir, false).Peek("\\SRV"), nullptr);
    EXPECT_NE(icons.Cache(ikDir, false).Peek("RECYCLE"), nullptr);

    shell.images["C:\\w\\none.dat"] = -1;  // no icon: nothing stored, asked again
    EXPECT_FALSE(icons.Choose(File("C:\\w\\none.dat")).draw);
    EXPECT_FALSE(icons.Choose(File("C:\\w\\none.dat")).draw);
    EXPECT_EQ(shell.asked.back(), "C:\\w\\none.dat");
    EXPECT_EQ(icons.Cache(ikExt, false).Peek(".DAT"), nullptr);
}

TEST(IconCache, DriveLists)
{
    // Letters are upper-cased and commas, colons and spaces dropped, so "c:, d:" gives "CD".
    EXPECT_EQ(TIconCaches::DriveList("c:, d:"), "CD");
    EXPECT_EQ(TIconCaches::DriveList("\\\\, 表z"), "\\\\Z") << "a trail byte is no drive";
    struct Case {
        const char* path;
        const char* list;
        bool in;
    } cases[] = {{"C:\\X", "CD", true}, {"D:\\", "CD", true}, {"E:\\X", "CD", false}, {"C:", "C", false},
                 {"C:X", "C", false},  {"\\\\S\\X", "\\", true}, {"\\\\S\\X", "C", false}, {"C:\\X", "\\", false}};
    // A path is in a list only when it has a drive letter followed by colon and backslash, or when
    // it starts with two backslashes and the list holds a backslash.
    for (const Case& c : cases) EXPECT_EQ(TIconCaches::InDriveList(c.path, c.list), c.in) << c.path << " " << c.list;

    TFakeIconShell shell;
    TIconCaches icons(shell);
    icons.SetNoIconDrive("c");
    EXPECT_FALSE(icons.Choose(File("C:\\w\\a.txt")).draw);
    EXPECT_FALSE(icons.Choose(Dir("C:\\w")).draw);
    EXPECT_TRUE(icons.Choose(Drive("C:\\")).draw) << "a drive entry keeps its icon";
    EXPECT_TRUE(icons.Choose(File("D:\\a.txt")).draw);
    EXPECT_EQ(shell.asked.size(), 2u);
    EXPECT_TRUE(icons.SetIconOverlay(true));
    EXPECT_FALSE(icons.Choose(Drive("C:\\")).draw) << "in overlay mode the drive gets none";

    TFakeIconShell shell2;
    TIconCaches icons2(shell2);
    // On a no-exe-icon drive the path-keyed names (.exe, no extension) get no icon; on a
    // no-caching drive every draw asks again.
    icons2.SetNoExeIconDrive("C");
    icons2.SetNoIconCachingDrive("D");
    EXPECT_FALSE(icons2.Choose(File("C:\\a.exe")).draw);
    EXPECT_FALSE(icons2.Choose(File("C:\\readme")).draw);
    EXPECT_TRUE(icons2.Choose(File("C:\\a.txt")).draw);
    EXPECT_TRUE(icons2.Choose(Drive("C:\\")).draw);
    EXPECT_TRUE(icons2.Choose(File("D:\\a.exe")).draw);
    EXPECT_TRUE(icons2.Choose(File("D:\\a.exe")).draw);
    EXPECT_EQ(shell2.asked, (std::vector<std::string>{"C:\\a.txt", "C:\\", "D:\\a.exe", "D:\\a.exe"}));
}

TEST(IconCache, SettingsAndClearing)
{
    TFakeIconShell shell;
    TIconCaches icons(shell);
    struct Case {
        // A limit or minimum of 0 or less restores both defaults, 3000 and 300. 50 and 80 give 80
        // for both, the limit raised to the minimum.
        int limit, min, wantLimit, wantMin;
    } cases[] = {{0, 80, 3000, 300}, {50, 0, 3000, 300}, {-1, -1, 3000, 300}, {50, 80, 80, 80}, {200, 100, 200, 100}};
    for (const Case& c : cases) {
        TIconCaches fresh(shell);
        fresh.SetIconCacheValues(c.limit, c.min);
        int limit, min;
        fresh.GetIconCacheValues(limit, min);
        EXPECT_EQ(limit, c.wantLimit) << c.limit << "," << c.min;
        EXPECT_EQ(min, c.wantMin) << c.limit << "," << c.min;
    }

    // Overlay mode needs shell major version 5, and SetIconOverlay returns true only when the mode
    // changes.
    shell.version = 4;
    EXPECT_FALSE(icons.SetIconOverlay(true));
    EXPECT_FALSE(icons.IconOverlay());
    shell.version = 5;
    EXPECT_TRUE(icons.SetIconOverlay(true));
    EXPECT_FALSE(icons.SetIconOverlay(true)) << "no change, no repaint";
    EXPECT_TRUE(icons.SetIconOverlay(false));

    // Bit 2k of the clear mask empties the small cache of kinds[k] and bit 2k+1 its large one, so
    // bit 3 clears the large ikPath cache.
    const TIconKind kinds[] = {ikExt, ikPath, ikOverlay, ikGeneric};
    for (int bit = 0; bit < 8; ++bit) {
        TIconCaches c(shell);
        for (TIconKind k : {ikExt, ikPath, ikDir, ikOverlay, ikGeneric})
            for (bool large : {false, true}) {
                TIconInfo r;
                r.key = "K";
                c.Cache(k, large).Add(r);
            }
        c.ClearIconCache(1 << bit);
        for (TIconKind k : kinds)
            for (bool large : {false, true})
                EXPECT_EQ(c.Cache(k, large).Count(), (k == kinds[bit / 2] && large == (bit % 2 == 1)) ? 0 : 1) << bit;
        c.ClearIconCache(0xFFFF);
        EXPECT_EQ(c.Cache(ikDir, false).Count(), 1) << "directory icons are never cleared";
    }
}

TEST(IconCache, OverlayIcons)
{
    TFakeIconShell shell;
    TIconCaches icons(shell);
    icons.SetIconOverlay(true);
    // In overlay mode every file is keyed in the overlay cache by its upper-cased path, and
    // useBackground is set.
    TIconChoice c = icons.Choose(File("C:\\w\\a.lnk"));
    EXPECT_TRUE(c.draw);
    EXPECT_TRUE(c.useBackground);
    EXPECT_EQ(c.image, 9);
    EXPECT_EQ(c.overlay, 1);
    icons.Choose(File("c:\\W\\A.LNK"));
    EXPECT_EQ(shell.asked.size(), 1u) << "keyed by the upper-cased path";

    shell.overlayOk = false;  // a failed call is cached too
    EXPECT_FALSE(icons.Choose(File("C:\\w\\b.txt")).draw);
    EXPECT_FALSE(icons.Choose(File("C:\\w\\b.txt")).draw);
    EXPECT_EQ(shell.asked.size(), 2u);
    // The failure is stored as image -1, so the second draw asks nothing.
    EXPECT_EQ(icons.Cache(ikOverlay, false).Peek("C:\\W\\B.TXT")->image, -1);

    icons.SetNoIconCachingDrive("D");
    shell.overlayOk = true;
    shell.packed = 5;  // no overlay: top byte 0
    c = icons.Choose(Drive("D:\\"));
    EXPECT_EQ(c.overlay, -1);
    EXPECT_EQ(c.image, 5);
    icons.Choose(Drive("D:\\"));
    EXPECT_EQ(shell.asked.size(), 4u);
    EXPECT_TRUE(icons.Choose(Drive("C:\\")).draw);
    EXPECT_NE(icons.Cache(ikOverlay, false).Peek("C:\\"), nullptr) << "drives are cached like any path here";
}

TEST(IconCache, TrimmedToTheBestOnChangeOfDirectory)
{
    TFakeIconShell shell;
    TIconCaches icons(shell);
    icons.SetIconCacheValues(200, 100);
    for (int i = 0; i < 200; ++i) {
        shell.now = 40000 + i / 86400.0;  // a second apart: later ones score higher
        icons.Choose(File("C:\\w\\a.x" + std::to_string(i)));
        icons.Choose(Dir("C:\\w\\d" + std::to_string(i)));
    }
    icons.TrimIconCaches();
    EXPECT_EQ(icons.Cache(ikExt, false).Count(), 200) << "not above the limit";
    shell.now = 40000 + 200 / 86400.0;
    icons.Choose(File("C:\\w\\a.x200"));
    // Ten uses weigh 150 seconds: the oldest extension outscores the recent ones.
    for (int i = 0; i < 10; ++i) icons.Cache(ikExt, false).Find(".X0", 40000);
    icons.TrimIconCaches();
    TIconCache& ext = icons.Cache(ikExt, false);
    // Over the limit, the cache keeps the 100 best scores: .X0, .X200 and the 98 keys .X102 to
    // .X199, dropping .X1 to .X101.
    EXPECT_EQ(ext.Count(), 100);
    EXPECT_NE(ext.Peek(".X0"), nullptr);
    EXPECT_NE(ext.Peek(".X200"), nullptr);
    EXPECT_NE(ext.Peek(".X102"), nullptr);
    EXPECT_EQ(ext.Peek(".X101"), nullptr);
    EXPECT_EQ(ext.Peek(".X1"), nullptr);
    // Trimming also damps counts: .X0 had 11 uses, and 11/10+5 gives 6.
    EXPECT_EQ(ext.Peek(".X0")->useCount, 11 / 10 + 5);
    // All 200 directories share the DIRECTORY key, so the cache holds one entry.
    EXPECT_EQ(icons.Cache(ikDir, false).Count(), 1);

    // Damping by count: below 100 the count becomes n/10+5 (99 gives 14); from 100 to 9,999 it
    // becomes n/100+50 (100 gives 51, 9,999 gives 149); 10,000 gives 500.
    struct Damp {
        int count, want;
    } damps[] = {{1, 5}, {99, 14}, {100, 51}, {9999, 149}, {10000, 500}};
    for (const Damp& d : damps) {
        TIconCache cache;
        TIconInfo r;
        r.key = "K";
        r.useCount = d.count;
        cache.Add(r);
        cache.Trim(1);
        EXPECT_EQ(cache.Peek("K")->useCount, d.want) << d.count;
    }
}

// Members are keyed in the generic cache by upper-cased extension, NOEXT or DIRECTORY. A miss asks
// the shell about an empty file in the temporary folder, named from the serial plus that
// extension; a directory gets a .tmp.dir folder instead.
TEST(IconCache, ArchiveMembersAskedThroughEmptyStandIns)
{
    TTempDir temp;
    TFakeIconShell shell;
    shell.tempDir = temp.Path();
    TIconCaches icons(shell);
    struct Case {
        const char* path;
        bool directory;
        const char* key;
        const char* asked;  // the stand-in's name in the temporary folder
    } cases[] = {
        {"a\\b.txt", false, ".TXT", "$VK1.TXT"},   {"c.Txt", false, ".TXT", nullptr},
        {"readme", false, "NOEXT", "$VK2"},        {".profile", false, "NOEXT", nullptr},
        {"sub", true, "DIRECTORY", "$VK3.tmp.dir"}, {"日本.表", false, ".表", "$VK4.表"},
    };
    for (const Case& c : cases) {
        std::size_t before = shell.asked.size();
        TIconChoice choice = icons.Choose(Member(c.path, c.directory));
        EXPECT_TRUE(choice.draw) << c.path;
        EXPECT_NE(icons.Cache(ikGeneric, false).Peek(c.key), nullptr) << c.path;
        // .profile counts as having no extension, and c.Txt finds the .TXT key already stored for
        // a\b.txt, so neither one asks.
        if (!c.asked) {
            EXPECT_EQ(shell.asked.size(), before) << c.path;
            continue;
        }
        ASSERT_EQ(shell.asked.size(), before + 1) << c.path;
        EXPECT_EQ(shell.asked.back(), temp.File(c.asked));
        // The file exists while the shell is asked about it and is gone afterwards.
        EXPECT_TRUE(shell.existedWhenAsked.back()) << c.path;
    }
    EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{}) << "stand-ins and temporary names are all removed";

    shell.tempDir.clear();  // no temporary name: no icon, nothing stored
    EXPECT_FALSE(icons.Choose(Member("x.zzz")).draw);
    EXPECT_EQ(icons.Cache(ikGeneric, false).Peek(".ZZZ"), nullptr);
}

TEST(IconCache, MemberNamesNeverEscapeOrTruncate)
{
    EXPECT_TRUE(TIconCaches::SafeExtension(".TXT"));
    EXPECT_TRUE(TIconCaches::SafeExtension(".表"));  // trail byte 0x5C
    EXPECT_TRUE(TIconCaches::SafeExtension(".ｶﾀ"));
    // An extension must start with a dot, hold no separator, colon, wildcard, quote, pipe or
    // control byte, not end in a dot or space, and stay short; a dot followed by 64 letters is
    // refused.
    for (const char* bad : {".", ".A:B", ".A\\..\\X", "./X", ".A*", ".A?", ".A|B", ".A<", ".A\"", ". ", ".A.",
                            ".\x01", "X.A", ".\x95"}) {
        EXPECT_FALSE(TIconCaches::SafeExtension(bad)) << bad;
    }
    EXPECT_FALSE(TIconCaches::SafeExtension("." + std::string(64, 'A')));

    TTempDir temp;
    TFakeIconShell shell;
    shell.tempDir = temp.Path();
    TIconCaches icons(shell);
    // Member names of a hostile archive: a stream, a way up and out.
    for (const char* name : {"x.a/../../../evil", "x.a:b/c.d/e", "x.a/..", "x.a/b?"}) {
        // Member names with a stream colon, a ".." or a wildcard give no icon, no shell call and
        // no file.
        TIconChoice c = icons.Choose(Member(name));
        EXPECT_FALSE(c.draw) << name;
    }
    EXPECT_TRUE(shell.asked.empty());
    EXPECT_EQ(FolderNames(temp.Path()), std::vector<std::string>{});

    // A file of the stand-in's name exists: it is neither truncated nor
    // deleted, and the key is tried again later.
    WriteBytes(temp.File("$VK5.DOC"), "someone's document");
    CreateDirectoryA(temp.File("$VK6.tmp.dir").c_str(), nullptr);
    WriteBytes(temp.File("$VK6.tmp.dir\\keep.txt"), "kept");
    // Both names are taken, so nothing is asked and .DOC stays uncached; the later retry gets $VK7
    // and succeeds.
    EXPECT_FALSE(icons.Choose(Member("y.doc")).draw);
    EXPECT_FALSE(icons.Choose(Member("d", true)).draw);
    EXPECT_EQ(ReadBytes(temp.File("$VK5.DOC")), "someone's document");
    EXPECT_EQ(ReadBytes(temp.File("$VK6.tmp.dir\\keep.txt")), "kept");
    EXPECT_TRUE(shell.asked.empty());
    EXPECT_EQ(icons.Cache(ikGeneric, false).Peek(".DOC"), nullptr);
    EXPECT_TRUE(icons.Choose(Member("y.doc")).draw);
    EXPECT_EQ(shell.asked.back(), temp.File("$VK7.DOC"));
}

// The system's own icons drawn into a bitmap.
TEST(IconCache, RealShellIconDrawn)
{
    TTempDir temp;
    WriteBytes(temp.File("a.txt"), "a");
    TWinIconShell shell;
    TIconCaches icons(shell);
    EXPECT_GE(shell.FileIcon(temp.File("a.txt"), false), 0);
    ASSERT_NE(shell.SystemImageList(false), nullptr);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 40, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The 16-pixel icon is drawn at x 4 and centred in the 40-pixel row, (40-16)/2 = 12, so only
    // pixels in x 4 to 19 and y 12 to 27 may change.
    icons.DrawEntryIcon(dc, RGB(255, 255, 255), File(temp.File("a.txt")), 4, 0, 40);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                ++changed;
                EXPECT_TRUE(x >= 4 && x < 20 && y >= 12 && y < 28) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}
