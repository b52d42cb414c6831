#pragma once
// Runs a shell script (bash) as a program of the host system from a
// benchmark under Wine. Wine neither connects such a program to our pipes
// nor lets us wait for it, so the script's output comes back through a
// file under /tmp (drive Z:), and a second file tells it is done.

#include <string>

// What the script wrote to standard output and standard error; empty with
// `ok` false when it did not finish within the time.
struct THostScriptResult {
    bool ok = false;
    std::string output;
};

THostScriptResult RunHostScript(const std::string& script, int timeoutSeconds = 300);

// A path of the host system written into a host script, as this program sees it.
std::string HostPathHere(const std::string& unixPath);

// A new file name under the host's /tmp for this process.
std::string HostTempFile(const std::string& stem);
