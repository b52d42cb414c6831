#pragma once
// Locking the workstation and acting as another user. The five system
// functions are looked up once; one the system lacks fails with 120 (call
// not implemented). Behind a seam so tests never lock or log on.

#include <windows.h>

#include <string>

class TLogonSystem {
public:
    virtual ~TLogonSystem() = default;
    // Each answers 0 or the system's last error.
    virtual unsigned long LockStation() = 0;
    // An interactive logon with the default provider; an empty domain is
    // passed as none.
    virtual unsigned long Logon(const std::string& user, const std::string& domain, const std::string& password,
                                HANDLE& token) = 0;
    // At impersonation level.
    virtual unsigned long Duplicate(HANDLE token, HANDLE& duplicate) = 0;
    virtual unsigned long Impersonate(HANDLE token) = 0;
    virtual unsigned long Revert() = 0;
    virtual void CloseToken(HANDLE token) = 0;
};

TLogonSystem& RealLogonSystem();

// Logs on, duplicates the token and impersonates it; both tokens are closed
// whatever happened. 0 or the error of the step that failed.
unsigned long LogonAsUser(TLogonSystem& system, const std::string& user, const std::string& domain,
                          const std::string& password);
