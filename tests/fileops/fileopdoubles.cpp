/*
 * Wraps the real Windows file system so that tests can make a chosen call fail. Each wrapped
 * method first asks Hit whether a fault matches. If that fault carries an error, the method
 * returns the error; otherwise it forwards to real_. Paths listed in reparse get the link
 * attribute added, and volume serials and short-name answers come from prefix tables before
 * falling back to the real volume. Hit counts calls per op and can delete a file just before the
 * call. The scripted prompt answerer replies from its queue, then from per-kind defaults, then
 * with a fixed answer, and records every request it gets.
 */
#include "fileopdoubles.h"

#include "platform/textcase.h"

// Faults are checked in vector order and the first one that matches wins. matching_ is bumped each
// time a fault passes the path filter, before the nth check. So with a single fault of nth 2, the
// first matching call gives n=1 and is skipped, and the second gives n=2 and hits.
const TFault* TFaultFileSystem::Hit(TFaultOp op, const std::string& path)
{
    ++calls[op];
    for (const TFault& f : faults) {
        if (f.op != op) continue;
        if (!f.pathPart.empty() && path.find(f.pathPart) == std::string::npos) continue;
        const int n = ++matching_[op];
        if (f.nth != 0 && f.nth != n) continue;
        // The attributes are reset first so that a read-only file can still be removed. Both a
        // file delete and a directory removal are tried, because the path may be either, and their
        // results are ignored. A vanish fault with error 0 is still returned, so the caller
        // forwards to the real call, which then finds the file gone.
        const std::string& gone = f.vanishPath.empty() ? path : f.vanishPath;
        if (f.vanish && !gone.empty()) {
            vanished.push_back(gone);
            SetFileAttributesW(SjisToWide(gone).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(SjisToWide(gone).c_str());
            RemoveDirectoryW(SjisToWide(gone).c_str());
        }
        return &f;
    }
    return nullptr;
}

TFault FailCall(TFaultOp op, int nth, DWORD error, const std::string& pathPart)
{
    TFault f;
    f.op = op;
    f.nth = nth;
    f.error = error;
    f.pathPart = pathPart;
    return f;
}

DWORD TFaultFileSystem::Attributes(const std::string& path, DWORD& attr)
{
    if (const TFault* f = Hit(opAttributes, path); f && f->error) return f->error;
    DWORD err = real_.Attributes(path, attr);
    if (!err && reparse.count(path)) attr |= FILE_ATTRIBUTE_REPARSE_POINT;
    return err;
}

// Facts has no fault hook: only the reparse flag is added on success.
DWORD TFaultFileSystem::Facts(const std::string& path, TFileFacts& facts)
{
    DWORD err = real_.Facts(path, facts);
    if (!err && reparse.count(path)) facts.attr |= FILE_ATTRIBUTE_REPARSE_POINT;
    return err;
}

DWORD TFaultFileSystem::SetAttributes(const std::string& path, DWORD attr)
{
    if (const TFault* f = Hit(opSetAttributes, path); f && f->error) return f->error;
    return real_.SetAttributes(path, attr);
}

DWORD TFaultFileSystem::SetTimes(const std::string& path, const FILETIME* c, const FILETIME* a, const FILETIME* w)
{
    if (const TFault* f = Hit(opSetTimes, path); f && f->error) return f->error;
    return real_.SetTimes(path, c, a, w);
}

DWORD TFaultFileSystem::OpenRead(const std::string& path, TFsHandle& h)
{
    if (const TFault* f = Hit(opOpenRead, path); f && f->error) return f->error;
    return real_.OpenRead(path, h);
}

DWORD TFaultFileSystem::CreateNew(const std::string& path, TFsHandle& h)
{
    if (const TFault* f = Hit(opCreateNew, path); f && f->error) return f->error;
    return real_.CreateNew(path, h);
}

DWORD TFaultFileSystem::HandleFacts(TFsHandle h, TFileFacts& facts) { return real_.HandleFacts(h, facts); }

DWORD TFaultFileSystem::Read(TFsHandle h, void* buf, DWORD n, DWORD& got)
{
    // Read and Write pass an empty path, so a fault with a non-empty pathPart never matches them.
    // A short transfer asks the real read for half the bytes, for example 32768 of 65536.
    const TFault* f = Hit(opRead, "");
    if (f && f->error) return f->error;
    return real_.Read(h, buf, f && f->shortTransfer ? n / 2 : n, got);
}

DWORD TFaultFileSystem::Write(TFsHandle h, const void* buf, DWORD n, DWORD& put)
{
    const TFault* f = Hit(opWrite, "");
    // Before failing, the write puts a third of the request on disk, for example 21845 of 65536
    // bytes, and reports that count through put.
    if (f && f->error) {
        // A full disk takes what fits before it refuses.
        DWORD part = 0;
        real_.Write(h, buf, n / 3, part);
        put = part;
        return f->error;
    }
    return real_.Write(h, buf, f && f->shortTransfer ? n / 2 : n, put);
}

DWORD TFaultFileSystem::SetHandleTimes(TFsHandle h, const FILETIME* c, const FILETIME* a, const FILETIME* w)
{
    return real_.SetHandleTimes(h, c, a, w);
}

void TFaultFileSystem::Close(TFsHandle h) { real_.Close(h); }

DWORD TFaultFileSystem::DeleteFile(const std::string& path)
{
    if (const TFault* f = Hit(opDeleteFile, path); f && f->error) return f->error;
    return real_.DeleteFile(path);
}

DWORD TFaultFileSystem::RemoveDir(const std::string& path)
{
    if (const TFault* f = Hit(opRemoveDir, path); f && f->error) return f->error;
    return real_.RemoveDir(path);
}

DWORD TFaultFileSystem::CreateDir(const std::string& path)
{
    if (const TFault* f = Hit(opCreateDir, path); f && f->error) return f->error;
    return real_.CreateDir(path);
}

DWORD TFaultFileSystem::Move(const std::string& from, const std::string& to, bool replace)
{
    if (const TFault* f = Hit(opMove, from); f && f->error) return f->error;
    return real_.Move(from, to, replace);
}

DWORD TFaultFileSystem::List(const std::string& dir, std::vector<TDirEntry>& entries)
{
    listed.push_back(dir);
    if (const TFault* f = Hit(opList, dir); f && f->error) return f->error;
    DWORD err = real_.List(dir, entries);
    for (TDirEntry& e : entries)
        if (reparse.count(dir + "\\" + e.name)) e.attr |= FILE_ATTRIBUTE_REPARSE_POINT;
    return err;
}

// std::map iterates in key order and the comparison is case-sensitive, so among overlapping
// prefixes the shortest one matches first.
DWORD TFaultFileSystem::VolumeSerial(const std::string& path, DWORD& serial)
{
    for (const auto& [prefix, s] : serials)
        if (path.compare(0, prefix.size(), prefix) == 0) {
            serial = s;
            return 0;
        }
    return real_.VolumeSerial(path, serial);
}

bool TFaultFileSystem::ShortNameVolume(const std::string& path)
{
    for (const std::string& prefix : shortNameVolumes)
        if (path.compare(0, prefix.size(), prefix) == 0) return true;
    return real_.ShortNameVolume(path);
}

std::string TFaultFileSystem::ShortName(const std::string& path) { return real_.ShortName(path); }

// The script takes priority over the defaults. With neither available, a failure prompt gets
// answer 3 and every other kind gets 1. Each request is logged together with the reply it got.
TPromptReply TScriptedPrompts::Ask(const TPromptRequest& request)
{
    TPromptReply reply;
    if (!script.empty()) {
        reply = script.front();
        script.pop_front();
    } else if (auto it = defaults.find(request.kind); it != defaults.end()) {
        reply = it->second;
    } else {
        reply.answer = request.kind == pkFailure ? 3 : 1;
    }
    asked.push_back({request, reply});
    return reply;
}

// An empty names queue counts as a cancelled input; the request is still recorded.
bool TScriptedPrompts::InputName(const TNameInput& input, std::string& text)
{
    inputs.push_back(input);
    if (names.empty()) return false;
    text = names.front();
    names.pop_front();
    return true;
}

void TScriptedPrompts::Message(const std::string& text) { messages.push_back(text); }

int TScriptedPrompts::Count(TPromptKind kind) const
{
    int n = 0;
    for (const TAskedPrompt& a : asked) n += a.request.kind == kind;
    return n;
}
