// The network as the main window wires it, without a window: a pane whose
// lister got the program's cache lists servers and shares from a fake
// network through that cache, enumerates only when the cache is built or
// rebuilt, reads in the mode the system and the settings ask for, and path
// completion offers what the cache holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "mainwindow/networkpart.h"
#include "panes/dirfixture.h"
#include "panes/panedirectory.h"

namespace {

using Names = std::vector<std::string>;

constexpr TSystemVersion kWindowsNT{VER_PLATFORM_WIN32_NT, 19045};

bool Has(const Names& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A pane with the lister and options the main window gives its panes, the
// process's directory and the volumes left alone.
class NetworkPaneTest : public ::testing::Test {
protected:
    NetworkPaneTest() : cache(network), part(cache, false, kWindowsNT), dirs(pane, lister, nullptr, 1, Options())
    {
        network = TFakeNetwork::Standard();
        part.Attach(lister);
        pane.SetGeometry(4, 1);
    }
    static TPaneDirOptions Options()
    {
        TPaneDirOptions o;
        o.setCurrentDirectory = [](const std::string&) {};
        o.readVolume = [](const std::string&, std::string&, std::uint32_t&) { return false; };
        return o;
    }
    TDirChange Go(const std::string& path) { return dirs.ChangePaneDirectory(path, true); }
    Names Listed() const { return EntryNames(pane.Entries()); }

    TFakeNetwork network;
    TNetResourceCache cache;
    TNetworkPart part;
    TDirLister lister;
    TPaneState pane;
    TPaneDirectory dirs;
};

TEST_F(NetworkPaneTest, DriveListAndShareListComeFromTheCacheWhichIsReadOnceUntilRebuilt)
{
    EXPECT_EQ(lister.Net(), &cache);
    TDirChange r = Go("\\\\");
    EXPECT_TRUE(r.changed) << r.message;
    Names names = Listed();
    EXPECT_TRUE(Has(names, "C:\\"));
    EXPECT_TRUE(Has(names, "\\\\ALPHA"));
    EXPECT_TRUE(Has(names, "\\\\BETA"));
    const int built = network.enumerations;
    EXPECT_GT(built, 0);

    // A server typed in any case opens as the cache names it, with its
    // connectable shares only.
    r = Go("\\\\alpha");
    EXPECT_TRUE(r.changed) << r.message;
    EXPECT_EQ(pane.PanePath(), "\\\\ALPHA");
    EXPECT_EQ(Sorted(Listed()), (Names{"share", "公開"}));
    EXPECT_EQ(network.connected, Names{"\\\\ALPHA"});

    // Going up puts the cursor on the server one came from.
    Go("\\\\");
    EXPECT_EQ(pane.CurrentName(), "\\\\ALPHA");

    // Listings and reloads read the cache, never the network again.
    dirs.Reload();
    Go("\\\\ALPHA");
    dirs.Reload();
    EXPECT_EQ(network.enumerations, built);

    // A server that appears later is unknown until the cache is rebuilt
    // (what UpdateNetwork does through the shell part's same cache).
    network.servers.push_back({"\\\\GAMMA", "", false, {{"\\\\GAMMA\\pub", true, ""}}});
    Go("\\\\");
    EXPECT_FALSE(Has(Listed(), "\\\\GAMMA"));
    EXPECT_EQ(Go("\\\\GAMMA").message, "\\\\GAMMA が見つかりません");
    EXPECT_EQ(cache.Rebuild(), static_cast<unsigned long>(ERROR_NOT_AUTHENTICATED));  // BETA's shares
    EXPECT_GT(network.enumerations, built);
    dirs.Reload();
    EXPECT_TRUE(Has(Listed(), "\\\\GAMMA"));
    r = Go("\\\\gamma");
    EXPECT_TRUE(r.changed) << r.message;
    EXPECT_EQ(Listed(), Names{"pub"});
}

TEST(NetworkPart, TheEnumerationModeFollowsTheSystemAndTheSettings)
{
    struct TCase {
        const char* what;
        TSystemVersion version;
        bool win98CheckContext, context;
    } cases[] = {
        {"95", {VER_PLATFORM_WIN32_WINDOWS, 950}, false, true},
        {"98", {VER_PLATFORM_WIN32_WINDOWS, 1998}, false, false},
        {"98 asked to", {VER_PLATFORM_WIN32_WINDOWS, 1998}, true, true},
        {"NT asked to", kWindowsNT, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TFakeNetwork network = TFakeNetwork::Standard();
        network.servers[1].wantsPassword = false;
        TNetResourceCache cache(network);
        std::vector<int> pauses;
        TNetworkPart part(cache, c.win98CheckContext, c.version, [&](int ms) { pauses.push_back(ms); });
        EXPECT_EQ(part.ContextMode(), c.context);
        TDirLister lister;
        part.Attach(lister);
        TPaneState pane;
        pane.SetLocation("\\\\", 0, "", "");
        const Names names = EntryNames(lister.ReadListing(pane).entries);
        EXPECT_TRUE(Has(names, "\\\\ALPHA"));
        EXPECT_TRUE(Has(names, "\\\\BETA"));
        EXPECT_EQ(network.contextEnumerations, c.context ? 1 : 0);
        EXPECT_EQ(pauses.size(), c.context ? 2u : 0u);  // one pause before each server's shares
    }
    // This machine is of the NT line: never the context, whatever the settings say.
    TFakeNetwork network;
    TNetResourceCache cache(network);
    EXPECT_FALSE(TNetworkPart(cache, true).ContextMode());
}

TEST(NetworkPart, CompletionOffersTheCachedServersAndConnectableShares)
{
    TFakeNetwork network = TFakeNetwork::Standard();
    TNetResourceCache cache(network);
    TNetworkPart part(cache, false, kWindowsNT);
    TFilenameComp comp(&part.Completion());
    struct {
        const char* prefix;
        int flags;
        Names candidates;
    } cases[] = {
        {"\\\\", cfServers, {"\\\\ALPHA", "\\\\BETA"}},
        {"\\\\AL", cfServers, {"\\\\ALPHA"}},
        {"\\\\", cfShares, {}},
        {"\\\\alpha\\", cfShares, {"\\\\ALPHA\\share", "\\\\ALPHA\\公開"}},  // not IPC
        {"\\\\ALPHA\\s", cfShares, {"\\\\ALPHA\\share"}},
    };
    for (const auto& c : cases) {
        comp.Start(c.prefix, c.flags);
        EXPECT_EQ(comp.Candidates(), c.candidates) << c.prefix;
    }
    // A rebuilt cache is what completion offers next.
    network.servers.push_back({"\\\\ALTO", "", false, {}});
    comp.Start("\\\\AL", cfServers);
    EXPECT_EQ(comp.Candidates(), Names{"\\\\ALPHA"});
    cache.Rebuild();
    comp.Start("\\\\AL", cfServers);
    EXPECT_EQ(comp.Candidates(), (Names{"\\\\ALPHA", "\\\\ALTO"}));
}

}  // namespace
