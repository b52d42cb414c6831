// The splash window, the about text, the input prompt, name completion and
// the directory dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/aboutform.h"
#include "dialogs/dialogdriver.h"
#include "dialogs/filenamecomp.h"
#include "dialogs/inpdirform.h"
#include "dialogs/netpwform.h"
#include "dialogs/paninputform.h"
#include "dialogs/popupmenu.h"
#include "dialogs/seldirform.h"
#include "dialogs/splashform.h"
#include "dialogs/stddialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "support/testsupport.h"

namespace {

// A plain form that owns the splash, so the tests can see it disabled while the splash is open and
// enabled again afterwards.
class TOwner {
public:
    TOwner() { form.Create("TSplashOwnerTest", "owner"); }
    TForm form;
};

// Every splash here has the same caption and places its text at 10, 5.
TSplashSpec Splash(const std::string& text, std::vector<std::string> buttons)
{
    TSplashSpec s;
    s.text = text;
    s.caption = "処理中";
    s.textLeft = 10;
    s.textTop = 5;
    s.buttons = std::move(buttons);
    return s;
}

}  // namespace

TEST(Splash, ShowPollCloseAndTheOwner)
{
    TOwner owner;
    TSplash splash(owner.form.Handle());
    // Before Show the state is -2 and the button-text and close calls answer -1.
    EXPECT_EQ(splash.State(), -2);
    std::string text = "keep";
    EXPECT_EQ(splash.ButtonText(1, text), -1);
    EXPECT_EQ(splash.Close(), -1);

    // Show answers 0, sets the state to -1 and disables the owner.
    ASSERT_EQ(splash.Show(Splash("お待ちください", {"&Stop", "&Skip"})), 0);
    EXPECT_EQ(splash.State(), -1);
    EXPECT_FALSE(IsWindowEnabled(owner.form.Handle()));
    char cls[32] = {};
    GetClassNameA(splash.Form()->Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TSplashForm");
    // A second show keeps the first window's texts.
    EXPECT_EQ(splash.Show(Splash("別の文", {"&A"})), -1);
    int left = 0, top = 0;
    ASSERT_TRUE(splash.Message(text, left, top));
    EXPECT_EQ(text, "お待ちください");
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 5);

    // A button sets the state, Escape sets 0; neither closes.
    SendMessageA(splash.Form()->Button(1).Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(splash.State(), 2);
    // ClearState puts the state back to -1 without closing anything.
    splash.ClearState();
    EXPECT_EQ(splash.State(), -1);
    splash.Form()->Button(0).SetFocus();
    PostKey(GetFocus(), VK_ESCAPE);
    // Escape was posted, so the queue must be run before the state can read 0.
    Application().ProcessMessages();
    EXPECT_EQ(splash.State(), 0);
    // Escape only sets the state; the window is still there.
    ASSERT_NE(splash.Form(), nullptr);

    // Button texts: 0, -2 outside 1..5 (T unchanged), -3 a button not there.
    text = "keep";
    EXPECT_EQ(splash.ButtonText(6, text), -2);
    EXPECT_EQ(splash.ButtonText(3, text), -3);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(splash.SetButtonText(2, "次(&N)"), 0);
    EXPECT_EQ(splash.ButtonText(2, text), 0);
    EXPECT_EQ(text, "次(&N)");
    // A message pushed past the edge starts at 0.
    splash.SetMessage("新しい文", 100000, -5);
    ASSERT_TRUE(splash.Message(text, left, top));
    EXPECT_EQ(text, "新しい文");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);

    // The first Close answers 0, puts the state back to -2 and enables the owner; a second Close
    // answers -1.
    EXPECT_EQ(splash.Close(), 0);
    EXPECT_EQ(splash.State(), -2);
    EXPECT_TRUE(IsWindowEnabled(owner.form.Handle()));
    EXPECT_EQ(splash.Close(), -1);
}

TEST(Splash, TheOwnerIsEnabledHoweverTheWindowEnds)
{
    TOwner owner;
    TSplash splash(owner.form.Handle());
    // Destroyed by something else than Close, and Alt+F4 refused.
    ASSERT_EQ(splash.Show(Splash("x", {"&OK"})), 0);
    // WM_CLOSE, the message a close command sends, keeps the window and only sets the state to 0.
    SendMessageA(splash.Form()->Handle(), WM_CLOSE, 0, 0);
    ASSERT_NE(splash.Form(), nullptr);
    EXPECT_EQ(splash.State(), 0);
    // Destroying the window from outside still enables the owner and resets the state to -2, so
    // the splash notices its window has ended.
    DestroyWindow(splash.Form()->Handle());
    EXPECT_TRUE(IsWindowEnabled(owner.form.Handle()));
    EXPECT_EQ(splash.State(), -2);
    EXPECT_EQ(splash.Close(), -1);
    // And a splash object dropped while open.
    {
        // An open splash that goes out of scope ends its window, and its owner is enabled once the
        // scope closes.
        TSplash scoped(owner.form.Handle());
        ASSERT_EQ(scoped.Show(Splash("y", {"&OK"})), 0);
        EXPECT_FALSE(IsWindowEnabled(owner.form.Handle()));
    }
    EXPECT_TRUE(IsWindowEnabled(owner.form.Handle()));
}

TEST(Splash, SizeLimitsAndMinimum)
{
    // No owner here, so no window is disabled.
    TSplash splash;
    TSplashSpec desc = Splash(std::string(4000, 'W'), {"&1", "&2", "&3", "&4", "&5"});
    // A minimum width of 10 is less than the buttons need and is exceeded, while the minimum
    // height of 2000 becomes the client height exactly.
    desc.minClientWidth = 10;
    desc.minClientHeight = 2000;
    ASSERT_EQ(splash.Show(desc), 0);
    RECT c = splash.Form()->ClientRect();
    EXPECT_LE(c.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(c.bottom, 2000);
    RECT m = splash.Form()->Message().Bounds();
    for (int i = 0; i < 5; ++i) {
        RECT b = splash.Form()->Button(i).Bounds();
        // All five buttons sit on one row, 8 pixels above the bottom of the client area, with the
        // whole message above them.
        EXPECT_EQ(b.bottom, c.bottom - 8);
        EXPECT_LE(m.bottom, b.top);
    }
    splash.Close();
}

TEST(About, LibraryLines)
{
    TAboutVersions none;
    EXPECT_EQ(AboutLibraryText(none), "<DLL NONE>");
    TAboutVersions v;
    v.version[0] = 255;  // UNLHA32
    v.subVersion[0] = 100;
    v.version[4] = 920;  // 7-zip32
    v.subVersion[4] = 1234;
    v.version[7] = 100;  // UNARJ32J
    v.subVersion[7] = 2700;
    v.version[10] = 101;  // UNGCA32
    v.subVersion[10] = 50;
    v.version[14] = 5;  // UnIso32
    v.subVersion[14] = 7;
    EXPECT_EQ(AboutLibraryText(v), "UNLHA32.DLL version 2.55a\r\n"
                                   "7-zip32.DLL version 9.20.12.34\r\n"
                                   "UNARJ32J.DLL version 1.00.27\r\n"
                                   "UNGCA32.DLL version 1.01\r\n"
                                   "UnIso32.DLL version 0.05.00.07");
    TAboutForm form("1.23", none, nullptr);
    char cls[32] = {};
    GetClassNameA(form.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TAboutForm");
    EXPECT_EQ(form.Text(), "About Velkano");
    // rfind from position 0 checks that the label begins with the version line.
    EXPECT_EQ(form.TextLabel().Text().rfind("Velkano version 1.23\r\n", 0), 0u);
    EXPECT_NE(form.TextLabel().Text().find("<DLL NONE>"), std::string::npos);
    TDialogDriver driver(form);
    driver.Then([] { PostKey(GetFocus(), VK_ESCAPE); });
    driver.Start();
    // Escape is posted only to end the modal loop; the answer is not checked.
    form.Execute();
}

TEST(PanInput, EnterNeedsATextEscapeCancels)
{
    struct TCase {
        const char* what;
        TPanInputSpec desc;
        std::vector<std::function<void(TPanInputForm&)>> steps;
        bool ok;
        std::string text;
    } cases[] = {
        {"Enter with the initial text", {"入力", "名前", "既定"}, {[](TPanInputForm& f) { PostKey(GetFocus(), VK_RETURN); }}, true, "既定"},
        {"Enter on an empty text does nothing",
         {"入力", "名前", ""},
         {[](TPanInputForm& f) { PostKey(GetFocus(), VK_RETURN); }, [](TPanInputForm& f) { PostKey(GetFocus(), VK_ESCAPE); }},
         false,
         ""},
        {"typed text, the limit holds",
         {"入力", "名前", "", 3},
         {[](TPanInputForm& f) {
              for (char c : std::string("abcdef")) PostChar(f.Edit().Handle(), c);
          },
          [](TPanInputForm& f) { PostKey(GetFocus(), VK_RETURN); }},
         true,
         "abc"},
        {"closes by itself at the limit",
         {"入力", "名前", "", 2, 0, false, true},
         {[](TPanInputForm& f) {
             // No Enter is queued: with the last flag set, the dialog ends by itself once the
             // second character makes the limit of 2.
             for (char c : std::string("xyz")) PostChar(f.Edit().Handle(), c);
         }},
         true,
         "xy"},
        {"the Cancel button", {"入力", "名前", "abc"}, {[](TPanInputForm& f) { PostMessageA(f.CancelButton().Handle(), BM_CLICK, 0, 0); }}, false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPanInputForm form(c.desc, nullptr);
        TDialogDriver driver(form);
        for (auto& step : c.steps) driver.Then([&form, step] { step(form); });
        driver.Start();
        std::string text;
        EXPECT_EQ(form.Execute(text), c.ok);
        // The text is checked only in the cases that end with OK.
        if (c.ok) EXPECT_EQ(text, c.text);
    }
    TPanInputSpec masked{"入力", "パスワード", "secret"};
    masked.masked = true;
    masked.buttonStyle = 1;
    TPanInputForm form(masked, nullptr);
    // masked gives '*' as the edit's password character, and button style 1 changes the captions
    // to &Yes and &No.
    EXPECT_EQ(SendMessageA(form.Edit().Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
    EXPECT_EQ(form.OkButton().Text(), "&Yes");
    EXPECT_EQ(form.CancelButton().Text(), "&No");
}

namespace {

// A network cache with no network: three servers and three shares of SERVA, each with two flags.
// IPC$, with both flags false, is never among the share candidates.
class TFakeNet : public TNetCompletionSource {
public:
    std::vector<TNetCacheEntry> CachedResources() const override
    {
        return {{"\\\\SERVA", true, false},
                {"\\\\SERVB", true, false},
                {"\\\\OTHER", true, false},
                {"\\\\SERVA\\共有", false, true},
                {"\\\\SERVA\\DOCS", false, true},
                {"\\\\SERVA\\IPC$", false, false}};
    }
};

}  // namespace

TEST(FilenameComp, FilesDirectoriesAndTheNetwork)
{
    TTempDir dir;
    CreateDirectoryA(dir.File("WINDOWS").c_str(), nullptr);
    CreateDirectoryA(dir.File("WINNT").c_str(), nullptr);
    CreateDirectoryA(dir.File("表示").c_str(), nullptr);  // 0x5C trail byte
    WriteBytes(dir.File("WINFILE.TXT"), "x");
    WriteBytes(dir.File("表示\\ソース.txt"), "x");
    TFakeNet net;
    TFilenameComp comp(&net);

    struct TCase {
        std::string prefix;
        int flags;
        std::vector<std::string> expected;
    } cases[] = {
        {dir.File("WIN"), cfDirectories, {dir.File("WINDOWS"), dir.File("WINNT")}},
        {dir.File("WIN"), cfFiles, {dir.File("WINFILE.TXT")}},
        {dir.File("WIN"), 0, {dir.File("WINDOWS"), dir.File("WINFILE.TXT"), dir.File("WINNT")}},
        {dir.File("表示\\"), 0, {dir.File("表示\\ソース.txt")}},
        {dir.File("missing\\WIN"), 0, {}},
        {"", 0, {}},
        {"\\\\", cfServers, {"\\\\SERVA", "\\\\SERVB", "\\\\OTHER"}},
        {"\\\\SERV", cfServers, {"\\\\SERVA", "\\\\SERVB"}},
        {"\\\\SERV", cfShares, {}},
        {"\\\\SERVA\\", cfShares, {"\\\\SERVA\\共有", "\\\\SERVA\\DOCS"}},
        {"\\\\serva\\d", cfShares, {"\\\\SERVA\\DOCS"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Start collects the candidates for a prefix and answers the first. The lists are compared
        // sorted because their order is not fixed here, but the answer must be the list's first
        // entry and the index 0, or empty and -1 when nothing matches.
        std::string first = comp.Start(c.prefix, c.flags);
        std::vector<std::string> got = comp.Candidates();
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = c.expected;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(first, c.expected.empty() ? "" : comp.Candidates()[0]);
        // Of the network cases, \\SERV with cfShares finds nothing until the server name ends with
        // a backslash, and \\serva\d matches DOCS with case ignored, answering the cache's
        // spelling.
        EXPECT_EQ(comp.Index(), c.expected.empty() ? -1 : 0);
    }

    // The same text and flags cycle both ways; other flags start again.
    std::string a = comp.Complete(dir.File("WIN"), cfDirectories, true);
    std::string b = comp.Complete(dir.File("WIN"), cfDirectories, true);
    EXPECT_NE(a, b);
    EXPECT_EQ(comp.Complete(dir.File("WIN"), cfDirectories, true), a);
    EXPECT_EQ(comp.Complete(dir.File("WIN"), cfDirectories, false), b);
    // Other flags start a new list, here the one file.
    EXPECT_EQ(comp.Complete(dir.File("WIN"), cfFiles, true), dir.File("WINFILE.TXT"));
    // Reset empties the list, and Next and Prev then answer "".
    comp.Reset();
    EXPECT_EQ(comp.Next(), "");
    EXPECT_EQ(comp.Prev(), "");
}

TEST(InpDirForm, DriveButtonsCompletionAndKeys)
{
    TTempDir dir;
    CreateDirectoryA(dir.File("alpha").c_str(), nullptr);
    CreateDirectoryA(dir.File("alpine").c_str(), nullptr);
    WriteBytes(dir.File("album.txt"), "x");

    TInpDirSpec desc;
    desc.label = "コピー先を入力してください";
    desc.text = dir.File("al");
    desc.directoriesOnly = true;
    // Two history lines fill the combo with two entries.
    desc.history = "C:\\one\r\nC:\\two\r\n";
    {
        TInpDirForm form(desc, nullptr);
        char cls[32] = {};
        GetClassNameA(form.Handle(), cls, sizeof cls);
        EXPECT_STREQ(cls, "TInpDirForm");
        EXPECT_EQ(form.Text(), "Directoryの入力");
        EXPECT_EQ(form.Combo().Count(), 2);
        // Bit 2 of the mask is C:, so only button 2 shows a letter and is enabled; button 3 is
        // blank and disabled.
        form.UpdateDrives(1u << 2);  // C: only
        EXPECT_EQ(form.DriveButton(2).Text(), "C");
        EXPECT_TRUE(IsWindowEnabled(form.DriveButton(2).Handle()));
        EXPECT_EQ(form.DriveButton(3).Text(), "");
        EXPECT_FALSE(IsWindowEnabled(form.DriveButton(3).Handle()));
        std::vector<std::string> seen;
        TDialogDriver driver(form);
        HWND edit = form.Combo().EditHandle();
        // The first Tab completes from al; each later step records the text before it presses Tab
        // again. Only the directories alpha and alpine match, album.txt does not, so the third
        // text wraps to the first, and Enter takes it.
        driver.Then([&] { PostKey(edit, VK_TAB); })
            .Then([&] { seen.push_back(form.Combo().Text()); PostKey(edit, VK_TAB); })
            .Then([&] { seen.push_back(form.Combo().Text()); PostKey(edit, VK_TAB); })
            .Then([&] { seen.push_back(form.Combo().Text()); PostKey(edit, VK_RETURN); });
        driver.Start();
        std::string text;
        EXPECT_TRUE(form.Execute(text));
        // Directories only, cycling from the typed prefix; the focus stays.
        std::vector<std::string> sorted = {seen[0], seen[1]};
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{dir.File("alpha"), dir.File("alpine")}));
        EXPECT_EQ(seen[2], seen[0]);
        EXPECT_EQ(text, seen[2]);
    }
    {
        TInpDirForm form(desc, nullptr);
        form.UpdateDrives(1u << 2);
        TDialogDriver driver(form);
        // A drive button ends the dialog with its drive as the text.
        driver.Then([&] { PostMessageA(form.DriveButton(2).Handle(), BM_CLICK, 0, 0); });
        driver.Start();
        std::string text;
        EXPECT_TRUE(form.Execute(text));
        EXPECT_EQ(text, "C:");
    }
    {
        TInpDirForm form(desc, nullptr);
        TDialogDriver driver(form);
        driver.Then([&] { PostKey(form.Combo().EditHandle(), VK_ESCAPE); });
        driver.Start();
        std::string text = "unchanged";
        // Escape answers false and leaves the caller's text as it was.
        EXPECT_FALSE(form.Execute(text));
        EXPECT_EQ(text, "unchanged");
    }
}

TEST(SelDirForm, RowsOfTheWayDownAndTheChoice)
{
    TTempDir dir;
    CreateDirectoryA(dir.File("上").c_str(), nullptr);
    CreateDirectoryA(dir.File("上\\b").c_str(), nullptr);
    CreateDirectoryA(dir.File("上\\a").c_str(), nullptr);
    WriteBytes(dir.File("上\\file.txt"), "x");
    int current = -1;
    // Rows are the drive-list row, then the path from the drive root down to the directory, whose
    // index goes into current, then its subdirectories. a comes before b although b was made
    // first, and the file is not a row.
    std::vector<TDirRow> rows = DirectoryRows(dir.File("上"), false, GetLogicalDrives(), current);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "<< DriveList >>");
    EXPECT_EQ(rows[1].path, dir.Path().substr(0, 3));
    EXPECT_EQ(rows[static_cast<std::size_t>(current)].path, dir.File("上"));
    EXPECT_EQ(rows[rows.size() - 2].path, dir.File("上\\a"));
    EXPECT_EQ(rows.back().path, dir.File("上\\b"));
    // A level that is gone ends the walk at the last one there.
    std::vector<TDirRow> cut = DirectoryRows(dir.File("上\\gone\\deeper"), false, GetLogicalDrives(), current);
    EXPECT_EQ(cut[static_cast<std::size_t>(current)].path, dir.File("上"));
    // The drive list: every drive.
    std::vector<TDirRow> drives = DirectoryRows("", false, 1u << 2, current);
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[1].path, "C:\\");

    // The current directory must be the same after both forms as before them.
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    TSelDirSpec desc;
    desc.directory = dir.File("上");
    {
        TSelDirForm form(desc, nullptr);
        EXPECT_EQ(form.Text(), "Directoryの選択");
        int last = static_cast<int>(form.Rows().size()) - 1;
        TDialogDriver driver(form);
        // After the last row, 上\b, is chosen, the control with id 601 is clicked, and that row's
        // path is the answer.
        driver.Then([&] { form.ChooseRow(last); }).Then([&] { PostMessageA(GetDlgItem(form.Handle(), 601), BM_CLICK, 0, 0); });
        driver.Start();
        std::string chosen;
        EXPECT_TRUE(form.Execute(chosen));
        EXPECT_EQ(chosen, dir.File("上\\b"));
    }
    {
        TSelDirForm form(desc, nullptr);
        form.Combo().SetText(dir.File("上\\file.txt"));  // not a directory: OK does nothing
        TDialogDriver driver(form);
        driver.Then([&] { PostMessageA(GetDlgItem(form.Handle(), 601), BM_CLICK, 0, 0); })
            .Then([&] { PostKey(form.List().Handle(), VK_ESCAPE); });
        driver.Start();
        std::string chosen = "unchanged";
        EXPECT_FALSE(form.Execute(chosen));
        EXPECT_EQ(chosen, "unchanged");
    }
    char after[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(before, after);
}

namespace {

class TFakeAccess : public TNetAccess {
public:
    TNetNeed need = TNetNeed::None;
    bool shareNeeds = false;
    std::vector<int> codes;  // answers of the next connections; 0 when empty
    std::vector<std::string> connects;
    TNetNeed Need(const std::string&) override { return need; }
    bool ShareNeedsPassword(const std::string&) override { return shareNeeds; }
    // Records each attempt as remote|user|password and answers the next queued code, taken from
    // the front.
    int Connect(const std::string& remote, const std::string& user, const std::string& password) override
    {
        connects.push_back(remote + "|" + user + "|" + password);
        if (codes.empty()) return 0;
        int c = codes.front();
        codes.erase(codes.begin());
        return c;
    }
    std::string ErrorText(int code) override { return "失敗 " + std::to_string(code); }
};

}  // namespace

// A share need asks once for the full path. A server need asks for \\S first and then for the full
// path, but only when the share also needs a password and the path goes past the server. A false
// answer stops there and the result is false.
TEST(NetPassword, StepsForServerAndShare)
{
    struct TCase {
        TNetNeed need;
        bool shareNeeds;
        std::string path;
        std::vector<bool> answers;
        std::vector<std::string> asked;
        bool result;
    } cases[] = {
        {TNetNeed::None, false, "\\\\S\\A", {}, {}, true},
        {TNetNeed::Share, false, "\\\\S\\A\\d", {true}, {"\\\\S\\A\\d"}, true},
        {TNetNeed::Share, false, "\\\\S\\A", {false}, {"\\\\S\\A"}, false},
        {TNetNeed::Server, true, "\\\\S\\A\\d", {true, true}, {"\\\\S", "\\\\S\\A\\d"}, true},
        {TNetNeed::Server, false, "\\\\S\\A", {true}, {"\\\\S"}, true},
        {TNetNeed::Server, true, "\\\\S", {true}, {"\\\\S"}, true},
        {TNetNeed::Server, true, "\\\\S\\A", {false}, {"\\\\S"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        TFakeAccess net;
        net.need = c.need;
        net.shareNeeds = c.shareNeeds;
        std::vector<std::string> asked;
        std::size_t next = 0;
        bool r = AskNetworkPassword(c.path, net, [&](const std::string& p) {
            asked.push_back(p);
            // Gives the case's answers in turn, and false once they run out.
            return next < c.answers.size() && c.answers[next++];
        });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(asked, c.asked);
    }
    // The target is the server and share, the first two parts of the path; a bare server stays as
    // it is.
    EXPECT_EQ(NetConnectTarget("\\\\S\\A\\d\\e"), "\\\\S\\A");
    EXPECT_EQ(NetConnectTarget("\\\\S"), "\\\\S");
}

// Enter in the user field connects with an empty password. The queued code makes that fail, which
// is reported through OnError with the form still open; the second attempt has the password,
// answers 0 and closes the form with true.
TEST(NetPassword, TheFormConnectsAndStaysOpenOnAFailure)
{
    TFakeAccess net;
    net.codes = {1326};
    TNetPWForm form("\\\\SRV\\共有\\下", net, nullptr);
    char cls[32] = {};
    GetClassNameA(form.Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "TNetPWForm");
    EXPECT_EQ(form.Text(), "Passwordの入力");
    EXPECT_EQ(SendMessageA(form.Password().Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');
    std::vector<std::string> errors;
    form.OnError = [&](const std::string& e) { errors.push_back(e); };
    TDialogDriver driver(form);
    driver.Then([&] {
              for (char c : std::string("user")) PostChar(form.User().Handle(), c);
              PostKey(form.User().Handle(), VK_RETURN);
          })
        .Then([&] {
            // SetText puts the password in directly; only Enter is posted.
            form.Password().SetText("pw");
            PostKey(form.Password().Handle(), VK_RETURN);
        });
    driver.Start();
    EXPECT_TRUE(form.Execute());
    EXPECT_EQ(errors, std::vector<std::string>{"失敗 1326"});
    EXPECT_EQ(net.connects, (std::vector<std::string>{"\\\\SRV\\共有|user|", "\\\\SRV\\共有|user|pw"}));

    // Escape in the user field cancels without any new connection being recorded.
    TNetPWForm cancelled("\\\\SRV", net, nullptr);
    TDialogDriver d2(cancelled);
    d2.Then([&] { PostKey(cancelled.User().Handle(), VK_ESCAPE); });
    d2.Start();
    EXPECT_FALSE(cancelled.Execute());
}

TEST(StdDialogs, HostMessageBoxUsesTheFontAndThePositionRule)
{
    TStdDialogs dialogs;
    dialogs.SetDialogFont(kFontMessageBox, TVtlFont{"ＭＳ ゴシック", 14});
    EXPECT_EQ(dialogs.DialogFont(kFontMessageBox).size, 14);
    EXPECT_EQ(dialogs.DialogFont(kFontTextViewer).name, "ＭＳ ゴシック");
    EXPECT_EQ(dialogs.DialogFont(kFontSplash).name, "ＭＳ Ｐゴシック");
    // The placement 30, -40 puts the centre 30 pixels right of and 40 above the screen centre.
    dialogs.SetDialogPlacement(false, TVtlPlacement{0, 30, -40});
    POINT centre = dialogs.Centre(dialogs.DialogPlacement(false));
    EXPECT_EQ(centre.x, GetSystemMetrics(SM_CXSCREEN) / 2 + 30);
    EXPECT_EQ(centre.y, GetSystemMetrics(SM_CYSCREEN) / 2 - 40);

    // The box is found by its class, checked where it stands, and closed.
    RECT seen{};
    int fontPoints = 0;
    TTimer timer;
    timer.SetInterval(10);
    // Runs inside the modal loop of ShowMessageBox, finds the box by class and caption, and turns
    // itself off at the first visible match so it measures only once.
    timer.OnTimer = [&] {
        HWND box = FindWindowA("TMsgForm", "確認");
        if (!box || !IsWindowVisible(box)) return;
        timer.SetEnabled(false);
        GetWindowRect(box, &seen);
        LOGFONTA lf{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)), sizeof lf, &lf);
        HDC screen = GetDC(nullptr);
        // Turns the font height back into points, -lfHeight * 72 / dots per inch: at 96 dpi a
        // 14-point font is 19 pixels high, and MulDiv rounds 19 * 72 / 96 = 14.25 to 14.
        fontPoints = MulDiv(-lf.lfHeight, 72, GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(nullptr, screen);
        PostMessageA(box, WM_CLOSE, 0, 0);
    };
    timer.SetEnabled(true);
    TVtlMessageBox box;
    box.caption = "確認";
    box.text = "本当に？";
    box.buttons = {"&OK", "&Cancel"};
    // Closing the box with WM_CLOSE answers kAnswerEscape.
    EXPECT_EQ(dialogs.ShowMessageBox(box), kAnswerEscape);
    EXPECT_EQ(seen.left + (seen.right - seen.left) / 2, centre.x);
    EXPECT_EQ(seen.top + (seen.bottom - seen.top) / 2, centre.y);
    EXPECT_EQ(fontPoints, 14);
}

TEST(PopupMenu, LinesToItems)
{
    // Items are numbered in order through submenus, and a submenu heading takes 0. Here the first
    // ">" has nothing before it, 送る becomes a submenu holding A and B, "=" starts a new column at
    // 閉じる, and the final "<" is at the top level.
    std::vector<TPopupItem> m = ParsePopupMenu(">\r\n開く\r\n-\r\n送る\r\n>\r\nA\r\nB\r\n<\r\n=\r\n閉じる\r\n<\r\n");
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].number, 1);
    EXPECT_EQ(m[1].kind, TPopupItem::Separator);
    EXPECT_EQ(m[2].kind, TPopupItem::Submenu);
    EXPECT_EQ(m[2].number, 0);
    ASSERT_EQ(m[2].children.size(), 2u);
    EXPECT_EQ(m[2].children[0].number, 2);
    EXPECT_EQ(m[2].children[1].number, 3);
    EXPECT_EQ(m[3].text, "閉じる");
    EXPECT_EQ(m[3].number, 4);
    EXPECT_TRUE(m[3].newColumn);
    EXPECT_TRUE(ParsePopupMenu("").empty());
    // With a null window and only an empty line, the answer is -1.
    EXPECT_EQ(TrackPopupLines(nullptr, "\r\n", 0, 0), -1);
}

// Unbalanced "<" and ">" never break the menu: a "<" at the top and a ">"
// with no item before it are ignored, a submenu left open ends with the text.
TEST(PopupMenu, UnbalancedSubmenuLines)
{
    struct TCase {
        const char* lines;
        const char* shape;  // items by number, submenus in braces
    } cases[] = {
        {"<\r\nA\r\n<\r\n<\r\nB", "1 2"},
        {">\r\n>\r\nA\r\nB", "1 2"},
        {"A\r\n>\r\nB\r\n>\r\nC", "{{1}}"},
        {"A\r\n>\r\nB\r\n<\r\n<\r\n<\r\nC", "{1} 2"},
        {"A\r\n>", "{}"},
        {"-\r\n>\r\nA", "- 1"},
        {"A\r\n>\r\n>\r\nB", "{1}"},
    };
    // Renders the tree as text: numbers for items, - for separators, and braces around a submenu's
    // children, recursing into nested submenus.
    struct TShape {
        static std::string Of(const std::vector<TPopupItem>& items)
        {
            std::string s;
            for (const TPopupItem& i : items) {
                if (!s.empty()) s += ' ';
                if (i.kind == TPopupItem::Separator) s += '-';
                else if (i.kind == TPopupItem::Submenu) s += "{" + Of(i.children) + "}";
                else s += std::to_string(i.number);
            }
            return s;
        }
    };
    // For example, A > B > C gives {{1}}: A and B each become a submenu heading and take no
    // number, so C is item 1.
    for (const TCase& c : cases) EXPECT_EQ(TShape::Of(ParsePopupMenu(c.lines)), c.shape) << c.lines;
}
