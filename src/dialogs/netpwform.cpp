/*
 * Decides what a network path needs before it can be read, connects it and asks for credentials.
 * TSystemNetAccess probes a UNC path's server and share by listing them and treats only a few
 * refusal errors as a need for a password. It connects through WNetAddConnection2A and turns
 * failure codes into text. AskNetworkPassword runs the ask callback for the server, the share or
 * both, in that order. TNetPWForm is what such a callback shows: on OK it connects the path's
 * target and closes only when that succeeds.
 */
#include "dialogs/netpwform.h"

#include <winnetwk.h>

#include <algorithm>

#include "dialogs/dialogmetrics.h"
#include "panes/pathutils.h"
#include "platform/ui/application.h"

namespace {

class TSystemNetAccess : public TNetAccess {
public:
    TNetNeed Need(const std::string& path) override
    {
        // A path that is not UNC never needs a password.
        if (!IsUNCPath(path)) return TNetNeed::None;
        std::string server = ServerPart(path);
        // A refused server wins over any share check, so the caller asks for the server first.
        if (Refused(server)) return TNetNeed::Server;
        // A bare server path, or a share whose listing is not refused, needs nothing more.
        return IsServerPath(path) || !ShareNeedsPassword(path) ? TNetNeed::None : TNetNeed::Share;
    }
    // Listing "*.*" under the share root shows whether the share itself refuses access.
    bool ShareNeedsPassword(const std::string& path) override { return Refused(UNCRoot(path) + "\\*.*"); }
    int Connect(const std::string& remote, const std::string& user, const std::string& password) override
    {
        NETRESOURCEA res{};
        res.dwType = RESOURCETYPE_DISK;
        // The copy exists because lpRemoteName takes a non-const pointer, and it must stay alive
        // until the call returns.
        std::string r = remote;
        res.lpRemoteName = r.data();
        // An empty password or user is passed as null. The flags are 0, so no persistent
        // connection is requested.
        return static_cast<int>(WNetAddConnection2A(&res, password.empty() ? nullptr : password.c_str(),
                                                    user.empty() ? nullptr : user.c_str(), 0));
    }
    std::string ErrorText(int code) override
    {
        // For an extended error the provider's own text is used, followed by a CR LF line ending
        // and the provider's name.
        if (code == ERROR_EXTENDED_ERROR) {
            DWORD err = 0;
            char text[512] = {}, provider[256] = {};
            if (WNetGetLastErrorA(&err, text, sizeof text, provider, sizeof provider) == NO_ERROR)
                return std::string(text) + "\r\n" + " at " + provider;
        }
        char* buf = nullptr;
        // The system allocates the buffer, so it is released with LocalFree. When no text is
        // found, the result falls back to "ErrCode=" and the number.
        DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&buf), 0, nullptr);
        std::string s = n && buf ? std::string(buf, n) : "ErrCode=" + std::to_string(code);
        if (buf) LocalFree(buf);
        return s;
    }

private:
    static bool Refused(const std::string& pattern)
    {
        TCriticalErrorsOff quiet;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            FindClose(h);
            return false;
        }
        // Only password, logon and access errors count as refused. A path that does not exist, or
        // any other failure, reads as not refused.
        DWORD e = GetLastError();
        return e == ERROR_INVALID_PASSWORD || e == ERROR_LOGON_FAILURE || e == ERROR_ACCESS_DENIED;
    }
};

}  // namespace

TNetAccess& SystemNetAccess()
{
    // One instance, made on first use, serves every caller.
    static TSystemNetAccess access;
    return access;
}

std::string NetConnectTarget(const std::string& path) { return IsServerPath(path) ? ServerPart(path) : UNCRoot(path); }

bool AskNetworkPassword(const std::string& path, TNetAccess& net, const std::function<bool(const std::string&)>& ask)
{
    switch (net.Need(path)) {
    case TNetNeed::None: return true;
    case TNetNeed::Share: return ask(path);
    // Example: for "\\srv\share\dir" with a refused server, ask("\\srv") comes first. Only if that
    // succeeds and the share still refuses is the full path asked for, and ask's result is then
    // the answer.
    case TNetNeed::Server:
        if (!ask(ServerPart(path))) return false;
        if (!IsServerPath(path) && net.ShareNeedsPassword(path)) return ask(path);
        return true;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

TNetPWForm::TNetPWForm(const std::string& path, TNetAccess& net, HWND owner) : path_(path), net_(net)
{
    Create(kNetPWFormClass, "Passwordの入力", owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN);
    HFONT f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SetFont(f, false);
    const std::string note = "アクセスにはユーザー名とパスワードが必要です";
    const std::string pathText = "パス名：" + path_;
    // Only the path line wraps, at half the screen width, since a path can be long.
    TTextSize n = MeasureText(f, note), p = MeasureText(f, pathText, GetSystemMetrics(SM_CXSCREEN) / 2);
    int labelW = std::max(MeasureText(f, "ユーザー名(&C)").width, MeasureText(f, "パスワード(&P)").width);
    TButtonSize b = StandardButtonSize(f, {"OK", "Cancel"});
    int lineH = FontPixelHeight(f) + 10;
    // The client width fits the widest line, the labels plus 200 pixels of edit, and both buttons
    // with 40 pixels of room, plus 16 for the side margins.
    int cw = std::max({n.width, p.width, labelW + 200, 2 * b.width + 40}) + 16;
    int y = 8;
    note_.Create(this, note, SS_LEFT | SS_NOPREFIX);
    note_.SetBounds(8, y, cw - 16, n.height);
    y += n.height + 6;
    pathLabel_.Create(this, pathText, SS_LEFT | SS_NOPREFIX);
    pathLabel_.SetBounds(8, y, cw - 16, p.height);
    y += p.height + 8;
    // Each label before its edit, so its accelerator reaches the edit.
    userLabel_.Create(this, "ユーザー名(&C)");
    userLabel_.SetBounds(8, y + 3, labelW, lineH - 6);
    user_.Create(this);
    user_.SetBounds(16 + labelW, y, cw - 24 - labelW, lineH);
    y += lineH + 6;
    passwordLabel_.Create(this, "パスワード(&P)");
    passwordLabel_.SetBounds(8, y + 3, labelW, lineH - 6);
    password_.Create(this, "", ES_AUTOHSCROLL | ES_PASSWORD);
    SendMessageA(password_.Handle(), EM_SETPASSWORDCHAR, '*', 0);
    password_.SetBounds(16 + labelW, y, cw - 24 - labelW, lineH);
    y += lineH + 12;
    std::vector<int> lefts = SpreadButtons(cw, 2, b.width);
    // OK uses id 701 and is the default button; Cancel uses IDCANCEL.
    ok_.Create(this, "OK", 701, true);
    cancel_.Create(this, "Cancel", IDCANCEL);
    ok_.SetBounds(lefts[0], y, b.width, b.height);
    cancel_.SetBounds(lefts[1], y, b.width, b.height);
    // The font is applied once all the children exist, so every one of them gets it.
    for (TWindow* w : Children()) w->SetFont(f, false);
    ok_.OnClick = [this] { TryConnect(); };
    // Enter presses Cancel only while Cancel has the focus, and presses OK otherwise.
    On(DM_GETDEFID, [this](WPARAM, LPARAM) -> LRESULT { return MAKELONG(cancel_.Focused() ? IDCANCEL : 701, DC_HASDEFID); });
    int ch = y + b.height + 8;
    SIZE outer = OuterSize(Handle(), cw, ch);
    // Without an owner, the form is centred on the whole screen.
    RECT o{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &o);
    POINT at = CentredOn(POINT{o.left + (o.right - o.left) / 2, o.top + (o.bottom - o.top) / 2}, outer.cx, outer.cy);
    SetWindowPos(Handle(), nullptr, at.x, at.y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetDialogKeys(true);
    SetActiveControl(&user_);
}

void TNetPWForm::TryConnect()
{
    // Only a return of 0 ends the form with IDOK. Any other code is shown, and the form stays open
    // for another try.
    int code = net_.Connect(NetConnectTarget(path_), user_.Text(), password_.Text());
    if (code == 0) {
        ModalResult = IDOK;
        return;
    }
    std::string text = net_.ErrorText(code);
    if (OnError) OnError(text);
    else MessageBoxA(Handle(), text.c_str(), Application().Title.c_str(), MB_OK | MB_ICONERROR);
}

// True only after a connection succeeds, because TryConnect is the only place that sets IDOK.
bool TNetPWForm::Execute() { return ShowModal() == IDOK; }
