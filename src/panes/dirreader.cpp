/*
 * Builds pane listings: a directory's contents, the drive and server list, a server's shares, and
 * one level of an archive tree. ReadDirectory first checks the drive or UNC path and maps failures
 * to pane status codes. It then searches dir\*.* narrowly or widely, and each result passes
 * TEntrySink's attribute and name filters before it becomes an entry. For wide searches,
 * TWidePipeline hands batches of raw results to a worker thread that converts and filters them
 * while the search goes on. TDirLister::ReadListing picks the reader by the pane's archive type
 * and path.
 */
#include "panes/dirreader.h"

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "panes/netresource.h"
#include "panes/pathutils.h"
#include "platform/sjis.h"
#include "platform/syserror.h"
#include "platform/textcase.h"

namespace {

constexpr int kBusyAfter = 100;
// Only these bits reach the attribute filter, so other bits a search reports do not affect it.
constexpr DWORD kListedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_COMPRESSED;

class TBusyScope {
public:
    explicit TBusyScope(TBusyCursor* cursor) : cursor_(cursor) {}
    ~TBusyScope()
    {
        if (cursor_ && shown_) cursor_->Restore();
    }
    void Count(int n)
    {
        // Example: the busy cursor appears when the 100th result is counted and stays until the
        // scope ends, when it is restored once.
        if (cursor_ && !shown_ && n >= kBusyAfter) {
            shown_ = true;
            cursor_->Busy();
        }
    }

private:
    TBusyCursor* cursor_;
    bool shown_ = false;
};

// A wide name in the code page, into a buffer that lives across the loop.
// "?" stands for a character the code page has no form for (never a
// look-alike, which could name another existing file).
void ConvertName(const wchar_t* w, std::string& out, bool& lossy)
{
    char buffer[MAX_PATH * 2 + 2];
    BOOL used = FALSE;
    // With WC_NO_BEST_FIT_CHARS, a character without a form becomes "?" and sets used.
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, w, -1, buffer, sizeof buffer, "?", &used);
    // A failed conversion falls back to WideToSjis, which reports lossy itself.
    if (n <= 0) {
        out = WideToSjis(w, &lossy);
        return;
    }
    // With -1 as the input length, n counts the terminating null, which is dropped here.
    out.assign(buffer, static_cast<std::size_t>(n - 1));
    lossy = used != FALSE;
}

void FillFromWide(const WIN32_FIND_DATAW& w, TFindData& d)
{
    d.attributes = w.dwFileAttributes;
    d.creationTime = w.ftCreationTime;
    d.lastAccessTime = w.ftLastAccessTime;
    d.lastWriteTime = w.ftLastWriteTime;
    d.sizeHigh = w.nFileSizeHigh;
    d.sizeLow = w.nFileSizeLow;
    bool lossy = false, shortLossy = false;
    ConvertName(w.cFileName, d.fileName, lossy);
    ConvertName(w.cAlternateFileName, d.alternateName, shortLossy);
    d.fromWide = true;
}

// One search, narrow or wide, with the same loop for both.
class TFind {
public:
    TFind(const std::string& pattern, bool wide) : wide_(wide)
    {
        // The wide search gets the pattern converted from the code page; the narrow search uses it
        // as is.
        if (wide_)
            h_ = FindFirstFileW(SjisToWide(pattern).c_str(), &w_);
        else
            h_ = FindFirstFileA(pattern.c_str(), &a_);
        // The error is captured right after the failed FindFirstFile, before another call can
        // change it.
        error_ = h_ == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    ~TFind()
    {
        if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
    }
    TFind(const TFind&) = delete;
    TFind& operator=(const TFind&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    unsigned long Error() const { return error_; }
    const WIN32_FIND_DATAW& Wide() const { return w_; }
    void Current(TFindData& d) const
    {
        if (wide_) FillFromWide(w_, d);
        else d = FindDataFromNarrow(a_);
    }
    // False both at the end of the list and on error; the reading loops stop either way.
    bool Next() { return wide_ ? FindNextFileW(h_, &w_) != 0 : FindNextFileA(h_, &a_) != 0; }

private:
    bool wide_;
    HANDLE h_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW w_;
    WIN32_FIND_DATAA a_;
    unsigned long error_ = 0;
};

// Turns search results into entries by the filters, in reading order.
class TEntrySink {
public:
    TEntrySink(const TDirFilter& filter, bool dropLinks)
        : filter_(filter), names_(filter.mask, filter.wildcard), dropLinks_(dropLinks)
    {
    }
    void Take(const TFindData& fd)
    {
        if (fd.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // "." is listed only with showCurrentDir, and dropLinks drops both "." and "..";
            // neither goes through the attribute filter.
            const bool cur = fd.fileName == ".", parent = fd.fileName == "..";
            if (cur && !filter_.showCurrentDir) return;
            if ((cur || parent) && dropLinks_) return;
            if (!cur && !parent && !filter_.attrMasks.Passes(fd.attributes & kListedAttributes)) return;
        } else if (!filter_.attrMasks.Passes(fd.attributes & kListedAttributes)) {
            return;
        }
        // MakeFoundEntry gets the number of entries kept so far.
        TFileInfo e = MakeFoundEntry(fd, listing.entries.Count());
        // Directories are never filtered by name; files are filtered unless names_.Open() is true.
        if (!e.IsDirectory() && !names_.Open() && !names_.Passes(e.LowerName())) return;
        // totalSize adds every kept entry's Size, directories included.
        listing.totalSize += e.Size;
        listing.entries.Add(std::move(e));
    }
    TListing listing;

private:
    const TDirFilter& filter_;
    const TNameFilter names_;
    bool dropLinks_;
};

// The search is the slow half of a large reading: while it goes on, a
// second thread converts the names and builds the entries of what it has
// found so far. A small directory never starts the thread.
class TWidePipeline {
public:
    explicit TWidePipeline(TEntrySink& sink) : sink_(sink) { batch_.reserve(kBatch); }
    // Also stops and joins the worker when the reading loop unwinds before Finish; a std::thread
    // destroyed while joinable would end the program.
    ~TWidePipeline()
    {
        if (worker_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(lock_);
                done_ = true;
            }
            ready_.notify_one();
            worker_.join();
        }
    }
    void Push(const WIN32_FIND_DATAW& w)
    {
        batch_.push_back(w);
        if (batch_.size() < kBatch) return;
        // The worker starts with the first full batch of 512, so a search of fewer than 512
        // results is built on the calling thread in Finish.
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        {
            std::lock_guard<std::mutex> lock(lock_);
            // The full batch is moved under the lock and a fresh one is reserved outside it, so
            // the search thread holds the lock only for the push.
            queue_.push_back(std::move(batch_));
        }
        ready_.notify_one();
        // A moved-from vector is in an unspecified state, so batch_ is replaced before reuse.
        batch_ = std::vector<WIN32_FIND_DATAW>();
        batch_.reserve(kBatch);
    }
    void Finish()
    {
        if (!worker_.joinable()) {
            Build(batch_);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(lock_);
            // The last, partial batch and done_ are set under one lock, so the worker builds every
            // batch before it stops.
            queue_.push_back(std::move(batch_));
            done_ = true;
        }
        ready_.notify_one();
        worker_.join();
        // A worker failure is rethrown on the reading thread only after the join.
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    static constexpr std::size_t kBatch = 512;

    // fd_ is reused across entries. Only one thread ever runs Build: the worker when it exists,
    // the caller otherwise.
    void Build(const std::vector<WIN32_FIND_DATAW>& batch)
    {
        for (const WIN32_FIND_DATAW& w : batch) {
            FillFromWide(w, fd_);
            sink_.Take(fd_);
        }
    }
    void Work()
    {
        // Nothing may unwind out of a thread's entry: a failure is handed
        // to the reading thread.
        try {
            for (;;) {
                std::vector<WIN32_FIND_DATAW> batch;
                {
                    std::unique_lock<std::mutex> lock(lock_);
                    // Returns only when done_ is set and the queue is empty, so every queued batch
                    // is built first.
                    ready_.wait(lock, [this] { return done_ || !queue_.empty(); });
                    if (queue_.empty()) return;
                    batch = std::move(queue_.front());
                    queue_.pop_front();
                }
                Build(batch);
            }
        } catch (...) {
            failure_ = std::current_exception();
            std::lock_guard<std::mutex> lock(lock_);
            // Batches pushed after this are never built; Finish rethrows the failure after
            // joining.
            queue_.clear();
        }
    }

    TEntrySink& sink_;
    TFindData fd_;
    std::vector<WIN32_FIND_DATAW> batch_;
    std::deque<std::vector<WIN32_FIND_DATAW>> queue_;
    std::mutex lock_;
    std::condition_variable ready_;
    bool done_ = false;
    std::exception_ptr failure_;
    std::thread worker_;
};

TListing WithStatus(int status)
{
    TListing l;
    l.status = status;
    return l;
}

std::int64_t Capacity(const std::string& root)
{
    TDiskSpace space;
    // 0 when DiskSpace fails.
    return DiskSpace(root, space) ? static_cast<std::int64_t>(space.total) : 0;
}

}  // namespace

void TWaitCursor::Busy()
{
    // A second Busy does not overwrite the saved cursor, so Restore puts back the one from before
    // the first.
    if (shown_) return;
    shown_ = true;
    replaced_ = SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
}

void TWaitCursor::Restore()
{
    if (!shown_) return;
    shown_ = false;
    SetCursor(static_cast<HCURSOR>(replaced_));
}

bool IsNTLine()
{
    // Worked out on the first call and kept in a function-local static.
    static const bool nt = (GetVersion() & 0x80000000u) == 0;
    return nt;
}

TDirFilter DirFilterOf(const TPaneState& pane)
{
    TDirFilter f;
    f.mask = pane.CurrentMask();
    f.wildcard = pane.CustData().MASKTYPE;
    f.attrMasks = pane.CurrentAttrMasks();
    f.showCurrentDir = pane.CustData().SHOWCURRENTDIR;
    f.rootProblem = pane.CustData().ROOTPROBLEM;
    return f;
}

TListing ReadDirectory(std::string_view path, const TDirFilter& filter, const TDirReadOptions& options,
                       const TNetResourceCache* net)
{
    // Lives for the whole call, covering every drive access below.
    TCriticalErrorsOff quiet;
    const std::string dir = SjisExcludeTrailingBackslash(path);
    if (IsUNCPath(path)) {
        std::string name;
        // A UNC path must be a connectable net resource the cache knows; without a cache it counts
        // as no drive.
        if (!net || !net->IsKnownNetPath(UNCRoot(path), net_usage::kConnectable, name)) return WithStatus(kPaneNoDrive);
    } else {
        if (path.size() < 2 || path[1] != ':' || !DriveExists(path[0])) return WithStatus(kPaneNoDrive);
        // The driveReady option, when given, replaces DriveReady and gets the upper-cased letter.
        const bool ready = options.driveReady ? options.driveReady(AsciiUpper(path[0])) : DriveReady(path[0]);
        if (!ready) return WithStatus(kPaneNotReady);
    }
    // A name with a wildcard would be searched as a pattern: it names no
    // directory.
    if (SjisFindFirstOf(dir, "*?") != std::string::npos || !DirectoryExists(dir.size() == 2 ? dir + "\\" : dir))
        return WithStatus(kPaneNotExist);

    // isRoot also covers a bare "C:" left after the trailing backslash is removed. At a root
    // without rootProblem, "." and ".." are dropped.
    const bool isRoot = IsDriveRoot(path) || (dir.size() == 2 && dir[1] == ':');
    const bool dropLinks = isRoot && !filter.rootProblem;

    TFind find(dir + "\\*.*", options.wideFind);
    if (!find.Valid()) {
        const unsigned long e = find.Error();
        // An empty search gives an empty listing with the default status, not an error.
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_NO_MORE_FILES) return TListing();  // nothing in it
        return WithStatus(e == ERROR_NOT_READY ? kPaneNotReady : kPaneNotExist);
    }
    TBusyScope busy(options.busy);
    TEntrySink sink(filter, dropLinks);
    int count = 0;
    // Example: 1500 wide results push two full batches to the worker during the search, and the
    // worker builds the remaining 476 once Finish queues them.
    if (options.wideFind) {
        TWidePipeline pipeline(sink);
        do {
            busy.Count(++count);
            pipeline.Push(find.Wide());
        } while (find.Next());
        pipeline.Finish();
    } else {
        TFindData fd;
        do {
            busy.Count(++count);
            find.Current(fd);
            sink.Take(fd);
        } while (find.Next());
    }
    // Moved out only after any worker thread has been joined.
    return std::move(sink.listing);
}

TListing ReadDriveList(const TNetResourceCache* net)
{
    TCriticalErrorsOff quiet;
    TListing listing;
    const DWORD drives = GetLogicalDrives();
    // Bit i of GetLogicalDrives is drive 'A' + i. Each drive's capacity is asked, and servers from
    // the cache follow the drives in ListIndex order.
    for (int i = 0; i < 26; ++i) {
        if (!((drives >> i) & 1)) continue;
        const std::string root = std::string(1, static_cast<char>('A' + i)) + ":\\";
        TFileInfo e = MakeDriveEntry(root, Capacity(root));
        e.ListIndex = listing.entries.Count();
        listing.entries.Add(std::move(e));
    }
    if (net) {
        for (int i = 0; i < net->Count(); ++i) {
            const TNetResourceObj& o = net->Object(i);
            if (o.displayType != kNetDisplayServer) continue;
            TFileInfo e = MakeServerEntry(o.remoteName);
            e.ListIndex = listing.entries.Count();
            listing.entries.Add(std::move(e));
        }
    }
    return listing;
}

TListing ReadShareList(std::string_view serverPath, const TNetResourceCache* net)
{
    TCriticalErrorsOff quiet;
    TListing listing;
    if (!net) return listing;
    const std::string server = SjisExcludeTrailingBackslash(serverPath);
    const std::string prefix = server + "\\";
    for (int i = 0; i < net->Count(); ++i) {
        const TNetResourceObj& o = net->Object(i);
        const std::string& name = o.remoteName;
        if (SameFileName(name, server) || name.size() <= prefix.size()) continue;
        if (!SameFileName(std::string_view(name).substr(0, prefix.size()), prefix)) continue;
        if (!(o.usage & net_usage::kConnectable)) continue;
        TFileInfo e = MakeShareEntry(name, Capacity(name + "\\"));
        e.ListIndex = listing.entries.Count();
        listing.entries.Add(std::move(e));
    }
    return listing;
}

TListing ReadArchiveLevel(const TUBoxArcList& tree, std::string_view innerPath, const TDirFilter& filter)
{
    TListing listing;
    const TUBoxArcList* level = tree.FindLevel(innerPath);
    // An inner path with no level yields an empty listing, without even "..".
    if (!level) return listing;
    const TNameFilter names(filter.mask, filter.wildcard);
    if (filter.showCurrentDir) {
        TFileInfo cur = MakeCurDirEntry();
        cur.ListIndex = 0;
        listing.entries.Add(std::move(cur));
    }
    TFileInfo parent = MakeParentDirEntry();
    // ".." gets index 1 even when "." is absent; archive nodes keep the ListIndex the tree gives
    // them.
    parent.ListIndex = 1;
    listing.entries.Add(std::move(parent));
    for (int i = 0; i < level->Count(); ++i) {
        const TArcFileInfo& node = level->Node(i);
        if (!node.IsDirectory() && !names.Passes(node.LowerName())) continue;
        TFileInfo copy = static_cast<const TFileInfo&>(node);
        // Marks held in the tree are not carried into the listing, and only files count toward
        // totalSize.
        copy.Marked = false;
        if (!copy.IsDirectory()) listing.totalSize += copy.Size;
        listing.entries.Add(std::move(copy));
    }
    return listing;
}

std::string ArchiveLibraryName(int arcType)
{
    static const char* const names[] = {"UNLHA32.DLL", "UNZIP32.DLL", "TAR32.DLL", "UNARJ32J.DLL", "CAB32.DLL",
                                        "UNRAR32.DLL", "BGA32.DLL",   "UnGCA32.DLL", "7-zip32.DLL", "UnIso32.DLL"};
    // arcType 1 to 10 picks the names in order; any other value gives an empty string.
    return arcType >= 1 && arcType <= 10 ? names[arcType - 1] : std::string();
}

void TNoArchiveLibraries::ReadArchive(const std::string&, int arcType, TUBoxArcList&, std::string&)
{
    // Always throws: an unknown type is named by its number, and a known one by its library name
    // with the system's module-not-found message.
    const std::string name = ArchiveLibraryName(arcType);
    if (name.empty()) throw std::runtime_error("unknown archive type " + std::to_string(arcType));
    throw std::runtime_error(name + "をロードできません\r\n" + SysErrorMessage(ERROR_MOD_NOT_FOUND));
}

TListing TDirLister::ReadListing(const TPaneState& pane)
{
    const std::string& path = pane.PanePath();
    // Archive panes are read from the cached tree whatever the path; an empty path gives
    // kPaneNothing.
    if (pane.ArcType() != 0) return ReadArchiveLevel(pane.ArcTree(), pane.ArcInnerPath(), DirFilterOf(pane));
    if (path.empty()) return WithStatus(kPaneNothing);
    if (IsDriveListPath(path)) return ReadDriveList(net_);
    if (IsServerPath(path)) return ReadShareList(path, net_);
    return ReadDirectory(path, DirFilterOf(pane), options_, net_);
}
