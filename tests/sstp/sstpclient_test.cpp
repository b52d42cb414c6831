/*
 * Drives TSSTPClient against TSSTPTestHost, a local host that plays a script of sends, waits and
 * hangs and keeps the request it received. Each test sets Sender and the contents for the command.
 * It then either blocks in ExecuteAndWait, or calls Execute and finishes the request with Poll,
 * Close or a Pump that returns false. Results are read from SSTPResult, SSTPResultStr,
 * NetworkStatus and State, and OnFinish counts how often the request ended. As the tests show, a
 * status number is returned as read. Other outcomes give -1 for a network error or a close, -2 for
 * a time-out and -3 for an unreadable answer. SSTPSendFromMain is checked with a THostMark held.
 */
#include <gtest/gtest.h>

#include "sstp/sstpclient.h"
#include "sstp/sstpsend.h"
#include "hostmark.h"
#include "sstphost.h"

namespace {

// A plain 1.1 success with one header line, for tests where only the 200 matters.
const char* const kOk11 = "SSTP/1.1 200 OK\r\nScript: x\r\n\r\n";

// The captureless lambdas in the table convert to this function pointer; each one sets up a fresh
// client before its exact wire text is compared.
struct TRequestCase {
    const char* name;
    void (*set)(TSSTPClient&);
    const char* expected;
};

// From these texts: script lines join with nothing between them unless sstpopAUTOCRLF inserts a
// literal \n. A send is 1.1, or 1.2 with entries, or 1.3 with entries and a window. HWnd is sent
// only with entries, and Charset always closes the headers.
const TRequestCase kRequests[] = {
    {"send joins script lines directly",
     [](TSSTPClient& c) { c.Script = {"\\h\\s0", "こんにちは"}; },
     "SEND SSTP/1.1\r\nSender: tester\r\nScript: \\h\\s0こんにちは\r\nCharset: Shift_JIS\r\n\r\n"},
    {"send with automatic line breaks",
     [](TSSTPClient& c) {
         c.Script = {"a", "b"};
         c.Options = sstpopAUTOCRLF;
     },
     "SEND SSTP/1.1\r\nSender: tester\r\nScript: a\\nb\r\nCharset: Shift_JIS\r\n\r\n"},
    {"send with both options",
     [](TSSTPClient& c) {
         c.Script = {"a"};
         c.Options = sstpopNODESCRIPT | sstpopNOTRANSLATE;
     },
     "SEND SSTP/1.1\r\nSender: tester\r\nScript: a\r\nOption: nodescript,notranslate\r\nCharset: Shift_JIS\r\n\r\n"},
    {"send with one option",
     [](TSSTPClient& c) {
         c.Script = {"a"};
         c.Options = sstpopNOTRANSLATE;
     },
     "SEND SSTP/1.1\r\nSender: tester\r\nScript: a\r\nOption: notranslate\r\nCharset: Shift_JIS\r\n\r\n"},
    {"send with entries and no window is 1.2 without a handle",
     [](TSSTPClient& c) {
         c.Script = {"a"};
         c.Entry = {"e1,s1", "e2,s2"};
     },
     "SEND SSTP/1.2\r\nSender: tester\r\nScript: a\r\nEntry: e1,s1\r\nEntry: e2,s2\r\nCharset: Shift_JIS\r\n\r\n"},
    {"send with entries and a window is 1.3 with its handle",
     [](TSSTPClient& c) {
         c.Script = {"a"};
         c.Entry = {"e1"};
         c.WindowHandle = 4660;
     },
     "SEND SSTP/1.3\r\nSender: tester\r\nHWnd: 4660\r\nScript: a\r\nEntry: e1\r\nCharset: Shift_JIS\r\n\r\n"},
    {"a window without entries sends no handle",
     [](TSSTPClient& c) {
         c.Script = {"a"};
         c.WindowHandle = 4660;
     },
     "SEND SSTP/1.1\r\nSender: tester\r\nScript: a\r\nCharset: Shift_JIS\r\n\r\n"},
    {"execute", [](TSSTPClient& c) { c.SetCommand(sstpEXECUTE); },
     "EXECUTE SSTP/1.0\r\nSender: tester\r\nCommand: getname\r\nCharset: Shift_JIS\r\n\r\n"},
    {"give a document joined directly",
     [](TSSTPClient& c) {
         c.SetCommand(sstpGIVE);
         c.Document = {"d1", "d2"};
         // Songname is left out of the request when a Document is present.
         c.Songname = "ignored";
     },
     "GIVE SSTP/1.1\r\nSender: tester\r\nDocument: d1d2\r\nCharset: Shift_JIS\r\n\r\n"},
    {"give a song name",
     [](TSSTPClient& c) {
         c.SetCommand(sstpGIVE);
         c.Songname = "歌";
     },
     "GIVE SSTP/1.1\r\nSender: tester\r\nSongname: 歌\r\nCharset: Shift_JIS\r\n\r\n"},
    {"communicate",
     [](TSSTPClient& c) {
         c.SetCommand(sstpCOMMUNICATE);
         c.Sentence = {"s1", "s2"};
     },
     "COMMUNICATE SSTP/1.1\r\nSender: tester\r\nSentence: s1s2\r\nCharset: Shift_JIS\r\n\r\n"},
};

// Every request kind goes over the wire as built, and a 200 answer of the
// request's own version is read as 200.
TEST(SSTPClient, EveryRequestKindReachesTheHostAndReadsItsStatus)
{
    for (const TRequestCase& c : kRequests) {
        SCOPED_TRACE(c.name);
        TSSTPClient client;
        client.Sender = "tester";
        c.set(client);
        const std::string version = client.Version();
        // A 1.0 answer, as EXECUTE gets, carries data after its first empty line and ends at a
        // second one, so the host must send both for the client to stop reading.
        const std::string answer = version == "SSTP/1.0" ? version + " 200 OK\r\n\r\nさくら\r\n\r\n"
                                                         : version + " 200 OK\r\n\r\n";
        TSSTPTestHost host({Says(answer)});
        client.Port = host.Port();
        // Checked before sending so that a wrong build stops this case instead of also failing the
        // host comparison.
        ASSERT_EQ(client.BuildRequest(), c.expected);
        client.ExecuteAndWait();
        EXPECT_EQ(host.Request(), c.expected);
        EXPECT_EQ(client.SSTPResult(), 200);
        // The result text is the whole raw answer, not just its status line.
        EXPECT_EQ(client.SSTPResultStr(), answer);
        EXPECT_EQ(client.NetworkStatus(), 0);
        EXPECT_EQ(client.State(), TSSTPClient::stIdle);
    }
}

TEST(SSTPClient, MissingContentsAreRefusedBeforeConnecting)
{
    TSSTPClient client;
    // Each refusal is thrown before connecting, so State stays idle. The sender is checked first,
    // then the content the current command needs, and command 7 is not one that is supported.
    EXPECT_THROW(client.Execute(), ESSTPNoSender);
    client.Sender = "tester";
    EXPECT_THROW(client.Execute(), ESSTPNoScript);
    client.SetCommand(sstpGIVE);
    EXPECT_THROW(client.Execute(), ESSTPNoDocumentNorSongname);
    client.SetCommand(sstpCOMMUNICATE);
    EXPECT_THROW(client.Execute(), ESSTPNoSentence);
    client.SetCommand(static_cast<TSSTPCommand>(7));
    EXPECT_THROW(client.Execute(), ESSTPCommandNotSupport);
    EXPECT_EQ(client.State(), TSSTPClient::stIdle);
    EXPECT_STREQ(ESSTPNoSender().what(), "Senderを指定してください");
}

// The limit is 16,384 bytes for the local host and 2,048 for any other.
TEST(SSTPClient, RequestLengthLimitDependsOnTheHost)
{
    TSSTPClient client;
    client.Sender = "tester";
    client.Script = {""};
    // Measured with one empty script line, so a script of c.length - overhead bytes makes the
    // request exactly c.length long; for example, 2048 gives 2048 - overhead x's.
    const std::size_t overhead = client.BuildRequest().size();
    struct {
        const char* host;
        const char* address;
        std::size_t length;
        bool refused;
    } cases[] = {
        {"192.0.2.1", "", 2048, false},      {"192.0.2.1", "", 2049, true}, {"localhost", "", 16384, false},
        {"localhost", "", 16385, true},      {"", "127.0.0.1", 16385, true}, {"", "127.0.0.1", 16384, false},
        {"", "192.0.2.1", 2049, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + "/" + c.address + " " + std::to_string(c.length));
        client.Host = c.host;
        client.Address = c.address;
        client.Script = {std::string(c.length - overhead, 'x')};
        ASSERT_EQ(client.BuildRequest().size(), c.length);
        if (c.refused) {
            EXPECT_THROW(client.Execute(), ESSTPRequestTooLong);
        } else {
            // An accepted length still needs a target, so a closed port with a short time-out lets
            // Execute return without throwing, and Close brings the client back to idle.
            client.Port = ClosedPort();
            client.TimeOut = 300;
            EXPECT_NO_THROW(client.Execute());
            client.Close();
        }
        EXPECT_EQ(client.State(), TSSTPClient::stIdle);
    }
}

struct TAnswerCase {
    const char* name;
    TSSTPCommand command;
    std::vector<THostStep> script;
    int result;
    const char* text;
};

// How answers arriving in pieces, of the wrong version or unreadable, and
// hosts that close early are read.
TEST(SSTPClient, AnswersAreReadAsTheyArrive)
{
    // A wrong version, a missing space, a non-numeric status or a status cut short all give -3
    // while keeping the raw text. A 1.0 refusal ends at its first empty line, so the hang after it
    // is never waited on. A host closing after a full status line still gives that status.
    const TAnswerCase cases[] = {
        {"split answer", sstpSEND,
         {Says("SSTP/1."), Waits(60), Says("1 2"), Waits(60), Says("04 No Content\r\n"), Waits(60), Says("\r\n")},
         204, "SSTP/1.1 204 No Content\r\n\r\n"},
        {"older version", sstpSEND, {Says("SSTP/1.0 200 OK\r\n\r\n")}, -3, "SSTP/1.0 200 OK\r\n\r\n"},
        {"no space", sstpSEND, {Says("SSTP/1.1\r\n\r\n")}, -3, "SSTP/1.1\r\n\r\n"},
        {"status not a number", sstpSEND, {Says("SSTP/1.1 2x0 OK\r\n\r\n")}, -3, "SSTP/1.1 2x0 OK\r\n\r\n"},
        {"execute needs the data's empty line too", sstpEXECUTE,
         {Says("SSTP/1.0 200 OK\r\n\r\n"), Waits(100), Says("名前\r\n\r\n")}, 200,
         "SSTP/1.0 200 OK\r\n\r\n名前\r\n\r\n"},
        {"execute refused ends at the first empty line", sstpEXECUTE,
         {Says("SSTP/1.0 400 Bad Request\r\nX: y\r\n\r\n"), Hangs()}, 400, "SSTP/1.0 400 Bad Request\r\nX: y\r\n\r\n"},
        {"host closes after the status line", sstpSEND, {Says("SSTP/1.1 512 Invisible\r\n")}, 512,
         "SSTP/1.1 512 Invisible\r\n"},
        {"host closes after a broken status line", sstpSEND, {Says("SSTP/1.1 5")}, -3, "SSTP/1.1 5"},
    };
    for (const TAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSSTPTestHost host(c.script);
        TSSTPClient client;
        client.Port = host.Port();
        client.Sender = "tester";
        client.Script = {"a"};
        client.SetCommand(c.command);
        int finished = 0;
        client.OnFinish = [&finished](TSSTPClient&) { ++finished; };
        client.ExecuteAndWait();
        EXPECT_EQ(client.SSTPResult(), c.result);
        EXPECT_EQ(client.SSTPResultStr(), c.text);
        // OnFinish runs exactly once whatever the outcome.
        EXPECT_EQ(finished, 1);
    }
}

TEST(SSTPClient, SilentHostTimesOut)
{
    TSSTPTestHost host({Hangs()});
    TSSTPClient client;
    client.Port = host.Port();
    client.Sender = "tester";
    client.Script = {"a"};
    client.TimeOut = 300;
    int finished = 0;
    client.OnFinish = [&finished](TSSTPClient&) { ++finished; };
    client.ExecuteAndWait();
    // The host never answers, so the 300 ms time-out gives -2 and the text "TIMEOUT".
    EXPECT_EQ(client.SSTPResult(), -2);
    EXPECT_EQ(client.SSTPResultStr(), "TIMEOUT");
    EXPECT_EQ(client.State(), TSSTPClient::stIdle);
    EXPECT_EQ(finished, 1);
}

// The user's choice takes its time: no time-out while waiting for it.
TEST(SSTPClient, SendWithEntriesNeverTimesOut)
{
    // The answer comes 700 ms later, well past TimeOut 100, and is still read because a send with
    // entries has no time-out.
    TSSTPTestHost host({Waits(700), Says("SSTP/1.2 200 OK\r\n\r\n")});
    TSSTPClient client;
    client.Port = host.Port();
    client.Sender = "tester";
    client.Script = {"a"};
    client.Entry = {"e"};
    client.TimeOut = 100;
    client.ExecuteAndWait();
    EXPECT_EQ(client.SSTPResult(), 200);
}

// A host that goes away without answering ends the request at once, even a
// choice that has no time-out.
TEST(SSTPClient, DisconnectEndsTheRequest)
{
    for (bool withEntries : {false, true}) {
        SCOPED_TRACE(withEntries);
        // The host's script ends after a 50 ms wait with no reply. The 60-second TimeOut makes
        // sure the disconnect, not a time-out, ends the request.
        TSSTPTestHost host({Waits(50)});
        TSSTPClient client;
        client.Port = host.Port();
        client.Sender = "tester";
        client.Script = {"a"};
        if (withEntries)
            client.Entry = {"e"};
        client.TimeOut = 60000;
        int finished = 0;
        client.OnFinish = [&finished](TSSTPClient&) { ++finished; };
        client.ExecuteAndWait();
        EXPECT_EQ(client.SSTPResult(), -1);
        EXPECT_EQ(client.NetworkStatus(), WSAECONNRESET);
        // rfind at position 0 is a starts-with check: the text opens with the network-error line
        // and an empty line.
        EXPECT_EQ(client.SSTPResultStr().rfind("ネットワークエラー発生\r\n\r\n", 0), 0u);
        EXPECT_EQ(finished, 1);
    }
}

TEST(SSTPClient, NoHostListeningIsANetworkError)
{
    TSSTPClient client;
    // No listener on this port, so connecting fails with WSAECONNREFUSED.
    client.Port = ClosedPort();
    client.Sender = "tester";
    client.Script = {"a"};
    client.ExecuteAndWait();
    EXPECT_EQ(client.SSTPResult(), -1);
    EXPECT_EQ(client.NetworkStatus(), WSAECONNREFUSED);
    EXPECT_EQ(client.SSTPResultStr().rfind("ネットワークエラー発生", 0), 0u);
    EXPECT_EQ(client.State(), TSSTPClient::stIdle);
}

// Execute returns at once; the owner's polling finishes the request, and
// nothing may be changed or started meanwhile.
TEST(SSTPClient, AsynchronousRequestIsFinishedByPolling)
{
    TSSTPTestHost host({Waits(100), Says(kOk11)});
    TSSTPClient client;
    client.Port = host.Port();
    client.Sender = "tester";
    client.Script = {"a"};
    client.Execute();
    // While running, SetCommand and Execute throw ESSTPAlreadyRunning, and the results still read
    // 0 and an empty string.
    EXPECT_NE(client.State(), TSSTPClient::stIdle);
    EXPECT_THROW(client.SetCommand(sstpEXECUTE), ESSTPAlreadyRunning);
    EXPECT_THROW(client.Execute(), ESSTPAlreadyRunning);
    EXPECT_EQ(client.SSTPResult(), 0);
    EXPECT_EQ(client.SSTPResultStr(), "");
    // At most 500 polls of 10 ms bound the wait at about five seconds.
    for (int i = 0; i < 500 && client.State() != TSSTPClient::stIdle; ++i) {
        Sleep(10);
        client.Poll();
    }
    EXPECT_EQ(client.SSTPResult(), 200);
}

// Our own close, and a stop asked by the pump, end a waiting request and make
// the client usable again.
TEST(SSTPClient, OwnCloseReturnsToIdle)
{
    for (bool byPump : {false, true}) {
        SCOPED_TRACE(byPump);
        TSSTPTestHost host({Hangs()});
        TSSTPClient client;
        client.Port = host.Port();
        client.Sender = "tester";
        client.Script = {"a"};
        // Entries remove the time-out, so only the close or the pump can end this hanging request.
        client.Entry = {"e"};
        int finished = 0;
        client.OnFinish = [&finished](TSSTPClient&) { ++finished; };
        if (byPump) {
            int pumps = 0;
            // Returns false on its 20th call, which makes ExecuteAndWait stop the request with -1.
            client.Pump = [&pumps] { return ++pumps < 20; };
            client.ExecuteAndWait();
        } else {
            client.Execute();
            for (int i = 0; i < 20; ++i) {
                Sleep(5);
                client.Poll();
            }
            client.Close();
        }
        EXPECT_EQ(client.State(), TSSTPClient::stIdle);
        EXPECT_EQ(client.SSTPResult(), -1);
        EXPECT_EQ(finished, 1);
        EXPECT_NO_THROW(client.SetCommand(sstpEXECUTE));
    }
}

// Writes that the socket takes only in part, or refuses.
class TWriteFaultClient : public TSSTPClient {
public:
    int piece = 0;       // bytes taken per write; 0: all
    int failAfter = -1;  // writes before the failing one; -1: none fail
    int writes = 0;

protected:
    int WriteSocket(SOCKET s, const char* data, int size) override
    {
        // writes counts only when failAfter is set. With failAfter 2, writes 0 and 1 pass and the
        // third fails.
        if (failAfter >= 0 && writes++ >= failAfter) {
            WSASetLastError(WSAECONNABORTED);
            return SOCKET_ERROR;
        }
        // With piece 5 and a 12-byte remainder, only 5 bytes go out, so the client must write
        // again from byte 5.
        return TSSTPClient::WriteSocket(s, data, piece > 0 && piece < size ? piece : size);
    }
};

// The request is written until every byte is out; a failed write ends the
// request at once with the network error instead of leaving it connecting.
TEST(SSTPClient, WritesInPiecesAndFailedWrites)
{
    {
        TSSTPTestHost host({Says(kOk11)});
        TWriteFaultClient client;
        client.piece = 5;
        client.Port = host.Port();
        client.Sender = "tester";
        client.Script = {"a long enough script line"};
        client.ExecuteAndWait();
        // The host got every byte even though each write took only 5.
        EXPECT_EQ(host.Request(), client.BuildRequest());
        EXPECT_EQ(client.SSTPResult(), 200);
    }
    // 0 fails the very first write, while 2 fails after 10 bytes are out. Both must end the
    // request at once rather than wait the 60-second time-out.
    for (int failAfter : {0, 2}) {
        SCOPED_TRACE(failAfter);
        TSSTPTestHost host({Hangs()});
        TWriteFaultClient client;
        client.piece = 5;
        client.failAfter = failAfter;
        client.Port = host.Port();
        client.Sender = "tester";
        client.Script = {"a"};
        client.TimeOut = 60000;
        int finished = 0;
        client.OnFinish = [&finished](TSSTPClient&) { ++finished; };
        client.ExecuteAndWait();
        EXPECT_EQ(client.SSTPResult(), -1);
        EXPECT_EQ(client.NetworkStatus(), WSAECONNABORTED);
        EXPECT_EQ(client.State(), TSSTPClient::stIdle);
        EXPECT_EQ(finished, 1);
    }
}

// The main window's send never leaves an earlier send's results standing as
// its own.
TEST(SSTPSendFromMain, ResultsAlwaysDescribeThisCall)
{
    // One client is reused across calls, so each call's results must replace the last.
    TSSTPClient client;
    {
        THostMark mark;
        ASSERT_TRUE(TSSTPClient::HostRunning());
        TSSTPTestHost host({Says(kOk11)});
        client.Port = host.Port();
        // Lines are joined without their CRLF, options 3 become nodescript,notranslate, and a
        // fourth argument of 1 waits for the answer.
        SSTPSendFromMain(client, "localhost", "VELK", 1, 3, "line1\r\nline2");
        EXPECT_EQ(host.Request(),
                  "SEND SSTP/1.1\r\nSender: VELK\r\nScript: line1line2\r\nOption: nodescript,notranslate\r\n"
                  "Charset: Shift_JIS\r\n\r\n");
        EXPECT_EQ(client.SSTPResult(), 200);

        // Refused before sending: the refusal is this call's result.
        SSTPSendFromMain(client, "localhost", "", 1, 0, "x");
        EXPECT_EQ(client.SSTPResult(), -1);
        EXPECT_EQ(client.SSTPResultStr(), "Senderを指定してください");
    }
    EXPECT_FALSE(TSSTPClient::HostRunning());
    // With no mark held, this call ends as -1 with WSAECONNREFUSED, so the 200 from earlier does
    // not remain.
    SSTPSendFromMain(client, "127.0.0.1", "VELK", 1, 0, "x");
    EXPECT_EQ(client.SSTPResult(), -1);
    EXPECT_EQ(client.NetworkStatus(), WSAECONNREFUSED);
}

// A send while an earlier asynchronous one runs waits for it to end first.
TEST(SSTPSendFromMain, SendAfterAnAsynchronousOneWaitsForIt)
{
    THostMark mark;
    TSSTPTestHost first({Waits(150), Says("SSTP/1.1 204 No Content\r\n\r\n")});
    TSSTPClient client;
    client.Port = first.Port();
    // A fourth argument of 0 returns while the request is still running.
    SSTPSendFromMain(client, "localhost", "VELK", 0, 0, "first");
    EXPECT_NE(client.State(), TSSTPClient::stIdle);
    TSSTPTestHost second({Says(kOk11)});
    client.Port = second.Port();
    // The second call first finishes the running request, so each host receives only its own
    // script.
    SSTPSendFromMain(client, "localhost", "VELK", 1, 0, "second");
    EXPECT_NE(first.Request().find("Script: first"), std::string::npos);
    EXPECT_NE(second.Request().find("Script: second"), std::string::npos);
    EXPECT_EQ(client.SSTPResult(), 200);
}

}  // namespace
