#pragma once
// Icons of pane rows. Asking the shell for an icon is slow, so lookups go
// through caches keyed by extension, by full path or by a kind word, and the
// caches are trimmed by use whenever a pane changes directory. Every shell
// call goes through TIconShell so that tests count them.

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct TIconInfo {
    int overlay = -1;     // overlay index, -1 when none
    int image = -1;       // index into the system image list, -1 when no icon
    double lastUse = 0;   // days since 1899-12-30
    int useCount = 1;
    std::string key;
};

class EIconHashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One open-addressing table of 16384 slots (rotation hash, probe step 4211).
class TIconHash {
public:
    TIconHash();
    int Count() const { return count_; }
    TIconInfo* Find(std::string_view key);
    void Add(TIconInfo info);  // raises EIconHashError
    void Collect(std::vector<TIconInfo*>& out);

private:
    std::vector<std::unique_ptr<TIconInfo>> slots_;
    int count_ = 0;
};

// Tables chained: a new record goes into the last table, a new table is
// started when the last one holds more than 4096 records.
class TIconHashTbl {
public:
    TIconHashTbl();
    TIconInfo* Find(std::string_view key);
    void Add(TIconInfo info);
    int Count() const;
    int TableCount() const { return static_cast<int>(tables_.size()); }
    void Collect(std::vector<TIconInfo*>& out);

private:
    std::vector<std::unique_ptr<TIconHash>> tables_;
};

// The shell's icon services and the clock, as the caches use them.
class TIconShell {
public:
    virtual ~TIconShell() = default;
    // System image index of a path's icon, or -1.
    virtual int FileIcon(const std::string& path, bool large) = 0;
    // Index with the overlay in its top byte; false when the call fails.
    virtual bool FileIconWithOverlay(const std::string& path, bool large, int& packed) = 0;
    // The recycle bin folder object's icon, or -1.
    virtual int RecycleBinIcon(bool large) = 0;
    virtual HIMAGELIST SystemImageList(bool large) = 0;
    virtual int ShellMajorVersion() = 0;
    virtual double Now() = 0;
    // A fresh temporary file name with the given prefix (the file is
    // created by the system); empty when none can be made.
    virtual std::string TempFileName(const std::string& prefix) = 0;
};

class TWinIconShell : public TIconShell {
public:
    int FileIcon(const std::string& path, bool large) override;
    bool FileIconWithOverlay(const std::string& path, bool large, int& packed) override;
    int RecycleBinIcon(bool large) override;
    HIMAGELIST SystemImageList(bool large) override;
    int ShellMajorVersion() override;
    double Now() override;
    std::string TempFileName(const std::string& prefix) override;
};

class TIconCache {
public:
    TIconCache() : chain_(std::make_unique<TIconHashTbl>()) {}
    // The record, touched (last use now, use count + 1 below 10000).
    TIconInfo* Find(std::string_view key, double now);
    TIconInfo* Peek(std::string_view key) { return chain_->Find(key); }
    void Add(TIconInfo info) { chain_->Add(std::move(info)); }
    void AddCopy(const TIconInfo& info) { chain_->Add(info); }
    int Count() const { return chain_->Count(); }
    void Clear() { chain_ = std::make_unique<TIconHashTbl>(); }
    // Keeps the best `keep` records by last use + use count x 15 seconds,
    // their use counts damped.
    void Trim(int keep);
    void Collect(std::vector<TIconInfo*>& out) { chain_->Collect(out); }

private:
    std::unique_ptr<TIconHashTbl> chain_;
};

enum TIconKind { ikExt, ikPath, ikDir, ikOverlay, ikGeneric, ikKinds };

// What a row should show: an image (and overlay) of the system image list
// of the size, or nothing.
struct TIconChoice {
    bool draw = false;
    int image = -1;
    int overlay = -1;
    bool useBackground = false;  // drawn with the row's fill colour as background
};

struct TIconEntry {
    std::string path;   // full path; for drives and servers the entry's name
    bool large = false;
    bool directory = false;
    bool container = false;  // server, share or directory
    bool device = false;     // server, share or drive
    bool drive = false;
    bool inArchive = false;
    bool server = false;     // a server path (\\SRV)
    bool recycleBin = false; // a recycle bin folder
};

class TIconCaches {
public:
    explicit TIconCaches(TIconShell& shell) : shell_(shell) {}

    TIconChoice Choose(const TIconEntry& entry);
    // Draws the row's icon centred between rowTop and rowBottom; never raises.
    void DrawEntryIcon(HDC dc, COLORREF fill, const TIconEntry& entry, int x, int rowTop, int rowBottom);

    void SetIconCacheValues(int limit, int min);
    void GetIconCacheValues(int& limit, int& min) const { limit = limit_, min = min_; }
    void ClearIconCache(int bits);
    // True when the mode changed (the panes are then repainted).
    bool SetIconOverlay(bool on);
    bool IconOverlay() const { return overlay_; }
    void SetNoIconDrive(std::string_view text) { noIcon_ = DriveList(text); }
    void SetNoExeIconDrive(std::string_view text) { noExeIcon_ = DriveList(text); }
    void SetNoIconCachingDrive(std::string_view text) { noCaching_ = DriveList(text); }
    const std::string& NoIconDrive() const { return noIcon_; }
    void TrimIconCaches();

    TIconCache& Cache(TIconKind kind, bool large) { return caches_[kind][large ? 1 : 0]; }

    static std::string DriveList(std::string_view text);
    static bool InDriveList(std::string_view path, const std::string& list);
    // The key of an archive member's icon: "DIRECTORY", the upper-cased
    // extension or "NOEXT".
    static std::string GenericKey(std::string_view path, bool directory);
    // Whether an extension may become part of a file name in the temporary
    // folder: no stream, separator, wildcard or control characters.
    static bool SafeExtension(std::string_view ext);

private:
    TIconChoice NormalIcon(const TIconEntry& e);
    TIconChoice OverlayIcon(const TIconEntry& e);
    TIconChoice GenericIcon(const TIconEntry& e);
    bool GenericLookup(const std::string& key, bool large, TIconInfo& rec);

    TIconShell& shell_;
    TIconCache caches_[ikKinds][2];
    int limit_ = 3000, min_ = 300;
    bool overlay_ = false;
    std::string noIcon_, noExeIcon_, noCaching_;
};
