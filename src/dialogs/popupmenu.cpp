/*
 * Parses menu lines into a tree of items and shows that tree as a Windows pop-up menu.
 * ParsePopupMenu keeps a stack of the menus being filled, with the innermost on top, and numbers
 * items across all levels. Fill mirrors the tree into nested menu handles, using each item's
 * number as its command id. TrackPopupLines shows the menu, destroys it and returns the chosen
 * number.
 */
#include "dialogs/popupmenu.h"

#include "dialogs/inpdirform.h"
#include "platform/ui/application.h"

std::vector<TPopupItem> ParsePopupMenu(const std::string& text)
{
    std::vector<TPopupItem> top;
    // The stack's back is the menu that lines are added to, and the top menu is never popped.
    std::vector<std::vector<TPopupItem>*> stack{&top};
    int number = 0;
    bool newColumn = false;
    for (const std::string& line : HistoryLines(text)) {
        std::vector<TPopupItem>& menu = *stack.back();
        if (line == "-") {
            menu.emplace_back().kind = TPopupItem::Separator;
        } else if (line == "=") {
            newColumn = true;
        } else if (line == ">") {
            // The item before becomes the header of a submenu: it loses its number.
            if (menu.empty() || menu.back().kind != TPopupItem::Item) continue;
            TPopupItem& header = menu.back();
            header.kind = TPopupItem::Submenu;
            // Example: "a", "b", ">", "c" numbers a as 1. b becomes a header without a number, and
            // c takes 2, the number b gave back.
            if (header.number == number) --number;
            header.number = 0;
            stack.push_back(&header.children);
        } else if (line == "<") {
            // A "<" in the top menu is ignored.
            if (stack.size() > 1) stack.pop_back();
        } else {
            TPopupItem item;
            item.text = line;
            item.number = ++number;
            // The column flag goes only to the next item. A separator after "=" leaves it pending.
            item.newColumn = newColumn;
            newColumn = false;
            menu.push_back(std::move(item));
        }
    }
    return top;
}

namespace {

void Fill(HMENU menu, const std::vector<TPopupItem>& items)
{
    for (const TPopupItem& i : items) {
        // The column break is dropped for separators.
        UINT column = i.newColumn ? MF_MENUBARBREAK : 0;
        if (i.kind == TPopupItem::Separator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else if (i.kind == TPopupItem::Submenu) {
            HMENU sub = CreatePopupMenu();
            Fill(sub, i.children);
            AppendMenuA(menu, MF_POPUP | MF_STRING | column, reinterpret_cast<UINT_PTR>(sub), i.text.c_str());
        } else {
            // The item's number is its command id, so the tracking call returns it directly.
            AppendMenuA(menu, MF_STRING | column, static_cast<UINT_PTR>(i.number), i.text.c_str());
        }
    }
}

}  // namespace

int TrackPopupLines(HWND owner, const std::string& lines, int x, int y)
{
    std::vector<TPopupItem> items = ParsePopupMenu(lines);
    // Text with no items shows no menu.
    if (items.empty()) return -1;
    HMENU menu = CreatePopupMenu();
    Fill(menu, items);
    POINT p{x, y};
    if (owner) ClientToScreen(owner, &p);
    // With TPM_RETURNCMD the call returns the chosen id, or 0 when the menu is dismissed.
    int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                                                 p.x, p.y, 0, owner, nullptr));
    // DestroyMenu also destroys the submenus that Fill attached.
    DestroyMenu(menu);
    // Runs ten rounds of message processing before the choice is returned.
    for (int i = 0; i < 10; ++i) Application().ProcessMessages();
    return chosen > 0 ? chosen : -1;
}
