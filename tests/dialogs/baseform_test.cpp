// The #DLG form headless: built from a description, driven by posted keys
// and clicks, its dialog result and the values it writes back.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>

#include "dialogs/baseform.h"
#include "panes/completekey.h"
#include "platform/ui/application.h"

namespace {

// Builds one part with the given kind and bounds; hasResult is set for every kind except Button,
// Label, GroupBox and Bevel, the kinds that write no value back.
TUserPart Part(TUserPartKind kind, int left, int top, int width, int height)
{
    TUserPart p;
    p.kind = kind;
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
    p.hasResult = kind != TUserPartKind::Button && kind != TUserPartKind::Label && kind != TUserPartKind::GroupBox &&
                  kind != TUserPartKind::Bevel;
    return p;
}

// Edit (RET 5), button VALUE 7, button cancelling, multi list box, radio
// group in a group box, check box, one-key list box (ONEKEY 9), combo box.
enum { kEdit, kOk, kCancel, kMulti, kGroup, kRadio, kCheck, kOneKey, kCombo, kLabel };

// The parts are pushed in the same order as the enum above, so kEdit, kRadio and the other names
// index both d.parts and the form's PartHandle.
TUserDialog Sample()
{
    TUserDialog d;
    d.hasDialogPart = true;
    // With clientSize set, the 400 by 300 becomes the client area rather than the outer window, as
    // the first test checks.
    d.clientSize = true;
    d.width = 400;
    d.height = 300;
    d.caption = "ユーザーダイアログ";
    d.fontName = "ＭＳ ゴシック";
    d.fontSize = 9;
    d.parts.push_back(Part(TUserPartKind::Edit, 10, 10, 200, 20));
    d.parts.back().ret = 5;
    d.parts.push_back(Part(TUserPartKind::Button, 220, 10, 75, 25));
    d.parts.back().caption = "&OK";
    d.parts.back().value = 7;
    d.parts.push_back(Part(TUserPartKind::Button, 300, 10, 75, 25));
    d.parts.back().caption = "取消";
    d.parts.push_back(Part(TUserPartKind::ListBox, 10, 40, 120, 80));
    d.parts.back().multi = true;
    // Items are separated by "\r\n", so this list box holds three rows with indices 0, 1 and 2.
    d.parts.back().items = "zero\r\none\r\ntwo";
    d.parts.push_back(Part(TUserPartKind::GroupBox, 140, 40, 250, 120));
    d.parts.back().caption = "グループ";
    d.parts.push_back(Part(TUserPartKind::RadioButton, 5, 15, 200, 90));
    // parent names the group box by its index in parts, so this part's left and top of 5 and 15
    // are offsets from the group box's corner at (140, 40).
    d.parts.back().parent = kGroup;
    d.parts.back().items = "左\r\n中\r\n右";
    d.parts.back().columns = 2;
    // number is the index of the chosen radio item; clicking the third item later makes it 2.
    d.parts.back().number = 1;
    d.parts.push_back(Part(TUserPartKind::CheckBox, 10, 170, 120, 17));
    d.parts.back().caption = "確認する";
    d.parts.push_back(Part(TUserPartKind::ListBox, 10, 190, 120, 80));
    d.parts.back().items = "apple\r\nBanana\r\nblue\r\ncherry";
    d.parts.back().oneKey = true;
    // With oneKey, a typed letter that matches exactly one item closes the dialog with
    // oneKeyValue: "C" matches only "cherry", while "b" matches both "Banana" and "blue".
    d.parts.back().oneKeyValue = 9;
    d.parts.push_back(Part(TUserPartKind::ComboBox, 140, 170, 145, 20));
    d.parts.back().text = "初期";
    // The two history entries become the combo box's list, so CB_GETCOUNT reports 2.
    d.parts.back().history = "h1\r\nh2";
    d.parts.push_back(Part(TUserPartKind::Label, 140, 200, 50, 13));
    // The caption is far wider than the 50 pixels given, and the label must keep that width.
    d.parts.back().caption = "とても長いラベルの文字列はこの幅には入りきらない";
    return d;
}

// Builds the form, lets drive() post its input, runs it.
int RunForm(TUserDialog& d, const std::function<void(TBaseForm&)>& drive)
{
    // The form is built over d, and after Execute the tests read the values it wrote back from
    // d.parts, which is why d is passed by non-const reference.
    TBaseForm form(d);
    form.Build(nullptr, POINT{0, 0});
    // drive only posts messages; they queue up and are handled in posting order once Execute runs
    // its modal loop.
    drive(form);
    return form.Execute();
}

void Char(HWND h, const char* text)
{
    // Each byte goes as its own WM_CHAR, cast through unsigned char so bytes above 0x7F do not
    // become negative WPARAMs.
    for (const char* c = text; *c; ++c) PostMessageA(h, WM_CHAR, static_cast<unsigned char>(*c), 0);
}

// Only WM_KEYDOWN is posted, with lParam 0 and no matching WM_KEYUP.
void Key(HWND h, WPARAM key) { PostMessageA(h, WM_KEYDOWN, key, 0); }

}  // namespace

TEST(BaseForm, WindowClassCaptionSizesAndRealControls)
{
    TUserDialog d = Sample();
    TBaseForm form(d);
    form.Build(nullptr, POINT{30, 40});
    char cls[32];
    GetClassNameA(form.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TBaseForm");
    EXPECT_EQ(form.Text(), "ユーザーダイアログ");
    // CLIENTSIZE: the client area is what the program asked for.
    const RECT c = form.ClientRect();
    EXPECT_EQ(c.right - c.left, 400);
    EXPECT_EQ(c.bottom - c.top, 300);
    // The form's outer left edge is the x passed to Build.
    EXPECT_EQ(form.Bounds().left, 30);
    // Parts in a group box are placed from the group box's corner.
    RECT r;
    GetWindowRect(form.PartHandle(kEdit), &r);
    POINT edit{r.left, r.top};
    ScreenToClient(form.Handle(), &edit);
    EXPECT_EQ(edit.x, 10);
    EXPECT_EQ(edit.y, 10);
    EXPECT_EQ(r.right - r.left, 200);
    const std::vector<HWND>& radios = form.RadioButtons(kRadio);
    ASSERT_EQ(radios.size(), 3u);
    GetWindowRect(form.PartHandle(kRadio), &r);
    POINT radio{r.left, r.top};
    ScreenToClient(form.Handle(), &radio);
    // The radio group is placed at 145, the group box's 140 plus the part's own offset of 5; its
    // top of 55 is 40 plus 15.
    EXPECT_EQ(radio.x, 145);
    EXPECT_EQ(radio.y, 55);
    // Two columns: the third item heads the second column, below the
    // caption's line of the group's font.
    RECT r0, r2;
    GetWindowRect(radios[0], &r0);
    GetWindowRect(radios[2], &r2);
    EXPECT_EQ(r0.top, r2.top);
    EXPECT_GT(r2.left, r0.left);
    // The line height of the dialog font is measured here, because the first radio row must sit at
    // least one caption line below the top of its container.
    HDC dc = GetDC(form.Handle());
    HGDIOBJ old = SelectObject(dc, form.DialogFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(form.Handle(), dc);
    EXPECT_GE(r0.top - r.top, tm.tmHeight);
    // Texts are readable by other programs; a label too long keeps its own
    // bounds.
    GetClassNameA(form.PartHandle(kLabel), cls, sizeof cls);
    EXPECT_STREQ(cls, "Static");
    GetWindowRect(form.PartHandle(kLabel), &r);
    EXPECT_EQ(r.right - r.left, 50);
    GetClassNameA(form.PartHandle(kMulti), cls, sizeof cls);
    EXPECT_STREQ(cls, "ListBox");
    // The count is 2: the combo's list holds exactly the two history entries.
    EXPECT_EQ(SendMessageA(form.PartHandle(kCombo), CB_GETCOUNT, 0, 0), 2);
}

TEST(BaseForm, WithoutDialogPartTheFormKeepsItsOwnLook)
{
    TUserDialog d;
    d.parts.push_back(Part(TUserPartKind::Button, 0, 0, 75, 25));
    TBaseForm form(d);
    form.Build(nullptr, POINT{0, 0});
    // Without a dialog part, the caption and the 302 by 223 client area are the form's defaults,
    // whatever parts it has.
    EXPECT_EQ(form.Text(), "BaseForm");
    const RECT c = form.ClientRect();
    EXPECT_EQ(c.right - c.left, 302);
    EXPECT_EQ(c.bottom - c.top, 223);
}

TEST(BaseForm, ResultsOfKeysAndButtons)
{
    struct Case {
        const char* what;
        std::function<void(TBaseForm&)> drive;
        int result;
    };
    const Case cases[] = {
        {"Escape", [](TBaseForm& f) { Key(f.PartHandle(kEdit), VK_ESCAPE); }, -1},
        {"Enter with text closes with RET",
         [](TBaseForm& f) {
             Char(f.PartHandle(kEdit), "ab");
             Key(f.PartHandle(kEdit), VK_RETURN);
         },
         5},
        {"Enter in an empty edit does nothing",
         [](TBaseForm& f) {
             Key(f.PartHandle(kEdit), VK_RETURN);
             // The Escape is needed because the Enter leaves the dialog open, and without it
             // Execute would never return.
             Key(f.PartHandle(kEdit), VK_ESCAPE);
         },
         -1},
        {"button VALUE", [](TBaseForm& f) { PostMessageA(f.PartHandle(kOk), BM_CLICK, 0, 0); }, 7},
        {"button without VALUE cancels", [](TBaseForm& f) { PostMessageA(f.PartHandle(kCancel), BM_CLICK, 0, 0); }, -1},
        {"close box", [](TBaseForm& f) { PostMessageA(f.Handle(), WM_CLOSE, 0, 0); }, -1},
        {"one key, unique", [](TBaseForm& f) { Char(f.PartHandle(kOneKey), "C"); }, 9},
        {"one key, two hits then Escape",
         [](TBaseForm& f) {
             // "b" matches both "Banana" and "blue", so the dialog stays open until the Escape.
             Char(f.PartHandle(kOneKey), "b");
             Key(f.PartHandle(kOneKey), VK_ESCAPE);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Sample is built for each case, because the form writes its values back into d.
        TUserDialog d = Sample();
        // The edit is emptied so that the empty-edit case really starts empty and the Enter case
        // contains only "ab".
        d.parts[kEdit].text = "";
        EXPECT_EQ(RunForm(d, c.drive), c.result);
    }
}

TEST(BaseForm, ValuesAreReadBackAndTheHookRestored)
{
    bool previousSaw = false;
    // This hook is installed before the form exists; the form must pass on the messages it leaves
    // alone and restore this hook when Execute ends.
    Application().OnMessage = [&](MSG& msg) {
        if (msg.message == WM_APP + 7) previousSaw = true;
        return false;
    };
    TUserDialog d = Sample();
    const int result = RunForm(d, [](TBaseForm& f) {
        Char(f.PartHandle(kEdit), "xy");
        // Space toggles the current item of the multi list box.
        PostMessageA(f.PartHandle(kMulti), LB_SETCARETINDEX, 0, 0);
        Key(f.PartHandle(kMulti), VK_SPACE);
        PostMessageA(f.PartHandle(kMulti), LB_SETCARETINDEX, 2, 0);
        Key(f.PartHandle(kMulti), VK_SPACE);
        PostMessageA(f.RadioButtons(kRadio)[2], BM_CLICK, 0, 0);
        PostMessageA(f.PartHandle(kCheck), BM_CLICK, 0, 0);
        // Two items match "b", so the dialog does not close; the selection goes to index 1,
        // "Banana".
        Char(f.PartHandle(kOneKey), "b");
        // The previous hook still sees what the form leaves alone.
        PostMessageA(f.Handle(), WM_APP + 7, 0, 0);
        // The OK click is posted last, so every change above has been handled before the dialog
        // closes with VALUE 7.
        PostMessageA(f.PartHandle(kOk), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(previousSaw);
    EXPECT_EQ(d.parts[kMulti].selected, (std::vector<int>{0, 2}));
    EXPECT_EQ(UserListBoxResult(d.parts[kMulti]), "0\r\n2");
    EXPECT_EQ(d.parts[kRadio].number, 2);
    EXPECT_EQ(d.parts[kCheck].number, 1);
    EXPECT_EQ(d.parts[kOneKey].selected, (std::vector<int>{1}));
    EXPECT_EQ(d.parts[kCombo].text, "初期");
    // Only a search for "xy" is made, so the check does not depend on where the caret stood in the
    // edit's starting text.
    EXPECT_NE(d.parts[kEdit].text.find("xy"), std::string::npos);
    // The hook is the previous one again.
    MSG msg{};
    msg.message = WM_APP + 7;
    previousSaw = false;
    // Calling the hook directly after Execute must reach the test's lambda again, which shows the
    // form put the previous hook back.
    Application().OnMessage(msg);
    EXPECT_TRUE(previousSaw);
    // The hook is cleared because its lambda captures previousSaw by reference, and that variable
    // does not outlive this test.
    Application().OnMessage = nullptr;
}

TEST(BaseForm, AutoSelOffKeepsTheCaretWhenTabbedInto)
{
    for (bool autoSel : {true, false}) {
        SCOPED_TRACE(autoSel);
        TUserDialog d;
        d.parts.push_back(Part(TUserPartKind::Edit, 0, 0, 100, 20));
        d.parts.back().text = "abc";
        d.parts.push_back(Part(TUserPartKind::Edit, 0, 30, 100, 20));
        d.parts.back().text = "defg";
        d.parts.back().autoSel = autoSel;
        d.parts.back().curPos = 1;
        // Focus starts in the first edit, so the Tab moves it into the second.
        d.focus = 0;
        DWORD from = 99, to = 99;
        HWND focused = nullptr;
        TBaseForm form(d);
        form.Build(nullptr, POINT{0, 0});
        // This handler runs after the Tab has been handled, because it is posted after the Tab in
        // the same queue.
        form.On(WM_APP + 1, [&](WPARAM, LPARAM) -> LRESULT {
            focused = GetFocus();
            // EM_GETSEL writes the start and end of the selection; both start at 99, so a value
            // that was never written shows up.
            SendMessageA(form.PartHandle(1), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            return 0;
        });
        Key(form.PartHandle(0), VK_TAB);
        PostMessageA(form.Handle(), WM_APP + 1, 0, 0);
        Key(form.PartHandle(1), VK_ESCAPE);
        EXPECT_EQ(form.Execute(), kUserDialogCancel);
        EXPECT_EQ(focused, form.PartHandle(1));
        if (autoSel)
            EXPECT_EQ(to - from, 4u);
        else
            EXPECT_EQ(from, 1u);  // CURPOS kept
    }
}

TEST(BaseForm, EnterInAComboBox)
{
    // With text and RET the dialog closes; with the list dropped down Enter
    // only closes the list and keeps the text.
    TUserDialog d = Sample();
    d.parts[kCombo].ret = 6;
    // The combo box's child window is its edit; Enter there with the text "初期" and RET 6 closes
    // the dialog with 6.
    EXPECT_EQ(RunForm(d, [](TBaseForm& f) { Key(GetWindow(f.PartHandle(kCombo), GW_CHILD), VK_RETURN); }), 6);

    d = Sample();
    d.parts[kCombo].ret = 6;
    bool dropped = true, open = false;
    TBaseForm form(d);
    form.Build(nullptr, POINT{0, 0});
    form.On(WM_APP + 2, [&](WPARAM, LPARAM) -> LRESULT {
        dropped = SendMessageA(form.PartHandle(kCombo), CB_GETDROPPEDSTATE, 0, 0) != 0;
        // A ModalResult of 0 means the Enter left the dialog open.
        open = form.ModalResult == 0;
        return 0;
    });
    HWND edit = GetWindow(form.PartHandle(kCombo), GW_CHILD);
    // The list is dropped down first, so the following Enter only closes the list.
    PostMessageA(form.PartHandle(kCombo), CB_SHOWDROPDOWN, TRUE, 0);
    Key(edit, VK_RETURN);
    PostMessageA(form.Handle(), WM_APP + 2, 0, 0);
    Key(edit, VK_ESCAPE);
    EXPECT_EQ(form.Execute(), kUserDialogCancel);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(open);
    EXPECT_EQ(d.parts[kCombo].text, "初期");
}

TEST(BaseForm, FileNameCompletionInEditAndComboParts)
{
    char tmp[MAX_PATH] = {};
    GetTempPathA(sizeof tmp, tmp);
    // The process id makes the directory name unique; two files share the prefix "表ソ", and "表dir"
    // is the only directory.
    const std::string dir = std::string(tmp) + "velk_dlgcomp_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    CreateDirectoryA((dir + "表dir").c_str(), nullptr);
    for (const char* n : {"表ソ1.txt", "表ソ2.txt"}) {
        // Each file is created empty and its handle is closed at once.
        HANDLE h = CreateFileA((dir + n).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
    }
    const TCompleteKey saved = FilenameCompleteKey();
    // The global completion key is set to Tab with no modifier for this test, and the saved key is
    // put back after Execute.
    FilenameCompleteKey() = TCompleteKey{VK_TAB, 0};

    // Files only in the edit, directories only in the combo box; the second
    // edit does not complete, so Tab leaves it.
    TUserDialog d;
    d.parts.push_back(Part(TUserPartKind::Edit, 0, 0, 300, 20));
    d.parts.back().text = dir + "表";
    d.parts.back().fileNameComp = 1;
    d.parts.push_back(Part(TUserPartKind::ComboBox, 0, 30, 300, 20));
    d.parts.back().text = dir + "表";
    d.parts.back().fileNameComp = 2;
    d.parts.push_back(Part(TUserPartKind::Edit, 0, 60, 300, 20));
    d.focus = 0;
    TBaseForm form(d);
    form.Build(nullptr, POINT{0, 0});
    std::vector<std::string> seen;
    HWND focusAfterCtrlTab = nullptr;
    auto text = [](HWND h) {
        char b[MAX_PATH * 2] = {};
        GetWindowTextA(h, b, sizeof b);
        return std::string(b);
    };
    // The WPARAM picks whose text is recorded: 0 for the edit, 1 for the combo box.
    form.On(WM_APP + 3, [&](WPARAM w, LPARAM) -> LRESULT {
        seen.push_back(text(form.PartHandle(static_cast<int>(w))));
        return 0;
    });
    HWND edit = form.PartHandle(0), comboEdit = GetWindow(form.PartHandle(1), GW_CHILD);
    // Three Tabs visit both matching files and then come back to the first, so seen[2] equals
    // seen[0].
    for (int i = 0; i < 3; ++i) {
        Key(edit, VK_TAB);
        PostMessageA(form.Handle(), WM_APP + 3, 0, 0);
    }
    // Typing starts anew: nothing begins with this.
    Char(edit, "x");
    Key(edit, VK_TAB);
    PostMessageA(form.Handle(), WM_APP + 3, 0, 0);
    Key(comboEdit, VK_TAB);
    PostMessageA(form.Handle(), WM_APP + 3, 1, 0);
    // Ctrl+Tab moves on instead of completing.
    form.On(WM_APP + 4, [&](WPARAM down, LPARAM) -> LRESULT {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        // Setting the high bit 0x80 marks Ctrl as down in the thread's keyboard state; it is in
        // force only between the two WM_APP + 4 messages that surround the Tab.
        keys[VK_CONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
        if (!down) focusAfterCtrlTab = GetFocus();
        return 0;
    });
    PostMessageA(form.Handle(), WM_APP + 4, 1, 0);
    Key(comboEdit, VK_TAB);
    PostMessageA(form.Handle(), WM_APP + 4, 0, 0);
    // The Escape goes to part 2 because the Ctrl+Tab moved the focus there.
    Key(form.PartHandle(2), VK_ESCAPE);
    EXPECT_EQ(form.Execute(), kUserDialogCancel);
    FilenameCompleteKey() = saved;

    // Five records are expected: three from the loop, one after the "x", and one from the combo
    // box.
    ASSERT_EQ(seen.size(), 5u);
    const std::set<std::string> files = {dir + "表ソ1.txt", dir + "表ソ2.txt"};
    EXPECT_TRUE(files.count(seen[0])) << seen[0];
    EXPECT_TRUE(files.count(seen[1])) << seen[1];
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[2], seen[0]);  // round again
    EXPECT_EQ(seen[3], seen[2] + "x");
    EXPECT_EQ(seen[4], dir + "表dir");
    EXPECT_EQ(focusAfterCtrlTab, form.PartHandle(2));
    for (const char* n : {"表ソ1.txt", "表ソ2.txt"}) DeleteFileA((dir + n).c_str());
    RemoveDirectoryA((dir + "表dir").c_str());
    RemoveDirectoryA(dir.c_str());
}
