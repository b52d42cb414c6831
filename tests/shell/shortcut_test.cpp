/*
 * Checks that ShortcutFileName picks the folder and the name form from a place code, using a fake
 * folder lookup that records each CSIDL it is asked for. It then checks that CreateShortcut writes
 * a .lnk that ResolveShortcut leads back to the target. It also checks that CreateShortcut refuses
 * to replace an existing file of the same name, whether that file is a shortcut or not.
 */
#include "shell/shortcut.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <vector>

#include "support/testsupport.h"

namespace {
// Returns the one folder it holds for any code and records every code asked, so a test can tell
// which folder a place code chose and whether any lookup happened.
class TFakeFolders : public TShortcutFolders {
public:
    std::string folder;
    std::vector<int> asked;
    std::string SpecialFolder(int csidl) override
    {
        asked.push_back(csidl);
        return folder;
    }
};

}  // namespace

TEST(Shortcut, NamesAndFoldersByPlaceCode)
{
    TFakeFolders folders;
    folders.folder = "C:\\users\\desk";
    // Codes 1, 2 and 16 choose programs, startup and start menu with the plain "<exe>.lnk" name.
    // Both 0 and 7 choose the desktop folder, where the name takes its longer form.
    struct Case {
        int code;
        int csidl;
        const char* name;
    } cases[] = {{1, CSIDL_PROGRAMS, "C:\\users\\desk\\app.exe.lnk"},
                 {2, CSIDL_STARTUP, "C:\\users\\desk\\app.exe.lnk"},
                 {16, CSIDL_STARTMENU, "C:\\users\\desk\\app.exe.lnk"},
                 {0, CSIDL_DESKTOPDIRECTORY, "C:\\users\\desk\\app.exeへのｼｮｰﾄｶｯﾄ.lnk"},
                 {7, CSIDL_DESKTOPDIRECTORY, "C:\\users\\desk\\app.exeへのｼｮｰﾄｶｯﾄ.lnk"}};
    for (const Case& c : cases) {
        // Cleared per case so the check below sees only the lookups made by this one call.
        folders.asked.clear();
        EXPECT_EQ(ShortcutFileName("C:\\tools\\app.exe", c.code, "", folders), c.name) << c.code;
        EXPECT_EQ(folders.asked, std::vector<int>{c.csidl}) << c.code;
    }
    folders.asked.clear();
    // A given folder is used with or without its trailing backslash; both calls yield exactly one
    // separator and the plain name even for code 0.
    EXPECT_EQ(ShortcutFileName("C:\\tools\\app.exe", 0, "D:\\links\\", folders), "D:\\links\\app.exe.lnk");
    EXPECT_EQ(ShortcutFileName("C:\\tools\\app.exe", 0, "D:\\", folders), "D:\\app.exe.lnk");
    EXPECT_TRUE(folders.asked.empty()) << "a given folder wins";
    // An empty folder from the lookup gives an empty name, and CreateShortcut then fails instead
    // of writing a file with a bare name.
    folders.folder.clear();
    EXPECT_EQ(ShortcutFileName("C:\\tools\\app.exe", 1, "", folders), "");
    EXPECT_FALSE(CreateShortcut("C:\\tools\\app.exe", "", "", 1, "", folders));
}

TEST(Shortcut, MadeResolvedAndNeverOverwritten)
{
    TTempDir dir;
    // A non-ASCII directory name checks that the path survives both the write and the resolve.
    CreateDirectoryA(dir.File("道具").c_str(), nullptr);
    std::string target = dir.File("道具\\app.exe");
    WriteBytes(target, "MZ");
    TFakeFolders desktop;
    desktop.folder = dir.Path();

    // Code 0 with no folder given goes to the desktop lookup, so the file gets the desktop name
    // form.
    ASSERT_TRUE(CreateShortcut(target, "説明", dir.Path(), 0, "", desktop));
    std::string onDesktop = dir.File("app.exeへのｼｮｰﾄｶｯﾄ.lnk");
    ASSERT_TRUE(PathExists(onDesktop));
    EXPECT_EQ(lstrcmpiA(ResolveShortcut(onDesktop).c_str(), target.c_str()), 0) << ResolveShortcut(onDesktop);

    // A given folder gives the plain name, so this shortcut sits beside the first rather than
    // replacing it.
    ASSERT_TRUE(CreateShortcut(target, "", "", 0, dir.Path(), desktop));
    EXPECT_EQ(lstrcmpiA(ResolveShortcut(dir.File("app.exe.lnk")).c_str(), target.c_str()), 0);

    // The same shortcut again, and a file of that name that is no shortcut:
    // both stay as they are.
    std::string before = ReadBytes(onDesktop);
    WriteBytes(dir.File("x.txt.lnk"), "not a link");
    EXPECT_FALSE(CreateShortcut(dir.File("x.txt"), "", "", 5, dir.Path(), desktop));
    EXPECT_FALSE(CreateShortcut(target, "new", "", 0, "", desktop));
    EXPECT_EQ(ReadBytes(dir.File("x.txt.lnk")), "not a link");
    EXPECT_EQ(ReadBytes(onDesktop), before);
    // Four entries are left: the subdirectory, the two shortcuts and the non-link file.
    EXPECT_EQ(FolderNames(dir.Path()).size(), 4u) << "no temporary file is left behind";

    // Both a file that is no link and a missing file resolve to an empty string.
    EXPECT_EQ(ResolveShortcut(dir.File("x.txt.lnk")), "");
    EXPECT_EQ(ResolveShortcut(dir.File("missing.lnk")), "");
}
