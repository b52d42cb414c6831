// Running out of memory for real: this program replaces operator new so a
// test can make allocations fail, on its own thread or on every other one.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "interpreter/keyfile_builder.h"
#include "interpreter/keyimage.h"
#include "interpreter/keysrc.h"
#include "interpreter/panelist.h"
#include "interpreter/recordinghost.h"
#include "platform/orumask.h"

using namespace interpreter;

namespace {

enum TFailing { fNone, fThisThread, fOtherThreads };
std::atomic<int> failing{fNone};
std::thread::id armedThread;

bool FailHere()
{
    const int f = failing.load();
    if (f == fNone) return false;
    return (f == fThisThread) == (std::this_thread::get_id() == armedThread);
}

// Runs f while allocations fail as asked, and restores them however f ends.
template <class F>
void WithoutMemory(TFailing where, F f)
{
    armedThread = std::this_thread::get_id();
    failing = where;
    try {
        f();
    } catch (...) {
        failing = fNone;
        throw;
    }
    failing = fNone;
}

}  // namespace

// With failing armed, only blocks above this size fail when it is not 0.
std::size_t failAbove = 0;

void* operator new(std::size_t n)
{
    if (FailHere() && (failAbove == 0 || n > failAbove)) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(OutOfMemory, IsNoVerdictOnAMask)
{
    // Not "does not match", not "invalid": the failure itself goes on.
    EXPECT_THROW(WithoutMemory(fThisThread, [] { MatchMask("a.txt", "*.doc|*.txt", false); }), std::bad_alloc);
    EXPECT_THROW(WithoutMemory(fThisThread, [] { IsValidMask("*.txt|a<b-c>"); }), std::bad_alloc);
    EXPECT_THROW(WithoutMemory(fThisThread, [] { TOruMaskList masks("*.doc|*.txt", false); }), std::bad_alloc);
    EXPECT_TRUE(MatchMask("a.txt", "*.doc|*.txt", false));
}

TEST(OutOfMemory, OfTheSortHelperThreadReachesTheCaller)
{
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: no helper thread";
    std::string list;
    for (int i = 0; i < 10000; ++i) list += "f" + std::to_string(i * 7919 % 10007) + ".txt\t1\tA\t2022/01/02 03:04:05\n";
    TPaneState pane;
    // The helper's failure comes back as an exception here instead of
    // ending the program.
    EXPECT_THROW(WithoutMemory(fOtherThreads, [&] { ShowPaneList(pane, list); }), std::bad_alloc);
    ShowPaneList(pane, list);
    EXPECT_EQ(pane.EntryCount(), 10000);
}

TEST(OutOfMemory, NothingLeavesARun)
{
    TRecordingHost host;
    TKeySrc vtl(host);
    TKeyFileContent program;
    program.globalNums.push_back({"#n", 0});
    program.init = kb::Block({kb::SetNum(kb::GN(0), kb::Num(1))});
    ASSERT_TRUE(vtl.LoadKeyImage(SerializeKeyFile(program), "C:\\T.KEY"));
    // Not even the report can be made; the run still ends in order.
    EXPECT_NO_THROW(WithoutMemory(fThisThread, [&] { vtl.RunInit(); }));
    EXPECT_FALSE(vtl.Running());
    vtl.RunInit();
    EXPECT_EQ(vtl.GlobalNums.at(0).Value, 1);
    EXPECT_TRUE(host.lines.empty());
}

// A string assignment that runs out of memory leaves its target as it was,
// whether it replaces the target or appends to it, on the first run (when
// the block is decoded) and on a later one.
TEST(OutOfMemory, StringAssignmentLeavesItsTargetWhole)
{
    const std::string big(4000, 'a');
    struct TCase {
        const char* name;
        kb::TCode value;
    };
    const TCase cases[] = {
        {"replacing", kb::List({kb::Str("IMG_"), kb::GS(1), kb::Str(".jpg")})},
        {"appending", kb::List({kb::GS(0), kb::GS(1)})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingHost host;
        TKeySrc vtl(host);
        TKeyFileContent program;
        program.globalStrs = {{"$t", "old"}, {"$a", big}};
        program.init = kb::Block({kb::Call("AddStr", {kb::GS(0), c.value})});
        ASSERT_TRUE(vtl.LoadKeyImage(SerializeKeyFile(program), "C:\\T.KEY"));
        for (int run = 0; run < 2; ++run) {
            failAbove = 1000;
            WithoutMemory(fThisThread, [&] { vtl.RunInit(); });
            failAbove = 0;
            EXPECT_EQ(vtl.GlobalStrs.at(0).Value, "old") << "run " << run;
            ASSERT_FALSE(host.lines.empty());
            EXPECT_NE(host.lines.back().find(kOutOfMemory), std::string::npos) << host.lines.back();
        }
    }
}

}  // namespace
