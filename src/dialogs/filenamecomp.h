#pragma once
// Completion of a partly typed path: the first press lists every name that
// begins with the text and gives the first; further presses cycle.

#include <string>
#include <vector>

// A resource the network cache knows, as completion needs it.
struct TNetCacheEntry {
    std::string remoteName;  // "\\server" or "\\server\share"
    bool server = false;     // displayed as a server
    bool connectable = false;
};

// The network resource cache as completion reads it (the network layer
// provides it; tests give a list).
class TNetCompletionSource {
public:
    virtual ~TNetCompletionSource() = default;
    virtual std::vector<TNetCacheEntry> CachedResources() const = 0;
};

enum TCompletionFlags : int {
    cfFiles = 1,
    cfDirectories = 2,  // 0 or both: files and directories
    cfShares = 8,
    cfServers = 0x10,
};

class TFilenameComp {
public:
    explicit TFilenameComp(const TNetCompletionSource* net = nullptr) : net_(net) {}
    virtual ~TFilenameComp() = default;

    virtual std::string Next();
    virtual std::string Prev();
    virtual std::string Start(const std::string& prefix, int flags);
    // A new list when the text (compared as a file name) or the flags
    // changed, else the next or previous candidate.
    std::string Complete(const std::string& text, int flags, bool forward);
    void Reset();

    const std::vector<std::string>& Candidates() const { return list_; }
    int Index() const { return index_; }
    const std::string& Prefix() const { return prefix_; }

private:
    void AddNet(const std::string& prefix, bool servers);
    void AddFiles(const std::string& prefix, int flags);
    const TNetCompletionSource* net_;
    std::vector<std::string> list_;
    int index_ = -1;
    std::string prefix_;
    int flags_ = 0;
    bool started_ = false;
};
