/*
 * Exercises the window layer with real Win32 windows and messages. Exceptions thrown from message
 * handlers, timer callbacks, the application's message hook and painting are caught and land in
 * the reports that TRecordedReports collects. The later tests cover time-paced pumping, aligned
 * layout, splitters, modal forms, status bar parts and canvas colours. Each test builds its own
 * form, wires handlers through On or callback fields, then sends or posts messages and drives them
 * through Pump before checking.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/controls.h"
#include "uifixture.h"

namespace {

class TTestForm : public TForm {
public:
    TTestForm(int w = 400, int h = 300)
    {
        Create("TVelkTestForm", "テスト");
        SetBounds(0, 0, w, h);
    }
};

TEST(WindowLayer, ExceptionsStopAtTheBarrierAndAreReported)
{
    // Gathers the reports made during the test into messages in the order they occur, which the
    // indices checked below rely on.
    TRecordedReports reports;
    TTestForm form;
    form.On(WM_APP, [](WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("壊れた"); });
    form.On(WM_APP + 1, [](WPARAM, LPARAM) -> LRESULT { throw 42; });
    // The sent message runs its handler at once, inside SendMessageA, while the posted one waits
    // in the queue until Pump. Both the direct and the queued path are covered, and a count of two
    // shows neither exception stopped the pump.
    SendMessageA(form.Handle(), WM_APP, 0, 0);
    PostMessageA(form.Handle(), WM_APP + 1, 0, 0);
    Pump();
    ASSERT_EQ(reports.messages.size(), 2u);
    EXPECT_EQ(reports.messages[0], "壊れた");
    EXPECT_FALSE(reports.messages[1].empty());

    TTimer timer;
    int fired = 0;
    // With a 1 ms interval the loop below gives the timer at most 200 rounds of about 5 ms each,
    // roughly one second.
    timer.SetInterval(1);
    timer.OnTimer = [&] {
        ++fired;
        timer.SetEnabled(false);
        throw std::runtime_error("タイマー");
    };
    timer.SetEnabled(true);
    for (int i = 0; i < 200 && !fired; ++i) {
        Sleep(5);
        Pump();
    }
    EXPECT_EQ(fired, 1);
    ASSERT_EQ(reports.messages.size(), 3u);
    EXPECT_EQ(reports.messages[2], "タイマー");

    // The application's hook is guarded too, and may take messages.
    int seen = 0;
    // Returning true takes the message before any window handles it, so WM_APP + 2 is counted
    // once. WM_APP + 3 throws out of the hook, and that report must still arrive.
    Application().OnMessage = [&](MSG& m) {
        if (m.message == WM_APP + 2) {
            ++seen;
            return true;
        }
        if (m.message == WM_APP + 3) throw std::runtime_error("フック");
        return false;
    };
    PostMessageA(form.Handle(), WM_APP + 2, 0, 0);
    PostMessageA(form.Handle(), WM_APP + 3, 0, 0);
    Pump();
    // The hook captures the local seen by reference, so it is cleared before this test's locals go
    // out of scope.
    Application().OnMessage = nullptr;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(reports.messages.back(), "フック");
}

class TFailingPanel : public TPanel {
protected:
    void Paint(HDC, const RECT&) override { throw std::runtime_error("描画失敗"); }
};

TEST(WindowLayer, AFailingPaintIsReportedOnceAndNotRepeated)
{
    TRecordedReports reports;
    TTestForm form;
    TFailingPanel panel;
    panel.Create(&form);
    panel.SetAlign(TAlign::Client);
    ShowWindow(form.Handle(), SW_SHOW);
    UpdateWindow(form.Handle());
    Pump();  // would spin for ever if the failed paint left the window invalid
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], "描画失敗");
}

TEST(WindowLayer, PumpingByTime)
{
    TTestForm form;
    int seen = 0;
    form.On(WM_APP + 5, [&](WPARAM, LPARAM) -> LRESULT { return ++seen; });
    Application().ProcessMessagesIfDue(1000);  // the first call pumps
    PostMessageA(form.Handle(), WM_APP + 5, 0, 0);
    // Far less than 1000 ms has passed since the pump above, so the call returns false without
    // pumping and the posted message stays queued.
    EXPECT_FALSE(Application().ProcessMessagesIfDue(1000));
    EXPECT_EQ(seen, 0);
    Sleep(60);
    // After 60 ms the 20 ms threshold has passed, so the call pumps, returns true and the handler
    // runs once.
    EXPECT_TRUE(Application().ProcessMessagesIfDue(20));
    EXPECT_EQ(seen, 1);
}

TEST(WindowLayer, AlignLayout)
{
    TTestForm form(400, 300);
    // Controls are laid out in creation order. Top ones stack from the top edge and Bottom ones
    // from the bottom edge. Left ones fill the band between them, and Client takes what is left. A
    // hidden control takes no room.
    TPanel top, bottom, left, client, hidden;
    top.Create(&form);
    top.SetHeight(20);
    top.SetAlign(TAlign::Top);
    hidden.Create(&form);
    hidden.SetHeight(50);
    hidden.SetVisible(false);
    hidden.SetAlign(TAlign::Top);
    bottom.Create(&form);
    bottom.SetHeight(10);
    bottom.SetAlign(TAlign::Bottom);
    left.Create(&form);
    left.SetWidth(50);
    left.SetAlign(TAlign::Left);
    client.Create(&form);
    client.SetAlign(TAlign::Client);

    RECT c = form.ClientRect();
    auto bounds = [](const TWindow& w) {
        RECT r = w.Bounds();
        return std::vector<long>{r.left, r.top, r.right, r.bottom};
    };
    // With a 20-high top and a 10-high bottom, left spans y 20 to c.bottom - 10, and client starts
    // at x 50, the width of left.
    EXPECT_EQ(bounds(top), (std::vector<long>{0, 0, c.right, 20}));
    EXPECT_EQ(bounds(bottom), (std::vector<long>{0, c.bottom - 10, c.right, c.bottom}));
    EXPECT_EQ(bounds(left), (std::vector<long>{0, 20, 50, c.bottom - 10}));
    EXPECT_EQ(bounds(client), (std::vector<long>{50, 20, c.right, c.bottom - 10}));

    hidden.SetVisible(true);  // takes its place below the first top control
    // Once shown, the 50-high panel fills y 20 to 70 and pushes the client's top from 20 down to
    // 70.
    EXPECT_EQ(bounds(hidden), (std::vector<long>{0, 20, c.right, 70}));
    EXPECT_EQ(bounds(client)[1], 70);

    // Resizing the form lays the children out again; a form of size 0 too.
    form.SetBounds(0, 0, 600, 500);
    c = form.ClientRect();
    EXPECT_EQ(bounds(client)[2], c.right);
    // A zero-size form leaves no client area; the pump only has to get through the resulting
    // layout.
    form.SetBounds(0, 0, 0, 0);
    Pump();
}

TEST(WindowLayer, SplitterResizesThePanelBeforeIt)
{
    TTestForm form(400, 300);
    TPanel left, right;
    TSplitter splitter;
    left.Create(&form);
    left.SetWidth(100);
    left.SetAlign(TAlign::Left);
    splitter.Create(&form);
    splitter.SetWidth(3);
    splitter.SetAlign(TAlign::Left);
    splitter.MinSize = 30;
    right.Create(&form);
    right.SetAlign(TAlign::Client);
    int moved = 0;
    splitter.OnMoved = [&] { ++moved; };

    // Left grows from 100 to 140. The 3-wide splitter then starts at 140 and the client panel at
    // 143.
    splitter.DragBy(40);
    EXPECT_EQ(left.Width(), 140);
    EXPECT_EQ(splitter.Bounds().left, 140);
    EXPECT_EQ(right.Bounds().left, 143);
    // A drag far to the left is clamped so left keeps MinSize 30; a drag far to the right stops
    // where right keeps 30. Every DragBy fires OnMoved, clamped ones included.
    splitter.DragBy(-1000);
    EXPECT_EQ(left.Width(), 30);
    splitter.DragBy(10000);
    EXPECT_EQ(right.Width(), 30);  // the other side keeps the minimum too
    EXPECT_EQ(moved, 3);
}

TEST(WindowLayer, ModalFormDisablesItsOwnerUntilClosed)
{
    TTestForm owner;
    TForm dialog;
    dialog.Create("TVelkTestDialog", "確認", owner.Handle(), WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dialog.SetBounds(10, 10, 200, 100);
    TLabel label;
    label.Create(&dialog, "ファイルを削除しますか？");
    TButton ok, cancel;
    ok.Create(&dialog, "OK", IDOK, true);
    cancel.Create(&dialog, "キャンセル", IDCANCEL);
    ok.SetBounds(10, 40, 80, 24);
    cancel.SetBounds(100, 40, 80, 24);
    bool ownerDisabledInside = false;
    int clicked = 0;
    ok.OnClick = [&] { ++clicked; };
    // This message is posted before ShowModal, so it is handled inside the modal loop. There it
    // records the owner's state and clicks OK, which ends that loop.
    dialog.On(WM_APP, [&](WPARAM, LPARAM) -> LRESULT {
        ownerDisabledInside = !IsWindowEnabled(owner.Handle());
        SendMessageA(ok.Handle(), BM_CLICK, 0, 0);
        return 0;
    });
    PostMessageA(dialog.Handle(), WM_APP, 0, 0);
    // ShowModal returns the id of the button that ended it. Afterwards the owner is enabled again
    // and the dialog is hidden.
    EXPECT_EQ(dialog.ShowModal(), IDOK);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(dialog.Visible());

    // Texts are real child windows that other programs can read.
    char cls[32], text[64];
    GetClassNameA(label.Handle(), cls, sizeof cls);
    GetWindowTextA(label.Handle(), text, sizeof text);
    EXPECT_STREQ(cls, "Static");
    EXPECT_STREQ(text, "ファイルを削除しますか？");

    // A close gives IDCANCEL; a refused close keeps the form open.
    int asked = 0;
    // The first query returns false (asked becomes 1) and refuses the first WM_CLOSE. The second
    // returns true, so the second close ends ShowModal with IDCANCEL.
    dialog.OnCloseQuery = [&] { return ++asked > 1; };
    PostMessageA(dialog.Handle(), WM_CLOSE, 0, 0);
    PostMessageA(dialog.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_EQ(asked, 2);
}

TEST(WindowLayer, StatusBarPartsAndTheirText)
{
    TTestForm form;
    TStatusBar bar;
    bar.Create(&form);
    bar.SetHeight(20);
    bar.SetAlign(TAlign::Bottom);
    // There are three parts: 40 wide, 60 wide and the rest, so part 2 starts at 40 + 60 = 100.
    bar.SetPartCount(3);
    bar.SetPartWidth(0, 40);
    bar.SetPartWidth(1, 60);
    bar.SetPartText(0, "Total");
    bar.SetPartText(1, "1,024 ", TTextAlign::Right);
    // Part texts are joined with tabs: "Total", "1,024 " and the empty third part give
    // "Total\t1,024 \t".
    EXPECT_EQ(bar.Text(), "Total\t1,024 \t");
    RECT last = bar.PartRect(2);
    EXPECT_EQ(last.left, 100);
    EXPECT_EQ(last.right, bar.ClientRect().right);

    TCapture plain(bar.Handle());
    // The background is expected in the button-face colour and text in the button-text colour,
    // which the pixel counts look for.
    int face = static_cast<int>(GetSysColor(COLOR_BTNFACE)), text = static_cast<int>(GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(plain.Pixel(bar.ClientRect().right - 1, 0), face);
    EXPECT_GT(plain.Count(RECT{0, 0, 40, 20}, text), 0);
    // Right-aligned text sits at the right of its part.
    EXPECT_GT(plain.Count(RECT{70, 0, 100, 20}, text), 0);
    // Part 1 covers x 40 to 100. Its right-aligned text leaves the first 15 columns free of ink.
    EXPECT_EQ(plain.Count(RECT{40, 0, 55, 20}, text), 0);

    // OnDrawPart replaces the default drawing of each part. Part 0 spans columns 0 to 39, so
    // column 0 holds the gradient's start colour and column 39 its end colour.
    bar.OnDrawPart = [](TCanvas& c, int, const RECT& r) {
        c.Gradient(r, 0x0000FF, 0xFF0000);
    };
    TCapture drawn(bar.Handle());
    EXPECT_EQ(drawn.Pixel(0, 5), 0x0000FF);
    EXPECT_EQ(drawn.Pixel(39, 5), 0xFF0000);
}

// Parts changed together are painted by the bar's next paint, and the
// window server's copy of the text (what other processes read) follows:
// after that paint, or at once for a hidden bar that will not paint.
TEST(WindowLayer, StatusBarPartsChangedTogetherAllRepaintAndTheirTextReachesOtherReaders)
{
    TTestForm form;
    form.SetVisible(true);
    TStatusBar bar;
    bar.Create(&form);
    bar.SetHeight(20);
    bar.SetAlign(TAlign::Bottom);
    bar.SetPartCount(4);
    // Parts 0 to 2 are 60 wide, so part i covers x 60*i to 60*(i+1); part 3 takes the rest.
    for (int i = 0; i < 3; ++i) bar.SetPartWidth(i, 60);
    Pump();
    UpdateWindow(bar.Handle());
    auto serverText = [&] {
        wchar_t text[128] = {};
        // InternalGetWindowText reads the text the system keeps for the window without sending the
        // window a message, which is what another process sees.
        InternalGetWindowText(bar.Handle(), text, 128);
        return std::wstring(text);
    };
    const int ink = static_cast<int>(GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(TCapture(bar.Handle(), true).Count(RECT{120, 0, 180, 20}, ink), 0);

    bar.SetPartText(0, "ab");
    bar.SetPartText(2, "cd");
    Pump();
    UpdateWindow(bar.Handle());
    // Four parts joined by tabs: "ab", "", "cd" and "" give "ab\t\tcd\t".
    EXPECT_EQ(serverText(), L"ab\t\tcd\t");
    EXPECT_EQ(bar.Text(), "ab\t\tcd\t");
    TCapture shown(bar.Handle(), true);
    EXPECT_GT(shown.Count(RECT{0, 0, 60, 20}, ink), 0);
    EXPECT_GT(shown.Count(RECT{120, 0, 180, 20}, ink), 0);
    EXPECT_EQ(shown.Count(RECT{60, 0, 120, 20}, ink), 0);

    bar.SetVisible(false);
    // A hidden bar does not paint, so the server's copy must already hold "ef" as soon as this
    // call returns.
    bar.SetPartText(1, "ef");
    EXPECT_EQ(serverText(), L"ab\tef\tcd\t");
}

TEST(WindowLayer, MinusOneNeverReachesTheSystem)
{
    HDC mem = CreateCompatibleDC(nullptr);
    {
        TCanvas c(mem);
        c.SetTextColor(0x123456);
        // Passing kColorNone leaves the previous colour in place, both in the canvas's getters and
        // in the device context's text colour.
        c.SetTextColor(kColorNone);
        c.SetFillColor(0x00FF00);
        c.SetFillColor(kColorNone);
        EXPECT_EQ(c.TextColor(), 0x123456);
        EXPECT_EQ(c.FillColor(), 0x00FF00);
        EXPECT_EQ(GetTextColor(mem), static_cast<COLORREF>(0x123456));
    }
    DeleteDC(mem);
    // SystemColor wraps a system colour index, and ColorToRGB turns it back into the same value
    // GetSysColor returns.
    EXPECT_EQ(ColorToRGB(SystemColor(COLOR_WINDOW)), GetSysColor(COLOR_WINDOW));
}

}  // namespace
