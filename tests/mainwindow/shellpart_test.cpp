// The main window's shell part over stand-ins for the shell, the devices
// and the network: context commands by verb, the drag out of a pane,
// icons painted in pane rows, media, the format choice and connections.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "dirfixture.h"
#include "mainwindow/fmtform.h"
#include "mainwindow/memdbgform.h"
#include "mainwindow/shellpart.h"
#include "paneentries.h"
#include "panes/panecursor.h"
#include "panes/panestate.h"
#include "panes/unclistbox.h"
#include "platform/ui/application.h"
#include "shell/fakeshell.h"
#include "support/testsupport.h"
#include "system/fakedevices.h"
#include "system/fakememory.h"

namespace {

// The system image list replaced by one of our own: image 0 is solid red.
class TRedIconShell : public TIconShell {
public:
    // Builds a one-image 16x16 list from a red colour bitmap and an all-black mask, so image 0 is
    // drawn fully opaque red, which the paint test detects with GetPixel.
    TRedIconShell()
    {
        list_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
        HDC screen = GetDC(nullptr);
        HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
        HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all{0, 0, 16, 16};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        // Selecting the mask into the same DC also takes bmp out of it, and restoring old takes
        // the mask out before both are added.
        SelectObject(dc, mask);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));  // all opaque
        SelectObject(dc, old);
        // The list keeps its own copy of the bitmaps, so they can be deleted right after.
        ImageList_Add(list_, bmp, mask);
        DeleteObject(red);
        DeleteDC(dc);
        DeleteObject(bmp);
        DeleteObject(mask);
        ReleaseDC(nullptr, screen);
    }
    ~TRedIconShell() override { ImageList_Destroy(list_); }
    std::vector<std::string> asked;
    // Every file maps to image 0, and each path asked for is recorded so a test can count the
    // cache misses.
    int FileIcon(const std::string& path, bool) override
    {
        asked.push_back(path);
        return 0;
    }
    bool FileIconWithOverlay(const std::string&, bool, int& packed) override
    {
        packed = 0;
        return true;
    }
    int RecycleBinIcon(bool) override { return 0; }
    HIMAGELIST SystemImageList(bool) override { return list_; }
    int ShellMajorVersion() override { return 6; }
    double Now() override { return 45000; }
    std::string TempFileName(const std::string&) override { return {}; }

private:
    HIMAGELIST list_;
};

// Records each call as a line and returns the same preset answer; a null password is written as
// nil so it can be told apart from an empty one.
class TFakeConnections : public TNetConnections {
public:
    std::vector<std::string> calls;
    int answer = 0;
    int Dialog(HWND, bool connect, bool printers) override
    {
        calls.push_back(std::string(connect ? "connect" : "disconnect") + (printers ? " printers" : " drives"));
        return answer;
    }
    int Add(const std::string& local, const std::string& remote, const std::string& user, const char* password,
            bool persistent) override
    {
        calls.push_back("add [" + local + "] " + remote + " " + user + " " + (password ? "'" + std::string(password) + "'" : "nil") +
                        (persistent ? " persistent" : ""));
        return answer;
    }
    int Cancel(const std::string& name, bool remember, bool force) override
    {
        calls.push_back("cancel " + name + (remember ? " remember" : "") + (force ? " force" : ""));
        return answer;
    }
    // RefreshNetError is expected to copy this code and provider into the part.
    TVtlNetError LastError() override { return {1240, "拒否されました", "TestNet"}; }
};

// Linear search by file name, -1 when absent.
int IndexOf(const TPaneState& pane, const std::string& name)
{
    for (int i = 0; i < pane.EntryCount(); ++i)
        if (pane.EntryAt(i)->FileName() == name) return i;
    return -1;
}

// Pane numbers in the hooks are 1-based and map to panes[n - 1]; active, protect and choice are
// read through the hooks at each call, so a test can change them after SetUp.
class ShellPart : public ::testing::Test {
protected:
    TTempDir dir;
    TPaneState panes[2];
    TFakeShell shell;
    TRedIconShell icons;
    TFakeDevices devices;
    TFakeNetwork network = TFakeNetwork::Standard();
    TFakeConnections connections;
    int active = 1;
    bool protect = true;
    std::vector<std::vector<int>> offered;
    int choice = -1;
    HWND paneWindows[2] = {nullptr, nullptr};
    std::unique_ptr<TShellPart> part;

    void SetUp() override
    {
        TShellPartHooks h;
        h.pane = [this](int n) -> TPaneState& { return panes[n - 1]; };
        h.paneWindow = [this](int n) { return paneWindows[n - 1]; };
        h.activeWindow = [this] { return active; };
        h.protectDustBox = [this] { return protect; };
        h.chooseDrive = [this](const std::vector<int>& drives) {
            offered.push_back(drives);
            return choice;
        };
        part = std::make_unique<TShellPart>(std::move(h), shell, icons, devices, network, connections);
    }
    // The pane lists dir with these entries.
    void List(int n, std::vector<TFileInfo> entries, const std::string& path = {})
    {
        // An empty path lists the temporary folder itself.
        panes[n - 1].SetLocation(path.empty() ? dir.Path() : path);
        panes[n - 1].ShowListing(ListingOf(std::move(entries)));
    }
};

}  // namespace

TEST_F(ShellPart, CommandsAreFoundByVerbAndTheCurrentDirectoryComesBack)
{
    List(2, {FileEntry("a.txt")});
    active = 2;
    const std::string elsewhere = dir.File("sub");
    CreateDirectoryA(elsewhere.c_str(), nullptr);
    // The process directory is moved to a subfolder first, so the later check shows the command
    // leaves it at the listed folder, not where it was.
    SetCurrentDirectoryA(elsewhere.c_str());
    // The handler puts delete somewhere else than the Windows shell does.
    shell.menu = {{0x05, "delete", "削除(&D)"}, {0x11, "rename", "名前の変更(&M)"}};
    EXPECT_TRUE(part->ContextCommand({dir.File("a.txt")}, 1));
    EXPECT_EQ(shell.log.invoked, std::vector<UINT>{0x05});
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    EXPECT_EQ(_stricmp(cwd, dir.Path().c_str()), 0) << cwd;
    // A verb the menu lacks runs nothing.
    shell.log.invoked.clear();
    EXPECT_FALSE(part->ContextCommand({dir.File("a.txt")}, 4));
    EXPECT_TRUE(shell.log.invoked.empty());
    // The menu is shown at the main window's point; one of two folders' files is never taken for the other's.
    EXPECT_FALSE(part->ContextMenu({dir.File("a.txt"), "C:\\other\\a.txt"}, 5, 6, 0x104));
    EXPECT_TRUE(shell.log.invoked.empty());
}

TEST_F(ShellPart, DragTakesTheMarkedEntriesOrThePressedCursorEntry)
{
    const std::string d = dir.Path() + "\\";
    TFileInfo parent = DirEntry("..");
    parent.IsParentDir = true;
    List(1, {parent, FileEntry("a.txt"), FileEntry("b.txt"), DirEntry("RECYCLED"), FileEntry("c.txt")});
    TPaneState& p = panes[0];
    struct TCase {
        const char* name;
        std::vector<int> marks;
        int cursor, pressed;
        bool protect;
        std::vector<std::string> paths;
    };
    // Indices are looked up by name because the listing may reorder the entries.
    const int a = IndexOf(p, "a.txt"), b = IndexOf(p, "b.txt"), r = IndexOf(p, "RECYCLED"), up = IndexOf(p, "..");
    // Without marks, only the cursor entry drags, and only when it was the one pressed; with
    // marks, the pressed entry must be one of them; the parent entry never drags, and a RECYCLED
    // folder below a drive root drags like any other.
    const TCase cases[] = {
        {"cursor pressed", {}, a, a, true, {d + "a.txt"}},
        {"another entry pressed", {}, a, b, true, {}},
        {"nothing pressed", {}, a, -1, true, {}},
        {"the parent entry", {}, up, up, true, {}},
        {"marked entry pressed", {a, b}, up, b, true, {d + "a.txt", d + "b.txt"}},
        {"unmarked entry pressed", {a}, b, b, true, {}},
        {"a folder named as a recycle bin below the root", {a, r}, a, a, true, {d + "RECYCLED", d + "a.txt"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks are cleared each round so the cases do not add up.
        for (int i = 0; i < p.EntryCount(); ++i) p.SetMark(i, false);
        for (int m : c.marks) p.SetMark(m, true);
        ::SetCursor(p, c.cursor);
        EXPECT_EQ(DragPaths(p, c.pressed, c.protect), c.paths);
    }
    // A drive root's recycle bin stays unless the protection is off.
    TPaneState root;
    root.SetLocation("Q:\\");
    root.ShowListing(ListingOf({FileEntry("a.txt"), DirEntry("RECYCLED")}));
    root.SetMark(0, true);
    root.SetMark(1, true);
    // At a drive root the marked RECYCLED folder is dropped while protection is on, leaving only
    // a.txt.
    EXPECT_EQ(DragPaths(root, 1, true), std::vector<std::string>{"Q:\\a.txt"});
    EXPECT_EQ(DragPaths(root, 1, false), (std::vector<std::string>{"Q:\\RECYCLED", "Q:\\a.txt"}));

    // Nothing is dragged out of the drive list, a server or an archive.
    for (int i = 0; i < p.EntryCount(); ++i) p.SetMark(i, false);
    ::SetCursor(p, a);
    // The drive list and a server yield nothing even when the cursor entry is pressed.
    for (const char* where : {"\\\\", "\\\\ALPHA"}) {
        p.SetLocation(where);
        EXPECT_TRUE(DragPaths(p, a, true).empty()) << where;
    }
    p.SetLocation(dir.File("x.zip"), 1, "\\");
    EXPECT_TRUE(DragPaths(p, a, true).empty());
}

TEST_F(ShellPart, AMoveWithTheLeftButtonAloneStartsTheDrag)
{
    TForm owner;
    owner.Create("ShellPartTestOwner", "owner");
    paneWindows[0] = owner.Handle();
    List(1, {FileEntry("a.txt"), FileEntry("b.txt")});
    ::SetCursor(panes[0], IndexOf(panes[0], "b.txt"));
    std::vector<std::string> dragged;
    shell.drag = [&](IDataObject* data, IDropSource* source, DWORD effects) {
        EXPECT_EQ(effects, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
        EXPECT_TRUE(part->Dragging());
        EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        ASSERT_EQ(data->GetData(&f, &m), S_OK);
        auto drop = static_cast<HDROP>(m.hGlobal);
        // 0xFFFFFFFF asks DragQueryFile for the number of files.
        for (UINT i = 0, n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); i < n; ++i) {
            char name[MAX_PATH];
            DragQueryFileA(drop, i, name, MAX_PATH);
            dragged.push_back(name);
        }
        ReleaseStgMedium(&m);
    };
    part->PaneLeftDown(1, IndexOf(panes[0], "b.txt"));
    // Left with right held, or no button at all, starts nothing; left with shift does, so a
    // modifier key does not block the drag.
    EXPECT_FALSE(part->PaneMouseMove(1, MK_LBUTTON | MK_RBUTTON));
    EXPECT_FALSE(part->PaneMouseMove(1, 0));
    EXPECT_EQ(shell.log.drags, 0);
    EXPECT_TRUE(part->PaneMouseMove(1, MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(shell.log.drags, 1);
    EXPECT_EQ(dragged, std::vector<std::string>{dir.File("b.txt")});
    // The flag is reset once the shell's drag call returns.
    EXPECT_FALSE(part->Dragging());
    // The press is used up: the next move starts nothing.
    EXPECT_FALSE(part->PaneMouseMove(1, MK_LBUTTON));
}

TEST_F(ShellPart, IconsArePaintedInThePaneRows)
{
    TForm form;
    form.Create("ShellPartTestForm", "icons");
    SetWindowPos(form.Handle(), nullptr, 0, 0, 400, 300, SWP_NOZORDER);
    TUNCListBox box;
    box.Create(&form);
    box.SetBounds(0, 0, 300, 200);
    TCustData cust;
    cust.ShowIcon = 1;
    cust.WindowColor = 0xFFFFFF;
    panes[0].SetCustData(cust);
    box.SetPane(&panes[0]);
    List(1, {FileEntry("a.txt"), FileEntry("b.txt"), FileEntry("tool.exe"), DirEntry("sub")});
    // Each row's icon drawing is routed to the part for pane 1 with the fill colour the box
    // passes.
    box.OnDrawIcon = [this](HDC dc, int i, const RECT& r, int x, COLORREF fill) { part->DrawRowIcon(1, dc, fill, i, r, x); };

    // Paints the box into a memory bitmap with WM_PRINTCLIENT and counts rows whose pixel 8 right
    // of the row's icon x, at mid-height, is red, which is the middle of the 16-pixel red image.
    auto paint = [&](int& redRows) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 200);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bmp);
        SendMessageA(box.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        redRows = 0;
        for (int i = 0; i < panes[0].EntryCount(); ++i) {
            const RECT r = box.ItemRect(i);
            const int x = r.left + panes[0].LayoutRow(i).iconX + 8, y = (r.top + r.bottom) / 2;
            if (GetPixel(dc, x, y) == RGB(255, 0, 0)) ++redRows;
        }
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    };
    int red = 0;
    paint(red);
    EXPECT_EQ(red, 4);
    // One lookup for both .txt files, the .exe by its path, the directory under its kind word.
    EXPECT_EQ(icons.asked.size(), 3u);
    EXPECT_EQ(part->Icons().Cache(ikExt, false).Count(), 1);
    EXPECT_EQ(part->Icons().Cache(ikPath, false).Count(), 1);
    // A drive excluded from icons shows none.
    part->Icons().SetNoIconDrive(dir.Path().substr(0, 1));
    paint(red);
    EXPECT_EQ(red, 0);
    // Without ShowIcon nothing is asked for.
    part->Icons().SetNoIconDrive("");
    part->SetShowIcon(1, 0);
    EXPECT_EQ(part->ShowIcon(1), 0);
    icons.asked.clear();
    // Caches are cleared first, so an empty asked list means no lookup happened rather than a
    // cache hit.
    part->ClearIconCache(255);
    paint(red);
    EXPECT_TRUE(icons.asked.empty());
    box.SetPane(nullptr);
}

TEST_F(ShellPart, CachesAreTrimmedAfterAListing)
{
    // Three extension entries are cached before a listing holding only a.txt; firing OnDirInfo
    // must then trim that cache to one.
    part->SetIconCacheValues(2, 1);
    for (const char* name : {"a.txt", "b.doc", "c.xls"}) {
        TIconEntry e;
        e.path = dir.File(name);
        part->Icons().Choose(e);
    }
    EXPECT_EQ(part->Icons().Cache(ikExt, false).Count(), 3);
    List(1, {FileEntry("a.txt")});
    panes[0].OnDirInfo(panes[0]);
    EXPECT_EQ(part->Icons().Cache(ikExt, false).Count(), 1);
}

TEST_F(ShellPart, MediaAndTheFormatChoiceGoThroughTheDevices)
{
    devices.drives = (1u << 2) | (1u << 4) | (1u << 16);  // C, E, Q
    // Ejecting C fails with ERROR_INVALID_DRIVE after a drive-type query wrapped in an error-mode
    // change and its reset.
    EXPECT_EQ(part->EjectMedium('c', false), ERROR_INVALID_DRIVE);
    EXPECT_EQ(devices.calls, (std::vector<std::string>{"errormode 1", "type C:\\", "errormode 0"}));
    devices.calls.clear();
    EXPECT_EQ(part->CloseTray('q'), 0);
    EXPECT_NE(std::find(devices.calls.begin(), devices.calls.end(), "load"), devices.calls.end());
    // Cancelled: no format dialog.
    devices.calls.clear();
    // Only drive 4, E, is offered; choice -1 cancels, so no format call is made.
    EXPECT_EQ(part->FormatDrive(), -1);
    EXPECT_EQ(offered, std::vector<std::vector<int>>{{4}});
    EXPECT_EQ(std::count(devices.calls.begin(), devices.calls.end(), "format 4"), 0);
    choice = 4;
    // With E chosen the format call is made, and the part's result is compared with 0xFFFFFFFE
    // read as an int.
    EXPECT_EQ(part->FormatDrive(), static_cast<int>(0xFFFFFFFE));
    EXPECT_EQ(devices.calls.back(), "format 4");
}

TEST_F(ShellPart, TheFormatFormOffersTheRemovableDrives)
{
    {
        // Drive numbers are listed as letters, 4 as E:; the first item starts selected, and OK
        // after picking the second returns its number.
        TFmtForm form({0, 4}, 1, nullptr);
        EXPECT_EQ(form.DriveList().Count(), 2);
        EXPECT_EQ(form.DriveList().Item(1), "E:");
        EXPECT_EQ(form.DriveList().ItemIndex(), 0);
        EXPECT_EQ(form.OkButton().Text(), "&Yes");
        form.DriveList().SetItemIndex(1);
        PostMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(form.OkButton().Handle()));
        EXPECT_EQ(form.Execute(), 4);
    }
    {
        // With no drives the message is shown, OK and the list are disabled and OK reads OK
        // instead of Yes; closing the form returns -1.
        TFmtForm form({}, 0, nullptr);
        EXPECT_EQ(form.Message().Text(), "フォーマットできるものがありません");
        EXPECT_FALSE(IsWindowEnabled(form.OkButton().Handle()));
        EXPECT_FALSE(IsWindowEnabled(form.DriveList().Handle()));
        EXPECT_EQ(form.OkButton().Text(), "&OK");
        PostMessageA(form.Handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(form.Execute(), -1);
    }
}

TEST_F(ShellPart, ConnectionsAndTheNetworkCache)
{
    EXPECT_EQ(part->AddConnection("Z:", "\\\\ALPHA\\share", "", "", true, true), 0);
    EXPECT_EQ(part->AddConnection("", "\\\\ALPHA\\share", "山田", "", false, false), 0);
    EXPECT_EQ(part->AddConnection("", "\\\\ALPHA\\share", "", "pw", true, false), 0);
    EXPECT_EQ(part->CancelConnection("Z:", true, true), 0);
    EXPECT_EQ(part->NetworkDialog(false, true), 0);
    // An empty password is passed as null when the first flag is set and as an empty string when
    // it is not, a non-empty one as given; the last flag asks for a persistent connection.
    EXPECT_EQ(connections.calls, (std::vector<std::string>{"add [Z:] \\\\ALPHA\\share  nil persistent",
                                                            "add [] \\\\ALPHA\\share 山田 ''",
                                                            "add [] \\\\ALPHA\\share  'pw'", "cancel Z: remember force",
                                                            "disconnect printers"}));
    part->RefreshNetError();
    EXPECT_EQ(part->NetError().code, 1240);
    EXPECT_EQ(part->NetError().provider, "TestNet");
    // The cache is read again on request.
    std::string name;
    EXPECT_TRUE(part->NetCache().IsKnownNetPath("\\\\alpha", 0, name));
    network.servers.push_back({"\\\\GAMMA", "", false, {}});
    network.servers[1].wantsPassword = false;
    // A server added to the network stays unknown until UpdateNetwork reads the network again.
    EXPECT_FALSE(part->NetCache().IsKnownNetPath("\\\\GAMMA", 0, name));
    EXPECT_EQ(part->UpdateNetwork(), 0);
    EXPECT_TRUE(part->NetCache().IsKnownNetPath("\\\\GAMMA", 0, name));
    // The error that ended the enumeration is the result.
    network.failAtServer = ERROR_NO_NETWORK;
    EXPECT_EQ(part->UpdateNetwork(), ERROR_NO_NETWORK);
}

TEST_F(ShellPart, TheMemoryDisplayIsMadeOnceAndRefreshedAfterEachRun)
{
    part->AfterRun();
    EXPECT_EQ(part->MemoryDisplay(), nullptr);  // only under /DBG=MEM

    // A second part with debugMemory on and a fake memory source creates and shows the form at its
    // first AfterRun.
    TFakeMemory memory;
    TShellPartHooks h;
    h.pane = [this](int n) -> TPaneState& { return panes[n - 1]; };
    h.paneWindow = [](int) { return HWND(nullptr); };
    h.debugMemory = true;
    h.memory = &memory;
    TShellPart debug(std::move(h), shell, icons, devices, network, connections);
    debug.AfterRun();
    TMemDbgForm* form = debug.MemoryDisplay();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(form->Text(), "メモリ状況");
    EXPECT_EQ(form->Label(0), "最少ワーキングセット");
    // Values are written with thousands separators.
    EXPECT_EQ(form->Value(0), "204,800");
    EXPECT_EQ(form->Label(form->RowCount() - 2), "Small/Exe = 0/0, Large/Exe = 0/0");
    // The caches' counts are read again by the next run's end.
    TIconEntry e;
    e.path = dir.File("a.txt");
    debug.Icons().Choose(e);
    e.large = true;
    e.path = dir.File("tool.exe");
    debug.Icons().Choose(e);
    debug.AfterRun();
    // The same form is kept, and its second-to-last row now counts one small extension entry and
    // one large exe entry.
    EXPECT_EQ(debug.MemoryDisplay(), form);
    EXPECT_EQ(form->Label(form->RowCount() - 2), "Small/Exe = 1/0, Large/Exe = 0/1");
}
