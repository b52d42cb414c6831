// The text view window over a 100 MB Shift-JIS text: the file loaded into
// the view and its first page painted (through WM_PRINTCLIENT into a
// memory bitmap), and a page painted far down the file.
//   sonedit_bench [--runs N] [--mb N]
#include <windows.h>

#include <cstdio>
#include <string>

#include "benchutil.h"
#include "mixedtext.h"
#include "platform/ui/controls.h"
#include "textview/sonedit.h"

int main(int argc, char** argv)
{
    const int runs = BenchCountOption(argc, argv, "--runs", 5);
    const int mb = BenchCountOption(argc, argv, "--mb", 100);
    std::string text = MixedShiftJisText(static_cast<std::size_t>(mb) << 20);
    const std::string path = BenchTempPath("velk_sonedit_bench.txt");
    if (!BenchWriteFile(path, text)) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    }
    text.clear();
    text.shrink_to_fit();

    TForm form;
    form.Create("TVelkBenchForm", "bench");
    form.SetBounds(0, 0, 1000, 800);
    TSonEdit view;
    view.Create(&form);
    view.SetBounds(0, 0, 1000, 800);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 1000, 800);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    auto paint = [&] { SendMessageA(view.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT); };

    bool ok = true;
    // The core alone, for the share the window adds.
    const double core = MedianSeconds(runs, [&] {
        TTextLines t;
        ok = t.LoadFromFile(path) && ok;
    });
    const double open = MedianSeconds(runs, [&] {
        ok = view.LoadFromFile(path) && ok;
        paint();
    });
    std::printf("%d MB, %d lines, %d lines a page\n", mb, view.Lines().LineCount(), view.VisibleLines());
    std::printf("load + first page painted: %.3f s (median of %d; target under 0.5 s)%s\n", open, runs,
                ok ? "" : " LOAD FAILED");
    std::printf("the same load without the window: %.3f s\n", core);
    const double page = MedianSeconds(runs, [&] {
        view.SetCaret(0, view.Lines().LineCount() / 2);
        paint();
        view.SetCaret(0, 0);
        paint();
    });
    std::printf("two pages painted after a jump: %.4f s (median of %d)\n", page, runs);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    DeleteFileA(path.c_str());
    return 0;
}
