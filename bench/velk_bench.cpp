// VELK.exe from process start to its first painted window, with a pane of
// 100,000 entries and with an empty one, beside the directory reading into
// a sorted pane alone (in this process), each run side by side; and the
// working set of VELK with two panes of 100,000 entries.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchutil.h"
#include "keypress.h"
#include "largefolder.h"
#include "panes/dirreader.h"
#include "panes/panestate.h"
#include "support/testsupport.h"

namespace {

struct TStart {
    double seconds = 0;     // process start to the first wait for input
    SIZE_T workingSet = 0;  // then
};

BOOL CALLBACK FindForm(HWND h, LPARAM p)
{
    try {
        auto* found = reinterpret_cast<std::pair<DWORD, HWND>*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        char cls[32] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (pid == found->first && !std::strcmp(cls, "TVELKForm")) found->second = h;
        return TRUE;
    } catch (...) {
        return FALSE;  // no exception crosses the system's enumeration
    }
}

// Starts VELK, waits until it has shown and painted its window and waits
// for input, then closes it.
TStart RunVelk(const std::string& exe, const std::string& args, const std::string& dir)
{
    TStart r;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + exe + "\" " + args;
    const double t0 = BenchSeconds();
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) return r;
    // The window is shown before the queue empties: the first paint has
    // been handled when the process first waits for input.
    WaitForInputIdle(pi.hProcess, 120000);
    r.seconds = BenchSeconds() - t0;
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)) r.workingSet = pmc.WorkingSetSize;
    std::pair<DWORD, HWND> found{pi.dwProcessId, nullptr};
    for (int i = 0; i < 500 && !found.second; ++i, Sleep(10)) EnumWindows(FindForm, reinterpret_cast<LPARAM>(&found));
    if (found.second) PostMessageA(found.second, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return r;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5, files = 100000, presses = 1000;
    bool keysOnly = false;
    std::string profile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--keys-only")) keysOnly = true;
        if (!std::strcmp(argv[i], "--profile") && i + 1 < argc) profile = argv[++i];
        if (!std::strcmp(argv[i], "--presses") && i + 1 < argc) presses = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--files") && i + 1 < argc) files = std::max(1, std::atoi(argv[++i]));
    }
    if (keysOnly) {
        KeyPressBench(presses, files, profile);
        return 0;
    }
    const std::string big = PrepareLargeFolder(files);
    TTempDir tmp;
    const std::string exe = tmp.File("VELK.exe");
    CopyFileA((TestProgramDir() + "VELK.exe").c_str(), exe.c_str(), FALSE);
    CreateDirectoryA(tmp.File("empty").c_str(), nullptr);
    BenchWriteFile(tmp.File("E.SRC"), "#INIT\r\n{\r\n}\r\n");
    RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /SE.SRC /BE.KEY", tmp.Path());
    // The second pane lists the empty folder: without /DIR2 it would read
    // the process's current directory, which the first pane has just made
    // the large one.
    const std::string common = "/INI=" + tmp.File("VELK.INI") + " /KEY=" + tmp.File("E.KEY") +
                               " /STARTDIV=1 /DIR2=" + tmp.File("empty") + " ";

    TDirLister lister;
    auto bareRead = [&] {
        TPaneState pane;
        pane.SetLocation(big);
        pane.SetGeometry(40, 1);
        pane.ShowListing(lister.ReadListing(pane));
    };
    bareRead();  // the system's caches warm
    RunVelk(exe, common + "/DIR1=" + big, tmp.Path());

    std::vector<double> empty, full, read, ratio;
    for (int r = 0; r < runs; ++r) {
        empty.push_back(RunVelk(exe, common + "/DIR1=" + tmp.File("empty"), tmp.Path()).seconds);
        full.push_back(RunVelk(exe, common + "/DIR1=" + big, tmp.Path()).seconds);
        const double t0 = BenchSeconds();
        bareRead();
        read.push_back(BenchSeconds() - t0);
        // What the window adds beyond the reading and an empty start.
        ratio.push_back((full.back() - empty.back()) / read.back());
    }
    std::printf("VELK start to first painted window, median of %d runs:\n", runs);
    std::printf("  empty pane:                %8.1f ms\n", Median(empty) * 1000);
    std::printf("  pane of %d entries:    %8.1f ms\n", files, Median(full) * 1000);
    std::printf("  directory read alone:      %8.1f ms (into a sorted pane, in this process)\n", Median(read) * 1000);
    std::printf("  (full - empty) / read:     %8.2f (median of per-run ratios)\n", Median(ratio));

    std::vector<double> sets;
    for (int r = 0; r < std::max(1, runs / 2); ++r)
        sets.push_back(static_cast<double>(
            RunVelk(exe, "/INI=" + tmp.File("VELK.INI") + " /KEY=" + tmp.File("E.KEY") + " /STARTDIV=2 /DIR1=" + big +
                             " /DIR2=" + big,
                    tmp.Path())
                .workingSet));
    std::vector<double> emptySets;
    emptySets.push_back(static_cast<double>(RunVelk(exe, common + "/DIR1=" + tmp.File("empty"), tmp.Path()).workingSet));
    std::printf("Working set: two panes of %d entries %.1f MB; one empty pane %.1f MB\n", files,
                Median(sets) / 1048576.0, emptySets[0] / 1048576.0);
    KeyPressBench(presses, files);
    return 0;
}
