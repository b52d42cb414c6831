#pragma once
// What the directory dialogs ask of the network: the system's connect and
// disconnect dialogs and the cache refresh. Tests give a fake (this
// machine has no network).

#include <windows.h>

#include <string>

class TDirNetwork {
public:
    virtual ~TDirNetwork() = default;
    // 0 done; -1 or 1223 (cancelled) nothing to say; another system code
    // is reported by the dialog.
    virtual int Connect(HWND owner) = 0;
    virtual int Disconnect(HWND owner) = 0;
    virtual void Refresh() = 0;
};

// The system's own dialogs for disk resources.
TDirNetwork& SystemDirNetwork();

// The message of a failed connect or disconnect; empty for the codes that
// say nothing (-1, 1223).
std::string NetworkErrorText(int code);
// Shows that message over the owner, unless the code says nothing.
void ShowNetworkError(HWND owner, int code);
