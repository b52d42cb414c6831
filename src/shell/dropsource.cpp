/*
 * Supplies the two COM objects a file drag needs and starts the drag. The drop source answers the
 * drag loop from the key state alone, and the data object rebuilds a wide-character CF_HDROP block
 * from its stored paths on each request. StartDrag creates both objects with a count of one, hands
 * them to the shell seam's DoDrag, and drops its own references once that call returns. Both
 * objects delete themselves when their count reaches zero.
 */
#include "shell/dropsource.h"

#include <shlobj.h>

#include <cstring>

#include "platform/textcase.h"

HRESULT DragDecision(BOOL escapePressed, DWORD keyState)
{
    // Escape cancels even while a button is still held.
    if (escapePressed) return DRAGDROP_S_CANCEL;
    // The drag goes on while either button is down, so right-button drags work too; releasing both
    // drops.
    if (!(keyState & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
}

// Every method the system calls catches: no exception may unwind into it.

HRESULT STDMETHODCALLTYPE TDropSourceObject::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    // Only IUnknown and the one implemented interface are given out, each with a reference added
    // as COM requires.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
        *out = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TDropSourceObject::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG STDMETHODCALLTYPE TDropSourceObject::Release()
{
    LONG n = InterlockedDecrement(&refs_);
    // Objects start at one reference from new, so the last Release deletes them; n is returned
    // because refs_ must not be read after delete.
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
}

HRESULT STDMETHODCALLTYPE TDropSourceObject::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    return DragDecision(escapePressed, keyState);
}

// The system's standard cursors are shown for every effect.
HRESULT STDMETHODCALLTYPE TDropSourceObject::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

HRESULT STDMETHODCALLTYPE TFileDropData::QueryInterface(REFIID riid, void** out)
{
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
        *out = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TFileDropData::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG STDMETHODCALLTYPE TFileDropData::Release()
{
    LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
}

// The layout is a DROPFILES header followed by each name with its NUL, then one more NUL ending
// the list. For "a" and "bc" that is L"a\0bc\0\0", six wide characters, so bytes =
// sizeof(DROPFILES) + 12. GMEM_ZEROINIT leaves the header's point and flag fields zero, and a
// conversion or allocation that throws yields nullptr.
HGLOBAL TFileDropData::MakeHDrop() const
{
    try {
        std::wstring names;
        for (const std::string& path : paths_) {
            names += SjisToWide(path);
            names += L'\0';
        }
        names += L'\0';
        SIZE_T bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (!mem) return nullptr;
        auto* drop = static_cast<DROPFILES*>(GlobalLock(mem));
        if (!drop) {
            GlobalFree(mem);
            return nullptr;
        }
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
        GlobalUnlock(mem);
        return mem;
    } catch (...) {
        return nullptr;
    }
}

namespace {
bool IsHDrop(const FORMATETC* f)
{
    // The request is accepted when HGLOBAL is among the media it lists, not only when it is the
    // sole one.
    return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) && f->dwAspect == DVASPECT_CONTENT;
}
}  // namespace

HRESULT STDMETHODCALLTYPE TFileDropData::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium) return E_INVALIDARG;
    if (!IsHDrop(format)) return DV_E_FORMATETC;
    // Every call builds a new block; with pUnkForRelease null the receiver owns it and frees it.
    HGLOBAL mem = MakeHDrop();
    if (!mem) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = mem;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TFileDropData::QueryGetData(FORMATETC* format)
{
    return IsHDrop(format) ? S_OK : DV_E_FORMATETC;
}

HRESULT STDMETHODCALLTYPE TFileDropData::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out)
{
    // A null ptd marks the format as device-independent.
    if (out) out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT STDMETHODCALLTYPE TFileDropData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    // lindex -1 asks for all of the data.
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &f, out);
}

// The dragged files go as a list of full paths, so files of several folders
// are dragged as they are and never taken as items of one folder.
bool TDropSourceEx::StartDrag(HWND owner)
{
    // kShellMaxPaths caps how many paths one drag may carry.
    if (!owner || DSFileName.empty() || DSFileName.size() > static_cast<std::size_t>(kShellMaxPaths)) return false;
    auto* data = new TFileDropData(DSFileName);
    auto* source = new TDropSourceObject;
    shell_.DoDrag(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // The creation references are dropped only after DoDrag returns, since the system holds its
    // own during the loop; true is returned whatever the drop's outcome.
    source->Release();
    data->Release();
    return true;
}
