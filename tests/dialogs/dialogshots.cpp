// Shows one standard dialog with Japanese texts for a while, so that a
// screenshot can be taken of it (tools/dialog-shots). Argument: msg, input
// or seldir, then the seconds to stay.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dialogs/inpdirform.h"
#include "dialogs/msgform.h"
#include "dialogs/seldirform.h"
#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    std::string which = argc > 1 ? argv[1] : "msg";
    int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::unique_ptr<TForm> form;
    if (which == "msg") {
        TMsgBoxSpec desc;
        desc.caption = "ファイルの削除";
        desc.text = "選択された 3 個のファイルを削除しますか？\r\n削除したファイルは元に戻せません。";
        desc.buttons = {"&YES", "&NO", "&CANCEL"};
        desc.icon = 3;
        desc.defaultButton = 1;
        form = std::make_unique<TMsgForm>(desc, nullptr);
    } else if (which == "input") {
        TInpDirSpec desc;
        desc.label = "コピー先のディレクトリを入力してください";
        desc.text = "C:\\windows\\";
        desc.history = "C:\\windows\r\nC:\\users\\表示\r\n";
        form = std::make_unique<TInpDirForm>(desc, nullptr);
    } else {
        TSelDirSpec desc;
        desc.directory = "C:\\windows";
        desc.history = "C:\\windows\r\n";
        form = std::make_unique<TSelDirForm>(desc, nullptr);
    }
    RECT r;
    GetWindowRect(form->Handle(), &r);
    SetWindowPos(form->Handle(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(form->Handle(), SW_SHOW);
    DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (GetTickCount() < end) {
        Application().ProcessMessages();
        Sleep(20);
    }
    return 0;
}
