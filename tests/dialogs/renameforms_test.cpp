// The renaming dialogs headless over a real folder: typed names, Enter,
// Escape, Skip, the message line, and the regular-expression renaming run
// one name per message.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialogs/formparts.h"
#include "dialogs/renamefixture.h"
#include "dialogs/renameforms.h"
#include "support/testsupport.h"

namespace {

// Posted rather than sent, so each character waits in the queue and is handled in order only once
// Execute runs the form's loop.
void Chars(HWND h, const std::string& text)
{
    for (unsigned char c : text) PostMessageA(h, WM_CHAR, c, 0);
}
void Key(HWND h, WPARAM key) { PostMessageA(h, WM_KEYDOWN, key, 0); }

}  // namespace

// All input is queued before Execute; the WM_APP + 1 markers posted between keys record the old
// name and the message line at that point in the queue.
TEST(SimpleRenForm, EachNameInTurnWithItsMessages)
{
    TTempDir dir;
    for (const char* n : {"a.txt", "表.txt", "c.txt", "b.txt"}) WriteBytes(dir.File(n), n);
    TSystemRenameFs fs;
    TRenameRequest request{{"a.txt", "表.txt", "c.txt"}, dir.Path() + "\\", false, 20, 0};
    TSimpleRenForm form(request, fs);
    form.Build(nullptr);
    char cls[32];
    GetClassNameA(form.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TSimpleRenForm");
    EXPECT_EQ(form.Text(), "ファイルのリネーム");
    std::vector<std::string> lines;
    form.On(WM_APP + 1, [&](WPARAM, LPARAM) -> LRESULT {
        lines.push_back(ControlText(form.OldNameEdit()) + " | " + ControlText(form.MessageLine()));
        return 0;
    });
    HWND edit = form.NewNameEdit();
    auto note = [&] { PostMessageA(form.Handle(), WM_APP + 1, 0, 0); };
    note();
    Chars(edit, "b.txt");  // replaces the selected old name
    Key(edit, VK_RETURN);
    note();
    Key(edit, VK_ESCAPE);  // takes the typed text back
    Chars(edit, "A.txt");  // case only
    Key(edit, VK_RETURN);
    note();
    // Skip leaves 表.txt as it is, and the next name offered is c.txt.
    PostMessageA(form.SkipButton(), BM_CLICK, 0, 0);
    Chars(edit, "..\\c.txt");
    Key(edit, VK_RETURN);
    note();
    // 21 characters is one more than the 20 in the request, and the message line reports the name
    // as too long.
    Chars(edit, std::string(21, 'x'));
    Key(edit, VK_RETURN);
    note();
    // The first Escape takes back the typed text and the second ends the form, which then answers
    // false although one rename was done.
    Key(edit, VK_ESCAPE);
    Key(edit, VK_ESCAPE);
    EXPECT_FALSE(form.Execute());
    // Only a.txt became A.txt: b.txt collided, 表.txt was skipped, and both names tried for c.txt
    // were refused.
    EXPECT_EQ(form.Renamed, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.txt | 新しい名前を入れてください", "a.txt | 同じ名前がすでに存在します",
                                               "表.txt | 新しい名前を入れてください",
                                               std::string("c.txt | ") + kRefusedNameText, "c.txt | 名前が長すぎます"}));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"A.txt", "b.txt", "c.txt", "表.txt"}));
}

TEST(SimpleRenForm, TheLastNameClosesWithOk)
{
    TTempDir dir;
    WriteBytes(dir.File("ソ.txt"), "x");
    TSystemRenameFs fs;
    TSimpleRenForm form(TRenameRequest{{"ソ.txt"}, dir.Path() + "\\", false, 20, 1}, fs);
    form.Build(nullptr);
    // With 1 as the last value of the request, the OK button is captioned &Yes.
    EXPECT_EQ(ControlText(form.OkButton()), "&Yes");
    Chars(form.NewNameEdit(), "x.txt");
    PostMessageA(form.OkButton(), BM_CLICK, 0, 0);
    EXPECT_TRUE(form.Execute());
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"x.txt"}));
    // An empty list shows nothing.
    TSimpleRenForm empty(TRenameRequest{{}, dir.Path() + "\\", false, 20, 0}, fs);
    empty.Build(nullptr);
    EXPECT_FALSE(empty.Execute());
}

// By default the pattern is .+ and case is ignored.
TEST(RegRenForm, RenamesTheListOneNamePerMessage)
{
    TTempDir dir;
    for (const char* n : {"a.txt", "b.txt", "c.doc", "b.bak"}) WriteBytes(dir.File(n), n);
    TSystemRenameFs fs;
    TRegRenForm form(TRenameRequest{{"a.txt", "b.txt", "c.doc"}, dir.Path() + "\\", false, 259, 0}, fs);
    std::vector<std::string> said;
    form.ShowMessage = [&](const std::string& m) { said.push_back(m); };
    form.Build(nullptr);
    char cls[32];
    GetClassNameA(form.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TRegRenForm");
    EXPECT_EQ(ControlText(form.PatternEdit()), ".+");
    EXPECT_EQ(SendMessageA(form.IgnoreCaseBox(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // The default pattern with no replacement does not start.
    PostMessageA(form.OkButton(), BM_CLICK, 0, 0);
    Chars(form.PatternEdit(), "\\.TXT$");  // case ignored
    Key(form.PatternEdit(), VK_RETURN);
    Chars(form.ReplacementEdit(), ".bak");
    PostMessageA(form.OkButton(), BM_CLICK, 0, 0);
    // a.txt becomes a.bak, b.txt is skipped because b.bak exists, and c.doc does not match and
    // stays.
    EXPECT_TRUE(form.Execute());
    ASSERT_EQ(form.Results.size(), 3u);
    EXPECT_EQ(form.Results[0].step, TRegRenameStep::Renamed);
    EXPECT_EQ(form.Results[1].step, TRegRenameStep::Skipped);
    EXPECT_EQ(form.Results[2].step, TRegRenameStep::Unchanged);
    // Neither a skip nor an unchanged name shows a message.
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"a.bak", "b.bak", "b.txt", "c.doc"}));
}

TEST(RegRenForm, AFailureStopsAndRefusedNamesAreSaidOnce)
{
    TTempDir dir;
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) WriteBytes(dir.File(n), n);
    // The rename of b.txt fails with a write-protect code, so the run stops there.
    TFailingFs failing("b.txt", ERROR_WRITE_PROTECT);
    TRegRenForm form(TRenameRequest{{"a.txt", "b.txt", "c.txt"}, dir.Path() + "\\", false, 259, 0}, failing);
    std::vector<std::string> said;
    form.ShowMessage = [&](const std::string& m) { said.push_back(m); };
    form.Build(nullptr);
    Chars(form.PatternEdit(), "t");
    Chars(form.ReplacementEdit(), "T");
    PostMessageA(form.OkButton(), BM_CLICK, 0, 0);
    // A failure makes Execute answer false, and the message is shown once.
    EXPECT_FALSE(form.Execute());
    EXPECT_EQ(said, (std::vector<std::string>{"ライトプロテクトされています"}));
    // The first name went, the one that failed and the rest stayed.
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"a.Txt", "b.txt", "c.txt"}));
    // Only two results: a.txt renamed and b.txt failed; c.txt was never tried.
    EXPECT_EQ(form.Results.size(), 2u);

    TSystemRenameFs fs;
    TRegRenForm refuse(TRenameRequest{{"b.txt", "c.txt"}, dir.Path() + "\\", false, 259, 0}, fs);
    said.clear();
    refuse.ShowMessage = [&](const std::string& m) { said.push_back(m); };
    refuse.Build(nullptr);
    Chars(refuse.PatternEdit(), "^");
    Chars(refuse.ReplacementEdit(), "..\\");
    PostMessageA(refuse.OkButton(), BM_CLICK, 0, 0);
    EXPECT_TRUE(refuse.Execute());
    EXPECT_EQ(said, (std::vector<std::string>{kRefusedNameText}));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"a.Txt", "b.txt", "c.txt"}));
}
