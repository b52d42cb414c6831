/*
 * Tests the file pane list box TUNCListBox driven by a TPaneState. It covers row geometry as font
 * and size change, colours by entry kind, the cursor in its forms, name-rule colours, the empty
 * pane, paging, partial repaints, extra mouse buttons and the scroll bars. The PaneWindow fixture
 * builds a form, attaches the pane to the box, shows a listing and sizes the form by its client
 * area. Checks read pixels through TCapture or the pane's row, column and index counters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "paneentries.h"
#include "panes/unclistbox.h"
#include "platform/ui/controls.h"
#include "uifixture.h"

namespace {

// Every fore and back colour differs, so a single pixel tells which kind of row or which cell
// painted it. Values are 0x00BBGGRR, so kRed 0x0000FF is red.
constexpr TColor kFileBack = 0x202020, kDirBack = 0x400000, kFileFore = 0xFFFFFF, kDirFore = 0x00FF00;
constexpr TColor kHiddenBack = 0x000040, kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

TCustData TestCust()
{
    TCustData c;
    c.FILECOLOR = kFileFore;
    c.BackFILECOLOR = kFileBack;
    c.DIRCOLOR = kDirFore;
    c.BackDIRCOLOR = kDirBack;
    c.BackHIDDENCOLOR = kHiddenBack;
    c.WindowColor = 0x101010;
    c.SHOWCURRENTDIR = false;
    return c;
}

std::vector<TFileInfo> Entries(int files)
{
    // The directory comes first, and the tests take index 0 as it. File numbers start at 100, so
    // names stay the same length up to 900 files.
    std::vector<TFileInfo> v{DirEntry("フォルダ")};
    for (int i = 0; i < files; ++i) v.push_back(FileEntry("ファイル" + std::to_string(100 + i) + ".txt", 1000 + i));
    return v;
}

// A form with one pane filling it.
class PaneWindow : public ::testing::Test {
protected:
    void Open(const TCustData& cust, std::vector<TFileInfo> entries, int w = 600, int h = 300,
              const std::string& face = "ＭＳ ゴシック", int points = 9)
    {
        // The pane is attached before the listing is shown. The resize comes last and pumps
        // messages, so the layout is settled when Open returns.
        pane = std::make_unique<TPaneState>(cust);
        form.Create("TVelkTestPaneForm", "pane");
        box.Create(&form);
        box.SetPaneFont(face, points);
        box.SetPane(pane.get());
        box.SetAlign(TAlign::Client);
        pane->ShowListing(ListingOf(std::move(entries)));
        Resize(w, h);
        ShowWindow(form.Handle(), SW_SHOW);
    }
    void Resize(int clientW, int clientH)
    {
        RECT r{0, 0, clientW, clientH};
        // Grows the wanted client size into an outer window size.
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        form.SetBounds(0, 0, r.right - r.left, r.bottom - r.top);
        Pump();
    }
    int Fill(const TCapture& cap, int i) const
    {
        RECT r = box.ItemRect(i);
        // One pixel inside the row's top-left corner is row fill, not text.
        return cap.Pixel(r.left + 1, r.top + 1);
    }
    void TearDown() override
    {
        // The pane member is destroyed before the box, so the box is detached from it first.
        box.SetPane(nullptr);
        Pump();
    }

    TForm form;
    TUNCListBox box;
    std::unique_ptr<TPaneState> pane;
};

TEST_F(PaneWindow, GeometryFollowsFontAndSize)
{
    Open(TestCust(), Entries(300));
    char cls[32];
    GetClassNameA(box.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TUNCListBox");
    struct Case {
        const char* face;
        int points, w, h;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", 9, 600, 300},  {"ＭＳ ゴシック", 9, 250, 100}, {"ＭＳ ゴシック", 14, 600, 300},
        {"ＭＳ ゴシック", 14, 1000, 700}, {"ＭＳ ゴシック", 9, 5, 5},     {"ＭＳ ゴシック", 9, 0, 0},
        {"存在しない書体", 11, 600, 300}, {"ＭＳ ゴシック", 72, 200, 50},  // a face nobody has; rows taller than the pane
    };
    for (const Case& c : cases) {
        box.SetPaneFont(c.face, c.points);
        Resize(c.w, c.h);
        RECT client = box.ClientRect();
        // The font's own height, whatever face the system chose for the name.
        int itemHeight = std::abs(box.PaneFont().Height()) + 2;
        EXPECT_EQ(box.ItemHeight(), itemHeight);
        // The max keeps at least one row and one column even for a 0 by 0 client area.
        int rows = std::max(1, static_cast<int>(client.bottom) / itemHeight);
        int columns = std::max(1, static_cast<int>(client.right) / pane->ColumnWidth());
        EXPECT_EQ(pane->Rows(), rows) << c.points << " " << c.w << "x" << c.h;
        EXPECT_EQ(pane->Columns(), columns) << c.points << " " << c.w << "x" << c.h;
        EXPECT_EQ(pane->Page(), rows * columns);
        // Row i of column k.
        RECT r = box.ItemRect(rows + 1);
        if (rows > 1) {
            EXPECT_EQ(r.left, pane->ColumnWidth());
            EXPECT_EQ(r.top, itemHeight);
        }
        // Indexes outside the entries give a rectangle of -1.
        EXPECT_EQ(box.ItemRect(-1).left, -1);
        EXPECT_EQ(box.ItemRect(pane->EntryCount()).bottom, -1);
    }
    box.SetSingleColumn(true);
    Resize(600, 300);
    EXPECT_EQ(pane->Columns(), 1);
    // A single column's row spans the whole client width.
    EXPECT_EQ(box.ItemRect(1).right, box.ClientRect().right);
}

TEST_F(PaneWindow, RowsInKindColoursAndTheCursorReversed)
{
    TCustData cust = TestCust();
    std::vector<TFileInfo> entries = Entries(5);
    entries.push_back(FileEntry("隠し.txt", 1, file_attr::kHidden));
    Open(cust, entries);
    pane->SetItemIndex(1);
    box.SetFocus();
    ASSERT_TRUE(box.Focused());
    TCapture cap(box.Handle());
    int dir = pane->Entries().IndexOfName("フォルダ"), hidden = pane->Entries().IndexOfName("隠し.txt");
    EXPECT_EQ(Fill(cap, dir), kDirBack);
    EXPECT_EQ(Fill(cap, 2), kFileBack);
    EXPECT_EQ(Fill(cap, hidden), kHiddenBack);
    // Reversed, the cursor row is filled with its foreground and has its text in the background
    // colour.
    EXPECT_EQ(Fill(cap, 1), kFileFore);  // the cursor row: fill F, text B
    RECT cursor = box.ItemRect(1);
    EXPECT_GT(cap.Count(cursor, kFileBack), 0);
    // Text in the entry colour on other rows.
    EXPECT_GT(cap.Count(box.ItemRect(dir), kDirFore), 0);
    // The focus frame is on the cursor row's edge.
    RECT topEdge{cursor.left, cursor.top, cursor.right, cursor.top + 1};
    // XOR with white inverts the reversed fill, white to black, which is what an inverting focus
    // frame leaves on it.
    EXPECT_GT(cap.Count(topEdge, kFileFore ^ 0xFFFFFF), 0);

    // Unfocused: the cursor row keeps its colours ...
    SetFocus(form.Handle());
    TCapture unfocused(box.Handle());
    EXPECT_EQ(Fill(unfocused, 1), kFileBack);
    // ... unless the inactive cursor is asked for while another control is active.
    TEdit other;
    other.Create(&form);
    other.SetFocus();
    // Set only after another control has taken the focus, so the inactive cursor is what is
    // tested.
    pane->SetShowInactiveCursor(true);
    TCapture inactive(box.Handle());
    EXPECT_EQ(Fill(inactive, 1), kFileFore);
}

TEST_F(PaneWindow, UnderlineCursor)
{
    TCustData cust = TestCust();
    cust.UseUnderLine = true;
    Open(cust, Entries(5));
    pane->SetItemIndex(2);
    box.SetFocus();
    TCapture cap(box.Handle());
    RECT r = box.ItemRect(2);
    EXPECT_EQ(Fill(cap, 2), kFileBack);  // the row keeps its colours
    // The underline sits on the row's last pixel row; the row above it keeps the fill.
    EXPECT_EQ(cap.Pixel(r.right - 3, r.bottom - 1), kFileFore);  // and has a line in its foreground
    EXPECT_EQ(cap.Pixel(r.right - 3, r.bottom - 2), kFileBack);
    RECT other = box.ItemRect(3);
    EXPECT_EQ(cap.Pixel(other.right - 3, other.bottom - 1), kFileBack);
}

TEST_F(PaneWindow, ColumnAndNameRuleColours)
{
    TCustData cust = TestCust();
    cust.SIZECOLOR = kRed;  // background -1: the row's
    cust.MASKTYPE = true;
    Open(cust, Entries(3));
    box.Colors().ExtColors.Add("*.txt", kWhite, kBlue);
    box.Colors().BodyColors.Add("*", 0x00FFFF, kNoColor);  // -1: the fill stays
    TCapture cap(box.Handle());
    // Cell x positions are relative to the row, so each cell rectangle is offset by the row's left
    // edge.
    TRowLayout layout = pane->LayoutRow(1);
    RECT r = box.ItemRect(1);
    const TPaneCell* size = nullptr;
    const TPaneCell* ext = nullptr;
    const TPaneCell* body = nullptr;
    for (const TPaneCell& c : layout.cells) {
        if (c.color == TCellColor::Size) size = &c;
        if (c.rules == TNameRules::Ext) ext = &c;
        if (c.rules == TNameRules::Body) body = &c;
    }
    ASSERT_TRUE(size && ext && body);
    RECT sizeCell{r.left + size->x, r.top, r.left + size->x + size->width, r.bottom};
    EXPECT_GT(cap.Count(sizeCell, kRed), 0);
    // The size cell has text in red over the row's own fill.
    EXPECT_EQ(cap.Pixel(sizeCell.left + 1, r.top + 1), kFileBack);
    RECT extCell{r.left + ext->x, r.top, r.left + ext->x + ext->width, r.bottom};
    // The extension rule's blue background fills the cell to its right edge. The body rule's
    // kNoColor leaves the row fill there instead.
    EXPECT_EQ(cap.Pixel(extCell.right - 1, r.top + 1), kBlue);
    EXPECT_GT(cap.Count(extCell, kWhite), 0);
    RECT bodyCell{r.left + body->x, r.top, r.left + body->x + body->width, r.bottom};
    EXPECT_EQ(cap.Pixel(bodyCell.right - 1, r.top + 1), kFileBack);
    EXPECT_GT(cap.Count(bodyCell, 0x00FFFF), 0);
    // The directory's name takes no name rule.
    RECT d = box.ItemRect(0);
    // The directory row shows no blue anywhere.
    EXPECT_EQ(cap.Count(RECT{d.left, d.top, d.right, d.bottom}, kBlue), 0);
}

TEST_F(PaneWindow, EmptyPaneShowsOnlyItsStatus)
{
    TCustData cust = TestCust();
    cust.ERRORCOLOR = 0x00FFFF;
    cust.BackERRORCOLOR = 0x000080;
    Open(cust, {});
    box.SetFocus();
    TCapture cap(box.Handle());
    // The error background covers the whole client area. The status text appears only within the
    // first row's height.
    EXPECT_EQ(cap.Pixel(0, 0), 0x000080);
    EXPECT_EQ(cap.Pixel(cap.Width() - 1, cap.Height() - 1), 0x000080);
    EXPECT_GT(cap.Count(RECT{0, 0, cap.Width(), box.ItemHeight()}, 0x00FFFF), 0);
    EXPECT_EQ(cap.Count(RECT{0, box.ItemHeight(), cap.Width(), cap.Height()}, 0x00FFFF), 0);
}

TEST_F(PaneWindow, PagingScrollsWhatIsPainted)
{
    // 500 entries in a 400 by 200 client area give several pages.
    Open(TestCust(), Entries(500), 400, 200);
    box.SetFocus();
    int page = pane->Page();
    // A page down moves both the top and the cursor by one page, so the cursor becomes the first
    // painted item, at top 0.
    box.PageDown();
    EXPECT_EQ(pane->TopIndex(), page);
    EXPECT_EQ(pane->ItemIndex(), page);
    // The cursor is the first row painted now.
    TCapture cap(box.Handle());
    EXPECT_EQ(Fill(cap, pane->ItemIndex()), kFileFore);
    EXPECT_EQ(box.ItemRect(pane->ItemIndex()).top, 0);
    box.PageUp();
    EXPECT_EQ(pane->TopIndex(), 0);
    // Setting the cursor far down scrolls it into view; CursorTop scrolls back to 0.
    box.SetCursor(499);
    EXPECT_TRUE(pane->IsVisible(499));
    box.CursorTop();
    EXPECT_EQ(pane->TopIndex(), 0);
}

// A change paints only what it invalidated, and the window then looks
// exactly as after painting all of it.
TEST_F(PaneWindow, APartialRepaintMatchesAFullOne)
{
    // Two and a half columns of width leave a column cut off by the right edge.
    Open(TestCust(), Entries(300));
    // Two whole columns and half of a third.
    Resize(box.ColumnWidth() * 5 / 2, 300);
    box.SetFocus();
    struct Case {
        const char* what;
        bool singleColumn;
        std::function<void(TUNCListBox&, TPaneState&)> change;
        bool invalidateOnly = false;  // nothing to show, only to paint again
    };
    const Case cases[] = {
        {"cursor down", false, [](TUNCListBox& b, TPaneState&) { b.CursorDown(); }},
        {"cursor up in one column", true, [](TUNCListBox& b, TPaneState&) { b.CursorUp(); }},
        // From the first column into the next one.
        {"next column", false, [](TUNCListBox& b, TPaneState&) { b.CursorNextColumn(); }},
        // A row of the column cut by the window's right edge.
        {"partly shown column", false,
         [](TUNCListBox& b, TPaneState& p) {
             // Page() + 1 lies past the two whole columns, in row 1 of the partly shown third one.
             const int i = p.Page() + 1;
             p.ToggleMark(i);
             b.RedrawItem(i);
         }},
        {"mark toggled", false, [](TUNCListBox&, TPaneState& p) { p.ToggleMark(3); }},
        // Any rectangle across rows and columns, as an overlapping window leaves.
        {"odd rectangle", false,
         [](TUNCListBox& b, TPaneState&) {
             // The rectangle straddles the first column boundary and covers parts of four rows,
             // from half a row down to just past row 3.
             RECT r{b.ColumnWidth() - 7, b.ItemHeight() / 2, b.ColumnWidth() + 9, b.ItemHeight() * 3 + 1};
             InvalidateRect(b.Handle(), &r, FALSE);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box.SetSingleColumn(c.singleColumn);
        // Each case starts from the same state: both marks cleared, top 0, cursor on row 2,
        // messages pumped, so no case leaks into the next.
        pane->SetMark(3, false);
        pane->SetMark(pane->Page() + 1, false);
        pane->SetTopIndex(0);
        box.SetCursor(2);
        Pump();
        if (!c.singleColumn) {
            ASSERT_GT(box.ClientRect().right % box.ColumnWidth(), 0) << "no column cut by the edge";
        }
        InvalidateRect(box.Handle(), nullptr, FALSE);
        UpdateWindow(box.Handle());
        // Captured from the screen, so the picture is what the window's own paints left behind.
        const TCapture before(box.Handle(), true);

        c.change(box, *pane);
        RECT dirty{};
        // The change must invalidate something, but not the whole client area.
        ASSERT_TRUE(GetUpdateRect(box.Handle(), &dirty, FALSE));
        RECT client = box.ClientRect();
        EXPECT_FALSE(EqualRect(&dirty, &client)) << "the whole pane invalidated";
        UpdateWindow(box.Handle());
        const TCapture partial(box.Handle(), true);

        InvalidateRect(box.Handle(), nullptr, FALSE);
        UpdateWindow(box.Handle());
        const TCapture full(box.Handle(), true);
        // Painting only the invalidated part must give the same picture as a full repaint. Only
        // the invalidate-only case leaves the picture as it was before.
        EXPECT_TRUE(partial == full);
        EXPECT_EQ(before == full, c.invalidateOnly) << "what the change shows";
    }
}

TEST_F(PaneWindow, ExtraMouseButtonsAndAltCharacters)
{
    Open(TestCust(), Entries(3));
    int button = 0;
    unsigned shift = 0;
    box.OnXMouseDown = [&](int b, unsigned s) {
        button = b;
        shift = s;
    };
    // The second extra button with Shift is reported as button 2 with ssShift set.
    SendMessageA(box.Handle(), WM_XBUTTONDOWN, MAKEWPARAM(MK_SHIFT | MK_XBUTTON2, XBUTTON2), 0);
    EXPECT_EQ(button, 2);
    EXPECT_TRUE(shift & ssShift);
    EXPECT_FALSE(shift & ssCtrl);
    // A double click adds ssDouble to the shift state, and MK_CONTROL maps to ssCtrl.
    SendMessageA(box.Handle(), WM_XBUTTONDBLCLK, MAKEWPARAM(MK_CONTROL, XBUTTON1), 0);
    EXPECT_EQ(button, 1);
    EXPECT_EQ(shift & (ssCtrl | ssDouble), ssCtrl | ssDouble);
    // The box answers 0 to an Alt character.
    EXPECT_EQ(SendMessageA(box.Handle(), WM_SYSCHAR, 'a', 0), 0);
    // Nothing of that moved the cursor.
    EXPECT_EQ(pane->ItemIndex(), 0);
}

}  // namespace

namespace {

SCROLLINFO BarOf(HWND h, int bar)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // SIF_ALL fetches range, page and position together. If the call fails, the zeroed fields are
    // returned.
    si.fMask = SIF_ALL;
    GetScrollInfo(h, bar, &si);
    return si;
}

bool HasStyle(HWND h, LONG style) { return (GetWindowLongA(h, GWL_STYLE) & style) != 0; }

TEST_F(PaneWindow, TheScrollBarFollowsTheListAndMovesTheViewButNeverTheCursor)
{
    Open(TestCust(), Entries(300));
    HWND h = box.Handle();
    // A list of columns gets only a horizontal bar.
    ASSERT_TRUE(HasStyle(h, WS_HSCROLL));
    EXPECT_FALSE(HasStyle(h, WS_VSCROLL));
    // The rows fit the client area that the bar leaves.
    const int rows = pane->Rows(), columns = pane->Columns(), count = pane->EntryCount();
    EXPECT_EQ(rows, static_cast<int>(box.ClientRect().bottom) / box.ItemHeight());
    // Rounds up: 301 entries in rows of 20 make 16 columns.
    const int allColumns = (count + rows - 1) / rows;
    SCROLLINFO si = BarOf(h, SB_HORZ);
    EXPECT_EQ(si.nMax, allColumns - 1);
    EXPECT_EQ(static_cast<int>(si.nPage), columns);
    // The top index when the last column is at the right edge: with 16 columns, 5 shown and 20
    // rows, (16 - 5) * 20 = 220.
    const int lastTop = (allColumns - columns) * rows;

    // A line step moves one column (rows items), and a page step moves by the shown columns but
    // stops at lastTop. Bottom goes to lastTop, a line past it stays there, and top and a line
    // before it stay at 0.
    struct TStep {
        int code;
        int top;
    } steps[] = {
        {SB_LINEDOWN, rows}, {SB_PAGEDOWN, std::min(lastTop, rows + rows * columns)}, {SB_BOTTOM, lastTop},
        {SB_LINEDOWN, lastTop}, {SB_LINEUP, lastTop - rows}, {SB_TOP, 0}, {SB_LINEUP, 0},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.code);
        SendMessageA(h, WM_HSCROLL, MAKEWPARAM(s.code, 0), 0);
        EXPECT_EQ(pane->TopIndex(), s.top);
        // The bar's position counts columns, so it is the top index divided by rows.
        EXPECT_EQ(BarOf(h, SB_HORZ).nPos, s.top / rows);
        // Scrolling moves the view only; the cursor stays on entry 0.
        EXPECT_EQ(pane->ItemIndex(), 0);
    }
    // The program's page moves show on the bar too; a vertical message
    // does nothing to a list of columns.
    box.PageDown();
    EXPECT_EQ(BarOf(h, SB_HORZ).nPos, pane->TopIndex() / rows);
    const int top = pane->TopIndex();
    SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(pane->TopIndex(), top);

    // One column scrolls by rows, vertically.
    box.SetSingleColumn(true);
    // Pumping lets the switch to one column take effect on the styles and the bar.
    Pump();
    EXPECT_TRUE(HasStyle(h, WS_VSCROLL));
    EXPECT_FALSE(HasStyle(h, WS_HSCROLL));
    box.CursorTop();
    SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    // In one column, a line step moves by one item.
    EXPECT_EQ(pane->TopIndex(), 1);
    SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    // The bottom leaves the last rows of the list filling the pane.
    EXPECT_EQ(pane->TopIndex(), count - pane->Rows());
    EXPECT_EQ(pane->ItemIndex(), 0);
}

TEST_F(PaneWindow, AListThatFitsHasNoScrollBar)
{
    Open(TestCust(), Entries(3));
    // Three entries fit the pane, so there is no bar, and a scroll message moves nothing.
    EXPECT_FALSE(HasStyle(box.Handle(), WS_HSCROLL));
    SendMessageA(box.Handle(), WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(pane->TopIndex(), 0);
}

}  // namespace
