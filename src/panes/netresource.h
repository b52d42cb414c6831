#pragma once
// The network as the panes see it: servers and their shares, asked of the
// system's network enumeration through one small interface (so that tests
// can serve a network of their own), and the process's cache of what it
// answered.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "panes/pathutils.h"

// Usage flags of a cached resource; IsKnownNetPath's kinds are these values.
namespace net_usage {
constexpr std::uint32_t kConnectable = 1, kContainer = 2, kAttached = 8;
}
// The display type as stored: the system's value plus one.
constexpr int kNetDisplayServer = 3;

// A copy of the system's network resource record.
struct TNetResourceObj {
    std::uint32_t scope = 0;
    std::uint32_t type = 0;
    int displayType = 0;  // 1..12
    std::uint32_t usage = 0;
    std::string localName, remoteName, comment, provider;
};

// The system's network calls the panes need.
class TNetwork {
public:
    virtual ~TNetwork() = default;
    // The resources directly below parent (nullptr: the top of the whole
    // network) appended to out; 0, or the system error that ended it.
    virtual unsigned long Enumerate(const TNetResourceObj* parent, std::vector<TNetResourceObj>& out) = 0;
    // 0 when an enumeration of the server can be opened, else its error
    // (ERROR_NOT_AUTHENTICATED when it wants a user name and password).
    virtual unsigned long OpenServer(std::string_view serverPath) = 0;
    // Makes sure the UNC root can be reached; 0 or the system error.
    virtual unsigned long Connect(std::string_view uncRoot) = 0;
    // The computers of the local context (the own workgroup), without
    // recursion; 0, or the system error that ended it.
    virtual unsigned long EnumerateContext(std::vector<TNetResourceObj>& out)
    {
        (void)out;
        return 50;  // ERROR_NOT_SUPPORTED
    }
};

// Whether the cache reads only the local context: Windows 95 builds below
// 1998, and Windows 95/98 when Win98CheckContext is set; never Windows NT.
bool UseContextEnumeration(unsigned long platformId, unsigned long build, bool win98CheckContext);

// The real network (WNet calls).
class TWNetNetwork : public TNetwork {
public:
    unsigned long Enumerate(const TNetResourceObj* parent, std::vector<TNetResourceObj>& out) override;
    unsigned long OpenServer(std::string_view serverPath) override;
    unsigned long Connect(std::string_view uncRoot) override;
    unsigned long EnumerateContext(std::vector<TNetResourceObj>& out) override;
};

// The cache: resources sorted by remote name (without case), built on
// first use, rebuilt on request.
class TNetResourceCache : public TNetResourceNames {
public:
    explicit TNetResourceCache(TNetwork& network) : network_(network) {}

    // Enumerates the whole network from its top, recursing into every
    // container; 0, or the error that ended the enumeration (what was read
    // until then is kept).
    unsigned long Rebuild();
    // The context mode: the local context's computers, then after a pause
    // of 100 ms each server's shares. pause is a seam for tests.
    void SetContextMode(bool on, std::function<void(int ms)> pause = {});
    unsigned long LastError() const { return lastError_; }

    int Count() const;
    const std::string& Name(int i) const;
    const TNetResourceObj& Object(int i) const;
    TNetwork& Network() const { return network_; }

    bool IsKnownNetPath(std::string_view path, int kind, std::string& name) const override;
    bool RefusesUnauthenticated(std::string_view serverPath) const override;
    std::string Comment(std::string_view remoteName) const override;

private:
    void EnsureBuilt() const;
    void Walk(const TNetResourceObj* parent, int depth);
    void ReadContext();
    int Find(std::string_view remoteName) const;

    TNetwork& network_;
    mutable bool built_ = false;
    unsigned long lastError_ = 0;
    std::vector<TNetResourceObj> items_;
    bool context_ = false;
    std::function<void(int)> pause_;
};
