#pragma once
// What the pane builtins ask of one pane and of the main window around it:
// cursor and page moves, geometry, changes of directory, reloads, the
// directory test, the incremental search box. The main window gives one
// per pane (TPaneControlImpl); tests may give their own.

#include <windows.h>

#include <string>
#include <string_view>

#include "panes/sortset.h"
#include "panes/viewitems.h"

class TPaneControl {
public:
    virtual ~TPaneControl() = default;

    // --- cursor and pages (each does nothing on a pane without entries)
    virtual void CursorUp() = 0;
    virtual void CursorDown() = 0;
    virtual void CursorPrevColumn() = 0;
    virtual void CursorNextColumn() = 0;
    virtual void CursorTop() = 0;
    virtual void CursorBottom() = 0;
    virtual void PageUp() = 0;
    virtual void PageDown() = 0;
    // Nothing for an index outside the list.
    virtual void SetCursor(int index) = 0;
    virtual int CursorIndex() const = 0;
    virtual int TopIndex() const = 0;

    // --- geometry, in the main window's client coordinates
    // False when entry i has no visible rectangle (outside the list, or
    // scrolled out of view).
    virtual bool EntryRect(int i, RECT& rect) const = 0;
    // Where a point falls: kHitNone, kHitView (the picture or text shown
    // in place of the list) or kHitList with the entry there (-1 below the
    // last one).
    enum THit { kHitNone = 0, kHitView = 1, kHitList = 2 };
    virtual THit HitTest(POINT point, int& index) const = 0;

    // --- directories
    // The pane's own sort set and view items. A failure has been shown to
    // the user already; false then.
    virtual bool ChangeDirectory(std::string_view path) = 0;
    virtual bool ChangeDirectoryWith(std::string_view path, const TSortSet& sortSet, const TViewItems& items) = 0;
    // Opens an archive of the type (1 LZH ... 10 ISO) at its directory
    // innerPath, through the archiver library of that type; false (shown)
    // when the library cannot be used or the archive cannot be read.
    virtual bool OpenArchive(std::string_view archivePath, std::string_view innerPath, int arcType) = 0;
    // A directory of the archive the pane shows; false when the pane shows
    // none or the directory is not in it.
    virtual bool ChangeArchiveDir(std::string_view innerPath) = 0;
    // Reads the listing again, keeping marks and cursor; false when it
    // cannot (an archiver library that does not load).
    virtual bool Reload() = 0;
    // The directory test of a name completed against the pane's directory:
    // 0 a directory (or the network root), 1 no such drive, 2 not ready,
    // 3 a file, 4 no such directory, 5 unknown server, 6 unknown share,
    // 7 no such network directory, 8 password needed, 9 empty name.
    virtual int CheckDirectory(std::string_view name) const = 0;
    virtual std::string PanePath() const = 0;
    virtual void SetDirNoExt(bool on) = 0;

    // --- the main window's part
    // Opens the incremental search box on this pane; false when the window
    // has none.
    virtual bool StartIncrementalSearch(const std::string& text) = 0;
    // At the end of every run: the reload the directory watcher asked for
    // while the program ran. A message for the user goes where the other
    // failures of the pane go.
    virtual void ApplyDeferredRefresh() = 0;
};
