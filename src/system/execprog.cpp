/*
 * Starts programs either by direct process creation or through the shell, and can wait for them.
 * ExecCreateProcess first quotes a program path that contains blanks, using QuoteProgramPath,
 * which probes candidates with FindProgram; it then starts the process, waits and closes the
 * handle. ExecShell splits the command line into file and parameters, drops the parameters for
 * non-program files and passes a TShellRequest to ShellStart. Every system call goes through the
 * TExecSystem passed in, and RealExecSystem supplies one shared Win32-backed instance. Both
 * functions set exitCode to kExitCodeUnknown first, so it keeps that value unless a waited-for end
 * yields a readable code.
 */
#include "system/execprog.h"

#include <shellapi.h>

#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// Drains every queued message of this thread without blocking. A WM_QUIT is posted again and ends
// the drain, so the outer message loop still sees the quit request after the wait returns.
void DefaultPump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class TRealExecSystem : public TExecSystem {
public:
    unsigned long StartProcess(const std::string& commandLine, const std::string& directory, int showCmd,
                                HANDLE& process) override
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // STARTF_USESHOWWINDOW is required for wShowWindow to take effect; the show command comes
        // from ShowCommandOf.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCmd);
        PROCESS_INFORMATION info{};
        // CreateProcessA may write into its command-line buffer, so it gets a modifiable copy
        // rather than the const argument.
        std::string line = commandLine;
        // Cleared before the call, so callers see null whenever an error number is returned.
        process = nullptr;
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                            directory.empty() ? nullptr : directory.c_str(), &startup, &info))
            return GetLastError();
        // Only the process handle is kept: the thread handle is closed at once, so the caller owns
        // exactly one handle and must give it to CloseProcess.
        CloseHandle(info.hThread);
        process = info.hProcess;
        return 0;
    }
    unsigned long ShellStart(const TShellRequest& request, HANDLE& process) override
    {
        SHELLEXECUTEINFOA info{};
        info.cbSize = sizeof info;
        // SEE_MASK_NOCLOSEPROCESS makes the shell return a process handle; without wantProcess,
        // hProcess stays null.
        info.fMask = (request.wantProcess ? SEE_MASK_NOCLOSEPROCESS : 0) | (request.noErrorUi ? SEE_MASK_FLAG_NO_UI : 0);
        info.hwnd = request.owner;
        info.lpVerb = request.verb.c_str();
        info.lpFile = request.file.c_str();
        info.lpParameters = request.parameters.empty() ? nullptr : request.parameters.c_str();
        info.lpDirectory = request.directory.empty() ? nullptr : request.directory.c_str();
        info.nShow = request.showCmd;
        process = nullptr;
        if (!ShellExecuteExA(&info)) {
            const DWORD error = GetLastError();
            // A failure that leaves the last error at 0 is still reported, as
            // ERROR_FILE_NOT_FOUND, because callers read 0 as success.
            return error != 0 ? error : ERROR_FILE_NOT_FOUND;
        }
        // hProcess can be null even when the call succeeded; ExecShell treats that as success with
        // nothing to wait for.
        process = info.hProcess;
        return 0;
    }
    void WaitForEnd(HANDLE process, const std::function<void()>& pump) override
    {
        for (;;) {
            // Waits at most 50 ms at a time and wakes early for any input, so the pump runs
            // regularly. A signalled handle ends the wait. WAIT_FAILED, for example on an invalid
            // handle, also ends it, which keeps the loop from running forever.
            const DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, 50, QS_ALLINPUT);
            if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
                return;
            if (pump)
                pump();
            else
                DefaultPump();
        }
    }
    void WaitForIdle(HANDLE process, unsigned ms) override { WaitForInputIdle(process, ms); }
    bool ExitCode(HANDLE process, unsigned long& code) override
    {
        DWORD value = 0;
        if (!GetExitCodeProcess(process, &value))
            return false;
        code = value;
        return true;
    }
    void CloseProcess(HANDLE process) override { CloseHandle(process); }
    std::string FindProgram(const std::string& name) override
    {
        char buffer[MAX_PATH + 1];
        char* filePart = nullptr;
        // The search appends .exe only when the name has no extension. A return of 0 means not
        // found. A return of at least the buffer size is the size that would be needed, so an
        // over-long path also counts as not found.
        const DWORD n = SearchPathA(nullptr, name.c_str(), ".exe", sizeof buffer, buffer, &filePart);
        if (n == 0 || n >= sizeof buffer)
            return {};
        const DWORD attributes = GetFileAttributesA(buffer);
        // A directory matching the name is rejected, so a folder cannot be taken for the program.
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return {};
        return std::string(buffer, n);
    }
};

}  // namespace

TExecSystem& RealExecSystem()
{
    // Function-local static: created on first use and shared by every caller.
    static TRealExecSystem system;
    return system;
}

std::string QuoteProgramPath(TExecSystem& system, const std::string& commandLine)
{
    // Leading blanks are kept in the result. An empty, all-blank or already quoted line comes back
    // unchanged.
    std::size_t start = 0;
    while (start < commandLine.size() && commandLine[start] == ' ')
        ++start;
    if (start >= commandLine.size() || commandLine[start] == '"')
        return commandLine;
    std::size_t programEnd = std::string::npos;
    // Each blank and the end of the line is a possible program end. Whenever the text from start
    // up to there names an existing program, programEnd moves there, so the last and longest match
    // wins. Example: for "C:\Program Files\x.exe a", the prefix "C:\Program Files\x.exe" matches.
    // It replaces any earlier match such as C:\Program.exe, and "...x.exe a" does not match.
    for (std::size_t i = start; i <= commandLine.size();) {
        if (i == commandLine.size() || commandLine[i] == ' ') {
            // A prefix ending in a blank is never probed, so a run of blanks adds no extra
            // lookups.
            if (i > start && commandLine[i - 1] != ' ' &&
                !system.FindProgram(commandLine.substr(start, i - start)).empty())
                programEnd = i;
            if (i == commandLine.size())
                break;
            ++i;
        } else {
            // Steps over a whole character as SjisCharLength reports it, so a double-byte
            // character is never split or read as a separator.
            i += SjisCharLength(commandLine, i);
        }
    }
    if (programEnd == std::string::npos)
        return commandLine;
    const std::string program = commandLine.substr(start, programEnd - start);
    // A program path without blanks needs no quotes.
    if (program.find(' ') == std::string::npos)
        return commandLine;
    // Example: `  C:\a b\p.exe x` becomes `  "C:\a b\p.exe" x`.
    return commandLine.substr(0, start) + "\"" + program + "\"" + commandLine.substr(programEnd);
}

int ShowCommandOf(int showMode)
{
    switch (showMode) {
    case 1: return SW_SHOWMINIMIZED;
    case 2: return SW_SHOWMAXIMIZED;
    default: return SW_SHOWNORMAL;
    }
}

unsigned long ExecCreateProcess(TExecSystem& system, const std::string& commandLine, const std::string& directory,
                                int showMode, int waitMode, unsigned long& exitCode,
                                const std::function<void()>& pump)
{
    exitCode = kExitCodeUnknown;
    HANDLE process = nullptr;
    const unsigned long error =
        system.StartProcess(QuoteProgramPath(system, commandLine), directory, ShowCommandOf(showMode), process);
    if (error != 0)
        return error;
    if (waitMode == -1) {
        system.WaitForEnd(process, pump);
        unsigned long code = kExitCodeUnknown;
        if (system.ExitCode(process, code))
            exitCode = code;
    } else if (waitMode == 1) {
        system.WaitForIdle(process, 5000);
    }
    // The handle is closed whatever the wait did. A failed wait or an unreadable exit code is not
    // an error: the result stays 0.
    system.CloseProcess(process);
    return 0;
}

TShellCommand SplitShellCommandLine(const std::string& commandLine)
{
    // quoted flips at each double quote, so a blank or "/" inside quotes stays in the file part.
    // An unmatched quote makes the rest of the line the file.
    bool quoted = false;
    std::size_t i = 0;
    while (i < commandLine.size()) {
        const char c = commandLine[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ' ' || c == '/'))
            break;
        i += SjisCharLength(commandLine, i);
    }
    TShellCommand command;
    command.file = commandLine.substr(0, i);
    // One pair of outer quotes is stripped, and only when both ends are quotes; a lone quote
    // stays.
    if (command.file.size() >= 2 && command.file.front() == '"' && command.file.back() == '"')
        command.file = command.file.substr(1, command.file.size() - 2);
    // Example: `"C:\a b\x.txt"  /p` gives the file C:\a b\x.txt and the parameters "/p".
    // `notepad/p` gives notepad and "/p".
    std::size_t rest = i;
    while (rest < commandLine.size() && commandLine[rest] == ' ')
        ++rest;
    command.parameters = commandLine.substr(rest);
    return command;
}

bool TakesParameters(const std::string& file)
{
    // The last of '.', '\' or '/' decides. A dot after the last separator starts the extension. No
    // dot, or a dot only in a directory name, means no parameters. Example: "C:\v1.2\readme" finds
    // '\' last and answers false.
    const std::size_t dot = file.find_last_of(".\\/");
    if (dot == std::string::npos || file[dot] != '.')
        return false;
    std::string extension = file.substr(dot);
    for (char& c : extension)
        c = AsciiUpper(c);
    return extension == ".EXE" || extension == ".COM" || extension == ".BAT" || extension == ".CMD";
}

unsigned long ExecShell(TExecSystem& system, const std::string& verb, HWND owner, const std::string& commandLine,
                        bool noErrorUi, int waitMode, int showMode, const std::string& directory,
                        unsigned long& exitCode, const std::function<void()>& pump)
{
    exitCode = kExitCodeUnknown;
    const TShellCommand command = SplitShellCommandLine(commandLine);
    TShellRequest request;
    request.verb = verb.empty() ? "open" : verb;
    request.owner = owner;
    request.file = command.file;
    // Parameters after a document are dropped, so "readme.txt /x" opens only readme.txt.
    if (TakesParameters(command.file))
        request.parameters = command.parameters;
    request.directory = directory;
    request.showCmd = ShowCommandOf(showMode);
    request.noErrorUi = noErrorUi;
    // A process handle is always requested so that a wait is possible.
    request.wantProcess = true;
    HANDLE process = nullptr;
    const unsigned long error = system.ShellStart(request, process);
    // A success without a process handle returns 0 and leaves exitCode unknown.
    if (error != 0 || process == nullptr)
        return error;
    if (waitMode == -1) {
        system.WaitForEnd(process, pump);
        unsigned long code = kExitCodeUnknown;
        if (system.ExitCode(process, code))
            exitCode = code;
    } else if (waitMode != 0) {
        system.WaitForIdle(process, 5000);
    }
    system.CloseProcess(process);
    return 0;
}
