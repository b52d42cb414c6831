#pragma once
// Client of the desktop mascot's host: one SSTP request over TCP at a time.
//
// The socket is non-blocking and driven by Poll(): Execute() connects and
// returns at once; the owner calls Poll() from its timer (or ExecuteAndWait()
// polls while pumping the message queue through the pump it was given).
// Every state is bounded: connecting and sending by TimeOut, waiting for the
// answer by TimeOut (except a SEND with choices, which waits for the user but
// still ends on a disconnect, on Close() or when the pump asks to stop).

#include <winsock2.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

enum TSSTPCommand { sstpSEND, sstpEXECUTE, sstpGIVE, sstpCOMMUNICATE };

enum TSSTPOption : unsigned { sstpopNODESCRIPT = 1, sstpopNOTRANSLATE = 2, sstpopAUTOCRLF = 4 };
using TSSTPOptions = unsigned;

class ESSTPError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
#define VELK_SSTP_ERROR(name, text)                \
    class name : public ESSTPError {               \
    public:                                        \
        name() : ESSTPError(text) {}               \
    };
VELK_SSTP_ERROR(ESSTPAlreadyRunning, "ただいま実行中")
VELK_SSTP_ERROR(ESSTPNoSender, "Senderを指定してください")
VELK_SSTP_ERROR(ESSTPNoScript, "Scriptが指定されていない")
VELK_SSTP_ERROR(ESSTPNoDocumentNorSongname, "DocumentかSongnameを指定してくれ")
VELK_SSTP_ERROR(ESSTPNoSentence, "Sentenceを指定してくれ")
VELK_SSTP_ERROR(ESSTPCommandNotSupport, "サポートしてないコマンド")
VELK_SSTP_ERROR(ESSTPRequestTooLong, "リクエスト長が長すぎ")
#undef VELK_SSTP_ERROR

class TSSTPClient {
public:
    enum { stIdle = 0, stConnecting = 1, stWaiting = 2, stFinished = 3 };
    enum { resNetworkError = -1, resTimeOut = -2, resUnreadable = -3 };

    TSSTPClient();
    virtual ~TSSTPClient();
    TSSTPClient(const TSSTPClient&) = delete;
    TSSTPClient& operator=(const TSSTPClient&) = delete;

    std::string Host = "localhost";
    std::string Address;
    int Port = 11000;
    int TimeOut = 2000;
    std::string Sender;
    std::vector<std::string> Script;
    std::vector<std::string> Entry;
    TSSTPOptions Options = 0;
    std::vector<std::string> Document;
    std::string Songname;
    std::vector<std::string> Sentence;
    unsigned long WindowHandle = 0;
    // Fires when a request has ended (the state is idle again).
    std::function<void(TSSTPClient&)> OnFinish;
    // Called while ExecuteAndWait waits: lets the message queue run; false
    // asks to stop (the request then ends as by Close()). Default: a
    // PeekMessage loop of this thread.
    std::function<bool()> Pump;

    TSSTPCommand Command() const { return command_; }
    // Raises ESSTPAlreadyRunning while a request runs.
    void SetCommand(TSSTPCommand command);

    int SSTPResult() const { return result_; }
    const std::string& SSTPResultStr() const { return resultStr_; }
    int NetworkStatus() const { return networkStatus_; }
    int State() const { return state_; }

    std::string Version() const;
    // The request text as it would be sent now (raises the validation errors
    // of the command's contents).
    std::string BuildRequest() const;

    void Execute();
    void ExecuteAndWait();
    // Advances the request: connects, sends, reads, checks the time-out.
    void Poll();
    // Our own close: the request ends now, with a network error result when
    // it had not ended yet, and the state is idle again.
    void Close();

    // Polls and pumps until no request runs.
    void WaitIdle();
    // Results of a call that never started a request (the client idle).
    void SetResult(int result, const std::string& text, int networkStatus);

    // True when the host's presence mark exists.
    static bool HostRunning();

protected:
    // One write to the socket: the count written, or SOCKET_ERROR with the
    // error in WSAGetLastError().
    virtual int WriteSocket(SOCKET s, const char* data, int size);

private:
    void Fail(int error);
    void Finish();
    void TryComplete(bool disconnected);
    void SendPending();
    std::size_t MaxRequestLength() const;
    bool TimedOut() const;
    void StartTimer();

    TSSTPCommand command_ = sstpSEND;
    int result_ = 0;
    std::string resultStr_;
    int networkStatus_ = 0;
    int state_ = stIdle;
    SOCKET socket_ = INVALID_SOCKET;
    std::string request_;
    std::string version_;
    std::size_t sent_ = 0;
    bool connected_ = false;
    bool timerOn_ = false;
    unsigned long long timerStart_ = 0;  // milliseconds
    bool wsaStarted_ = false;
};

// The error text of a network error result.
std::string SSTPNetworkErrorText(int error);
