// The pane builtins on the recording host: what they report while the
// main window has no pane control wired, the directory watcher's reload
// applied when a run ends, Update within a run, and the main window's own
// parts (the incremental search box, a view shown in place of the list).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "interpreter/vtlfixture.h"
#include "panes/completekey.h"
#include "panes/dirreader.h"
#include "panes/panecontrolimpl.h"
#include "panes/panedirectory.h"
#include "panes/unclistbox.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "support/testsupport.h"

using namespace interpreter;
using namespace kb;

class PaneBuiltins : public TVtlTest {
protected:
    TTempDir dir;
    TDirLister lister;
    std::unique_ptr<TPaneDirectory> directory;
    std::unique_ptr<TPaneControlImpl> control;

    void SetUp() override { Globals(3, 2); }
    void TearDown() override
    {
        host.controls[0] = nullptr;
        control.reset();
        directory.reset();
    }
    // Window 1 shows the temporary folder, watched every 100 ms.
    void Wire(TPaneControlHooks hooks = {})
    {
        TPaneDirOptions options;
        options.CHECKSPAN = 100;
        options.setCurrentDirectory = [](const std::string&) {};
        directory = std::make_unique<TPaneDirectory>(host.pane1, lister, nullptr, 1, options);
        hooks.showMessage = [this](const std::string& text) { host.ShowSimpleMessage(text); };
        control = std::make_unique<TPaneControlImpl>(*directory, 1, nullptr, hooks);
        host.controls[0] = control.get();
        ASSERT_EQ(directory->ChangePaneDirectory(dir.Path(), false).message, "");
    }
    bool Listed(const std::string& name) const
    {
        for (int i = 0; i < host.pane1.EntryCount(); ++i)
            if (host.pane1.EntryAt(i)->FileName() == name) return true;
        return false;
    }
    Lines Run(const std::vector<TCode>& statements)
    {
        host.lines.clear();
        return Init(statements);
    }
};

TEST_F(PaneBuiltins, WithoutAPaneControlTheBuiltinsThatNeedOneAreUndefined)
{
    const struct {
        const char* name;
        std::int32_t id;
        TCode call;
    } cases[] = {
        {"CursorUp", ProcId("CursorUp"), Call("CursorUp")},
        {"CursorNext", ProcId("CursorNext"), Call("CursorNext")},
        {"SetCursor", ProcId("SetCursor"), Call("SetCursor", {Num(0)})},
        {"GetCursorRect", ProcId("GetCursorRect"), Call("GetCursorRect", {Num(0), GN(0), GN(1), GN(2), GN(0)})},
        {"GetWindowAndCursor", ProcId("GetWindowAndCursor"), Call("GetWindowAndCursor", {GN(0), GN(1), Num(0), Num(0)})},
        {"ChDir", ProcId("ChDir"), Call("ChDir", {Str("C:\\")})},
        {"ChDirEx", ProcId("ChDirEx"), Call("ChDirEx", {Str("C:\\"), Str("NAME+"), Str("viLFN")})},
        {"ChArcDir", ProcId("ChArcDir"), Call("ChArcDir", {Num(2), Str("a")})},
        {"CheckDir", ProcId("CheckDir"), Call("CheckDir", {Str("C:\\")})},
        {"Update", ProcId("Update"), Call("Update", {Num(1)})},
        {"SetNoDivDirExt", ProcId("SetNoDivDirExt"), Call("SetNoDivDirExt", {Num(1), Num(1)})},
        {"IncrementalSearch", ProcId("IncrementalSearch"), Call("IncrementalSearch", {Str("a"), Num(0)})},
        {"SetArchive", ProcId("SetArchive"), Call("SetArchive", {Num(2), Str("a.zip"), Str(""), Num(1)})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({c.call}), Lines{GrammarError("未定義の手続き文 : " + Hex8(c.id))}) << c.name;
    }
    // Checked before anything is asked of the pane.
    EXPECT_EQ(Run({Call("Update", {Num(3)})}), Lines{GrammarError("窓の指定が不正です : 3")});
    EXPECT_EQ(Run({Call("SetNoDivDirExt", {Num(3), Num(1)}), SetNum(GN(0), SysNum("#_RESULT"))}), Lines{});
    EXPECT_EQ(G(0), 0);
}

TEST_F(PaneBuiltins, ChangesSeenByTheWatcherDuringARunShowWhenItEnds)
{
    Wire();
    ASSERT_FALSE(Listed("new.txt"));
    bool written = false, listedInRun = true;
    host.onPump = [&] {
        if (written) return;
        written = true;
        WriteBytes(dir.File("new.txt"), "n");
        // Long enough for the watcher to see the folder quiet again.
        for (int i = 0; i < 40 && !(directory->Watcher() && directory->Watcher()->Changed()); ++i) Sleep(50);
        listedInRun = Listed("new.txt");
    };
    EXPECT_EQ(Run({SetNum(GN(0), Num(1)), SetNum(GN(1), Num(2))}), Lines{});
    EXPECT_TRUE(written);
    EXPECT_FALSE(listedInRun);
    EXPECT_TRUE(Listed("new.txt"));
}

TEST_F(PaneBuiltins, UpdateReadsTheWindowAgainAtOnceAndRetakesTheMarkSnapshot)
{
    Wire();
    host.onPump = [&] {
        if (!PathExists(dir.File("late.txt"))) WriteBytes(dir.File("late.txt"), "l");
    };
    // The snapshot taken before Update holds the cursor entry "."; the one
    // after it the marked new file.
    EXPECT_EQ(Run({Call("GetMarkFILENAME", {Num(1), GS(0), Num(0)}),
                   Call("Update", {Num(1)}), SetNum(GN(0), SysNum("#_RESULT")),
                   Call("FileFindStr", {GN(1), Str("^late"), Num(0), Num(0)}),
                   Call("Mark", {GN(1)}), Call("ReloadMarkInfo", {Num(1)}),
                   Call("GetMarkFILENAME", {Num(1), GS(1), Num(0)})}),
              Lines{});
    EXPECT_EQ(S(0), ".");
    EXPECT_EQ(G(0), 1);
    EXPECT_GT(G(1), 1);
    EXPECT_EQ(S(1), "late.txt");
}

TEST_F(PaneBuiltins, TheMainWindowsPartsThroughItsHooks)
{
    std::string searched;
    TPaneControlHooks hooks;
    hooks.startIncrementalSearch = [&](const std::string& text) {
        searched = text;
        return true;
    };
    hooks.viewContains = [](POINT p) { return p.x < 10; };
    Wire(hooks);
    EXPECT_EQ(Run({Call("IncrementalSearch", {Str("表"), Num(99)}),
                   Call("GetWindowAndCursor", {GN(0), GN(1), Num(5), Num(5)})}),
              Lines{});
    EXPECT_EQ(searched, "表");
    // The view shown in place of the list answers before the list.
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(G(1), -1);
}

TEST_F(PaneBuiltins, TheCompletionKeyKeepsOnlyAltCtrlAndShift)
{
    EXPECT_EQ(Run({Call("SetFilenameCompleteKey", {Num(9), Num(0xFF)}),
                   Call("GetFilenameCompleteKey", {GN(0), GN(1)})}),
              Lines{});
    EXPECT_EQ(G(0), 9);
    EXPECT_EQ(G(1), 7);
    EXPECT_TRUE(FilenameCompleteKey().Matches(9, true, true, true));
    EXPECT_FALSE(FilenameCompleteKey().Matches(9, true, false, true));
    Run({Call("SetFilenameCompleteKey", {Num(0), Num(2)}), Call("GetFilenameCompleteKey", {GN(0), GN(1)})});
    EXPECT_EQ(G(0), 0);
    EXPECT_FALSE(FilenameCompleteKey().Matches(0, false, true, false));
}

// With the pane's list box in a window: rectangles and points in the
// window's client coordinates, and a cursor that steps off the page
// scrolls the list.
TEST_F(PaneBuiltins, GeometryOfTheListBoxInItsWindow)
{
    for (int i = 0; i < 40; ++i) WriteBytes(dir.File("f" + std::to_string(100 + i) + ".txt"), "f");
    TForm form;
    form.Create("TVelkTestPaneControlForm", "pane");
    TUNCListBox box;
    box.Create(&form);
    box.SetPaneFont("ＭＳ ゴシック", 9);
    box.SetPane(&host.pane1);
    TPaneControlHooks hooks;
    hooks.mainWindow = form.Handle();
    Wire(hooks);
    control->SetListBox(&box);
    form.SetBounds(0, 0, 800, 600);
    // The list overflows: its horizontal scroll bar takes room below the rows.
    box.SetBounds(50, 30, box.ColumnWidth() * 2 + 4, box.ItemHeight() * 5 + 4 + GetSystemMetrics(SM_CYHSCROLL));
    ShowWindow(form.Handle(), SW_SHOW);
    Application().ProcessMessages();
    const int rows = host.pane1.Rows(), page = host.pane1.Page();
    ASSERT_EQ(rows, 5);
    ASSERT_EQ(page, 10);

    RECT item = box.ItemRect(7), r{};
    ASSERT_TRUE(control->EntryRect(7, r));
    POINT origin{0, 0};
    MapWindowPoints(box.Handle(), form.Handle(), &origin, 1);
    EXPECT_EQ(r.left, item.left + origin.x);
    EXPECT_EQ(r.top, item.top + origin.y);
    EXPECT_EQ(r.bottom - r.top, box.ItemHeight());
    EXPECT_FALSE(control->EntryRect(page, r));

    int index = -9;
    EXPECT_EQ(control->HitTest(POINT{(item.left + item.right) / 2 + origin.x, item.top + 1 + origin.y}, index),
              TPaneControl::kHitList);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(control->HitTest(POINT{origin.x - 5, origin.y + 5}, index), TPaneControl::kHitNone);

    // The last entry of the page, then one step down: a column further.
    control->SetCursor(page - 1);
    control->CursorDown();
    EXPECT_EQ(control->CursorIndex(), page);
    EXPECT_EQ(control->TopIndex(), rows);
    control->CursorUp();
    control->CursorUp();
    control->CursorUp();
    control->CursorUp();
    control->CursorUp();
    control->CursorUp();
    EXPECT_EQ(control->CursorIndex(), rows - 1);
    EXPECT_EQ(control->TopIndex(), 0);

    // The builtin answers in the same coordinates.
    EXPECT_EQ(Run({Call("GetCursorRect", {Num(7), GN(0), GN(1), GN(2), GN(2)})}), Lines{});
    EXPECT_EQ(G(0), item.left + origin.x);
    EXPECT_EQ(G(1), item.top + origin.y);
    control->SetListBox(nullptr);
    box.SetPane(nullptr);
}
