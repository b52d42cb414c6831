// The window and display builtins on the recording host: what they ask of
// the main window's layout part, the argument checks and edge values, and
// what they change in the panes' settings and colour rules.
#include <gtest/gtest.h>

#include <windows.h>

#include "interpreter/panelist.h"
#include "interpreter/vtlfixture.h"
#include "panes/colorrules.h"
#include "script-format/binconst_catalog.h"

using namespace interpreter;
using namespace kb;

namespace {

// The layout part as a record: settings kept, calls written as lines.
class TRecordedLayout : public TVtlLayout {
public:
    // The host is kept so PaneSettings can hand out the host's own pane states.
    explicit TRecordedLayout(TRecordingHost& host) : host_(host) {}

    // Actions that change no kept setting are recorded as text, in call order; WindowBuiltins::Run
    // clears the list before each run.
    std::vector<std::string> calls;
    // fileInfo starts true, so SetShowFileInfo with 0 makes a visible change.
    bool divided = false, sideBySide = false, freeSize = false, fileInfo = true;
    // DivisionStateBoundsFontsAndSwitches reads 2 after Maximam and 0 after Minimam, and expects 1
    // after NormalSize.
    int state = 1;
    TVtlBounds bounds{10, 20, 300, 200};
    TVtlFont windowFont{"ＭＳ ゴシック", 9}, infoFont{"ＭＳ ゴシック", 9};
    // TinyMessage's shown flag picks the first string, the text shown now, or the second, the
    // standing text; each has its own alignment.
    std::string tinyShown, tinyStanding;
    int tinyShownAlign = 0, tinyStandingAlign = 0;
    // One answer per AskMask call, taken from the front; std::nullopt stands for a cancelled
    // dialog.
    std::deque<std::optional<std::string>> maskAnswers;
    // Indexed by window - 1, so only windows 1 and 2 are valid here; window 1 uses colors[0].
    TPaneColors colors[2];
    bool singleColumn[2] = {false, false};

    bool Divided() override { return divided; }
    void SetDivided(bool on) override { divided = on; }
    bool SideBySide() override { return sideBySide; }
    void SetSideBySide(bool on) override { sideBySide = on; }
    void FocusOtherPane() override { calls.push_back("focus other"); }
    void MoveSplitter(int pixels) override { calls.push_back("split " + std::to_string(pixels)); }
    int WindowState() override { return state; }
    void SetWindowState(int s) override { state = s; }
    void MinimiseApplication() override { calls.push_back("minimise all"); }
    TVtlBounds Bounds() override { return bounds; }
    void SetBounds(const TVtlBounds& b) override { bounds = b; }
    TVtlFont WindowFont() override { return windowFont; }
    void SetWindowFont(const TVtlFont& f) override { windowFont = f; }
    TVtlFont InfoFont() override { return infoFont; }
    void SetInfoFont(const TVtlFont& f) override { infoFont = f; }
    bool ShowFreeSize() override { return freeSize; }
    void SetShowFreeSize(bool on) override { freeSize = on; }
    bool ShowFileInfo() override { return fileInfo; }
    void SetShowFileInfo(bool on) override { fileInfo = on; }
    std::string StartKeyFile() override { return "C:\\VELK\\VELK.KEY"; }
    void PostClose() override { calls.push_back("close"); }
    bool AskMask(const std::string& history, std::string& mask) override
    {
        calls.push_back("mask " + history);
        // An empty queue or a nullopt front both cancel; a nullopt is still popped so the next
        // call gets the next answer.
        if (maskAnswers.empty() || !maskAnswers.front()) {
            if (!maskAnswers.empty()) maskAnswers.pop_front();
            return false;
        }
        mask = *maskAnswers.front();
        maskAnswers.pop_front();
        return true;
    }
    void TinyMessage(bool shown, std::string& text, int& alignment) override
    {
        text = shown ? tinyShown : tinyStanding;
        alignment = shown ? tinyShownAlign : tinyStandingAlign;
    }
    int ShowTinyMessage(const std::string& text, int alignment) override
    {
        calls.push_back("tiny " + text + " " + std::to_string(alignment));
        // Alignments 0 to 2 are accepted with 0 and any other value gives 1, so a refused
        // alignment can be told apart.
        return alignment >= 0 && alignment <= 2 ? 0 : 1;
    }
    int ShowTimedTinyMessage(const std::string& text, int alignment, int ms) override
    {
        // The time in milliseconds is recorded along with the text and alignment.
        calls.push_back("timed " + text + " " + std::to_string(alignment) + " " + std::to_string(ms));
        return alignment >= 0 && alignment <= 2 ? 0 : 1;
    }
    // Any window other than 2 maps to pane1, so tests that need pane2 pass window 2.
    TPaneState& PaneSettings(int window) override { return window == 2 ? host_.pane2 : host_.pane1; }
    TPaneColors& PaneColors(int window) override { return colors[window - 1]; }
    void RepaintPane(int window) override { calls.push_back("repaint " + std::to_string(window)); }
    // Same window - 1 indexing as PaneColors.
    bool SingleColumn(int window) override { return singleColumn[window - 1]; }
    void SetSingleColumn(int window, bool on) override { singleColumn[window - 1] = on; }

private:
    TRecordingHost& host_;
};

class WindowBuiltins : public TVtlTest {
protected:
    // Built on the base fixture's host, which exists before this member is constructed, so pane
    // settings reach host.pane1 and host.pane2.
    TRecordedLayout layout{host};

    void SetUp() override
    {
        Globals(6, 4);
        // Installing the layout is what makes the window builtins defined; the first test removes
        // it again.
        host.layout = &layout;
    }
    // Returns the run's output lines and clears both the host lines and the layout record first.
    Lines Run(const std::vector<TCode>& statements)
    {
        host.lines.clear();
        layout.calls.clear();
        return Init(statements);
    }
    TCode Result(int n) { return SetNum(GN(n), SysNum("#_RESULT")); }
    // Entry names in the pane's current order, used to compare the result of a sort.
    std::vector<std::string> Names(const TPaneState& pane)
    {
        std::vector<std::string> names;
        for (int i = 0; i < pane.EntryCount(); ++i) names.push_back(pane.EntryName(i));
        return names;
    }
};

// The expected grammar error for an undefined procedure carries the builtin's catalogue id,
// written with Hex8.
std::string Undefined(const char* name)
{
    return GrammarError("未定義の手続き文 : " + Hex8(bc::FindBuiltin(bc::TBuiltinKind::SysProc, name)->id));
}

}  // namespace

TEST_F(WindowBuiltins, WithoutTheWindowsLayoutTheBuiltinsAreUndefined)
{
    // With no layout, every builtin in the table must give exactly one "undefined" error line.
    host.layout = nullptr;
    const std::pair<const char*, TCode> calls[] = {
        {"WindowTrigger", Call("WindowTrigger")},
        {"GetVELKBounds", Call("GetVELKBounds", {GN(0), GN(1), GN(2), GN(3)})},
        {"SetTinyMsg", Call("SetTinyMsg", {Str("x"), Num(0)})},
        {"QuitVELK", Call("QuitVELK", {Num(0)})},
        {"SetSortSets", Call("SetSortSets", {Str("NAME+")})},
        {"AddAttrColor", Call("AddAttrColor", {Num(1), Str("******"), Num(1), Num(2)})},
        {"GetKeta", Call("GetKeta", {Num(1), GN(0)})},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(Run({call}), Lines{Undefined(name)}) << name;
}

TEST_F(WindowBuiltins, DivisionStateBoundsFontsAndSwitches)
{
    // WindowTrigger and ChangeDivMode turn on the two division flags, which both start false.
    Run({Call("WindowTrigger"), Call("ChangeDivMode"), Call("ChangeActiveWindow"), Call("MoveSplit", {Num(-25)}),
         Call("Maximam"), Call("WindowState", {GN(0)}), Call("Minimam"), Call("WindowState", {GN(1)}),
         Call("NormalSize"), Call("MinimamEx")});
    EXPECT_TRUE(layout.divided);
    EXPECT_TRUE(layout.sideBySide);
    EXPECT_EQ(G(0), 2);
    EXPECT_EQ(G(1), 0);
    // NormalSize sets the state back to 1; MinimamEx only records "minimise all" and leaves the
    // state alone.
    EXPECT_EQ(layout.state, 1);
    EXPECT_EQ(layout.calls, (std::vector<std::string>{"focus other", "split -25", "minimise all"}));

    // Width and height below 1 count as 1; the position is taken as it is.
    Run({Call("SetVELKBounds", {Num(-5), Num(7), Num(0), Num(-40)}), Call("GetVELKBounds", {GN(0), GN(1), GN(2), GN(3)})});
    // -5 and 7 are kept as they are, while 0 and -40 are raised to 1.
    EXPECT_EQ((std::vector<std::int64_t>{G(0), G(1), G(2), G(3)}), (std::vector<std::int64_t>{-5, 7, 1, 1}));

    Run({Call("SetVELKFont", {Str("ＭＳ 明朝"), Num(12)}), Call("SetInfoFont", {Str("Arial"), Num(8)}),
         Call("GetVELKFont", {GS(0), GN(0)}), Call("GetInfoFont", {GS(1), GN(1)}), Call("SetShowFreeSize", {Num(5)}),
         Call("GetShowFreeSize", {GN(2)}), Call("SetShowFileInfo", {Num(0)}), Call("GetShowFileInfo", {GN(3)}),
         Call("GetOrgKeyFilename", {GS(2)})});
    EXPECT_EQ(S(0), "ＭＳ 明朝");
    EXPECT_EQ(G(0), 12);
    EXPECT_EQ(S(1), "Arial");
    EXPECT_EQ(G(1), 8);
    // 5 was stored as true and reads back as 1.
    EXPECT_EQ(G(2), 1);
    EXPECT_EQ(G(3), 0);
    // The name comes straight from StartKeyFile.
    EXPECT_EQ(S(2), "C:\\VELK\\VELK.KEY");
}

TEST_F(WindowBuiltins, TinyMessagesAndTheirResults)
{
    layout.tinyShown = "今";
    layout.tinyShownAlign = 2;
    layout.tinyStanding = "元";
    layout.tinyStandingAlign = 1;
    Run({Call("GetTinyMsg", {GS(0), GN(0)}), Call("GetCurrentTinyMsg", {GS(1), GN(1)}),
         Call("SetTinyMsg", {Str("a"), Num(1)}), Result(2), Call("SetTinyMsg", {Str("b"), Num(3)}), Result(3),
         // An alignment beyond 32 bits must not wrap round to a valid one.
         Call("SetTinyMsg", {Str("c"), Num(0x100000000LL)}), Result(4),
         Call("SetTinyMsgWithTimer", {Str("d"), Num(7), Num(500)}), Result(5)});
    // GetTinyMsg returns the standing message and GetCurrentTinyMsg the one shown now, each with
    // its alignment.
    EXPECT_EQ(S(0), "元");
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(S(1), "今");
    EXPECT_EQ(G(1), 2);
    EXPECT_EQ(G(2), 0);
    // Alignment 3 is refused with result 1.
    EXPECT_EQ(G(3), 1);
    EXPECT_EQ(G(4), 1);
    EXPECT_EQ(G(5), 1);  // 1 whatever the alignment
    // Refused alignments reach the layout as -1, as does the value beyond 32 bits; the valid 1
    // passes through unchanged.
    EXPECT_EQ(layout.calls, (std::vector<std::string>{"tiny a 1", "tiny b -1", "tiny c -1", "timed d -1 500"}));
    Run({Call("SetTinyMsgWithTimer", {Str("e"), Num(0), Num(0)}), Result(0)});
    // Even with alignment 0 and time 0 the timed call reports 1.
    EXPECT_EQ(G(0), 1);
}

TEST_F(WindowBuiltins, QuitAsksOnlyWithANumberAndEndsTheRun)
{
    // Answer 2 picks the second button.
    host.answers = {2};  // "&NO": the run goes on
    Run({Call("QuitVELK", {Num(1)}), Show(Str("after no"))});
    ASSERT_EQ(host.boxes.size(), 2u);
    const TVtlMessageBox& box = host.boxes[0];
    EXPECT_EQ(box.caption, "Velkano");
    EXPECT_EQ(box.text, "終了しますか？");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"&YES", "&NO"}));
    EXPECT_EQ(box.icon, kIconQuestion);
    EXPECT_EQ(box.defaultButton, 0);
    EXPECT_TRUE(box.centredOnMainWindow);
    // With "&NO" nothing is asked of the layout, so no close is posted.
    EXPECT_TRUE(layout.calls.empty());
    EXPECT_EQ(host.lines.back(), TRecordingHost::Line("out", "after no"));

    // 0 closes without asking; -1 asks, as 1 did, and answer 1 closes.
    for (std::int64_t n : {std::int64_t{0}, std::int64_t{-1}}) {
        host.boxes.clear();
        host.answers = {1};
        // In both cases Show is never reached.
        EXPECT_EQ(Run({Call("QuitVELK", {Num(n)}), Show(Str("not reached"))}).size(), n == 0 ? 0u : 1u);
        EXPECT_EQ(layout.calls, (std::vector<std::string>{"close"}));
        EXPECT_EQ(host.boxes.size(), n == 0 ? 0u : 1u);
    }
}

TEST_F(WindowBuiltins, AttributeColourRules)
{
    struct TCase {
        std::int64_t window;
        const char* pattern;
        int result;
    } cases[] = {
        {1, "r-*-*d", 1}, {2, "******", 1}, {1, "RHSACD", 1}, {1, "-----*", 1},
        {1, "RHSACX", 0},  // the sixth is neither D, "*" nor "-"
        {1, "*****", 0},   {1, "*******", 0}, {1, "HRSACD", 0}, {3, "******", 0}, {0, "******", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + std::to_string(c.window));
        // Both lists are emptied so the counts below reflect this call only.
        layout.colors[0].AttrColors.Clear();
        layout.colors[1].AttrColors.Clear();
        Run({Call("AddAttrColor", {Num(c.window), Str(c.pattern), Num(0x00FF00), Num(0x000080)}), Result(0)});
        EXPECT_EQ(G(0), c.result);
        // A refused rule adds nothing; an accepted one adds exactly one rule, to one pane only.
        const int added = layout.colors[0].AttrColors.Count() + layout.colors[1].AttrColors.Count();
        EXPECT_EQ(added, c.result);
        if (c.result) {
            // Only the window that got the rule is repainted.
            EXPECT_EQ(layout.calls, (std::vector<std::string>{"repaint " + std::to_string(c.window)}));
        }
    }
    // "r-*-*d": read-only set, hidden clear, system any, archive clear.
    Run({Call("AddAttrColor", {Num(1), Str("r-*-*d"), Num(1), Num(2)})});
    const TAttrColor& rule = layout.colors[0].AttrColors[0];
    EXPECT_EQ(rule.criteria[0], TAttrCriterion::Set);
    EXPECT_EQ(rule.criteria[1], TAttrCriterion::Clear);
    EXPECT_EQ(rule.criteria[2], TAttrCriterion::Any);
    EXPECT_EQ(rule.criteria[3], TAttrCriterion::Clear);

    // Mode and clear work on one window each: window 5 is refused with 0, and clearing window 9
    // does nothing.
    Run({Call("AddAttrColor", {Num(2), Str("******"), Num(1), Num(2)}), Call("SetAttrColorMode", {Num(2), Num(1)}), Result(0), Call("SetAttrColorMode", {Num(5), Num(1)}), Result(1),
         Call("ClearAttrColor", {Num(1)}), Call("ClearAttrColor", {Num(9)})});
    EXPECT_TRUE(layout.colors[1].AttrColorEnabled);
    EXPECT_FALSE(layout.colors[0].AttrColorEnabled);
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(layout.colors[0].AttrColors.Count(), 0);
    EXPECT_EQ(layout.colors[1].AttrColors.Count(), 1);
}

TEST_F(WindowBuiltins, NameColourRulesGoToBothPanesAndClearByBits)
{
    // Each name, body and extension rule is added to both panes.
    Run({Call("AddFileNameColor", {Str("*.txt"), Num(0xFFFFFF), Num(0)}),
         Call("AddFileBodyColor", {Str("read*"), Num(1), Num(2)}), Call("AddFileExtColor", {Str("dat"), Num(3), Num(4)}),
         // Refused: an empty pattern, colours outside 0 .. 0xFFFFFF.
         Call("AddFileNameColor", {Str(""), Num(1), Num(2)}), Call("AddFileNameColor", {Str("x"), Num(-1), Num(2)}),
         Call("AddFileExtColor", {Str("x"), Num(1), Num(0x1000000)})});
    for (const TPaneColors& c : layout.colors) {
        EXPECT_EQ(c.NameColors.Count(), 1);
        EXPECT_EQ(c.BodyColors.Count(), 1);
        EXPECT_EQ(c.ExtColors.Count(), 1);
        EXPECT_EQ(c.NameColors[0].Pattern(), "*.txt");
        // The second colour of the call is kept as the background.
        EXPECT_EQ(c.ExtColors[0].Back(), 4);
    }
    // 5 is binary 101: names and extensions go, and bodies, with the middle bit clear, stay.
    Run({Call("ClearFileXXXColor", {Num(5)})});  // names and extensions
    for (const TPaneColors& c : layout.colors) {
        EXPECT_EQ(c.NameColors.Count(), 0);
        EXPECT_EQ(c.BodyColors.Count(), 1);
        EXPECT_EQ(c.ExtColors.Count(), 0);
    }
    // The clear repaints each pane once.
    EXPECT_EQ(layout.calls, (std::vector<std::string>{"repaint 1", "repaint 2"}));
}

TEST_F(WindowBuiltins, SortSetsReorderTheActivePaneAndWorkOnesLastTillTheDefaultComesBack)
{
    host.activeWindow = 2;
    // One tab-separated line per entry; only the names and the sizes matter to the order checked
    // here.
    ShowPaneList(host.pane2, "b.txt\t3\t\t2001/01/01 00:00:00\na.dat\t1\t\t2003/01/01 00:00:00\nc.txt\t2\t\t2002/01/01 00:00:00");
    ShowPaneList(host.pane1, "z\t1\t\t2001/01/01 00:00:00\ny\t1\t\t2001/01/01 00:00:00");
    Run({Call("SetSortSets", {Str("NAME-")}), Call("GetSortSets", {GS(0)}), Call("GetWorkSortSets", {GS(1)})});
    EXPECT_EQ(Names(host.pane2), (std::vector<std::string>{"c.txt", "b.txt", "a.dat"}));
    EXPECT_EQ(Names(host.pane1), (std::vector<std::string>{"y", "z"}));  // the other pane stays
    // The returned set ends with NONE+ after the given key.
    EXPECT_EQ(S(0), "NAME-,NONE+");
    // Setting the default order sets the working order as well.
    EXPECT_EQ(S(1), "NAME-,NONE+");

    Run({Call("SetWorkSortSets", {Str("SIZE+")}), Call("GetSortSets", {GS(0)}), Call("GetWorkSortSets", {GS(1)})});
    // Working sort by size ascending: sizes 1, 2 and 3.
    EXPECT_EQ(Names(host.pane2), (std::vector<std::string>{"a.dat", "c.txt", "b.txt"}));
    // The default order is not touched by the working setter.
    EXPECT_EQ(S(0), "NAME-,NONE+");
    EXPECT_EQ(S(1), "SIZE+,NONE+");
}

TEST_F(WindowBuiltins, ViewItemsAndNameMasksOfTheActivePane)
{
    Run({Call("SetViewItems", {Str("viSIZE,viLFNE")}), Call("SetWorkViewItems", {Str("viATTR")}),
         Call("GetViewItems", {GS(0)}), Call("GetWorkViewItems", {GS(1)})});
    // The list read back ends with viNONE.
    EXPECT_EQ(S(0), "viSIZE,viLFNE,viNONE");
    EXPECT_EQ(S(1), "viATTR,viNONE");
    // The default list lives in CustData and the working list in ViewItems; pane2 keeps the
    // default items.
    EXPECT_EQ(host.pane1.CustData().VIEWITEMS[0], viSIZE);
    EXPECT_EQ(host.pane1.ViewItems()[0], viATTR);
    EXPECT_EQ(host.pane2.ViewItems(), DefaultViewItems());

    // Seventeen items: the list keeps sixteen.
    std::string many;
    // Seventeen items, alternating viLFN and viSIZE.
    for (int i = 0; i < 17; ++i) many += std::string(i ? "," : "") + (i % 2 ? "viSIZE" : "viLFN");
    Run({Call("SetViewItems", {Str(many)}), Call("GetViewItems", {GS(0)})});
    EXPECT_EQ(ViewItemCount(host.pane1.CustData().VIEWITEMS), 16);

    Run({Call("GetMaskType", {GN(0)}), Call("SetMask", {Str("\\.txt$")}), Call("SetWorkMask", {Str("^a")}),
         Call("GetMask", {GS(0)}), Call("GetWorkMask", {GS(1)}), Call("SetMaskType", {Num(2)}),
         Call("GetMaskType", {GN(1)}), Call("GetMask", {GS(2)})});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(S(0), "\\.txt$");
    EXPECT_EQ(S(1), "^a");
    // Type 2 is ignored, so the masks keep their texts.
    EXPECT_EQ(G(1), 0);  // 2 changes nothing
    EXPECT_EQ(S(2), "\\.txt$");
    Run({Call("SetMaskType", {Num(1)}), Call("GetMaskType", {GN(0)}), Call("GetMask", {GS(0)}),
         Call("SetWorkMask", {Str("*.c;*.h")}), Call("GetWorkMask", {GS(1)})});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(S(0), "*.*");  // a new type opens the masks
    // A mask list separated by ";" is kept as written.
    EXPECT_EQ(S(1), "*.c;*.h");
}

TEST_F(WindowBuiltins, AttributeMasksOfAWindow)
{
    Run({Call("SetAttrMask", {Num(2), Str("r*****\r\n*H****")}), Result(0), Call("GetAttrMask", {Num(2), GS(0)}),
         Call("SetWorkAttrMask", {Num(2), Str("-*****")}), Result(1), Call("GetWorkAttrMask", {Num(2), GS(1)}),
         Call("GetAttrMask", {Num(2), GS(2)}), Call("GetAttrMask", {Num(1), GS(3)})});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(G(1), 1);
    // Rules are separated by CR LF, and the lowercase r is stored as R.
    EXPECT_EQ(S(0), "R*****\r\n*H****");
    EXPECT_EQ(S(1), "-*****");
    // Setting the working mask leaves the default mask as it was.
    EXPECT_EQ(S(2), "R*****\r\n*H****");
    // Window 1 was not touched and reads all "*".
    EXPECT_EQ(S(3), "******");

    // A five-character rule, window 3 and window 0 are all refused with 0; the failed read leaves
    // "kept".
    Run({SetStr(GS(0), Str("kept")), Call("SetAttrMask", {Num(2), Str("R****")}), Result(0),
         Call("SetWorkAttrMask", {Num(3), Str("******")}), Result(1), Call("GetAttrMask", {Num(0), GS(0)}), Result(2),
         Call("GetWorkAttrMask", {Num(2), GS(1)})});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(G(2), 0);
    EXPECT_EQ(S(0), "kept");
    EXPECT_EQ(S(1), "-*****");  // the invalid text changed nothing
}

TEST_F(WindowBuiltins, ColumnWidthsUnderlineAndSingleColumn)
{
    struct TCase {
        const char* get;
        const char* set;
        // A pointer to member lets one loop check five width settings against the same field of
        // pane1.
        std::int32_t TCustData::*field;
    } cases[] = {{"GetLongNameLen", "SetLongNameLen", &TCustData::LONGNAMELEN},
                 {"GetFileNameLen", "SetFileNameLen", &TCustData::FILENAMELEN},
                 {"GetExtLen", "SetExtLen", &TCustData::EXTLEN},
                 {"GetKeta", "SetKeta", &TCustData::KETA},
                 {"GetCompKeta", "SetCompKeta", &TCustData::COMPKETA}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.set);
        // The calls below target window 2, so pane1's field must end up as it started.
        const std::int32_t before = host.pane1.CustData().*c.field;
        Run({SetNum(GN(3), Num(-7)), Call(c.set, {Num(2), Num(31)}), Result(0), Call(c.get, {Num(2), GN(1)}),
             Call(c.set, {Num(3), Num(5)}), Result(2), Call(c.get, {Num(0), GN(3)}), Result(4),
             Call(c.set, {Num(2), Num(-1)}), Call(c.set, {Num(2), Num(0x100000005LL)}), Call(c.get, {Num(2), GN(5)})});
        EXPECT_EQ(G(0), 1);
        EXPECT_EQ(G(1), 31);
        EXPECT_EQ(G(2), 0);
        EXPECT_EQ(G(3), -7);  // left alone
        EXPECT_EQ(G(4), 0);
        // -1 and a value beyond 32 bits are both ignored; the latter would become 5 if cut to 32
        // bits.
        EXPECT_EQ(G(5), 31);  // negative and overlong widths are ignored
        EXPECT_EQ(host.pane1.CustData().*c.field, before);
    }

    Run({Call("SetUnderLineMode", {Num(1), Num(1)}), Result(0), Call("GetUnderLineMode", {Num(1), GN(1)}),
         Call("SetUnderLineMode", {Num(4), Num(1)}), Result(2), Call("GetUnderLineMode", {Num(2), GN(3)})});
    // Window 1 accepts the mode and reads back 1; window 4 is refused, and window 2 still reads 0.
    EXPECT_EQ((std::vector<std::int64_t>{G(0), G(1), G(2), G(3)}), (std::vector<std::int64_t>{1, 1, 0, 0}));

    // The flag comes first and the window second; here success is 0 and a bad window gives 1.
    Run({SetNum(GN(1), Num(9)), Call("SetSingleColumn", {Num(1), Num(2)}), Result(0),
         Call("GetSingleColumn", {GN(2), Num(2)}), Call("GetSingleColumn", {GN(1), Num(3)}), Result(3),
         Call("SetSingleColumn", {Num(1), Num(0)}), Result(4)});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(2), 1);
    EXPECT_EQ(G(1), 9);  // window 3: the output is left alone
    EXPECT_EQ(G(3), 1);
    EXPECT_EQ(G(4), 1);
    // Only window 2 was switched on; the call for window 0 changed nothing.
    EXPECT_FALSE(layout.singleColumn[0]);
    EXPECT_TRUE(layout.singleColumn[1]);
}

TEST_F(WindowBuiltins, MaskInputProgramDirectoryAndSystemServices)
{
    // The first dialog answers "*.c" and the second is cancelled.
    layout.maskAnswers = {std::string("*.c"), std::nullopt};
    Run({Call("InputRegMask", {GS(0)}), SetStr(GS(1), Str("kept")), Call("InputRegMask", {GS(1)})});
    EXPECT_EQ(S(0), "*.c");
    // A cancelled dialog leaves the string as it was.
    EXPECT_EQ(S(1), "kept");
    ASSERT_EQ(layout.calls.size(), 2u);
    // Each call passes a history name, recorded after "mask ".
    EXPECT_EQ(layout.calls[0].rfind("mask ", 0), 0u);

    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir = exe;
    // The directory of the running test program, without a trailing backslash.
    dir.resize(dir.rfind('\\'));
    Run({Call("GetVELKDir", {GS(0)}), Call("GetSystemMetrics", {GN(0), Num(SM_CXSCREEN)}),
         Call("GetSystemMetrics", {GN(1), Num(0x100000000LL)}), Call("Sleep", {Num(-5)}), Call("Sleep", {Num(1)})});
    EXPECT_EQ(S(0), dir);
    EXPECT_EQ(G(0), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(G(1), 0);
}
