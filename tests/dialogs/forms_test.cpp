// The pattern input and the sort-set and view-item editors headless:
// posted keys and clicks, their results, and layouts that follow the
// measured texts.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialogs/formparts.h"
#include "dialogs/reginpform.h"
#include "dialogs/setlistforms.h"

namespace {

void Chars(HWND h, const char* text)
{
    for (const char* c = text; *c; ++c) PostMessageA(h, WM_CHAR, static_cast<unsigned char>(*c), 0);
}
void Key(HWND h, WPARAM key) { PostMessageA(h, WM_KEYDOWN, key, 0); }
HWND EditOf(HWND combo) { return GetWindow(combo, GW_CHILD); }

std::string Class(HWND h)
{
    char cls[64];
    GetClassNameA(h, cls, sizeof cls);
    return cls;
}

RECT Rect(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

}  // namespace

TEST(RegInpForm, LooksAndLayout)
{
    const std::string longPrompt = "マークするファイルを指定してください。とても長い説明がここに続いて一行では収まらないかもしれない";
    TRegInpForm form;
    form.Build(nullptr, longPrompt, "a*\r\nb*\r\n", true, 0);
    EXPECT_EQ(Class(form.Handle()), "TRegInpForm");
    EXPECT_EQ(form.Text(), "正規表現の入力");
    EXPECT_EQ(ControlText(form.PromptLabel()), longPrompt);
    EXPECT_EQ(ControlText(form.OkButton()), "&OK");
    EXPECT_EQ(ControlText(form.CancelButton()), "&Cancel");
    EXPECT_EQ(SendMessageA(form.Combo(), CB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(IsWindowVisible(form.DirsBox()) || (GetWindowLongA(form.DirsBox(), GWL_STYLE) & WS_VISIBLE));
    // The prompt fits its label, the label the form; the buttons do not
    // overlap and stay inside.
    const SIZE text = TextExtent(form.PromptLabel(), reinterpret_cast<HFONT>(SendMessageA(form.PromptLabel(), WM_GETFONT, 0, 0)), longPrompt);
    EXPECT_GE(Rect(form.PromptLabel()).right - Rect(form.PromptLabel()).left, text.cx);
    const RECT client = form.ClientRect();
    POINT lr{Rect(form.CancelButton()).right, Rect(form.CancelButton()).bottom};
    ScreenToClient(form.Handle(), &lr);
    EXPECT_LE(lr.x, client.right);
    EXPECT_LE(lr.y, client.bottom);
    EXPECT_LE(Rect(form.OkButton()).right, Rect(form.CancelButton()).left);
    EXPECT_GE(Rect(form.OkButton()).top, Rect(form.DirsBox()).bottom);

    TRegInpForm mask;
    mask.Build(nullptr, "ignored", "", false, 1);
    EXPECT_EQ(ControlText(mask.PromptLabel()), kMaskPrompt);
    EXPECT_FALSE(GetWindowLongA(mask.DirsBox(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(ControlText(mask.OkButton()), "&Yes");
    EXPECT_EQ(ControlText(mask.CancelButton()), "&No");
}

TEST(RegInpForm, APromptTooLongWrapsInsteadOfWideningTheForm)
{
    std::string prompt;
    for (int i = 0; i < 60; ++i) prompt += "長い説明文 ";
    TRegInpForm form;
    form.Build(nullptr, prompt, "", true, 0);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(form.PromptLabel(), WM_GETFONT, 0, 0));
    const SIZE one = TextExtent(form.PromptLabel(), font, prompt);
    const RECT label = Rect(form.PromptLabel());
    EXPECT_LT(label.right - label.left, one.cx);
    EXPECT_EQ(label.bottom - label.top, WrappedHeight(form.PromptLabel(), font, prompt, label.right - label.left));
    EXPECT_GT(label.bottom - label.top, 2 * one.cy);
    // What follows starts below the whole prompt.
    EXPECT_GE(Rect(form.Combo()).top, label.bottom);
    EXPECT_LE(form.Bounds().right - form.Bounds().left, GetSystemMetrics(SM_CXSCREEN));
}

TEST(RegInpForm, KeysAndResults)
{
    {
        TRegInpForm form;
        form.Build(nullptr, "p", "h1\r\nh2", true, 0);
        Key(EditOf(form.Combo()), VK_RETURN);  // empty: nothing
        Chars(EditOf(form.Combo()), "\\.txt$");
        PostMessageA(form.DirsBox(), BM_CLICK, 0, 0);
        Key(EditOf(form.Combo()), VK_RETURN);
        EXPECT_TRUE(form.Execute());
        EXPECT_EQ(form.Pattern, "\\.txt$");
        EXPECT_TRUE(form.DirsToo);
        // The history goes with the dialog.
        EXPECT_EQ(SendMessageA(form.Combo(), CB_GETCOUNT, 0, 0), 0);
    }
    {
        TRegInpForm form;
        form.Build(nullptr, "p", "", true, 0);
        Chars(EditOf(form.Combo()), "x");
        Key(EditOf(form.Combo()), VK_ESCAPE);
        EXPECT_FALSE(form.Execute());
    }
    {
        // OK with an empty text counts as Cancel.
        TRegInpForm form;
        form.Build(nullptr, "p", "", true, 0);
        PostMessageA(form.OkButton(), BM_CLICK, 0, 0);
        EXPECT_FALSE(form.Execute());
    }
}

TEST(SetSortSetsForm, KeysEditTheSortSet)
{
    TSetSortSetsForm form(ParseSortSet("NAME+,EXT+,NONE+"));
    form.Build(nullptr, 0);
    EXPECT_EQ(Class(form.Handle()), "TSetSortSetsForm");
    EXPECT_EQ(form.Text(), "ソートキーの設定");
    EXPECT_EQ(SendMessageA(form.UsedList(), LB_GETCOUNT, 0, 0), 4);  // three keys and "(new)"
    HWND used = form.UsedList();
    // Space toggles NAME, D moves it below EXT, Enter on "(new)" does nothing,
    // Enter removes NONE, then SIZE is inserted at the top.
    PostMessageA(used, LB_SETCURSEL, 0, 0);
    Key(used, VK_SPACE);
    Key(used, 'D');
    PostMessageA(used, LB_SETCURSEL, 3, 0);
    Key(used, VK_RETURN);
    PostMessageA(used, LB_SETCURSEL, 2, 0);
    Key(used, VK_RETURN);
    PostMessageA(used, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The unused list is sorted by key: SIZE is its row for code 8 minus
    // the keys before it that are in use (NAME, EXT; NONE came back).
    PostMessageA(form.UnusedList(), LB_SETCURSEL, 6, 0);
    Key(form.UnusedList(), VK_RETURN);
    PostMessageA(form.OkButton(), BM_CLICK, 0, 0);
    ASSERT_TRUE(form.Execute());
    EXPECT_EQ(SortSetText(form.Result()), "SIZE+,EXT+,NAME-,NONE+");
}

TEST(SetSortSetsForm, ResetAndEscape)
{
    TSetSortSetsForm form(ParseSortSet("NAME+"));
    form.Build(nullptr, 1);
    EXPECT_EQ(ControlText(form.OkButton()), "&Yes");
    PostMessageA(form.UsedList(), LB_SETCURSEL, 0, 0);
    Key(form.UsedList(), VK_RETURN);
    PostMessageA(form.ResetButton(), BM_CLICK, 0, 0);
    Key(form.UsedList(), VK_ESCAPE);
    EXPECT_FALSE(form.Execute());
    EXPECT_EQ(SortSetText(form.Result()), "NAME+,NONE+");
    EXPECT_EQ(SendMessageA(form.UsedList(), LB_GETCOUNT, 0, 0), 3);
}

TEST(SetViewItemForm, SixteenItemsAtMost)
{
    TSetViewItemForm form(ParseViewItems("viLFN"));
    std::vector<std::string> messages;
    form.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
    form.Build(nullptr, 0);
    EXPECT_EQ(Class(form.Handle()), "TSetViewItemForm");
    for (int i = 0; i < 16; ++i) {
        PostMessageA(form.UnusedList(), LB_SETCURSEL, 0, 0);
        Key(form.UnusedList(), VK_RETURN);
    }
    // Shift is not held: Space moves the first item down.
    PostMessageA(form.UsedList(), LB_SETCURSEL, 0, 0);
    Key(form.UsedList(), VK_SPACE);
    PostMessageA(form.OkButton(), BM_CLICK, 0, 0);
    ASSERT_TRUE(form.Execute());
    EXPECT_EQ(messages, (std::vector<std::string>{kListFullText}));
    EXPECT_EQ(ViewItemCount(form.Result()), 16);
}
