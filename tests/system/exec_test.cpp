/*
 * Tests the program-start layer of system/execprog.h with real child processes. execchild.exe is a
 * console helper that, by its arguments, exits with a code, sleeps or records its command line and
 * folder, and execchild_gui.exe is a window program. TCountingExec passes calls on to
 * RealExecSystem while it records arguments and counts starts, waits and closes, and it runs the
 * console child in place of the shell's start. TFindingExec also answers program lookups from a
 * fixed list, so quoting is checked without real files.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/testsupport.h"
#include "system/execprog.h"

namespace {

std::string Child() { return TestProgramDir() + "execchild.exe"; }
std::string GuiChild() { return TestProgramDir() + "execchild_gui.exe"; }

// The real calls, counted; the shell's "open" starts the console child
// instead of an associated program, so nothing stays running.
class TCountingExec : public TExecSystem {
public:
    // The command line and show value are recorded before the real start, so they are kept even
    // when it fails; opened counts only starts that returned 0.
    unsigned long StartProcess(const std::string& commandLine, const std::string& directory, int showCmd,
                               HANDLE& process) override
    {
        started.push_back(commandLine);
        shows.push_back(showCmd);
        const unsigned long e = RealExecSystem().StartProcess(commandLine, directory, showCmd, process);
        opened += e == 0;
        return e;
    }
    // With shellError set the call fails with it before anything starts, so there is no handle to
    // wait for or close. Otherwise the real shell is not asked: the console child runs with
    // shellChildArguments in the request's folder and show mode.
    unsigned long ShellStart(const TShellRequest& request, HANDLE& process) override
    {
        shell.push_back(request);
        if (shellError != 0)
            return shellError;
        const unsigned long e = RealExecSystem().StartProcess(
            "\"" + Child() + "\" " + shellChildArguments, request.directory, request.showCmd, process);
        opened += e == 0;
        return e;
    }
    void WaitForEnd(HANDLE process, const std::function<void()>& pump) override
    {
        ++waitedForEnd;
        RealExecSystem().WaitForEnd(process, pump);
    }
    // idleMs keeps the last timeout asked for, which WaitModes checks against 5000.
    void WaitForIdle(HANDLE process, unsigned ms) override
    {
        ++waitedForIdle;
        idleMs = ms;
        RealExecSystem().WaitForIdle(process, ms);
    }
    bool ExitCode(HANDLE process, unsigned long& code) override { return RealExecSystem().ExitCode(process, code); }
    void CloseProcess(HANDLE process) override
    {
        ++closed;
        RealExecSystem().CloseProcess(process);
    }
    std::string FindProgram(const std::string& name) override { return RealExecSystem().FindProgram(name); }

    std::vector<std::string> started;
    std::vector<int> shows;
    std::vector<TShellRequest> shell;
    // Defaults to exiting with 5; WaitModes sets 7 to match the exit code of the direct start.
    std::string shellChildArguments = "exit 5";
    unsigned long shellError = 0;
    int opened = 0, closed = 0, waitedForEnd = 0, waitedForIdle = 0;
    unsigned idleMs = 0;
};

// Every wait mode of both ways of starting; the process handle is always
// closed, and only waiting for the end gives an exit code.
TEST(ExecProgram, WaitModes)
{
    // Wait mode -1 waits for the end and yields the child's code 7, 1 waits for input idle only,
    // and 0 waits for nothing. Mode 5 waits for nothing on a direct start but for idle through the
    // shell. Each case opens and closes exactly one handle.
    struct {
        bool shell;
        int waitMode;
        int ends, idles;
        unsigned long exitCode;
    } cases[] = {
        {false, -1, 1, 0, 7},   {false, 1, 0, 1, kExitCodeUnknown}, {false, 0, 0, 0, kExitCodeUnknown},
        {false, 5, 0, 0, kExitCodeUnknown}, {true, -1, 1, 0, 7},     {true, 1, 0, 1, kExitCodeUnknown},
        {true, 5, 0, 1, kExitCodeUnknown},  {true, 0, 0, 0, kExitCodeUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shell ? "shell " : "create ") + std::to_string(c.waitMode));
        TCountingExec exec;
        exec.shellChildArguments = "exit 7";
        unsigned long exitCode = 0;
        // The shell line names a document with /p, yet the fake starts the console child with exit
        // 7 anyway, so both paths give the same code.
        const unsigned long result =
            c.shell ? ExecShell(exec, "", nullptr, "document.txt /p", true, c.waitMode, 0, "", exitCode)
                    : ExecCreateProcess(exec, "\"" + Child() + "\" exit 7", "", 0, c.waitMode, exitCode);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(exec.waitedForEnd, c.ends);
        EXPECT_EQ(exec.waitedForIdle, c.idles);
        if (c.idles) {
            // Whichever path waits for idle, it passes 5000 ms.
            EXPECT_EQ(exec.idleMs, 5000u);
        }
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(exec.opened, 1);
        EXPECT_EQ(exec.closed, 1);
    }
}

TEST(ExecProgram, ShowModes)
{
    TCountingExec exec;
    unsigned long exitCode = 0;
    // By the expectation below, mode 1 maps to minimized, 2 to maximized, and 0, 3 and -1 all to
    // normal; shows keeps each start's value in order.
    for (int mode : {1, 2, 0, 3, -1})
        ASSERT_EQ(ExecCreateProcess(exec, "\"" + Child() + "\" exit 0", "", mode, -1, exitCode), 0u);
    EXPECT_EQ(exec.shows, (std::vector<int>{SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWNORMAL, SW_SHOWNORMAL,
                                            SW_SHOWNORMAL}));
}

TEST(ExecProgram, WaitingForTheEndKeepsThePumpRunning)
{
    int pumped = 0;
    unsigned long exitCode = 0;
    // The child sleeps 400 ms, and the pump must have run at least twice by the end, so WaitForEnd
    // has to call it during the wait and not just once.
    ASSERT_EQ(ExecCreateProcess(RealExecSystem(), "\"" + Child() + "\" sleep 400", "", 0, -1, exitCode,
                                [&pumped] { ++pumped; }),
              0u);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_GE(pumped, 2);
}

// A window program waiting in its message loop is idle for input long
// before it ends.
TEST(ExecProgram, WaitForInputIdleReturnsWhileTheProgramRuns)
{
    TCountingExec exec;
    unsigned long exitCode = 0;
    // Wait mode 1 with show mode 2: the wait returns while the window child is still running, so
    // no exit code is known, yet the handle is closed.
    ASSERT_EQ(ExecCreateProcess(exec, "\"" + GuiChild() + "\" idle 300", "", 2, 1, exitCode), 0u);
    EXPECT_EQ(exec.waitedForIdle, 1);
    EXPECT_EQ(exitCode, kExitCodeUnknown);
    EXPECT_EQ(exec.closed, 1);
}

TEST(ExecProgram, WorkingDirectoryAndCommandLineReachTheProgram)
{
    TTempDir dir;
    const std::string record = dir.File("record.txt");
    unsigned long exitCode = 0;
    // The child writes its arguments and then its current folder to record; the quoted path and
    // the non-ASCII words check that both arrive intact.
    ASSERT_EQ(ExecCreateProcess(RealExecSystem(), "\"" + Child() + "\" record \"" + record + "\" 甲 乙", dir.Path(), 0,
                                -1, exitCode),
              0u);
    const std::string text = ReadBytes(record);
    EXPECT_NE(text.find("record \"" + record + "\" 甲 乙\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n" + dir.Path() + "\n"), std::string::npos) << text;
}

// The result is the error of the call that failed, and nothing is waited for
// or closed then.
TEST(ExecProgram, MissingProgramsGiveTheSystemError)
{
    TTempDir dir;
    TCountingExec exec;
    unsigned long exitCode = 0;
    // A missing executable gives the CreateProcess error, and exitCode is set to unknown on the
    // failure.
    EXPECT_EQ(ExecCreateProcess(exec, "\"" + dir.File("none.exe") + "\" a", "", 0, -1, exitCode),
              static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(exitCode, kExitCodeUnknown);
    // The program exists here and only the folder is wrong, which gives ERROR_DIRECTORY.
    EXPECT_EQ(ExecCreateProcess(exec, "\"" + Child() + "\"", dir.File("no such folder"), 0, -1, exitCode),
              static_cast<unsigned long>(ERROR_DIRECTORY));
    exec.shellError = ERROR_NO_ASSOCIATION;
    EXPECT_EQ(ExecShell(exec, "", nullptr, "a.unknownext", true, -1, 0, "", exitCode),
              static_cast<unsigned long>(ERROR_NO_ASSOCIATION));
    // These counters span all three failures above, none of which may reach a wait or a close.
    EXPECT_EQ(exec.waitedForEnd, 0);
    EXPECT_EQ(exec.closed, 0);
    // The real shell with a file that does not exist starts nothing.
    const unsigned long error =
        ExecShell(RealExecSystem(), "open", nullptr, "\"" + dir.File("none.exe") + "\"", true, 0, 0, "", exitCode);
    EXPECT_EQ(error, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
}

// C:\Program Files\x.exe must never start C:\Program.exe: the longest run of
// words naming a program wins and is quoted.
TEST(ExecProgram, ProgramPathWithBlanksIsQuoted)
{
    TTempDir dir;
    CreateDirectoryA(dir.File("Prog Files").c_str(), nullptr);
    const std::string program = dir.File("Prog Files\\child.exe");
    ASSERT_TRUE(CopyFileA(Child().c_str(), program.c_str(), FALSE));
    // The planted program answers 99 to the arguments it would get.
    ASSERT_TRUE(CopyFileA(Child().c_str(), dir.File("Prog.exe").c_str(), FALSE));
    TCountingExec exec;
    unsigned long exitCode = 0;
    // The line goes in unquoted; exit code 7 shows the copy in Prog Files ran, and started holds
    // the quoted form that reached the start.
    ASSERT_EQ(ExecCreateProcess(exec, program + " exit 7", "", 0, -1, exitCode), 0u);
    EXPECT_EQ(exitCode, 7u);
    EXPECT_EQ(exec.started.at(0), "\"" + program + "\" exit 7");
}

class TFindingExec : public TCountingExec {
public:
    std::string FindProgram(const std::string& name) override
    {
        return programs.count(name) ? "C:\\found\\" + name : std::string();
    }
    std::map<std::string, int> programs;
};

TEST(ExecProgram, QuotingTable)
{
    TFindingExec exec;
    // C:\Program and C:\Program Files\x.exe are both known, so the first line checks that the
    // longer run of words wins; C:\a b checks a match that stops before the last word.
    exec.programs = {{"C:\\Program", 1}, {"C:\\Program Files\\x.exe", 1}, {"notepad.exe", 1}, {"C:\\a b", 1}};
    const struct {
        const char* line;
        const char* quoted;
    } cases[] = {
        {"C:\\Program Files\\x.exe a b", "\"C:\\Program Files\\x.exe\" a b"},
        {"C:\\Program Files\\x.exe", "\"C:\\Program Files\\x.exe\""},
        {"notepad.exe readme.txt", "notepad.exe readme.txt"},
        {"\"C:\\Program Files\\x.exe\" a", "\"C:\\Program Files\\x.exe\" a"},
        {"C:\\a b c", "\"C:\\a b\" c"},
        {"unknown program here", "unknown program here"},
        {"  C:\\a b", "  \"C:\\a b\""},
        {"", ""},
    };
    // Lines already quoted, naming no known program, or empty come back unchanged, and leading
    // blanks stay in front of the added quote.
    for (const auto& c : cases)
        EXPECT_EQ(QuoteProgramPath(exec, c.line), c.quoted) << c.line;
}

TEST(ExecProgram, ShellCommandLineIsSplitAndParametersGoToProgramsOnly)
{
    // passed tells whether the file counts as a program: names ending in .exe, .bat, .cmd or .com,
    // in any case, do, while documents and paths like dir.exe\file do not. A parameter may follow
    // a program name with no blank, as in prog.exe/x.
    const struct {
        const char* line;
        const char* file;
        const char* parameters;
        bool passed;
    } cases[] = {
        {"notepad.exe readme.txt", "notepad.exe", "readme.txt", true},
        {"readme.txt /p", "readme.txt", "/p", false},
        {"\"C:\\Program Files\\x.exe\" -a", "C:\\Program Files\\x.exe", "-a", true},
        {"prog.exe/x", "prog.exe", "/x", true},
        {"run.BAT one two", "run.BAT", "one two", true},
        {"run.cmd one", "run.cmd", "one", true},
        {"old.com one", "old.com", "one", true},
        {"表計算.exe 予定.txt", "表計算.exe", "予定.txt", true},
        {"ソ.txt x", "ソ.txt", "x", false},
        {"dir.exe\\file x", "dir.exe\\file", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const TShellCommand command = SplitShellCommandLine(c.line);
        EXPECT_EQ(command.file, c.file);
        EXPECT_EQ(command.parameters, c.parameters);
        EXPECT_EQ(TakesParameters(command.file), c.passed);
        TCountingExec exec;
        unsigned long exitCode = 0;
        // Wait mode 0 and show mode 2 through the fake: with no verb given the request uses open,
        // maximizes, keeps the folder, and carries parameters only to programs.
        ExecShell(exec, "", nullptr, c.line, true, 0, 2, "D:\\w", exitCode);
        ASSERT_EQ(exec.shell.size(), 1u);
        EXPECT_EQ(exec.shell[0].verb, "open");
        EXPECT_EQ(exec.shell[0].file, c.file);
        EXPECT_EQ(exec.shell[0].parameters, c.passed ? c.parameters : "");
        EXPECT_EQ(exec.shell[0].showCmd, SW_SHOWMAXIMIZED);
        EXPECT_EQ(exec.shell[0].directory, "D:\\w");
    }
    TCountingExec exec;
    unsigned long exitCode = 0;
    // An explicit verb is kept, false for the flag after the command line clears noErrorUi, and
    // show mode 1 gives minimized.
    ExecShell(exec, "runas", nullptr, "x.exe", false, 0, 1, "", exitCode);
    EXPECT_EQ(exec.shell.at(0).verb, "runas");
    EXPECT_FALSE(exec.shell.at(0).noErrorUi);
    EXPECT_EQ(exec.shell.at(0).showCmd, SW_SHOWMINIMIZED);
}

}  // namespace
