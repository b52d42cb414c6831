/*
 * Wraps the system's network drive connect and disconnect dialogs behind TDirNetwork, and turns
 * their return codes into text for an error message box titled with the application's title.
 */
#include "dialogs/dirnetwork.h"

#include <winnetwk.h>

#include "platform/ui/application.h"

namespace {

class TSystemDirNetwork : public TDirNetwork {
public:
    // The dialog's return code is passed on as an int; NetworkErrorText treats 0, -1 and
    // ERROR_CANCELLED as nothing to report.
    int Connect(HWND owner) override { return static_cast<int>(WNetConnectionDialog(owner, RESOURCETYPE_DISK)); }
    int Disconnect(HWND owner) override
    {
        return static_cast<int>(WNetDisconnectDialog(owner, RESOURCETYPE_DISK));
    }
    void Refresh() override {}
};

std::string SystemMessage(DWORD code)
{
    char* buf = nullptr;
    // The system allocates the buffer, which LocalFree releases; the trailing line breaks of the
    // message are stripped.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
    std::string s = n && buf ? std::string(buf, n) : std::string();
    if (buf) LocalFree(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

}  // namespace

TDirNetwork& SystemDirNetwork()
{
    static TSystemDirNetwork network;
    return network;
}

std::string NetworkErrorText(int code)
{
    if (code == 0 || code == -1 || code == ERROR_CANCELLED) return {};
    // Extended errors take their text from the network provider, adding the provider's name on a
    // line of its own when one is given.
    if (code == ERROR_EXTENDED_ERROR) {
        DWORD err = 0;
        char text[512] = {}, provider[256] = {};
        if (WNetGetLastErrorA(&err, text, sizeof text, provider, sizeof provider) != NO_ERROR)
            return "Error(unknown)\r\nErrCode=" + std::to_string(code);
        std::string s = text;
        if (provider[0]) s += std::string("\r\nat ") + provider;
        return s + "\r\nErrCode=" + std::to_string(code);
    }
    return SystemMessage(static_cast<DWORD>(code)) + "\r\nErrCode=" + std::to_string(code);
}

void ShowNetworkError(HWND owner, int code)
{
    std::string text = NetworkErrorText(code);
    if (!text.empty()) MessageBoxA(owner, text.c_str(), Application().Title.c_str(), MB_OK | MB_ICONERROR);
}
