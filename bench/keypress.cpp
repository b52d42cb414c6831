// A key press to the repainted cursor in the real main window (in this
// process): a cursor-down binding compiled by VELKC, a pane of 100,000
// entries; the time from posting WM_KEYDOWN until the pane has repainted,
// median of 1,000 presses. Side by side in the same loop: Wine's own cost
// of the same message round trip (a posted WM_NULL pumped, nothing to
// paint), and the dispatch and repaint without any message.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "keypress.h"

#include "benchutil.h"
#include "largefolder.h"
#include "sampler.h"
#include "support/testsupport.h"
#include "velk/velkform.h"

namespace {

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

void KeyPressBench(int presses, int files, const std::string& profile)
{
    const std::string big = PrepareLargeFolder(files);
    TTempDir tmp;
    BenchWriteFile(tmp.File("K.SRC"), "#KEY DOWN { CursorDown(); }\r\n#KEY UP { CursorUp(); }\r\n");
    RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /SK.SRC /BK.KEY", tmp.Path());
    BenchWriteFile(tmp.File("VELK.INI"), "[POSITION]\r\nX=0\r\nY=0\r\nW=800\r\nH=600\r\n");
    TStartOpt opt;
    opt.IniFile = tmp.File("VELK.INI");
    opt.KeyFile = tmp.File("K.KEY");
    opt.Dir1 = big;
    opt.Dir2 = big;
    opt.StartDiv = 1;
    TStartEnv env{tmp.Path() + "\\", "bench"};
    auto form = std::make_unique<TVELKForm>(opt, env);
    form->MainForm = false;
    form->ShowMain();
    for (int i = 0; i < 20; ++i) Application().ProcessMessages();
    const HWND pane = form->PaneBox(1).Handle();
    const int entries = form->PaneState(1).EntryCount();

    auto settle = [&] {
        Application().ProcessMessages();
        UpdateWindow(pane);
    };
    std::vector<double> key, wine, direct, unbound, boxOnly;
    int moves = 0;
    if (!profile.empty()) {
        // Only the posted keys, so the profile shows what one costs.
        TSampler sampler;
        for (int i = 0; i < presses; ++i) {
            PostMessageA(pane, WM_KEYDOWN, i < presses / 2 ? VK_DOWN : VK_UP, 0);
            settle();
        }
        if (!sampler.Stop(profile)) std::fprintf(stderr, "cannot write %s\n", profile.c_str());
    }
    for (int i = 0; i < presses; ++i) {
        // Down, and back up after the first half so the cursor stays in range.
        const WPARAM vk = i < presses / 2 ? VK_DOWN : VK_UP;
        const int before = form->PaneState(1).ItemIndex();
        double t0 = BenchSeconds();
        PostMessageA(pane, WM_KEYDOWN, vk, 0);
        settle();
        key.push_back(BenchSeconds() - t0);
        moves += form->PaneState(1).ItemIndex() != before;

        t0 = BenchSeconds();
        PostMessageA(pane, WM_NULL, 0, 0);
        settle();
        wine.push_back(BenchSeconds() - t0);

        t0 = BenchSeconds();
        form->Input().Dispatcher().Dispatch({TRunKind::Key, static_cast<int>(vk == VK_DOWN ? VK_UP : VK_DOWN),
                                             form->PaneState(1).ItemIndex(), POINT{0, 0}, 0});
        UpdateWindow(pane);
        direct.push_back(BenchSeconds() - t0);

        t0 = BenchSeconds();
        form->Input().Dispatcher().Dispatch({TRunKind::Key, VK_F12, form->PaneState(1).ItemIndex(), POINT{0, 0}, 0});
        unbound.push_back(BenchSeconds() - t0);

        t0 = BenchSeconds();
        form->PaneBox(1).CursorDown();
        UpdateWindow(pane);
        form->PaneBox(1).CursorUp();
        UpdateWindow(pane);
        boxOnly.push_back((BenchSeconds() - t0) / 2);
    }
    std::printf("Key press to repainted cursor, pane of %d entries, median of %d presses (%d moved):\n", entries,
                presses, moves);
    std::printf("  posted key to end of repaint:        %8.3f ms\n", MedianOf(key) * 1000);
    std::printf("  Wine's message round trip alone:     %8.3f ms (posted WM_NULL pumped)\n", MedianOf(wine) * 1000);
    std::printf("  dispatch, binding and repaint alone: %8.3f ms (no message)\n", MedianOf(direct) * 1000);
    std::printf("  a key without a binding:             %8.3f ms\n", MedianOf(unbound) * 1000);
    std::printf("  the list's cursor move and repaint:  %8.3f ms\n", MedianOf(boxOnly) * 1000);
    std::printf("  our own time (key - Wine):           %8.3f ms\n", (MedianOf(key) - MedianOf(wine)) * 1000);
    DestroyWindow(form->Handle());
    form.reset();
}
