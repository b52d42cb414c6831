// The main window's services: programs started and waited for, the
// command-line dialog, SSTP through the loopback host, and the end of the
// logon through a recording system (nothing here ever logs off).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dialogs/dialogdriver.h"
#include "mainwindow/endwinform.h"
#include "mainwindow/inputexecform.h"
#include "mainwindow/servicespart.h"
#include "platform/ui/application.h"
#include "sstp/hostmark.h"
#include "sstp/sstphost.h"
#include "support/testsupport.h"
#include "system/recordingshutdown.h"

namespace {

// Bits expected in a recorded exit request; a forced shutdown is checked as both OR-ed together.
const unsigned kShutdownFlag = 1, kForceIfHung = 0x10;

// Records each step and hands out fixed handles, 1 for the logon token and 2 for the duplicate, so
// the expected steps can name which token was impersonated and closed; a nonzero error field is
// returned by its step and leaves that handle null.
class TRecordingLogon : public TLogonSystem {
public:
    unsigned long LockStation() override { return 120; }
    unsigned long Logon(const std::string& user, const std::string& domain, const std::string&,
                        HANDLE& token) override
    {
        steps.push_back("logon " + user + "|" + domain);
        token = logonError ? nullptr : reinterpret_cast<HANDLE>(1);
        return logonError;
    }
    unsigned long Duplicate(HANDLE, HANDLE& duplicate) override
    {
        steps.push_back("duplicate");
        duplicate = duplicateError ? nullptr : reinterpret_cast<HANDLE>(2);
        return duplicateError;
    }
    unsigned long Impersonate(HANDLE token) override
    {
        steps.push_back("impersonate " + std::to_string(reinterpret_cast<std::uintptr_t>(token)));
        return impersonateError;
    }
    unsigned long Revert() override { return 0; }
    void CloseToken(HANDLE token) override
    {
        steps.push_back("close " + std::to_string(reinterpret_cast<std::uintptr_t>(token)));
    }
    unsigned long logonError = 0, duplicateError = 0, impersonateError = 0;
    std::vector<std::string> steps;
};

// Records the show command and the command line of every start.
class TShowRecorder : public TExecSystem {
public:
    // Every start fails with 2 and no process, so only the recorded show command and line matter.
    unsigned long StartProcess(const std::string& line, const std::string&, int show, HANDLE& process) override
    {
        shows.push_back(show);
        lines.push_back(line);
        process = nullptr;
        return 2;
    }
    unsigned long ShellStart(const TShellRequest& r, HANDLE& process) override
    {
        shows.push_back(r.showCmd);
        // Written as verb, file, a bar and the parameters, which shows how a command text was
        // split between file and parameters.
        lines.push_back(r.verb + " " + r.file + "|" + r.parameters);
        process = nullptr;
        return 0;
    }
    // Waiting and closing do nothing and no exit code is ever available, so no Execute through
    // this recorder waits.
    void WaitForEnd(HANDLE, const std::function<void()>&) override {}
    void WaitForIdle(HANDLE, unsigned) override {}
    bool ExitCode(HANDLE, unsigned long&) override { return false; }
    void CloseProcess(HANDLE) override {}
    std::string FindProgram(const std::string&) override { return {}; }
    std::vector<int> shows;
    std::vector<std::string> lines;
};

class THistories : public TVtlHistories {
public:
    // Only the execution list has entries: two CRLF-terminated lines that the command-line dialog
    // test expects to be handed over unchanged.
    std::string History(THistoryList list) override { return list == hlExecution ? "old1.exe\r\nold2.exe\r\n" : ""; }
    void AddHistory(THistoryList, const std::string&) override {}
    void SetHistory(THistoryList, const std::string&) override {}
    int InstanceCount() override { return 1; }
    int InstanceNumber() override { return 1; }
};

// The part with its confirmation answered by issuing at once (the dialog
// has its own test) and the command-line dialog answered from a field.
class TTestPart : public TServicesPart {
public:
    using TServicesPart::TServicesPart;
    bool confirm = true;
    TInputExecRequest asked;
    TInputExecAnswer answer;
    bool answerOk = true;

protected:
    // Skips the dialog and issues the request straight through the shutdown object with force off;
    // confirm false plays the part of a cancelled dialog.
    bool ConfirmEndLogon(int code) override { return confirm && Shutdown().IssueDialogRequest(code, false); }
    // Keeps the request it was given for inspection and answers with the preset answer and OK
    // flag.
    bool AskCommandLine(const TInputExecRequest& request, TInputExecAnswer& a) override
    {
        asked = request;
        a = answer;
        return answerOk;
    }
};

struct TPartFixture {
    TRecordingShutdown shutdown;
    TRecordingLogon logon;
    THistories histories;
    int pumps = 0, closes = 0;
    TServicesContext Context()
    {
        // Both callbacks capture this, so the fixture must outlive any part built from this
        // context.
        return TServicesContext{nullptr, 0, &histories, [this] { ++pumps; }, [this] { ++closes; }};
    }
};

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes as written, and a file that cannot be opened yields an empty
    // string rather than an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Helper program steered by its arguments: exit with a code, sleep, or record its command line and
// working folder into a file.
std::string Child() { return TestProgramDir() + "execchild.exe"; }

}  // namespace

TEST(ServicesPart, ProgramsStartWaitAndKeepTheExitCode)
{
    TPartFixture f;
    TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
    // Before anything has run, ExitCode reports 259, the same value seen again after a failed
    // start.
    EXPECT_EQ(part.ExitCode(), 259);
    // The last argument selects the wait: -1 waits for the end and stores the exit code, 0 does
    // not wait, and 1 waits only until the program is ready for input.
    EXPECT_EQ(part.Execute(Child() + " exit 42", "", 1, -1), 0u);
    EXPECT_EQ(part.ExitCode(), 42);
    // Not waited for: the last exit code stays.
    EXPECT_EQ(part.Execute(Child() + " exit 5", "", 1, 0), 0u);
    // The unwaited run of exit 5 leaves the stored 42 in place.
    EXPECT_EQ(part.ExitCode(), 42);
    // The window keeps working while a program is waited for.
    EXPECT_EQ(part.Execute(Child() + " sleep 400", "", 1, -1), 0u);
    // A waited run keeps pumping the window's messages, so pumps must have grown during the 400 ms
    // sleep.
    EXPECT_GT(f.pumps, 0);
    EXPECT_EQ(part.ExitCode(), 0);
    // Waiting for input readiness returns while the program still runs.
    const DWORD before = GetTickCount();
    EXPECT_EQ(part.Execute(TestProgramDir() + "execchild_gui.exe idle 3000", "", 1, 1), 0u);
    EXPECT_LT(GetTickCount() - before, 2500u);
    EXPECT_EQ(part.ExitCode(), 0);
    // A missing program: the system's error, and no exit code.
    EXPECT_EQ(part.Execute("C:\\no\\such\\program.exe", "", 1, -1), 2u);
    // A failed start resets the stored exit code to 259 instead of keeping the previous run's 0.
    EXPECT_EQ(part.ExitCode(), 259);
    // A bare name found nowhere also gives 2, here without waiting.
    EXPECT_EQ(part.Execute("no_such_program_anywhere", "", 1, 0), 2u);

    // A program in a folder with blanks, unquoted, and a working folder.
    TTempDir dir;
    // The program is copied into a folder whose name contains a blank and passed unquoted; its
    // record must then show the program path quoted and the working folder on a line of its own.
    const std::string blank = dir.File("with blank");
    CreateDirectoryA(blank.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(Child().c_str(), (blank + "\\child.exe").c_str(), FALSE));
    EXPECT_EQ(part.Execute(blank + "\\child.exe record " + dir.File("rec.txt"), blank, 1, -1), 0u);
    EXPECT_EQ(part.ExitCode(), 0);
    const std::string record = ReadAll(dir.File("rec.txt"));
    EXPECT_NE(record.find("\"" + blank + "\\child.exe\""), std::string::npos) << record;
    EXPECT_NE(record.find("\n" + blank + "\n"), std::string::npos) << record;
}

TEST(ServicesPart, ShowModesOfTheBuiltinsReachTheSystem)
{
    TPartFixture f;
    TShowRecorder exec;
    TTestPart part(f.Context(), exec, f.shutdown, f.logon);
    // Show modes 0, 1 and 2 become minimised, normal and maximised; any other value, here 7 or -3,
    // falls back to normal.
    for (int mode : {0, 1, 2, 7}) part.Execute("x.exe", "", mode, 0);
    for (int mode : {0, 1, 2, -3}) part.ShellOpen("runas", "doc.txt /p", "", mode, 0);
    const std::vector<int> want = {SW_SHOWMINIMIZED, SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWNORMAL};
    // The first four recorded shows come from Execute, the next four from ShellOpen, and both
    // halves must match the same mapping.
    EXPECT_EQ(std::vector<int>(exec.shows.begin(), exec.shows.begin() + 4), want);
    EXPECT_EQ(std::vector<int>(exec.shows.begin() + 4, exec.shows.end()), want);
    // Through the shell, only programs and batch files get parameters.
    EXPECT_EQ(exec.lines.back(), "runas doc.txt|");
    // The quotes are stripped from the path, and a file ending in upper-case .BAT still keeps its
    // parameters, so the extension check ignores case.
    part.ShellOpen("open", "\"C:\\Program Files\\run.BAT\" one two", "", 1, 0);
    EXPECT_EQ(exec.lines.back(), "open C:\\Program Files\\run.BAT|one two");
}

TEST(ServicesPart, BatchFilesThroughTheShellGetTheirParameters)
{
    TPartFixture f;
    TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
    TTempDir dir;
    const std::string out = dir.File("out.txt");
    {
        std::ofstream bat(dir.File("echo args.bat"), std::ios::binary);
        // The batch file echoes its first two arguments into out; its own name contains a blank,
        // so the quoted path must be split off correctly for the arguments to arrive.
        bat << "@echo %1 %2> \"" << out << "\"\r\n";
    }
    EXPECT_EQ(part.ShellOpen("open", "\"" + dir.File("echo args.bat") + "\" first second", dir.Path(), 1, -1), 0u);
    // Only the first 12 characters are compared because echo adds a line break after the text.
    EXPECT_EQ(ReadAll(out).substr(0, 12), "first second");
}

TEST(ServicesPart, CommandLineDialogGetsTheHistoryAndAnswers)
{
    TPartFixture f;
    TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
    // Answer fields in order: command line, show mode and whether to open through the file
    // association, matching the three outputs checked below.
    part.answer = {"notepad.exe a.txt", 0, true};
    std::string text = "initial";
    int show = -1;
    bool assoc = false;
    EXPECT_TRUE(part.InputCommandLine("msg", text, show, assoc));
    EXPECT_EQ(part.asked.message, "msg");
    EXPECT_EQ(part.asked.text, "initial");
    EXPECT_EQ(part.asked.history, "old1.exe\r\nold2.exe\r\n");
    EXPECT_EQ(text, "notepad.exe a.txt");
    EXPECT_EQ(show, 0);
    EXPECT_TRUE(assoc);
    // OK with an empty text counts as Cancel.
    part.answer = {"", 2, false};
    text = "kept";
    // The dialog answers OK but with an empty text, so the call reports false and the caller's
    // text is left untouched.
    EXPECT_FALSE(part.InputCommandLine("msg", text, show, assoc));
    EXPECT_EQ(text, "kept");
}

TEST(InputExecForm, BoxesHistoryAndKeys)
{
    // Request fields: message, initial text, show mode and the CRLF history, which the combo is
    // expected to split into two items.
    TInputExecRequest request{"コマンドラインを入力してください", "first.exe", 1, "old1.exe\r\nold2.exe\r\n"};
    {
        TInputExecForm form(request, nullptr);
        char cls[32] = {};
        GetClassNameA(form.Handle(), cls, sizeof cls);
        // The registered window class carries the form's own type name.
        EXPECT_STREQ(cls, "TInputExecForm");
        EXPECT_EQ(form.Text(), "実行ファイルの入力");
        EXPECT_EQ(form.OkButton().Text(), "&Yes");
        EXPECT_EQ(form.Combo().Count(), 2);
        EXPECT_EQ(form.Combo().Text(), "first.exe");
        TDialogDriver driver(form);
        HWND edit = form.Combo().EditHandle();
        // Steps are chained with Then and started before Execute runs the form modally; the clicks
        // are posted, not sent, so they wait in the queue until the form's loop handles them.
        driver.Then([&] { PostMessageA(form.MinimiseBox().Handle(), BM_CLICK, 0, 0); })
            .Then([&] {
                EXPECT_TRUE(form.MinimiseBox().Checked());
                PostMessageA(form.MaximiseBox().Handle(), BM_CLICK, 0, 0);
            })
            .Then([&] {
                // Ticking one show mode unticks the other.
                EXPECT_FALSE(form.MinimiseBox().Checked());
                PostMessageA(form.AssociationBox().Handle(), BM_CLICK, 0, 0);
                form.Combo().SetText("other.exe");
                // Focus goes to the combo's edit so the posted Return reaches the control that
                // owns the text.
                SetFocus(edit);
                PostKey(edit, VK_RETURN);
            });
        driver.Start();
        TInputExecAnswer answer;
        EXPECT_TRUE(form.Execute(answer));
        EXPECT_EQ(answer.commandLine, "other.exe");
        // Maximise was ticked last, so the show mode is 2; the association box was ticked too.
        EXPECT_EQ(answer.showMode, 2);
        EXPECT_TRUE(answer.viaAssociation);
    }
    {
        // Enter on an empty text does nothing; Esc cancels.
        TInputExecForm form(request, nullptr);
        TDialogDriver driver(form);
        HWND edit = form.Combo().EditHandle();
        driver.Then([&] {
                  form.Combo().SetText("");
                  PostKey(edit, VK_RETURN);
              })
            .Then([&] {
                // ModalResult still 0 shows that Return on an empty text did not close the form.
                EXPECT_EQ(form.ModalResult, 0);
                PostKey(edit, VK_ESCAPE);
            });
        driver.Start();
        TInputExecAnswer answer;
        EXPECT_FALSE(form.Execute(answer));
    }
    {
        // OK with the initial text and no box ticked: a normal window.
        TInputExecForm form(request, nullptr);
        TDialogDriver driver(form);
        driver.Then([&] {
            // SelectEnd leaves the initial text in place; with neither box ticked the show mode
            // comes out as 1.
            form.Combo().SelectEnd();
            PostMessageA(form.OkButton().Handle(), BM_CLICK, 0, 0);
        });
        driver.Start();
        TInputExecAnswer answer;
        EXPECT_TRUE(form.Execute(answer));
        EXPECT_EQ(answer.commandLine, "first.exe");
        EXPECT_EQ(answer.showMode, 1);
        EXPECT_FALSE(answer.viaAssociation);
    }
}

TEST(ServicesPart, SSTPSendGoesToTheLocalHostAsVelkano)
{
    TPartFixture f;
    TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
    std::int64_t result = 0;
    std::string text;
    {
        THostMark mark;
        // The loopback host is scripted to answer once with status 200, and its port is given to
        // the part's SSTP client so the request goes to it.
        TSSTPTestHost host({Says("SSTP/1.1 200 OK\r\n\r\n")});
        part.Sstp().Port = host.Port();
        part.SSTPSend("line1\nline2", 1, true, result, text);
        // The line break inside the script is removed, and the sender, nodescript option and
        // Shift_JIS charset fields are added to the request.
        EXPECT_EQ(host.Request(),
                  "SEND SSTP/1.1\r\nSender: Velkano\r\nScript: line1line2\r\nOption: nodescript\r\n"
                  "Charset: Shift_JIS\r\n\r\n");
        // On a waited send, result holds the status code and text the raw reply.
        EXPECT_EQ(result, 200);
        EXPECT_EQ(text, "SSTP/1.1 200 OK\r\n\r\n");
    }
    {
        // Not waited for: the part's timer drives it to its end.
        THostMark mark;
        // The host waits 100 ms before replying, so the unwaited send returns with result 0 while
        // the client is still busy.
        TSSTPTestHost host({Waits(100), Says("SSTP/1.1 204 No Content\r\n\r\n")});
        part.Sstp().Port = host.Port();
        part.SSTPSend("x", 0, false, result, text);
        EXPECT_EQ(result, 0);
        // Polls for up to 5 seconds, pumping messages so the part's timer can drive the client
        // back to idle.
        for (DWORD end = GetTickCount() + 5000; part.Sstp().State() != TSSTPClient::stIdle && GetTickCount() < end;)
            Application().ProcessMessages(), Sleep(10);
        EXPECT_EQ(part.Sstp().State(), TSSTPClient::stIdle);
        EXPECT_EQ(part.Sstp().SSTPResult(), 204);
    }
    // No host running: a refused connection, never an earlier answer.
    part.SSTPSend("x", 0, true, result, text);
    // Result -1 and a text starting with the network-error message, not the 204 from before, show
    // that an old reply is not reused; rfind at position 0 tests only the prefix.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(text.rfind("ネットワークエラー発生", 0), 0u) << text;
}

TEST(ServicesPart, ConfirmedRequestsCloseTheWindowWhenTheyMust)
{
    // Version triples give the NT flag, major and minor: 5.0 and 5.1 are NT, 4.10 is not.
    const TOsVersion win2000{true, 5, 0}, xp{true, 5, 1}, win98{false, 4, 10};
    struct {
        TOsVersion version;
        int code;
        bool issued, closes;
    } cases[] = {
        {xp, 1, true, true},        // deferred to the end of the program
        {win2000, 1, true, false},  // the system ends it at once
        {win98, 0, true, true},     // handed to the helper
        {win98, 66, true, true},
        {xp, 66, false, false},     // no quick reboot on NT
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version.major) + "." + std::to_string(c.version.minor) + " code " +
                     std::to_string(c.code));
        TPartFixture f;
        f.shutdown.version = c.version;
        TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
        // issued is what EndLogonAsked returns; closes is whether the close callback ran exactly
        // once.
        EXPECT_EQ(part.EndLogonAsked(c.code), c.issued);
        EXPECT_EQ(f.closes, c.closes ? 1 : 0);
    }
    // Cancelled: nothing ends.
    TPartFixture f;
    TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
    // With confirm false, ConfirmEndLogon returns false without issuing anything.
    part.confirm = false;
    EXPECT_FALSE(part.EndLogonAsked(1));
    EXPECT_EQ(f.closes, 0);
}

TEST(ServicesPart, DirectRequestsAndTheDeferredExit)
{
    const TOsVersion win2000{true, 5, 0}, xp{true, 5, 1}, win98{false, 4, 10};
    // Each row: OS, operation, force, the helper's start error, the expected return, whether the
    // caller is told to end the run, and whether the window is closed.
    struct {
        TOsVersion version;
        int operation, force;
        unsigned long startError;
        int answer;
        bool endRun, closes;
    } cases[] = {
        {xp, 2, 2, 0, 0, true, true},
        {win2000, 2, 0, 0, 0, true, false},
        {xp, 3, 3, 0, -2, false, false},
        {win98, 1, 0, 0, 0, true, true},
        // A helper that cannot be started leaves the window open.
        {win98, 2, 1, 2, 2, false, false},
    };
    // In the last row the helper's start error comes back as the result, and neither the end of
    // the run nor the close happens.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version.major) + " op " + std::to_string(c.operation));
        TPartFixture f;
        f.shutdown.version = c.version;
        f.shutdown.startError = c.startError;
        {
            TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
            // endRun starts as the opposite of the expected value, so the assertion proves
            // EndLogonDirect wrote it.
            bool endRun = !c.endRun;
            EXPECT_EQ(part.EndLogonDirect(c.operation, c.force, endRun), c.answer);
            EXPECT_EQ(endRun, c.endRun);
            EXPECT_EQ(f.closes, c.closes ? 1 : 0);
        }
    }
    // On XP the exit waits for the part (and the window) to go.
    TPartFixture f;
    {
        TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
        bool endRun = false;
        // On XP this request is deferred: nothing is recorded while the part is alive.
        part.EndLogonDirect(2, 2, endRun);
        EXPECT_TRUE(f.shutdown.exits.empty());
    }
    // Destroying the part at the end of the block issues the deferred request with the shutdown
    // and force-if-hung bits set.
    EXPECT_EQ(f.shutdown.exits, std::vector<unsigned>{kShutdownFlag | kForceIfHung});
}

TEST(ServicesPart, LogonStepsCloseBothTokens)
{
    // Each row makes one step fail: a failed logon closes nothing, a failed duplicate closes only
    // token 1, and a failed impersonation still closes 2 and then 1.
    struct {
        unsigned long logon, duplicate, impersonate, answer;
        std::vector<std::string> steps;
    } cases[] = {
        {0, 0, 0, 0, {"logon u|d", "duplicate", "impersonate 2", "close 2", "close 1"}},
        {1326, 0, 0, 1326, {"logon u|d"}},
        {0, 5, 0, 5, {"logon u|d", "duplicate", "close 1"}},
        {0, 0, 1346, 1346, {"logon u|d", "duplicate", "impersonate 2", "close 2", "close 1"}},
    };
    for (const auto& c : cases) {
        TPartFixture f;
        f.logon.logonError = c.logon;
        f.logon.duplicateError = c.duplicate;
        f.logon.impersonateError = c.impersonate;
        TTestPart part(f.Context(), RealExecSystem(), f.shutdown, f.logon);
        // The first nonzero error met in the steps is returned unchanged.
        EXPECT_EQ(part.LogonAs("u", "d", "p"), c.answer);
        EXPECT_EQ(f.logon.steps, c.steps);
    }
}

TEST(EndWinForm, LookByRequestVersionAndPrivilege)
{
    const TOsVersion nt4{true, 4, 0}, xp{true, 5, 1}, win98{false, 4, 10};
    struct {
        int code;
        TOsVersion version;
        bool privilege;
        const char *caption, *message, *notice;
        bool force, ok;
    } cases[] = {
        {0, xp, false, "Velkano - LOGOFF", "Logoffします", "", true, true},
        {1, xp, true, "Velkano - SHUTDOWN", "Windowsを終了します", "", true, true},
        {1, xp, false, "Velkano - SHUTDOWN", "Windowsを終了します", "SHUTDOWN特権を持っていないので無効です", false,
         false},
        {2, nt4, true, "Velkano - SYSTEM REBOOT", "Systemを再起動します", "", false, true},
        {9, win98, false, "Velkano - POWEROFF", "Windows終了後、電源を切断します", "", true, true},
        {66, xp, true, "Velkano - QUICK REBOOT", "Windowsを再起動します", "NTでは無効です", true, false},
        {66, win98, false, "Velkano - QUICK REBOOT", "Windowsを再起動します", "", true, true},
    };
    // EndWinLookOf depends only on code, version and privilege; the rows show NT without the
    // shutdown privilege disabling both force and OK, NT 4 disabling force even with it, and code
    // 66 disabled on NT alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const TEndWinLook look = EndWinLookOf(c.code, c.version, c.privilege);
        EXPECT_EQ(look.caption, c.caption);
        EXPECT_EQ(look.message, c.message);
        EXPECT_EQ(look.notice, c.notice);
        EXPECT_EQ(look.forceEnabled, c.force);
        EXPECT_EQ(look.okEnabled, c.ok);
    }
}

TEST(EndWinForm, OkIssuesAndAFailureStaysOpen)
{
    TRecordingShutdown system;
    // An NT version, so the request goes to the system directly and appears in exits.
    system.version = {true, 5, 0};
    {
        TShutdown shutdown(system);
        TEndWinForm form(shutdown, system.version, 1, 0, nullptr);
        EXPECT_EQ(form.Text(), "Velkano - SHUTDOWN");
        TDialogDriver driver(form);
        // Ticking force before OK makes the issued shutdown carry the force-if-hung bit.
        driver.Then([&] { PostMessageA(form.ForceBox().Handle(), BM_CLICK, 0, 0); })
            .Then([&] { PostMessageA(form.OkButton().Handle(), BM_CLICK, 0, 0); });
        driver.Start();
        EXPECT_TRUE(form.Execute());
        EXPECT_EQ(system.exits, std::vector<unsigned>{kShutdownFlag | kForceIfHung});
    }
    {
        // Esc cancels and issues nothing.
        TShutdown shutdown(system);
        TEndWinForm form(shutdown, system.version, 0, 0, nullptr);
        TDialogDriver driver(form);
        driver.Then([&] { PostKey(form.OkButton().Handle(), VK_ESCAPE); });
        driver.Start();
        EXPECT_FALSE(form.Execute());
        // Still one exit, from the block above; Esc added none.
        EXPECT_EQ(system.exits.size(), 1u);
    }
    // A failed request (the system refused; on Windows 98 the helper could
    // not be started) is reported and the dialog stays for Cancel.
    struct {
        TOsVersion version;
        unsigned long exitError, startError;
    } failures[] = {{{true, 5, 0}, 5, 0}, {{false, 4, 10}, 0, 2}};
    for (const auto& c : failures) {
        TRecordingShutdown failing;
        failing.version = c.version;
        failing.exitError = c.exitError;
        failing.startError = c.startError;
        TShutdown shutdown(failing);
        TEndWinForm form(shutdown, failing.version, 1, 1, nullptr);
        EXPECT_EQ(form.CancelButton().Text(), "&No");
        TDialogDriver driver(form);
        driver.Then([&] { PostMessageA(form.OkButton().Handle(), BM_CLICK, 0, 0); })
            .Then([&] {
                EXPECT_EQ(form.Notice(), "終了できませんでした");
                // After the failure the notice shows the failure text and OK is disabled, leaving
                // only Cancel to end the dialog.
                EXPECT_FALSE(IsWindowEnabled(form.OkButton().Handle()));
                PostMessageA(form.CancelButton().Handle(), BM_CLICK, 0, 0);
            });
        driver.Start();
        EXPECT_FALSE(form.Execute());
        // Only the non-NT case goes through the helper, so only it records a start attempt.
        EXPECT_EQ(failing.started.size(), c.version.nt ? 0u : 1u);
    }
}
