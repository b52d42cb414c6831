// VELK.exe: the file manager's entry point.
#include <windows.h>

#include <vector>

#include "archives/arcloader.h"
#include "platform/ui/application.h"
#include "velk/velkform.h"

namespace {

// Skips argument 0, the program itself, so a bare start gives an empty vector.
std::vector<std::string> CommandLineArgs()
{
    std::vector<std::string> args;
    for (int i = 1; i < __argc; ++i) args.emplace_back(__argv[i]);
    return args;
}

}  // namespace

// Builds and shows the form, then runs the message loop only when Guarded returned true for that
// step. The form is destroyed inside Guarded too, and the exit code stays 0 unless Run completed.
// InitSafeLibrarySearch comes first so that no library loaded later is searched for in the current
// directory.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    InitSafeLibrarySearch();
    TApplication& app = Application();
    app.Title = "Velkano";
    int code = 0;
    std::unique_ptr<TVELKForm> form;
    const bool created = Guarded([&] {
        const TStartEnv env = CurrentStartEnv();
        form = std::make_unique<TVELKForm>(ParseStartOpt(CommandLineArgs(), env.ProgramDir), env);
        form->ShowMain();
    });
    if (created) Guarded([&] { code = app.Run(); });
    Guarded([&] { form.reset(); });
    return code;
}
