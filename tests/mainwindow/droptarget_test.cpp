// Files dropped onto a pane and what the file builtins see of a pane,
// without windows: which panes take a drop, what a busy window does with
// one, and the names read from a drop handle built in memory.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <set>

#include "mainwindow/droptarget.h"
#include "mainwindow/filetaskspart.h"
#include "paneentries.h"
#include "panes/panestate.h"
#include "panes/paneops.h"
#include "platform/textcase.h"
#include "support/testsupport.h"

namespace {

// A drop handle as the shell hands one over: wide names after a DROPFILES.
HDROP MakeDrop(const std::vector<std::wstring>& names)
{
    // The name list is closed by a second NUL after the last name's NUL, which is how the shell
    // marks its end. pFiles gives the offset of the first name, which starts right after the
    // header. GMEM_ZEROINIT leaves pt and fNC zero. The caller frees the handle with DragFinish.
    std::wstring all;
    for (const std::wstring& n : names) all += n + L'\0';
    all += L'\0';
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + all.size() * sizeof(wchar_t));
    auto* d = static_cast<DROPFILES*>(GlobalLock(mem));
    d->pFiles = sizeof(DROPFILES);
    d->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(d) + sizeof(DROPFILES), all.data(), all.size() * sizeof(wchar_t));
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

TEST(DropPlan, WhichPanesTakeADropAndWhatIsKept)
{
    const std::set<std::string> existing = {"C:\\a.txt", "C:\\表ソ", "C:\\b c.txt"};
    auto exists = [&](const std::string& n) { return existing.count(n) > 0; };
    // The missing name and the empty name are expected to be dropped from the plan's list, and the
    // other names keep their order.
    const std::vector<std::string> names = {"C:\\a.txt", "C:\\gone.txt", "C:\\表ソ", "", "C:\\b c.txt"};
    // The first field is nonzero only in the archive case below.
    const TDropPane listed{0, kPaneListed, "NTFS", "D:\\to\\"};
    struct TCase {
        const char* name;
        TDropPane pane;
        bool busy, shift;
        bool run, move;
    } cases[] = {
        {"a listed directory: copied", listed, false, false, true, false},
        {"with Shift: moved", listed, false, true, true, true},
        {"a program runs or the window is not ready", listed, true, false, false, false},
        {"the drive list", {0, kPaneListed, "ROOT", "\\\\"}, false, false, false, false},
        {"a server's shares", {0, kPaneListed, "SRV", "\\\\srv\\"}, false, false, false, false},
        {"an unreadable volume", {0, kPaneListed, "????", "Q:\\"}, false, false, false, false},
        {"an archive", {1, kPaneListed, "NTFS", "D:\\a.lzh\\"}, false, false, false, false},
        {"a directory not listed", {0, kPaneNotExist, "NTFS", "D:\\to\\"}, false, false, false, false},
    };
    // A plan runs only for a listed directory on a readable volume, when it is not an archive and
    // the window is not busy. Shift makes the plan a move.
    for (const TCase& c : cases) {
        const TDropPlan plan = PlanDrop(c.pane, c.busy, c.shift, names, exists);
        EXPECT_EQ(plan.run, c.run) << c.name;
        // When no plan runs, its other fields are not checked.
        if (!c.run) continue;
        EXPECT_EQ(plan.move, c.move) << c.name;
        EXPECT_EQ(plan.destDir, "D:\\to\\") << c.name;
        EXPECT_EQ(plan.list, (std::vector<std::string>{"C:\\a.txt", "C:\\表ソ", "C:\\b c.txt"})) << c.name;
    }
    // Names that are all gone: nothing to do.
    EXPECT_FALSE(PlanDrop(listed, false, false, {"C:\\gone.txt"}, exists).run);
}

// The dropped names come back in the order they were dropped, with "sub\..\sub" reduced to a full
// path. A name that cannot be spelled in Shift-JIS is given in a spelling without '?', and a name
// that no longer exists is still listed.
TEST(DroppedNames, InTheirOrderExpandedAndShortWhereTheCodePageCannotSpellThem)
{
    TTempDir dir;
    const std::wstring wdir = SjisToWide(dir.Path()) + L"\\";
    WriteBytes(dir.File("表ソ 能.txt"), "x");
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    // "ü" and "€" have no Shift-JIS form.
    const std::wstring foreign = wdir + L"f\u00fc\u20ac.txt";
    // Creates an empty file under the wide name, since the narrow API cannot spell it.
    HANDLE h = CreateFileW(foreign.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    HDROP drop = MakeDrop({wdir + L"表ソ 能.txt", wdir + L"sub\\..\\sub", foreign, wdir + L"gone.txt"});
    const std::vector<std::string> names = DroppedNames(drop);
    DragFinish(drop);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], dir.File("表ソ 能.txt"));
    EXPECT_EQ(names[1], dir.File("sub"));
    // A '?' would mean the name had been converted with characters lost.
    EXPECT_EQ(names[2].find('?'), std::string::npos) << names[2];
    EXPECT_TRUE(DropNameExists(names[2])) << names[2];
    wchar_t longName[MAX_PATH] = {};
    // Expanding the returned name gives back the wide name of the same file.
    GetLongPathNameW(SjisToWide(names[2]).c_str(), longName, MAX_PATH);
    EXPECT_EQ(std::wstring(longName), foreign);
    // A name that is gone stays in the list, for the plan to leave out.
    EXPECT_EQ(names[3], dir.File("gone.txt"));
    EXPECT_FALSE(DropNameExists(names[3]));
}

}  // namespace

namespace {

// PaneTakesDrops does not look at the listing status: a directory that is gone still takes drops
// by this check, and only PlanDrop turns the drop down, because its status is not kPaneListed.
TEST(PaneFacts, WhatTheFileBuiltinsAndDropsSeeOfAPane)
{
    TTempDir dir;
    struct TCase {
        const char* name;
        std::string path;
        int arcType;
        int status;
        bool listing;
    } cases[] = {
        {"a listed directory", dir.Path(), 0, kPaneListed, true},
        {"the drive list", "\\\\", 0, kPaneListed, false},
        {"an archive", dir.Path() + "\\a.lzh", 1, kPaneListed, false},
        {"a directory that is gone", dir.Path() + "\\gone", 0, kPaneNotExist, false},
    };
    for (const TCase& c : cases) {
        TPaneState pane;
        pane.SetLocation(c.path, c.arcType);
        TListing listing = ListingOf({FileEntry("a.txt")});
        listing.status = c.status;
        pane.ShowListing(std::move(listing));
        const TVtlPaneFacts facts = PaneFactsOf(pane, true);
        EXPECT_EQ(facts.listing, c.listing) << c.name;
        EXPECT_EQ(PaneTakesDrops(DropPaneOf(pane)), c.arcType == 0 && c.path != "\\\\") << c.name;
        if (!c.listing) continue;
        // The directory gets a trailing backslash, and the temporary directory's volume is
        // expected to report NTFS.
        EXPECT_EQ(facts.dir, dir.Path() + "\\") << c.name;
        EXPECT_EQ(facts.fileSystem, "NTFS") << c.name;
    }
}

}  // namespace
