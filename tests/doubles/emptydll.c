/* A library with nothing in it: stands for a companion library that only
   has to be present (UNRAR.DLL beside UNRAR32.DLL). */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE inst, DWORD reason, LPVOID reserved)
{
    (void)inst, (void)reason, (void)reserved;
    return TRUE;
}
