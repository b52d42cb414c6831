/* Waits for VELK's main window, then closes it.
 *   waitvelk SECONDS
 * Exit code 0 when the window appeared and was asked to close, 1 when it
 * did not appear in time. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? atoi(argv[1]) : 60;
    for (int i = 0; i < seconds * 10; ++i) {
        HWND main = FindWindowA("TVELKForm", NULL);
        if (main && IsWindowVisible(main)) {
            char title[256] = "";
            GetWindowTextA(main, title, sizeof title);
            printf("window: %s\n", title);
            fflush(stdout);
            /* Give #INIT its moment, then close as the user would. */
            Sleep(500);
            PostMessageA(main, WM_CLOSE, 0, 0);
            return 0;
        }
        Sleep(100);
    }
    printf("no VELK window within %d s\n", seconds);
    return 1;
}
