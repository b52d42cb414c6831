/*
 * Sends one SSTP SEND from a caller's plain parameters. It answers at once with a
 * refused-connection result when a local host shows no presence mark, and turns the client's
 * validation errors into results.
 */
#include "sstp/sstpsend.h"

#include "sstp/sstpclient.h"

#include <winsock2.h>

namespace {

// CR, LF and CRLF each end a line, and empty lines between text are kept, but a final empty line
// is not. "a\r\n\r\nb\n" gives {"a", "", "b"}.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

}  // namespace

void SSTPSendFromMain(TSSTPClient& client, const std::string& host, const std::string& sender, int wait, int optionBits,
                      const std::string& scriptText)
{
    // Checked only for the literal local names; for any other host no check is made, and the
    // connect decides.
    if ((host == "localhost" || host == "127.0.0.1") && !TSSTPClient::HostRunning()) {
        client.SetResult(TSSTPClient::resNetworkError, SSTPNetworkErrorText(WSAECONNREFUSED), WSAECONNREFUSED);
        return;
    }
    // A request still running from an earlier asynchronous send ends first,
    // so its results can never be read as this call's.
    client.WaitIdle();
    try {
        client.Host = host;
        client.Sender = sender;
        client.Script = SplitLines(scriptText);
        client.SetCommand(sstpSEND);
        TSSTPOptions options = 0;
        // Bit 1 maps to nodescript and bit 2 to notranslate; other bits are ignored.
        // sstpopAUTOCRLF is never set here, so the script lines are run together without a
        // separator.
        if (optionBits & 1)
            options |= sstpopNODESCRIPT;
        if (optionBits & 2)
            options |= sstpopNOTRANSLATE;
        client.Options = options;
        // Only 1 waits for the result; any other value returns once the request has started, and
        // the outcome comes later through Poll and OnFinish.
        if (wait == 1)
            client.ExecuteAndWait();
        else
            client.Execute();
    } catch (const ESSTPError& e) {
        // Validation errors are thrown before the client leaves the idle state, so SetResult takes
        // effect and records the error's text with network status 0.
        client.SetResult(TSSTPClient::resNetworkError, e.what(), 0);
    }
}
