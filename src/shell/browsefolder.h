#pragma once
// The system's folder browser.

#include <windows.h>

#include <functional>
#include <string>

class TBrowseFolder {
public:
    std::string Title;
    std::string InitialFolder;
    std::string Path;  // the chosen folder after Execute
    // Called once the browser has set its initial selection, with the
    // browser's window; tests answer it from here.
    std::function<void(HWND)> OnInitialized;

    // True and Path when a folder was chosen; false and an empty Path when
    // the browser was cancelled.
    bool Execute(HWND owner);
};

// The main window's browser title.
inline constexpr const char* kBrowseFolderTitle = "ディレクトリ選択";
