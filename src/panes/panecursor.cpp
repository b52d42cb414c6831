/*
 * Moves the cursor and top line of a pane state that has no list box. Each function reads the
 * cursor clamped into the entries and returns early on an empty pane. The clamp would have an
 * upper bound of -1 on an empty pane, so this early return must stay.
 */
#include "panes/panecursor.h"

#include <algorithm>

#include "panes/panestate.h"

namespace {

// Last is -1 on an empty pane.
int Last(const TPaneState& p) { return p.EntryCount() - 1; }

// The cursor as the list holds it, kept inside the entries.
int Cursor(const TPaneState& p) { return std::clamp(p.ItemIndex(), 0, Last(p)); }

}  // namespace

void CursorUp(TPaneState& p)
{
    if (p.EntryCount() == 0) return;
    int c = Cursor(p);
    if (c > 0) p.SetItemIndex(c - 1);
}

void CursorDown(TPaneState& p)
{
    if (p.EntryCount() == 0) return;
    int c = Cursor(p);
    if (c < Last(p)) p.SetItemIndex(c + 1);
}

void CursorPrevColumn(TPaneState& p)
{
    if (p.EntryCount() == 0) return;
    int c = Cursor(p);
    // Moves one column back, or to 0 from the first column. With rows 10, cursor 7 goes to 0 and
    // cursor 23 to 13.
    p.SetItemIndex(c < p.Rows() ? 0 : c - p.Rows());
}

void CursorNextColumn(TPaneState& p)
{
    if (p.EntryCount() == 0) return;
    p.SetItemIndex(std::min(Cursor(p) + p.Rows(), Last(p)));
}

void CursorTop(TPaneState& p)
{
    if (p.EntryCount() > 0) p.SetItemIndex(0);
}

void CursorBottom(TPaneState& p)
{
    if (p.EntryCount() > 0) p.SetItemIndex(Last(p));
}

void PageDown(TPaneState& p)
{
    if (p.EntryCount() == 0) return;
    int c = Cursor(p), page = p.Page();
    // With page 20, last 49 and cursor 40, step is 9, so the top and cursor both advance 9.
    int step = c + page > Last(p) ? Last(p) - c : page;
    p.SetTopIndex(p.TopIndex() + step);
    p.SetItemIndex(c + step);
}

void PageUp(TPaneState& p)
{
    if (p.EntryCount() == 0) return;
    int c = Cursor(p), page = p.Page();
    if (c < page) {
        p.SetTopIndex(0);
        p.SetItemIndex(0);
        return;
    }
    // A top line scrolled by less than a page stops at the first row.
    p.SetTopIndex(std::max(0, p.TopIndex() - page));
    // The cursor is at least one page in, so c - page is never negative.
    p.SetItemIndex(c - page);
}

void SetCursor(TPaneState& p, int i)
{
    if (i < 0 || i >= p.EntryCount()) return;
    p.SetItemIndex(i);
    MakeCursorVisible(p);
}

void MakeCursorVisible(TPaneState& p)
{
    if (p.EntryCount() == 0) return;
    int c = Cursor(p), page = std::max(1, p.Page());
    // The page is at least 1 to avoid division by zero. With page 20 and cursor 45, the top
    // becomes 40.
    if (c < p.TopIndex() || c >= p.TopIndex() + page) p.SetTopIndex((c / page) * page);
}
