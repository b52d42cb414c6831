// Icons in pane rows: PageDown and a full repaint of a pane of real files
// without icons, with small icons from warm caches, and with caches cleared
// before each page (every extension and .exe asked of the shell again),
// measured side by side.
//   shellpart_bench [--runs N] [--broken-programs]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "benchutil.h"
#include "mainwindow/shellpart.h"
#include "panes/dirreader.h"
#include "panes/panestate.h"
#include "panes/unclistbox.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"

namespace {

// 2,000 files: empty ones of 40 extensions, and one in twenty a program
// (a copy of the system's notepad, or with brokenPrograms an empty .exe,
// whose icon the shell may fail to give: a failed lookup is not cached and
// is asked again at every paint); made once.
std::string MakeFolder(bool brokenPrograms)
{
    char temp[MAX_PATH], system[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string dir = std::string(temp) + (brokenPrograms ? "velk_iconbench_broken" : "velk_iconbench");
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string notepad = std::string(system) + "\\notepad.exe";
    for (int i = 0; i < 2000; ++i) {
        const std::string ext = i % 20 == 0 ? ".exe" : ".e" + std::to_string(i % 40);
        const std::string path = dir + "\\file" + std::to_string(i) + ext;
        if (ext == ".exe" && !brokenPrograms) {
            CopyFileA(notepad.c_str(), path.c_str(), TRUE);
            continue;
        }
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    return dir;
}

// The system's icons, with the shell's lookups counted.
class TCountingIconShell : public TWinIconShell {
public:
    int lookups = 0, failures = 0;
    int FileIcon(const std::string& path, bool large) override
    {
        ++lookups;
        const int image = TWinIconShell::FileIcon(path, large);
        if (image < 0) ++failures;
        return image;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    int runs = 31;
    bool broken = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--broken-programs") == 0) broken = true;
    }

    const std::string dir = MakeFolder(broken);
    TForm form;
    form.Create("TVelkBenchForm", "bench");
    form.SetBounds(0, 0, 820, 640);
    ShowWindow(form.Handle(), SW_SHOW);

    TPaneState pane;
    TUNCListBox box;
    box.Create(&form);
    box.SetBounds(0, 0, 800, 600);
    box.SetPane(&pane);
    TDirLister lister;
    pane.SetLocation(dir);
    pane.ShowListing(lister.ReadListing(pane));

    TShellPartHooks hooks;
    hooks.pane = [&](int) -> TPaneState& { return pane; };
    hooks.paneWindow = [&](int) { return box.Handle(); };
    TWinShellSeam shell;
    TCountingIconShell icons;
    TWNetNetwork network;
    auto part = std::make_unique<TShellPart>(std::move(hooks), shell, icons, RealDeviceSystem(), network,
                                             SystemNetConnections());
    box.OnDrawIcon = [&](HDC dc, int i, const RECT& r, int x, COLORREF fill) { part->DrawRowIcon(1, dc, fill, i, r, x); };
    Application().ProcessMessages();

    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 800, 600);
    SelectObject(mem, bmp);
    auto pageAndPaint = [&] {
        if (pane.ItemIndex() + pane.Page() >= pane.EntryCount()) box.CursorTop();
        box.PageDown();
        SendMessageA(box.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    };

    double tNone = 0, tWarm = 0, tCold = 0;
    int warmLookups = 0, warmFailures = 0, heldExt = 0, heldPath = 0;
    for (int round = 0; round < 3; ++round) {
        pane.SetShowIcon(0);
        tNone = MedianSeconds(runs, pageAndPaint);
        pane.SetShowIcon(1);
        for (int i = 0; i < pane.EntryCount() / pane.Page() + 1; ++i) pageAndPaint();  // every row seen once
        icons.lookups = icons.failures = 0;
        tWarm = MedianSeconds(runs, pageAndPaint);
        warmLookups = icons.lookups;
        warmFailures = icons.failures;
        heldExt = part->Icons().Cache(ikExt, false).Count();
        heldPath = part->Icons().Cache(ikPath, false).Count();
        tCold = MedianSeconds(runs, pageAndPaint, [&] { part->ClearIconCache(255); });
    }
    std::printf("%d files in %s, page of %d rows\n", pane.EntryCount(), dir.c_str(), pane.Page());
    std::printf("PageDown + full repaint without icons:          %.3f ms (median of %d)\n", tNone * 1000, runs);
    std::printf("PageDown + full repaint, small icons, warm:     %.3f ms  (%.2f x without)\n", tWarm * 1000,
                tWarm / tNone);
    std::printf("PageDown + full repaint, small icons, cleared:  %.3f ms  (%.2f x warm)\n", tCold * 1000,
                tCold / tWarm);
    std::printf("shell lookups a warm page: %.1f, of which without an icon (not cached, asked again): %.1f\n",
                static_cast<double>(warmLookups) / runs, static_cast<double>(warmFailures) / runs);
    std::printf("icons held when warm: extension %d, path %d\n", heldExt, heldPath);
    box.SetPane(nullptr);
    DeleteDC(mem);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
    return 0;
}
