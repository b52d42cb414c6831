#pragma once
// Real directories for reading tests: files made from Windows code or from
// the Linux side, listings as sorted name lists, a fake network, and a
// message-only window that collects the watcher's messages.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panes/dirreader.h"
#include "panes/netresource.h"
#include "platform/sjis.h"
#include "support/testsupport.h"

inline void MakeFile(const std::string& path, const std::string& bytes = "x", DWORD attributes = 0)
{
    WriteBytes(path, bytes);
    if (attributes) SetFileAttributesA(path.c_str(), attributes);
}

inline void MakeDir(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

// The names of a listing in its order (sorted when the listing is sorted).
inline std::vector<std::string> EntryNames(const TUBoxList& entries)
{
    std::vector<std::string> names;
    for (int i = 0; i < entries.Count(); ++i) names.push_back(entries[i].FileName());
    return names;
}

inline std::vector<std::string> SortedNames(const TListing& listing)
{
    std::vector<std::string> names = EntryNames(listing.entries);
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The Linux path of a Windows path.
inline std::string UnixPathOf(const std::string& windowsPath)
{
    using TUnixName = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<TUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    std::wstring w(windowsPath.begin(), windowsPath.end());
    char* unix = toUnix(w.c_str());
    if (!unix) return {};
    std::string out = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

// Runs a Linux program from the Linux side; arguments are Windows paths
// (ASCII) given as their Linux paths.
inline bool RunLinux(const std::string& program, const std::vector<std::string>& windowsPaths)
{
    std::string cmd = program;
    for (const std::string& p : windowsPaths) {
        const std::string unix = UnixPathOf(p);
        if (unix.empty()) return false;
        cmd += " \"" + unix + "\"";
    }
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// Waits up to timeoutMs for the condition (a Linux program's process handle
// may be signalled before the program has done its work).
template <class Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = 5000)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(5);
    }
    return true;
}

inline bool LinuxTouch(const std::string& windowsPath) { return RunLinux("/usr/bin/touch", {windowsPath}); }

// A message-only window of the calling thread.
class TMessageSink {
public:
    TMessageSink()
    {
        hwnd_ = CreateWindowExA(0, "STATIC", "spy", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~TMessageSink() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }
    // Waits up to timeoutMs for message 0x900; its first parameter, or -1.
    int WaitSpy(DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            while (PeekMessageA(&msg, hwnd_, kSpyMessage, kSpyMessage, PM_REMOVE)) return static_cast<int>(msg.wParam);
            const DWORD spent = GetTickCount() - start;
            if (spent >= timeoutMs) return -1;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - spent, QS_POSTMESSAGE);
        }
    }
    void Drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, hwnd_, kSpyMessage, kSpyMessage, PM_REMOVE)) {
        }
    }

private:
    static constexpr UINT kSpyMessage = 0x900;
    HWND hwnd_;
};

// A network of servers and shares for tests: a workgroup "WORKGROUP" with
// the servers and their shares; a server can want a password, and an
// enumeration can fail with a given error.
class TFakeNetwork : public TNetwork {
public:
    struct TShare {
        std::string name;  // "\\SERVER\share"
        bool connectable = true;
        std::string comment;
    };
    struct TServer {
        std::string name;  // "\\SERVER"
        std::string comment;
        bool wantsPassword = false;
        std::vector<TShare> shares;
    };
    std::vector<TServer> servers;
    unsigned long failAtServer = 0;  // an error for the servers' enumeration
    unsigned long connectError = 0;
    int enumerations = 0;
    std::vector<std::string> connected;

    unsigned long Enumerate(const TNetResourceObj* parent, std::vector<TNetResourceObj>& out) override
    {
        ++enumerations;
        if (!parent) {
            out.push_back(Container("WORKGROUP", 2));
            return 0;
        }
        if (parent->remoteName == "WORKGROUP") {
            if (failAtServer) return failAtServer;
            for (const TServer& s : servers) {
                TNetResourceObj o = Container(s.name, kNetDisplayServer);
                o.comment = s.comment;
                out.push_back(o);
            }
            return 0;
        }
        for (const TServer& s : servers) {
            if (s.name != parent->remoteName) continue;
            if (s.wantsPassword) return ERROR_NOT_AUTHENTICATED;
            for (const TShare& sh : s.shares) {
                TNetResourceObj o;
                o.displayType = 4;
                o.usage = sh.connectable ? net_usage::kConnectable : 0;
                o.remoteName = sh.name;
                o.comment = sh.comment;
                o.provider = "TestNet";
                out.push_back(o);
            }
        }
        return 0;
    }
    unsigned long OpenServer(std::string_view serverPath) override
    {
        for (const TServer& s : servers)
            if (SjisUpperCase(s.name) == SjisUpperCase(serverPath)) return s.wantsPassword ? ERROR_NOT_AUTHENTICATED : 0;
        return ERROR_BAD_NETPATH;
    }
    unsigned long Connect(std::string_view uncRoot) override
    {
        connected.emplace_back(uncRoot);
        return connectError;
    }
    // The local context: the servers, and a printer that is no server.
    unsigned long EnumerateContext(std::vector<TNetResourceObj>& out) override
    {
        ++contextEnumerations;
        for (const TServer& s : servers) {
            TNetResourceObj o = Container(s.name, kNetDisplayServer);
            o.comment = s.comment;
            out.push_back(o);
        }
        TNetResourceObj printer;
        printer.displayType = 4;
        printer.remoteName = "\\\\PRN";
        out.push_back(printer);
        return 0;
    }
    int contextEnumerations = 0;

    static TFakeNetwork Standard()
    {
        TFakeNetwork n;
        n.servers.push_back({"\\\\ALPHA", "経理", false,
                             {{"\\\\ALPHA\\share", true, ""}, {"\\\\ALPHA\\公開", true, "表示用"}, {"\\\\ALPHA\\IPC", false, ""}}});
        n.servers.push_back({"\\\\BETA", "", true, {{"\\\\BETA\\secret", true, ""}}});
        return n;
    }

private:
    static TNetResourceObj Container(const std::string& name, int displayType)
    {
        TNetResourceObj o;
        o.displayType = displayType;
        o.usage = net_usage::kContainer;
        o.remoteName = name;
        o.provider = "TestNet";
        return o;
    }
};
