/*
 * Runs one SSTP request as a state machine over a non-blocking TCP socket. Execute validates the
 * request, builds its text, resolves the host and starts the connect; Poll then moves it from
 * connecting and sending to waiting and reading the answer. Every ending (a complete answer, a
 * network failure, a time-out or Close) goes through Finish, which closes the socket, makes the
 * state idle and fires OnFinish. The timer restarts for each phase, and WaitIdle repeats Poll and
 * a message pump for callers that want to block.
 */
#include "sstp/sstpclient.h"

#include <ws2tcpip.h>
#include <windows.h>

#include "platform/syserror.h"

namespace {

// The frequency is queried once. The counter times 1000 divided by the frequency gives
// milliseconds: a frequency of 10,000,000 and a counter of 25,000,000 give 2500.
unsigned long long NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<unsigned long long>(now.QuadPart) * 1000ULL / static_cast<unsigned long long>(frequency.QuadPart);
}

// The separator goes only between items, so {"a", "b"} with "\\n" gives a, a literal backslash and
// n, then b. One item gives itself unchanged, and no items give an empty string.
std::string Joined(const std::vector<std::string>& lines, const char* separator)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += separator;
        text += lines[i];
    }
    return text;
}

// Drains every pending message. WM_QUIT is posted again so that the outer message loop still sees
// it, and false makes WaitIdle close the request.
bool DefaultPump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

// Ready for writing / readable / failed, without waiting longer than waitMs.
struct TReadiness {
    bool write = false, read = false, failed = false;
};

// Winsock ignores select's first argument. The wait is split into seconds and microseconds, so
// 1500 ms becomes 1 s and 500000 µs. A time-out or select error leaves all three flags false, and
// Winsock reports a failed non-blocking connect in the except set.
TReadiness Readiness(SOCKET s, unsigned waitMs, bool wantWrite)
{
    fd_set writeSet, readSet, exceptSet;
    FD_ZERO(&writeSet);
    FD_ZERO(&readSet);
    FD_ZERO(&exceptSet);
    if (wantWrite)
        FD_SET(s, &writeSet);
    FD_SET(s, &readSet);
    FD_SET(s, &exceptSet);
    timeval tv{static_cast<long>(waitMs / 1000), static_cast<long>((waitMs % 1000) * 1000)};
    TReadiness r;
    if (select(0, &readSet, wantWrite ? &writeSet : nullptr, &exceptSet, &tv) > 0) {
        r.write = wantWrite && FD_ISSET(s, &writeSet);
        r.read = FD_ISSET(s, &readSet);
        r.failed = FD_ISSET(s, &exceptSet);
    }
    return r;
}

}  // namespace

std::string SSTPNetworkErrorText(int error)
{
    return "ネットワークエラー発生\r\n\r\n" + SysErrorMessage(static_cast<unsigned long>(error)) + "\r\n\r\n";
}

TSSTPClient::TSSTPClient()
{
    WSADATA data;
    // A failed start is only recorded: Execute then fails with WSANOTINITIALISED, and the
    // destructor calls WSACleanup only for a start that succeeded.
    wsaStarted_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

TSSTPClient::~TSSTPClient()
{
    if (socket_ != INVALID_SOCKET)
        closesocket(socket_);
    if (wsaStarted_)
        WSACleanup();
}

void TSSTPClient::SetCommand(TSSTPCommand command)
{
    // command_ is read by SendPending and TryComplete while a request runs, so it cannot change
    // until the state is idle.
    if (state_ != stIdle)
        throw ESSTPAlreadyRunning();
    command_ = command;
}

// For SEND, no Entry gives 1.1, Entry with a WindowHandle gives 1.3, and Entry without one gives
// 1.2. EXECUTE is 1.0, and GIVE and COMMUNICATE are 1.1. The version also decides how long
// SendPending waits and what prefix TryComplete expects.
std::string TSSTPClient::Version() const
{
    switch (command_) {
    case sstpSEND:
        if (Entry.empty())
            return "SSTP/1.1";
        return WindowHandle != 0 ? "SSTP/1.3" : "SSTP/1.2";
    case sstpEXECUTE:
        return "SSTP/1.0";
    default:
        return "SSTP/1.1";
    }
}

std::string TSSTPClient::BuildRequest() const
{
    const std::string version = Version();
    std::string r;
    auto line = [&r](const std::string& text) { r += text + "\r\n"; };
    switch (command_) {
    case sstpSEND: {
        if (Script.empty())
            throw ESSTPNoScript();
        line("SEND " + version);
        line("Sender: " + Sender);
        // Follows the same condition that chose SSTP/1.3 in Version.
        if (WindowHandle != 0 && !Entry.empty())
            line("HWnd: " + std::to_string(WindowHandle));
        // With sstpopAUTOCRLF, {"hello", "world"} is sent as hello, a two-character backslash-n,
        // then world. Without it the lines are simply run together as "helloworld".
        line("Script: " + Joined(Script, (Options & sstpopAUTOCRLF) ? "\\n" : ""));
        for (const std::string& entry : Entry)
            line("Entry: " + entry);
        // With both bits set the line reads "Option: nodescript,notranslate".
        if (Options & (sstpopNODESCRIPT | sstpopNOTRANSLATE)) {
            std::string option;
            if (Options & sstpopNODESCRIPT)
                option = "nodescript";
            if (Options & sstpopNOTRANSLATE)
                option += option.empty() ? "notranslate" : ",notranslate";
            line("Option: " + option);
        }
        break;
    }
    case sstpEXECUTE:
        line("EXECUTE " + version);
        line("Sender: " + Sender);
        line("Command: getname");
        break;
    case sstpGIVE:
        if (Document.empty() && Songname.empty())
            throw ESSTPNoDocumentNorSongname();
        line("GIVE " + version);
        line("Sender: " + Sender);
        if (!Document.empty())
            line("Document: " + Joined(Document, ""));
        else
            line("Songname: " + Songname);
        break;
    case sstpCOMMUNICATE:
        if (Sentence.empty())
            throw ESSTPNoSentence();
        line("COMMUNICATE " + version);
        line("Sender: " + Sender);
        line("Sentence: " + Joined(Sentence, ""));
        break;
    default:
        throw ESSTPCommandNotSupport();
    }
    // Every command ends with the charset line and then an empty line, which closes the header.
    line("Charset: Shift_JIS");
    r += "\r\n";
    return r;
}

std::size_t TSSTPClient::MaxRequestLength() const
{
    if (Host == "localhost" || (Host.empty() && Address == "127.0.0.1"))
        return 16384;
    return 2048;
}

bool TSSTPClient::HostRunning()
{
    // Only checks whether a mutex of that name can be opened, and closes the handle again at once.
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "sakura");
    if (mutex == nullptr)
        return false;
    CloseHandle(mutex);
    return true;
}

void TSSTPClient::StartTimer()
{
    timerOn_ = true;
    timerStart_ = NowMs();
}

bool TSSTPClient::TimedOut() const
{
    // A negative TimeOut counts as 0, so the first Poll after the timer starts times out. With the
    // timer off, the request never times out here.
    return timerOn_ && NowMs() - timerStart_ >= static_cast<unsigned long long>(TimeOut < 0 ? 0 : TimeOut);
}

void TSSTPClient::Execute()
{
    // Every check that can throw comes before any state changes, so a rejected call leaves the
    // previous results and the idle state as they were.
    if (state_ != stIdle)
        throw ESSTPAlreadyRunning();
    if (Sender.empty())
        throw ESSTPNoSender();
    if (command_ < sstpSEND || command_ > sstpCOMMUNICATE)
        throw ESSTPCommandNotSupport();
    std::string request = BuildRequest();
    if (request.size() > MaxRequestLength())
        throw ESSTPRequestTooLong();

    request_ = std::move(request);
    version_ = Version();
    sent_ = 0;
    connected_ = false;
    result_ = 0;
    resultStr_.clear();
    networkStatus_ = 0;
    state_ = stConnecting;
    StartTimer();

    // Failures from here on end the request as a network-error result through Fail instead of
    // throwing, so the state is always idle again when Execute returns with an error.
    if (!wsaStarted_) {
        Fail(WSANOTINITIALISED);
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    // Host wins over Address whenever it is set, and Port is passed as a decimal service string
    // such as "11000".
    const std::string node = Host.empty() ? Address : Host;
    const std::string service = std::to_string(Port);
    if (int error = getaddrinfo(node.c_str(), service.c_str(), &hints, &found); error != 0) {
        Fail(error);
        return;
    }
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) {
        freeaddrinfo(found);
        Fail(WSAGetLastError());
        return;
    }
    u_long nonBlocking = 1;
    // Non-blocking, so connect normally returns WSAEWOULDBLOCK and Poll finishes the connection
    // later.
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    const int rc = connect(socket_, found->ai_addr, static_cast<int>(found->ai_addrlen));
    const int error = rc == SOCKET_ERROR ? WSAGetLastError() : 0;
    freeaddrinfo(found);
    // Even an immediate success leaves connected_ false; the next Poll sees the socket as writable
    // and starts sending.
    if (rc == SOCKET_ERROR && error != WSAEWOULDBLOCK) {
        Fail(error);
        return;
    }
}

void TSSTPClient::ExecuteAndWait()
{
    // Validation errors thrown by Execute propagate before any waiting. A failure inside Execute
    // has already made the state idle, so WaitIdle then returns at once.
    Execute();
    WaitIdle();
}

void TSSTPClient::SetResult(int result, const std::string& text, int networkStatus)
{
    // Ignored while a request runs, so a running request's results are never overwritten.
    if (state_ != stIdle)
        return;
    result_ = result;
    resultStr_ = text;
    networkStatus_ = networkStatus;
}

void TSSTPClient::WaitIdle()
{
    while (state_ != stIdle) {
        // The result is ignored: the call is only a wait of up to 10 ms that ends early when the
        // socket becomes active. Poll does the real checks.
        if (socket_ != INVALID_SOCKET)
            Readiness(socket_, 10, state_ == stConnecting);
        Poll();
        if (state_ == stIdle)
            break;
        const bool goOn = Pump ? Pump() : DefaultPump();
        // Close ends the request with WSAEINTR, which makes the state idle and ends the loop.
        if (!goOn)
            Close();
    }
}

void TSSTPClient::Poll()
{
    if (state_ == stConnecting) {
        if (!connected_) {
            // A zero wait only looks at the socket's current state.
            const TReadiness r = Readiness(socket_, 0, true);
            if (r.failed) {
                int error = 0;
                int size = sizeof error;
                getsockopt(socket_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
                // When SO_ERROR gives no code, the failure is reported as a refused connection.
                Fail(error != 0 ? error : WSAECONNREFUSED);
                return;
            }
            if (r.write) {
                connected_ = true;
                StartTimer();  // the request must be written within the time-out too
            }
        }
        // Sending starts in the same Poll that detected the connection. A send blocked by
        // WSAEWOULDBLOCK leaves the state as connecting and resumes next time.
        if (connected_)
            SendPending();
    }
    if (state_ == stWaiting) {
        char buffer[16384];
        // Reads until the socket would block, checking each chunk as it arrives, so an answer
        // split over several packets completes as soon as its blank line is in.
        for (;;) {
            const int n = recv(socket_, buffer, sizeof buffer, 0);
            if (n > 0) {
                resultStr_.append(buffer, static_cast<std::size_t>(n));
                TryComplete(false);
                if (state_ != stWaiting)
                    return;
                continue;
            }
            // Zero means the host closed the connection in order, so whatever has arrived is
            // judged as final.
            if (n == 0) {
                TryComplete(true);
                return;
            }
            const int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK) {
                Fail(error);
                return;
            }
            break;
        }
    }
    // The time-out is checked only after this Poll's reads, so data that arrived in time still
    // wins. A SEND waiting for a choice has its timer off and never times out here.
    if ((state_ == stConnecting || state_ == stWaiting) && TimedOut()) {
        timerOn_ = false;
        state_ = stFinished;
        result_ = resTimeOut;
        resultStr_ = "TIMEOUT";
        networkStatus_ = 0;
        Finish();
    }
}

void TSSTPClient::SendPending()
{
    // Partial writes advance sent_, so each Poll resumes where the last one stopped.
    // WSAEWOULDBLOCK just returns and waits for the next Poll.
    while (sent_ < request_.size()) {
        const int n = WriteSocket(socket_, request_.data() + sent_, static_cast<int>(request_.size() - sent_));
        if (n == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK)
                Fail(error);
            return;
        }
        sent_ += static_cast<std::size_t>(n);
    }
    state_ = stWaiting;
    // SEND at 1.2 or 1.3 waits for the user's choice and so has no time limit; every other request
    // gets a fresh TimeOut for its answer.
    const bool waitsForChoice = command_ == sstpSEND && (version_ == "SSTP/1.2" || version_ == "SSTP/1.3");
    if (waitsForChoice)
        timerOn_ = false;
    else
        StartTimer();
}

// Virtual, so tests can replace the socket write and force partial or failing writes.
int TSSTPClient::WriteSocket(SOCKET s, const char* data, int size) { return send(s, data, size, 0); }

void TSSTPClient::TryComplete(bool disconnected)
{
    // An answer is complete at its first blank line. For EXECUTE, when that blank line directly
    // follows the status line, a second one is needed: "SSTP/1.0 200 OK\r\n\r\n" alone waits,
    // while adding "name\r\n\r\n" completes it.
    bool complete = false;
    const std::size_t blank = resultStr_.find("\r\n\r\n");
    if (blank != std::string::npos) {
        complete = true;
        if (command_ == sstpEXECUTE && blank == resultStr_.find("\r\n"))
            complete = resultStr_.find("\r\n\r\n", blank + 2) != std::string::npos;
    }
    if (!complete && !disconnected)
        return;
    // A disconnect with nothing received is a network error, while a disconnect after some text
    // ends the request with that text parsed as the answer.
    if (!complete && resultStr_.empty()) {
        // The host went away without a word.
        Fail(WSAECONNRESET);
        return;
    }
    timerOn_ = false;
    state_ = stFinished;
    result_ = resUnreadable;
    // The answer must start with the request's version, and the three characters after the first
    // space must be digits. "SSTP/1.1 200 OK" gives 200, while "SSTP/1.1 2x" or an answer with
    // another version stays resUnreadable. resultStr_ keeps the whole answer.
    if (resultStr_.compare(0, version_.size(), version_) == 0) {
        const std::size_t space = resultStr_.find(' ');
        if (space != std::string::npos) {
            const std::string code = resultStr_.substr(space + 1, 3);
            bool digits = code.size() == 3;
            for (char c : code)
                digits = digits && c >= '0' && c <= '9';
            if (digits)
                result_ = std::stoi(code);
        }
    }
    Finish();
}

void TSSTPClient::Fail(int error)
{
    timerOn_ = false;
    // Results are written only for a request that is still running, so a request that already
    // ended keeps its answer and only goes through Finish.
    if (state_ == stConnecting || state_ == stWaiting) {
        state_ = stFinished;
        result_ = resNetworkError;
        resultStr_ = SSTPNetworkErrorText(error);
        networkStatus_ = error;
    }
    Finish();
}

// Closing our own socket reports no disconnection, so the request ends here.
void TSSTPClient::Finish()
{
    // OnFinish runs after the state is idle, so the handler can read the results or start the next
    // request.
    if (socket_ != INVALID_SOCKET) {
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
    const bool wasRunning = state_ != stIdle;
    state_ = stIdle;
    timerOn_ = false;
    if (wasRunning && OnFinish)
        OnFinish(*this);
}

void TSSTPClient::Close()
{
    // An idle client has nothing to end, and OnFinish does not fire.
    if (state_ == stIdle)
        return;
    Fail(WSAEINTR);
}
