#pragma once
// Stand-ins the file operation tests drive the engine with: a file system
// over the real one that fails a chosen call, a scripted answerer for the
// prompts and a sink that records what the dialog would show and asks for
// a stop at a chosen moment.

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fileops/fileopsink.h"
#include "fileops/filesystem.h"
#include "fileops/prompts.h"

enum TFaultOp {
    opOpenRead, opCreateNew, opRead, opWrite, opMove, opDeleteFile, opRemoveDir, opCreateDir,
    opSetTimes, opSetAttributes, opList, opAttributes, opCount
};

struct TFault {
    TFaultOp op = opRead;
    int nth = 1;           // which call of the op (counted over matching paths); 0: every call
    DWORD error = 0;       // the error to answer
    bool shortTransfer = false;  // Read or Write: succeed with half the bytes
    bool vanish = false;   // the path's file disappears just before the call
    std::string vanishPath;  // with vanish: this file disappears instead
    std::string pathPart;  // only calls on paths that contain it count
};

// A call that fails with the error (every call when nth is 0).
TFault FailCall(TFaultOp op, int nth, DWORD error, const std::string& pathPart = "");

class TFaultFileSystem : public TFileSystem {
public:
    std::vector<TFault> faults;
    std::map<std::string, DWORD> serials;  // path prefix -> volume serial
    std::set<std::string> reparse;         // paths described as links
    std::set<std::string> shortNameVolumes;  // path prefixes of 8.3-only volumes
    int calls[opCount] = {};
    std::vector<std::string> listed;       // every directory listed
    std::vector<std::string> vanished;     // paths a fault removed

    DWORD Attributes(const std::string& path, DWORD& attr) override;
    DWORD Facts(const std::string& path, TFileFacts& facts) override;
    DWORD SetAttributes(const std::string& path, DWORD attr) override;
    DWORD SetTimes(const std::string& path, const FILETIME* c, const FILETIME* a, const FILETIME* w) override;
    DWORD OpenRead(const std::string& path, TFsHandle& h) override;
    DWORD CreateNew(const std::string& path, TFsHandle& h) override;
    DWORD HandleFacts(TFsHandle h, TFileFacts& facts) override;
    DWORD Read(TFsHandle h, void* buf, DWORD n, DWORD& got) override;
    DWORD Write(TFsHandle h, const void* buf, DWORD n, DWORD& put) override;
    DWORD SetHandleTimes(TFsHandle h, const FILETIME* c, const FILETIME* a, const FILETIME* w) override;
    void Close(TFsHandle h) override;
    DWORD DeleteFile(const std::string& path) override;
    DWORD RemoveDir(const std::string& path) override;
    DWORD CreateDir(const std::string& path) override;
    DWORD Move(const std::string& from, const std::string& to, bool replace) override;
    DWORD List(const std::string& dir, std::vector<TDirEntry>& entries) override;
    DWORD VolumeSerial(const std::string& path, DWORD& serial) override;
    bool ShortNameVolume(const std::string& path) override;
    std::string ShortName(const std::string& path) override;

private:
    // The fault that hits this call, if any.
    const TFault* Hit(TFaultOp op, const std::string& path);
    TWinFileSystem real_;
    int matching_[opCount] = {};
};

struct TAskedPrompt {
    TPromptRequest request;
    TPromptReply reply;
};

class TScriptedPrompts : public TFileOpPrompts {
public:
    // Replies given in order; when none is left, the kind's default.
    std::deque<TPromptReply> script;
    std::map<TPromptKind, TPromptReply> defaults;
    std::deque<std::string> names;  // answers of the name input; none left: cancelled
    std::vector<TAskedPrompt> asked;
    std::vector<TNameInput> inputs;
    std::vector<std::string> messages;

    TPromptReply Ask(const TPromptRequest& request) override;
    bool InputName(const TNameInput& input, std::string& text) override;
    void Message(const std::string& text) override;
    int Count(TPromptKind kind) const;
};

class TRecordingSink : public TFileOpSink {
public:
    int stopAtPump = 0;  // 0: never
    int pumps = 0;
    int shows = 0;
    int lastPosition = -1;
    std::vector<std::string> outcomes;
    void Started(TFileOpMode) override {}
    void Show(const std::string&, const std::string&, int position) override
    {
        ++shows;
        lastPosition = position;
    }
    bool Pump() override { return ++pumps >= stopAtPump && stopAtPump > 0; }
    void Finished(const std::string& outcome) override { outcomes.push_back(outcome); }
};
