/*
 * Ejects removable media, closes CD trays and runs the format dialog, each through a
 * TDeviceSystem. EjectMedium and CloseTray upper-case the letter and keep critical-error boxes off
 * with TNoErrorBoxes. They then take the NT path, a volume handle with DeviceIoControl, or the
 * Windows 95/98 path: VWIN32 DOS IOCTLs for eject, MCI for the tray. FormattableDrives lists the
 * removable drives for a caller's chooser, and FormatDrive passes the chosen number to the system
 * format dialog. RealDeviceSystem shares one Win32-backed instance.
 */
#include "system/media.h"

#include <winioctl.h>
#include <shlobj.h>
#include <mmsystem.h>

#include "system/syslibrary.h"

namespace {

// Critical-error boxes stay off for the whole call.
class TNoErrorBoxes {
public:
    // Sets the new mode and remembers the previous one in a single call. The destructor restores
    // it, so every return path of the enclosing function undoes the change.
    explicit TNoErrorBoxes(TDeviceSystem& system)
        : system_(system), previous_(system.SetErrorMode(SEM_FAILCRITICALERRORS))
    {
    }
    ~TNoErrorBoxes() { system_.SetErrorMode(previous_); }

private:
    TDeviceSystem& system_;
    UINT previous_;
};

// ASCII only; any other byte passes through unchanged.
char Upper(char letter) { return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter; }

std::string Root(char letter) { return std::string(1, letter) + ":\\"; }

int EjectNt(TDeviceSystem& system, char letter, bool force)
{
    // A forced eject skips the drive-type check and opens the volume read-only.
    DWORD access = GENERIC_READ;
    if (!force) {
        const UINT type = system.DriveType(Root(letter));
        if (type != DRIVE_REMOVABLE && type != DRIVE_CDROM)
            return ERROR_INVALID_DRIVE;
        // Removable drives are opened read-write; CD-ROMs stay read-only.
        if (type == DRIVE_REMOVABLE)
            access = GENERIC_READ | GENERIC_WRITE;
    }
    HANDLE volume = nullptr;
    // Example: letter 'E' opens \\.\E:.
    if (unsigned long error = system.OpenVolume("\\\\.\\" + std::string(1, letter) + ":", access, volume))
        return static_cast<int>(error);
    unsigned long error = 0;
    if (force) {
        // Forced: one eject request, with no lock or dismount first.
        error = system.Control(volume, IOCTL_DISK_EJECT_MEDIA, nullptr, 0);
    } else {
        // Up to 10 lock attempts, with 300 ms pauses between them and none after the last: 2,700
        // ms of pausing at most. error keeps the last attempt's result.
        for (int attempt = 0; attempt < 10; ++attempt) {
            error = system.Control(volume, FSCTL_LOCK_VOLUME, nullptr, 0);
            if (error == 0)
                break;
            if (attempt < 9)
                system.Pause(300);
        }
        // Each later step runs only if the previous one succeeded: dismount, allow removal, then
        // eject. The first failure is what is returned.
        if (error == 0)
            error = system.Control(volume, FSCTL_DISMOUNT_VOLUME, nullptr, 0);
        if (error == 0) {
            PREVENT_MEDIA_REMOVAL removal{};
            removal.PreventMediaRemoval = FALSE;
            error = system.Control(volume, IOCTL_STORAGE_MEDIA_REMOVAL, &removal, sizeof removal);
        }
        if (error == 0)
            error = system.Control(volume, IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0);
    }
    // Reached on every path after a successful open, so the volume is always closed.
    system.CloseVolume(volume);
    return static_cast<int>(error);
}

// DOS generic IOCTL minor codes.
const int kLockVolume = 0x4A, kUnlockVolume = 0x6A, kMediaLock = 0x48, kEject = 0x49;

// With tryBothCategories, category 0x48 is tried first and 0x08 only if that fails; otherwise only
// 0x08 is used. count and dosError reflect the last call made.
bool Ioctl(TDeviceSystem& system, HANDLE device, int drive, int minor, int parameter, int& count, unsigned& dosError,
           bool tryBothCategories)
{
    if (tryBothCategories && system.DosIoctl(device, drive, 0x48, minor, parameter, count, dosError))
        return true;
    return system.DosIoctl(device, drive, 0x08, minor, parameter, count, dosError);
}

int Eject9x(TDeviceSystem& system, char letter, bool force)
{
    HANDLE device = nullptr;
    if (unsigned long error = system.OpenVwin32(device))
        return static_cast<int>(error);
    // DOS drive numbers start at 1: 'A' is 1 and 'C' is 3.
    const int drive = letter - 'A' + 1;
    int count = 0;
    unsigned dosError = 0;
    int result = 0;
    if (!force) {
        // A failed volume lock closes the device and answers -1 at once.
        if (!Ioctl(system, device, drive, kLockVolume, 0, count, dosError, true)) {
            system.CloseVolume(device);
            return -1;
        }
        bool released = true;
        if (!Ioctl(system, device, drive, kMediaLock, 2, count, dosError, false)) {
            // No lock count to read: nothing is locked.
            if (dosError == 0xB0 || dosError == 1)
                count = 0;
            else
                released = false;
        }
        // One unlock, operation 1, is sent per lock reported by the status call, stopping at the
        // first failure. Example: a count of 2 sends two unlocks, and a count of 0 sends none.
        for (int i = 0; released && i < count; ++i) {
            int ignored = 0;
            released = Ioctl(system, device, drive, kMediaLock, 1, ignored, dosError, false);
        }
        int ignored = 0;
        // The volume lock is released whether or not the unlocks worked; its own result is
        // ignored.
        Ioctl(system, device, drive, kUnlockVolume, 0, ignored, dosError, true);
        if (!released)
            result = -2;
    }
    // A forced eject skips all locking and arrives here directly; a failed eject gives -3.
    if (result == 0 && !Ioctl(system, device, drive, kEject, 0, count, dosError, false))
        result = -3;
    system.CloseVolume(device);
    return result;
}

class TRealDeviceSystem : public TDeviceSystem {
public:
    bool IsNT() override
    {
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof info;
        // A failing GetVersionExA is treated as NT.
        return !GetVersionExA(&info) || info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    }
    UINT SetErrorMode(UINT mode) override { return ::SetErrorMode(mode); }
    UINT DriveType(const std::string& root) override { return GetDriveTypeA(root.c_str()); }
    DWORD LogicalDrives() override { return GetLogicalDrives(); }
    unsigned long OpenVolume(const std::string& path, DWORD access, HANDLE& volume) override
    {
        volume = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
        return volume == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    unsigned long Control(HANDLE volume, DWORD code, const void* in, DWORD inSize) override
    {
        DWORD returned = 0;
        return DeviceIoControl(volume, code, const_cast<void*>(in), inSize, nullptr, 0, &returned, nullptr)
                   ? 0
                   : GetLastError();
    }
    void CloseVolume(HANDLE volume) override { CloseHandle(volume); }
    void Pause(unsigned ms) override { Sleep(ms); }
    unsigned long OpenVwin32(HANDLE& device) override
    {
        device = CreateFileA("\\\\.\\vwin32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        return device == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    bool DosIoctl(HANDLE device, int driveNumber, int category, int minorCode, int ioctlParameter, int& lockCount,
                  unsigned& dosError) override
    {
        struct TRegisters {
            DWORD ebx, edx, ecx, eax, edi, esi, flags;
        } registers{};
        // Parameter block of the lock and media-lock calls: operation byte
        // and the count that comes back.
        struct TParameters {
            BYTE operation;
            BYTE numLocks;
        } parameters{static_cast<BYTE>(ioctlParameter), 0};
        // The register block goes in and comes back through the same DeviceIoControl. ecx puts the
        // category in the high byte above the minor code. Example: category 0x08 with minor 0x49
        // gives 0x0849.
        registers.eax = 0x440D;
        registers.ebx = static_cast<DWORD>(driveNumber);  // lock level 0 in BH
        registers.ecx = static_cast<DWORD>((category << 8) | minorCode);
        // Only the media-lock call takes a parameter block; the others pass
        // everything in registers.
        registers.edx = minorCode == 0x48 ? reinterpret_cast<DWORD>(&parameters) : 0;
        registers.flags = 1;  // carry set: failure unless the call clears it
        const DWORD kDiocDosIoctl = 1;  // VWIN32_DIOC_DOS_IOCTL
        DWORD returned = 0;
        if (!DeviceIoControl(device, kDiocDosIoctl, &registers, sizeof registers, &registers, sizeof registers, &returned,
                             nullptr)) {
            dosError = GetLastError();
            return false;
        }
        if (registers.flags & 1) {
            dosError = registers.eax & 0xFFFF;
            return false;
        }
        // numLocks starts at 0, so calls that take no parameter block report a count of 0.
        lockCount = parameters.numLocks;
        return true;
    }
    unsigned long MciCloseDoor(const std::string& root) override
    {
        // Once loaded, the library is freed again on every return path.
        HMODULE winmm = LoadSystemLibrary("winmm.dll");
        if (winmm == nullptr)
            return GetLastError();
        using TMciSendCommand = MCIERROR(WINAPI*)(MCIDEVICEID, UINT, DWORD_PTR, DWORD_PTR);
        auto send = reinterpret_cast<TMciSendCommand>(
            reinterpret_cast<void*>(GetProcAddress(winmm, "mciSendCommandA")));
        if (send == nullptr) {
            FreeLibrary(winmm);
            return ERROR_CALL_NOT_IMPLEMENTED;
        }
        MCI_OPEN_PARMSA open{};
        open.lpstrDeviceType = "CDAudio";
        open.lpstrElementName = root.c_str();
        MCIERROR error =
            send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
        if (error == 0) {
            MCI_SET_PARMS set{};
            error = send(open.wDeviceID, MCI_SET, MCI_SET_DOOR_CLOSED, reinterpret_cast<DWORD_PTR>(&set));
            send(open.wDeviceID, MCI_CLOSE, 0, 0);
        }
        FreeLibrary(winmm);
        return error;
    }
    DWORD FormatDrive(HWND owner, UINT drive) override
    {
        HMODULE shell = LoadSystemLibrary("shell32.dll");
        if (shell == nullptr)
            return static_cast<DWORD>(-1);
        using TSHFormatDrive = DWORD(WINAPI*)(HWND, UINT, UINT, UINT);
        auto format = reinterpret_cast<TSHFormatDrive>(
            reinterpret_cast<void*>(GetProcAddress(shell, "SHFormatDrive")));
        // A missing export gives -1 as a DWORD, the same value as a failed load; FormatDrive turns
        // it back into -1.
        const DWORD result = format ? format(owner, drive, 0xFFFF, 1) : static_cast<DWORD>(-1);
        FreeLibrary(shell);
        return result;
    }
};

}  // namespace

TDeviceSystem& RealDeviceSystem()
{
    static TRealDeviceSystem system;
    return system;
}

int EjectMedium(TDeviceSystem& system, char letter, bool force)
{
    letter = Upper(letter);
    TNoErrorBoxes noBoxes(system);
    return system.IsNT() ? EjectNt(system, letter, force) : Eject9x(system, letter, force);
}

int CloseTray(TDeviceSystem& system, char letter)
{
    letter = Upper(letter);
    TNoErrorBoxes noBoxes(system);
    if (!system.IsNT()) {
        // On Windows 95/98 only CD-ROM drives are tried; any other drive answers -1 without
        // opening anything.
        if (system.DriveType(Root(letter)) != DRIVE_CDROM)
            return -1;
        return static_cast<int>(system.MciCloseDoor(Root(letter)));
    }
    HANDLE volume = nullptr;
    if (unsigned long error = system.OpenVolume("\\\\.\\" + std::string(1, letter) + ":", GENERIC_READ, volume))
        return static_cast<int>(error);
    // On NT the tray is closed by a load-media request on a volume opened read-only.
    const unsigned long error = system.Control(volume, IOCTL_DISK_LOAD_MEDIA, nullptr, 0);
    system.CloseVolume(volume);
    return static_cast<int>(error);
}

std::vector<int> FormattableDrives(TDeviceSystem& system)
{
    std::vector<int> drives;
    const DWORD mask = system.LogicalDrives();
    // Bit n of the mask stands for drive letter 'A'+n. A drive is kept when its bit is set and it
    // is removable. Example: mask 0x5 with A: removable and C: fixed gives {0}.
    for (int drive = 0; drive < 26; ++drive)
        if ((mask & (1u << drive)) && system.DriveType(Root(static_cast<char>('A' + drive))) == DRIVE_REMOVABLE)
            drives.push_back(drive);
    return drives;
}

int FormatDrive(TDeviceSystem& system, HWND owner, const std::function<int()>& chooseDrive)
{
    // No chooser counts as a cancel, -1.
    const int drive = chooseDrive ? chooseDrive() : -1;
    if (drive < 0 || drive > 25)
        return drive;
    return static_cast<int>(system.FormatDrive(owner, static_cast<UINT>(drive)));
}
