/*
 * Most overrides return a preset error field, so a test sets one field to make one step fail. The
 * counters and vectors record what TShutdown asked for, with exits and started kept in call order.
 */
#pragma once
// A shutdown system that records every request instead of ending the logon.

#include <string>
#include <vector>

#include "system/shutdownsystem.h"

class TRecordingShutdown : public TShutdownSystem {
public:
    TOsVersion Version() override { return version; }
    // The comma operator counts the call and then returns lookupError. Tests use privilegeAsked to
    // see whether the privilege was sought, and how often.
    unsigned long LookupShutdownLuid(LUID&) override { return ++privilegeAsked, lookupError; }
    unsigned long OpenToken(HANDLE& token) override
    {
        // Returns a fixed non-null handle, so the code under test has a token to pass on to
        // EnablePrivilege, PrivilegeHeld and CloseToken.
        token = reinterpret_cast<HANDLE>(0x1234);
        return openError;
    }
    unsigned long EnablePrivilege(HANDLE, const LUID&) override { return enableError; }
    unsigned long PrivilegeHeld(HANDLE, const LUID&, bool& h) override
    {
        // Reports held with success. Setting held to false while every error stays 0 models an
        // enable that succeeds without granting the privilege.
        h = held;
        return 0;
    }
    unsigned long CloseToken(HANDLE) override { return ++tokensClosed, closeError; }
    unsigned long RequestExit(unsigned flags) override
    {
        exits.push_back(flags);
        return exitError;
    }
    unsigned long StartProgram(const std::string& commandLine) override
    {
        started.push_back(commandLine);
        return startError;
    }
    std::string ProgramDirectory() override { return programDirectory; }
    unsigned long SuspendState(bool, bool, bool) override { return 120; }

    // Defaults to an NT system at 5.1, so a test that leaves it alone takes the NT path with
    // deferred exits.
    TOsVersion version{true, 5, 1};
    unsigned long lookupError = 0, openError = 0, enableError = 0, closeError = 0, exitError = 0, startError = 0;
    bool held = true;
    int privilegeAsked = 0, tokensClosed = 0;
    std::vector<unsigned> exits;
    std::vector<std::string> started;
    // Ends in a backslash; the expected helper command lines append the program name straight
    // after it.
    std::string programDirectory = "C:\\VELK\\";
};
