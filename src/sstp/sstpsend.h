#pragma once
// The main window's SSTP send, as the script builtin asks for it.

#include <string>

class TSSTPClient;

// Option bits of the builtin: 1 no description, 2 no translation.
// Sends the script text (split into lines) as a SEND request, waiting for the
// answer when wait is 1. Errors of the request are results, never
// exceptions: afterwards SSTPResult/SSTPResultStr always describe this call
// (a host that is not running gives the network error of a refused
// connection; a refused request gives -1 and the refusal's text).
void SSTPSendFromMain(TSSTPClient& client, const std::string& host, const std::string& sender, int wait, int optionBits,
                      const std::string& scriptText);
