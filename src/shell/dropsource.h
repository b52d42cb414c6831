#pragma once
// Dragging files out of a pane into other programs.

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "shell/shellitems.h"

// The drag loop's question "go on?": cancel on Escape, drop once neither
// the left nor the right button is held, go on otherwise.
HRESULT DragDecision(BOOL escapePressed, DWORD keyState);

// The drag source handed to the system (reference-counted).
class TDropSourceObject : public IDropSource {
public:
    TDropSourceObject() = default;
    virtual ~TDropSourceObject() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    LONG refs_ = 1;
};

// The dragged files as CF_HDROP (wide names), whatever folders they are in.
class TFileDropData : public IDataObject {
public:
    explicit TFileDropData(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    virtual ~TFileDropData() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DATA_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // A DROPFILES block of the paths, or nullptr.
    HGLOBAL MakeHDrop() const;

private:
    std::vector<std::string> paths_;
    LONG refs_ = 1;
};

class TDropSourceEx {
public:
    explicit TDropSourceEx(TShellSeam& shell) : shell_(shell) {}
    std::vector<std::string> DSFileName;  // full paths
    // Runs the drag loop with copy, move and link allowed; false when
    // refused without any call (no owner, no path, too many paths).
    bool StartDrag(HWND owner);

private:
    TShellSeam& shell_;
};
