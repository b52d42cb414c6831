// Reading the central directory of a ZIP of 100,000 members with the
// built-in reader into an archive tree and listing a folder of it as a pane
// would, side by side with Python's zipfile reading the same directory
// (infolist) on this machine, in the same run. Three archives: 100 folders
// of 1,000 members, one folder of 100,000, and the same in shuffled order. Python runs as a Unix
// process started through Wine and writes its timings to a file.
//   archives_bench [--runs N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archives/arclister.h"
#include "archives/zipreader.h"
#include "benchutil.h"

namespace {

// Must equal the count the Python script writes (range(100000)), since a layout is met only when
// both the built-in reader and zipfile report this many members.
constexpr int kMembers = 100000;

// Looks up wine_get_unix_file_name in kernel32 at run time, so outside Wine the lookup fails and
// an empty string comes back. The name it returns is freed with HeapFree on the process heap.
std::string UnixPath(const std::string& windowsPath)
{
    using TGetUnix = char*(CDECL*)(const WCHAR*);
    auto f = reinterpret_cast<TGetUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!f) return {};
    WCHAR w[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, w, MAX_PATH);
    char* p = f(w);
    if (!p) return {};
    std::string out = p;
    HeapFree(GetProcessHeap(), 0, p);
    return out;
}

// Returns true as soon as the process starts, whatever its exit code. It waits at most 600,000 ms
// and then only closes the handles, leaving the process running.
bool RunUnix(const std::string& commandLine)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    std::string cmd = commandLine;
    // CreateProcessA may write into its command line, so it gets a writable copy rather than the
    // const argument.
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    WaitForSingleObject(pi.hProcess, 600000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// The script builds the archive only when the file is missing, so the first call for a layout
// creates it and later calls reuse it. It writes the result to a .part file and renames it with
// os.replace, so the result file never exists half-written. The median is times[len // 2], for
// example index 3 of 7 sorted runs.
const char kPython[] = R"PY(
import sys, time, zipfile, os, random
path, layout, runs, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
if not os.path.exists(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        order = list(range(100000))
        if layout == "shuffled":
            random.Random(20261213).shuffle(order)
        for i in order:
            name = ("d%03d/f%06d.txt" % (i // 1000, i)) if layout == "folders" else ("f%06d.txt" % i)
            z.writestr(zipfile.ZipInfo(name, (2024, 5, 6, 7, 8, 10)), b"x")
times = []
for r in range(runs):
    t0 = time.perf_counter()
    with zipfile.ZipFile(path) as z:
        n = len(z.infolist())
    times.append(time.perf_counter() - t0)
times.sort()
with open(out + ".part", "w") as f:
    f.write("%.6f %d\n" % (times[len(times) // 2], n))
os.replace(out + ".part", out)
)PY";

// A median of -1 means no usable result; members is the length of zipfile's infolist.
struct TPyResult {
    double median = -1;
    int members = 0;
};

TPyResult PythonMedian(const std::string& script, const std::string& zip, const char* layout, int runs,
                       const std::string& resultFile)
{
    // The result file is deleted first because the wait below ends as soon as the file exists, and
    // a stale file would end it at once.
    DeleteFileA(resultFile.c_str());
    std::string cmd = "/usr/bin/python3 " + UnixPath(script) + " " + UnixPath(zip) + " " + layout + " " +
                      std::to_string(runs) + " " + UnixPath(resultFile);
    TPyResult r;
    if (!RunUnix(cmd)) return r;
    // The handle of a Unix process may be signalled at once: wait for the
    // result file instead.
    for (int waited = 0; GetFileAttributesA(resultFile.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 50) {
        // The wait counts in 50 ms sleeps and gives up after 600,000 ms, matching RunUnix's own
        // limit.
        if (waited > 600000) return r;
        Sleep(50);
    }
    FILE* f = std::fopen(resultFile.c_str(), "r");
    if (!f) return r;
    // Unless both the time and the count parse, the median is reset to -1 so the caller treats the
    // run as failed.
    if (std::fscanf(f, "%lf %d", &r.median, &r.members) != 2) r.median = -1;
    std::fclose(f);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults to 7 runs and never goes below 1.
    const int runs = BenchCountOption(argc, argv, "--runs", 7);
    const std::string dir = BenchTempPath("velk_archives_bench");
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string script = dir + "\\read.py", result = dir + "\\python.txt";
    BenchWriteFile(script, kPython);

    std::printf("ZIP of %d members: built-in reader into the archive tree and one folder listed into a pane,\n"
                "against Python's zipfile reading the same central directory (median of %d runs each)\n",
                kMembers, runs);
    bool allMet = true;
    for (const char* layout : {"folders", "flat", "shuffled"}) {
        std::string zip = dir + "\\" + layout + ".zip";
        // Must run before the built-in timing, since this call is what creates the layout's
        // archive.
        TPyResult py1 = PythonMedian(script, zip, layout, runs, result);  // also makes the archive
        // A failed Python run ends the whole benchmark with exit code 1, because there is nothing
        // to compare against.
        if (py1.median <= 0) {
            std::printf("python3 could not be run through Wine; no comparison\n");
            return 1;
        }
        int members = 0, listed = 0;
        // Each timed run builds a fresh tree from the central directory and lists one level,
        // sorted. For "folders" that level is d050, which holds 1,000 of the 100 folders' members;
        // the other two layouts list the root, which holds all 100,000.
        double ours = MedianSeconds(runs, [&] {
            TUBoxArcList tree;
            TArcReadResult r = ReadZipTree(zip, tree);
            members = r.members;
            const std::string inner = std::strcmp(layout, "folders") == 0 ? "d050" : "";
            TUBoxList entries;
            std::int64_t total = 0;
            ListArchiveLevel(tree, inner, {}, entries, total);
            entries.Sort();
            listed = entries.Count();
        });
        // This is only the reader's iteration over the directory, with no tree or listing. It is
        // printed for reference and does not count toward the target.
        double walk = MedianSeconds(runs, [&] {
            TZipDirReader r;
            r.Open(zip);
            for (bool more = r.First(); more; more = r.Next()) {
            }
        });
        std::printf("  %-8s reader walk alone %7.1f ms\n", layout, walk * 1000);
        TPyResult py2 = PythonMedian(script, zip, layout, runs, result);
        // Python runs a second time after the built-in timings, and the lower positive median of
        // the two runs is used. For example, 0.120 s and 0.100 s give 0.100 s.
        double py = py2.median > 0 && py2.median < py1.median ? py2.median : py1.median;
        double ratio = ours / py;
        // For example, 0.140 s against 0.100 s gives a ratio of 1.40, which is met only if both
        // member counts are also 100,000.
        bool met = ratio <= 1.5 && members == kMembers && py1.members == kMembers;
        allMet = allMet && met;
        std::printf("  %-8s built-in %7.1f ms (%d members, %d listed)   zipfile %7.1f ms (runs %.1f / %.1f)"
                    "   ratio %.2f (target <= 1.50) %s\n",
                    layout, ours * 1000, members, listed, py * 1000, py1.median * 1000, py2.median * 1000, ratio,
                    met ? "met" : "NOT MET");
    }
    // Exit 0 when every layout met its target, 2 when any did not; 1 is used earlier when Python
    // cannot be run.
    return allMet ? 0 : 2;
}
