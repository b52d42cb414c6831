/*
 * Reads the target of a shortcut file and creates new shortcut files through the shell's link
 * object. ShortcutFileName decides where a new shortcut goes, asking TShortcutFolders for special
 * folders so that tests can supply their own, and CreateShortcut refuses any name that already
 * exists before it writes anything. Each function that touches the link object opens its own COM
 * scope for the duration of the call.
 */
#include "shell/shortcut.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// Holds one interface pointer, filled through &p by CoCreateInstance or QueryInterface, and
// releases it when the scope ends, so every early return below drops its references.
template <class T>
struct TComPtr {
    T* p = nullptr;
    ~TComPtr()
    {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

// SUCCEEDED also counts S_FALSE (COM already initialised on this thread) as success, and that
// result must be balanced too. Only a real failure skips CoUninitialize.
class TComScope {
public:
    TComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~TComScope()
    {
        if (ok_) CoUninitialize();
    }

private:
    bool ok_;
};

// GetFullPathNameA returns 0 on failure, or the size it needs when the buffer is too small; in
// both cases the path is returned unchanged.
std::string FullPath(const std::string& path)
{
    char buf[MAX_PATH * 2];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
    return n == 0 || n >= sizeof buf ? path : std::string(buf, n);
}

}  // namespace

// FALSE asks the shell not to create a missing folder, and a failure gives the empty string that
// ShortcutFileName treats as "cannot be located".
std::string TShortcutFolders::SpecialFolder(int csidl)
{
    char buf[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, buf, csidl, FALSE)) return {};
    return buf;
}

std::string ResolveShortcut(const std::string& path)
{
    // Declared before the interface holders so that they are destroyed first and release their
    // objects before CoUninitialize runs.
    TComScope com;
    TComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link.p))))
        return {};
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return {};
    std::wstring wide = SjisToWide(path);
    if (FAILED(file->Load(wide.c_str(), STGM_READ))) return {};
    // The result of Resolve is not checked, so a target that cannot be found still yields the path
    // stored in the file. SLR_NO_UI keeps any window from appearing.
    link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH);
    char target[MAX_PATH + 1] = {};
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY))) return {};
    return target;
}

std::string ShortcutFileName(const std::string& target, int placeCode, const std::string& folder,
                             TShortcutFolders& folders)
{
    std::string dir;
    bool desktopByCode = false;
    if (!folder.empty()) {
        dir = FullPath(folder);
    } else {
        // For example, placeCode 1 picks Programs, 2 Startup and 16 the Start menu. 0, 3 or any
        // other value falls through to the Desktop directory.
        int csidl = placeCode == 1 ? CSIDL_PROGRAMS : placeCode == 2 ? CSIDL_STARTUP
                  : placeCode == 16 ? CSIDL_STARTMENU : CSIDL_DESKTOPDIRECTORY;
        // Only a Desktop chosen by code gets the longer suffix, so a folder passed in that happens
        // to be the Desktop still gets a plain ".lnk".
        desktopByCode = csidl == CSIDL_DESKTOPDIRECTORY;
        dir = folders.SpecialFolder(csidl);
        if (dir.empty()) return {};
    }
    // The trailing backslash is dropped so the join below adds exactly one. The check is
    // Shift_JIS-aware because a double-byte character's trailing byte can equal a backslash.
    if (SjisHasTrailingBackslash(dir)) dir.pop_back();
    std::string name = SjisExtractFileName(target);
    return dir + "\\" + name + (desktopByCode ? "へのｼｮｰﾄｶｯﾄ.lnk" : ".lnk");
}

bool CreateShortcut(const std::string& target, const std::string& description, const std::string& workDir,
                    int placeCode, const std::string& folder, TShortcutFolders& folders)
{
    std::string file = ShortcutFileName(target, placeCode, folder, folders);
    // INVALID_FILE_ATTRIBUTES means nothing of that name is there. Any existing file or folder
    // fails the call before COM is even started.
    if (file.empty() || GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) return false;

    TComScope com;
    TComPtr<IShellLinkA> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link.p))))
        return false;
    link->SetPath(target.c_str());
    link->SetWorkingDirectory(workDir.c_str());
    link->SetDescription(description.c_str());
    TComPtr<IPersistFile> persist;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist.p)))) return false;

    // Saved under a name of its own first and then moved into place without
    // replacing: a shortcut that appeared meanwhile is not overwritten.
    std::string dir = SjisExtractFilePath(file);
    char temp[MAX_PATH] = {};
    // With uUnique 0 the call creates an empty file of a unique name in the shortcut's own folder,
    // so the MoveFileA below is a rename within one volume.
    if (!GetTempFileNameA(dir.c_str(), "$VK", 0, temp)) return false;
    std::wstring wide = SjisToWide(temp);
    // Save with TRUE makes the saved file the link's current file. The move is only tried when the
    // save succeeded, and MoveFileA fails rather than overwrite an existing destination.
    bool ok = SUCCEEDED(persist->Save(wide.c_str(), TRUE)) && MoveFileA(temp, file.c_str());
    if (!ok) {
        // Covers both failures, including the empty file that GetTempFileNameA left behind when
        // Save failed.
        DeleteFileA(temp);
        return false;
    }
    // Tells the shell that the item changed, so open folder windows show the new shortcut.
    SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHA, file.c_str(), nullptr);
    return true;
}

// Uses the base TShortcutFolders, whose SpecialFolder asks the shell directly.
bool CreateShortcut(const std::string& target, const std::string& description, const std::string& workDir,
                    int placeCode, const std::string& folder)
{
    TShortcutFolders folders;
    return CreateShortcut(target, description, workDir, placeCode, folder, folders);
}
