#pragma once
// Files dropped onto a pane from other programs: copied into the directory
// the pane lists, moved with Shift held. The decision is window-free; the
// names come from the system's drop handle.

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

// What a drop needs to know of the pane it fell on.
struct TDropPane {
    int arcType = 0;         // an archive is shown when not 0
    int status = 0;          // the pane status (kPaneListed ...)
    std::string headerType;  // the header's first section: "NTFS", "ROOT", "SRV", "????" ...
    std::string dir;         // the listed directory with its trailing backslash
};

struct TDropPlan {
    bool run = false;   // hand the list to the engine
    bool move = false;  // Shift held: move instead of copy
    std::vector<std::string> list;
    std::string destDir;
};

// The drive list, a server's shares, an unreadable volume and an archive
// take no drops.
bool PaneTakesDrops(const TDropPane& pane);

// busy: a program runs, another drop is being handled or the window is not
// ready yet; then nothing happens. Names that exist (exists) are kept in
// their order; none left: nothing happens.
TDropPlan PlanDrop(const TDropPane& pane, bool busy, bool shift, const std::vector<std::string>& names,
                   const std::function<bool(const std::string&)>& exists);

// The names of a drop in their order: the wide form made Shift-JIS, or the
// system's short form (canonical) when the long one has characters the
// code page lacks; each expanded to a full path when it exists. The drop
// handle is not released here.
std::vector<std::string> DroppedNames(HDROP drop);

// Whether a directory search finds the name (critical-error boxes off).
bool DropNameExists(const std::string& name);
