/*
 * Checks TMainLifecycle against a host that logs each callback as a word in one string, so each
 * assertion compares the exact order of calls. The first test covers showing: Shown posts once,
 * FirstShow runs init between begin and end even when init throws, and bindings are accepted only
 * after that run. The second runs CloseQuery over a table of host states, then checks that an
 * exception from RunDone goes to the error-report hook while the rest of the close sequence still
 * runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "mainwindow/lifecycle.h"
#include "platform/ui/application.h"

namespace {

// Each void callback appends one word to log, and the flags and ints below decide what the queries
// return and whether init or done throws, so a test reads the whole call sequence from one string.
class TRecordingHost : public TLifecycleHost {
public:
    void PostFirstShow() override { log += "post "; }
    void BeginRun() override { log += "begin "; }
    void RunInit() override
    {
        log += "init ";
        if (initThrows) throw std::runtime_error("init");
    }
    void RegisterDrops() override { log += "drops "; }
    void EndRun() override { log += "end "; }
    bool ProgramRunning() override { return running; }
    void RequestAbort() override
    {
        log += "abort ";
        // Clearing running makes the next ProgramRunning false, which is how the program-running
        // row gets a closing second CloseQuery.
        running = false;
    }
    void EndIncrementalSearch() override { log += "search "; }
    int FocusedCursor() override { return cursor; }
    void RunDone(int c) override
    {
        log += "done(" + std::to_string(c) + ") ";
        if (doneThrows) throw std::runtime_error("done");
    }
    bool WindowNormal() override { return normal; }
    int RunningInstances() override { return instances; }
    void WritePosition() override { log += "position "; }
    void SaveHistories() override { log += "histories "; }
    void ReleaseInstance() override { log += "release "; }

    std::string log;
    bool running = false, normal = true, initThrows = false, doneThrows = false;
    int cursor = 3, instances = 1;
};

TEST(Lifecycle, FirstShowRunsInitOnceAndThenAcceptsBindings)
{
    TRecordingHost host;
    TMainLifecycle life(host);
    EXPECT_FALSE(life.AcceptsBindings());
    // Each call is made twice; the log gaining nothing the second time shows Shown and FirstShow
    // each act only once.
    life.Shown();
    life.Shown();
    EXPECT_EQ(host.log, "post ");
    EXPECT_FALSE(life.AcceptsBindings());  // until #INIT has ended
    life.FirstShow();
    life.FirstShow();
    EXPECT_EQ(host.log, "post begin init drops end ");
    EXPECT_TRUE(life.AcceptsBindings());

    TRecordingHost failing;
    failing.initThrows = true;
    TMainLifecycle broken(failing);
    // A throwing init still gets begin and end but skips drops; the exception leaves FirstShow,
    // yet the lifecycle is left accepting bindings.
    EXPECT_THROW(broken.FirstShow(), std::runtime_error);
    EXPECT_EQ(failing.log, "begin init end ");
    EXPECT_TRUE(broken.AcceptsBindings());  // ready whatever happened
}

TEST(Lifecycle, Closing)
{
    struct Case {
        const char* what;
        bool running, normal;
        int instances;
        const char* firstLog;
        bool firstResult;
        const char* secondLog;
    };
    // Position is written only for the normal window with exactly one instance, and histories only
    // when the count is exactly one, so zero counts like a second instance.
    const Case cases[] = {
        {"only instance", false, true, 1, "search done(3) position histories release ", true, ""},
        {"maximised", false, false, 1, "search done(3) histories release ", true, ""},
        {"second instance", false, true, 2, "search done(3) release ", true, ""},
        {"no instance counter", false, true, 0, "search done(3) release ", true, ""},
        // A running program is stopped instead; the second request closes.
        {"program running", true, true, 1, "abort ", false, "search done(3) position histories release "},
    };
    for (const Case& c : cases) {
        TRecordingHost host;
        host.running = c.running;
        host.normal = c.normal;
        host.instances = c.instances;
        TMainLifecycle life(host);
        EXPECT_EQ(life.CloseQuery(), c.firstResult) << c.what;
        EXPECT_EQ(host.log, c.firstLog) << c.what;
        // Cleared so the second CloseQuery's log is checked on its own.
        host.log.clear();
        EXPECT_TRUE(life.CloseQuery()) << c.what;
        EXPECT_EQ(host.log, c.secondLog) << c.what;
        EXPECT_EQ(life.State(), TRunState::Closed) << c.what;
        EXPECT_FALSE(life.AcceptsBindings());
    }

    std::string reported;
    // The lambda captures reported by reference, so the hook is reset to nullptr before that
    // variable goes out of scope.
    SetErrorReport([&](const std::string& m) { reported = m; });
    TRecordingHost host;
    host.doneThrows = true;
    host.cursor = -1;
    TMainLifecycle life(host);
    EXPECT_TRUE(life.CloseQuery());
    SetErrorReport(nullptr);
    EXPECT_EQ(reported, "done");
    // done(-1) shows the focused cursor is passed through as is, and position, histories and
    // release still follow the failing RunDone.
    EXPECT_EQ(host.log, "search done(-1) position histories release ");
}

}  // namespace
