/*
 * Table-driven checks of the pane cursor operations. Each case builds a fixture of numbered file
 * entries, sets the rows and columns, places the cursor and the top line, runs one operation, and
 * compares the resulting cursor and top line. A second test runs every operation on an empty pane
 * with the cursor at -1 and expects neither value to move.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "panefixture.h"
#include "panes/panecursor.h"

namespace {

// Names run f1000, f1001 and so on. For up to 9000 entries every name has four digits, so string
// order matches numeric order.
std::vector<TFileInfo> Files(int n)
{
    std::vector<TFileInfo> v;
    for (int i = 0; i < n; ++i) v.push_back(FileEntry("f" + std::to_string(1000 + i)));
    return v;
}

// One row of the table: a label for failures, the entry count, the geometry, the starting cursor
// and top line, the operation to run, and the cursor and top line it must leave.
struct Case {
    const char* what;
    int count, rows, columns, cursor, top;
    std::function<void(TPaneState&)> op;
    int wantCursor, wantTop;
};

TEST(PaneCursor, Operations)
{
    // Rows times columns is the page. Page down from cursor 3 with 10 rows and 2 columns moves by
    // 20 to cursor 23, with top 20. Page up from cursor 25 with top 5 moves the cursor to 5, and
    // the top stops at 0 instead of -15.
    const Case cases[] = {
        {"up", 30, 10, 1, 5, 0, CursorUp, 4, 0},
        {"up at 0", 30, 10, 1, 0, 0, CursorUp, 0, 0},
        {"down", 30, 10, 1, 5, 0, CursorDown, 6, 0},
        {"down at last", 30, 10, 1, 29, 20, CursorDown, 29, 20},
        {"previous column", 30, 10, 2, 15, 0, CursorPrevColumn, 5, 0},
        {"previous column in the first", 30, 10, 2, 7, 0, CursorPrevColumn, 0, 0},
        {"next column", 30, 10, 2, 5, 0, CursorNextColumn, 15, 0},
        {"next column past the end", 30, 10, 2, 25, 20, CursorNextColumn, 29, 20},
        {"next column, one column: a screen down", 30, 10, 1, 3, 0, CursorNextColumn, 13, 0},
        {"top", 30, 10, 1, 17, 10, CursorTop, 0, 10},
        {"bottom", 30, 10, 1, 2, 0, CursorBottom, 29, 0},
        {"page down", 100, 10, 2, 3, 0, PageDown, 23, 20},
        {"page down near the end", 30, 10, 2, 25, 20, PageDown, 29, 24},
        {"page up", 100, 10, 2, 45, 40, PageUp, 25, 20},
        {"page up in the first page", 100, 10, 2, 15, 5, PageUp, 0, 0},
        // The top line scrolled by less than a page must not become negative.
        {"page up, top line under a page", 100, 10, 2, 25, 5, PageUp, 5, 0},
        {"set cursor far", 100, 10, 2, 0, 0, [](TPaneState& p) { SetCursor(p, 47); }, 47, 40},
        {"set cursor visible", 100, 10, 2, 0, 5, [](TPaneState& p) { SetCursor(p, 7); }, 7, 5},
        {"set cursor -1", 100, 10, 2, 3, 0, [](TPaneState& p) { SetCursor(p, -1); }, 3, 0},
        {"set cursor count", 100, 10, 2, 3, 0, [](TPaneState& p) { SetCursor(p, 100); }, 3, 0},
        {"make visible above", 100, 10, 1, 12, 30, MakeCursorVisible, 12, 10},
        {"make visible below", 100, 10, 1, 45, 30, MakeCursorVisible, 45, 40},
    };
    // A new fixture for each case keeps one case's state out of the next.
    for (const Case& k : cases) {
        TPaneFixture f;
        f.Show(Files(k.count));
        f.pane.SetGeometry(k.rows, k.columns);
        f.pane.SetItemIndex(k.cursor);
        f.pane.SetTopIndex(k.top);
        k.op(f.pane);
        EXPECT_EQ(f.pane.ItemIndex(), k.wantCursor) << k.what;
        EXPECT_EQ(f.pane.TopIndex(), k.wantTop) << k.what;
    }
}

TEST(PaneCursor, NothingOnAnEmptyPane)
{
    const std::function<void(TPaneState&)> ops[] = {
        CursorUp, CursorDown, CursorPrevColumn, CursorNextColumn, CursorTop, CursorBottom,
        PageDown, PageUp,     MakeCursorVisible, [](TPaneState& p) { SetCursor(p, 0); }};
    for (const auto& op : ops) {
        TPaneFixture f;
        f.Show({});
        f.pane.SetItemIndex(-1);
        op(f.pane);
        EXPECT_EQ(f.pane.ItemIndex(), -1);
        EXPECT_EQ(f.pane.TopIndex(), 0);
    }
}

}  // namespace
