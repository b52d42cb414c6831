// A 100 MB Shift-JIS text (Japanese and ASCII lines of mixed lengths, mixed
// line ends) opened in the text view's core and its first page read; then
// finds that run through the whole text (no hit) in each plain mode beside
// the regular-expression mode over the same bytes, in the same run.
//   textview_bench [--runs N] [--mb N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "benchutil.h"
#include "textview/textfind.h"

int main(int argc, char** argv)
{
    int runs = 5, mb = 100;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--mb") == 0) mb = std::atoi(argv[i + 1]);
    }
    const char* samples[] = {"これは日本語のテキストです。ファイルマネージャの表示テストに使います。",
                             "The quick brown fox jumps over the lazy dog 0123456789",
                             "カタカナ　ひらがな　漢字　ＡＢＣ　ａｂｃ　ソ表能",
                             "",
                             "short"};
    const char* ends[] = {"\r\n", "\n", "\r\n", "\r"};
    std::string text;
    std::size_t want = static_cast<std::size_t>(mb) << 20;
    text.reserve(want + 256);
    for (unsigned i = 0; text.size() < want; ++i) {
        text += samples[i % 5];
        if (i % 97 == 0) text.append(2000, 'x');
        text += ends[i % 4];
    }
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string path = std::string(tmp) + "velk_textview_bench.txt";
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
