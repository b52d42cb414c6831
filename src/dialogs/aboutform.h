#pragma once
// The about window: the program's version and the archiver libraries found.

#include <windows.h>

#include <array>
#include <string>

#include "platform/ui/controls.h"

constexpr int kAboutLibraryCount = 15;

// Version and sub-version of each archiver library in the order of the
// about text; -1 when the library is not available.
struct TAboutVersions {
    std::array<int, kAboutLibraryCount> version;
    std::array<int, kAboutLibraryCount> subVersion;
    TAboutVersions()
    {
        version.fill(-1);
        subVersion.fill(0);
    }
};

// The library lines joined by CR LF, "<DLL NONE>" without any.
std::string AboutLibraryText(const TAboutVersions& versions);
// Every line of the window.
std::string AboutText(const std::string& programVersion, const TAboutVersions& versions);

class TAboutForm : public TForm {
public:
    TAboutForm(const std::string& programVersion, const TAboutVersions& versions, HWND owner);
    void Execute() { ShowModal(); }
    TLabel& TextLabel() { return text_; }

private:
    TLabel text_;
    TButton ok_;
};

constexpr const char* kAboutFormClass = "TAboutForm";
