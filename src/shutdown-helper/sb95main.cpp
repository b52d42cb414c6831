// VELKSB95: asks Windows 95/98 to end the logon on behalf of the file
// manager, so that the request does not come from the file manager itself.

#include <windows.h>

#include <cstdlib>

#include "shutdown-helper/sb95.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Nothing may unwind into the start-up code: a failure is exit code 1.
    try {
        std::vector<std::string> arguments;
        for (int i = 1; i < __argc; ++i)
            arguments.emplace_back(__argv[i]);
        RunSb95(arguments, RealShutdownSystem());
        return 0;
    } catch (...) {
        return 1;
    }
}
