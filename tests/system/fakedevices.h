/*
 * Stands in for the device layer of system/media.h. Drive types come from a map keyed by root, the
 * drive mask from a field, and open, control, DOS ioctl and MCI calls return the errors the test
 * sets. Every call but IsNT, LogicalDrives and Pause appends a short text to calls, so tests
 * compare whole sequences; Pause only adds to paused. Volume and device handles are fixed dummy
 * values that the fake's own calls ignore.
 */
#pragma once
// A machine with the drives a test says, recording every device call.

#include <windows.h>
#include <winioctl.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "system/media.h"

// A machine with the drives the test says, recording every device call.
class TFakeDevices : public TDeviceSystem {
public:
    bool IsNT() override { return nt; }
    // Returns the mode set before, as SetErrorMode does, so tests can check that the caller
    // restores the mode it found.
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
        // The text shows whether write access was asked, which the tests use to tell the removable
        // drive (rw) from the CD-ROM (r).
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
        // The media-removal text adds the input size and its first byte, so allow 1:0 is a
        // one-byte input holding 0; that byte is read here, so in must point to data for this
        // code.
        if (code == IOCTL_STORAGE_MEDIA_REMOVAL)
            name += " " + std::to_string(inSize) + ":" + std::to_string(*static_cast<const BYTE*>(in));
        calls.push_back(name);
        // Errors are looked up by the full text, suffix included, so a removal call fails only by
        // a key such as allow 1:0.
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
        // Drive and parameter are decimal, category and minor two hex digits: drive 5, category
        // 0x08, minor 0x49, parameter 0 gives ioctl 5 08 49 0, the exact key for failing.
        std::snprintf(text, sizeof text, "ioctl %d %02X %02X %d", drive, category, minor, parameter);
        calls.push_back(text);
        if (failing.count(text)) {
            dosError = failing[text];
            return false;
        }
        // Each ioctl that succeeds reports lockCount in count, whatever it asked.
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
        // Every format request returns the same fixed value; only its record tells calls apart.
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
