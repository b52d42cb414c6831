// The text view window: drawing read back through WM_PRINTCLIENT, with
// every size taken from the metrics of the font the view really uses.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>

#include "platform/ui/controls.h"
#include "textview/sonedit.h"
#include "ui/uifixture.h"

namespace {

constexpr int kBack = 0xFFFFFF;
constexpr int kSelect = 0x00FF00;
constexpr int kHighlight = 0x0000FF;

class SonEdit : public ::testing::Test {
protected:
    TForm form;
    TSonEdit view;

    void SetUp() override
    {
        form.Create("TVelkTestForm", "テスト");
        form.SetBounds(0, 0, 600, 400);
        view.Create(&form);
        view.SetColor(kSonBack, kBack);
        view.SetColor(kSonText, 0x000000);
        view.SetColor(kSonSelect, kSelect);
        view.SetColor(kSonHighlight, kHighlight);
        Resize(10, 5);
    }
    // A text area of cells x lines, scroll bars added.
    void Resize(int cells, int lines)
    {
        const int w = cells * view.CharWidth() + GetSystemMetrics(SM_CXVSCROLL);
        const int h = lines * view.LineHeight() + GetSystemMetrics(SM_CYHSCROLL);
        view.SetBounds(0, 0, w, h);
        RECT c = view.ClientRect();
        ASSERT_EQ(c.right, cells * view.CharWidth());
        ASSERT_EQ(c.bottom, lines * view.LineHeight());
    }
    RECT Cell(int cell, int line, int cells = 1) const
    {
        const int cw = view.CharWidth(), lh = view.LineHeight();
        return RECT{view.TextLeft() + cell * cw, line * lh, view.TextLeft() + (cell + cells) * cw, (line + 1) * lh};
    }
    static int Area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }
    // Pixels of the cell that are not the colour (the ink of a character).
    int Ink(const TCapture& shot, const RECT& r, int ground = kBack) const { return Area(r) - shot.Count(r, ground); }
};

TEST_F(SonEdit, DrawsTextInCellsAndBlanksCharactersCutByTheEdges)
{
    view.SetText("ab\r\n\tx\r\nあい\r\n");
    view.SetTabWidth(4);
    TCapture shot(view.Handle());
    EXPECT_GT(Ink(shot, Cell(0, 0)), 0);
    EXPECT_GT(Ink(shot, Cell(1, 0)), 0);
    EXPECT_EQ(Ink(shot, Cell(2, 0, 8)), 0);
    // The tab reaches cell 4.
    EXPECT_EQ(Ink(shot, Cell(0, 1, 4)), 0);
    EXPECT_GT(Ink(shot, Cell(4, 1)), 0);
    EXPECT_GT(Ink(shot, Cell(0, 2, 2)), 0);
    EXPECT_GT(Ink(shot, Cell(2, 2, 2)), 0);
    EXPECT_EQ(Ink(shot, Cell(0, 3, 10)), 0);

    // Scrolled by one cell, あ straddles the left edge and い is whole.
    view.SetText("xあい\r\n" + std::string(30, 'y'));
    view.ScrollTo(0, 2);
    ASSERT_EQ(view.LeftCell(), 2);
    TCapture scrolled(view.Handle());
    EXPECT_EQ(Ink(scrolled, Cell(0, 0)), 0);
    EXPECT_GT(Ink(scrolled, Cell(1, 0, 2)), 0);

    // At the right edge: 9 single cells, then a character in cells 9-10.
    view.SetText("123456789あ");
    TCapture right(view.Handle());
    EXPECT_GT(Ink(right, Cell(8, 0)), 0);
    EXPECT_EQ(Ink(right, Cell(9, 0)), 0);
}

TEST_F(SonEdit, SelectionAndHitAreShownInTheirColours)
{
    view.SetText("abcd\r\nefgh\r\n");
    view.SetCaret(1, 0);
    view.SelectBytes(2);
    view.SetHighlight({1, 1}, 2);
    TCapture shot(view.Handle());
    EXPECT_EQ(shot.Count(Cell(0, 0), kSelect), 0);
    // Reversed: the ground in the selection colour, the ink in the view's ground colour.
    for (int cell : {1, 2}) {
        EXPECT_GT(shot.Count(Cell(cell, 0), kSelect), Area(Cell(cell, 0)) / 2);
        EXPECT_GT(shot.Count(Cell(cell, 0), kBack), 0) << cell;
        EXPECT_EQ(shot.Count(Cell(cell, 0), 0x000000), 0) << cell;
    }
    EXPECT_EQ(shot.Count(Cell(3, 0), kSelect), 0);
    EXPECT_GT(shot.Count(Cell(1, 1, 2), kHighlight), Area(Cell(1, 1, 2)) / 2);
    EXPECT_EQ(shot.Count(Cell(0, 1), kHighlight), 0);

    // A selection over a line end marks one cell behind the line's text.
    view.SetCaret(2, 0);
    view.SelectBytes(5);
    TCapture across(view.Handle());
    EXPECT_EQ(across.Count(Cell(4, 0), kSelect), Area(Cell(4, 0)));
    EXPECT_EQ(across.Count(Cell(5, 0), kSelect), 0);
    EXPECT_EQ(view.SelectedText(), "cd\r\ne");
}

TEST_F(SonEdit, DisplaySwitchesDrawTheirMarksAndColours)
{
    constexpr int kMarks = 0x808000, kUrl = 0xFF00FF, kQuote = 0x00C0C0;
    view.SetColor(kSonMarks, kMarks);
    view.SetColor(kSonUrl, kUrl);
    view.SetColor(kSonQuote, kQuote);
    Resize(40, 5);
    view.SetText("ab\r\nx　y\r\n> q\r\nsee http://a.jp/x z");
    struct TCase {
        const char* name;
        int switchBit;
        RECT where;
        int colour;
    };
    const TCase cases[] = {
        {"line end", kShowCR, Cell(2, 0, 2), kMarks},
        {"full-width space", kShowDblSpace, Cell(1, 1, 2), kMarks},
        {"end of text", kShowEOF, Cell(19, 3, 5), kMarks},
        {"quoted line", kColorPrintF, Cell(0, 2, 3), kQuote},
        {"URL", kColorPrintF, Cell(4, 3, 13), kUrl},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetSwitches(0);
        EXPECT_EQ(TCapture(view.Handle()).Count(c.where, c.colour), 0);
        view.SetSwitches(c.switchBit);
        EXPECT_GT(TCapture(view.Handle()).Count(c.where, c.colour), 0);
    }
    // The URL ends at the blank; a selection wins over the colouring.
    view.SetSwitches(kColorPrintF);
    EXPECT_EQ(TCapture(view.Handle()).Count(Cell(17, 3, 2), kUrl), 0);
    view.SetCaret(4, 3);
    view.SelectBytes(4);
    EXPECT_EQ(TCapture(view.Handle()).Count(Cell(4, 3, 4), kUrl), 0);
}

TEST_F(SonEdit, WordWrapBreaksRowsAtTheWidthWithoutCuttingCharacters)
{
    // Ten cells wide: the double-byte character that would reach cell 11
    // starts the second row.
    view.SetText("abcdefghiあjk\r\nz");
    view.SetWordWrap(true);
    TCapture shot(view.Handle());
    EXPECT_GT(Ink(shot, Cell(8, 0)), 0);
    EXPECT_EQ(Ink(shot, Cell(9, 0)), 0);
    EXPECT_GT(Ink(shot, Cell(0, 1, 2)), 0);
    EXPECT_GT(Ink(shot, Cell(2, 1)), 0);
    EXPECT_GT(Ink(shot, Cell(0, 2)), 0);
    const int cw = view.CharWidth(), lh = view.LineHeight();
    auto at = [&](int cell, int row) { return view.PosFromPoint(view.TextLeft() + cell * cw + 1, row * lh + 1); };
    EXPECT_EQ(at(2, 1), (TTextPos{11, 0}));
    EXPECT_EQ(at(0, 2), (TTextPos{0, 1}));
    // Unwrapped the second line is the second row again.
    view.SetWordWrap(false);
    TCapture plain(view.Handle());
    EXPECT_GT(Ink(plain, Cell(0, 1)), 0);
    EXPECT_EQ(at(0, 1), (TTextPos{0, 1}));

    // The caret's row is scrolled into sight inside a line of many rows.
    view.SetText(std::string(100, 'x') + "\r\nend");
    view.SetWordWrap(true);
    const int rows = view.VisibleLines();
    ASSERT_GT(rows, 1);
    view.SetCaret(95, 0);
    EXPECT_EQ(view.TopLine(), 0);
    EXPECT_EQ(view.TopRow(), 9 - rows + 1);
    EXPECT_EQ(at(5, rows - 1), (TTextPos{95, 0}));
    view.SetCaret(1, 1);
    EXPECT_EQ(at(1, rows - 1), (TTextPos{1, 1}));
    view.CaretToTop();
    EXPECT_EQ(view.TopLine(), 0);
    EXPECT_EQ(view.TopRow(), 0);
}

TEST_F(SonEdit, PointsBecomeColumnsAndLines)
{
    view.SetTabWidth(4);
    view.SetText("aあb\r\n\tc\r\nlast");
    const int cw = view.CharWidth(), lh = view.LineHeight();
    struct TCase {
        int x, y, col, line;
    } cases[] = {
        {0, 0, 0, 0},
        {cw - 1, 0, 0, 0},
        {cw, 0, 1, 0},
        {2 * cw, 0, 1, 0},  // the middle of あ: the whole character is not passed yet
        {3 * cw, 0, 3, 0},
        {9 * cw, 0, 4, 0},  // past the text: the line's length
        {3 * cw, lh, 0, 1},  // inside the tab
        {4 * cw, lh, 1, 1},
        {0, 4 * lh, 0, 2},  // below the last line: the last line
        {-1, 0, -1, -1},
        {10 * cw, 0, -1, -1},
    };
    for (const TCase& c : cases) {
        TTextPos p = view.PosFromPoint(c.x, c.y);
        EXPECT_EQ(p.col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(p.line, c.line) << c.x << "," << c.y;
    }
    view.SetSwitches(kShowLineNumber);
    EXPECT_EQ(view.TextLeft(), 2 * cw);
    EXPECT_EQ(view.PosFromPoint(2 * cw + cw, 0).col, 1);
}

TEST_F(SonEdit, KeysMoveTheCaretByCharactersAndScroll)
{
    std::string text = "aあb\r\nxy\r\n";
    for (int i = 0; i < 40; ++i) text += "line\r\n";
    view.SetText(text);
    auto key = [&](WPARAM k) { SendMessageA(view.Handle(), WM_KEYDOWN, k, 0); };
    key(VK_RIGHT);
    key(VK_RIGHT);
    EXPECT_EQ(view.Caret(), (TTextPos{3, 0}));
    key(VK_LEFT);
    EXPECT_EQ(view.Caret(), (TTextPos{1, 0}));
    key(VK_END);
    EXPECT_EQ(view.Caret(), (TTextPos{4, 0}));
    key(VK_RIGHT);
    EXPECT_EQ(view.Caret(), (TTextPos{0, 1}));
    key(VK_LEFT);
    EXPECT_EQ(view.Caret(), (TTextPos{4, 0}));
    key(VK_DOWN);  // the column is kept within the shorter line
    EXPECT_EQ(view.Caret(), (TTextPos{2, 1}));
    EXPECT_TRUE(view.Selection().Empty());

    // With the left-button flag on, keys extend the selection.
    view.SetLButtonFlag(true);
    key(VK_HOME);
    view.SetLButtonFlag(false);
    EXPECT_EQ(view.SelectedText(), "xy");

    key(VK_NEXT);
    EXPECT_EQ(view.TopLine(), 4);
    view.SetCaret(0, 30);
    EXPECT_EQ(view.TopLine(), 26);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(view.Handle(), SB_VERT, &si);
    EXPECT_EQ(si.nPos, 26);
    EXPECT_EQ(si.nMax, 41);
    SendMessageA(view.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(view.TopLine(), 23);
    SendMessageA(view.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(view.TopLine(), 42 - 5);
    SendMessageA(view.Handle(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(view.TopLine(), 36);

    // The caret carried right scrolls sideways, never past the text's width.
    view.SetText(std::string(30, 'z'));
    view.SetCaret(30, 0);
    EXPECT_GT(view.LeftCell(), 20);
    SendMessageA(view.Handle(), WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_LE(view.LeftCell(), 32 - 10 + 1);
}

TEST_F(SonEdit, MouseDragSelects)
{
    view.SetText("abcdef\r\nghijkl\r\n");
    const int cw = view.CharWidth(), lh = view.LineHeight();
    SendMessageA(view.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cw + 1, 1));
    EXPECT_TRUE(view.LButtonFlag());
    SendMessageA(view.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3 * cw + 1, lh + 1));
    SendMessageA(view.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3 * cw + 1, lh + 1));
    EXPECT_FALSE(view.LButtonFlag());
    EXPECT_EQ(view.SelectedText(), "bcdef\r\nghi");
}

TEST_F(SonEdit, CopiesTheSelectionToTheClipboard)
{
    view.SetText("日本語\r\ntext");
    view.SetCaret(2, 0);
    view.SelectBytes(4);
    SendMessageA(view.Handle(), WM_CHAR, 3, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_TEXT);
    std::string got = h ? static_cast<const char*>(GlobalLock(h)) : "";
    if (h) GlobalUnlock(h);
    CloseClipboard();
    EXPECT_EQ(got, "本語");
}

TEST_F(SonEdit, LoadsAndSavesFiles)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "sonedit_テスト.txt";
    {
        std::ofstream f(path, std::ios::binary);
        f << "一\r\n二\nthree\x1A";
    }
    ASSERT_TRUE(view.LoadFromFile(path));
    EXPECT_EQ(view.Lines().LineCount(), 3);
    const std::string copy = path + ".out";
    ASSERT_TRUE(view.SaveToFile(copy));
    std::ifstream in(copy, std::ios::binary);
    std::string back((std::istreambuf_iterator<char>(in)), {});
    in.close();
    EXPECT_EQ(back, "一\r\n二\r\nthree");
    EXPECT_FALSE(view.LoadFromFile(std::string(dir) + "無い\\a.txt"));
    EXPECT_EQ(view.Lines().LineCount(), 3);
    EXPECT_FALSE(view.SaveToFile(std::string(dir) + "無いフォルダ\\a.txt"));
    DeleteFileA(path.c_str());
    DeleteFileA(copy.c_str());
}

}  // namespace
