// Reading a directory of 100,000 files into a sorted pane, side by side
// with a bare wide search loop over the same directory; where the time goes
// (search, conversion, entry construction, sort); a reload with 10,000
// marks against a plain read; and what an idle watcher costs. Prints the
// median of several runs for each, the median of the per-run ratios, and
// the targets.
//   dirread_bench [--runs N] [--files N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchutil.h"
#include "largefolder.h"
#include "panes/dirreader.h"
#include "panes/spydirthread.h"
#include "platform/textcase.h"

namespace {

int BareWideLoop(const std::string& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(SjisToWide(dir + "\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

std::vector<WIN32_FIND_DATAW> WideResults(const std::string& dir)
{
    std::vector<WIN32_FIND_DATAW> out;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(SjisToWide(dir + "\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do out.push_back(fd);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = BenchCountOption(argc, argv, "--runs", 7);
    const int files = BenchCountOption(argc, argv, "--files", 100000);
    const std::string dir = PrepareLargeFolder(files);
    BareWideLoop(dir);  // warm the system's caches once

    TPaneState pane;
    TDirLister lister;
    pane.SetLister(&lister);
    pane.SetLocation(dir);
    pane.SetGeometry(40, 1);

    // Side by side: each run does the bare loop, a reading into a fresh
    // pane, and a reading that replaces the pane's listing of the same
    // directory (freeing the old entries is part of that one).
    std::vector<double> bare, read, replace;
    pane.ShowListing(lister.ReadListing(pane));
    for (int r = 0; r < runs; ++r) {
        double t0 = BenchSeconds();
        BareWideLoop(dir);
        double t1 = BenchSeconds();
        bare.push_back(t1 - t0);
        {
            TPaneState fresh;
            fresh.SetLocation(dir);
            fresh.SetGeometry(40, 1);
            double t2 = BenchSeconds();
            fresh.ShowListing(lister.ReadListing(fresh));
            read.push_back(BenchSeconds() - t2);
        }
        double t3 = BenchSeconds();
        pane.ShowListing(lister.ReadListing(pane));
        replace.push_back(BenchSeconds() - t3);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double bareMs = median(bare) * 1000, readMs = median(read) * 1000, replaceMs = median(replace) * 1000;
    // The ratio of each run, whose two timings share the machine's load.
    std::vector<double> readRatio, replaceRatio;
    for (std::size_t r = 0; r < bare.size(); ++r) {
        readRatio.push_back(read[r] / bare[r]);
        replaceRatio.push_back(replace[r] / bare[r]);
    }
    std::printf("entries listed: %d\n", pane.EntryCount());
    std::printf("bare FindFirstFileW/FindNextFileW loop: %8.1f ms\n", bareMs);
    std::printf("read into a sorted pane:                %8.1f ms  ratio %.2f (target <= 1.5)\n", readMs,
                median(readRatio));
    std::printf("read replacing a pane of the same:      %8.1f ms  ratio %.2f (freeing the old listing included)\n",
                replaceMs, median(replaceRatio));
    {
        TUBoxList doomed;
        TListing l = lister.ReadListing(pane);
        doomed = std::move(l.entries);
        double t0 = BenchSeconds();
        doomed.Clear();
        std::printf("  of which freeing 100,000 entries:     %8.1f ms\n", (BenchSeconds() - t0) * 1000);
    }

    // Where the time goes.
    const std::vector<WIN32_FIND_DATAW> wide = WideResults(dir);
    std::vector<TFindData> found(wide.size());
    const double convertMs = 1000 * MedianSeconds(runs, [&] {
        for (std::size_t i = 0; i < wide.size(); ++i) {
            found[i].fileName = WideToSjis(wide[i].cFileName);
            found[i].alternateName = WideToSjis(wide[i].cAlternateFileName);
        }
    });
    for (std::size_t i = 0; i < wide.size(); ++i) {
        found[i].attributes = wide[i].dwFileAttributes;
        found[i].lastWriteTime = wide[i].ftLastWriteTime;
        found[i].creationTime = wide[i].ftCreationTime;
        found[i].lastAccessTime = wide[i].ftLastAccessTime;
        found[i].sizeLow = wide[i].nFileSizeLow;
        found[i].fromWide = true;
    }
    TUBoxList list;
    const double buildMs = 1000 * MedianSeconds(
                                      runs,
                                      [&] {
                                          list.Reserve(static_cast<int>(found.size()));
                                          for (std::size_t i = 0; i < found.size(); ++i)
                                              list.Add(MakeFoundEntry(found[i], static_cast<int>(i)));
                                      },
                                      [&] { list.Clear(); });
    const double readOnlyMs = 1000 * MedianSeconds(runs, [&] { ReadDirectory(dir, DirFilterOf(pane)); });
    const double sortMs = 1000 * MedianSeconds(runs, [&] { list.Sort(); }, [&] {
        list.Clear();
        for (std::size_t i = 0; i < found.size(); ++i) list.Add(MakeFoundEntry(found[i], static_cast<int>(i)));
    });
    std::printf("  search alone (bare loop):             %8.1f ms\n", bareMs);
    std::printf("  conversion of the names:              %8.1f ms\n", convertMs);
    std::printf("  entry construction:                   %8.1f ms\n", buildMs);
    std::printf("  search + conversion + construction:   %8.1f ms\n", readOnlyMs);
    std::printf("  sort:                                 %8.1f ms\n", sortMs);

    // Reload with 10,000 marks, side by side with a plain read.
    std::vector<double> plain, reload;
    for (int r = 0; r < runs; ++r) {
        const int step = std::max(1, pane.EntryCount() / 10000);
        for (int i = 0; i < pane.EntryCount() && pane.MarkedCount() < 10000; i += step) pane.SetMark(i, true);
        pane.SetItemIndex(pane.EntryCount() / 2);
        double t0 = BenchSeconds();
        pane.Reload();
        double t1 = BenchSeconds();
        TListing l = lister.ReadListing(pane);
        l.entries.Sort();
        double t2 = BenchSeconds();
        reload.push_back(t1 - t0);
        plain.push_back(t2 - t1);
    }
    const double reloadMs = median(reload) * 1000, plainMs = median(plain) * 1000;
    std::vector<double> reloadRatio;
    for (std::size_t r = 0; r < reload.size(); ++r) reloadRatio.push_back(reload[r] / plain[r]);
    std::printf("marked entries kept by the reload: %d\n", pane.MarkedCount());
    std::printf("plain read (sorted):                    %8.1f ms\n", plainMs);
    std::printf("reload with 10,000 marks and cursor:    %8.1f ms  ratio %.2f (target < 1.5)\n", reloadMs,
                median(reloadRatio));

    // An idle watcher: the process's processor time over three idle seconds.
    {
        TSpyDirThread spy(nullptr, 1, dir, 1000);
        Sleep(200);
        const double cpu0 = ProcessCpuSeconds();
        Sleep(3000);
        const double cpu1 = ProcessCpuSeconds();
        std::printf("idle watcher, processor time in 3 s:    %8.1f ms (target: not measurable)\n",
                    std::max(0.0, cpu1 - cpu0) * 1000);
    }
    return 0;
}
