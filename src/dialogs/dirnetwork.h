#pragma once
// What the directory dialogs ask of the network: the system's connect and
// disconnect dialogs and the cache refresh. Tests give a fake (this
// machine has no network).

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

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

// Connect and disconnect through another, and a refresh that rebuilds the
// program's network cache (the one the panes and completion read).
class TRefreshingDirNetwork : public TDirNetwork {
public:
    TRefreshingDirNetwork(std::function<void()> rebuild, TDirNetwork& dialogs)
        : rebuild_(std::move(rebuild)), dialogs_(dialogs)
    {
    }
    int Connect(HWND owner) override { return dialogs_.Connect(owner); }
    int Disconnect(HWND owner) override { return dialogs_.Disconnect(owner); }
    void Refresh() override
    {
        dialogs_.Refresh();
        if (rebuild_) rebuild_();
    }

private:
    std::function<void()> rebuild_;
    TDirNetwork& dialogs_;
};

// The message of a failed connect or disconnect; empty for the codes that
// say nothing (-1, 1223).
std::string NetworkErrorText(int code);
// Shows that message over the owner, unless the code says nothing.
void ShowNetworkError(HWND owner, int code);
