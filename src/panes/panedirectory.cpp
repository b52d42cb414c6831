/*
 * Changes a pane's location and keeps it current. ChangePaneDirectory checks the status, makes the
 * path canonical and connects network paths. SetDirectory or Enter then records the location on
 * the pane state, reads a listing through the lister and shows it, with the cursor on the
 * directory left when going up. After a successful change, it updates the process's current
 * directory, the watcher thread and the stored volume label and serial. HandleSpyMessage,
 * PollMedium and PollNetwork reload on the watcher's message, on a changed volume and on a checked
 * server. Failures come back as message texts.
 */
#include "panes/panedirectory.h"

#include <cstdio>

#include "panes/netresource.h"
#include "panes/pathutils.h"
#include "platform/sjis.h"
#include "platform/syserror.h"
#include "platform/textcase.h"

namespace {

bool ReadVolumeOfRoot(const std::string& root, std::string& label, std::uint32_t& serial)
{
    TCriticalErrorsOff quiet;
    char text[MAX_PATH + 1] = {};
    DWORD number = 0;
    // On failure, label and serial are left untouched.
    if (!GetVolumeInformationA(root.c_str(), text, sizeof text, &number, nullptr, nullptr, nullptr, 0)) return false;
    label = text;
    serial = number;
    return true;
}

}  // namespace

void SetProcessDirectory(const std::string& path)
{
    TCriticalErrorsOff quiet;
    // The drive variable is set only after the directory change succeeded.
    if (!SetCurrentDirectoryA(path.c_str())) return;
    // Command processors keep each drive's directory in "=X:".
    if (path.size() >= 2 && path[1] == ':') {
        // "c:\work" sets "=C:" to "c:\work".
        const std::string name = std::string("=") + AsciiUpper(path[0]) + ":";
        SetEnvironmentVariableA(name.c_str(), path.c_str());
    }
}

namespace {

double Milliseconds()
{
    // The counter frequency is read once, on the first call.
    static const LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Only differences between two calls are meaningful.
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// The first component of rest after one leading backslash.
std::string FirstComponent(std::string_view rest)
{
    if (!rest.empty() && rest[0] == '\\') rest.remove_prefix(1);
    // Steps by Shift JIS character, so a backslash byte inside a two-byte character is not taken
    // for a separator.
    for (std::size_t i = 0; i < rest.size(); i += SjisCharLength(rest, i))
        if (rest[i] == '\\') return std::string(rest.substr(0, i));
    return std::string(rest);
}

// The directory one came from when the new location lies above the old.
std::string CursorNameGoingUp(const std::string& oldLoc, const std::string& newLoc)
{
    if (oldLoc.empty()) return {};
    // Going to the drive list puts the cursor on the old path's server, or on its drive root in
    // upper case: "c:\work" gives "C:\".
    if (IsDriveListPath(newLoc)) return IsUNCPath(oldLoc) ? ServerPart(oldLoc) : SjisUpperCase(oldLoc.substr(0, 3));
    // The new location must be a proper prefix of the old one, compared as file names.
    if (newLoc.size() >= oldLoc.size() || !SameFileName(std::string_view(oldLoc).substr(0, newLoc.size()), newLoc))
        return {};
    // "C:\AB" is no child of "C:\A": the rest must begin at a separator.
    std::string_view rest = std::string_view(oldLoc).substr(newLoc.size());
    // Old "C:\A\B" with new "C:\A" gives rest "\B", hence "B". With new "C:\", rest "A\B" gives
    // "A".
    if (!SjisHasTrailingBackslash(newLoc) && rest[0] != '\\') return {};
    return FirstComponent(rest);
}

bool IsNotAPlainDirectory(const std::string& path)
{
    // These paths are lists rather than folders; they skip the is-a-file check and never become
    // the current directory.
    return IsDriveListPath(path) || IsServerPath(path) || IsSharePath(path);
}

}  // namespace

std::string DirectoryErrorMessage(unsigned long code, const std::string& message, std::string_view path)
{
    // A missing file or an unknown server or share (67 from the path
    // utilities) reads as a path that is not there; any other failure
    // shows the system's own text.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_BAD_NET_NAME)
        return std::string(path) + " は存在しません";
    // Every other code keeps the system's own text.
    return message;
}

TPaneDirectory::TPaneDirectory(TPaneState& pane, TDirLister& lister, HWND window, int paneNumber,
                               TPaneDirOptions options)
    : pane_(pane), lister_(lister), window_(window), paneNumber_(paneNumber), options_(std::move(options))
{
    // The pane reads through this lister until the destructor detaches it.
    pane_.SetLister(&lister_);
}

TPaneDirectory::~TPaneDirectory()
{
    // The watcher is stopped before the lister is detached.
    watcher_.reset();
    pane_.SetLister(nullptr);
}

std::string TPaneDirectory::FullLocation() const
{
    // Inside an archive, the location is the archive path, a backslash and the inner path.
    if (pane_.ArcType() != 0) return pane_.PanePath() + "\\" + pane_.ArcInnerPath();
    return pane_.PanePath();
}

TDirChange TPaneDirectory::Enter(const std::string& full, const TViewItems& items, const TSortSet& sortSet,
                                 int arcType, const std::string& innerPath)
{
    const std::string oldLoc = FullLocation();
    // The location is set first, because the listing is read for the pane's current location.
    pane_.EnterLocation(full, items, sortSet, arcType, innerPath);
    TListing listing = lister_.ReadListing(pane_);
    pane_.ShowListing(std::move(listing), CursorNameGoingUp(oldLoc, FullLocation()));
    TDirChange r;
    r.changed = true;
    return r;
}

TDirChange TPaneDirectory::SetDirectory(std::string_view path, const TViewItems& items, const TSortSet& sortSet)
{
    TDirChange r;
    std::string full;
    try {
        // A thrown error becomes a message. Its code picks between the not-found text and the
        // system text.
        full = CanonicalPath(path, lister_.Net());
    } catch (const EInOutError& e) {
        r.message = DirectoryErrorMessage(e.Code(), e.what(), path);
        return r;
    }
    // An empty canonical path gives the not-found text.
    if (full.empty()) {
        r.message = std::string(path) + " は存在しません";
        return r;
    }
    // A plain path that names a file is refused.
    if (!IsNotAPlainDirectory(full) && FileExistsQuietly(full)) {
        r.message = std::string(path) + " はファイルです";
        return r;
    }
    // The same directory of a fixed disk is not read again, unless its
    // last reading failed; removable media may have changed under it.
    if (pane_.ArcType() == 0 && pane_.PaneStatus() == kPaneListed && SameFileName(full, pane_.PanePath())) {
        // On a fixed disk, the same listed directory returns with changed false and no message.
        const bool removable =
            options_.removableRemoteOrCD ? options_.removableRemoteOrCD(full) : IsRemovableRemoteOrCD(full);
        if (!removable) return r;
    }
    // A plain directory is entered with archive type 0 and no inner path.
    return Enter(full, items, sortSet, 0, {});
}

TDirChange TPaneDirectory::OpenArchive(std::string_view archivePath, std::string_view innerPath, int arcType,
                                       const TSortSet& sortSet, const TViewItems& items)
{
    TDirChange r;
    TUBoxArcList tree;
    std::string typeName;
    {
        // The archive is read before the pane is touched, so a failure leaves the old listing.
        TCriticalErrorsOff quiet;
        try {
            archives_->ReadArchive(std::string(archivePath), arcType, tree, typeName);
        } catch (const std::exception& e) {
            r.message = e.what();
            return r;
        }
    }
    const std::string path(archivePath);
    const std::string oldLoc = FullLocation();
    pane_.EnterLocation(path, items, sortSet, arcType, std::string(innerPath));
    pane_.SetLocation(path, arcType, std::string(innerPath), typeName);
    // The swap moves the new tree into the pane; the old tree is destroyed with the local.
    std::swap(pane_.ArcTree(), tree);
    pane_.ShowListing(lister_.ReadListing(pane_), CursorNameGoingUp(oldLoc, FullLocation()));
    r.changed = true;
    return r;
}

TDirChange TPaneDirectory::ChangeArchiveDir(std::string_view innerPath)
{
    // Outside an archive, returns an empty change.
    if (pane_.ArcType() == 0) return {};
    // The pane's current view items and sort set are kept.
    return Enter(pane_.PanePath(), pane_.ViewItems(), pane_.SortSet(), pane_.ArcType(), std::string(innerPath));
}

std::string TPaneDirectory::Reload()
{
    if (pane_.ArcType() != 0) {
        TUBoxArcList tree;
        std::string typeName;
        try {
            TCriticalErrorsOff quiet;
            archives_->ReadArchive(pane_.PanePath(), pane_.ArcType(), tree, typeName);
        } catch (const std::exception& e) {
            return e.what();
        }
        // The tree is replaced only after a successful read.
        std::swap(pane_.ArcTree(), tree);
        // The directory shown may be gone from the archive: the listing then
        // stays empty, as for a directory the tree never had.
    }
    pane_.Reload();
    return {};
}

bool TPaneDirectory::ReloadIfChanged()
{
    // For an archive, any successful re-read counts as replaced.
    if (pane_.ArcType() != 0) return Reload().empty();
    return pane_.ReplaceIfChanged(lister_.ReadListing(pane_));
}

void TPaneDirectory::Watch(const std::string& path)
{
    // The old watcher is stopped and joined before the new one starts.
    watcher_.reset();
    // The old watcher is gone by now; empty, drive-list and server paths get none.
    if (path.empty() || IsDriveListPath(path) || IsServerPath(path)) return;
    watcher_ = std::make_unique<TSpyDirThread>(window_, paneNumber_, path, options_.CHECKSPAN);
}

void TPaneDirectory::StoreVolume()
{
    // Cleared first, so a failed read leaves an empty label and serial 0.
    label_.clear();
    serial_ = 0;
    // The root is the path's first three characters in upper case, such as "C:\".
    const std::string root = SjisUpperCase(std::string_view(pane_.PanePath()).substr(0, 3));
    std::string label;
    std::uint32_t serial = 0;
    const bool ok = options_.readVolume ? options_.readVolume(root, label, serial) : ReadVolumeOfRoot(root, label, serial);
    if (ok) {
        label_ = label;
        serial_ = serial;
    }
}

TDirChange TPaneDirectory::ChangePaneDirectory(std::string_view path, bool focused)
{
    // Uses the pane's custom view items and sort set.
    return ChangePaneDirectory(path, focused, pane_.CustData().VIEWITEMS, pane_.CustData().SORTSETS);
}

TDirChange TPaneDirectory::ChangePaneDirectory(std::string_view path, bool focused, const TViewItems& items,
                                               const TSortSet& sortSet)
{
    TDirChange r;
    const std::string expanded = ExpandPath(path);
    const TPathStatus status = PathStatus(expanded.empty() ? std::string(path) : expanded, lister_.Net());
    // psEmpty returns with no message and no change.
    if (status == psEmpty) return r;
    r.message = PathStatusMessage(status, expanded.empty() ? std::string(path) : expanded);
    // Any status that has a message stops the change here.
    if (!r.message.empty()) return r;

    std::string full;
    try {
        full = CanonicalPath(path, lister_.Net());
    } catch (const EInOutError& e) {
        r.message = DirectoryErrorMessage(e.Code(), e.what(), path);
        return r;
    }
    // A refused or cancelled password stops silently; the asking has already said why.
    if (IsUNCPath(full) && options_.askNetworkPassword && !options_.askNetworkPassword(full)) return r;
    if (IsUNCPath(full) && lister_.Net()) {
        // A server path is connected without its trailing backslash, a share through its UNC root;
        // a nonzero code gives the system text plus that root.
        const std::string root = IsServerPath(full) ? SjisExcludeTrailingBackslash(full) : UNCRoot(full);
        if (unsigned long rc = lister_.Net()->Network().Connect(root)) {
            r.message = SysErrorMessage(rc) + "\r\n" + root;
            return r;
        }
    }

    const std::string oldPath = pane_.PanePath();
    // Only SetDirectory is timed.
    const double start = Milliseconds();
    r = SetDirectory(full, items, sortSet);
    if (options_.debugTime) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0fms", Milliseconds() - start);
        r.timing = text;
    }
    // After a failure, the current directory, watcher and volume stay as they were.
    if (!r.message.empty()) return r;

    // Only plain directories become the process's current directory.
    if (focused && !IsNotAPlainDirectory(pane_.PanePath())) {
        if (options_.setCurrentDirectory) options_.setCurrentDirectory(pane_.PanePath());
        else SetProcessDirectory(pane_.PanePath());
    }
    // The watcher restarts when the path changed or none runs; a re-read of the same directory
    // keeps it.
    if (!SameFileName(oldPath, pane_.PanePath()) || !watcher_) Watch(pane_.PanePath());
    StoreVolume();
    return r;
}

std::string TPaneDirectory::HandleSpyMessage(WPARAM wParam, LPARAM lParam, bool active)
{
    // The message is accepted only with wParam 1 or 2 matching this pane and lParam 0.
    if (!active || (wParam != 1 && wParam != 2) || static_cast<int>(wParam) != paneNumber_ || lParam != 0) return {};
    // Archives and panes without a watcher are skipped, and so is a watcher that reports no
    // change.
    if (pane_.ArcType() != 0 || !watcher_ || !watcher_->TakeChanged()) return {};
    const std::string path = pane_.PanePath();
    // UNC and drive-list paths reload without an existence check; a reload that still lists
    // returns with no message.
    if (IsUNCPath(path) || IsDriveListPath(path) || DirectoryExists(path)) {
        pane_.Reload();
        if (pane_.PaneStatus() != kPaneNotExist) return {};
    }
    // The listed directory is gone: show the nearest parent that exists
    // instead of an empty pane.
    std::string parent = SjisExcludeTrailingBackslash(path);
    // Walks up from "C:\a\b\c" through "C:\a\b" and "C:\a" to "C:", which is tested as "C:\". It
    // stops at a three-character root or when no shorter parent is left.
    do {
        if (parent.size() <= 3 && !IsUNCPath(parent)) break;
        const std::string up = SjisExcludeTrailingBackslash(SjisExtractFilePath(parent));
        if (up == parent || up.empty()) break;
        parent = up;
    } while (!DirectoryExists(parent.size() == 2 ? parent + "\\" : parent));
    // A bare drive gets its backslash back.
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
    if (!DirectoryExists(parent)) return PathStatusMessage(psNoDirectory, path);
    // The parent is shown with the pane's custom defaults and watched. The no-directory message is
    // returned in both outcomes.
    SetDirectory(parent, pane_.CustData().VIEWITEMS, pane_.CustData().SORTSETS);
    Watch(pane_.PanePath());
    return PathStatusMessage(psNoDirectory, path);
}

bool TPaneDirectory::PollMedium(std::string_view checkReadyDrive, bool active)
{
    const std::string& path = pane_.PanePath();
    if (!active || pane_.ArcType() != 0 || path.empty()) return false;
    const char letter = AsciiUpper(path[0]);
    // Upper-casing makes the letter list match in either case; a UNC path starts with '\' and is
    // never polled.
    if (SjisUpperCase(checkReadyDrive).find(letter) == std::string::npos || letter == '\\') return false;
    // A pane that did not list is read again; if it still does not list, the volume is stored
    // again.
    if (pane_.PaneStatus() != kPaneListed) {
        pane_.Reload();
        if (pane_.PaneStatus() != kPaneListed) StoreVolume();
        return true;
    }
    const std::string root = SjisUpperCase(std::string_view(path).substr(0, 3));
    std::string label;
    std::uint32_t serial = 0;
    const bool ok = options_.readVolume ? options_.readVolume(root, label, serial) : ReadVolumeOfRoot(root, label, serial);
    // A failed read compares as empty label and serial 0, so a removed medium differs from a
    // stored one.
    if (!ok) {
        label.clear();
        serial = 0;
    }
    // Unchanged label and serial mean no reload.
    if (label == label_ && serial == serial_) return false;
    label_ = label;
    serial_ = serial;
    pane_.Reload();
    return true;
}

bool TPaneDirectory::PollNetwork(const std::vector<std::string>& servers, bool active)
{
    const std::string& path = pane_.PanePath();
    // netChecking_ keeps a second check from starting while one runs; archives and server paths
    // are skipped.
    if (!active || netChecking_ || pane_.ArcType() != 0 || !IsUNCPath(path) || IsServerPath(path)) return false;
    const std::string server = ServerPart(path);
    bool listed = false;
    // Server entries are compared without a trailing backslash.
    for (const std::string& s : servers) listed = listed || SameFileName(SjisExcludeTrailingBackslash(s), server);
    if (!listed) return false;
    netChecking_ = true;
    bool replaced = false;
    try {
        replaced = ReloadIfChanged();
    } catch (...) {
        netChecking_ = false;
        throw;
    }
    netChecking_ = false;
    return replaced;
}
