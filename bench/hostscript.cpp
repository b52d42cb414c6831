/*
 * Runs a bash script as a host program by writing it, plus a wrapper, under /tmp through drive Z:,
 * then starting the wrapper through cmd and Lua. The wrapper sends the script's output to a file
 * and creates a done marker once bash returns. RunHostScript polls for that marker, reads the
 * output file, then deletes all four files.
 */
#include "hostscript.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "benchutil.h"

std::string HostPathHere(const std::string& unixPath)
{
    // For example, "/tmp/a/b" becomes "Z:\tmp\a\b".
    std::string here = "Z:" + unixPath;
    std::replace(here.begin(), here.end(), '/', '\\');
    return here;
}

std::string HostTempFile(const std::string& stem)
{
    // Shared by every call in the process, so two calls with the same stem still get different
    // names.
    static int serial = 0;
    return "/tmp/velk_bench_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial) + "_" + stem;
}

THostScriptResult RunHostScript(const std::string& script, int timeoutSeconds)
{
    const std::string body = HostTempFile("body.sh"), wrapper = HostTempFile("run.sh");
    const std::string out = HostTempFile("out.txt"), done = HostTempFile("done");
    THostScriptResult result;
    // If either write fails, nothing is started and the result stays not ok and empty.
    if (!BenchWriteFile(HostPathHere(body), script) ||
        !BenchWriteFile(HostPathHere(wrapper), "/bin/bash " + body + " > " + out + " 2>&1\n: > " + done + "\n"))
        return result;
    // cmd starts host programs whose names have an extension only: Lua
    // starts the shell.
    std::string command = "cmd /c Z:\\usr\\bin\\lua5.4 -e \"os.execute('/bin/sh " + wrapper + "')\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                       &pi)) {
        // The handles are closed at once: completion is seen only through the done file.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        // Polls every 50 ms, so a limit of 300 s means up to 6,000 checks.
        for (int waited = 0; waited < timeoutSeconds * 20; ++waited) {
            if (GetFileAttributesA(HostPathHere(done).c_str()) != INVALID_FILE_ATTRIBUTES) {
                result.ok = true;
                break;
            }
            Sleep(50);
        }
    }
    // Read whether or not the marker appeared, so after a timeout it holds whatever the file has
    // by then.
    result.output = BenchReadFile(HostPathHere(out));
    for (const std::string* f : {&body, &wrapper, &out, &done}) DeleteFileA(HostPathHere(*f).c_str());
    return result;
}
