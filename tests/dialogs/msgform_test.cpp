// The message box: layout from the widths of its own font, the keys, the
// answers; the menu dialog and the text viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/dialogdriver.h"
#include "dialogs/dialogmetrics.h"
#include "dialogs/menuform.h"
#include "dialogs/msgform.h"
#include "dialogs/textviewform.h"

namespace {

// Width of a single line in the font, measured here independently.
int LineWidth(HFONT font, const std::string& s)
{
    // Measures on a memory DC compatible with the screen, so the width does not depend on any
    // window of the form; the previous object is selected back before the DC is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Only the horizontal extent is returned and a line break is not measured as one, which is why
    // the message is split at each \r\n before it is measured.
    return size.cx;
}

// Buttons are measured without their accelerator marks, so "&OK" is measured as "OK"; every '&' is
// removed, not only the first.
std::string WithoutAmpersand(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
    return s;
}

RECT BoundsOf(TWindow& w) { return w.Bounds(); }

// Edges are inclusive, so a rectangle equal to outer counts as inside.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// IntersectRect gives an empty result for rectangles that only touch at an edge, so an icon that
// ends exactly where the message starts does not count as overlapping.
bool Overlap(const RECT& a, const RECT& b)
{
    RECT r;
    return IntersectRect(&r, &a, &b) != 0;
}

// The name is cut to fit the 64-byte buffer, which is zeroed first so the result is always
// terminated.
std::string ClassOf(HWND h)
{
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    return cls;
}

// Every box in these tests has the same caption; icon and default button are 0 unless given.
TMsgBoxSpec Box(const std::string& text, std::vector<std::string> buttons, int icon = 0, int defaultButton = 0)
{
    TMsgBoxSpec desc;
    desc.caption = "確認";
    desc.text = text;
    desc.buttons = std::move(buttons);
    desc.icon = icon;
    desc.defaultButton = defaultButton;
    return desc;
}

}  // namespace

// Every expected size is recomputed from the form's own font, so the checks hold whatever font and
// screen resolution the machine has; icon codes 3 and 4 show an icon here, 0 and 7 do not.
TEST(MsgForm, LayoutFollowsTheMeasuredWidthsOfItsFont)
{
    struct TCase {
        std::string text;
        std::vector<std::string> buttons;
        int icon;
        bool iconShown;
    } cases[] = {
        {"保存しますか？", {"&OK"}, 7, false},
        {"ファイルを削除しますか？", {"&YES", "&NO", "&CANCEL"}, 3, true},
        {"a", {"とても長いボタンの表題(&A)", "&B", "&C", "&D", "&E"}, 0, false},
        {"一行目\r\n二行目はもっと長い行です", {"&OK", "CANCEL"}, 4, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        TMsgForm form(Box(c.text, c.buttons, c.icon), nullptr);
        EXPECT_EQ(ClassOf(form.Handle()), "TMsgForm");
        HFONT font = form.FontHandle();
        const TMsgLayout& l = form.Layout();
        RECT client = form.ClientRect();
        EXPECT_EQ(client.right, l.clientWidth);
        // The client area is exactly the layout's size, with nothing added by the window.
        EXPECT_EQ(client.bottom, l.clientHeight);

        // Buttons: |font height| + 12 high, 3 x height or the widest caption, + 8.
        int h = FontPixelHeight(font) + 12, widest = 3 * h;
        // Example: with a font 12 pixels high, h is 24 and widest starts at 72, so captions
        // narrower than 72 give buttons 80 wide; the long caption of the third case sets one width
        // for all five buttons.
        for (const std::string& b : c.buttons) widest = std::max(widest, LineWidth(font, WithoutAmpersand(b)));
        ASSERT_EQ(form.ButtonCount(), static_cast<int>(c.buttons.size()));
        // All buttons share one width, and each must start strictly right of the one before, so
        // neighbours never touch.
        for (int i = 0; i < form.ButtonCount(); ++i) {
            RECT r = BoundsOf(form.Button(i));
            EXPECT_EQ(r.right - r.left, widest + 8);
            EXPECT_EQ(r.bottom - r.top, h);
            EXPECT_TRUE(Inside(r, client));
            EXPECT_EQ(form.Button(i).Text(), c.buttons[static_cast<std::size_t>(i)]);
            if (i > 0) EXPECT_GT(r.left, BoundsOf(form.Button(i - 1)).right);
        }
        // The message is as wide as its longest line and clear of the buttons.
        int longest = 0;
        std::size_t start = 0;
        // The condition allows start == size, so a text ending in \r\n still measures an empty
        // last line and the loop ends on the npos from find.
        while (start <= c.text.size()) {
            std::size_t end = c.text.find("\r\n", start);
            // When end is npos, end - start wraps round, but substr clamps the count to the end of
            // the string, giving the rest of the text.
            longest = std::max(longest, LineWidth(font, c.text.substr(start, end - start)));
            if (end == std::string::npos) break;
            start = end + 2;
        }
        RECT m = BoundsOf(form.Message());
        EXPECT_EQ(m.right - m.left, longest);
        EXPECT_TRUE(Inside(m, client));
        EXPECT_LE(m.bottom, BoundsOf(form.Button(0)).top);
        EXPECT_EQ(form.Message().Text(), c.text);
        // The needed width is whichever is larger: the longest line plus icon width and 8 when an
        // icon shows, or n buttons of widest + 8 with 8 between them, n * (widest + 16) - 8. Then
        // 16 is added. Example: three 80-pixel buttons need 3 * 96 - 8 = 280, so a 200-pixel line
        // with no icon gives 296.
        int need = std::max(longest + (c.iconShown ? GetSystemMetrics(SM_CXICON) + 8 : 0),
                            static_cast<int>(c.buttons.size()) * (widest + 16) - 8) + 16;
        EXPECT_EQ(l.clientWidth, need);
        // An empty icon rectangle stands for no icon.
        EXPECT_EQ(l.icon.right > l.icon.left, c.iconShown);
        if (c.iconShown) EXPECT_FALSE(Overlap(l.icon, m));
    }
}

// Three ways to overflow: one long line that has spaces, 300 short lines, and 3000 characters with
// nowhere to break. Each must keep the window within the screen and the message inside its label,
// above the buttons.
TEST(MsgForm, ATextTooLongIsWrappedOrCutInsideItsLabel)
{
    std::string wide;
    for (int i = 0; i < 400; ++i) wide += "長い文章 ";
    std::string tall;
    for (int i = 0; i < 300; ++i) tall += "行 " + std::to_string(i) + "\r\n";
    for (const std::string& text : {wide, tall, std::string(3000, 'W')}) {
        TMsgForm form(Box(text, {"&OK", "&Cancel"}, 1), nullptr);
        RECT client = form.ClientRect(), m = BoundsOf(form.Message());
        EXPECT_LE(client.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(client.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_TRUE(Inside(m, client));
        // The message label's width is bounded by MaxTextWidth for the system icon width, whether
        // the text was wrapped or cut.
        EXPECT_LE(m.right - m.left, TMsgForm::MaxTextWidth(GetSystemMetrics(SM_CXICON)));
        EXPECT_LE(m.bottom, BoundsOf(form.Button(0)).top);
        EXPECT_FALSE(Overlap(m, form.Layout().icon));
    }
}

// Each case runs a real modal loop: the driver's steps run once Execute has started, and the
// answer is the 1-based number of the pressed button, or 0 when the box is dismissed.
TEST(MsgForm, KeysAndAnswers)
{
    struct TCase {
        const char* what;
        int defaultButton;
        std::function<void(TMsgForm&)> act;
        int answer;
    } cases[] = {
        {"Enter presses the default button", 1, [](TMsgForm& f) { PostKey(GetFocus(), VK_RETURN); }, 2},
        {"a default outside the buttons is the first", 7, [](TMsgForm& f) { PostKey(GetFocus(), VK_RETURN); }, 1},
        {"Escape answers 0", 0, [](TMsgForm& f) { PostKey(GetFocus(), VK_ESCAPE); }, 0},
        {"the close box answers 0", 0, [](TMsgForm& f) { PostMessageA(f.Handle(), WM_CLOSE, 0, 0); }, 0},
        {"Tab moves to the next button", 0,
         [](TMsgForm& f) {
             // The answer -2 is a marker rather than an answer: this case only posts Tab, the loop
             // below adds an Enter, and the press must land on the second button, answer 2.
             PostKey(GetFocus(), VK_TAB);
         },
         -2},
        {"an accelerator letter presses its button", 0, [](TMsgForm& f) { PostChar(GetFocus(), 'n'); }, 2},
        {"a click", 0, [](TMsgForm& f) { PostMessageA(f.Button(2).Handle(), BM_CLICK, 0, 0); }, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMsgForm form(Box("続けますか？", {"&YES", "&NO", "&CANCEL"}, -1, c.defaultButton), nullptr);
        TDialogDriver driver(form);
        HWND focusAtStart = nullptr;
        // Recorded in the first step, before the case acts, so it shows where focus lands as the
        // box opens.
        driver.Then([&] { focusAtStart = GetFocus(); });
        if (c.answer == -2) {
            driver.Then([&] { c.act(form); }).Then([&] { PostKey(GetFocus(), VK_RETURN); });
        } else {
            driver.Then([&] { c.act(form); });
        }
        driver.Start();
        int answer = form.Execute();
        // The expected first focus: the default button when it lies in 0..2, else the first
        // button. A default of 7 therefore focuses button 0, and Enter answers 1.
        int fallback = c.defaultButton >= 0 && c.defaultButton < 3 ? c.defaultButton : 0;
        EXPECT_EQ(focusAtStart, form.Button(fallback).Handle());
        EXPECT_EQ(answer, c.answer == -2 ? 2 : c.answer);
    }
}

// With an empty button list the form gets no window handle, and Execute answers -1 with no modal
// loop.
TEST(MsgForm, NoCaptionShowsNothingAndAnswersMinusOne)
{
    TMsgForm form(Box("text", {}), nullptr);
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_EQ(form.Execute(), -1);
}

// The step looks from the current index for the next item whose first character matches, case
// ignored, wrapping to the top: from 1, 'A' finds Apple at 0. close is set when only one item
// matches, as 'b' shows, and a character matching nothing gives -1.
TEST(MenuForm, OneKeySteps)
{
    const std::vector<std::string> items = {"Apple", "avocado", "Banana", "あ行", ""};
    struct TCase {
        int current;
        char ch;
        int index;
        bool close;
    } cases[] = {
        {0, 'a', 1, false}, {1, 'A', 0, false}, {-1, 'a', 0, false}, {0, 'b', 2, true},
        {2, 'z', -1, false}, {0, static_cast<char>(0x82), -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.ch));
        // The character is passed as unsigned, so a byte above 0x7F does not reach the function as
        // a negative value.
        TOneKeyStep s = OneKeyStep(items, c.current, static_cast<unsigned char>(c.ch));
        EXPECT_EQ(s.index, c.index);
        EXPECT_EQ(s.close, c.close);
    }
    EXPECT_EQ(OneKeyStep({}, -1, 'a').index, -1);
}

// Six one-letter items in three columns would make a narrow list, so it is widened to two button
// widths plus 60. That width is split into three equal columns by integer division, which may
// leave the columns a pixel or two short of the list.
TEST(MenuForm, NarrowColumnsAreWidenedToTheButtonsAndKeepOneWidth)
{
    TMenuSpec desc;
    desc.columns = 3;
    desc.rows = 2;
    desc.title = "選択";
    desc.items = {"a", "b", "c", "d", "e", "f"};
    TMenuForm form(desc, nullptr);
    EXPECT_EQ(ClassOf(form.Handle()), "TMenuForm");
    const TMenuLayout& l = form.Layout();
    int bw = BoundsOf(form.OkButton()).right - BoundsOf(form.OkButton()).left;
    EXPECT_EQ(l.listWidth, 2 * bw + 60);
    EXPECT_EQ(l.columnWidth, (2 * bw + 60) / 3);
    EXPECT_EQ(l.listHeight, 2 * form.List().ItemHeight());
    RECT ok = BoundsOf(form.OkButton()), cancel = BoundsOf(form.CancelButton());
    // The buttons start 8 pixels below the list.
    EXPECT_EQ(ok.top, BoundsOf(form.List()).bottom + 8);
    EXPECT_EQ(ok.left, form.ClientRect().right - cancel.right);  // the same margin both sides

    // Wide items: the column is the widest item and a space.
    desc.items = {"とても長いメニューの項目", "x"};
    // Two items in three columns: each column is the width of the longest item plus one trailing
    // space, measured in the list's own font, and the list is three such columns.
    TMenuForm wide(desc, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // The font is asked of the list control, not the form, because the items are drawn in the
    // list's font.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(wide.List().Handle(), WM_GETFONT, 0, 0)));
    SIZE s{};
    std::string item = "とても長いメニューの項目 ";
    GetTextExtentPoint32A(dc, item.data(), static_cast<int>(item.size()), &s);
    DeleteDC(dc);
    EXPECT_EQ(wide.Layout().columnWidth, s.cx);
    EXPECT_EQ(wide.Layout().listWidth, 3 * s.cx);
}

// The items are Apple, avocado and Banana; the answer is the 1-based number of the item taken, or
// 0 for a cancel.
TEST(MenuForm, KeysAndAnswers)
{
    struct TCase {
        const char* what;
        bool oneKey;
        std::vector<std::function<void(TMenuForm&)>> steps;
        int answer;
    } cases[] = {
        {"Enter takes the first item", false, {[](TMenuForm& f) { PostKey(f.List().Handle(), VK_RETURN); }}, 1},
        {"Down and Enter take the second", false,
         {[](TMenuForm& f) { PostKey(f.List().Handle(), VK_DOWN); },
          [](TMenuForm& f) { PostKey(f.List().Handle(), VK_RETURN); }},
         2},
        {"Escape answers 0", false, {[](TMenuForm& f) { PostKey(f.List().Handle(), VK_ESCAPE); }}, 0},
        {"one key: the only item closes at once", true, {[](TMenuForm& f) { PostChar(f.List().Handle(), 'b'); }}, 3},
        {"one key: a shared letter moves, Enter takes", true,
         {[](TMenuForm& f) { PostChar(f.List().Handle(), 'a'); },
          [](TMenuForm& f) { PostKey(f.List().Handle(), VK_RETURN); }},
         2},
        {"the Cancel button", false, {[](TMenuForm& f) { PostMessageA(f.CancelButton().Handle(), BM_CLICK, 0, 0); }}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMenuSpec desc;
        desc.items = {"Apple", "avocado", "Banana"};
        desc.oneKey = c.oneKey;
        TMenuForm form(desc, nullptr);
        TDialogDriver driver(form);
        // Each step is copied into its closure along with a reference to this iteration's form,
        // because the driver calls it later, from inside Execute.
        for (auto& step : c.steps) driver.Then([&form, step] { step(form); });
        driver.Start();
        EXPECT_EQ(form.Execute(), c.answer);
    }
}

TEST(MenuForm, AnEmptyListAnswersZero)
{
    TMenuSpec desc;
    TMenuForm form(desc, nullptr);
    TDialogDriver driver(form);
    // Escape is queued after Enter so the loop ends however Enter is handled; the answer must be 0
    // either way.
    driver.Then([&] { PostKey(form.List().Handle(), VK_RETURN); }).Then([&] { PostKey(form.List().Handle(), VK_ESCAPE); });
    driver.Start();
    EXPECT_EQ(form.Execute(), 0);
}

TEST(TextViewForm, ShowsTheTextReadOnlyInTheGivenClientSizeAndEscapeCloses)
{
    TTextViewSpec desc;
    desc.caption = "ログ";
    // 5000 characters on one line, then a second line; a line count of 2 shows the memo does not
    // wrap the long line.
    desc.text = std::string(5000, 'x') + "\r\n二行目";
    desc.clientWidth = 300;
    desc.clientHeight = 120;
    desc.centre = POINT{400, 300};
    TTextViewForm form(desc, nullptr);
    EXPECT_EQ(ClassOf(form.Handle()), "TTextViewForm");
    RECT c = form.ClientRect();
    EXPECT_EQ(c.right, 300);
    EXPECT_EQ(c.bottom, 120);
    RECT w;
    GetWindowRect(form.Handle(), &w);
    // Only the horizontal centre is checked against the given point.
    EXPECT_EQ(w.left + (w.right - w.left) / 2, 400);
    EXPECT_EQ(form.Memo().Text(), desc.text);
    EXPECT_EQ(form.Memo().LineCount(), 2);
    EXPECT_TRUE(GetWindowLongA(form.Memo().Handle(), GWL_STYLE) & ES_READONLY);
    TDialogDriver driver(form);
    // A typed 'q' comes before Escape; the text is compared again afterwards, so typing must not
    // change it.
    driver.Then([&] { PostChar(form.Memo().Handle(), 'q'); }).Then([&] { PostKey(form.Memo().Handle(), VK_ESCAPE); });
    driver.Start();
    form.Execute();
    EXPECT_EQ(form.Memo().Text(), desc.text);
}
