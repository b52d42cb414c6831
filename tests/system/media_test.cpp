#include <gtest/gtest.h>

#include "system/media.h"

#include <winioctl.h>

#include <cstdio>
#include <map>

namespace {

// A machine with the drives the test says, recording every device call.
class TFakeDevices : public TDeviceSystem {
public:
    bool IsNT() override { return nt; }
    UINT SetErrorMode(UINT mode) override
    {
        calls.push_back("errormode " + std::to_string(mode));
        const UINT previous = errorMode;
        errorMode = mode;
        return previous;
    }
    UINT DriveType(const std::string& root) override
    {
        calls.push_back("type " + root);
        return types.count(root) ? types[root] : DRIVE_NO_ROOT_DIR;
    }
    DWORD LogicalDrives() override { return drives; }
    unsigned long OpenVolume(const std::string& path, DWORD access, HANDLE& volume) override
    {
        calls.push_back("open " + path + (access & GENERIC_WRITE ? " rw" : " r"));
        volume = reinterpret_cast<HANDLE>(0x40);
        return openError;
    }
    unsigned long Control(HANDLE, DWORD code, const void* in, DWORD inSize) override
    {
        std::string name = code == FSCTL_LOCK_VOLUME             ? "lock"
                           : code == FSCTL_DISMOUNT_VOLUME       ? "dismount"
                           : code == IOCTL_STORAGE_MEDIA_REMOVAL ? "allow"
                           : code == IOCTL_STORAGE_EJECT_MEDIA   ? "eject"
                           : code == IOCTL_DISK_EJECT_MEDIA      ? "diskeject"
                           : code == IOCTL_DISK_LOAD_MEDIA       ? "load"
                                                                 : "other";
        if (code == IOCTL_STORAGE_MEDIA_REMOVAL)
            name += " " + std::to_string(inSize) + ":" + std::to_string(*static_cast<const BYTE*>(in));
        calls.push_back(name);
        return controlErrors.count(name) ? controlErrors[name] : 0;
    }
    void CloseVolume(HANDLE) override { calls.push_back("close"); }
    void Pause(unsigned ms) override { paused += ms; }
    unsigned long OpenVwin32(HANDLE& device) override
    {
        calls.push_back("vwin32");
        device = reinterpret_cast<HANDLE>(0x50);
        return openError;
    }
    bool DosIoctl(HANDLE, int drive, int category, int minor, int parameter, int& count, unsigned& dosError) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "ioctl %d %02X %02X %d", drive, category, minor, parameter);
        calls.push_back(text);
        if (failing.count(text)) {
            dosError = failing[text];
            return false;
        }
        count = lockCount;
        return true;
    }
    unsigned long MciCloseDoor(const std::string& root) override
    {
        calls.push_back("mci " + root);
        return mciError;
    }
    DWORD FormatDrive(HWND, UINT drive) override
    {
        calls.push_back("format " + std::to_string(drive));
        return 0xFFFFFFFE;
    }

    bool nt = true;
    UINT errorMode = 0;
    std::map<std::string, UINT> types{{"C:\\", DRIVE_FIXED}, {"E:\\", DRIVE_REMOVABLE}, {"Q:\\", DRIVE_CDROM}};
    DWORD drives = 0;
    unsigned long openError = 0, mciError = 0;
    std::map<std::string, unsigned long> controlErrors;
    std::map<std::string, unsigned> failing;
    int lockCount = 0;
    unsigned paused = 0;
    std::vector<std::string> calls;
};

using TCalls = std::vector<std::string>;

TEST(Media, EjectOnWindowsNt)
{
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
        devices.errorMode = 77;
        EXPECT_EQ(EjectMedium(devices, c.letter, c.force), c.result);
        TCalls expected = c.calls;
        expected.insert(expected.begin(), "errormode " + std::to_string(SEM_FAILCRITICALERRORS));
        expected.push_back("errormode 77");
        EXPECT_EQ(devices.calls, expected);
        EXPECT_EQ(devices.paused, c.paused);
    }
}

TEST(Media, EjectOnWindows98)
{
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
        TCalls calls(devices.calls.begin() + 1, devices.calls.end() - 1);
        EXPECT_EQ(calls, c.calls);
    }
    TFakeDevices devices;
    devices.nt = false;
    devices.openError = 2;
    EXPECT_EQ(EjectMedium(devices, 'E', false), 2);
}

TEST(Media, CloseTray)
{
    TFakeDevices nt;
    EXPECT_EQ(CloseTray(nt, 'q'), 0);
    EXPECT_EQ(nt.calls, (TCalls{"errormode 1", "open \\\\.\\Q: r", "load", "close", "errormode 0"}));
    TFakeDevices failing;
    failing.controlErrors = {{"load", 50}};
    EXPECT_EQ(CloseTray(failing, 'Q'), 50);

    TFakeDevices win98;
    win98.nt = false;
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
    devices.drives = (1u << 0) | (1u << 2) | (1u << 4) | (1u << 16);  // A, C, E, Q; F absent
    EXPECT_EQ(FormattableDrives(devices), (std::vector<int>{0, 4}));
    devices.drives = 1u << 2;
    EXPECT_TRUE(FormattableDrives(devices).empty());

    devices.calls.clear();
    EXPECT_EQ(FormatDrive(devices, nullptr, [] { return -1; }), -1);
    EXPECT_EQ(FormatDrive(devices, nullptr, [] { return 26; }), 26);
    EXPECT_TRUE(devices.calls.empty());
    EXPECT_EQ(FormatDrive(devices, nullptr, [] { return 4; }), -2);
    EXPECT_EQ(devices.calls, TCalls{"format 4"});
}

}  // namespace
