/*
 * Drives TShutdown through TRecordingShutdown to pin down how each Windows version turns a request
 * into exit flags. NT systems obtain the shutdown privilege and call RequestExit, either at once
 * or deferred to RunDeferredExit, while Windows 95/98 start a helper program instead. Further
 * tests cover the message of each privilege step, what the caller does after a request, and the
 * helper's own argument parsing through RunSb95. The rest check the built helper and the system
 * library loader on the real system, and a last test that really logs off and so runs only in a
 * disposable prefix.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "shutdown-helper/sb95.h"
#include "support/testsupport.h"
#include "system/recordingshutdown.h"
#include "system/shutdown.h"
#include "system/syslibrary.h"

namespace {

// Bits as RequestExit receives them. The helper's "P" gives kShutdown | kPowerOff = 9, and "F"
// adds kForce for 13.
const unsigned kShutdown = 1, kReboot = 2, kForce = 4, kPowerOff = 8, kForceIfHung = 0x10;

// Triples are (nt, major, minor); kWin98 is the only non-NT one.
const TOsVersion kNt4{true, 4, 0}, kWin2000{true, 5, 0}, kXp{true, 5, 1}, kVista{true, 6, 0}, kWin98{false, 4, 10};

TEST(Shutdown, DirectRequestOnWindowsNt)
{
    // Operations map as in the Windows 98 table: 1 L, 2 S, 3 P, 4 R, 5 Q. Force is 0 none, 1
    // kForce, 2 kForceIfHung. exitsNow is what RequestExit saw during DirectRequest, and deferred
    // is what waits for RunDeferredExit.
    struct {
        TOsVersion version;
        int operation, force;
        int answer;
        std::vector<unsigned> exitsNow;
        int deferred;  // -1: none
        bool asksPrivilege;
    } cases[] = {
        {kWin2000, 1, 0, 0, {0}, -1, false},
        {kWin2000, 2, 0, 0, {kShutdown}, -1, true},
        {kWin2000, 3, 1, 0, {kPowerOff | kForce}, -1, true},
        {kWin2000, 4, 2, 0, {kReboot | kForceIfHung}, -1, true},
        {kXp, 2, 1, 0, {}, kShutdown | kForce, true},
        {kVista, 1, 2, 0, {}, kForceIfHung, false},
        {kXp, 0, 0, -1, {}, -1, false},
        {kXp, 5, 0, -1, {}, -1, false},
        {kXp, 3, 3, -2, {}, -1, false},
        {kXp, 3, -1, -2, {}, -1, false},
    };
    // The rows show that logoff asks no privilege, and that Windows 2000 exits at once while XP
    // and Vista only store the exit. Operations 0 and 5 answer -1 on NT, and forces 3 and -1
    // answer -2.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version.major) + "." + std::to_string(c.version.minor) + " op " +
                     std::to_string(c.operation) + " force " + std::to_string(c.force));
        TRecordingShutdown system;
        system.version = c.version;
        TShutdown shutdown(system);
        EXPECT_EQ(shutdown.DirectRequest(c.operation, c.force), c.answer);
        EXPECT_EQ(system.exits, c.exitsNow);
        EXPECT_EQ(shutdown.DeferredExit().has_value(), c.deferred >= 0);
        if (c.deferred >= 0) {
            EXPECT_EQ(*shutdown.DeferredExit(), static_cast<unsigned>(c.deferred));
        }
        // Only whether the privilege was sought matters here, not how often.
        EXPECT_EQ(system.privilegeAsked > 0, c.asksPrivilege);
        EXPECT_TRUE(system.started.empty());
    }
}

// A dialog power-off with force stores kShutdown | kPowerOff | kForceIfHung on XP. The first
// RunDeferredExit issues it and returns 0. The second issues nothing, so the stored exit is used
// up once run.
TEST(Shutdown, DeferredExitIsIssuedByTheFinalCleanUpOnce)
{
    TRecordingShutdown system;
    TShutdown shutdown(system);
    ASSERT_TRUE(shutdown.IssueDialogRequest(ewcPowerOff, true));
    EXPECT_TRUE(system.exits.empty());
    EXPECT_EQ(shutdown.RunDeferredExit(), 0u);
    EXPECT_EQ(system.exits, std::vector<unsigned>{kShutdown | kPowerOff | kForceIfHung});
    shutdown.RunDeferredExit();
    EXPECT_EQ(system.exits.size(), 1u);
}

TEST(Shutdown, SystemErrorOfAnImmediateExitIsTheAnswer)
{
    TRecordingShutdown system;
    system.version = kWin2000;
    // RequestExit's error passes through unchanged as the direct answer and makes the dialog
    // request false; that nonzero answer sends control back to the script.
    system.exitError = 1115;
    TShutdown shutdown(system);
    EXPECT_EQ(shutdown.DirectRequest(2, 0), 1115);
    EXPECT_FALSE(shutdown.IssueDialogRequest(ewcShutdown, false));
    EXPECT_EQ(shutdown.AfterDirectRequest(1115), TAfterShutdown::ReturnToScript);
}

TEST(Shutdown, PrivilegeStepMessages)
{
    // Each row fails one step: lookup, open, enable, close or the held check. A close failure
    // after an earlier failure is appended to its message. A close failure alone still counts as
    // obtained and leaves only its own message.
    struct {
        unsigned long lookup, open, enable, close;
        bool held;
        bool obtained;
        const char* message;
    } cases[] = {
        {1313, 0, 0, 0, true, false, "LUIDが取得できない\rerr code = 1313"},
        {0, 5, 0, 0, true, false, "Token Handleを取得できない\rerr code = 5"},
        {0, 0, 1300, 0, true, false, "SHUTDOWN特権を取得できない\rerrr code = 1300"},
        {0, 0, 1300, 6, true, false,
         "SHUTDOWN特権を取得できない\rerrr code = 1300\r更にToken Handleをクローズできない\rerr code = 6"},
        {0, 0, 0, 0, false, false, "SHUTDOWN特権を取得できない"},
        {0, 0, 0, 6, true, true, "Token Handleをクローズできない\rerr code = 6"},
        {0, 0, 0, 0, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TRecordingShutdown system;
        system.lookupError = c.lookup;
        system.openError = c.open;
        system.enableError = c.enable;
        system.closeError = c.close;
        system.held = c.held;
        TShutdown shutdown(system);
        EXPECT_EQ(shutdown.ObtainPrivilege(), c.obtained);
        EXPECT_EQ(shutdown.LastPrivilegeMessage(), c.message);
        // Reboot on XP needs the privilege and answers -3 without it. A failed ObtainPrivilege is
        // tried again by DirectRequest, which makes privilegeAsked 2 on failure.
        EXPECT_EQ(shutdown.DirectRequest(4, 0), c.obtained ? 0 : -3);
        // Once obtained it is not asked again.
        EXPECT_EQ(system.privilegeAsked, c.obtained ? 1 : 2);
    }
    TRecordingShutdown system;
    system.enableError = 1300;
    TShutdown shutdown(system);
    // The same outcomes as exceptions: a failing enable throws ESSNGetError. After that, with
    // enable fixed, a failing close throws ESSNGetWarning.
    EXPECT_THROW(shutdown.GetShutdownPrivilege(), ESSNGetError);
    system.enableError = 0;
    system.closeError = 6;
    EXPECT_THROW(shutdown.GetShutdownPrivilege(), ESSNGetWarning);
}

TEST(Shutdown, DialogRequestOnWindowsNt)
{
    struct {
        TOsVersion version;
        int code;
        bool force;
        bool issued;
        std::vector<unsigned> exitsNow;
    } cases[] = {
        {kNt4, ewcReboot, true, true, {kReboot}},  // no force box before Windows 2000
        {kWin2000, ewcReboot, true, true, {kReboot | kForceIfHung}},
        {kWin2000, ewcLogoff, false, true, {0}},
        {kWin2000, ewcQuickReboot, false, false, {}},
        {kXp, ewcShutdown, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TRecordingShutdown system;
        system.version = c.version;
        TShutdown shutdown(system);
        EXPECT_EQ(shutdown.IssueDialogRequest(c.code, c.force), c.issued);
        EXPECT_EQ(system.exits, c.exitsNow);
    }
    TRecordingShutdown system;
    // Without the privilege held, shutdown is refused but logoff still goes through; the first
    // test shows logoff asks for no privilege.
    system.held = false;
    TShutdown shutdown(system);
    EXPECT_FALSE(shutdown.IssueDialogRequest(ewcShutdown, false));
    EXPECT_TRUE(shutdown.IssueDialogRequest(ewcLogoff, false));
}

// On Windows 95/98 the helper programs end the logon.
TEST(Shutdown, HelperCommandLinesOnWindows98)
{
    // The helper path is quoted when the directory holds a space. Force 1 appends " F", and quick
    // reboot starts VELKQR95 with "Q". Operation 6 or force 2 starts nothing and answers -2.
    // Dialog requests answer 1 for true, and the dialog logoff drops the force.
    struct {
        bool direct;
        int what, force;
        const char* directory;
        const char* commandLine;
        int answer;
    } cases[] = {
        {true, 1, 0, "C:\\VELK\\", "C:\\VELK\\VELKSB95.EXE L", 0},
        {true, 1, 1, "C:\\VELK\\", "C:\\VELK\\VELKSB95.EXE L F", 0},
        {true, 2, 1, "C:\\VELK\\", "C:\\VELK\\VELKSB95.EXE S F", 0},
        {true, 3, 0, "C:\\VELK\\", "C:\\VELK\\VELKSB95.EXE P", 0},
        {true, 4, 0, "C:\\Program Files\\VELK\\", "\"C:\\Program Files\\VELK\\VELKSB95.EXE\" R", 0},
        {true, 5, 1, "C:\\VELK\\", "C:\\VELK\\VELKQR95.EXE Q F", 0},
        {true, 6, 0, "C:\\VELK\\", nullptr, -2},
        {true, 2, 2, "C:\\VELK\\", nullptr, -2},
        {false, ewcLogoff, 1, "C:\\VELK\\", "C:\\VELK\\VELKSB95.EXE L", 1},
        {false, ewcShutdown, 1, "C:\\VELK\\", "C:\\VELK\\VELKSB95.EXE S F", 1},
        {false, ewcReboot, 0, "C:\\VELK\\", "C:\\VELK\\VELKSB95.EXE R", 1},
        {false, ewcPowerOff, 1, "C:\\VELK\\", "C:\\VELK\\VELKSB95.EXE P F", 1},
        {false, ewcQuickReboot, 1, "C:\\VELK\\", "C:\\VELK\\VELKQR95.EXE Q", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.direct ? "direct " : "dialog ") + std::to_string(c.what));
        TRecordingShutdown system;
        system.version = kWin98;
        system.programDirectory = c.directory;
        TShutdown shutdown(system);
        const int answer = c.direct ? shutdown.DirectRequest(c.what, c.force)
                                    : static_cast<int>(shutdown.IssueDialogRequest(c.what, c.force != 0));
        EXPECT_EQ(answer, c.answer);
        if (c.commandLine) {
            EXPECT_EQ(system.started, std::vector<std::string>{c.commandLine});
        } else {
            EXPECT_TRUE(system.started.empty());
        }
        // The helper route never calls RequestExit or asks for the privilege.
        EXPECT_TRUE(system.exits.empty());
        EXPECT_EQ(system.privilegeAsked, 0);
    }
}

// A helper that cannot be started is a failure the caller sees, and the main
// window stays open.
TEST(Shutdown, HelperThatCannotStartIsReported)
{
    TRecordingShutdown system;
    system.version = kWin98;
    // A start failure makes the dialog request false and is kept for LastStartError. It also
    // becomes the direct request's answer as the raw error code.
    system.startError = ERROR_FILE_NOT_FOUND;
    TShutdown shutdown(system);
    EXPECT_FALSE(shutdown.IssueDialogRequest(ewcShutdown, false));
    EXPECT_EQ(shutdown.LastStartError(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    const int answer = shutdown.DirectRequest(2, 0);
    EXPECT_EQ(answer, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(shutdown.AfterDirectRequest(answer), TAfterShutdown::ReturnToScript);
}

TEST(Shutdown, WhatHappensAfterARequest)
{
    // The main window closes after any Windows 98 request and after an XP shutdown, but not after
    // an XP quick reboot or a Windows 2000 shutdown.
    struct {
        TOsVersion version;
        int code;
        bool closes;
    } dialog[] = {
        {kWin98, ewcShutdown, true}, {kWin98, ewcQuickReboot, true}, {kXp, ewcShutdown, true},
        {kXp, ewcQuickReboot, false}, {kWin2000, ewcShutdown, false},
    };
    for (const auto& c : dialog) {
        TRecordingShutdown system;
        system.version = c.version;
        EXPECT_EQ(TShutdown(system).ClosesMainWindowAfter(c.code), c.closes) << c.code;
    }
    // On success, Windows 2000 ends the script while XP and Windows 98 close the main window. The
    // nonzero answers listed return to the script.
    struct {
        TOsVersion version;
        int answer;
        TAfterShutdown after;
    } direct[] = {
        {kWin2000, 0, TAfterShutdown::EndScript},        {kWin2000, 5, TAfterShutdown::ReturnToScript},
        {kXp, 0, TAfterShutdown::CloseMainWindow},       {kXp, -3, TAfterShutdown::ReturnToScript},
        {kWin98, 0, TAfterShutdown::CloseMainWindow},    {kWin98, -2, TAfterShutdown::ReturnToScript},
    };
    for (const auto& c : direct) {
        TRecordingShutdown system;
        system.version = c.version;
        EXPECT_EQ(TShutdown(system).AfterDirectRequest(c.answer), c.after) << c.answer;
    }
}

TEST(ShutdownHelper, ArgumentRules)
{
    // Only the first argument's exact upper-case first letter counts, so "Shutdown" works but "s"
    // does not. A second argument adds kForce only when it is exactly "F"; other second arguments
    // are ignored. No argument, an empty one or three arguments issue nothing.
    struct {
        std::vector<std::string> arguments;
        int flags;  // -1: nothing
    } cases[] = {
        {{"L"}, 0},
        {{"S"}, 1},
        {{"R"}, 2},
        {{"P"}, 9},
        {{"S", "F"}, 5},
        {{"P", "F"}, 13},
        {{"S", "f"}, 1},
        {{"S", "FF"}, 1},
        {{"Shutdown"}, 1},
        {{"s"}, -1},
        {{"X", "F"}, -1},
        {{}, -1},
        {{""}, -1},
        {{"S", "F", "F"}, -1},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        TRecordingShutdown system;
        RunSb95(c.arguments, system);
        if (c.flags < 0) {
            EXPECT_TRUE(system.exits.empty());
        } else {
            EXPECT_EQ(system.exits, std::vector<unsigned>{static_cast<unsigned>(c.flags)});
        }
        // The helper calls RequestExit without any of the privilege calls.
        EXPECT_EQ(system.privilegeAsked, 0);
    }
}

// Only arguments that ask for nothing: the real program must never end the
// logon of the shared test prefix.
TEST(ShutdownHelper, ProgramWithoutARequestEndsQuietly)
{
    const std::string program = TestProgramDir() + "VELKSB95.exe";
    // The leading space separates the arguments from the quoted program path; the empty string
    // runs the helper with no arguments at all.
    for (const char* arguments : {"", " s", " X F", " S F F"}) {
        const TProcessResult r = RunProgram("\"" + program + "\"" + arguments, TestProgramDir(), "", 20000);
        EXPECT_EQ(r.exitCode, 0) << arguments;
        EXPECT_EQ(r.output, "") << arguments;
    }
}

TEST(ShutdownHelper, VersionResource)
{
    const std::string program = TestProgramDir() + "VELKSB95.exe";
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(program.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), 0, size, data.data()));
    char* value = nullptr;
    UINT length = 0;
    // Reads the OriginalFilename string from the string-table block named in the query path.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\041103A4\\OriginalFilename",
                               reinterpret_cast<void**>(&value), &length));
    EXPECT_STREQ(value, "VELKSB95.exe");
}

// A same-named library in the current folder (which follows the pane) is
// never the one loaded.
TEST(SystemLibrary, LoadedFromTheSystemDirectoryOnly)
{
    TTempDir dir;
    // A copy of an unrelated test DLL goes under the system library's name into a temporary
    // folder, which is the current directory only while loading.
    ASSERT_TRUE(CopyFileA((TestProgramDir() + "arcdoubles\\arcdouble_empty.dll").c_str(),
                          dir.File("PowrProf.dll").c_str(), FALSE));
    HMODULE module = nullptr;
    {
        TCurrentDir inDir(dir.Path());
        module = LoadSystemLibrary("PowrProf.dll");
    }
    ASSERT_NE(module, nullptr);
    char path[MAX_PATH];
    GetModuleFileNameA(module, path, sizeof path);
    // Compares only the first SystemDirectory().size() characters, ignoring case, so the module's
    // path must start with the system directory.
    EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, static_cast<int>(SystemDirectory().size()),
                             SystemDirectory().c_str(), -1),
              CSTR_EQUAL)
        << path;
    // The export shows that the real system library was loaded.
    EXPECT_NE(GetProcAddress(module, "SetSuspendState"), nullptr);
    FreeLibrary(module);
    // A name absent from the system directory yields null.
    EXPECT_EQ(LoadSystemLibrary("VelkNoSuchLibrary.dll"), nullptr);
}

}  // namespace

namespace {

// Run by logoff.sh only, in a throwaway prefix that reports Windows 98 to
// this program: the real logic starts the real helper, which logs off.
TEST(ThrowawayPrefix, LogoffThroughTheHelper)
{
    // Both variables must be set. The mark file carries the outcome out of a prefix whose
    // processes the logoff ends.
    const char* mark = std::getenv("VELK_LOGOFF_MARK");
    if (std::getenv("VELK_THROWAWAY_PREFIX") == nullptr || mark == nullptr)
        GTEST_SKIP() << "ends every process of the prefix";
    TShutdown shutdown(RealShutdownSystem());
    if (RealShutdownSystem().Version().nt) {
        WriteBytes(mark, "not Windows 98");
        FAIL();
    }
    // Forced: without it this Wine leaves console programs running.
    const int answer = shutdown.DirectRequest(1, 1);
    // Writes either the start or the nonzero answer, so the outside script can tell the two apart
    // afterwards.
    WriteBytes(mark, answer == 0 ? "helper started" : "answer " + std::to_string(answer));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(shutdown.AfterDirectRequest(answer), TAfterShutdown::CloseMainWindow);
}

}  // namespace
