#pragma once
// Changes of directory of one pane and keeping it current: SetDirectory,
// ReloadIfChanged, ChangePaneDirectory, the watcher's message, and the
// polling of removable media and of network servers. Messages for the user
// are returned, never shown: the main window shows them (in a message box
// titled with the product name, or in its message area).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panes/dirreader.h"
#include "panes/panestate.h"
#include "panes/spydirthread.h"

class TNetResourceCache;

// What the main window passes from the settings.
struct TPaneDirOptions {
    int CHECKSPAN = 1000;
    bool debugTime = false;  // start-up option /DBG=TIME
    // Sets the process's current directory for the focused pane; a seam so
    // that tests keep theirs.
    std::function<void(const std::string&)> setCurrentDirectory;
    // The volume label and serial number of a drive root; false when they
    // cannot be read.
    std::function<bool(const std::string&, std::string&, std::uint32_t&)> readVolume;
    // Whether the drive holding the path is removable, remote or a CD-ROM.
    std::function<bool(const std::string&)> removableRemoteOrCD;
    // Before a network path is entered: asks for a user name and password
    // when its server or share wants them; false (cancelled or refused)
    // stops the change, the asking having said why. None: nothing is asked.
    std::function<bool(const std::string&)> askNetworkPassword;
};

struct TDirChange {
    bool changed = false;  // a new location is shown (or the same read again)
    std::string message;   // for a message box; empty when none
    std::string timing;    // "12ms" with /DBG=TIME
};

class TPaneDirectory {
public:
    // window and paneNumber: where the watcher posts its message.
    TPaneDirectory(TPaneState& pane, TDirLister& lister, HWND window, int paneNumber, TPaneDirOptions options = {});
    ~TPaneDirectory();
    TPaneDirectory(const TPaneDirectory&) = delete;
    TPaneDirectory& operator=(const TPaneDirectory&) = delete;

    TPaneState& Pane() { return pane_; }
    TSpyDirThread* Watcher() { return watcher_.get(); }
    TPaneDirOptions& Options() { return options_; }
    TDirLister& Lister() { return lister_; }

    // Shows a directory, the drive list or a share list with the given
    // view items and sort set; the cursor goes to the directory one came
    // from when going up.
    TDirChange SetDirectory(std::string_view path, const TViewItems& items, const TSortSet& sortSet);
    // Reads an archive through the archive source and shows its directory
    // innerPath; a library that cannot be used gives its message and the
    // pane keeps its listing.
    TDirChange OpenArchive(std::string_view archivePath, std::string_view innerPath, int arcType,
                           const TSortSet& sortSet, const TViewItems& items);
    void SetArchiveSource(TArchiveSource* source) { archives_ = source; }
    // Shows a directory of the archive tree the pane holds.
    TDirChange ChangeArchiveDir(std::string_view innerPath);
    // Reads again keeping marks, cursor and top line; an archive is read
    // again from its file. A message when the archive cannot be read (the
    // pane then keeps what it showed).
    std::string Reload();
    // Reads again and replaces the listing only when something differs;
    // true when it did.
    bool ReloadIfChanged();
    // The entry point of every change that a user or a program asks for:
    // status, canonical path, network, SetDirectory with the pane's own
    // defaults, the process's current directory when focused, the watcher,
    // the stored volume information.
    TDirChange ChangePaneDirectory(std::string_view path, bool focused);
    // The same with the given view items and sort set in place of the pane's.
    TDirChange ChangePaneDirectory(std::string_view path, bool focused, const TViewItems& items,
                                   const TSortSet& sortSet);

    // Message 0x900 with its parameters; active: no program runs and the
    // pane is visible and lists (no picture or text view). Reloads when
    // the watcher saw a change; a listed directory that vanished gives way
    // to its nearest existing parent, and the returned text says so.
    std::string HandleSpyMessage(WPARAM wParam, LPARAM lParam, bool active);

    // The medium timer's work for this pane: checkReadyDrive holds the
    // drive letters to poll. True when the pane was reloaded.
    bool PollMedium(std::string_view checkReadyDrive, bool active);
    // The network timer's: servers are NetCHECKSRV's server paths. True
    // when the listing was replaced.
    bool PollNetwork(const std::vector<std::string>& servers, bool active);

    const std::string& StoredLabel() const { return label_; }
    std::uint32_t StoredSerial() const { return serial_; }

private:
    TDirChange Enter(const std::string& full, const TViewItems& items, const TSortSet& sortSet, int arcType,
                     const std::string& innerPath);
    std::string FullLocation() const;
    void StoreVolume();
    void Watch(const std::string& path);

    TPaneState& pane_;
    TDirLister& lister_;
    HWND window_;
    int paneNumber_;
    TPaneDirOptions options_;
    std::unique_ptr<TSpyDirThread> watcher_;
    std::string label_;
    std::uint32_t serial_ = 0;
    bool netChecking_ = false;
    TNoArchiveLibraries noArchives_;
    TArchiveSource* archives_ = &noArchives_;
};

// The process's current directory, and for a drive path the drive's own
// "=X:" variable as command processors keep it; no system error box.
void SetProcessDirectory(const std::string& path);

// The texts of a failed canonical path for SetDirectory and ChangePaneDirectory.
std::string DirectoryErrorMessage(unsigned long code, const std::string& message, std::string_view path);
