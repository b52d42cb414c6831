#pragma once
// The pane control of one pane as the builtins reach it: the pane's state,
// its directory operations and, when the window exists, its list box.
// Without a list box (tests, a window not made yet) the geometry is the
// state's own rows and columns laid out from an origin.

#include <functional>
#include <string>

#include "panes/panecontrol.h"
#include "panes/panedirectory.h"

class TUNCListBox;

// What the main window adds to a pane; every member may stay empty.
struct TPaneControlHooks {
    // The main window: rectangles and points are in its client coordinates.
    HWND mainWindow = nullptr;
    // Without a list box: where the list's client area lies in the main
    // window, and its cell size.
    POINT origin{0, 0};
    int cellWidth = 0, cellHeight = 0;  // 0: the state's column width and item height
    // A failure the user must see (a message box titled with the product name).
    std::function<void(const std::string&)> showMessage;
    // Whether the pane has the focus (the process's current directory
    // follows the focused pane).
    std::function<bool()> focused;
    // Whether the picture or text view shown in place of the list contains
    // the point; the list is then hidden.
    std::function<bool(POINT)> viewContains;
    // Whether the list is shown: false while the pane is hidden or a
    // picture or text view stands in its place (no reload then either).
    std::function<bool()> listVisible;
    std::function<bool(const std::string&)> startIncrementalSearch;
    // Whether the archive shown can be read again (its library loads).
    std::function<bool(int arcType)> archiveLibraryReady;
    // The archive type of a file that a change of directory opens like a
    // folder; 0 when it is none.
    std::function<int(const std::string& path)> archiveTypeOf;
};

class TPaneControlImpl : public TPaneControl {
public:
    // paneNumber: 1 or 2, the number the watcher posts.
    TPaneControlImpl(TPaneDirectory& directory, int paneNumber, TUNCListBox* box = nullptr, TPaneControlHooks hooks = {});

    void SetListBox(TUNCListBox* box) { box_ = box; }
    TPaneControlHooks& Hooks() { return hooks_; }

    void CursorUp() override;
    void CursorDown() override;
    void CursorPrevColumn() override;
    void CursorNextColumn() override;
    void CursorTop() override;
    void CursorBottom() override;
    void PageUp() override;
    void PageDown() override;
    void SetCursor(int index) override;
    int CursorIndex() const override;
    int TopIndex() const override;

    bool EntryRect(int i, RECT& rect) const override;
    THit HitTest(POINT point, int& index) const override;

    bool ChangeDirectory(std::string_view path) override;
    bool ChangeDirectoryWith(std::string_view path, const TSortSet& sortSet, const TViewItems& items) override;
    bool OpenArchive(std::string_view archivePath, std::string_view innerPath, int arcType) override;
    bool ChangeArchiveDir(std::string_view innerPath) override;
    bool Reload() override;
    int CheckDirectory(std::string_view name) const override;
    std::string PanePath() const override;
    void SetDirNoExt(bool on) override;

    bool StartIncrementalSearch(const std::string& text) override;
    void ApplyDeferredRefresh() override;

    // A name relative to the pane's directory made full (a drive-relative
    // "\dir" takes the pane's drive); full names as they are.
    std::string CompleteName(std::string_view name) const;

private:
    template <class BoxOp, class StateOp>
    void Move(BoxOp boxOp, StateOp stateOp);
    bool Changed(const TDirChange& change);
    RECT ListArea() const;  // in the main window's client coordinates
    int CellWidth() const;
    int CellHeight() const;

    TPaneDirectory& directory_;
    TPaneState& pane_;
    int paneNumber_;
    TUNCListBox* box_;
    TPaneControlHooks hooks_;
};
