#pragma once
// Starting programs: by direct process creation, or through the shell's
// association ("open", "runas"). The system calls sit behind TExecSystem so
// tests can stand in for the shell.

#include <windows.h>

#include <functional>
#include <string>

struct TShellRequest {
    std::string verb;
    HWND owner = nullptr;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCmd = SW_SHOWNORMAL;
    bool noErrorUi = true;
    bool wantProcess = false;
};

class TExecSystem {
public:
    virtual ~TExecSystem() = default;
    // CreateProcess without inheriting handles, default error mode; the
    // thread handle is closed. 0 or the error number of the call.
    virtual unsigned long StartProcess(const std::string& commandLine, const std::string& directory, int showCmd,
                                        HANDLE& process) = 0;
    // ShellExecuteEx; 0 or the error number of the call. process is null
    // when none was started or asked for.
    virtual unsigned long ShellStart(const TShellRequest& request, HANDLE& process) = 0;
    // Waits for the end of the process, calling pump between short waits.
    virtual void WaitForEnd(HANDLE process, const std::function<void()>& pump) = 0;
    virtual void WaitForIdle(HANDLE process, unsigned ms) = 0;
    virtual bool ExitCode(HANDLE process, unsigned long& code) = 0;
    virtual void CloseProcess(HANDLE process) = 0;
    // The full path of a program as process creation would find it (".exe"
    // added when it has no extension); empty when there is none.
    virtual std::string FindProgram(const std::string& name) = 0;
};

TExecSystem& RealExecSystem();

// Quotes the program part of an unquoted command line when it has blanks:
// the longest run of words that names an existing program is the program, so
// "C:\Program Files\x.exe a" can never start C:\Program.exe.
std::string QuoteProgramPath(TExecSystem& system, const std::string& commandLine);

// Show mode 1 minimised, 2 maximised, other normal.
int ShowCommandOf(int showMode);

// The still-active code: the exit code when it could not be read.
const unsigned long kExitCodeUnknown = 259;

// Creates the process. waitMode -1 waits for its end (pumping) and stores its
// exit code; 1 waits until it is idle for input, at most 5,000 ms; others do
// not wait. The process handle is always closed. 0 or the error number.
unsigned long ExecCreateProcess(TExecSystem& system, const std::string& commandLine, const std::string& directory,
                                int showMode, int waitMode, unsigned long& exitCode,
                                const std::function<void()>& pump = {});

struct TShellCommand {
    std::string file;
    std::string parameters;
};
// The file part ends at the first blank or "/" outside double quotes;
// surrounding quotes are removed from it.
TShellCommand SplitShellCommandLine(const std::string& commandLine);
// Parameters go to programs and batch files (.EXE, .COM, .BAT, .CMD) only.
bool TakesParameters(const std::string& file);

// Opens through the shell (verb empty: "open"). waitMode -1 waits for the end
// and stores the exit code, other nonzero values wait for input idle up to
// 5,000 ms, 0 returns at once. The answer is the error of ShellExecuteEx
// itself (0 when it succeeded); a wait that cannot be done is no failure.
unsigned long ExecShell(TExecSystem& system, const std::string& verb, HWND owner, const std::string& commandLine,
                        bool noErrorUi, int waitMode, int showMode, const std::string& directory,
                        unsigned long& exitCode, const std::function<void()>& pump = {});
