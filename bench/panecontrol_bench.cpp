// Painting a pane: the cost of a full page after PageDown in a pane of
// 1,000 and of 100,000 entries (it must depend on the rows shown only, and
// stay under 5 ms), and the working set with two panes of 100,000 entries.
//   panecontrol_bench [--runs N]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "benchutil.h"
#include "panelisting.h"
#include "panes/unclistbox.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"

namespace {

struct TPaneWindow {
    explicit TPaneWindow(TForm& form, int count) : pane(TCustData())
    {
        box.Create(&form);
        box.SetBounds(0, 0, 800, 600);
        box.SetPane(&pane);
        pane.ShowListing(GeneratedListing(count));
        box.SetFocus();
    }
    // PageDown (back to the top at the end) and one full paint of the client.
    void PageAndPaint(HDC mem)
    {
        if (pane.ItemIndex() + pane.Page() >= pane.EntryCount()) box.CursorTop();
        box.PageDown();
        SendMessageA(box.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    }
    TPaneState pane;
    TUNCListBox box;
};

std::size_t WorkingSet()
{
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return pmc.WorkingSetSize;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = BenchCountOption(argc, argv, "--runs", 31);

    SetErrorReport([](const std::string& m) { std::printf("error: %s\n", m.c_str()); });
    TForm form;
    form.Create("TVelkBenchForm", "bench");
    form.SetBounds(0, 0, 820, 640);
    ShowWindow(form.Handle(), SW_SHOW);
    std::size_t before = WorkingSet();

    TPaneWindow small(form, 1000);
    auto big = std::make_unique<TPaneWindow>(form, 100000);
    Application().ProcessMessages();

    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 800, 600);
    SelectObject(mem, bmp);

    double tSmall = 0, tBig = 0, tPaint = 0, tCopy = 0, tLayout = 0, tFrame = 0;
    // Side by side, alternating, so both see the same machine.
    for (int round = 0; round < 3; ++round) {
        tSmall = MedianSeconds(runs, [&] { small.PageAndPaint(mem); });
        tBig = MedianSeconds(runs, [&] { big->PageAndPaint(mem); });
        // With the frame too, where the scroll bar is drawn.
        tFrame = MedianSeconds(runs, [&] {
            big->PageAndPaint(mem);
            SendMessageA(big->box.Handle(), WM_NCPAINT, 1, 0);
        });
        tPaint = MedianSeconds(runs, [&] {
            SendMessageA(big->box.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        });
        HDC other = CreateCompatibleDC(screen);
        HBITMAP otherBmp = CreateCompatibleBitmap(screen, 800, 600);
        SelectObject(other, otherBmp);
        tCopy = MedianSeconds(runs, [&] { BitBlt(mem, 0, 0, 800, 600, other, 0, 0, SRCCOPY); });
        DeleteDC(other);
        DeleteObject(otherBmp);
        tLayout = MedianSeconds(runs, [&] {
            for (int i = 0; i < 126; ++i) big->pane.LayoutRow(big->pane.TopIndex() + i);
        });
    }
    std::printf("rows shown: %d x %d columns (page %d)\n", big->pane.Rows(), big->pane.Columns(), big->pane.Page());
    std::printf("PageDown + full repaint, 1,000 entries:   %.3f ms (median of %d)\n", tSmall * 1000, runs);
    std::printf("PageDown + full repaint, 100,000 entries: %.3f ms (median of %d)  target < 5 ms\n", tBig * 1000, runs);
    std::printf("the same with the frame and its scroll bar painted: %.3f ms\n", tFrame * 1000);
    std::printf("of which the paint alone: %.3f ms, and copying the 800 x 600 buffer: %.3f ms\n", tPaint * 1000,
                tCopy * 1000);
    std::printf("laying out 126 rows (three columns, the last partly shown): %.3f ms\n", tLayout * 1000);
    std::printf("ratio 100,000 / 1,000: %.2f  (target: about 1, the cost follows the rows shown)\n", tBig / tSmall);

    TPaneWindow second(form, 100000);
    Application().ProcessMessages();
    std::printf("working set with two panes of 100,000 entries (and one of 1,000): %.1f MB (%.1f MB before the panes)\n",
                static_cast<double>(WorkingSet()) / (1024 * 1024), static_cast<double>(before) / (1024 * 1024));

    DeleteDC(mem);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
    return 0;
}
