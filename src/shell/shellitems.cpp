/*
 * Binds full paths to items of one shell folder and wraps that folder's context menu handler for
 * them. Bind parses each path from the desktop, splits off its last id, refuses paths whose
 * parents differ, and binds to the shared parent. The item object owns the folder, the child ids
 * and the handler interfaces, which are fetched on first use by each method that needs them. The
 * seam also covers menu tracking, the failure message and the drag loop. OLE is initialized once
 * per thread when a seam is built.
 */
#include "shell/shellitems.h"

#include <shlobj.h>

#include "platform/sjis.h"
#include "platform/textcase.h"

void EnsureOle()
{
    // The flag is set whatever OleInitialize returns, so each thread calls it only once.
    static thread_local bool done = false;
    if (!done) {
        OleInitialize(nullptr);
        done = true;
    }
}

// Groups come out in first-seen order and folders compare case-insensitively. "C:\A\x", "c:\a\y"
// and "C:\B\z" give "C:\A" with two paths and "C:\B" with one; a group's folder keeps the case of
// its first path.
std::vector<TPathGroup> GroupPathsByFolder(const std::vector<std::string>& paths)
{
    std::vector<TPathGroup> groups;
    std::vector<std::string> keys;
    for (const std::string& path : paths) {
        std::string folder = SjisExtractFilePath(path);
        // Sizes up to 3 keep a root such as "C:\" whole.
        if (folder.size() > 3 && SjisHasTrailingBackslash(folder)) folder.pop_back();
        std::string key = SjisUpperCase(folder);
        std::size_t i = 0;
        while (i < keys.size() && keys[i] != key) ++i;
        if (i == keys.size()) {
            keys.push_back(key);
            groups.push_back({folder, {}});
        }
        groups[i].paths.push_back(path);
    }
    return groups;
}

namespace {

// Sole owner of one id list, freed with CoTaskMemFree; it can be moved but not copied, so no list
// is freed twice.
struct TPidl {
    LPITEMIDLIST p = nullptr;
    TPidl() = default;
    TPidl(const TPidl&) = delete;
    TPidl(TPidl&& o) noexcept : p(o.p) { o.p = nullptr; }
    ~TPidl()
    {
        if (p) CoTaskMemFree(p);
    }
};

class TWinShellItems : public TShellItems {
public:
    TWinShellItems(IShellFolder* folder, std::vector<TPidl> items) : folder_(folder), items_(std::move(items))
    {
        // raw_ mirrors items_ as the plain pointer array the shell calls take; the pointers stay
        // valid while items_ lives.
        for (auto& item : items_) raw_.push_back(item.p);
    }
    ~TWinShellItems() override
    {
        if (menu3_) menu3_->Release();
        if (menu2_) menu2_->Release();
        if (menu_) menu_->Release();
        // Bind passes the folder with one reference, which is dropped here after the handler
        // interfaces.
        folder_->Release();
    }

    bool Attributes(ULONG& attributes) override
    {
        // The attributes are in-out: the caller sets the bits it asks about.
        return SUCCEEDED(folder_->GetAttributesOf(static_cast<UINT>(raw_.size()),
                                                  const_cast<LPCITEMIDLIST*>(raw_.data()), &attributes));
    }

    bool Handler()
    {
        if (menu_) return true;
        if (FAILED(folder_->GetUIObjectOf(nullptr, static_cast<UINT>(raw_.size()), const_cast<LPCITEMIDLIST*>(raw_.data()),
                                          IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu_))))
            return false;
        // IContextMenu3 is preferred, and IContextMenu2 is asked for only when it is missing, so
        // at most one of them is held.
        if (FAILED(menu_->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&menu3_)))) menu3_ = nullptr;
        if (!menu3_ && FAILED(menu_->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&menu2_))))
            menu2_ = nullptr;
        return true;
    }

    bool FillMenu(HMENU menu, UINT first, UINT last, UINT flags) override
    {
        // Commands are inserted at the top of the menu with ids from first to last.
        return Handler() && SUCCEEDED(menu_->QueryContextMenu(menu, 0, first, last, flags));
    }

    std::string Verb(UINT offset) override
    {
        if (!Handler()) return {};
        char verb[256] = {};
        // The last byte is kept back so the verb stays NUL-terminated; on failure the empty result
        // matches no verb.
        if (FAILED(menu_->GetCommandString(offset, GCS_VERBA, nullptr, verb, sizeof verb - 1))) return {};
        return verb;
    }

    bool Invoke(HWND owner, UINT offset) override
    {
        if (!Handler()) return false;
        CMINVOKECOMMANDINFO info{};
        info.cbSize = sizeof info;
        info.hwnd = owner;
        // A command offset is passed as MAKEINTRESOURCE rather than as a verb string.
        info.lpVerb = MAKEINTRESOURCEA(offset);
        info.nShow = SW_SHOWNORMAL;
        return SUCCEEDED(menu_->InvokeCommand(&info));
    }

    int MenuMessageLevel() override
    {
        if (!Handler()) return 0;
        // Level 0 means no handler, or one that needs no menu messages forwarded.
        return menu3_ ? 3 : menu2_ ? 2 : 0;
    }

    void HandleMenuMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (menu3_)
            menu3_->HandleMenuMsg2(msg, wParam, lParam, &result);
        else if (menu2_)
            menu2_->HandleMenuMsg(msg, wParam, lParam);
    }

private:
    IShellFolder* folder_;
    std::vector<TPidl> items_;
    std::vector<LPITEMIDLIST> raw_;
    IContextMenu* menu_ = nullptr;
    IContextMenu2* menu2_ = nullptr;
    IContextMenu3* menu3_ = nullptr;
};

}  // namespace

TWinShellSeam::TWinShellSeam() { EnsureOle(); }

std::unique_ptr<TShellItems> TWinShellSeam::Bind(const std::vector<std::string>& paths)
{
    if (paths.empty()) return nullptr;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
    std::vector<TPidl> items;
    TPidl parent;
    bool ok = true;
    for (const std::string& path : paths) {
        std::wstring wide = SjisToWide(path);
        TPidl full;
        if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &full.p, nullptr)) || !full.p ||
            full.p->mkid.cb == 0) {
            ok = false;
            break;
        }
        TPidl last;
        // The cloned last id is relative to the parent, the form GetUIObjectOf takes for the
        // items.
        last.p = ILClone(ILFindLastID(full.p));
        ILRemoveLastID(full.p);  // full now names the parent
        if (!parent.p) {
            // The first path's parent becomes the one every later path must match; ownership moves
            // so it is freed once.
            parent.p = full.p;
            full.p = nullptr;
        } else if (!ILIsEqual(parent.p, full.p)) {
            ok = false;  // never take an item as one of another folder
            break;
        }
        items.push_back(std::move(last));
    }
    IShellFolder* folder = nullptr;
    if (ok) {
        // An empty parent means the items sit on the desktop, which is used directly with an extra
        // reference.
        if (parent.p->mkid.cb == 0) {
            folder = desktop;
            desktop->AddRef();
        } else if (FAILED(desktop->BindToObject(parent.p, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder)))) {
            folder = nullptr;
        }
    }
    // The desktop is released on every path; on failure the parsed ids are freed by their TPidl
    // owners.
    desktop->Release();
    if (!folder) return nullptr;
    return std::make_unique<TWinShellItems>(folder, std::move(items));
}

UINT TWinShellSeam::TrackMenu(HMENU menu, HWND owner, POINT screen)
{
    // TPM_RETURNCMD returns the chosen id, or 0 when the menu is dismissed, and sends no
    // WM_COMMAND.
    return static_cast<UINT>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, owner, nullptr));
}

void TWinShellSeam::InvokeFailed(HWND owner, const char* caption)
{
    MessageBoxA(owner, " InvokeCommand failed! ", caption, MB_OK | MB_ICONINFORMATION);
}

void TWinShellSeam::DoDrag(IDataObject* data, IDropSource* source, DWORD allowedEffects)
{
    DWORD effect = 0;
    // DoDragDrop blocks until the drop or the cancel; the final effect is not passed back.
    DoDragDrop(data, source, allowedEffects, &effect);
}
