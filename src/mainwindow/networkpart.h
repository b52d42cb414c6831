#pragma once
// The network as the main window's panes and path completion see it: the
// program's one resource cache (the shell part owns it, the network
// builtins rebuild it), read in the mode the settings and the running
// system ask for, and handed to the panes' lister.

#include <functional>
#include <vector>

#include "dialogs/filenamecomp.h"
#include "panes/dirreader.h"
#include "panes/netresource.h"

// The running system as the choice of enumeration needs it.
struct TSystemVersion {
    unsigned long platformId = 0;
    unsigned long build = 0;
};
TSystemVersion RunningSystemVersion();

// Path completion's view of the cache: its servers and its shares.
class TNetCacheCompletion : public TNetCompletionSource {
public:
    explicit TNetCacheCompletion(const TNetResourceCache& cache) : cache_(cache) {}
    std::vector<TNetCacheEntry> CachedResources() const override;

private:
    const TNetResourceCache& cache_;
};

class TNetworkPart {
public:
    // The local-context enumeration on Windows 95, and on 98 when the
    // settings' Win98CheckContext asks for it. pause: the seam of the
    // context mode's waits between servers.
    TNetworkPart(TNetResourceCache& cache, bool win98CheckContext, TSystemVersion version = RunningSystemVersion(),
                 std::function<void(int ms)> pause = {});

    // The lister reads the drive list's servers and the share lists from
    // the cache, and the panes check and complete network paths with it.
    void Attach(TDirLister& lister) { lister.SetNet(&cache_); }
    TNetResourceCache& Cache() { return cache_; }
    bool ContextMode() const { return context_; }
    // For the directory dialogs' and the user dialogs' completion.
    const TNetCompletionSource& Completion() const { return completion_; }

private:
    TNetResourceCache& cache_;
    bool context_;
    TNetCacheCompletion completion_;
};
