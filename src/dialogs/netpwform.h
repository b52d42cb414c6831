#pragma once
// The network password steps: which of server and share asks for a user
// name and password, the form that asks, and the connection it makes. The
// network itself is behind TNetAccess (tests give a fake: no network here).

#include <windows.h>

#include <functional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

enum class TNetNeed { None, Share, Server };

class TNetAccess {
public:
    virtual ~TNetAccess() = default;
    // What the path needs before it can be read.
    virtual TNetNeed Need(const std::string& path) = 0;
    virtual bool ShareNeedsPassword(const std::string& path) = 0;
    // Connects remote ("\\server" or "\\server\share") as a disk resource
    // without a local name; an empty user or password is left out. 0 or
    // the system's error code.
    virtual int Connect(const std::string& remote, const std::string& user, const std::string& password) = 0;
    // What a failed connection says.
    virtual std::string ErrorText(int code) = 0;
};

// The system's network (WNet).
TNetAccess& SystemNetAccess();

// The server and share part of a UNC path ("\\server" alone for a server path).
std::string NetConnectTarget(const std::string& path);

// The steps: none needed → true; the share → ask for it; the server → ask
// for "\\server", then, when that worked, the path is more than a server
// and the share still needs one, ask for the share. ask(path) shows the
// form and answers whether it connected.
bool AskNetworkPassword(const std::string& path, TNetAccess& net, const std::function<bool(const std::string&)>& ask);

class TNetPWForm : public TForm {
public:
    TNetPWForm(const std::string& path, TNetAccess& net, HWND owner);
    // True once connected; a failed connection is reported and the form stays.
    bool Execute();
    TEdit& User() { return user_; }
    TEdit& Password() { return password_; }
    TButton& OkButton() { return ok_; }
    // Failure messages go here (a message box by default).
    std::function<void(const std::string&)> OnError;

private:
    void TryConnect();
    std::string path_;
    TNetAccess& net_;
    TLabel note_, pathLabel_, userLabel_, passwordLabel_;
    TEdit user_, password_;
    TButton ok_, cancel_;
};

constexpr const char* kNetPWFormClass = "TNetPWForm";
