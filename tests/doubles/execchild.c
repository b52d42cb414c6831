/* A child program for the tests of starting programs.
 *   exit N         ends with exit code N
 *   sleep MS       sleeps, then ends with 0
 *   record FILE .. writes its command line and current folder to FILE, ends with 0
 *   idle MS        (window build) waits for messages for MS, then ends with 0
 * Anything else ends with 99. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Run(int argc, char** argv)
{
    if (argc >= 3 && strcmp(argv[1], "exit") == 0)
        return atoi(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "sleep") == 0) {
        Sleep((DWORD)atoi(argv[2]));
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "record") == 0) {
        char dir[MAX_PATH];
        FILE* f = fopen(argv[2], "wb");
        if (!f)
            return 98;
        GetCurrentDirectoryA(sizeof dir, dir);
        fprintf(f, "%s\n%s\n", GetCommandLineA(), dir);
        fclose(f);
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "idle") == 0) {
        MSG msg;
        SetTimer(NULL, 1, (UINT)atoi(argv[2]), NULL);
        while (GetMessageA(&msg, NULL, 0, 0) > 0)
            if (msg.message == WM_TIMER)
                return 0;
        return 0;
    }
    return 99;
}

#ifdef EXECCHILD_WINDOWS
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show)
{
    (void)instance;
    (void)previous;
    (void)line;
    (void)show;
    return Run(__argc, __argv);
}
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
