// The password, overwrite and progress windows of Info-ZIP commands,
// headless: answers come as posted keys and button commands, sent once the
// window shows up in the modal loop.
#include <gtest/gtest.h>

#include <functional>

#include "archives/arcdoubles.h"
#include "archives/unzipforms.h"
#include "archives/zipbuild.h"
#include "platform/ui/application.h"

namespace {

// Acts once on the first visible window of the class, from inside whatever
// loop is pumping.
class TWhenShown {
public:
    // Polls every 10 ms for a visible top-level window of the class. The test thread is blocked
    // inside the call that shows the dialog, so the timer is serviced by that call's own modal
    // loop, and the action lands while the dialog is running.
    TWhenShown(const char* className, std::function<void(HWND)> act) : className_(className), act_(std::move(act))
    {
        // Until the window exists and is visible, the tick does nothing, so keys and commands are
        // never posted to a form that is not yet up. The timer is disabled before act_ runs, so no
        // later tick can run the action a second time.
        timer_.OnTimer = [this] {
            HWND h = FindWindowA(className_, nullptr);
            if (!h || !IsWindowVisible(h)) return;
            timer_.SetEnabled(false);
            ++acted;
            act_(h);
        };
        timer_.SetInterval(10);
        timer_.SetEnabled(true);
    }
    // Stays 0 if the window never appeared and becomes 1 once the action has run; tests expect
    // exactly 1.
    int acted = 0;

private:
    // Only the pointer is kept, so the string must outlive the object; every caller passes a
    // literal.
    const char* className_;
    std::function<void(HWND)> act_;
    TTimer timer_;
};

// At most 511 characters are read. The zero-filled buffer makes a failed read or a null handle
// come back as an empty string.
std::string TextOf(HWND h)
{
    char buf[512] = "";
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

// The child window whose text is text.
HWND ChildWithText(HWND parent, const std::string& text)
{
    // Only direct children are walked, in Z-order, and the first exact match wins. Captions are
    // compared with their '&' mnemonic markers, as in "&OK".
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (TextOf(c) == text) return c;
    return nullptr;
}

HWND ChildOfClass(HWND parent, const char* cls)
{
    return FindWindowExA(parent, nullptr, cls, nullptr);
}

// Sends the form the same WM_COMMAND with BN_CLICKED that the button would send. It is posted, not
// sent, so it is handled only when the dialog's loop next pumps. The ASSERT returns from Click
// alone, not from the calling test.
void Click(HWND form, const std::string& caption)
{
    HWND b = ChildWithText(form, caption);
    ASSERT_NE(b, nullptr) << caption;
    PostMessageA(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

void Type(HWND edit, const std::string& text)
{
    // One WM_CHAR per byte; going through unsigned char keeps bytes above 0x7F from sign-extending
    // into WPARAM.
    for (unsigned char c : text) PostMessageA(edit, WM_CHAR, c, 0);
}

void Key(HWND target, WPARAM vk)
{
    PostMessageA(target, WM_KEYDOWN, vk, 0);
    // Bits 30 and 31 of lParam (previous state down, key being released) make the key-up look like
    // a real release.
    PostMessageA(target, WM_KEYUP, vk, 0xC0000000);
}

class OwnerForm : public ::testing::Test {
protected:
    // The owner's 100,80 origin and 600x400 size are the numbers the placement test's expected
    // coordinates are derived from. SW_SHOWNOACTIVATE makes the owner visible without taking
    // activation.
    void SetUp() override
    {
        owner.Create("TVelkTestUnzipOwner", "owner");
        owner.SetBounds(100, 80, 600, 400);
        ShowWindow(owner.Handle(), SW_SHOWNOACTIVATE);
    }
    TForm owner;
};

}  // namespace

// Each case types into the password edit and then ends the dialog one way. The expected answers
// are 0 to accept, 1 for Cancel, 2 for Cancel all, Escape or Enter on an empty edit, and -1 when
// the window is closed. Only the accepting cases change the buffer; every other case leaves the
// test's initial "unset" in place.
TEST_F(OwnerForm, PasswordPromptAnswers)
{
    struct TCase {
        const char* name;
        std::string typed;
        std::function<void(HWND form, HWND edit)> finish;
        int answer;
        std::string buffer;
    } cases[] = {
        {"Enter", "secret", [](HWND, HWND e) { Key(e, VK_RETURN); }, 0, "sec"},
        {"OK", "ab", [](HWND f, HWND) { Click(f, "&OK"); }, 0, "ab"},
        {"Enter on nothing", "", [](HWND, HWND e) { Key(e, VK_RETURN); }, 2, "unset"},
        {"Cancel", "x", [](HWND f, HWND) { Click(f, "&Cancel"); }, 1, "unset"},
        {"Cancel all", "x", [](HWND f, HWND) { Click(f, "Cancel&ALL"); }, 2, "unset"},
        {"Esc", "x", [](HWND, HWND e) { Key(e, VK_ESCAPE); }, 2, "unset"},
        {"closed", "x", [](HWND f, HWND) { PostMessageA(f, WM_CLOSE, 0, 0); }, -1, "unset"},
    };
    // A fresh TWhenShown per case restarts the polling for that case's dialog.
    for (const TCase& c : cases) {
        std::string prompt, entry;
        int passwordChar = 0;
        // Everything the form shows is captured here, while it is still open, and checked after
        // Password returns; the owner must be disabled while the dialog is up.
        TWhenShown answer("TUnzPasswordForm", [&](HWND f) {
            prompt = TextOf(ChildWithText(f, "Enter password:"));
            entry = ChildWithText(f, "dir\\書庫.txt") ? "found" : "";
            HWND edit = ChildOfClass(f, "Edit");
            passwordChar = static_cast<int>(SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0));
            EXPECT_FALSE(IsWindowEnabled(owner.Handle())) << "modal over its owner";
            EXPECT_EQ(TextOf(f), "Unzip - PASSWORD");
            Type(edit, c.typed);
            c.finish(f, edit);
        });
        // The array holds six bytes, but Password is told the size is 4. "secret" must therefore
        // come back as "sec": three characters plus the terminator.
        char buffer[4 + 2] = "unset";
        int got = UnzipWindows().Password(owner.Handle(), buffer, 4, "dir\\書庫.txt", "Enter password:");
        EXPECT_EQ(answer.acted, 1) << c.name;
        EXPECT_EQ(got, c.answer) << c.name;
        EXPECT_EQ(std::string(buffer), c.buffer) << c.name << ": cut to the buffer's size";
        EXPECT_EQ(prompt, "Enter password:");
        EXPECT_EQ(entry, "found");
        EXPECT_EQ(passwordChar, '*');
        // The owner is enabled again after every way of closing, WM_CLOSE included.
        EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    }
}

// The expected answers are 1 for Yes, 2 for All, 0 for No, 3 for Cancel, 4 for Rename and -1 when
// closed. Escape and Enter are posted to the No button, yet they answer 3 and 1: the keys follow
// the dialog's cancel and default actions, not the button that has the focus.
TEST_F(OwnerForm, ReplacePromptAnswersAndItsNarrowForm)
{
    struct TCase {
        const char* name;
        bool rename;
        std::function<void(HWND)> act;
        int answer;
    } cases[] = {
        {"Yes", true, [](HWND f) { Click(f, "&Yes"); }, 1},
        {"All", true, [](HWND f) { Click(f, "&All Replace"); }, 2},
        {"No", true, [](HWND f) { Click(f, "&No"); }, 0},
        {"Cancel", true, [](HWND f) { Click(f, "&Cancel"); }, 3},
        {"Rename", true, [](HWND f) { Click(f, "&Rename"); }, 4},
        {"Esc", false, [](HWND f) { Key(ChildWithText(f, "&No"), VK_ESCAPE); }, 3},
        {"Enter", false, [](HWND f) { Key(ChildWithText(f, "&No"), VK_RETURN); }, 1},
        {"closed", false, [](HWND f) { PostMessageA(f, WM_CLOSE, 0, 0); }, -1},
    };
    for (const TCase& c : cases) {
        int width = 0;
        bool renameShown = false, question = false, name = false;
        // The width and the visibility of the Rename button are read from the live form. Without
        // renaming, the form must use the narrow width and hide Rename.
        TWhenShown answer("TUzReplaceForm", [&](HWND f) {
            RECT r;
            GetWindowRect(f, &r);
            width = r.right - r.left;
            renameShown = IsWindowVisible(ChildWithText(f, "&Rename"));
            question = ChildWithText(f, "Replace this file ?") != nullptr;
            name = ChildWithText(f, "C:\\out\\a.txt") != nullptr;
            EXPECT_EQ(TextOf(f), "Unzip - Replace");
            c.act(f);
        });
        EXPECT_EQ(UnzipWindows().Replace(owner.Handle(), "C:\\out\\a.txt", c.rename), c.answer) << c.name;
        EXPECT_EQ(answer.acted, 1);
        EXPECT_EQ(width, c.rename ? TUzReplaceForm::kWidth : TUzReplaceForm::kNarrowWidth) << c.name;
        EXPECT_EQ(renameShown, c.rename) << c.name;
        EXPECT_TRUE(question);
        EXPECT_TRUE(name);
    }
    // Built directly and never shown, this only checks the sizes of the narrow layout.
    TUzReplaceForm narrow(owner.Handle(), "a", false);
    EXPECT_EQ(narrow.Frame.Width(), 349);
    EXPECT_EQ(narrow.NameLabel.Width(), 341);
}

// Centred over the owner, then shifted by the offsets. Left is 100 + (600 - 201) / 2 + 3 = 302,
// with integer halving. Top is 80 + (400 - 101) / 2 - 4 = 225.
TEST_F(OwnerForm, DialogsAreCentredOverTheOwnersNormalRectangle)
{
    TForm form;
    form.Create("TVelkTestPlaced", "placed", owner.Handle(), WS_POPUP | WS_CAPTION);
    form.SetBounds(0, 0, 201, 101);
    PlaceOverOwner(owner.Handle(), form, 3, -4);
    RECT r;
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, 100 + (600 - 201) / 2 + 3);
    EXPECT_EQ(r.top, 80 + (400 - 101) / 2 - 4);
    // Minimised, the owner's restored rectangle still counts.
    ShowWindow(owner.Handle(), SW_MINIMIZE);
    PlaceOverOwner(owner.Handle(), form);
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, 100 + (600 - 201) / 2);
    ShowWindow(owner.Handle(), SW_RESTORE);
    // Without an owner: the screen.
    PlaceOverOwner(nullptr, form);
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 201) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 101) / 2);
}

// ProgressUpdate returns true once the user has cancelled; before any window exists it returns
// false, so work goes on.
TEST_F(OwnerForm, ProgressWindowShowsFilesUntilCancelled)
{
    TUnzipWindows windows;
    EXPECT_FALSE(windows.ProgressUpdate("x", 1)) << "no window: go on";
    windows.ProgressOpen(owner.Handle());
    ASSERT_NE(windows.Progress(), nullptr);
    HWND f = windows.Progress()->Handle();
    EXPECT_FALSE(IsWindowEnabled(owner.Handle()));
    EXPECT_TRUE(IsWindowVisible(f));
    EXPECT_EQ(TextOf(f), "Unzip");
    EXPECT_TRUE(GetWindowLongA(f, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongA(f, GWL_STYLE) & WS_SYSMENU) << "no title-bar buttons";
    EXPECT_NE(ChildWithText(f, "File："), nullptr);
    EXPECT_NE(ChildWithText(f, "Size："), nullptr);
    EXPECT_NE(ChildWithText(f, "0 byte"), nullptr);

    EXPECT_FALSE(windows.ProgressUpdate("dir\\a.txt", 1234));
    EXPECT_EQ(windows.Progress()->FileLabel.Text(), "dir\\a.txt");
    EXPECT_EQ(windows.Progress()->SizeLabel.Text(), "1234 byte");
    // The button is pressed while the queue runs in the next update.
    Click(f, "中断(&C)");
    EXPECT_TRUE(windows.ProgressUpdate("b.txt", 5));
    EXPECT_TRUE(windows.ProgressUpdate("c.txt", 6));
    EXPECT_EQ(windows.Progress()->FileLabel.Text(), "b.txt") << "not updated once cancelled";

    // Opening again starts afresh.
    windows.ProgressOpen(owner.Handle());
    EXPECT_FALSE(windows.ProgressUpdate("d.txt", 7));
    windows.ProgressClose();
    EXPECT_EQ(windows.Progress(), nullptr);
    EXPECT_FALSE(IsWindow(f));
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(windows.ProgressUpdate("e.txt", 8));
}

// The DLL is installed under the name UNZIP32.DLL. The script variable tells it to ask for a
// replace on a.txt, and for a password and a service callback on b.txt; it logs each callback's
// result. Three pollers run at once, one per window class, so the order in which the dialogs
// appear does not matter.
TEST_F(OwnerForm, AnInfoZipCommandAsksThroughTheWindows)
{
    TArcDoubleEnv env;
    env.Install("arcdouble_infozip.dll", "UNZIP32.DLL");
    const std::string zip = env.Work().File("a.zip");
    WriteBytes(zip, BuildZip({{"a.txt", "a"}, {"b.txt", "b"}}));
    TArcLibraries libs;
    TArcLibrary& lib = libs.Get(TArcLibId::InfoUnzip);
    ASSERT_NO_THROW(lib.Load());
    UnzipCommands().SetPrompts(&UnzipWindows());
    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", "replace:a.txt;password:b.txt;service:b.txt");
    TWhenShown replace("TUzReplaceForm", [](HWND f) { Click(f, "&All Replace"); });
    TWhenShown password("TUnzPasswordForm", [](HWND f) {
        HWND edit = ChildOfClass(f, "Edit");
        Type(edit, "pw");
        Key(edit, VK_RETURN);
    });
    bool progressShown = false, ownerDisabled = false;
    TWhenShown progress("TUzDlgForm", [&](HWND f) {
        progressShown = IsWindowVisible(f);
        ownerDisabled = !IsWindowEnabled(owner.Handle());
    });
    char out[256];
    int rc = lib.Command(owner.Handle(), (zip + " -d " + env.Work().File("out")).c_str(), out, sizeof out);
    // Both settings are cleared straight after the command, so later tests start without the
    // script and without the prompts.
    SetDoubleEnv("VELK_ARCDOUBLE_SCRIPT", nullptr);
    UnzipCommands().SetPrompts(nullptr);
    EXPECT_EQ(rc, 0);
    const std::string log = env.Log();
    // The dialog's All Replace answer (2 from Replace) has to reach the library as 103 in its log.
    // The typed password shows up in brackets.
    EXPECT_NE(log.find("replace a.txt -> 103"), std::string::npos) << log;
    EXPECT_NE(log.find("password b.txt -> 0 [pw]"), std::string::npos) << log;
    EXPECT_NE(log.find("service b.txt -> 0"), std::string::npos) << log;
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_EQ(FindWindowA("TUzDlgForm", nullptr), nullptr) << "closed after the call";
}
