/*
 * Implements the pane control by sending each operation either to the list box, when one is set,
 * or to the pane state's free cursor functions and the state's own geometry. Cursor moves go
 * through Move, which then scrolls the top line so the cursor stays on the page. EntryRect and
 * HitTest share ListArea and the cell size, so both use the same column-major layout. Directory
 * operations make relative names full, hand them to TPaneDirectory and pass its result to Changed,
 * which shows any message through the hooks or else brings the cursor into view. An empty hook
 * counts as absent; an empty listVisible means the list is shown.
 */
#include "panes/panecontrolimpl.h"

#include <algorithm>

#include "panes/archivenav.h"
#include "panes/netresource.h"
#include "panes/panecursor.h"
#include "panes/pathutils.h"
#include "panes/unclistbox.h"
#include "platform/sjis.h"

// pane_ is bound to directory.Pane(), so the control and the directory act on the same state; as
// references, both require directory to outlive this object.
TPaneControlImpl::TPaneControlImpl(TPaneDirectory& directory, int paneNumber, TUNCListBox* box,
                                   TPaneControlHooks hooks)
    : directory_(directory), pane_(directory.Pane()), paneNumber_(paneNumber), box_(box), hooks_(std::move(hooks))
{
}

// A cursor moved off the page by one step scrolls by a column (by a row
// in single-column mode), as a list box does, so the cursor stays in view.
template <class BoxOp, class StateOp>
void TPaneControlImpl::Move(BoxOp boxOp, StateOp stateOp)
{
    // The cursor is moved either by the list box member or by the free state function, never by
    // both.
    if (box_) (box_->*boxOp)();
    else stateOp(pane_);
    const int c = pane_.ItemIndex();
    // Nothing scrolls when the cursor is out of range or already on the page.
    if (c < 0 || c >= pane_.EntryCount() || pane_.IsVisible(c)) return;
    const int rows = pane_.Rows(), columns = pane_.Columns();
    const bool single = box_ && box_->SingleColumn();
    int top;
    // Example with rows 10, columns 3 and top 30: cursor 29 gives top 20, so its column becomes
    // the first. Cursor 60 gives (6-3+1)*10 = 40, showing 40..69 with the cursor in the last
    // column.
    if (c < pane_.TopIndex()) top = single ? c : c / rows * rows;
    else top = single ? c - rows + 1 : (c / rows - columns + 1) * rows;
    // Negative results are clamped to 0.
    pane_.SetTopIndex(std::max(0, top));
    // The top line was set on the state and not through the box, so the box is repainted to show
    // it.
    if (box_) box_->Repaint();
}

// Each move pairs the list box member with the free function of the same name from the cursor
// functions.
void TPaneControlImpl::CursorUp() { Move(&TUNCListBox::CursorUp, ::CursorUp); }
void TPaneControlImpl::CursorDown() { Move(&TUNCListBox::CursorDown, ::CursorDown); }
void TPaneControlImpl::CursorPrevColumn() { Move(&TUNCListBox::CursorPrevColumn, ::CursorPrevColumn); }
void TPaneControlImpl::CursorNextColumn() { Move(&TUNCListBox::CursorNextColumn, ::CursorNextColumn); }
void TPaneControlImpl::CursorTop() { Move(&TUNCListBox::CursorTop, ::CursorTop); }
void TPaneControlImpl::CursorBottom() { Move(&TUNCListBox::CursorBottom, ::CursorBottom); }
void TPaneControlImpl::PageUp() { Move(&TUNCListBox::PageUp, ::PageUp); }
void TPaneControlImpl::PageDown() { Move(&TUNCListBox::PageDown, ::PageDown); }

void TPaneControlImpl::SetCursor(int index)
{
    // Without a box, out-of-range indices are ignored, and the cursor's page is scrolled into
    // view.
    if (box_) box_->SetCursor(index);
    else ::SetCursor(pane_, index);
}

int TPaneControlImpl::CursorIndex() const
{
    // Returns -1 for an empty pane; otherwise the stored index is pulled into 0..count-1, so a
    // stored 12 with 10 entries gives 9.
    return pane_.EntryCount() == 0 ? -1 : std::clamp(pane_.ItemIndex(), 0, pane_.EntryCount() - 1);
}

int TPaneControlImpl::TopIndex() const { return pane_.TopIndex(); }

int TPaneControlImpl::CellWidth() const
{
    if (box_) return box_->ColumnWidth();
    // A positive hook size wins; otherwise the state's width is used, at least 1, so HitTest never
    // divides by zero.
    return hooks_.cellWidth > 0 ? hooks_.cellWidth : std::max(1, pane_.ColumnWidth());
}

int TPaneControlImpl::CellHeight() const
{
    if (box_) return box_->ItemHeight();
    return hooks_.cellHeight > 0 ? hooks_.cellHeight : std::max(1, pane_.ItemHeight());
}

RECT TPaneControlImpl::ListArea() const
{
    if (box_ && box_->Handle()) {
        RECT r;
        GetClientRect(box_->Handle(), &r);
        // Both corners of the box's client rectangle are mapped into the main window's client
        // coordinates; without that hook, the root ancestor window is used.
        HWND main = hooks_.mainWindow ? hooks_.mainWindow : GetAncestor(box_->Handle(), GA_ROOT);
        MapWindowPoints(box_->Handle(), main, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    const int left = hooks_.origin.x, top = hooks_.origin.y;
    // Without a box, the area is columns by rows of cells laid out from the hook's origin.
    return RECT{left, top, left + pane_.Columns() * CellWidth(), top + pane_.Rows() * CellHeight()};
}

bool TPaneControlImpl::EntryRect(int i, RECT& rect) const
{
    if (i < 0 || i >= pane_.EntryCount() || !pane_.IsVisible(i)) return false;
    if (hooks_.listVisible && !hooks_.listVisible()) return false;
    const RECT area = ListArea();
    const int rel = i - pane_.TopIndex(), rows = pane_.Rows();
    const int w = CellWidth(), h = CellHeight();
    // The layout is column-major. With rows 10 and top 20, entry 37 gives rel 17, so column 1 and
    // row 7.
    const int col = rel / rows, row = rel % rows;
    rect = RECT{area.left + col * w, area.top + row * h, area.left + col * w + w, area.top + row * h + h};
    return true;
}

TPaneControl::THit TPaneControlImpl::HitTest(POINT point, int& index) const
{
    index = -1;
    // A view standing in for the list takes the point first, and index stays -1.
    if (hooks_.viewContains && hooks_.viewContains(point)) return kHitView;
    if (hooks_.listVisible && !hooks_.listVisible()) return kHitNone;
    const RECT area = ListArea();
    if (!PtInRect(&area, point)) return kHitNone;
    // Example: with cells 100 by 20 and the area at 0,0, point 250,65 gives column 2 and row 3.
    const int col = (point.x - area.left) / CellWidth(), row = (point.y - area.top) / CellHeight();
    // A partly shown last row belongs to no entry.
    if (row < pane_.Rows()) {
        // The sum is computed in long long so that a large column times rows cannot overflow int.
        // A cell past the last entry still returns kHitList with index -1.
        const long long i = pane_.TopIndex() + static_cast<long long>(col) * pane_.Rows() + row;
        if (i < pane_.EntryCount()) index = static_cast<int>(i);
    }
    return kHitList;
}

std::string TPaneControlImpl::CompleteName(std::string_view name) const
{
    std::string n(name);
    // Empty, UNC, drive-list and drive-letter names come back unchanged.
    if (n.empty() || IsUNCPath(n) || IsDriveListPath(n) || (n.size() >= 2 && n[1] == ':')) return n;
    const std::string dir = pane_.DirPathWithSlash();
    if (dir.empty() || IsDriveListPath(dir)) return n;
    // With the pane at "C:\work\", "\dir" gives "C:\dir"; in a UNC directory, the name is joined
    // to the UNC root instead.
    if (n[0] == '\\') return IsUNCPath(dir) ? UNCRoot(dir) + n : dir.substr(0, 2) + n;
    // DirPathWithSlash ends in a separator, so plain concatenation gives the full name.
    return dir + n;
}

bool TPaneControlImpl::Changed(const TDirChange& change)
{
    // A message means failure: it is shown, and the cursor is left as it was.
    if (!change.message.empty()) {
        if (hooks_.showMessage) hooks_.showMessage(change.message);
        return false;
    }
    if (box_) box_->MakeCursorVisible();
    else ::MakeCursorVisible(pane_);
    return true;
}

bool TPaneControlImpl::ChangeDirectory(std::string_view path)
{
    return ChangeDirectoryWith(path, pane_.CustData().SORTSETS, pane_.CustData().VIEWITEMS);
}

bool TPaneControlImpl::ChangeDirectoryWith(std::string_view path, const TSortSet& sortSet, const TViewItems& items)
{
    if (path.empty()) return false;
    std::string target;
    // Inside an archive, the path is resolved against the archive path and the inner path.
    // step.inside means the target stays in the archive tree.
    if (pane_.ArcType() != 0) {
        const TArchiveStep step = ArchiveChangeDirTarget(pane_.PanePath(), pane_.ArcInnerPath(), path);
        if (step.inside) {
            // A level the tree lacks gives a no-directory message, naming the archive path plus
            // the inner path, and leaves the pane unchanged.
            if (!pane_.ArcTree().FindLevel(step.innerPath)) {
                const std::string shown = pane_.PanePath() + "\\" + step.innerPath;
                return Changed({false, PathStatusMessage(psNoDirectory, shown), {}});
            }
            return Changed(directory_.ChangeArchiveDir(step.innerPath));
        }
        target = step.outsidePath;
    } else {
        target = CompleteName(path);
    }
    // An archive file is entered like a folder.
    if (hooks_.archiveTypeOf && FileExistsQuietly(target))
        if (const int arcType = hooks_.archiveTypeOf(target))
            return Changed(directory_.OpenArchive(target, "", arcType, sortSet, items));
    // ChangePaneDirectory sets the process's current directory only for a focused pane; a missing
    // hook counts as unfocused.
    const bool focused = hooks_.focused && hooks_.focused();
    return Changed(directory_.ChangePaneDirectory(target, focused, items, sortSet));
}

bool TPaneControlImpl::OpenArchive(std::string_view archivePath, std::string_view innerPath, int arcType)
{
    if (archivePath.empty()) return false;
    // The name is made full first, and the pane's custom sort set and view items are used.
    return Changed(directory_.OpenArchive(CompleteName(archivePath), innerPath, arcType, pane_.CustData().SORTSETS,
                                          pane_.CustData().VIEWITEMS));
}

bool TPaneControlImpl::ChangeArchiveDir(std::string_view innerPath)
{
    // Returns false outside an archive.
    if (pane_.ArcType() == 0) return false;
    return Changed(directory_.ChangeArchiveDir(innerPath));
}

bool TPaneControlImpl::Reload()
{
    // When the library is not ready, returns false without reading and without showing a message.
    if (pane_.ArcType() != 0 && hooks_.archiveLibraryReady && !hooks_.archiveLibraryReady(pane_.ArcType()))
        return false;
    const std::string message = directory_.Reload();
    if (!message.empty() && hooks_.showMessage) hooks_.showMessage(message);
    // Returns true exactly when Reload gave no message.
    return message.empty();
}

int TPaneControlImpl::CheckDirectory(std::string_view name) const
{
    if (name.empty()) return psEmpty;
    // The drive list counts as a directory without any disk access.
    if (IsDriveListPath(name)) return psDirectory;
    const std::string full = CompleteName(name);
    const std::string expanded = ExpandPath(full);
    TCriticalErrorsOff quiet;
    // The expanded form is checked when it is not empty; otherwise the completed name is checked.
    return PathStatus(expanded.empty() ? full : expanded, directory_.Lister().Net());
}

std::string TPaneControlImpl::PanePath() const { return pane_.PanePath(); }

void TPaneControlImpl::SetDirNoExt(bool on) { pane_.SetDirNoExt(on); }

bool TPaneControlImpl::StartIncrementalSearch(const std::string& text)
{
    // Returns false when there is no hook.
    return hooks_.startIncrementalSearch && hooks_.startIncrementalSearch(text);
}

void TPaneControlImpl::ApplyDeferredRefresh()
{
    // Counts as listing when the hook is absent.
    const bool listing = !hooks_.listVisible || hooks_.listVisible();
    // Passing this pane's number and lParam 0 makes HandleSpyMessage's own checks accept the
    // message.
    std::string message = directory_.HandleSpyMessage(static_cast<WPARAM>(paneNumber_), 0, listing);
    if (!message.empty() && hooks_.showMessage) hooks_.showMessage(message);
}
