// Waits for VELK's main window, closes it and waits for the program to end;
// every dialog it shows on the way (a system message box or one of its
// own forms) is printed and closed.
//   waitvelk SECONDS
// Exit code 0 when VELK showed its window and ended after the close request,
// 1 when the window did not appear in time, 2 when VELK did not end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

DWORD velkPid = 0;
HWND mainForm = nullptr;

BOOL CALLBACK AddText(HWND h, LPARAM p) noexcept
{
    try {
        char text[1024] = "";
        GetWindowTextA(h, text, sizeof text);
        if (text[0]) *reinterpret_cast<std::string*>(p) += std::string(" [") + text + "]";
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

void AnswerOne(HWND h)
{
    DWORD pid = 0;
    char cls[64] = "";
    GetWindowThreadProcessId(h, &pid);
    GetClassNameA(h, cls, sizeof cls);
    if (pid != velkPid || h == mainForm || !IsWindowVisible(h)) return;
    std::string texts;
    EnumChildWindows(h, AddText, reinterpret_cast<LPARAM>(&texts));
    std::printf("dialog %s:%s\n", cls, texts.c_str());
    std::fflush(stdout);
    PostMessageA(h, WM_CLOSE, 0, 0);
}

BOOL CALLBACK AnswerBox(HWND h, LPARAM) noexcept
{
    try {
        AnswerOne(h);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

void AnswerBoxes() { EnumWindows(AnswerBox, 0); }

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    HWND main = nullptr;
    for (int i = 0; i < seconds * 10 && !main; ++i) {
        HWND h = FindWindowA("TVELKForm", nullptr);
        if (h && IsWindowVisible(h))
            main = h;
        else
            Sleep(100);
    }
    if (!main) {
        std::printf("no VELK window within %d s\n", seconds);
        return 1;
    }
    char title[256] = "";
    GetWindowTextA(main, title, sizeof title);
    std::printf("window: %s\n", title);
    std::fflush(stdout);
    GetWindowThreadProcessId(main, &velkPid);
    mainForm = main;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, velkPid);
    // Give #INIT its moment, then close as the user would.
    for (int i = 0; i < 10; ++i) {
        AnswerBoxes();
        Sleep(100);
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
    for (int i = 0; i < seconds * 10; ++i) {
        if (process ? WaitForSingleObject(process, 100) == WAIT_OBJECT_0 : !IsWindow(main)) return 0;
        if (!process) Sleep(100);
        AnswerBoxes();
    }
    std::printf("VELK did not end within %d s of the close request\n", seconds);
    return 2;
}
