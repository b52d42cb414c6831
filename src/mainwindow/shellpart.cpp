/*
 * Connects the main window's two panes to the shell: context menus and verbs on paths, dragging
 * entries out as files, drawing row icons from the icon caches, media and format commands, and
 * WNet network connections. TShellPart stores the entry under each pane's left press in
 * PaneLeftDown, and PaneMouseMove later passes it to DragPaths to decide what a drag carries.
 * While StartDrag runs, dragging_ blocks a second drag. The constructor chains each pane's
 * OnDirInfo so the icon caches are trimmed after every listing, and MakeSystemShellPart builds the
 * part over real services held in a base that is constructed before it.
 */
#include "mainwindow/shellpart.h"

#include <shellapi.h>
#include <winnetwk.h>

#include <algorithm>

#include "mainwindow/fmtform.h"
#include "mainwindow/memdbgform.h"
#include "panes/pathutils.h"
#include "panes/panestate.h"

namespace {

// Forwards each TNetConnections call to the ANSI WNet API and returns the DWORD result as an int.
class TWNetConnections : public TNetConnections {
public:
    int Dialog(HWND owner, bool connect, bool printers) override
    {
        const DWORD type = printers ? RESOURCETYPE_PRINT : RESOURCETYPE_DISK;
        // connect chooses the connection dialog over the disconnect dialog, and printers switches
        // both from disk resources to print resources.
        return static_cast<int>(connect ? WNetConnectionDialog(owner, type) : WNetDisconnectDialog(owner, type));
    }
    int Add(const std::string& local, const std::string& remote, const std::string& user, const char* password,
            bool persistent) override
    {
        NETRESOURCEA res{};
        // A connection without a drive may be a printer's too.
        res.dwType = local.empty() ? RESOURCETYPE_ANY : RESOURCETYPE_DISK;
        // The strings are copied because NETRESOURCEA takes non-const pointers; an empty local
        // name becomes null, so no drive letter is assigned.
        std::string l = local, r = remote;
        res.lpLocalName = l.empty() ? nullptr : l.data();
        res.lpRemoteName = r.data();
        // A null user name lets WNet use the default user; CONNECT_UPDATE_PROFILE makes the
        // connection remembered for later logons.
        return static_cast<int>(WNetAddConnection2A(&res, password, user.empty() ? nullptr : user.c_str(),
                                                    persistent ? CONNECT_UPDATE_PROFILE : 0));
    }
    int Cancel(const std::string& name, bool remember, bool force) override
    {
        // remember writes the removal to the profile, and force cancels the connection even while
        // it is in use.
        return static_cast<int>(WNetCancelConnection2A(name.c_str(), remember ? CONNECT_UPDATE_PROFILE : 0, force));
    }
    TVtlNetError LastError() override
    {
        DWORD code = 0;
        char text[1024] = {}, provider[256] = {};
        TVtlNetError e;
        // The result is filled only when WNetGetLastErrorA succeeds; otherwise a default
        // TVtlNetError comes back.
        if (WNetGetLastErrorA(&code, text, sizeof text, provider, sizeof provider) == NO_ERROR)
            e = {static_cast<int>(code), text, provider};
        return e;
    }
};

}  // namespace

TNetConnections& SystemNetConnections()
{
    // A single function-local static is shared by every caller and is built on first use.
    static TWNetConnections connections;
    return connections;
}

TIconEntry PaneIconEntry(const TPaneState& pane, const TFileInfo& entry)
{
    TIconEntry e;
    // Server and drive entries carry their own full name, "current" and "parent" entries map to
    // the pane's directory, and other entries are joined to it.
    if (entry.IsServer || entry.IsDrive) e.path = entry.FileName();
    else if (entry.IsCurDir || entry.IsParentDir) e.path = pane.DirPathWithoutSlash();
    else e.path = pane.DirPathWithSlash() + entry.FileName();
    // A drive root keeps its backslash: "C:" alone is the drive's current directory.
    if (e.path.size() == 2 && e.path[1] == ':') e.path += '\\';
    // A ShowIcon code of 2 selects large icons.
    e.large = pane.CustData().ShowIcon == 2;
    e.directory = entry.IsDirectory();
    // Servers, shares and directories count as containers; servers, shares and drives count as
    // devices.
    e.container = entry.IsServer || entry.IsShare || entry.IsDirectory();
    e.device = entry.IsServer || entry.IsShare || entry.IsDrive;
    e.drive = entry.IsDrive;
    e.inArchive = pane.ArcType() != 0;
    e.server = entry.IsServer;
    // The recycle-bin test runs only for directories outside an archive.
    e.recycleBin = e.directory && !e.inArchive && IsRecycleBinPath(e.path);
    return e;
}

std::vector<std::string> DragPaths(const TPaneState& pane, int pressed, bool protectDustBox)
{
    const std::string& dir = pane.PanePath();
    // No drag is possible from an unlisted pane, an archive, the drive list or a server listing,
    // or when the pressed index is out of range.
    if (pane.PaneStatus() != kPaneListed || pane.ArcType() != 0 || dir.empty() || IsDriveListPath(dir) ||
        IsServerPath(dir) || pressed < 0 || pressed >= pane.EntryCount())
        return {};
    std::vector<std::string> paths;
    auto take = [&](int i) {
        const TFileInfo* e = pane.EntryAt(i);
        // Entries that report IsSpecial are skipped, and with protectDustBox so are recycle-bin
        // directories; skipped entries simply leave the list shorter.
        if (!e || e->IsSpecial()) return;
        std::string path = pane.DirPathWithSlash() + e->FileName();
        if (protectDustBox && e->IsDirectory() && IsRecycleBinPath(path)) return;
        paths.push_back(std::move(path));
    };
    // Example: with entries 2 and 5 marked, a press on 5 drags both in list order, while a press
    // on 3 drags nothing.
    if (pane.MarkedCount() > 0) {
        if (!pane.IsMarked(pressed)) return {};
        for (int i = 0; i < pane.EntryCount(); ++i)
            if (pane.IsMarked(i)) take(i);
    } else {
        if (pressed != pane.ItemIndex()) return {};
        take(pressed);
    }
    return paths;
}

int EntryAtPoint(const TPaneState& pane, const std::function<RECT(int)>& rowRect, POINT p)
{
    // The page and the partly shown column after it.
    const int first = std::max(0, pane.TopIndex());
    // Example: TopIndex 40, Page 30, Rows 10 and 60 entries give the scan range 40..59.
    const int last = std::min(pane.EntryCount(), first + pane.Page() + pane.Rows());
    for (int i = first; i < last; ++i) {
        // The first entry whose rectangle contains p is returned, so any overlap resolves to the
        // lower index.
        const RECT r = rowRect(i);
        if (PtInRect(&r, p)) return i;
    }
    return -1;
}

TShellPart::TShellPart(TShellPartHooks hooks, TShellSeam& shell, TIconShell& icons, TDeviceSystem& devices,
                       TNetwork& network, TNetConnections& connections)
    : hooks_(std::move(hooks)), menu_(shell), drag_(shell), icons_(icons), devices_(devices), netCache_(network),
      connections_(connections)
{
    // The caches are trimmed by use after each listing of a pane.
    for (int n = 1; n <= 2; ++n) {
        // hooks_.pane must already answer for windows 1 and 2 while the part is being constructed.
        TPaneState& p = hooks_.pane(n);
        // A handler that was already installed still runs, and it runs before the caches are
        // trimmed.
        p.OnDirInfo = [this, previous = std::move(p.OnDirInfo)](TPaneState& s) {
            if (previous) previous(s);
            icons_.TrimIconCaches();
        };
    }
}

TShellPart::~TShellPart() = default;

TIconCacheCounts TShellPart::IconCounts()
{
    TIconCacheCounts c;
    const TIconKind kinds[4][2] = {{ikExt, ikPath}, {ikExt, ikPath}, {ikOverlay, ikGeneric}, {ikOverlay, ikGeneric}};
    for (int line = 0; line < 4; ++line)
        for (int k = 0; k < 2; ++k) c.counts[line * 2 + k] = icons_.Cache(kinds[line][k], line % 2 == 1).Count();
    return c;
}

void TShellPart::AfterRun()
{
    if (!hooks_.debugMemory) return;
    // The memory form is created on the first run under debugMemory and is then kept.
    if (!memory_) memory_ = std::make_unique<TMemDbgForm>(hooks_.mainWindow);
    // When no source hook is set, the process's own RealMemorySource is used.
    memory_->ShowFigures(MemoryFigures(hooks_.memory ? *hooks_.memory : RealMemorySource(), IconCounts()));
}

void TShellPart::DrawRowIcon(int window, HDC dc, COLORREF fill, int i, const RECT& r, int x)
{
    const TPaneState& pane = hooks_.pane(window);
    const TFileInfo* e = pane.EntryAt(i);
    if (!e) return;
    try {
        icons_.DrawEntryIcon(dc, fill, PaneIconEntry(pane, *e), x, r.top, r.bottom);
    } catch (...) {
        // A missing icon only leaves its cell empty.
    }
}

void TShellPart::PaneLeftDown(int window, int entry)
{
    // Presses in any other window are ignored; slot window-1 holds the entry.
    if (window == 1 || window == 2) pressed_[window - 1] = entry;
}

bool TShellPart::PaneMouseMove(int window, WPARAM keys)
{
    if (dragging_ || (window != 1 && window != 2)) return false;
    // The mask must hold the left button alone, so pressing left together with right or middle
    // never starts a drag.
    if ((keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) return false;
    std::vector<std::string> paths =
        DragPaths(hooks_.pane(window), pressed_[window - 1], hooks_.protectDustBox && hooks_.protectDustBox());
    if (paths.empty()) return false;
    const HWND box = hooks_.paneWindow(window);
    // The pane's own mouse tracking ends here; it takes no drops of its own files.
    SendMessageA(box, WM_LBUTTONUP, 0, 0);
    DragAcceptFiles(box, FALSE);
    dragging_ = true;
    // The drag source holds the paths only for the duration of StartDrag; afterwards pressed_ is
    // reset, so the next drag needs a fresh press.
    drag_.DSFileName = std::move(paths);
    drag_.StartDrag(box);
    drag_.DSFileName.clear();
    dragging_ = false;
    pressed_[window - 1] = -1;
    // Drops onto the pane are accepted again only after the drag has ended.
    DragAcceptFiles(box, TRUE);
    return true;
}

void TShellPart::RestoreCurrentDirectory()
{
    const std::string& dir = hooks_.pane(hooks_.activeWindow()).PanePath();
    if (dir.empty()) return;
    // SEM_FAILCRITICALERRORS stops the system's critical-error box when the path lies on an absent
    // drive, and the previous mode is restored afterwards.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    SetCurrentDirectoryA(dir.c_str());
    SetErrorMode(old);
}

bool TShellPart::ContextMenu(const std::vector<std::string>& paths, int x, int y, unsigned flags)
{
    menu_.CMFileName = paths;
    menu_.uFlag = flags;
    const bool ran = menu_.Popup(hooks_.mainWindow, x, y);
    // A shell command may change the process's current directory, so it is set back to the active
    // pane's path.
    RestoreCurrentDirectory();
    return ran;
}

bool TShellPart::ContextCommand(const std::vector<std::string>& paths, int command)
{
    menu_.CMFileName = paths;
    const bool ran = menu_.InvokeVerb(hooks_.mainWindow, command);
    RestoreCurrentDirectory();
    return ran;
}

void TShellPart::RepaintPanes()
{
    for (int n = 1; n <= 2; ++n)
        if (HWND w = hooks_.paneWindow(n)) InvalidateRect(w, nullptr, FALSE);
}

void TShellPart::SetIconOverlay(bool on)
{
    // The panes are repainted only when SetIconOverlay returns true.
    if (icons_.SetIconOverlay(on)) RepaintPanes();
}

int TShellPart::ShowIcon(int window) { return hooks_.pane(window).CustData().ShowIcon; }

void TShellPart::SetShowIcon(int window, int code) { hooks_.pane(window).SetShowIcon(code); }

int TShellPart::FormatDrive()
{
    // The chooseDrive hook, when set, replaces TFmtForm; either choice is offered the drives from
    // FormattableDrives.
    return ::FormatDrive(devices_, hooks_.mainWindow, [this] {
        const std::vector<int> drives = FormattableDrives(devices_);
        if (hooks_.chooseDrive) return hooks_.chooseDrive(drives);
        TFmtForm form(drives, hooks_.buttonStyle, hooks_.mainWindow);
        return form.Execute();
    });
}

int TShellPart::NetworkDialog(bool connect, bool printers)
{
    return connections_.Dialog(hooks_.mainWindow, connect, printers);
}

int TShellPart::AddConnection(const std::string& local, const std::string& remote, const std::string& user,
                              const std::string& password, bool nilPassword, bool persistent)
{
    // Null is passed only when nilPassword is set and the password is empty; otherwise the string
    // is passed as it is, even when empty.
    const char* pw = nilPassword && password.empty() ? nullptr : password.c_str();
    return connections_.Add(local, remote, user, pw, persistent);
}

int TShellPart::CancelConnection(const std::string& name, bool remember, bool force)
{
    return connections_.Cancel(name, remember, force);
}

namespace {

struct TSystemServices {
    TWinShellSeam shell;
    TWinIconShell icons;
    TWNetNetwork network;
};

// The services are made before the part that uses them.
class TSystemShellPart : private TSystemServices, public TShellPart {
public:
    // Devices and connections are process-wide instances, while the shell, icon and network
    // services belong to this part.
    explicit TSystemShellPart(TShellPartHooks hooks)
        : TShellPart(std::move(hooks), shell, icons, RealDeviceSystem(), network, SystemNetConnections())
    {
    }
};

}  // namespace

std::unique_ptr<TShellPart> MakeSystemShellPart(TShellPartHooks hooks)
{
    return std::make_unique<TSystemShellPart>(std::move(hooks));
}
