/*
 * Shows a shell context menu for CMFileName or runs one of its verbs directly, through TShellItems
 * objects bound by shell_. Popup needs every path in one folder; it fills a popup menu, subclasses
 * the owner while the menu is tracked so that drawing and submenu messages reach the handler, then
 * invokes the chosen id. InvokeVerb binds the group of each folder, checks the attributes each
 * command requires, and only then fills a menu per group and finds the command with FindCommand.
 * Menu ids run from kFirstId to kLastId, and an id minus kFirstId is the offset that Invoke and
 * Verb take.
 */
#include "shell/contextmenu.h"

#include <shlobj.h>

#include <cstring>
#include <memory>

namespace {

constexpr UINT kFirstId = 1;
constexpr UINT kLastId = 0x7FFF;

struct TCommandInfo {
    UINT offset;        // where the Windows shell puts it
    const char* verb;
    ULONG capability;   // 0: none asked
};
// Indexed by command number, so the order matters: FindCommand treats index 5 as paste, and
// InvokeVerb lets only 0 and 1 span several folders.
const TCommandInfo kCommands[kContextCommands] = {
    {0x10, "link", SFGAO_CANLINK},
    {0x11, "delete", SFGAO_CANDELETE},
    {0x13, "properties", SFGAO_HASPROPSHEET},
    {0x18, "cut", SFGAO_CANMOVE},
    {0x19, "copy", SFGAO_CANCOPY},
    {0x1A, "paste", 0},
};
constexpr ULONG kAttributeRequest = 0x800F0177;

class TMenu {
public:
    TMenu() : h(CreatePopupMenu()) {}
    ~TMenu()
    {
        if (h) DestroyMenu(h);
    }
    HMENU h;
};

bool SameText(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// The owner window while a menu is tracked: the handler draws its own items.
struct TSubclass {
    // Static state shared with TSubclassScope; a non-null items marks a menu being tracked.
    static TShellItems* items;
    static int level;
    static WNDPROC previous;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        try {
            // WM_MENUCHAR is forwarded only at level 3 or above, and every message not forwarded
            // goes to the saved procedure.
            bool forward = msg == WM_DRAWITEM || msg == WM_MEASUREITEM || msg == WM_INITMENUPOPUP ||
                           (msg == WM_MENUCHAR && level >= 3);
            if (forward && items) {
                items->HandleMenuMessage(msg, wParam, lParam);
                return 0;
            }
        } catch (...) {
            // An exception is swallowed and the message is reported as handled.
            return 0;
        }
        return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
    }
};
TShellItems* TSubclass::items = nullptr;
int TSubclass::level = 0;
WNDPROC TSubclass::previous = nullptr;

class TSubclassScope {
public:
    TSubclassScope(HWND owner, TShellItems& items, int level) : owner_(owner)
    {
        // Set before the procedure is swapped in, since messages can reach Proc as soon as it is.
        TSubclass::items = &items;
        TSubclass::level = level;
        TSubclass::previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TSubclass::Proc)));
    }
    ~TSubclassScope()
    {
        // Restoring the saved procedure and clearing items lets the next Popup pass its
        // one-menu-at-a-time check.
        SetWindowLongPtrA(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TSubclass::previous));
        TSubclass::items = nullptr;
        TSubclass::previous = nullptr;
    }

private:
    HWND owner_;
};

bool Usable(HMENU menu, int pos, MENUITEMINFOA& info, char* text, UINT size)
{
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    // Leaves room in text for the terminator.
    info.cch = size - 1;
    text[0] = 0;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &info)) return false;
    if (info.fType & MFT_SEPARATOR) return false;
    if (info.fState & (MFS_GRAYED | MFS_DISABLED)) return false;
    // Only plain, enabled command items with an id inside the filled range count; submenu entries
    // are skipped.
    return !info.hSubMenu && info.wID >= kFirstId && info.wID <= kLastId;
}

}  // namespace

int TContextMenuEx::FindCommand(HMENU menu, TShellItems& items, int command)
{
    const TCommandInfo& want = kCommands[command];
    int count = GetMenuItemCount(menu);
    char text[512];
    MENUITEMINFOA info;
    // The usual place first, then any enabled item of the same verb: menus
    // of other shells number their commands differently.
    for (int pos = 0; pos < count; ++pos)
        if (Usable(menu, pos, info, text, sizeof text) && info.wID - kFirstId == want.offset &&
            SameText(items.Verb(want.offset), want.verb))
            return static_cast<int>(want.offset);
    // Second pass: any usable item whose verb matches, at whatever offset it sits.
    for (int pos = 0; pos < count; ++pos)
        if (Usable(menu, pos, info, text, sizeof text) && SameText(items.Verb(info.wID - kFirstId), want.verb))
            return static_cast<int>(info.wID - kFirstId);
    // Index 5 is the paste entry of kCommands, the only one with a fallback on the item's text.
    if (command == 5) {
        // A handler without verbs: the paste item by its text, "(&P)" at its ninth byte.
        for (int pos = 0; pos < count; ++pos)
            if (Usable(menu, pos, info, text, sizeof text) && std::strlen(text) >= 12 &&
                std::strncmp(text + 8, "(&P)", 4) == 0)
                return static_cast<int>(info.wID - kFirstId);
    }
    // -1 when no pass finds the command.
    return -1;
}

bool TContextMenuEx::Popup(HWND owner, int x, int y)
{
    // An empty list or one longer than kShellMaxPaths is refused before anything is bound.
    if (!owner || CMFileName.empty() || CMFileName.size() > static_cast<std::size_t>(kShellMaxPaths)) return false;
    // Only paths of a single folder are taken, since the whole list is bound as one set below.
    if (GroupPathsByFolder(CMFileName).size() != 1) return false;
    if (TSubclass::items) return false;  // one menu at a time: the owner is subclassed once
    std::unique_ptr<TShellItems> items = shell_.Bind(CMFileName);
    if (!items) return false;
    POINT pt{x, y};
    ClientToScreen(owner, &pt);
    int level = items->MenuMessageLevel();
    // The same level later decides in TSubclass whether WM_MENUCHAR is forwarded.
    if (level < 2) return false;
    TMenu menu;
    if (!menu.h || !items->FillMenu(menu.h, kFirstId, kLastId, uFlag)) return false;
    UINT chosen;
    {
        // The scope ends before Invoke, so the owner's own procedure is back in place when the
        // command runs.
        TSubclassScope subclass(owner, *items, level);
        chosen = shell_.TrackMenu(menu.h, owner, pt);
    }
    // A result below kFirstId is taken as no choice made.
    if (chosen < kFirstId) return false;
    if (items->Invoke(owner, chosen - kFirstId)) return true;
    shell_.InvokeFailed(owner, " TContextMenuEx component version 2.05");
    return false;
}

bool TContextMenuEx::InvokeGroup(HWND owner, TShellItems& items, int command)
{
    TMenu menu;
    // Fills with CMF_EXPLORE, not the uFlag that Popup uses.
    if (!menu.h || !items.FillMenu(menu.h, kFirstId, kLastId, CMF_EXPLORE)) return false;
    int offset = FindCommand(menu.h, items, command);
    if (offset < 0) return false;
    if (items.Invoke(owner, static_cast<UINT>(offset))) return true;
    shell_.InvokeFailed(owner, " TContextMenuExlpi component version 2.05");
    return false;
}

bool TContextMenuEx::InvokeVerb(HWND owner, int command)
{
    if (command < 0 || command >= kContextCommands) return false;
    if (CMFileName.empty() || CMFileName.size() > static_cast<std::size_t>(kShellMaxPaths)) return false;
    std::vector<TPathGroup> groups = GroupPathsByFolder(CMFileName);
    // Several folders are allowed only for commands 0 and 1, link and delete.
    if (groups.size() > 1 && command != 0 && command != 1) return false;

    // Every folder is bound and checked before anything runs.
    std::vector<std::unique_ptr<TShellItems>> bound;
    for (const TPathGroup& group : groups) {
        std::unique_ptr<TShellItems> items = shell_.Bind(group.paths);
        if (!items) return false;
        ULONG attributes = kAttributeRequest;
        // attributes starts as kAttributeRequest and is passed by reference to the query; a failed
        // query fails the whole verb.
        if (!items->Attributes(attributes)) return false;
        ULONG need = kCommands[command].capability;
        // A capability of 0, as for paste, skips the check.
        if (need && !(attributes & need)) return false;
        bound.push_back(std::move(items));
    }
    // Groups run in order and a failure stops the rest, with the commands of earlier groups
    // already done.
    for (auto& items : bound)
        if (!InvokeGroup(owner, *items, command)) return false;
    return true;
}
