#pragma once
// The system calls behind shutdown, log-off and reboot, as a seam: the real
// one ends the logon, tests record instead.

#include <windows.h>

#include <string>

struct TOsVersion {
    bool nt = true;
    unsigned long major = 5;
    unsigned long minor = 1;
    // Windows XP or later: the exit is left to the program's final clean-up.
    bool DefersExit() const { return nt && (major > 5 || (major == 5 && minor >= 1)); }
};

class TShutdownSystem {
public:
    virtual ~TShutdownSystem() = default;
    virtual TOsVersion Version() = 0;
    // Privilege steps; each answers 0 or the system error number.
    virtual unsigned long LookupShutdownLuid(LUID& luid) = 0;
    virtual unsigned long OpenToken(HANDLE& token) = 0;
    virtual unsigned long EnablePrivilege(HANDLE token, const LUID& luid) = 0;
    virtual unsigned long PrivilegeHeld(HANDLE token, const LUID& luid, bool& held) = 0;
    virtual unsigned long CloseToken(HANDLE token) = 0;
    // The system's exit (ExitWindowsEx); 0 or the error number.
    virtual unsigned long RequestExit(unsigned flags) = 0;
    // Starts a program in a normal window without waiting; 0 or the error
    // number of the start.
    virtual unsigned long StartProgram(const std::string& commandLine) = 0;
    // The folder of the running program, with a trailing backslash.
    virtual std::string ProgramDirectory() = 0;
    // SetSuspendState of the power library; 0 or the error number (120 when
    // the library or its function is missing).
    virtual unsigned long SuspendState(bool hibernate, bool force, bool disableWakeEvents) = 0;
};

// The real calls. Never use it in tests that run in a shared Wine prefix: an
// exit there ends every process of the prefix.
TShutdownSystem& RealShutdownSystem();
