// The network cache over a fake network: servers, shares, a server that
// wants a password, failed enumerations, and what the path utilities make
// of them.
#include <gtest/gtest.h>

#include "dirfixture.h"
#include "panes/pathutils.h"
#include "platform/syserror.h"

namespace {

TEST(NetResourceCache, HoldsEveryResourceSortedAndAnswersByKind)
{
    TFakeNetwork network = TFakeNetwork::Standard();
    TNetResourceCache cache(network);
    ASSERT_EQ(cache.Count(), 6);  // workgroup, two servers, three shares of ALPHA, none of BETA
    // Consecutive names must not decrease when compared upper-cased, so the order ignores case.
    for (int i = 1; i < cache.Count(); ++i) EXPECT_LE(SjisUpperCase(cache.Name(i - 1)), SjisUpperCase(cache.Name(i)));
    EXPECT_EQ(cache.LastError(), static_cast<unsigned long>(ERROR_NOT_AUTHENTICATED));  // BETA's shares

    struct {
        const char* path;
        int kind;
        bool known;
        const char* name;
    } cases[] = {
        {"\\\\alpha", 0, true, "\\\\ALPHA"},
        {"\\\\alpha\\", 2, true, "\\\\ALPHA"},
        {"\\\\ALPHA", 1, false, ""},  // a server is no connectable resource
        {"\\\\alpha\\SHARE", 1, true, "\\\\ALPHA\\share"},
        {"\\\\alpha\\x\\..\\share", 1, true, "\\\\ALPHA\\share"},
        {"\\\\ALPHA\\公開", 0, true, "\\\\ALPHA\\公開"},
        {"\\\\ALPHA\\IPC", 1, false, ""},
        {"\\\\ALPHA\\IPC", 0, true, "\\\\ALPHA\\IPC"},
        {"\\\\ALPHA\\share", 8, false, ""},  // not attached
        {"\\\\GAMMA", 0, false, ""},
        {"C:\\", 0, false, ""},
    };
    for (const auto& c : cases) {
        std::string name;
        EXPECT_EQ(cache.IsKnownNetPath(c.path, c.kind, name), c.known) << c.path << " " << c.kind;
        if (c.known) EXPECT_EQ(name, c.name) << c.path;
    }
    EXPECT_EQ(cache.Comment("\\\\alpha"), "経理");
    // BETA refuses its shares; ALPHA does not.
    EXPECT_TRUE(cache.RefusesUnauthenticated("\\\\BETA\\"));
    EXPECT_FALSE(cache.RefusesUnauthenticated("\\\\ALPHA"));
}

TEST(NetResourceCache, IsBuiltOnceAndRebuiltOnRequestKeepingWhatWasReadBeforeAnError)
{
    TFakeNetwork network = TFakeNetwork::Standard();
    TNetResourceCache cache(network);
    cache.Count();
    // The first Count builds the cache; a second one must not enumerate again.
    const int first = network.enumerations;
    cache.Count();
    EXPECT_EQ(network.enumerations, first);
    // Server enumeration now fails with 1222. Rebuild returns that code and keeps only the
    // workgroup read before the error.
    network.failAtServer = 1222;
    EXPECT_EQ(cache.Rebuild(), 1222u);
    EXPECT_EQ(cache.Count(), 1);  // the workgroup only
    EXPECT_FALSE(SysErrorMessage(1222).empty());
}

TEST(NetResourceCache, TheSystemNetworkOfThisMachineAnswersAnErrorNotACrash)
{
    // Wine has no network: every call answers an error, which the cache keeps.
    TWNetNetwork real;
    // With every call failing, the cache is empty.
    TNetResourceCache cache(real);
    EXPECT_EQ(cache.Count(), 0);
    std::string name;
    EXPECT_FALSE(cache.IsKnownNetPath("\\\\server\\share", 0, name));
}

TEST(NetPaths, StatusCanonicalPathAndMessagesThroughTheCache)
{
    TFakeNetwork network = TFakeNetwork::Standard();
    TNetResourceCache cache(network);
    struct {
        const char* path;
        TPathStatus status;
        const char* message;
    } cases[] = {
        {"\\\\GAMMA\\share", psNoServer, "\\\\GAMMA が見つかりません"},
        {"\\\\ALPHA\\none\\dir", psNoShare, "\\\\ALPHA\\none が見つかりません"},
        {"\\\\BETA", psNeedPassword, ""},
        {"\\\\ALPHA", psDirectory, ""},
        {"\\\\ALPHA\\share\\dir", psNoUNCDirectory, "\\\\ALPHA\\share\\dir が見つかりません"},
    };
    // Only the not-found statuses have a message; a server wanting a password and a plain
    // directory give an empty string.
    for (const auto& c : cases) {
        const TPathStatus status = PathStatus(c.path, &cache);
        EXPECT_EQ(status, c.status) << c.path;
        EXPECT_EQ(PathStatusMessage(status, c.path), c.message) << c.path;
    }
    EXPECT_EQ(CanonicalPath("\\\\alpha\\SHARE", &cache), "\\\\ALPHA\\share");
    EXPECT_EQ(CanonicalPath("\\\\alpha\\", &cache), "\\\\ALPHA");
    EXPECT_THROW(CanonicalPath("\\\\gamma\\x", &cache), EInOutError);
    // An unknown server or share is the system's "network name not found".
    const auto codeOf = [&](const char* path) -> unsigned long {
        try {
            CanonicalPath(path, &cache);
        } catch (const EInOutError& e) {
            return e.Code();
        }
        // Returns 0 when CanonicalPath does not throw.
        return 0;
    };
    EXPECT_EQ(codeOf("\\\\gamma"), static_cast<unsigned long>(ERROR_BAD_NET_NAME));
    EXPECT_EQ(codeOf("\\\\alpha\\none\\dir"), static_cast<unsigned long>(ERROR_BAD_NET_NAME));
    // The volume label of a server is its cached comment.
    EXPECT_EQ(VolumeInfo("\\\\ALPHA", &cache).label, "経理");
}

}  // namespace

namespace {

TEST(NetResourceCache, TheContextModeReadsTheLocalComputersThenEachServersSharesAfterAPause)
{
    TFakeNetwork network = TFakeNetwork::Standard();
    network.servers[1].wantsPassword = false;
    TNetResourceCache cache(network);
    std::vector<int> pauses;
    cache.SetContextMode(true, [&](int ms) { pauses.push_back(ms); });
    EXPECT_EQ(cache.Rebuild(), 0u);
    // One context enumeration, then a 100 ms pause before reading each server's shares. Two
    // servers give two pauses; the printer gets none.
    EXPECT_EQ(network.contextEnumerations, 1);
    EXPECT_EQ(pauses, (std::vector<int>{100, 100}));  // one per server, none for the printer
    std::vector<std::string> names;
    for (int i = 0; i < cache.Count(); ++i) names.push_back(cache.Name(i));
    EXPECT_EQ(names, (std::vector<std::string>{"\\\\ALPHA", "\\\\ALPHA\\IPC", "\\\\ALPHA\\share",
                                               "\\\\ALPHA\\公開", "\\\\BETA", "\\\\BETA\\secret",
                                               "\\\\PRN"}));
    std::string name;
    EXPECT_TRUE(cache.IsKnownNetPath("\\\\alpha\\share", net_usage::kConnectable, name));
    // A server that refuses its shares: what was read stays, the error is the result.
    network.servers[0].wantsPassword = true;
    EXPECT_EQ(cache.Rebuild(), static_cast<unsigned long>(ERROR_NOT_AUTHENTICATED));
    EXPECT_TRUE(cache.IsKnownNetPath("\\\\BETA\\secret", net_usage::kConnectable, name));
}

TEST(NetResourceCache, OnlyTheWindows9xLineUsesTheContextMode)
{
    struct TCase {
        unsigned long platform, build;
        bool checkContext, context;
    } cases[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 950, false, true},     // 95
        {VER_PLATFORM_WIN32_WINDOWS, 1111, false, true},    // 95 OSR2
        {VER_PLATFORM_WIN32_WINDOWS, 1998, false, false},   // 98
        {VER_PLATFORM_WIN32_WINDOWS, 1998, true, true},
        {VER_PLATFORM_WIN32_WINDOWS, 0x040A08AE, false, false},  // 98 SE with its version in the high word
        {VER_PLATFORM_WIN32_NT, 950, true, false},
        {VER_PLATFORM_WIN32_NT, 19045, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.platform) + " " + std::to_string(c.build));
        // The 9x builds 950 and 1111 use the context mode without the check. Build 1998 uses it
        // only when checkContext is true, and the NT platform never does.
        EXPECT_EQ(UseContextEnumeration(c.platform, c.build, c.checkContext), c.context);
    }
}

}  // namespace
