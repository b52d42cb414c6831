/*
 * Provides the network view: the system version that chooses the enumeration mode, a completion
 * adapter that reads servers and shares from the shared resource cache, and TNetworkPart, which
 * binds the cache and the mode and passes the cache to the lister.
 */
#include "mainwindow/networkpart.h"

#include <windows.h>

TSystemVersion RunningSystemVersion()
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // If GetVersionExA fails, an NT platform with build 0 is assumed.
    if (!GetVersionExA(&info)) return {VER_PLATFORM_WIN32_NT, 0};
    return {info.dwPlatformId, info.dwBuildNumber};
}

std::vector<TNetCacheEntry> TNetCacheCompletion::CachedResources() const
{
    std::vector<TNetCacheEntry> out;
    const int n = cache_.Count();
    out.reserve(static_cast<std::size_t>(n));
    // One entry per cache object, in the cache's order.
    for (int i = 0; i < n; ++i) {
        const TNetResourceObj& o = cache_.Object(i);
        TNetCacheEntry e;
        e.remoteName = o.remoteName;
        e.server = o.displayType == kNetDisplayServer;
        e.connectable = (o.usage & net_usage::kConnectable) != 0;
        out.push_back(std::move(e));
    }
    return out;
}

TNetworkPart::TNetworkPart(TNetResourceCache& cache, bool win98CheckContext, TSystemVersion version,
                           std::function<void(int)> pause)
    : cache_(cache), context_(UseContextEnumeration(version.platformId, version.build, win98CheckContext)),
      completion_(cache)
{
    // context_ is set before this body runs, because its member initializer comes first.
    cache_.SetContextMode(context_, std::move(pause));
}
