#pragma once
// The main window's shell part: the shell's context menu and commands for
// the builtins, dragging entries out of a pane, the icons of pane rows,
// removable media with the format choice, and the network connections.
// Every outside service comes in through a seam, so tests count its calls.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/vtlhost.h"
#include "panes/netresource.h"
#include "shell/contextmenu.h"
#include "shell/dropsource.h"
#include "shell/iconcache.h"
#include "system/media.h"
#include "system/memoryfigures.h"

class TPaneState;
class TFileInfo;
class TMemDbgForm;

// The system's network connections and their dialogs (WNet calls).
class TNetConnections {
public:
    virtual ~TNetConnections() = default;
    virtual int Dialog(HWND owner, bool connect, bool printers) = 0;
    // An empty local name connects without a drive; an empty user name
    // takes the default user.
    virtual int Add(const std::string& local, const std::string& remote, const std::string& user,
                    const char* password, bool persistent) = 0;
    virtual int Cancel(const std::string& name, bool remember, bool force) = 0;
    virtual TVtlNetError LastError() = 0;
};
TNetConnections& SystemNetConnections();

// What the part needs of the main window.
struct TShellPartHooks {
    HWND mainWindow = nullptr;
    std::function<TPaneState&(int window)> pane;
    std::function<HWND(int window)> paneWindow;
    std::function<int()> activeWindow;
    std::function<bool()> protectDustBox;
    // The choice of a drive to format (the drive numbers offered, answers
    // 0-25 or -1); TFmtForm when empty.
    std::function<int(const std::vector<int>& drives)> chooseDrive;
    int buttonStyle = 0;
    // /DBG=MEM: the memory display after each run, from this source (the
    // process's own when none).
    bool debugMemory = false;
    TMemorySource* memory = nullptr;
};

// What an icon lookup needs of a pane row.
TIconEntry PaneIconEntry(const TPaneState& pane, const TFileInfo& entry);

// The full paths a drag of the pressed entry takes out of the pane: the
// marked entries when the pressed one is marked, the cursor entry when
// nothing is marked and it was pressed; none when no drag may start.
std::vector<std::string> DragPaths(const TPaneState& pane, int pressed, bool protectDustBox);

// The shown entry whose row rectangle holds p, or -1.
int EntryAtPoint(const TPaneState& pane, const std::function<RECT(int)>& rowRect, POINT p);

class TShellPart : public TVtlShell {
public:
    TShellPart(TShellPartHooks hooks, TShellSeam& shell, TIconShell& icons, TDeviceSystem& devices, TNetwork& network,
               TNetConnections& connections);
    ~TShellPart() override;

    TIconCaches& Icons() { return icons_; }
    TNetResourceCache& NetCache() { return netCache_; }
    bool Dragging() const { return dragging_; }
    // The end of every run: the memory display is refreshed under /DBG=MEM.
    void AfterRun();
    TMemDbgForm* MemoryDisplay() const { return memory_.get(); }
    // The icons held by the eight caches of the memory display.
    TIconCacheCounts IconCounts();

    // The icon of row i of a pane at x (row rectangle r), over the row's
    // fill colour; never raises.
    void DrawRowIcon(int window, HDC dc, COLORREF fill, int i, const RECT& r, int x);
    // The pane's own mouse: the entry under a left press is remembered; a
    // move with only the left button held may start a drag. True when a
    // drag ran.
    void PaneLeftDown(int window, int entry);
    bool PaneMouseMove(int window, WPARAM keys);

    // TVtlShell
    bool ContextMenu(const std::vector<std::string>& paths, int x, int y, unsigned flags) override;
    bool ContextCommand(const std::vector<std::string>& paths, int command) override;
    void IconCacheValues(int& limit, int& min) override { icons_.GetIconCacheValues(limit, min); }
    void SetIconCacheValues(int limit, int min) override { icons_.SetIconCacheValues(limit, min); }
    void ClearIconCache(int bits) override { icons_.ClearIconCache(bits); }
    bool IconOverlay() override { return icons_.IconOverlay(); }
    void SetIconOverlay(bool on) override;
    int ShowIcon(int window) override;
    void SetShowIcon(int window, int code) override;
    int EjectMedium(char letter, bool force) override { return ::EjectMedium(devices_, letter, force); }
    int CloseTray(char letter) override { return ::CloseTray(devices_, letter); }
    int FormatDrive() override;
    int NetworkDialog(bool connect, bool printers) override;
    int AddConnection(const std::string& local, const std::string& remote, const std::string& user,
                      const std::string& password, bool nilPassword, bool persistent) override;
    int CancelConnection(const std::string& name, bool remember, bool force) override;
    int UpdateNetwork() override { return static_cast<int>(netCache_.Rebuild()); }
    const TVtlNetError& NetError() override { return netError_; }
    void RefreshNetError() override { netError_ = connections_.LastError(); }

private:
    void RestoreCurrentDirectory();
    void RepaintPanes();

    TShellPartHooks hooks_;
    TContextMenuEx menu_;
    TDropSourceEx drag_;
    TIconCaches icons_;
    TDeviceSystem& devices_;
    TNetResourceCache netCache_;
    TNetConnections& connections_;
    TVtlNetError netError_;
    std::unique_ptr<TMemDbgForm> memory_;
    int pressed_[2] = {-1, -1};
    bool dragging_ = false;
};

// The part over the real shell, devices and network.
std::unique_ptr<TShellPart> MakeSystemShellPart(TShellPartHooks hooks);
