/*
 * Checks TContextMenuEx against TFakeShell, whose log counts binds, menu fills and attribute
 * queries and records each invoked offset, bound path list and reported failure. Each case builds
 * a fresh shell, sets CMFileName, then calls InvokeVerb with a command from 0 to 5 or Popup with
 * an owner window, and reads the log. Commands are found by verb in the filled menu rather than at
 * a fixed offset, and files from several folders are bound folder by folder. The last test binds
 * real files through TWinShellSeam and only looks commands up, invoking none.
 */
#include "shell/contextmenu.h"

#include <gtest/gtest.h>

#include "fakeshell.h"
#include "support/testsupport.h"

namespace {

// Builds n names in one folder, so Paths(2) gives C:\data\f0.txt and C:\data\f1.txt.
std::vector<std::string> Paths(int n, const std::string& folder = "C:\\data")
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(folder + "\\f" + std::to_string(i) + ".txt");
    return out;
}

// A popup window placed at 10,20 so that its client origin lies away from the screen's corner,
// which the popup position check needs; it is destroyed along with the object.
class TOwner {
public:
    TOwner() : h(CreateWindowA("STATIC", "", WS_POPUP, 10, 20, 100, 100, nullptr, nullptr, nullptr, nullptr)) {}
    ~TOwner() { DestroyWindow(h); }
    HWND h;
};

}  // namespace

// Each case must fail before Bind is reached: a command outside 0 to 5, no paths, more than 1,024
// paths, or a popup with no owner.
TEST(ContextMenu, RefusedWithoutAnyShellCall)
{
    constexpr int kPopup = -100;
    TOwner owner;
    struct Case {
        const char* what;
        int paths;
        int command;  // kPopup: Popup
        bool owner;
    } cases[] = {
        {"command 6", 1, 6, true},      {"negative command", 1, -9, true}, {"no path", 0, 1, true},
        {"1025 paths", 1025, 1, true},  {"popup, no path", 0, kPopup, true},   {"popup, 1025 paths", 1025, kPopup, true},
        {"popup, no owner", 1, kPopup, false},
    };
    for (const Case& c : cases) {
        TFakeShell shell;
        TContextMenuEx menu(shell);
        menu.CMFileName = Paths(c.paths);
        bool ok = c.command == kPopup ? menu.Popup(c.owner ? owner.h : nullptr, 1, 1) : menu.InvokeVerb(owner.h, c.command);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(shell.log.binds, 0) << c.what;
        EXPECT_TRUE(shell.log.invoked.empty()) << c.what;
    }
    TFakeShell shell;
    TContextMenuEx menu(shell);
    menu.CMFileName = Paths(1024);
    EXPECT_TRUE(menu.InvokeVerb(owner.h, 4)) << "1,024 paths are still taken";
}

TEST(ContextMenu, CommandFoundByVerbWhereverTheShellPutsIt)
{
    // Another shell's layout: the usual offsets hold other commands.
    std::vector<TFakeItem> shuffled = {{0x02, "copy", "コピー(&C)"},     {0x03, "cut", "切り取り(&T)"},
                                       {0x05, "delete", "削除(&D)"},     {0x07, "link", "ショートカット(&S)"},
                                       {0x09, "properties", "ﾌﾟﾛﾊﾟﾃｨ(&R)"}, {0x0B, "paste", "貼り付け(&P)"},
                                       {0x10, "open", "開く"},           {0x11, "rename", "名前の変更"},
                                       {0x13, "explore", "ｴｸｽﾌﾟﾛｰﾗ"},    {0x18, "find", "検索"},
                                       {0x19, "opennew", "新規"},        {0x1A, "print", "印刷"}};
    // Commands 0 to 5 are link, delete, properties, cut, copy and paste; each case gives the
    // command's offset in WindowsMenu and in the shuffled table.
    struct Case {
        int command;
        UINT windows, shuffledAt;
    } cases[] = {{0, 0x10, 0x07}, {1, 0x11, 0x05}, {2, 0x13, 0x09}, {3, 0x18, 0x03}, {4, 0x19, 0x02}, {5, 0x1A, 0x0B}};
    TOwner owner;
    for (const Case& c : cases) {
        for (bool other : {false, true}) {
            TFakeShell shell;
            if (other) shell.menu = shuffled;
            TContextMenuEx menu(shell);
            menu.CMFileName = Paths(2);
            EXPECT_TRUE(menu.InvokeVerb(owner.h, c.command)) << c.command;
            ASSERT_EQ(shell.log.invoked.size(), 1u) << c.command;
            EXPECT_EQ(shell.log.invoked[0], other ? c.shuffledAt : c.windows) << c.command << " other " << other;
            // Two paths from one folder take a single bind.
            EXPECT_EQ(shell.log.binds, 1);
        }
    }
}

TEST(ContextMenu, NothingInvokedWhenCommandMissingDisabledOrNotAllowed)
{
    TOwner owner;
    {   // delete of files whose folder denies it (a CD-ROM): no menu, no invoke
        TFakeShell shell;
        // Only the copy and link capability bits are granted, so delete (command 1) is refused
        // after one attribute query and before the menu is filled.
        shell.attributes = SFGAO_CANCOPY | SFGAO_CANLINK;
        TContextMenuEx menu(shell);
        menu.CMFileName = Paths(1, "Q:\\cd");
        EXPECT_FALSE(menu.InvokeVerb(owner.h, 1));
        EXPECT_EQ(shell.log.attributeQueries, 1);
        EXPECT_EQ(shell.log.fills, 0);
        EXPECT_TRUE(shell.log.invoked.empty());
    }
    {   // paste needs no capability, but an enabled item
        TFakeShell shell;
        shell.attributes = 0;
        // The paste item exists but is grayed, so the menu is filled once and nothing runs.
        shell.menu = {{0x1A, "paste", "貼り付け(&P)", MFS_GRAYED}};
        TContextMenuEx menu(shell);
        menu.CMFileName = Paths(1);
        EXPECT_FALSE(menu.InvokeVerb(owner.h, 5));
        EXPECT_EQ(shell.log.fills, 1);
        EXPECT_TRUE(shell.log.invoked.empty());
    }
    {   // the usual offset with another verb is never run
        TFakeShell shell;
        // Offset 0x11 is where WindowsMenu puts delete, but here it holds rename, so delete is not
        // found.
        shell.menu = {{0x11, "rename", "名前の変更(&M)"}};
        TContextMenuEx menu(shell);
        menu.CMFileName = Paths(1);
        EXPECT_FALSE(menu.InvokeVerb(owner.h, 1));
        EXPECT_TRUE(shell.log.invoked.empty());
    }
}

TEST(ContextMenu, PasteOfAHandlerWithoutVerbsFoundByItsText)
{
    TOwner owner;
    TFakeShell shell;
    // Every verb is empty, so paste is matched by its text; the grayed copy at 0x02 is passed over
    // and the enabled one at 0x04 runs.
    shell.menu = {{0x01, "", "元に戻す(&U)"}, {0x02, "", "貼り付け(&P)", MFS_GRAYED}, {0x04, "", "貼り付け(&P)"}};
    TContextMenuEx menu(shell);
    menu.CMFileName = Paths(1);
    EXPECT_TRUE(menu.InvokeVerb(owner.h, 5));
    EXPECT_EQ(shell.log.invoked, std::vector<UINT>{0x04});
}

TEST(ContextMenu, FailedInvokeReportedWithTheMenusCaption)
{
    TOwner owner;
    TFakeShell shell;
    // With invokeOk false the failure reaches InvokeFailed with a caption, and the caption differs
    // between InvokeVerb and Popup.
    shell.invokeOk = false;
    TContextMenuEx menu(shell);
    menu.CMFileName = Paths(1);
    EXPECT_FALSE(menu.InvokeVerb(owner.h, 4));
    EXPECT_EQ(shell.log.failures, std::vector<std::string>{" TContextMenuExlpi component version 2.05"});

    // Menu ids are the offset plus one, so a tracked 0x1A is offset 0x19, which is copy in
    // WindowsMenu, and its invoke fails.
    shell.track = [](HMENU, HWND) { return 0x1Au; };
    // The log is cleared so that only the popup's failure is compared.
    shell.log = {};
    EXPECT_FALSE(menu.Popup(owner.h, 0, 0));
    EXPECT_EQ(shell.log.failures, std::vector<std::string>{" TContextMenuEx component version 2.05"});
}

TEST(ContextMenu, FilesOfSeveralFoldersNeverTakenAsOneFolders)
{
    // The first and third paths share a folder once case is ignored, so the paths form three
    // groups, in the order their folders first appear.
    std::vector<std::string> mixed = {"C:\\a\\x.txt", "C:\\b\\x.txt", "c:\\A\\y.txt", "C:\\x.txt"};
    TOwner owner;
    {   // delete: folder by folder, each folder's own files
        TFakeShell shell;
        TContextMenuEx menu(shell);
        menu.CMFileName = mixed;
        EXPECT_TRUE(menu.InvokeVerb(owner.h, 1));
        std::vector<std::vector<std::string>> want = {
            {"C:\\a\\x.txt", "c:\\A\\y.txt"}, {"C:\\b\\x.txt"}, {"C:\\x.txt"}};
        EXPECT_EQ(shell.log.bound, want);
        EXPECT_EQ(shell.log.invoked.size(), 3u);
    }
    {   // one folder that cannot be bound: nothing of the others is deleted either
        TFakeShell shell;
        // Binding the lone root-folder file fails and no group is invoked, so every group is bound
        // before any invoke.
        shell.unparsable = "C:\\x.txt";
        TContextMenuEx menu(shell);
        menu.CMFileName = mixed;
        EXPECT_FALSE(menu.InvokeVerb(owner.h, 1));
        EXPECT_TRUE(shell.log.invoked.empty());
    }
    // Commands other than delete, and Popup, are refused for files from several folders without
    // any bind.
    for (int command : {2, 3, 4, 5, -1}) {  // one clipboard, one sheet, one menu: refused
        TFakeShell shell;
        shell.track = [](HMENU, HWND) { return 0x12u; };
        TContextMenuEx menu(shell);
        menu.CMFileName = mixed;
        EXPECT_FALSE(command < 0 ? menu.Popup(owner.h, 0, 0) : menu.InvokeVerb(owner.h, command)) << command;
        EXPECT_EQ(shell.log.binds, 0) << command;
    }
}

TEST(ContextMenu, PopupLetsTheHandlerDrawWhileTrackedAndRunsTheChoice)
{
    TOwner owner;
    WNDPROC before = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(owner.h, GWLP_WNDPROC));
    for (int level : {3, 2}) {
        TFakeShell shell;
        shell.level = level;
        // While the menu is tracked, menu messages sent to the owner reach the handler. The menu
        // holds the eight WindowsMenu items, and a second Popup is refused without binding.
        shell.track = [&](HMENU m, HWND h) {
            EXPECT_EQ(GetMenuItemCount(m), 8);
            for (UINT msg : {WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM, WM_MENUCHAR}) SendMessageA(h, msg, 0, 0);
            TFakeShell inner;
            TContextMenuEx second(inner);
            second.CMFileName = Paths(1);
            EXPECT_FALSE(second.Popup(h, 0, 0)) << "a second menu while one is shown";
            EXPECT_EQ(inner.log.binds, 0);
            // Id 0x13 minus the first id of 1 is offset 0x12.
            return 0x13u;
        };
        TContextMenuEx menu(shell);
        menu.CMFileName = Paths(3);
        EXPECT_TRUE(menu.Popup(owner.h, 5, 6));
        POINT origin{0, 0};
        ClientToScreen(owner.h, &origin);
        // The point is given in client coordinates and tracked in screen coordinates, so 5,6
        // becomes the client origin plus 5,6.
        EXPECT_EQ(shell.log.trackedAt.x, origin.x + 5);
        EXPECT_EQ(shell.log.trackedAt.y, origin.y + 6);
        EXPECT_NE(origin.x, 0) << "the owner stands away from the screen's corner";
        std::vector<UINT> want = {WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM};
        // Level 2 forwards the first three messages; level 3 also forwards WM_MENUCHAR.
        if (level == 3) want.push_back(WM_MENUCHAR);
        EXPECT_EQ(shell.log.menuMessages, want) << level;
        EXPECT_EQ(shell.log.invoked, std::vector<UINT>{0x12});
        // After Popup the owner's window procedure is back to what it was before.
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(owner.h, GWLP_WNDPROC)), before);
    }
    {   // a handler that cannot draw its items shows no menu
        TFakeShell shell;
        shell.level = 0;
        int tracked = 0;
        shell.track = [&](HMENU, HWND) { return ++tracked, 1u; };
        TContextMenuEx menu(shell);
        menu.CMFileName = Paths(1);
        EXPECT_FALSE(menu.Popup(owner.h, 0, 0));
        EXPECT_EQ(tracked, 0);
    }
    {   // the menu closed without a choice
        TFakeShell shell;
        TContextMenuEx menu(shell);
        menu.CMFileName = Paths(1);
        // The default track returns 0, meaning no choice, so Popup reports false.
        EXPECT_FALSE(menu.Popup(owner.h, 0, 0));
        EXPECT_TRUE(shell.log.invoked.empty());
    }
}

// The real shell of this system: bound items, their menu and the commands
// found in it by verb. Nothing is invoked (a verb could start a program).
TEST(ContextMenu, RealShellMenuHoldsTheCommandsByVerb)
{
    TTempDir dir;
    WriteBytes(dir.File("a.txt"), "a");
    WriteBytes(dir.File("b.txt"), "b");
    TTempDir other;
    WriteBytes(other.File("a.txt"), "x");
    TWinShellSeam shell;
    // Bind returns null for paths in two folders and for a missing file.
    EXPECT_EQ(shell.Bind({dir.File("a.txt"), other.File("a.txt")}), nullptr) << "two folders are never bound as one";
    EXPECT_EQ(shell.Bind({dir.File("missing\\none.txt")}), nullptr);
    std::unique_ptr<TShellItems> items = shell.Bind({dir.File("a.txt"), dir.File("b.txt")});
    ASSERT_NE(items, nullptr);
    // Attributes narrows the mask it is given, and the copy bit is read from what remains.
    ULONG attributes = 0x800F0177;
    ASSERT_TRUE(items->Attributes(attributes));
    EXPECT_TRUE(attributes & SFGAO_CANCOPY);
    HMENU m = CreatePopupMenu();
    // Ids start at 1, so the offset that Verb takes for each item is its id minus 1.
    ASSERT_TRUE(items->FillMenu(m, 1, 0x7FFF, CMF_EXPLORE));
    int n = GetMenuItemCount(m);
    std::string listing;
    for (int i = 0; i < n; ++i) {
        UINT id = GetMenuItemID(m, i);
        char text[256] = {};
        GetMenuStringA(m, i, text, sizeof text, MF_BYPOSITION);
        listing += std::to_string(id) + " " + items->Verb(id - 1) + " " + text + "\n";
    }
    const char* verbs[] = {"link", "delete", "properties", "cut", "copy"};
    for (int command = 0; command < 5; ++command) {
        // FindCommand returns the offset holding the command's verb, or a negative value when none
        // does; the listing shows what this shell offered.
        int offset = TContextMenuEx::FindCommand(m, *items, command);
        EXPECT_GE(offset, 0) << command << "\n" << listing;
        if (offset >= 0) {
            EXPECT_EQ(items->Verb(offset), verbs[command]);
        }
    }
    DestroyMenu(m);
}
