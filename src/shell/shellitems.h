#pragma once
// The shell's view of a set of files of one folder, and the few shell calls
// the context menu and the drag source make, behind a seam: tests stand in
// for the shell, count its calls and choose menu commands without a menu
// ever being shown.

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>
#include <vector>

// Files of one folder as the shell binds them.
class TShellItems {
public:
    virtual ~TShellItems() = default;
    // The items' common attributes: in, the request mask; out, the answer.
    virtual bool Attributes(ULONG& attributes) = 0;
    // Gets the items' context-menu handler (once) and lets it fill the menu.
    virtual bool FillMenu(HMENU menu, UINT first, UINT last, UINT flags) = 0;
    // The language-independent verb of a command offset, or empty.
    virtual std::string Verb(UINT offset) = 0;
    virtual bool Invoke(HWND owner, UINT offset) = 0;
    // 3 or 2 when the handler draws its own menu items (and which messages
    // it takes), 0 when it cannot.
    virtual int MenuMessageLevel() = 0;
    virtual void HandleMenuMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

class TShellSeam {
public:
    virtual ~TShellSeam() = default;
    // Binds full paths that share one parent folder; nullptr when a path
    // cannot be parsed or the paths are not all of one folder.
    virtual std::unique_ptr<TShellItems> Bind(const std::vector<std::string>& paths) = 0;
    // Shows the menu at a screen point; the chosen identifier or 0.
    virtual UINT TrackMenu(HMENU menu, HWND owner, POINT screen) = 0;
    virtual void InvokeFailed(HWND owner, const char* caption) = 0;
    // Runs the system's drag loop.
    virtual void DoDrag(IDataObject* data, IDropSource* source, DWORD allowedEffects) = 0;
};

// The real shell. Calls OLE's initialisation for the thread first.
class TWinShellSeam : public TShellSeam {
public:
    TWinShellSeam();
    std::unique_ptr<TShellItems> Bind(const std::vector<std::string>& paths) override;
    UINT TrackMenu(HMENU menu, HWND owner, POINT screen) override;
    void InvokeFailed(HWND owner, const char* caption) override;
    void DoDrag(IDataObject* data, IDropSource* source, DWORD allowedEffects) override;
};

// Paths of one folder. The folder is compared without regard to case.
struct TPathGroup {
    std::string folder;
    std::vector<std::string> paths;
};
std::vector<TPathGroup> GroupPathsByFolder(const std::vector<std::string>& paths);

// OLE for this thread, initialised once and kept for the life of the process.
void EnsureOle();

constexpr int kShellMaxPaths = 1024;
