// vtlrun FILE.KEY [--pane N FILE]... [--dir N PATH]... [--geometry N ROWS COLUMNS]... [--active N]
//        [--history NAME FILE] [--dialog ANSWER]... [--init] [--done] [--key NAME]... [--event NAME]...
//
// Loads a key-assign file and runs it without a main window: #INIT when no
// run is named, otherwise the named runs in order (a key run does #PREKEY
// first). Every message box and status message becomes one line on
// standard output. --pane fills window N (1 or 2) from a list file, one
// entry per line: long name, size, attribute letters of D R H S A and the
// last-write time "yyyy/mm/dd hh:nn:ss", separated by tabs; the entries
// are sorted by the default sort set, the cursor is on the first and pane 1
// is active. With --history it shares the histories of that base name with
// other programs as VELK does (30, 20 and 20 entries when it is the first),
// and writes the history file at the end when it is the last. Each
// --dialog answers the next #DLG dialog as the recording host reads it.
// Archiver libraries are found beside vtlrun.exe, as VELK's are beside it,
// and the end of every run unloads those the run used.
// Exits 0, 1 when the file does not load, 2 for a bad command line or pane
// list. --dir reads the directory PATH into window N through the directory
// reader and gives the window its pane control (without a list box: each
// entry is a cell of 100 x 20 pixels, window 1's list at (0, 0) and window
// 2's at (1000, 0)); --geometry sets a window's rows and columns (1 x 1 by
// default); --active makes window N the active pane. A directory that
// cannot be shown is reported as a message box would be. --state N prints
// "[pane N] cursor top count path" at that point of the sequence.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "archives/arclibrary.h"
#include "archives/arcloader.h"
#include "interpreter/keysrc.h"
#include "interpreter/panelist.h"
#include "interpreter/recordinghost.h"
#include "panes/dirreader.h"
#include "panes/panecontrolimpl.h"
#include "panes/panedirectory.h"
#include "platform/filebytes.h"
#include "platform/format.h"
#include "platform/sjis.h"
#include "script-format/inputnames.h"

using namespace interpreter;

namespace {

void Print(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        Print("usage : vtlrun FILE.KEY [--pane N FILE]... [--history NAME FILE] [--init] [--done] [--key NAME]... "
              "[--event NAME]...");
        return 2;
    }
    // Archiver libraries come from vtlrun's own directory, as VELK's do.
    InitSafeLibrarySearch();
    TRecordingHost host;
    host.echo = Print;
    host.onUnloadArchiver = [](int library) { ArcLibraries().Unload(library + 1); };
    TKeySrc vtl(host);
    // Declared after the host: destroyed (watchers joined) before its panes.
    TDirLister lister;
    std::unique_ptr<TPaneDirectory> directories[2];
    std::unique_ptr<TPaneControlImpl> controls[2];
    auto windowOf = [](const std::string& text) { return text == "1" ? 1 : text == "2" ? 2 : 0; };
    if (!vtl.LoadKeyFile(argv[1])) return 1;
    bool ran = false;
    try {
        for (int i = 2; i < argc; ++i) {
            std::string opt = argv[i];
            if (opt == "--pane" && i + 2 < argc) {
                std::string window = argv[++i];
                std::string file = argv[++i];
                if (window != "1" && window != "2") {
                    Print("vtlrun : the window of --pane is 1 or 2 : " + window);
                    return 2;
                }
                std::string text;
                if (!ReadFileBytes(file, text)) {
                    Print("vtlrun : cannot read the pane list " + file);
                    return 2;
                }
                try {
                    ShowPaneList(window == "1" ? host.pane1 : host.pane2, text);
                } catch (const std::invalid_argument& e) {
                    Print("vtlrun : " + file + " " + e.what());
                    return 2;
                }
            } else if (opt == "--state" && i + 1 < argc) {
                const int window = windowOf(argv[++i]);
                const TPaneState& pane = window == 2 ? host.pane2 : host.pane1;
                const int cursor = pane.EntryCount() ? pane.ItemIndex() : -1;
                Print("[pane " + IntToStr(window) + "] " + IntToStr(cursor) + " " + IntToStr(pane.TopIndex()) + " " +
                      IntToStr(pane.EntryCount()) + " " + pane.PanePath());
            } else if ((opt == "--dir" && i + 2 < argc) || (opt == "--geometry" && i + 3 < argc) ||
                       (opt == "--active" && i + 1 < argc)) {
                const int window = windowOf(argv[++i]);
                if (!window) {
                    Print("vtlrun : the window of " + opt + " is 1 or 2 : " + argv[i]);
                    return 2;
                }
                TPaneState& pane = window == 1 ? host.pane1 : host.pane2;
                if (opt == "--active") {
                    host.activeWindow = window;
                } else if (opt == "--geometry") {
                    const int rows = std::atoi(argv[i + 1]), columns = std::atoi(argv[i + 2]);
                    i += 2;
                    pane.SetGeometry(rows, columns);
                } else {
                    const std::size_t w = static_cast<std::size_t>(window - 1);
                    TPaneDirOptions options;
                    options.setCurrentDirectory = [](const std::string&) {};
                    directories[w] = std::make_unique<TPaneDirectory>(pane, lister, nullptr, window, options);
                    TPaneControlHooks hooks;
                    hooks.origin = POINT{window == 1 ? 0 : 1000, 0};
                    hooks.cellWidth = 100;
                    hooks.cellHeight = 20;
                    hooks.showMessage = [&host](const std::string& text) { host.ShowSimpleMessage(text); };
                    controls[w] = std::make_unique<TPaneControlImpl>(*directories[w], window, nullptr, hooks);
                    host.controls[w] = controls[w].get();
                    TDirChange change = directories[w]->ChangePaneDirectory(argv[++i], false);
                    if (!change.message.empty()) host.ShowSimpleMessage(change.message);
                }
            } else if (opt == "--history" && i + 2 < argc) {
                std::string name = argv[++i];
                std::string file = argv[++i];
                try {
                    host.histories.block = std::make_unique<TRefCountEx>(name, 30, 20, 20, file);
                } catch (const ERefCountError& e) {
                    Print(std::string("[history] ") + e.what());
                }
            } else if (opt == "--dialog" && i + 1 < argc) {
                host.dialogAnswers.push_back(argv[++i]);
            } else if (opt == "--init") {
                vtl.RunInit();
                ran = true;
            } else if (opt == "--done") {
                vtl.RunDone(-1);
                ran = true;
            } else if (std::optional<TInput> in; (opt == "--key" || opt == "--event") && i + 1 < argc &&
                                                 (in = InputOfName(argv[++i]))) {
                const int flags = FlagsOfCombination(in->combination);
                switch (in->kind) {
                case TInputKind::CharKey: vtl.RunCharKey(in->code, -1, 0, 0, flags); break;
                case TInputKind::Mouse: vtl.RunMouse(in->code, -1, 0, 0, flags); break;
                case TInputKind::Event: vtl.RunEvent(in->code, -1, 0, 0, flags); break;
                case TInputKind::VirtualKey: vtl.RunKey(in->code, -1, 0, 0, flags); break;
                }
                ran = true;
            } else {
                Print("vtlrun : unknown option or input name : " + opt);
                return 2;
            }
        }
        if (!ran) vtl.RunInit();
        if (const auto& block = host.histories.block; block && block->AttachedCount() == 1 && !block->Save())
            Print("[history] not saved");
    } catch (const std::exception& e) {
        Print(std::string("[error] ") + e.what());
        return 3;
    }
    return 0;
}
