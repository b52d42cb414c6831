#pragma once
// Fills a pane from the file system: a directory (narrow or wide search),
// the drive list, a server's shares, or a directory of an archive already
// read into the pane's archive tree; with the pane's name and attribute
// filters. Reads never sort (the pane sorts once) and never touch a window.

#include <functional>
#include <string>
#include <string_view>

#include "panes/namefilter.h"
#include "panes/panestate.h"

class TNetResourceCache;

// The mouse cursor while a long reading runs; the main window provides it.
class TBusyCursor {
public:
    virtual ~TBusyCursor() = default;
    virtual void Busy() = 0;     // from the 100th entry on
    virtual void Restore() = 0;  // when the reading ends, also on failure
};

// The system's hourglass, shown on the calling thread until Restore puts
// back the cursor it replaced; what the main window gives its lister.
class TWaitCursor : public TBusyCursor {
public:
    void Busy() override;
    void Restore() override;

private:
    void* replaced_ = nullptr;
    bool shown_ = false;
};

// True on the Windows NT line, where directories are searched in wide form.
bool IsNTLine();

struct TDirReadOptions {
    bool wideFind = IsNTLine();
    TBusyCursor* busy = nullptr;
    // Whether a drive letter answers a size query; a seam for drives that
    // are not ready.
    std::function<bool(char)> driveReady;
};

// What a directory reading needs of the pane.
struct TDirFilter {
    std::string mask = ".+";
    bool wildcard = false;
    TAttrMaskList attrMasks;
    bool showCurrentDir = true;
    bool rootProblem = true;
};
TDirFilter DirFilterOf(const TPaneState& pane);

// A directory by the filter; the status tells a missing drive (2), a drive
// without medium (3) or a missing directory (4).
TListing ReadDirectory(std::string_view path, const TDirFilter& filter, const TDirReadOptions& options = {},
                       const TNetResourceCache* net = nullptr);
// Every drive letter of the system, then the cached servers.
TListing ReadDriveList(const TNetResourceCache* net);
// The connectable shares of the server "\\name".
TListing ReadShareList(std::string_view serverPath, const TNetResourceCache* net);
// The directory innerPath of an archive tree ("." unless the filter hides
// it, then ".." always).
TListing ReadArchiveLevel(const TUBoxArcList& tree, std::string_view innerPath, const TDirFilter& filter);

// Reads a whole archive into a tree through the archiver library of its
// type (1 LZH ... 10 ISO).
class TArchiveSource {
public:
    virtual ~TArchiveSource() = default;
    // Fills tree (AddPath, reading positions as ListIndex) and typeName;
    // raises std::runtime_error with the library's message when it cannot
    // be used.
    virtual void ReadArchive(const std::string& archivePath, int arcType, TUBoxArcList& tree,
                             std::string& typeName) = 0;
};

// What the panes have while no archiver library is bound: every type
// answers as a library that cannot be loaded.
class TNoArchiveLibraries : public TArchiveSource {
public:
    void ReadArchive(const std::string& archivePath, int arcType, TUBoxArcList& tree, std::string& typeName) override;
};
// The library file of an archive type; empty for an unknown type.
std::string ArchiveLibraryName(int arcType);

// The lister of a pane: drive list, share list or directory by PanePath,
// or the current directory of the archive tree when the pane shows one.
class TDirLister : public TPaneLister {
public:
    explicit TDirLister(const TNetResourceCache* net = nullptr, TDirReadOptions options = {})
        : net_(net), options_(std::move(options))
    {
    }
    TListing ReadListing(const TPaneState& pane) override;
    const TDirReadOptions& Options() const { return options_; }
    TDirReadOptions& Options() { return options_; }
    const TNetResourceCache* Net() const { return net_; }
    // The program's network cache, given once it exists.
    void SetNet(const TNetResourceCache* net) { net_ = net; }

private:
    const TNetResourceCache* net_;
    TDirReadOptions options_;
};
