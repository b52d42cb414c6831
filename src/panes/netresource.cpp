/*
 * Reads the network through the WNet enumeration calls and caches the result for the panes.
 * TWNetNetwork opens an enumeration of the whole network or of the level below one container, and
 * ReadEnumeration drains it in buffer-sized batches. TNetResourceCache fills its list on first
 * use, either by a recursive Walk from the top or by ReadContext. It then sorts the list by
 * upper-cased remote name, and its lookups compare names through the same upper-casing.
 */
#include "panes/netresource.h"

#include <windows.h>
#include <winnetwk.h>

#include <algorithm>

#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

constexpr DWORD kEnumBufferBytes = 16384;
// Containers nest servers in domains in networks; deeper means a loop.
constexpr int kMaxDepth = 8;

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

TNetResourceObj FromRecord(const NETRESOURCEA& r)
{
    TNetResourceObj o;
    o.scope = r.dwScope;
    o.type = r.dwType;
    // Stored one above the system's display type, so the generic value 0 becomes 1; Enumerate
    // subtracts the one again.
    o.displayType = static_cast<int>(r.dwDisplayType) + 1;
    if (r.dwUsage & RESOURCEUSAGE_CONNECTABLE) o.usage |= net_usage::kConnectable;
    if (r.dwUsage & RESOURCEUSAGE_CONTAINER) o.usage |= net_usage::kContainer;
    if (r.dwUsage & RESOURCEUSAGE_ATTACHED) o.usage |= net_usage::kAttached;
    // The strings point into the enumeration buffer, which the next batch overwrites, so they are
    // copied here; a null pointer becomes an empty string.
    o.localName = Text(r.lpLocalName);
    o.remoteName = Text(r.lpRemoteName);
    o.comment = Text(r.lpComment);
    o.provider = Text(r.lpProvider);
    return o;
}

std::string Key(std::string_view name) { return SjisUpperCase(name); }

// Every record of an open enumeration, as many as fit the buffer at a
// time; the enumeration is closed.
DWORD ReadEnumeration(HANDLE h, std::vector<TNetResourceObj>& out)
{
    DWORD rc = NO_ERROR;
    std::vector<char> buffer(kEnumBufferBytes);
    for (;;) {
        // A count of -1 asks for as many records as fit, and size is reset each round because the
        // call may change it.
        DWORD count = static_cast<DWORD>(-1), size = kEnumBufferBytes;
        rc = WNetEnumResourceA(h, &count, buffer.data(), &size);
        if (rc == ERROR_NO_MORE_ITEMS) {
            rc = NO_ERROR;
            break;
        }
        // On an error the records read so far stay in out, and the handle is still closed below.
        if (rc != NO_ERROR) break;
        auto* records = reinterpret_cast<NETRESOURCEA*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) out.push_back(FromRecord(records[i]));
    }
    WNetCloseEnum(h);
    return rc;
}

}  // namespace

// --- the real network

unsigned long TWNetNetwork::Enumerate(const TNetResourceObj* parent, std::vector<TNetResourceObj>& out)
{
    NETRESOURCEA start{};
    std::string remote, provider;
    // remote and provider copy the parent's names because the record needs writable pointers that
    // live until the call; an empty name is passed as null.
    if (parent) {
        remote = parent->remoteName;
        provider = parent->provider;
        start.dwScope = parent->scope;
        start.dwType = parent->type;
        start.dwDisplayType = static_cast<DWORD>(parent->displayType - 1);
        start.dwUsage = RESOURCEUSAGE_CONTAINER;
        start.lpRemoteName = remote.empty() ? nullptr : remote.data();
        start.lpProvider = provider.empty() ? nullptr : provider.data();
    }
    HANDLE h = nullptr;
    DWORD rc = WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, parent ? &start : nullptr, &h);
    if (rc != NO_ERROR) return rc;
    return ReadEnumeration(h, out);
}

unsigned long TWNetNetwork::EnumerateContext(std::vector<TNetResourceObj>& out)
{
    HANDLE h = nullptr;
    DWORD rc = WNetOpenEnumA(RESOURCE_CONTEXT, RESOURCETYPE_ANY, 0, nullptr, &h);
    if (rc != NO_ERROR) return rc;
    return ReadEnumeration(h, out);
}

bool UseContextEnumeration(unsigned long platformId, unsigned long build, bool win98CheckContext)
{
    if (platformId != VER_PLATFORM_WIN32_WINDOWS) return false;
    // Only the low 16 bits of the build count. With the flag off, a low word of 950 reads the
    // context, while 1998 or more reads the whole network.
    return (build & 0xFFFF) < 1998 || win98CheckContext;
}

unsigned long TWNetNetwork::OpenServer(std::string_view serverPath)
{
    std::string remote(serverPath);
    NETRESOURCEA r{};
    r.dwScope = RESOURCE_GLOBALNET;
    r.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
    r.dwUsage = RESOURCEUSAGE_CONTAINER;
    r.lpRemoteName = remote.data();
    HANDLE h = nullptr;
    DWORD rc = WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, &r, &h);
    // The enumeration only tests access and is closed at once.
    if (rc == NO_ERROR) WNetCloseEnum(h);
    return rc;
}

unsigned long TWNetNetwork::Connect(std::string_view uncRoot)
{
    std::string remote(uncRoot);
    NETRESOURCEA r{};
    r.dwType = RESOURCETYPE_DISK;
    r.lpRemoteName = remote.data();
    DWORD rc = WNetAddConnection2A(&r, nullptr, nullptr, 0);
    // Already connected is as good as connected.
    return rc == ERROR_ALREADY_ASSIGNED || rc == ERROR_SESSION_CREDENTIAL_CONFLICT ? NO_ERROR : rc;
}

// --- the cache

void TNetResourceCache::Walk(const TNetResourceObj* parent, int depth)
{
    std::vector<TNetResourceObj> level;
    unsigned long rc = network_.Enumerate(parent, level);
    // Only the first error is kept, and the walk goes on with what could be read.
    if (rc != 0 && lastError_ == 0) lastError_ = rc;
    for (TNetResourceObj& o : level) {
        items_.push_back(o);
        // The recursion gets a pointer into level, not into items_, which may reallocate as it
        // grows. Containers at depth 8 are listed but not opened.
        if ((o.usage & net_usage::kContainer) && depth < kMaxDepth) Walk(&o, depth + 1);
    }
}

void TNetResourceCache::SetContextMode(bool on, std::function<void(int)> pause)
{
    // Only recorded: a cache already built keeps its items until the next Rebuild.
    context_ = on;
    pause_ = std::move(pause);
}

void TNetResourceCache::ReadContext()
{
    std::vector<TNetResourceObj> computers;
    // The context call's result replaces lastError_, so a later share error is recorded only when
    // that call succeeded.
    lastError_ = network_.EnumerateContext(computers);
    for (const TNetResourceObj& c : computers) {
        items_.push_back(c);
        if (c.displayType != kNetDisplayServer) continue;
        // A pause before each server, as the older systems need.
        if (pause_) pause_(100);
        else Sleep(100);
        // A minimal server record: its type and provider stay empty, so Enumerate passes no
        // provider.
        TNetResourceObj server;
        server.scope = RESOURCE_GLOBALNET;
        server.displayType = kNetDisplayServer;
        server.usage = net_usage::kContainer;
        server.remoteName = c.remoteName;
        std::vector<TNetResourceObj> shares;
        const unsigned long rc = network_.Enumerate(&server, shares);
        if (rc != 0 && lastError_ == 0) lastError_ = rc;
        items_.insert(items_.end(), shares.begin(), shares.end());
    }
}

unsigned long TNetResourceCache::Rebuild()
{
    items_.clear();
    lastError_ = 0;
    // Set before reading, so a failed or partial build is not repeated on the next access; only
    // Rebuild reads again.
    built_ = true;
    if (context_) ReadContext();
    else Walk(nullptr, 0);
    // Stable, so entries whose names are equal without case keep their enumeration order.
    std::stable_sort(items_.begin(), items_.end(), [](const TNetResourceObj& a, const TNetResourceObj& b) {
        return Key(a.remoteName) < Key(b.remoteName);
    });
    return lastError_;
}

void TNetResourceCache::EnsureBuilt() const
{
    if (!built_) const_cast<TNetResourceCache*>(this)->Rebuild();
}

int TNetResourceCache::Count() const
{
    EnsureBuilt();
    return static_cast<int>(items_.size());
}

const std::string& TNetResourceCache::Name(int i) const { return Object(i).remoteName; }

const TNetResourceObj& TNetResourceCache::Object(int i) const
{
    EnsureBuilt();
    // at throws std::out_of_range for an index outside the list.
    return items_.at(static_cast<std::size_t>(i));
}

int TNetResourceCache::Find(std::string_view remoteName) const
{
    EnsureBuilt();
    const std::string key = Key(remoteName);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (Key(items_[i].remoteName) == key) return static_cast<int>(i);
    return -1;
}

bool TNetResourceCache::IsKnownNetPath(std::string_view path, int kind, std::string& name) const
{
    if (!IsUNCPath(path)) return false;
    const std::string wanted = SjisExcludeTrailingBackslash(ResolveUNCSteps(path, true));
    EnsureBuilt();
    const std::string key = Key(wanted);
    for (const TNetResourceObj& o : items_) {
        if (Key(o.remoteName) != key) continue;
        // A kind of 0 accepts any usage; otherwise any one of the kind's bits is enough. name is
        // written only on a match, with the cached spelling.
        if (kind != 0 && !(o.usage & static_cast<std::uint32_t>(kind))) continue;
        name = o.remoteName;
        return true;
    }
    return false;
}

bool TNetResourceCache::RefusesUnauthenticated(std::string_view serverPath) const
{
    // Success, or any other failure, counts as not refusing.
    return network_.OpenServer(SjisExcludeTrailingBackslash(serverPath)) == ERROR_NOT_AUTHENTICATED;
}

std::string TNetResourceCache::Comment(std::string_view remoteName) const
{
    int i = Find(remoteName);
    return i < 0 ? std::string() : items_[static_cast<std::size_t>(i)].comment;
}
