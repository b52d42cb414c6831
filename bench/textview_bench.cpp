// A 100 MB Shift-JIS text (Japanese and ASCII lines of mixed lengths, mixed
// line ends) opened in the text view's core and its first page read; then
// finds that run through the whole text (no hit) in each plain mode beside
// the regular-expression mode over the same bytes, in the same run.
//   textview_bench [--runs N] [--mb N]
#include <windows.h>

#include <cstdio>
#include <string>

#include "benchutil.h"
#include "mixedtext.h"
#include "textview/textfind.h"

int main(int argc, char** argv)
{
    const int runs = BenchCountOption(argc, argv, "--runs", 5);
    const int mb = BenchCountOption(argc, argv, "--mb", 100);
    const std::string text = MixedShiftJisText(static_cast<std::size_t>(mb) << 20);
    const std::string path = BenchTempPath("velk_textview_bench.txt");
    if (!BenchWriteFile(path, text)) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    }
    TTextLines lines;
    double open = MedianSeconds(runs, [&] {
        TTextLines t;
        t.LoadFromFile(path);
        std::size_t shown = 0;
        for (int l = 0; l < 60 && l < t.LineCount(); ++l) shown += t.LineText(l).size();
        if (!shown) std::printf("empty\n");
        lines = std::move(t);
    });
    std::printf("%d MB, %d lines\n", mb, lines.LineCount());
    std::printf("open + first page: %.3f s (median of %d; target under 0.5 s)\n", open, runs);

    struct {
        const char* name;
        const char* pattern;
        int mode;
    } finds[] = {
        {"regex (mode 0)", "notpresent[0-9]", 0},
        {"plain (mode 2)", "見つからない", 2},
        {"ASCII case (mode 3)", "NotPresent", 3},
        {"locale case (mode 4)", "ＮｏｔＰｒｅｓｅｎｔ", 4},
    };
    double regex = 0;
    for (auto& f : finds) {
        TTextFinder finder;
        finder.Init(f.pattern, f.mode);
        double t = MedianSeconds(runs > 3 ? 3 : runs, [&] {
            if (FindForward(lines, finder, {0, 0}).Found()) std::printf("unexpected hit\n");
        });
        if (f.mode == 0) regex = t;
        std::printf("find %-22s %.3f s, %.0f MB/s, %.2f x the regex time\n", f.name, t,
                    static_cast<double>(text.size()) / 1e6 / t, t / regex);
    }
    DeleteFileA(path.c_str());
    return 0;
}
