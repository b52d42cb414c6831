// The inner text viewer builtins as scripts call them, over two real text
// view windows.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "interpreter/vtlfixture.h"
#include "platform/ui/controls.h"
#include "textview/soneditviews.h"
#include "ui/uifixture.h"

using namespace interpreter;
using namespace kb;

namespace {

// One form holds two text views, handed to the interpreter host as windows 1 and 2, so scripts
// reach them by number.
class InnerTextViewer : public TVtlTest {
protected:
    TForm form;
    TSonEdit view1, view2;
    std::unique_ptr<TSonEditViews> views;
    // view1's offset in the form's client area; the mouse test adds it to turn cells into
    // main-window points.
    static constexpr int kLeft = 50, kTop = 20;

    void SetUp() override
    {
        form.Create("TVelkTestForm", "テスト");
        form.SetBounds(0, 0, 700, 500);
        view1.Create(&form, false);
        view2.Create(&form, false);
        // Ten whole lines and twenty cells of text area.
        view1.SetBounds(kLeft, kTop, 20 * view1.CharWidth() + GetSystemMetrics(SM_CXVSCROLL),
                        10 * view1.LineHeight() + GetSystemMetrics(SM_CYHSCROLL));
        views = std::make_unique<TSonEditViews>(view1, view2);
        host.textViews = views.get();
        // Numbers up to G(8), which Run keeps for the result, and the strings S(0) and S(1) used
        // below.
        Globals(9, 2);
    }
    // Runs the statements; #g8 receives #_RESULT at the end.
    Lines Run(std::vector<TCode> statements)
    {
        // Drops the output of the previous run, so each Run returns only its own lines.
        host.lines.clear();
        statements.push_back(SetNum(GN(8), SysNum("#_RESULT")));
        return Init(statements);
    }
    std::int64_t Result() const { return G(8); }
    TCode Show(const std::string& text, int window = 1) { return Call("InnerTextViewer", {Num(window), Str(text)}); }
    // Puts window 1's caret column and line into G(0) and G(1).
    TCode ColLine() { return Call("GetColLineITV", {Num(1), GN(0), GN(1)}); }
};

const char kText[] = "ab\r\nあい\r\nlast";

TEST_F(InnerTextViewer, ABadWindowOnlyClearsTheResult)
{
    // Each call names window 0, 3 or -1, none of which exists. Each must leave G(0) and S(0) as
    // set just before, give #_RESULT 0 and output nothing.
    const TCode calls[] = {
        Call("GetColLineITV", {Num(3), GN(0), GN(1)}),
        Call("GetITVText", {Num(0), GS(0)}),
        Call("GetSelectInfoITV", {Num(-1), GN(0), GN(1), GN(2), GN(3), GN(4)}),
        Call("FindStartITV", {Num(3), GN(0), GN(1), GN(2)}),
        Call("GetLineITV", {Num(3), Num(99), GS(0)}),
        Call("LoadFromFileToITV", {Num(3), Str("C:\\windows\\win.ini")}),
        Call("InnerTextViewer", {Num(3), Str("x")}),
    };
    for (const TCode& call : calls) {
        EXPECT_EQ(Run({SetNum(GN(0), Num(77)), SetStr(GS(0), Str("keep")), Show(kText), call}), Lines{});
        EXPECT_EQ(Result(), 0);
        EXPECT_EQ(G(0), 77);
        EXPECT_EQ(S(0), "keep");
    }
    // Window 2 stays hidden until a script shows it by number; CloseITV hides it again.
    EXPECT_FALSE(view2.Visible());
    Run({Show(kText, 2), Call("GetColLineITV", {Num(2), GN(0), GN(1)})});
    EXPECT_EQ(Result(), 1);
    EXPECT_TRUE(view2.Visible());
    Run({Call("CloseITV", {Num(2)})});
    EXPECT_FALSE(view2.Visible());
}

TEST_F(InnerTextViewer, CaretMoves)
{
    struct TCase {
        const char* what;
        int col, line;  // the caret before
        TCode call;
        int wantCol, wantLine;
    } cases[] = {
        {"left over a line end", 0, 1, Call("CurLeftITV", {Num(1)}), 3, 0},
        {"left at the top", 0, 0, Call("CurLeftITV", {Num(1)}), 0, 0},
        {"left onto a trail byte", 2, 1, Call("CurLeftITV", {Num(1)}), 0, 1},
        {"right over a double-byte character", 0, 1, Call("CurRightITV", {Num(1)}), 2, 1},
        {"right at a CR", 2, 0, Call("CurRightITV", {Num(1)}), 0, 1},
        {"right at the end of the text", 4, 2, Call("CurRightITV", {Num(1)}), 4, 2},
        {"up", 4, 1, Call("CurUpITV", {Num(1)}), 4, 0},
        {"up at the top", 1, 0, Call("CurUpITV", {Num(1)}), 1, 0},
        {"down onto a trail byte", 1, 0, Call("CurDownITV", {Num(1)}), 0, 1},
        {"down at the bottom", 1, 2, Call("CurDownITV", {Num(1)}), 1, 2},
        {"line top", 3, 1, Call("CurLineTopITV", {Num(1)}), 0, 1},
        {"line bottom: after the stored line end", 1, 1, Call("CurLineBottomITV", {Num(1)}), 6, 1},
        {"top", 3, 2, Call("CurTopITV", {Num(1)}), 0, 0},
        {"bottom", 0, 0, Call("CurBottomITV", {Num(1)}), 4, 2},
        {"scroll down past the end", 1, 0, Call("CurScrollITV", {Num(1), Num(100)}), 1, 2},
        {"scroll up past the top", 1, 2, Call("CurScrollITV", {Num(1), Num(-100)}), 1, 0},
        {"set onto a trail byte", 0, 0, Call("SetColLineITV", {Num(1), Num(3), Num(1)}), 2, 1},
        {"set out of range", 0, 0, Call("SetColLineITV", {Num(1), Num(-5), Num(99)}), 0, 2},
    };
    for (const TCase& c : cases) {
        // Each case starts from fresh text and its own caret, so the cases do not depend on each
        // other.
        Run({Show(kText), Call("SetColLineITV", {Num(1), Num(c.col), Num(c.line)}), c.call, ColLine()});
        EXPECT_EQ(Result(), 1) << c.what;
        EXPECT_EQ(G(0), c.wantCol) << c.what;
        EXPECT_EQ(G(1), c.wantLine) << c.what;
    }
}

TEST_F(InnerTextViewer, SelectionsAndLengths)
{
    // After the selection call, G(0)..G(4) hold the first corner's column and line, the second
    // corner's, and the signed byte length. From (1,0), 5 bytes cover b, CR, LF and あ's two bytes,
    // ending at (2,1).
    auto info = [&](TCode select) {
        Run({Show(kText), std::move(select), Call("GetSelectInfoITV", {Num(1), GN(0), GN(1), GN(2), GN(3), GN(4)}),
             Call("GetSelectStrITV", {Num(1), GS(0)})});
        return std::vector<std::int64_t>{G(0), G(1), G(2), G(3), G(4)};
    };
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(info(Call("SetSelectInfoITV", {Num(1), Num(1), Num(0), Num(5)})), (V{1, 0, 2, 1, 5}));
    EXPECT_EQ(S(0), "b\r\nあ");
    // Made from the bottom up: the lower corner first, the length negated.
    EXPECT_EQ(info(Call("SetSelectInfoITV", {Num(1), Num(2), Num(1), Num(-5)})), (V{2, 1, 1, 0, -5}));
    EXPECT_EQ(S(0), "b\r\nあ");
    // A corner at column 0 of a later line stands at the end of the line before.
    EXPECT_EQ(info(Call("SetSelectInfoITV", {Num(1), Num(0), Num(0), Num(4)})), (V{0, 0, 2, 0, 4}));
    EXPECT_EQ(info(Call("AllSelectITV", {Num(1)})), (V{0, 0, 4, 2, 14}));
    EXPECT_EQ(S(0), kText);
    Run({Call("ResetSelectITV", {Num(1)}), Call("GetSelectStrITV", {Num(1), GS(0)}),
         Call("GetSelectInfoITV", {Num(1), GN(0), GN(1), GN(2), GN(3), GN(4)})});
    EXPECT_EQ(S(0), "");
    EXPECT_EQ(G(4), 0);

    // Signed byte count between two positions: (1,0) to (2,1) is 5 and the reverse is -5. Corners
    // are clamped to the text, so (-3,-1) counts from (0,0), 4 bytes to (0,1), and (9,9) ends the
    // text, 4 bytes after (0,2).
    auto rect = [&](int c1, int l1, int c2, int l2) {
        Run({Show(kText), Call("GetRectLengthITV", {Num(1), GN(0), Num(c1), Num(l1), Num(c2), Num(l2)})});
        return G(0);
    };
    EXPECT_EQ(rect(1, 0, 2, 1), 5);
    EXPECT_EQ(rect(2, 1, 1, 0), -5);
    EXPECT_EQ(rect(-3, -1, 0, 1), 4);
    EXPECT_EQ(rect(0, 2, 9, 9), 4);
}

TEST_F(InnerTextViewer, LinesAndText)
{
    // The trailing \x1A is dropped from the text, and GetLineITV keeps the line's CR LF.
    // GetLineSizeITV's 10 is the bytes of the three lines, 4 + 4 + 2.
    Run({Show("一\r\n二\r\n三\x1A"), Call("GetLineITV", {Num(1), Num(1), GS(0)}), Call("GetITVText", {Num(1), GS(1)}),
         Call("GetLineCountITV", {Num(1), GN(0)}), Call("GetMaxLineITV", {Num(1), GN(1)}),
         Call("GetLineSizeITV", {Num(1), GN(2)})});
    EXPECT_EQ(S(0), "二\r\n");
    EXPECT_EQ(S(1), "一\r\n二\r\n三");
    EXPECT_EQ(G(0), 3);
    EXPECT_EQ(G(1), 3);
    EXPECT_EQ(G(2), 10);
    // Index 3 is past the last line, 2, and comes back as a grammar error line.
    EXPECT_EQ(Run({Call("GetLineITV", {Num(1), Num(3), GS(0)}), SetNum(GN(0), Num(9))}),
              Lines{GrammarError("インデックスがリストの範囲を超えています")});
}

TEST_F(InnerTextViewer, SettingsReadBack)
{
    // Set in one run and read in the next, so the settings live in the view. The mode's third
    // value is read back whole: 8 + 64 gives 72.
    Run({Call("SetITVColor", {Num(1), Num(0x10), Num(0x20), Num(0x30), Num(0x40), Num(0x50), Num(0x60), Num(0x70),
                              Num(0x80)}),
         Call("SetITVMode", {Num(1), Num(1), Num(4), Num(8 + 64)}), Call("SetITVFont", {Num(1), Str("ＭＳ 明朝"), Num(14)})});
    Run({Call("GetITVColor", {Num(1), GN(0), GN(1), GN(2), GN(3), GN(4), GN(5), GN(6), GN(7)})});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(G(i), 0x10 * (i + 1)) << i;
    Run({Call("GetITVMode", {Num(1), GN(0), GN(1), GN(2)}), Call("GetITVFont", {Num(1), GS(0), GN(3)})});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(G(1), 4);
    EXPECT_EQ(G(2), 72);
    EXPECT_EQ(S(0), "ＭＳ 明朝");
    EXPECT_EQ(G(3), 14);
    EXPECT_TRUE(view1.WordWrap());
}

TEST_F(InnerTextViewer, Searching)
{
    const std::string text = "いろは\r\nにほへと いろは\r\nちりぬる";
    // The procedure's third output, the hit length or -1, stays in G(2). ColLine then overwrites
    // G(0) and G(1) with the caret, so the first two values are where the caret stands.
    auto find = [&](const char* proc) {
        Run({Call(proc, {Num(1), GN(0), GN(1), GN(2)}), ColLine()});
        return std::vector<std::int64_t>{G(0), G(1), G(2)};
    };
    using V = std::vector<std::int64_t>;
    Run({Show(text), Call("FindInitITV", {Num(1), Str("いろは"), Num(2)})});
    EXPECT_EQ(find("FindStartITV"), (V{0, 0, 6}));
    EXPECT_EQ(find("FindDownITV"), (V{9, 1, 6}));
    EXPECT_EQ(views->View(1).Caret(), (TTextPos{9, 1}));
    // A miss keeps the last hit's place; the next search starts over.
    EXPECT_EQ(find("FindDownITV"), (V{9, 1, -1}));
    EXPECT_EQ(find("FindDownITV"), (V{0, 0, 6}));
    EXPECT_EQ(find("FindUpITV"), (V{0, 0, -1}));
    EXPECT_EQ(find("FindUpITV"), (V{9, 1, 6}));
    EXPECT_EQ(find("FindUpITV"), (V{0, 0, 6}));

    // Mode 3 folds ASCII letters only; a regular expression.
    Run({Show("xABc\r\nabC"), Call("FindInitITV", {Num(1), Str("abc"), Num(3)})});
    EXPECT_EQ(find("FindStartITV"), (V{1, 0, 3}));
    EXPECT_EQ(find("FindDownITV"), (V{0, 1, 3}));
    // A search set before Show still holds for the new text.
    Run({Call("FindInitITV", {Num(1), Str("[0-9]+"), Num(0)}), Show("ab 123\r\n")});
    EXPECT_EQ(find("FindStartITV"), (V{3, 0, 3}));
    // Mode 9 is accepted but finds nothing here, so the caret stays at the last hit, (3,0).
    Run({Call("FindInitITV", {Num(1), Str("abc"), Num(9)})});
    EXPECT_EQ(find("FindStartITV"), (V{3, 0, -1}));

    // A rejected pattern ends the run and keeps the old search.
    Lines lines = Run({Call("FindInitITV", {Num(1), Str("(ab"), Num(0)}), SetNum(GN(0), Num(9))});
    // One error line, and G(0) never became 9, so the statement after the rejected pattern did not
    // run. FindMode still reports the earlier 9.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(G(0), 9);
    EXPECT_EQ(views->FindMode(1), 9);
}

TEST_F(InnerTextViewer, HitsAreLitWhileTheSwitchIsOn)
{
    const int cw = view1.CharWidth(), lh = view1.LineHeight();
    const RECT hit{3 * cw, lh, 6 * cw, 2 * lh};  // "def" on the second line
    const int area = 3 * cw * lh;
    auto lit = [&] { return TCapture(view1.Handle()).Count(hit, 0x123456); };
    Run({Show("abcdef\r\nabcdef"), Call("SetColLineITV", {Num(1), Num(4), Num(0)}),
         Call("FindInitITV", {Num(1), Str("def"), Num(2)}), Call("SetITVColor", {Num(1), Num(0), Num(0xFFFFFF), Num(0),
         Num(0), Num(0), Num(0), Num(0), Num(0x123456)}), Call("FindDownITV", {Num(1), GN(0), GN(1), GN(2)})});
    // On from the start: the hit's ground in the hit colour.
    EXPECT_GT(lit(), area / 2);
    Run({Call("SetITVMode", {Num(1), Num(0), Num(8), Num(0)}), Call("FindStartITV", {Num(1), GN(0), GN(1), GN(2)}),
         Call("FindDownITV", {Num(1), GN(0), GN(1), GN(2)})});
    EXPECT_EQ(G(1), 1);
    EXPECT_EQ(lit(), 0);
}

TEST_F(InnerTextViewer, FilesAndMouse)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "itv_読む.txt";
    {
        std::ofstream f(path, std::ios::binary);
        f << "file\nline2\n";
    }
    // Loading shows the view and gives 1.
    Run({Call("LoadFromFileToITV", {Num(1), Str(path)})});
    EXPECT_EQ(Result(), 1);
    EXPECT_TRUE(view1.Visible());
    // A missing file does not replace the text. GetITVText, the run's last call, gives the 1, and
    // it still reads the first file with its LF ends stored as CR LF.
    Run({Call("LoadFromFileToITV", {Num(1), Str(std::string(dir) + "無い.txt")}), Call("GetITVText", {Num(1), GS(0)})});
    EXPECT_EQ(Result(), 1);  // GetITVText's
    EXPECT_EQ(S(0), "file\r\nline2\r\n");
    Run({Call("LoadFromFileToITV", {Num(1), Str(std::string(dir) + "無い.txt")})});
    EXPECT_EQ(Result(), 0);

    // A save into a missing folder gives 0 but does not end the run; the following SetNum still
    // stores 3.
    Run({Call("SaveToFileFromITV", {Num(1), Str(std::string(dir) + "無いフォルダ\\x.txt")}), SetNum(GN(0), Num(3))});
    EXPECT_EQ(Result(), 0);
    EXPECT_EQ(G(0), 3);
    const std::string out = path + ".out";
    Run({Call("SaveToFileFromITV", {Num(1), Str(out)})});
    EXPECT_EQ(Result(), 1);
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "file\r\nline2\r\n");
    in.close();
    DeleteFileA(path.c_str());
    DeleteFileA(out.c_str());

    // Points in the main window's client area.
    const int cw = view1.CharWidth(), lh = view1.LineHeight();
    auto at = [&](int x, int y) {
        Run({Call("GetColLineFromMouseITV", {Num(1), GN(0), GN(1), Num(x), Num(y)})});
        return std::vector<std::int64_t>{G(0), G(1)};
    };
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(at(kLeft + 2 * cw, kTop + lh + 1), (V{2, 1}));
    EXPECT_EQ(at(kLeft - 1, kTop), (V{-1, -1}));
    EXPECT_EQ(at(kLeft + cw, kTop + 9 * lh), (V{1, 1}));
}

TEST_F(InnerTextViewer, UndefinedWithoutTheMainWindowsViews)
{
    // Without host.textViews the ITV procedures are undefined. The error names the procedure id as
    // Hex8 formats it.
    host.textViews = nullptr;
    EXPECT_EQ(Run({Call("CloseITV", {Num(1)})}),
              Lines{GrammarError("未定義の手続き文 : " + Hex8(ProcId("CloseITV")))});
}

}  // namespace
