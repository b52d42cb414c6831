/*
 * Reads and writes shortcut files through the shell's IShellLinkA object and its IPersistFile
 * interface. Each call opens its own COM scope, and TComPtr releases each interface when it goes
 * out of scope. Because the scope is declared before the interface pointers, it is destroyed after
 * them, so every Release runs while COM is still initialised.
 */
#include "fileops/shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "panes/pathutils.h"
#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// COM for the calling thread while it lives; a thread that has it already
// keeps it as it was.
class TComScope {
public:
    // SUCCEEDED covers both S_OK and S_FALSE, and each needs a matching CoUninitialize; a thread
    // already in another apartment model fails here, and its COM state is left untouched.
    TComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~TComScope()
    {
        if (ok_) CoUninitialize();
    }
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;

private:
    bool ok_;
};

template <class T>
class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr()
    {
        if (p_) p_->Release();
    }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    // The address is filled by CoCreateInstance or QueryInterface; it is meant for an empty
    // pointer, since an earlier value would be overwritten without Release.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace

std::string ResolveShortcut(std::string_view lnkPath)
{
    TComScope com;
    TComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(link.Out()))))
        return {};
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())))) return {};
    // Load takes a wide path, so the multibyte path is converted first.
    if (FAILED(file->Load(SjisToWide(lnkPath).c_str(), STGM_READ))) return {};
    // The result of Resolve is not checked; GetPath reads whatever path the link holds afterwards.
    link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH);
    char path[MAX_PATH + 1] = {};
    if (FAILED(link->GetPath(path, MAX_PATH, nullptr, SLGP_UNCPRIORITY))) return {};
    return path;
}

bool CreateShortcut(std::string_view target, std::string_view description, std::string_view workDir, int place,
                    std::string_view folder)
{
    TComScope com;
    std::string dir;
    bool onDesktopByPlace = false;
    if (!folder.empty()) {
        dir = ExpandPath(folder);
        if (dir.empty()) return false;
    } else {
        // Any code other than the three listed ones maps to the desktop folder.
        const int csidl = place == spPrograms ? CSIDL_PROGRAMS
                          : place == spStartup ? CSIDL_STARTUP
                          : place == spStartMenu ? CSIDL_STARTMENU
                                                 : CSIDL_DESKTOPDIRECTORY;
        // The desktop suffix applies only when the desktop comes from place, not from an explicit
        // folder.
        onDesktopByPlace = csidl == CSIDL_DESKTOPDIRECTORY;
        char buf[MAX_PATH + 1] = {};
        if (!SHGetSpecialFolderPathA(nullptr, buf, csidl, FALSE)) return false;
        dir = buf;
    }
    // Turns "D:\" into "D:", so that appending "\" gives "D:\a.exe.lnk" rather than a doubled
    // backslash.
    if (dir.size() == 3 && SjisHasTrailingBackslash(dir)) dir.pop_back();
    const std::string name =
        dir + "\\" + SjisExtractFileName(target) + (onDesktopByPlace ? "へのｼｮｰﾄｶｯﾄ.lnk" : ".lnk");

    TComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(link.Out()))))
        return false;
    // The views are copied into strings to get the null-terminated text the interface needs.
    const std::string t(target), d(description), w(workDir);
    if (FAILED(link->SetPath(t.c_str())) || FAILED(link->SetWorkingDirectory(w.c_str())) ||
        FAILED(link->SetDescription(d.c_str())))
        return false;
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())))) return false;
    // TRUE makes the saved file the object's current file.
    if (FAILED(file->Save(SjisToWide(name).c_str(), TRUE))) return false;
    SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHA, name.c_str(), nullptr);
    return true;
}
