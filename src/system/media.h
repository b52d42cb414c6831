#pragma once
// Removable media: eject, close the tray, choose a drive to format and hand
// it to the system's format dialog. Every device call goes through
// TDeviceSystem, so tests never touch a real drive.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class TDeviceSystem {
public:
    virtual ~TDeviceSystem() = default;
    virtual bool IsNT() = 0;
    virtual UINT SetErrorMode(UINT mode) = 0;
    virtual UINT DriveType(const std::string& root) = 0;
    virtual DWORD LogicalDrives() = 0;
    // CreateFile on a volume ("\\.\X:"), sharing read and write, existing
    // only; 0 or the error number.
    virtual unsigned long OpenVolume(const std::string& path, DWORD access, HANDLE& volume) = 0;
    // DeviceIoControl without output; 0 or the error number.
    virtual unsigned long Control(HANDLE volume, DWORD code, const void* in, DWORD inSize) = 0;
    virtual void CloseVolume(HANDLE volume) = 0;
    virtual void Pause(unsigned ms) = 0;
    // Windows 95/98: the VWIN32 device (0 or the error number) and its DOS
    // generic IOCTL (function 440Dh): true when the carry flag stayed clear;
    // otherwise dosError is the AX value. ioctlParameter is the operation
    // byte of the lock-count and lock calls; lockCount receives a count.
    virtual unsigned long OpenVwin32(HANDLE& device) = 0;
    virtual bool DosIoctl(HANDLE device, int driveNumber, int category, int minorCode, int ioctlParameter,
                          int& lockCount, unsigned& dosError) = 0;
    // Windows 95/98: opens "CDAudio" on the root, sets the door closed and
    // closes it; the MCI error of the open or of the set (0 success).
    virtual unsigned long MciCloseDoor(const std::string& root) = 0;
    // SHFormatDrive with the default identity and the full-format option.
    virtual DWORD FormatDrive(HWND owner, UINT drive) = 0;
};

TDeviceSystem& RealDeviceSystem();

// 0 success; 15 (invalid drive) for a drive that is neither removable nor a
// CD-ROM; the system error code; on Windows 95/98 -1 lock, -2 unlock, -3 eject
// failures.
int EjectMedium(TDeviceSystem& system, char letter, bool force);
// 0 success; the system error code; Windows 95/98: -1 for a drive that is
// not a CD-ROM, else the MCI error.
int CloseTray(TDeviceSystem& system, char letter);
// Drive numbers (A = 0) of the removable drives, in letter order.
std::vector<int> FormattableDrives(TDeviceSystem& system);
// chooseDrive shows the choice (answering 0-25 or -1); a choice outside
// 0-25 is answered unchanged, else the format dialog's value.
int FormatDrive(TDeviceSystem& system, HWND owner, const std::function<int()>& chooseDrive);
