/*
 * Locks the workstation, logs on as another user and impersonates that user, through five system
 * functions resolved at run time. TRealLogonSystem looks each function up once, when
 * RealLogonSystem first builds its single instance. A missing function makes its method answer
 * ERROR_CALL_NOT_IMPLEMENTED. LogonAsUser chains Logon, Duplicate and Impersonate on any
 * TLogonSystem, stopping at the first error.
 */
#include "system/logon.h"

#include "system/syslibrary.h"

namespace {

// Null when LoadSystemLibrary gives no module or the export is missing. The detour through void*
// converts the FARPROC to the requested pointer type.
template <class F>
F Lookup(const char* library, const char* name)
{
    HMODULE module = LoadSystemLibrary(library);
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

class TRealLogonSystem : public TLogonSystem {
public:
    TRealLogonSystem()
        : lock_(Lookup<TLock>("user32.dll", "LockWorkStation")),
          logon_(Lookup<TLogon>("advapi32.dll", "LogonUserA")),
          duplicate_(Lookup<TDuplicate>("advapi32.dll", "DuplicateToken")),
          impersonate_(Lookup<TImpersonate>("advapi32.dll", "ImpersonateLoggedOnUser")),
          revert_(Lookup<TRevert>("advapi32.dll", "RevertToSelf"))
    {
    }
    unsigned long LockStation() override
    {
        if (!lock_) return ERROR_CALL_NOT_IMPLEMENTED;
        return lock_() ? 0 : GetLastError();
    }
    unsigned long Logon(const std::string& user, const std::string& domain, const std::string& password,
                        HANDLE& token) override
    {
        // Cleared before any call, so LogonAsUser's close step skips it when logon never produced
        // a token.
        token = nullptr;
        if (!logon_) return ERROR_CALL_NOT_IMPLEMENTED;
        return logon_(user.c_str(), domain.empty() ? nullptr : domain.c_str(), password.c_str(),
                      LOGON32_LOGON_INTERACTIVE, LOGON32_PROVIDER_DEFAULT, &token)
                   ? 0
                   : GetLastError();
    }
    unsigned long Duplicate(HANDLE token, HANDLE& duplicate) override
    {
        // Cleared first for the same reason: a failed or missing duplicate leaves nothing for the
        // caller to close.
        duplicate = nullptr;
        if (!duplicate_) return ERROR_CALL_NOT_IMPLEMENTED;
        return duplicate_(token, SecurityImpersonation, &duplicate) ? 0 : GetLastError();
    }
    unsigned long Impersonate(HANDLE token) override
    {
        if (!impersonate_) return ERROR_CALL_NOT_IMPLEMENTED;
        return impersonate_(token) ? 0 : GetLastError();
    }
    unsigned long Revert() override
    {
        if (!revert_) return ERROR_CALL_NOT_IMPLEMENTED;
        return revert_() ? 0 : GetLastError();
    }
    void CloseToken(HANDLE token) override { CloseHandle(token); }

private:
    using TLock = BOOL(__stdcall*)();
    using TLogon = BOOL(__stdcall*)(LPCSTR, LPCSTR, LPCSTR, DWORD, DWORD, PHANDLE);
    using TDuplicate = BOOL(__stdcall*)(HANDLE, SECURITY_IMPERSONATION_LEVEL, PHANDLE);
    using TImpersonate = BOOL(__stdcall*)(HANDLE);
    using TRevert = BOOL(__stdcall*)();
    TLock lock_;
    TLogon logon_;
    TDuplicate duplicate_;
    TImpersonate impersonate_;
    TRevert revert_;
};

}  // namespace

TLogonSystem& RealLogonSystem()
{
    static TRealLogonSystem system;
    return system;
}

unsigned long LogonAsUser(TLogonSystem& system, const std::string& user, const std::string& domain,
                          const std::string& password)
{
    HANDLE token = nullptr, duplicate = nullptr;
    unsigned long error = system.Logon(user, domain, password, token);
    // Each step runs only if every earlier one succeeded, so error holds the first failure. A
    // successful impersonation stays on the calling thread until Revert.
    if (error == 0) error = system.Duplicate(token, duplicate);
    if (error == 0) error = system.Impersonate(duplicate);
    // Null handles are skipped, so a step that never ran closes nothing.
    if (duplicate) system.CloseToken(duplicate);
    if (token) system.CloseToken(token);
    return error;
}
