/*
 * Checks eject, tray close and format against TFakeDevices by comparing the whole recorded call
 * sequence with tables of expected calls. With nt set the eject uses volume controls, and with it
 * cleared it uses the vwin32 device and DOS ioctls. Eject and tray close are expected to set the
 * fail-critical-errors mode first and restore the earlier mode last, while formatting records only
 * the format call.
 */
#include <gtest/gtest.h>

#include "system/media.h"
#include "system/fakedevices.h"

#include <winioctl.h>

#include <cstdio>
#include <map>

namespace {

using TCalls = std::vector<std::string>;

TEST(Media, EjectOnWindowsNt)
{
    // Each case gives letter, force, control errors by call name, open error, expected result, the
    // calls between the error-mode changes, and the total pause.
    struct {
        const char* name;
        char letter;
        bool force;
        std::map<std::string, unsigned long> errors;
        unsigned long openError;
        int result;
        TCalls calls;
        unsigned paused;
    } cases[] = {
        {"fixed disk: no volume opened", 'c', false, {}, 0, ERROR_INVALID_DRIVE, {"type C:\\"}, 0},
        {"removable",
         'e',
         false,
         {},
         0,
         0,
         {"type E:\\", "open \\\\.\\E: rw", "lock", "dismount", "allow 1:0", "eject", "close"},
         0},
        {"CD-ROM opened for reading",
         'Q',
         false,
         {},
         0,
         0,
         {"type Q:\\", "open \\\\.\\Q: r", "lock", "dismount", "allow 1:0", "eject", "close"},
         0},
        {"force: no type test, no lock", 'Q', true, {}, 0, 0, {"open \\\\.\\Q: r", "diskeject", "close"}, 0},
        {"force failing", 'Q', true, {{"diskeject", 21}}, 0, 21, {"open \\\\.\\Q: r", "diskeject", "close"}, 0},
        {"open failing", 'E', false, {}, 32, 32, {"type E:\\", "open \\\\.\\E: rw"}, 0},
        {"locked by another program: ten tries",
         'E',
         false,
         {{"lock", 5}},
         0,
         5,
         {"type E:\\", "open \\\\.\\E: rw", "lock", "lock", "lock", "lock", "lock", "lock", "lock", "lock", "lock",
          "lock", "close"},
         2700},
        {"dismount failing", 'E', false, {{"dismount", 1}}, 0, 1,
         {"type E:\\", "open \\\\.\\E: rw", "lock", "dismount", "close"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeDevices devices;
        devices.controlErrors = c.errors;
        devices.openError = c.openError;
        // With errorMode 77 before the call, the expected list must end by setting 77 again.
        devices.errorMode = 77;
        EXPECT_EQ(EjectMedium(devices, c.letter, c.force), c.result);
        TCalls expected = c.calls;
        // SEM_FAILCRITICALERRORS comes first in every case, even the fixed disk, which opens
        // nothing and fails with ERROR_INVALID_DRIVE.
        expected.insert(expected.begin(), "errormode " + std::to_string(SEM_FAILCRITICALERRORS));
        expected.push_back("errormode 77");
        EXPECT_EQ(devices.calls, expected);
        EXPECT_EQ(devices.paused, c.paused);
    }
}

TEST(Media, EjectOnWindows98)
{
    // Drive e is number 5, so drives count from 1 at A. Lock failure gives -1, an unreadable lock
    // count -2 and a failed eject -3. A lock-count error of 0xB0 still ends in 0, while 0x1F gives
    // -2. With lockCount 2, two further calls with parameter 1 come before the final steps.
    struct {
        const char* name;
        bool force;
        std::map<std::string, unsigned> failing;
        int lockCount;
        int result;
        TCalls calls;
    } cases[] = {
        {"force", true, {}, 0, 0, {"vwin32", "ioctl 5 08 49 0", "close"}},
        {"force failing", true, {{"ioctl 5 08 49 0", 1}}, 0, -3, {"vwin32", "ioctl 5 08 49 0", "close"}},
        {"two locks released",
         false,
         {},
         2,
         0,
         {"vwin32", "ioctl 5 48 4A 0", "ioctl 5 08 48 2", "ioctl 5 08 48 1", "ioctl 5 08 48 1", "ioctl 5 48 6A 0",
          "ioctl 5 08 49 0", "close"}},
        {"lock falls back to category 08",
         false,
         {{"ioctl 5 48 4A 0", 1}},
         0,
         0,
         {"vwin32", "ioctl 5 48 4A 0", "ioctl 5 08 4A 0", "ioctl 5 08 48 2", "ioctl 5 48 6A 0", "ioctl 5 08 49 0",
          "close"}},
        {"lock failing", false, {{"ioctl 5 48 4A 0", 1}, {"ioctl 5 08 4A 0", 1}}, 0, -1,
         {"vwin32", "ioctl 5 48 4A 0", "ioctl 5 08 4A 0", "close"}},
        {"no lock count is no lock",
         false,
         {{"ioctl 5 08 48 2", 0xB0}},
         3,
         0,
         {"vwin32", "ioctl 5 48 4A 0", "ioctl 5 08 48 2", "ioctl 5 48 6A 0", "ioctl 5 08 49 0", "close"}},
        {"lock count unreadable: unlocked anyway",
         false,
         {{"ioctl 5 08 48 2", 0x1F}},
         0,
         -2,
         {"vwin32", "ioctl 5 48 4A 0", "ioctl 5 08 48 2", "ioctl 5 48 6A 0", "close"}},
        {"eject failing", false, {{"ioctl 5 08 49 0", 1}}, 0, -3,
         {"vwin32", "ioctl 5 48 4A 0", "ioctl 5 08 48 2", "ioctl 5 48 6A 0", "ioctl 5 08 49 0", "close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeDevices devices;
        devices.nt = false;
        devices.failing = c.failing;
        devices.lockCount = c.lockCount;
        EXPECT_EQ(EjectMedium(devices, 'e', c.force), c.result);
        // The first and last records are dropped, leaving the calls between them.
        TCalls calls(devices.calls.begin() + 1, devices.calls.end() - 1);
        EXPECT_EQ(calls, c.calls);
    }
    TFakeDevices devices;
    devices.nt = false;
    devices.openError = 2;
    // When vwin32 cannot be opened, its error, here 2, is the result.
    EXPECT_EQ(EjectMedium(devices, 'E', false), 2);
}

TEST(Media, CloseTray)
{
    TFakeDevices nt;
    // Lowercase q is taken as Q; on NT the tray closes with the load control on a read-only
    // volume, between error modes 1 and 0.
    EXPECT_EQ(CloseTray(nt, 'q'), 0);
    EXPECT_EQ(nt.calls, (TCalls{"errormode 1", "open \\\\.\\Q: r", "load", "close", "errormode 0"}));
    TFakeDevices failing;
    failing.controlErrors = {{"load", 50}};
    EXPECT_EQ(CloseTray(failing, 'Q'), 50);

    TFakeDevices win98;
    win98.nt = false;
    // Without NT, E, a removable drive, gives -1, while for Q the MCI error is the result and the
    // MCI call comes just before the last record.
    EXPECT_EQ(CloseTray(win98, 'E'), -1);
    win98.mciError = 275;
    EXPECT_EQ(CloseTray(win98, 'q'), 275);
    EXPECT_EQ(win98.calls.at(win98.calls.size() - 2), "mci Q:\\");
}

TEST(Media, FormatChoosesAmongRemovableDrives)
{
    TFakeDevices devices;
    devices.types["A:\\"] = DRIVE_REMOVABLE;
    devices.types["F:\\"] = DRIVE_REMOVABLE;
    // Bit n of the mask is letter A plus n, so bits 0, 2, 4 and 16 are A, C, E and Q. Only A and E
    // are both present and removable, giving 0 and 4, and F is removable but not in the mask.
    devices.drives = (1u << 0) | (1u << 2) | (1u << 4) | (1u << 16);  // A, C, E, Q; F absent
    EXPECT_EQ(FormattableDrives(devices), (std::vector<int>{0, 4}));
    devices.drives = 1u << 2;
    EXPECT_TRUE(FormattableDrives(devices).empty());

    devices.calls.clear();
    // The chooser's answer decides: -1 and 26, one past Z's 25, come back unchanged with no format
    // call, and 4, drive E, is formatted, while the fake's fixed return comes back as -2.
    EXPECT_EQ(FormatDrive(devices, nullptr, [] { return -1; }), -1);
    EXPECT_EQ(FormatDrive(devices, nullptr, [] { return 26; }), 26);
    EXPECT_TRUE(devices.calls.empty());
    EXPECT_EQ(FormatDrive(devices, nullptr, [] { return 4; }), -2);
    EXPECT_EQ(devices.calls, TCalls{"format 4"});
}

}  // namespace
