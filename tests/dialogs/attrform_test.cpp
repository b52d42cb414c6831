// The attribute and timestamp dialog headless: the enable matrix on its
// controls, typed times, unreadable fields, Escape with a selection.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialogs/attrform.h"
#include "dialogs/formparts.h"

namespace {

// Each byte is posted as one WM_CHAR. Going through unsigned char keeps bytes above 0x7F from
// turning negative on their way into WPARAM.
void Chars(HWND h, const std::string& text)
{
    for (unsigned char c : text) PostMessageA(h, WM_CHAR, c, 0);
}
void Key(HWND h, WPARAM key) { PostMessageA(h, WM_KEYDOWN, key, 0); }
// Selects all the text first, so the typed characters replace it. Posted messages wait in the
// queue until a message loop runs, which here happens in Execute.
void Retype(HWND edit, const std::string& text)
{
    PostMessageA(edit, EM_SETSEL, 0, -1);
    Chars(edit, text);
}

// Unlike the helper in attrchoice_test, a rejected date is not reported and gives 0.
TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms)
{
    TDateTime dt = 0;
    TryEncodeDateTime(TDateTimeParts{y, mo, d, h, mi, s, ms}, dt);
    return dt;
}

// Only archive is set, so the read-only box starts unchecked; clicking it below gives 0x21.
TFileInfo Entry(const char* name, bool dir)
{
    TFileInfo e;
    e.SetFileName(name);
    e.AttrD = dir ? 'D' : '_';
    e.AttrA = 'A';
    e.CreationTime = At(2001, 2, 3, 4, 5, 6, 7);
    e.LastAccessTime = At(2002, 2, 3, 4, 5, 6, 7);
    e.LastWriteTime = At(2003, 2, 3, 4, 5, 6, 7);
    return e;
}

}  // namespace

TEST(AttrForm, EnableMatrixOnTheControls)
{
    const TFileInfo file = Entry("a.txt", false), dir = Entry("sub", true);
    struct Case {
        const char* fs;
        std::vector<const TFileInfo*> entries;
        bool nt;
        const char* enabled;  // per time: check, date, time, msec; then subdirectories
    };
    // The enabled state of the four controls per time, then of the subdirectories box. With a
    // directory among the entries, FAT32 enables subdirectories. VFAT before NT with only a
    // directory disables every time.
    const Case cases[] = {
        {"NTFS", {&file}, true, "1111 1111 1111 0"},
        {"FAT32", {&file, &dir}, true, "1110 1100 1110 1"},
        {"FAT", {&file}, true, "0000 0000 1110 0"},
        {"VFAT", {&dir}, false, "0000 0000 0000 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fs);
        TAttrForm form;
        form.Build(nullptr, c.entries, c.fs, 0, c.nt);
        std::string bits;
        for (int k = 0; k < 3; ++k) {
            for (HWND h : {form.TimeBox(k), form.DateEdit(k), form.TimeEdit(k), form.MsecEdit(k)})
                bits += IsWindowEnabled(h) ? "1" : "0";
            bits += " ";
        }
        bits += IsWindowEnabled(form.SubDirsBox()) ? "1" : "0";
        EXPECT_EQ(bits, c.enabled);
    }
}

TEST(AttrForm, ShowsTheFirstEntryAndHandsOverTheChoice)
{
    const TFileInfo first = Entry("表.txt", false), second = Entry("b.txt", false);
    TAttrForm form;
    form.Build(nullptr, {&first, &second}, "NTFS", 0);
    char cls[32];
    GetClassNameA(form.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TAttrForm");
    EXPECT_EQ(form.Text(), "属性とタイムスタンプの変更");
    EXPECT_EQ(ControlText(form.TargetLine()), "[ Mark Files ]");
    EXPECT_EQ(ControlText(form.DateEdit(atWrite)), "2003/02/03");
    EXPECT_EQ(ControlText(form.MsecEdit(atCreation)), "007");
    // AttrBox(3) is checked for the archive flag of the first entry.
    EXPECT_EQ(SendMessageA(form.AttrBox(3), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(form.ChangeAttrBox(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // A creation date that cannot be read leaves each file's own time; the
    // last-write time typed with milliseconds is taken.
    PostMessageA(form.TimeBox(atCreation), BM_CLICK, 0, 0);
    Retype(form.DateEdit(atCreation), "2004/13/40");
    PostMessageA(form.TimeBox(atWrite), BM_CLICK, 0, 0);
    Retype(form.DateEdit(atWrite), "2010/05/06");
    Retype(form.TimeEdit(atWrite), "07:08:09");
    Retype(form.MsecEdit(atWrite), "123");
    PostMessageA(form.AttrBox(0), BM_CLICK, 0, 0);
    PostMessageA(form.OkButton(), BM_CLICK, 0, 0);
    ASSERT_TRUE(form.Execute());
    // 0x21 is read-only plus archive: the click on AttrBox(0) added read-only to the archive the
    // entry already had.
    EXPECT_EQ(form.Choice.NewAttr, 0x21u);
    EXPECT_TRUE(form.Choice.ChangeAttr);
    EXPECT_TRUE(form.Choice.ChangeDate);
    EXPECT_EQ(form.Choice.CreationTime, 0);
    EXPECT_EQ(form.Choice.AccessTime, 0);
    EXPECT_EQ(form.Choice.WriteTime, At(2010, 5, 6, 7, 8, 9, 123));
}

TEST(AttrForm, EscapeWithASelectionKeepsTheDialog)
{
    const TFileInfo file = Entry("a", false);
    TAttrForm form;
    // With 1 as the fourth argument the OK button reads "&Yes".
    form.Build(nullptr, {&file}, "NTFS", 1);
    EXPECT_EQ(ControlText(form.OkButton()), "&Yes");
    bool stillOpen = false;
    // Records whether ModalResult is still 0 when this message arrives, between the two Escapes.
    form.On(WM_APP + 3, [&](WPARAM, LPARAM) -> LRESULT {
        stillOpen = form.ModalResult == 0;
        return 0;
    });
    // The first Escape comes with the date text selected and must leave the dialog open. The
    // second Escape closes it, so Execute returns false.
    PostMessageA(form.DateEdit(atWrite), EM_SETSEL, 0, -1);
    Key(form.DateEdit(atWrite), VK_ESCAPE);
    PostMessageA(form.Handle(), WM_APP + 3, 0, 0);
    Key(form.DateEdit(atWrite), VK_ESCAPE);
    EXPECT_FALSE(form.Execute());
    EXPECT_TRUE(stillOpen);
}
