// vtlrun FILE.KEY [--pane N FILE]... [--history NAME FILE] [--dialog ANSWER]... [--init] [--done] [--key NAME]... [--event NAME]...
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
// list.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "archives/arclibrary.h"
#include "archives/arcloader.h"
#include "interpreter/keysrc.h"
#include "interpreter/panelist.h"
#include "interpreter/recordinghost.h"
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
