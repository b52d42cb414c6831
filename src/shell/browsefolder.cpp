/*
 * Runs the shell's folder browser, passing the TBrowseFolder through lParam so that the callback
 * can preselect InitialFolder and call OnInitialized, then turns the chosen item list into a
 * file-system path.
 */
#include "shell/browsefolder.h"

#include <shlobj.h>

#include "shell/shellitems.h"

namespace {

int CALLBACK BrowseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data)
{
    try {
        // The object belongs to Execute and lives for the whole modal call.
        auto* self = reinterpret_cast<TBrowseFolder*>(data);
        if (msg == BFFM_INITIALIZED && self) {
            if (!self->InitialFolder.empty()) {
                auto folder = reinterpret_cast<LPARAM>(self->InitialFolder.c_str());
                SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, folder);
                // Once more when the browser has finished filling its tree:
                // some browsers are still filling it at this point.
                PostMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, folder);
            }
            // Runs after both selection requests are sent, though the posted one may not have
            // arrived yet.
            if (self->OnInitialized) self->OnInitialized(hwnd);
        }
    } catch (...) {
        // nothing may unwind into the browser
    }
    return 0;
}

}  // namespace

bool TBrowseFolder::Execute(HWND owner)
{
    EnsureOle();
    // Cleared first so that every failing return leaves Path empty.
    Path.clear();
    char display[MAX_PATH + 1] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = Title.c_str();
    // Only file-system folders can be confirmed, and the browser shows a status text.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (!chosen) return false;
    char path[MAX_PATH + 1] = {};
    bool ok = SHGetPathFromIDListA(chosen, path) != FALSE;
    // The item list is freed whether or not the path could be read.
    CoTaskMemFree(chosen);
    if (!ok) return false;
    Path = path;
    return true;
}
