// The progress dialog and the prompts as windows, headless: each shown
// modally and driven by keys posted to the control with the focus, as the
// message pump delivers them.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileops/fileopform.h"
#include "fileops/opprompts.h"
#include "platform/ui/application.h"
#include "support/testsupport.h"

namespace {

// A private message above WM_APP, so it cannot clash with system messages; each one advances the
// step list.
constexpr UINT kDrive = WM_APP + 50;

std::string ClassOf(HWND h)
{
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    return name;
}

std::string TextOf(HWND h)
{
    // Text longer than the buffer is cut off by GetWindowTextA.
    char text[512] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

// The texts of the form's child windows of a class that are shown (while
// the form itself may be hidden), in order.
std::vector<std::string> ChildTexts(HWND form, const char* cls)
{
    std::vector<std::string> texts;
    // Only direct children are visited, in Z-order. The WS_VISIBLE style bit is read instead of
    // calling IsWindowVisible, which would report false for every child while the form itself is
    // hidden.
    for (HWND c = GetWindow(form, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == cls && (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE)) texts.push_back(TextOf(c));
    return texts;
}

// Runs the steps one by one once the form's modal loop runs. A step may
// wait for a condition; it is looked at again by a timer, so that a queue
// pumped inside a running operation still empties.
class TDriver {
public:
    explicit TDriver(HWND form) : form_(form) {}
    // Steps run in the order they were added. A step without a condition runs as soon as its turn
    // comes.
    void Then(std::function<void()> step, std::function<bool()> when = {})
    {
        steps_.push_back({std::move(step), std::move(when)});
    }
    template <class TForm>
    void Start(TForm& form)
    {
        // Each kDrive message runs at most one step and then posts the next kDrive. Keys that a
        // step posts therefore enter the queue first and are handled before the following step
        // runs.
        form.On(kDrive, [this](WPARAM, LPARAM) -> LRESULT {
            if (next_ >= steps_.size()) return 0;
            TStep& step = steps_[next_];
            // A condition that is not yet met is tried again from a 10 ms timer instead of being
            // reposted at once.
            if (step.when && !step.when()) {
                SetTimer(form_, kRetryTimer, 10, nullptr);
                return 0;
            }
            ++next_;
            step.run();
            PostMessageA(form_, kDrive, 0, 0);
            return 0;
        });
        // The timer fires once: it is killed and turned back into a kDrive message.
        form.On(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
            if (id != kRetryTimer) return 0;
            KillTimer(form_, kRetryTimer);
            PostMessageA(form_, kDrive, 0, 0);
            return 0;
        });
        // This first kDrive waits in the queue until the form's modal loop pumps it. The driver
        // must outlive that loop, since the handlers hold this.
        PostMessageA(form_, kDrive, 0, 0);
    }

private:
    static constexpr UINT_PTR kRetryTimer = 77;
    struct TStep {
        std::function<void()> run;
        std::function<bool()> when;
    };
    HWND form_;
    std::vector<TStep> steps_;
    std::size_t next_ = 0;
};

void Key(WPARAM vk)
{
    HWND focus = GetFocus();
    // The lParam values give a repeat count of 1; for the key-up, the previous-state and
    // transition bits are set as well.
    PostMessageA(focus, WM_KEYDOWN, vk, 1);
    PostMessageA(focus, WM_KEYUP, vk, 0xC0000001);
}

void Char(char c)
{
    // The cast keeps bytes above 0x7F from being sign-extended into the WPARAM.
    PostMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 1);
}

TPromptRequest Request(TPromptKind kind, bool isMove = false)
{
    TPromptRequest r;
    r.kind = kind;
    r.isMove = isMove;
    r.path = "C:\\作業\\表.txt";
    r.targetName = "表.txt";
    r.targetDir = "D:\\受け\\";
    // The name kind gets the too-long text; every other kind gets an access-denied message that
    // ends with the path.
    r.message = kind == pkName ? fotext::NameTooLong : "アクセスが拒否されました。(5)\r\nC:\\作業\\表.txt";
    r.caption = "削除";
    r.attr = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;
    r.source.size = 1234567;
    r.target.size = 5;
    return r;
}

struct TPromptCase {
    const char* name;
    TPromptKind kind;
    bool isMove;
    const char* cls;
    const char* caption;
    std::vector<std::string> buttons;
    std::string focused;  // the button with the focus when shown
};

const TPromptCase kPrompts[] = {
    {"SameFile", pkSameFile, false, "TSameFileForm", "同名ファイルの処理",
     {"中止(&C)", "新しい(&N)", "変更(&R)", "上書き(&W)", "古い(&O)", "次へ(&S)"}, "新しい(&N)"},
    {"Name", pkName, false, "TTooLNForm", "", {"中止(&C)", "変更(&R)", "次へ(&S)"}, "変更(&R)"},
    {"CheckAttrDelete", pkCheckAttr, false, "TCheckAttrForm", "削除の確認", {"削除(&D)", "次へ(&S)", "中止(&C)"}, "次へ(&S)"},
    {"CheckAttrMove", pkCheckAttr, true, "TCheckAttrForm", "移動の確認", {"移動(&M)", "次へ(&S)", "中止(&C)"}, "移動(&M)"},
    {"CopyError", pkCopyError, false, "TFileOpErrForm", "エラー発生", {"中止(&C)", "再試(&R)", "次へ(&S)"}, "中止(&C)"},
    {"DateChange", pkDateChange, false, "TChgDTForm", "", {"中止(&C)", "再実行(&R)", "次へ(&S)"}, "再実行(&R)"},
    {"Failure", pkFailure, false, "TFileOpMsgForm", "削除", {"中止(&C)", "再試行(&R)", "無視(&I)"}, "中止(&C)"},
};

class Prompt : public ::testing::TestWithParam<TPromptCase> {};

// Shows the prompt, runs the steps and gives its reply.
TPromptReply AskWith(const TPromptRequest& request, const std::function<void(TPromptForm&, TDriver&)>& steps)
{
    // The form has no owner window; Ask blocks in its modal loop, and the driver runs the steps
    // inside that loop.
    TPromptForm form(request, nullptr);
    TDriver driver(form.Handle());
    steps(form, driver);
    driver.Start(form);
    return form.Ask();
}

TEST_P(Prompt, LooksAsDescribedAndEnterPressesTheFocusedButton)
{
    const TPromptCase& c = GetParam();
    std::vector<std::string> buttons, focused;
    std::string cls, caption;
    TPromptReply reply = AskWith(Request(c.kind, c.isMove), [&](TPromptForm& form, TDriver& d) {
        d.Then([&] {
            cls = ClassOf(form.Handle());
            caption = TextOf(form.Handle());
            buttons = ChildTexts(form.Handle(), "Button");
            focused.push_back(TextOf(GetFocus()));
            Key(VK_RETURN);
        });
    });
    EXPECT_EQ(cls, c.cls);
    EXPECT_EQ(caption, c.caption);
    std::vector<std::string> expected = c.buttons;
    // The same-for-all check box is also of class "Button", so it appears last among the texts,
    // with its caption taken from the spec.
    expected.push_back(PromptSpec(c.kind, c.isMove).boxCaption);
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(focused, std::vector<std::string>{c.focused});
    // Enter answers what the focused button answers.
    const TPromptSpec desc = PromptSpec(c.kind, c.isMove);
    // desc.focus indexes the spec's buttons, so Enter must give the same answer as the button
    // focused when the form is shown.
    EXPECT_EQ(reply.answer, desc.buttons[static_cast<std::size_t>(desc.focus)].answer);
}

TEST_P(Prompt, EscapeAndTheCloseBoxAnswerAbort)
{
    const TPromptCase& c = GetParam();
    const TPromptSpec desc = PromptSpec(c.kind, c.isMove);
    TPromptReply esc = AskWith(Request(c.kind, c.isMove), [](TPromptForm&, TDriver& d) { d.Then([] { Key(VK_ESCAPE); }); });
    // The failure prompt has its own answer set, so abort is fmAbort there and faAbort for every
    // other kind.
    EXPECT_EQ(esc.answer, c.kind == pkFailure ? int{fmAbort} : int{faAbort});
    TPromptReply closed = AskWith(Request(c.kind, c.isMove), [](TPromptForm& form, TDriver& d) {
        d.Then([&form] { PostMessageA(form.Handle(), WM_CLOSE, 0, 0); });
    });
    EXPECT_EQ(closed.answer, c.kind == pkFailure ? int{fmAbort} : int{faAbort});
    EXPECT_EQ(closed.answer, desc.closeAnswer);
}

TEST_P(Prompt, EachAcceleratorGivesItsButtonsAnswer)
{
    const TPromptCase& c = GetParam();
    const TPromptSpec desc = PromptSpec(c.kind, c.isMove);
    for (const TPromptButton& b : desc.buttons) {
        // The accelerator is the character after '&', for example 'C' in "中止(&C)".
        const char accel = b.caption[b.caption.find('&') + 1];
        TPromptReply r = AskWith(Request(c.kind, c.isMove), [&](TPromptForm&, TDriver& d) { d.Then([&] { Char(accel); }); });
        EXPECT_EQ(r.answer, b.answer) << b.caption;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Prompt, ::testing::ValuesIn(kPrompts),
                         [](const ::testing::TestParamInfo<TPromptCase>& i) { return std::string(i.param.name); });

TEST(PromptTexts, LinesOfEachKindAreLabelsByteForByte)
{
    // A move request, so both the source and the target rows carry move labels; the size text must
    // equal what SameFileRow formats.
    TPromptRequest same = Request(pkSameFile, true);
    TPromptForm sameForm(same, nullptr);
    std::vector<std::string> texts = ChildTexts(sameForm.Handle(), "Static");
    ASSERT_GE(texts.size(), 11u);
    EXPECT_EQ(texts[0], "表.txt");
    EXPECT_EQ(texts[1], "移動元");
    EXPECT_EQ(texts[2], SameFileRow(same.source).size);
    EXPECT_EQ(texts[6], "移動先");

    TPromptForm attr(Request(pkCheckAttr), nullptr);
    // READONLY | SYSTEM is shown as the words "ReadOnly System".
    EXPECT_EQ(ChildTexts(attr.Handle(), "Static"),
              (std::vector<std::string>{"C:\\作業\\表.txt", "属性", "ReadOnly System"}));

    TPromptForm failure(Request(pkFailure), nullptr);
    EXPECT_EQ(ChildTexts(failure.Handle(), "Static"),
              (std::vector<std::string>{"C:\\作業\\表.txt", Request(pkFailure).message, "続行する？"}));

    TPromptForm name(Request(pkName), nullptr);
    EXPECT_EQ(ChildTexts(name.Handle(), "Static"), (std::vector<std::string>{"名前が長すぎます"}));
}

TEST(PromptBox, SameForAllStateIsReturnedWhateverTheAnswer)
{
    TPromptRequest r = Request(pkName);
    r.sameForAll = true;
    // Ticked at start, abort by Esc: still ticked.
    EXPECT_TRUE(AskWith(r, [](TPromptForm&, TDriver& d) { d.Then([] { Key(VK_ESCAPE); }); }).sameForAll);
    // Unticked by its accelerator, then skip.
    TPromptReply reply = AskWith(r, [](TPromptForm&, TDriver& d) {
        // 'a' unticks the box through its accelerator before 's' answers skip, so the reply
        // carries the changed tick.
        d.Then([] { Char('a'); });
        d.Then([] { Char('s'); });
    });
    EXPECT_EQ(reply.answer, faSkip);
    EXPECT_FALSE(reply.sameForAll);
}

TEST(PromptBox, TimestampBoxCountsOnlyWithSkip)
{
    TPromptRequest r = Request(pkDateChange);
    r.sameForAll = true;
    // A retry drops the tick even though the box started ticked; only a skip returns it.
    EXPECT_FALSE(AskWith(r, [](TPromptForm&, TDriver& d) { d.Then([] { Char('r'); }); }).sameForAll);
    TPromptReply skip = AskWith(r, [](TPromptForm&, TDriver& d) { d.Then([] { Char('s'); }); });
    EXPECT_EQ(skip.answer, faSkip);
    EXPECT_TRUE(skip.sameForAll);
}

TEST(PromptBox, CopyErrorBoxOnlyWithTheFocusOnNext)
{
    bool enabledAtStart = true, enabledOnNext = false, enabledBack = true;
    TPromptReply reply = AskWith(Request(pkCopyError), [&](TPromptForm& form, TDriver& d) {
        // Its accelerator does nothing while the box is disabled.
        d.Then([&] {
            // While the focus is not on Next, the box is disabled and its accelerator has no
            // effect.
            enabledAtStart = IsWindowEnabled(form.Box()->Handle());
            Char('a');
        });
        // Button 2 is Next; moving the focus there enables the box, and space then ticks it.
        d.Then([&] { form.Button(2).SetFocus(); });
        d.Then([&] {
            enabledOnNext = IsWindowEnabled(form.Box()->Handle());
            form.Box()->SetFocus();
        });
        d.Then([&] { Key(VK_SPACE); });
        // Moving the focus back to button 0 disables the box again, yet the tick is kept and comes
        // back with the skip.
        d.Then([&] { form.Button(0).SetFocus(); });
        d.Then([&] {
            enabledBack = IsWindowEnabled(form.Box()->Handle());
            form.Button(2).SetFocus();
        });
        d.Then([] { Key(VK_RETURN); });
    });
    EXPECT_FALSE(enabledAtStart);
    EXPECT_TRUE(enabledOnNext);
    EXPECT_FALSE(enabledBack);
    EXPECT_EQ(reply.answer, faSkip);
    EXPECT_TRUE(reply.sameForAll);
}

TEST(FailureMessage, WidensToItsLongestLine)
{
    TPromptRequest r = Request(pkFailure);
    TPromptForm narrow(r, nullptr);
    // Lengthening the path by 150 characters must widen the form by more than 500 pixels.
    r.path = "C:\\" + std::string(150, 'x') + "\\長い名前のファイル.txt";
    TPromptForm wide(r, nullptr);
    EXPECT_GT(wide.ClientRect().right, narrow.ClientRect().right + 500);
    // Its buttons spread: the first as far from the left as the last from the right.
    const RECT first = wide.Button(0).Bounds(), last = wide.Button(2).Bounds();
    // The buttons are placed with equal outer margins.
    EXPECT_EQ(first.left, wide.ClientRect().right - last.right);
}

struct TInputRun {
    bool ok = false;
    std::string text;
};

TInputRun AskInput(const TNameInput& input, const std::function<void(TPanInputForm&, TDriver&)>& steps)
{
    TPanInputForm form(NameInputSpec(input), nullptr);
    TDriver driver(form.Handle());
    steps(form, driver);
    driver.Start(form);
    TInputRun run;
    // Execute blocks until the input form closes; it returns whether the form was accepted and
    // fills the text.
    run.ok = form.Execute(run.text);
    return run;
}

TEST(InputPrompt, EnterNeedsATextAndEscapeCancels)
{
    TNameInput input{"名前の変更", "新しい名前を入力してください", "", 20, 0, false, false};
    std::string caption, label, okCaption;
    TInputRun run = AskInput(input, [&](TPanInputForm& form, TDriver& d) {
        d.Then([&] {
            caption = TextOf(form.Handle());
            label = ChildTexts(form.Handle(), "Static").at(0);
            okCaption = form.OkButton().Text();
            // Enter on an empty field keeps the form open, so the later steps still run in the
            // same form.
            Key(VK_RETURN);  // empty: stays open
        });
        d.Then([&] { form.Edit().SetText("新.txt"); });
        d.Then([] { Key(VK_RETURN); });
    });
    EXPECT_EQ(caption, "名前の変更");
    EXPECT_EQ(label, "新しい名前を入力してください");
    EXPECT_EQ(okCaption, "&OK");
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.text, "新.txt");

    input.initial = "a.txt";
    // buttonStyle 1 gives the cancel button the caption "&No".
    input.buttonStyle = 1;
    std::string cancelCaption;
    run = AskInput(input, [&](TPanInputForm& form, TDriver& d) {
        d.Then([&] {
            cancelCaption = form.CancelButton().Text();
            Key(VK_ESCAPE);
        });
    });
    EXPECT_EQ(cancelCaption, "&No");
    EXPECT_FALSE(run.ok);
}

TEST(InputPrompt, ClosesByItselfAtTheMaximumLength)
{
    TNameInput input{"パスワード", "入力", "", 4, 0, true, true};
    TInputRun run = AskInput(input, [](TPanInputForm& form, TDriver& d) {
        // With these settings, reaching the maximum length of 4 accepts the form without any key.
        d.Then([&form] { form.Edit().SetText("abcd"); });
    });
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.text, "abcd");
}

// --- the progress dialog

class ScriptedPrompts : public TFileOpPrompts {
public:
    // Prompt paths and message texts go into one list, and every prompt is answered skip.
    std::vector<std::string> asked;
    TPromptReply Ask(const TPromptRequest& r) override
    {
        asked.push_back(r.path);
        return {faSkip, false};
    }
    // Name input always reports a cancel.
    bool InputName(const TNameInput&, std::string&) override { return false; }
    void Message(const std::string& text) override { asked.push_back(text); }
};

class ProgressDialog : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so form is built after the objects it is
    // given, and driver is built after form has a window.
    TTempDir dir;
    TFileOpShared shared;
    TFileOpSettings settings;
    ScriptedPrompts prompts;
    TWinFileSystem fs;
    TFileOpForm form{shared, settings, nullptr, &fs, &prompts};
    TDriver driver{form.Handle()};
    std::function<bool()> Finished()
    {
        // These conditions read the session's phase, so a step can wait until the run is going or
        // has ended.
        return [this] { return form.Session().Phase() == TFileOpSession::phFinished; };
    }
    std::function<bool()> Running()
    {
        return [this] { return form.Session().Phase() == TFileOpSession::phRunning; };
    }
    // Once the run is over: the outcome line is read and Return closes the dialog.
    void ReadOutcomeAndClose(std::string& outcome)
    {
        // Waits until the run has finished, then reads the first line and presses Enter, which
        // closes the dialog.
        driver.Then(
            [this, &outcome] {
                outcome = form.FirstLine().Text();
                Key(VK_RETURN);
            },
            Finished());
    }
};

TEST_F(ProgressDialog, ConfirmRunAndReport)
{
    WriteBytes(dir.File("a.txt"), "alpha");
    WriteBytes(dir.File("b.txt"), "beta");
    CreateDirectoryA(dir.File("to").c_str(), nullptr);
    std::string caption, question, to, entries, okText, focusConfirm, outcome, focusDone;
    bool cancelEnabledAfter = true, labelsHiddenAfter = false;
    // The first step sees the confirm screen; Enter on OK starts the copy.
    driver.Then([&] {
        caption = TextOf(form.Handle());
        question = form.FirstLine().Text();
        to = form.ToLabel().Text();
        entries = form.EntriesLabel().Text();
        okText = form.OkButton().Text();
        focusConfirm = TextOf(GetFocus());
        Key(VK_RETURN);  // OK starts it
    });
    driver.Then(
        [&] {
            outcome = form.FirstLine().Text();
            cancelEnabledAfter = IsWindowEnabled(form.CancelButton().Handle());
            labelsHiddenAfter = !form.SourceLabel().Visible() && !form.Bar().Visible();
            focusDone = TextOf(GetFocus());
            Key(VK_RETURN);  // OK again closes
        },
        Finished());
    driver.Start(form);
    // CopyFiles blocks until the dialog closes, so everything the steps saw is checked only after
    // it returns.
    form.CopyFiles({dir.File("a.txt"), dir.File("b.txt")}, dir.File("to") + "\\", 0, false, TFileOpOpt{});
    EXPECT_EQ(caption, "ファイルのコピー");
    // The question carries the count of listed items.
    EXPECT_EQ(question, "コピーしますか？　[2 file(s)]");
    EXPECT_EQ(to.substr(0, 3), "to ");
    EXPECT_NE(entries.find(", "), std::string::npos);
    EXPECT_EQ(okText, "&OK");
    EXPECT_EQ(focusConfirm, "&OK");
    EXPECT_EQ(outcome, "終了しました");
    EXPECT_FALSE(cancelEnabledAfter);
    EXPECT_TRUE(labelsHiddenAfter);
    EXPECT_EQ(focusDone, "&OK");
    EXPECT_EQ(form.LastModalResult(), IDOK);
    EXPECT_EQ(ReadBytes(dir.File("to\\a.txt")), "alpha");
    EXPECT_EQ(ReadBytes(dir.File("to\\b.txt")), "beta");
}

TEST_F(ProgressDialog, DeleteAsksWithCancelFocusedAndEscapeTouchesNothing)
{
    WriteBytes(dir.File("a.txt"), "alpha");
    std::string caption, focus, cancelText;
    driver.Then([&] {
        caption = TextOf(form.Handle());
        // A delete opens with the focus on the cancel button, so Escape or a stray Enter leaves
        // the file alone.
        focus = TextOf(GetFocus());
        cancelText = form.CancelButton().Text();
        Key(VK_ESCAPE);
    });
    driver.Start(form);
    form.DeleteFiles({dir.File("a.txt")}, 1, TFileOpOpt{});
    EXPECT_EQ(caption, "ファイルの削除");
    EXPECT_EQ(focus, "&No");
    EXPECT_EQ(cancelText, "&No");
    EXPECT_EQ(form.LastModalResult(), IDCANCEL);
    EXPECT_EQ(ReadBytes(dir.File("a.txt")), "alpha");
}

TEST_F(ProgressDialog, StartAtOnceAndQuietEndCloseByThemselves)
{
    WriteBytes(dir.File("a.txt"), "alpha");
    CreateDirectoryA(dir.File("to").c_str(), nullptr);
    // Both flags skip user input: the dialog starts and closes by itself, so no driver is started.
    // If either flag were ignored, MoveFiles would wait for input and never return.
    shared.quietFileOpEnd = true;
    shared.forceMoveNoCheck = true;
    form.MoveFiles({dir.File("a.txt")}, dir.File("to"), 0, TFileOpOpt{});
    EXPECT_EQ(form.LastModalResult(), IDOK);
    EXPECT_EQ(ReadBytes(dir.File("to\\a.txt")), "alpha");
    EXPECT_EQ(GetFileAttributesA(dir.File("a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    // The one-shot flags are spent.
    EXPECT_FALSE(shared.quietFileOpEnd);
    EXPECT_FALSE(shared.forceMoveNoCheck);
}

TEST_F(ProgressDialog, ABadPatternIsReportedAndTheDialogCanBeClosed)
{
    WriteBytes(dir.File("a.txt"), "alpha");
    std::string outcome;
    // The focus is put on OK before Enter, so the run is started rather than cancelled.
    driver.Then([this] { form.OkButton().SetFocus(); });
    driver.Then([] { Key(VK_RETURN); });
    ReadOutcomeAndClose(outcome);
    driver.Start(form);
    TFileOpOpt opt;
    opt.UseRegExp = true;
    opt.IncludePattern = "(";
    form.DeleteFiles({dir.File("a.txt")}, 0, opt);
    EXPECT_EQ(outcome, "中止しました");
    // The pattern error reaches the prompts as one message, and the run still ends as aborted with
    // the dialog closed by OK.
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(form.LastModalResult(), IDOK);
    EXPECT_EQ(ReadBytes(dir.File("a.txt")), "alpha");
}

TEST_F(ProgressDialog, CancelWhileRunningStopsBetweenFiles)
{
    for (int i = 0; i < 5; ++i) WriteBytes(dir.File("f" + std::to_string(i) + ".txt"), "x");
    CreateDirectoryA(dir.File("to").c_str(), nullptr);
    std::vector<std::string> list;
    for (int i = 0; i < 5; ++i) list.push_back(dir.File("f" + std::to_string(i) + ".txt"));
    // Cancel is pressed at the run's first look at the queue.
    bool okDisabled = false;
    std::string outcome;
    driver.Then([] { Key(VK_RETURN); });
    driver.Then(
        [&] {
            okDisabled = !IsWindowEnabled(form.OkButton().Handle());
            // Cancel is pressed as soon as the session reports running. OK is already disabled by
            // then.
            SendMessageA(form.CancelButton().Handle(), BM_CLICK, 0, 0);
        },
        Running());
    ReadOutcomeAndClose(outcome);
    driver.Start(form);
    form.CopyFiles(list, dir.File("to"), 0, false, TFileOpOpt{});
    EXPECT_TRUE(okDisabled);
    // Between two files of a copy a stop ends it as aborted.
    EXPECT_EQ(outcome, "中止しました");
    int copied = 0;
    for (int i = 0; i < 5; ++i)
        if (GetFileAttributesA(dir.File("to\\f" + std::to_string(i) + ".txt").c_str()) != INVALID_FILE_ATTRIBUTES) ++copied;
    EXPECT_LT(copied, 5);
}

// A file system whose first look at an entry fails in a way the engine
// does not expect.
class TBrokenFileSystem : public TWinFileSystem {
public:
    // Attributes throws instead of returning an error code, which is the kind of failure the
    // engine is not built to expect.
    DWORD Attributes(const std::string&, DWORD&) override { throw std::runtime_error("壊れたファイルシステム"); }
};

TEST(ProgressDialogFailure, AnUnexpectedErrorIsReportedAndTheCloseBoxStillCloses)
{
    TTempDir dir;
    WriteBytes(dir.File("a.txt"), "alpha");
    TFileOpShared shared;
    TFileOpSettings settings;
    ScriptedPrompts prompts;
    TBrokenFileSystem fs;
    TFileOpForm form(shared, settings, nullptr, &fs, &prompts);
    std::vector<std::string> reports;
    // A report hook collects the error; it is reset afterwards so later tests are not affected.
    SetErrorReport([&](const std::string& m) { reports.push_back(m); });
    bool okDisabled = false;
    TDriver driver(form.Handle());
    driver.Then([&] { form.OkButton().SetFocus(); });
    driver.Then([] { Key(VK_RETURN); });
    driver.Then([&] {
        okDisabled = !IsWindowEnabled(form.OkButton().Handle());
        // After the failure, the close box still works and gives IDCANCEL, and the file is left
        // untouched.
        PostMessageA(form.Handle(), WM_CLOSE, 0, 0);
    });
    driver.Start(form);
    form.DeleteFiles({dir.File("a.txt")}, 0, TFileOpOpt{});
    SetErrorReport(nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("壊れたファイルシステム"), std::string::npos);
    EXPECT_TRUE(okDisabled);
    EXPECT_EQ(form.LastModalResult(), IDCANCEL);
    EXPECT_EQ(ReadBytes(dir.File("a.txt")), "alpha");
}

}  // namespace
