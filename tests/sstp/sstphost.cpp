/*
 * Runs a one-shot scripted server on a loopback port in its own thread. The constructor binds a
 * listener on a port the system picks, then starts Run, which calls Serve. Serve waits up to five
 * seconds for one client and reads until the header's empty line. It then plays the steps in
 * order: Send writes bytes, Pause waits on the stop event so the destructor can cut it short, and
 * a Close step keeps the connection open after the script instead of closing it. Request waits for
 * the thread before reading request_, and the destructor signals stop before its own wait.
 */
#include "sstphost.h"

#include <exception>
#include <cstdio>

// Each builder fills only the field its kind uses; Hangs yields a Close step, which Serve takes as
// staying silent with the connection open rather than closing at once.
THostStep Says(const std::string& bytes) { return {THostStep::Send, bytes, 0}; }
THostStep Waits(unsigned ms) { return {THostStep::Pause, "", ms}; }
THostStep Hangs() { return {THostStep::Close, "", 0}; }

namespace {

// Port 0 lets the system choose a free port, and getsockname reads back which one, so port
// receives the real number; the backlog of 4 is more than Serve needs, since it accepts only one
// client.
SOCKET ListenOnLoopback(int& port)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(s, 4);
    int size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return s;
}

// Winsock's select ignores its first argument; the timeout splits ms into seconds and
// microseconds, e.g. 1500 gives 1 s and 500000 us. True only when data or a pending connection is
// ready in time; a timeout or error gives false.
bool Readable(SOCKET s, unsigned ms)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    return select(0, &set, nullptr, nullptr, &tv) > 0;
}

// Held as a function-local static by the constructor, so Winsock starts once for the process and
// is cleaned up at exit.
struct TWinsock {
    TWinsock()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~TWinsock() { WSACleanup(); }
};

}  // namespace

TSSTPTestHost::TSSTPTestHost(std::vector<THostStep> script) : script_(std::move(script))
{
    // Winsock must be started before the socket call in ListenOnLoopback; the static does this on
    // the first host only.
    static TWinsock winsock;
    listener_ = ListenOnLoopback(port_);
    stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The thread starts last, so script_, listener_, port_ and stop_ are all set before Serve
    // reads them.
    thread_ = CreateThread(nullptr, 0, &TSSTPTestHost::Run, this, 0, nullptr);
}

TSSTPTestHost::~TSSTPTestHost()
{
    // Setting stop first ends a running Pause step or the silent wait early, so the ten-second
    // wait below is not spent on them.
    SetEvent(stop_);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(stop_);
    closesocket(listener_);
}

std::string TSSTPTestHost::Request()
{
    WaitForSingleObject(thread_, 10000);
    return request_;
}

// No exception may leave a thread entry point, so any error from Serve is printed and the thread
// still ends with 0.
DWORD WINAPI TSSTPTestHost::Run(void* self)
{
    try {
        static_cast<TSSTPTestHost*>(self)->Serve();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "test host: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "test host: unknown exception\n");
    }
    return 0;
}

void TSSTPTestHost::Serve()
{
    if (!Readable(listener_, 5000))
        return;
    SOCKET s = accept(listener_, nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return;
    char buffer[4096];
    // Reading stops at the first blank line, after five seconds without data, or when the client
    // closes; bytes after the blank line that came in the same chunk stay in request_.
    while (request_.find("\r\n\r\n") == std::string::npos && Readable(s, 5000)) {
        const int n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request_.append(buffer, static_cast<std::size_t>(n));
    }
    bool closeAtEnd = true;
    // Steps run in script order; Close does not stop the loop, it only marks that the connection
    // stays open once the other steps have run.
    for (const THostStep& step : script_) {
        if (step.kind == THostStep::Send)
            send(s, step.bytes.data(), static_cast<int>(step.bytes.size()), 0);
        else if (step.kind == THostStep::Pause)
            WaitForSingleObject(stop_, step.ms);
        else
            closeAtEnd = false;
    }
    if (!closeAtEnd) {
        // Silence: keep the connection open until the client goes or the
        // test ends.
        while (WaitForSingleObject(stop_, 0) != WAIT_OBJECT_0) {
            // Data the client sends during the silence is read and dropped; only a close or an
            // error ends the wait early, and the 20 ms poll lets the stop event be noticed.
            if (Readable(s, 20) && recv(s, buffer, sizeof buffer, 0) <= 0)
                break;
        }
    }
    closesocket(s);
}

// Binds a free loopback port and releases it at once, so connecting to it fails unless something
// else takes the port in between.
int ClosedPort()
{
    int port = 0;
    SOCKET s = ListenOnLoopback(port);
    closesocket(s);
    return port;
}
