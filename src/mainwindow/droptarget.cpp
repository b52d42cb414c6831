/*
 * Decides whether files dropped from other programs go into a pane, and reads their names from the
 * system's drop handle. PaneTakesDrops screens the pane. PlanDrop then keeps only the names the
 * given test finds and records the destination and whether to move. DroppedNames turns each wide
 * name into a Shift-JIS path, checking it with DropNameExists.
 */
#include "mainwindow/droptarget.h"

#include "panes/paneops.h"
#include "panes/pathutils.h"
#include "platform/textcase.h"

bool PaneTakesDrops(const TDropPane& pane)
{
    // A pane showing an archive refuses before its header type is looked at.
    if (pane.arcType != 0) return false;
    return pane.headerType != "ROOT" && pane.headerType != "SRV" && pane.headerType != "???" &&
           pane.headerType != "????";
}

TDropPlan PlanDrop(const TDropPane& pane, bool busy, bool shift, const std::vector<std::string>& names,
                   const std::function<bool(const std::string&)>& exists)
{
    TDropPlan plan;
    // A busy window, an unlisted pane or an empty directory returns the default plan, whose run is
    // false, so the caller does nothing.
    if (busy || !PaneTakesDrops(pane) || pane.status != kPaneListed || pane.dir.empty()) return plan;
    for (const std::string& name : names)
        if (!name.empty() && exists(name)) plan.list.push_back(name);
    plan.run = !plan.list.empty();
    plan.move = shift;
    plan.destDir = pane.dir;
    return plan;
}

bool DropNameExists(const std::string& name)
{
    TCriticalErrorsOff quiet;
    WIN32_FIND_DATAW fd;
    std::wstring wide = SjisToWide(name);
    // A root ("C:\") is found as the directory it is, not by its entries.
    if (wide.size() > 3 && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
    HANDLE h = FindFirstFileW(wide.c_str(), &fd);
    // A search on a root such as "C:\" finds nothing, so the attributes are asked instead.
    if (h == INVALID_HANDLE_VALUE) return GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
    FindClose(h);
    return true;
}

std::vector<std::string> DroppedNames(HDROP drop)
{
    std::vector<std::string> names;
    // The index 0xFFFFFFFF makes DragQueryFileW return the number of names in the drop.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With no buffer the call returns the name's length without its terminator. The buffer
        // gets one more for it, and the string is cut back to the length afterwards.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring wide(length + 1, L'\0');
        DragQueryFileW(drop, i, wide.data(), length + 1);
        wide.resize(length);
        bool lossy = false;
        std::string name = WideToSjis(wide, &lossy);
        if (lossy || name.find('?') != std::string::npos) {
            // The code page cannot spell it: the short form can.
            wchar_t shortName[MAX_PATH + 1] = {};
            // The result is the needed size when the buffer is too small, so only 1 to MAX_PATH
            // means the short name was written.
            const DWORD n = GetShortPathNameW(wide.c_str(), shortName, MAX_PATH);
            if (n > 0 && n <= MAX_PATH) {
                name = WideToSjis(shortName);
                try {
                    name = CanonicalPath(name);
                } catch (const std::exception&) {
                    // Its short form is as good a path.
                }
            }
        }
        // Only a name that exists is expanded, and an empty expansion keeps the name as it was.
        if (DropNameExists(name)) {
            const std::string full = ExpandPath(name);
            if (!full.empty()) name = full;
        }
        names.push_back(std::move(name));
    }
    return names;
}
