#pragma once
// A scripted SSTP host on the loopback interface for the client's tests:
// takes one connection, keeps the request it read, then plays its script.

#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

struct THostStep {
    enum TKind { Send, Pause, Close } kind;
    std::string bytes;  // Send
    unsigned ms = 0;    // Pause
};

THostStep Says(const std::string& bytes);
THostStep Waits(unsigned ms);
THostStep Hangs();

class TSSTPTestHost {
public:
    explicit TSSTPTestHost(std::vector<THostStep> script);
    ~TSSTPTestHost();
    int Port() const { return port_; }
    // Waits for the host to finish its script; the request as read (up to
    // and with its empty line).
    std::string Request();

private:
    static DWORD WINAPI Run(void* self);
    void Serve();

    std::vector<THostStep> script_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    HANDLE thread_ = nullptr;
    HANDLE stop_ = nullptr;
    std::string request_;
};

// A port on which nothing listens.
int ClosedPort();
