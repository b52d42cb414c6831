/*
 * Implements the shutdown seam with Win32 calls and turns each failure into its last-error number,
 * so that TShutdown can report it. A single instance, made on first use, is handed out by
 * RealShutdownSystem.
 */
#include "system/shutdownsystem.h"

#include "system/execprog.h"
#include "system/syslibrary.h"

namespace {

class TRealShutdownSystem : public TShutdownSystem {
public:
    TOsVersion Version() override
    {
        // If GetVersionExA fails, the TOsVersion defaults are returned unchanged.
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof info;
        TOsVersion v;
        if (GetVersionExA(&info)) {
            v.nt = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
            v.major = info.dwMajorVersion;
            v.minor = info.dwMinorVersion;
        }
        return v;
    }
    unsigned long LookupShutdownLuid(LUID& luid) override
    {
        return LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &luid) ? 0 : GetLastError();
    }
    unsigned long OpenToken(HANDLE& token) override
    {
        return OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token) ? 0
                                                                                                     : GetLastError();
    }
    unsigned long EnablePrivilege(HANDLE token, const LUID& luid) override
    {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Luid = luid;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // The last error is cleared first so a stale value is not taken for the result: after a
        // successful call it is 0, or ERROR_NOT_ALL_ASSIGNED when the token lacks the privilege.
        SetLastError(0);
        // AdjustTokenPrivileges succeeds without assigning; the last error tells.
        if (!AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr))
            return GetLastError();
        return GetLastError();
    }
    unsigned long PrivilegeHeld(HANDLE token, const LUID& luid, bool& held) override
    {
        PRIVILEGE_SET set{};
        set.PrivilegeCount = 1;
        // With PRIVILEGE_SET_ALL_NECESSARY the result is true only when every listed privilege is
        // enabled; here the one entry is the shutdown privilege.
        set.Control = PRIVILEGE_SET_ALL_NECESSARY;
        set.Privilege[0].Luid = luid;
        set.Privilege[0].Attributes = SE_PRIVILEGE_ENABLED;
        BOOL result = FALSE;
        if (!PrivilegeCheck(token, &set, &result))
            return GetLastError();
        held = result != FALSE;
        return 0;
    }
    unsigned long CloseToken(HANDLE token) override { return CloseHandle(token) ? 0 : GetLastError(); }
    unsigned long RequestExit(unsigned flags) override { return ExitWindowsEx(flags, 0) ? 0 : GetLastError(); }
    unsigned long StartProgram(const std::string& commandLine) override
    {
        DWORD exitCode = 0;
        // exitCode is not read afterwards; the answer is only the start's error number.
        return ExecCreateProcess(RealExecSystem(), commandLine, "", 0, 0, exitCode);
    }
    std::string ProgramDirectory() override
    {
        char buffer[MAX_PATH + 1];
        // The path is cut after its last backslash, keeping it; with no backslash find_last_of
        // gives npos, npos + 1 wraps to 0 and the result is empty.
        const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
        std::string path(buffer, n);
        return path.substr(0, path.find_last_of('\\') + 1);
    }
    unsigned long SuspendState(bool hibernate, bool force, bool disableWakeEvents) override
    {
        using TSetSuspendState = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
        // The function is looked up once, on the first call, and kept for the process; when
        // PowrProf.dll or its export is missing, every call answers ERROR_CALL_NOT_IMPLEMENTED.
        static TSetSuspendState setSuspendState = [] {
            HMODULE power = LoadSystemLibrary("PowrProf.dll");
            return power ? reinterpret_cast<TSetSuspendState>(
                               reinterpret_cast<void*>(GetProcAddress(power, "SetSuspendState")))
                         : nullptr;
        }();
        if (setSuspendState == nullptr)
            return ERROR_CALL_NOT_IMPLEMENTED;
        return setSuspendState(hibernate, force, disableWakeEvents) ? 0 : GetLastError();
    }
};

}  // namespace

TShutdownSystem& RealShutdownSystem()
{
    // The function-local static is built on the first call and shared by all callers.
    static TRealShutdownSystem system;
    return system;
}
