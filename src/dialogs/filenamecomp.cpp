/*
 * Builds and cycles the completions of a typed path. Start sorts the prefix into a kind with
 * KindOf and fills the candidate list either from the network cache (servers or shares) or from a
 * directory search. Next and Prev then step round that list and wrap at its ends. Complete chooses
 * between the two by comparing the text and flags with those of the last Start, so a caller must
 * pass the same prefix on each press to keep cycling.
 */
#include "dialogs/filenamecomp.h"

#include <windows.h>

#include "panes/pathutils.h"
#include "platform/sjis.h"

namespace {

enum class TPrefixKind { Servers, Shares, Files };

// By the backslashes after the leading two: "\\" and "\\srv" list servers,
// "\\srv\" and "\\srv\sh" shares, anything deeper or local files.
TPrefixKind KindOf(const std::string& p)
{
    // Anything that does not begin with two backslashes, a one-character text included, is an
    // ordinary path.
    if (p.size() < 2 || p[0] != '\\' || p[1] != '\\') return TPrefixKind::Files;
    std::string rest = p.substr(2);
    int slashes = CountBackslashes(rest);
    if (slashes == 0) return TPrefixKind::Servers;
    if (slashes == 1) return TPrefixKind::Shares;
    return TPrefixKind::Files;
}

// Case-insensitive through SjisUpperCase, so "abc" and "ABC" count as one name.
bool SameFileName(const std::string& a, const std::string& b) { return SjisUpperCase(a) == SjisUpperCase(b); }

}  // namespace

void TFilenameComp::Reset()
{
    list_.clear();
    index_ = -1;
    prefix_.clear();
    flags_ = 0;
    started_ = false;
}

std::string TFilenameComp::Complete(const std::string& text, int flags, bool forward)
{
    // A changed flag set starts afresh even when the text is unchanged.
    bool inCycle = started_ && flags == flags_ && SameFileName(text, prefix_);
    if (!inCycle) return Start(text, flags);
    return forward ? Next() : Prev();
}

std::string TFilenameComp::Start(const std::string& prefix, int flags)
{
    list_.clear();
    index_ = -1;
    prefix_ = prefix;
    flags_ = flags;
    started_ = true;
    // started_ stays true with an empty list, so a repeated empty text goes to Next or Prev, which
    // give empty results, and the list is not rebuilt.
    if (prefix.empty()) return {};
    switch (KindOf(prefix)) {
    case TPrefixKind::Servers:
        // When the flags do not allow the prefix's kind, the list stays empty; there is no
        // fallback to files.
        if (flags & cfServers) AddNet(prefix, true);
        break;
    case TPrefixKind::Shares:
        if (flags & cfShares) AddNet(prefix, false);
        break;
    case TPrefixKind::Files: AddFiles(prefix, flags); break;
    }
    if (list_.empty()) return {};
    index_ = 0;
    return list_[0];
}

void TFilenameComp::AddNet(const std::string& prefix, bool servers)
{
    if (!net_) return;
    for (const TNetCacheEntry& e : net_->CachedResources()) {
        // Server completion keeps only entries marked as servers; share completion keeps only the
        // connectable ones.
        if (servers ? !e.server : !e.connectable) continue;
        if (e.remoteName.size() < prefix.size()) continue;
        // Servers are matched case-sensitively, shares with SameFileName.
        bool match = servers ? e.remoteName.compare(0, prefix.size(), prefix) == 0
                             : SameFileName(e.remoteName.substr(0, prefix.size()), prefix);
        if (match) list_.push_back(e.remoteName);
    }
}

void TFilenameComp::AddFiles(const std::string& prefix, int flags)
{
    TCriticalErrorsOff quiet;
    std::string dir = SjisExtractFilePath(prefix);
    WIN32_FIND_DATAA fd;
    std::string pattern = prefix + "*.*";
    HANDLE h = FindFirstFileExA(pattern.c_str(), FindExInfoStandard, &fd, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return;
    const DWORD wanted = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                         FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL;
    // When neither cfFiles nor cfDirectories is set, both are listed. For example, flags
    // cfShares|cfServers (24) list files and directories.
    bool files = (flags & cfFiles) || !(flags & (cfFiles | cfDirectories));
    bool dirs = (flags & cfDirectories) || !(flags & (cfFiles | cfDirectories));
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        // Skips entries that carry the device attribute.
        if (fd.dwFileAttributes & ~wanted & (FILE_ATTRIBUTE_DEVICE)) continue;
        bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isDir ? !dirs : !files) continue;
        list_.push_back(dir + name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

std::string TFilenameComp::Next()
{
    if (list_.empty()) return {};
    // Wraps forward: with three candidates, index 2 goes to 0.
    index_ = index_ + 1 >= static_cast<int>(list_.size()) ? 0 : index_ + 1;
    return list_[static_cast<std::size_t>(index_)];
}

std::string TFilenameComp::Prev()
{
    if (list_.empty()) return {};
    // Wraps backward: index 0, or -1 before any Start, goes to the last candidate.
    index_ = index_ <= 0 ? static_cast<int>(list_.size()) - 1 : index_ - 1;
    return list_[static_cast<std::size_t>(index_)];
}
