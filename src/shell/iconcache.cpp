/*
 * Turns pane rows into system image list indexes and draws them, with results cached by kind and
 * icon size. Each cache is a chain of open-addressing hash tables, and trimming rebuilds a cache
 * from its best-scored records. Choose picks one of three lookups: by archive kind word, by path
 * with overlay, or by extension, path or container word. The drive lists set by the caller's text
 * decide which paths get no icon, no per-file icon or no caching. Every shell and clock call goes
 * through the TIconShell member.
 */
#include "shell/iconcache.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>

#include "platform/rotationhash.h"
#include "platform/sjis.h"

namespace {

// The slot count is a power of two so that a mask replaces the modulo in Next.
constexpr int kSlots = 0x4000;
// The step is odd and so coprime with 16384; probing visits every slot once before it comes back
// home.
constexpr int kProbeStep = 4211;
constexpr int kTableRecords = 4096;  // a new table is started beyond this

// For example, slot 16000 goes to (16000 + 4211) & 16383 = 3827.
int Next(int slot) { return (slot + kProbeStep) & (kSlots - 1); }

}  // namespace

TIconHash::TIconHash() : slots_(kSlots) {}

TIconInfo* TIconHash::Find(std::string_view key)
{
    // An empty table answers at once without hashing.
    if (count_ == 0) return nullptr;
    int home = RotationHash(key);
    int slot = home;
    do {
        TIconInfo* info = slots_[slot].get();
        // An empty slot ends the probe because records are never removed from a table, so no chain
        // has a gap.
        if (!info) return nullptr;
        if (info->key == key) return info;
        slot = Next(slot);
    } while (slot != home);
    return nullptr;
}

void TIconHash::Add(TIconInfo info)
{
    // Full at 16384 records; the loop's return to home guards the same case.
    if (count_ > kSlots - 1) throw EIconHashError("Table full.");
    int home = RotationHash(info.key);
    int slot = home;
    while (slots_[slot]) {
        // Duplicates are refused only within this table; the chaining class adds to the last table
        // alone, so callers look the key up first.
        if (slots_[slot]->key == info.key) throw EIconHashError("Already exists.");
        slot = Next(slot);
        if (slot == home) throw EIconHashError("Table full.");
    }
    slots_[slot] = std::make_unique<TIconInfo>(std::move(info));
    ++count_;
}

void TIconHash::Collect(std::vector<TIconInfo*>& out)
{
    for (auto& s : slots_)
        if (s) out.push_back(s.get());
}

TIconHashTbl::TIconHashTbl() { tables_.push_back(std::make_unique<TIconHash>()); }

TIconInfo* TIconHashTbl::Find(std::string_view key)
{
    for (auto& t : tables_) {
        // Only the first table can be empty, since a new table is created right before a record is
        // added to it; an empty table therefore means the whole chain is empty.
        if (t->Count() == 0) break;
        if (TIconInfo* info = t->Find(key)) return info;
    }
    return nullptr;
}

void TIconHashTbl::Add(TIconInfo info)
{
    // The test is "more than", so a table is left behind only once it holds 4097 records.
    if (tables_.back()->Count() > kTableRecords) tables_.push_back(std::make_unique<TIconHash>());
    tables_.back()->Add(std::move(info));
}

int TIconHashTbl::Count() const
{
    int n = 0;
    for (auto& t : tables_) n += t->Count();
    return n;
}

void TIconHashTbl::Collect(std::vector<TIconInfo*>& out)
{
    for (auto& t : tables_) t->Collect(out);
}

TIconInfo* TIconCache::Find(std::string_view key, double now)
{
    TIconInfo* info = chain_->Find(key);
    if (info) {
        info->lastUse = now;
        // Use counts stop at 10000, the value Trim treats as saturated.
        if (info->useCount < 10000) ++info->useCount;
    }
    return info;
}

void TIconCache::Trim(int keep)
{
    std::vector<TIconInfo*> all;
    chain_->Collect(all);
    // lastUse is in days, so 15 / 86400 of a day is 15 seconds. A record used 40 times more than
    // another outranks it unless that other was used over ten minutes later.
    constexpr double kUseWeight = 15.0 / 86400.0;  // one use counts as 15 seconds of recency
    std::sort(all.begin(), all.end(), [&](const TIconInfo* a, const TIconInfo* b) {
        return a->lastUse + a->useCount * kUseWeight > b->lastUse + b->useCount * kUseWeight;
    });
    auto fresh = std::make_unique<TIconHashTbl>();
    int taken = 0;
    for (TIconInfo* info : all) {
        if (taken >= keep) break;
        // Survivors get damped counts so that old popularity fades: 10000 becomes 500, 37 becomes
        // 37/10 + 5 = 8, and 2500 becomes 2500/100 + 50 = 75. lastUse is kept as it is.
        TIconInfo copy = *info;
        if (copy.useCount >= 10000)
            copy.useCount = 500;
        else if (copy.useCount < 100)
            copy.useCount = copy.useCount / 10 + 5;
        else
            copy.useCount = copy.useCount / 100 + 50;
        fresh->Add(std::move(copy));
        ++taken;
    }
    // Replacing the whole chain drops every record not taken and leaves no records from earlier
    // tables behind.
    chain_ = std::move(fresh);
}

// ---- the real shell ----

int TWinIconShell::FileIcon(const std::string& path, bool large)
{
    SHFILEINFOA sfi{};
    UINT flags = SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON);
    // SHGetFileInfoA returns zero when the call fails.
    if (!SHGetFileInfoA(path.c_str(), 0, &sfi, sizeof sfi, flags)) return -1;
    return sfi.iIcon;
}

bool TWinIconShell::FileIconWithOverlay(const std::string& path, bool large, int& packed)
{
    SHFILEINFOA sfi{};
    UINT flags = SHGFI_ICON | SHGFI_OVERLAYINDEX | SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON);
    if (!SHGetFileInfoA(path.c_str(), 0, &sfi, sizeof sfi, flags)) return false;
    // SHGFI_ICON also hands back an icon handle, which is owned by the caller and must be
    // destroyed; only the packed index is kept.
    if (sfi.hIcon) DestroyIcon(sfi.hIcon);
    packed = sfi.iIcon;
    return true;
}

int TWinIconShell::RecycleBinIcon(bool large)
{
    LPITEMIDLIST pidl = nullptr;
    // The recycle bin has no file path, so its item id list is passed with SHGFI_PIDL and freed
    // afterwards.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &pidl)) || !pidl) return -1;
    SHFILEINFOA sfi{};
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON);
    DWORD_PTR ok = SHGetFileInfoA(reinterpret_cast<LPCSTR>(pidl), 0, &sfi, sizeof sfi, flags);
    CoTaskMemFree(pidl);
    return ok ? sfi.iIcon : -1;
}

HIMAGELIST TWinIconShell::SystemImageList(bool large)
{
    SHFILEINFOA sfi{};
    UINT flags = SHGFI_SYSICONINDEX | (large ? SHGFI_LARGEICON : SHGFI_SMALLICON);
    // With SHGFI_SYSICONINDEX the return value is the system image list handle, and any existing
    // path will do for that.
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("C:\\", 0, &sfi, sizeof sfi, flags));
}

int TWinIconShell::ShellMajorVersion()
{
    HMODULE shell = GetModuleHandleA("shell32.dll");
    // Zero when shell32 is not loaded; 4 when it gives no version, which keeps overlay mode off,
    // since that needs 5 or more.
    if (!shell) return 0;
    auto get = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(GetProcAddress(shell, "DllGetVersion")));
    if (!get) return 4;
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (FAILED(get(&info))) return 4;
    return static_cast<int>(info.dwMajorVersion);
}

double TWinIconShell::Now()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // 864000000000 is the number of 100-nanosecond ticks in a day, so this yields days; the
    // constant then shifts the count onto the epoch TIconInfo::lastUse uses.
    constexpr double kDaysFrom1601To1899 = 109205.0;
    return static_cast<double>(u.QuadPart) / 864000000000.0 - kDaysFrom1601To1899;
}

std::string TWinIconShell::TempFileName(const std::string& prefix)
{
    char dir[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof dir, dir);
    // A length above MAX_PATH is the size the buffer would need, so the path did not fit.
    if (n == 0 || n > MAX_PATH) return {};
    char name[MAX_PATH + 1];
    // A unique number of zero makes the system create the file, which GenericLookup deletes later.
    if (!GetTempFileNameA(dir, prefix.c_str(), 0, name)) return {};
    return name;
}

// ---- the caches ----

std::string TIconCaches::DriveList(std::string_view text)
{
    std::string out;
    // The result keeps only upper-cased letters and backslashes, the backslash standing for UNC
    // paths; for example "c, d; \\" becomes "CD\".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            ++i;  // a double-byte character, its trail byte included, is never a drive letter
            continue;
        }
        char c = AsciiUpper(text[i]);
        if ((c >= 'A' && c <= 'Z') || c == '\\') out += c;
    }
    return out;
}

bool TIconCaches::InDriveList(std::string_view path, const std::string& list)
{
    if (path.size() < 3) return false;
    // Any path starting with two backslashes matches through the backslash entry.
    if (path[0] == '\\' && path[1] == '\\') return list.find('\\') != std::string::npos;
    char d = AsciiUpper(path[0]);
    // A single leading backslash is refused so that the list's own backslash cannot match it;
    // letters must be followed by ":\".
    return d != '\\' && list.find(d) != std::string::npos && path[1] == ':' && path[2] == '\\';
}

std::string TIconCaches::GenericKey(std::string_view path, bool directory)
{
    if (directory) return "DIRECTORY";
    std::string ext = SjisExtractFileExt(path);
    // The extension keeps its dot, for example ".TXT", which is what SafeExtension later requires.
    return ext.empty() ? "NOEXT" : SjisUpperCase(ext);
}

bool TIconCaches::SafeExtension(std::string_view ext)
{
    constexpr std::size_t kMaxExt = 64;
    // The extension must be 2 to 64 bytes and start with a dot.
    if (ext.size() < 2 || ext.size() > kMaxExt || ext[0] != '.') return false;
    for (std::size_t i = 1; i < ext.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(ext[i]);
        // A trail byte may take any value, such as 0x5C, so it is skipped rather than checked as a
        // separator.
        if (IsSjisLeadByte(b)) {
            if (i + 1 >= ext.size()) return false;  // a cut double-byte character
            ++i;
            continue;
        }
        // A second dot, ':' (which names a stream) and the path separators are refused as well.
        if (b < 0x20 || b == 0x7F || std::string_view("\\/:*?\"<>|.").find(static_cast<char>(b)) != std::string_view::npos)
            return false;
    }
    char last = ext.back();
    return last != ' ';
}

void TIconCaches::SetIconCacheValues(int limit, int min)
{
    // Non-positive values are ignored, and the limit is raised to at least the minimum, so (100,
    // 300) sets both to 300.
    if (limit <= 0 || min <= 0) return;
    min_ = min;
    limit_ = std::max(limit, min);
}

void TIconCaches::ClearIconCache(int bits)
{
    static const TIconKind kinds[] = {ikExt, ikPath, ikOverlay, ikGeneric};
    // Bit k*2 + large selects a cache: 0x1 is small by extension and 0x40 is small generic. The
    // directory cache has no bit and is never cleared here.
    for (int k = 0; k < 4; ++k)
        for (int large = 0; large < 2; ++large)
            if (bits & (1 << (k * 2 + large))) caches_[kinds[k]][large].Clear();
}

bool TIconCaches::SetIconOverlay(bool on)
{
    bool mode = on && shell_.ShellMajorVersion() >= 5;
    bool changed = mode != overlay_;
    overlay_ = mode;
    return changed;
}

void TIconCaches::TrimIconCaches()
{
    // The directory cache is left out of trimming as well.
    for (TIconKind kind : {ikExt, ikPath, ikOverlay, ikGeneric})
        for (auto& cache : caches_[kind])
            if (cache.Count() > limit_) cache.Trim(min_);
}

TIconChoice TIconCaches::Choose(const TIconEntry& entry)
{
    if (entry.inArchive) return GenericIcon(entry);
    if (overlay_) return OverlayIcon(entry);
    return NormalIcon(entry);
}

TIconChoice TIconCaches::NormalIcon(const TIconEntry& e)
{
    TIconChoice none;
    std::string path = SjisUpperCase(e.path);
    // A drive on the no-icon list still shows icons for device rows (drives, servers, shares).
    if (InDriveList(path, noIcon_) && !e.device) return none;

    TIconKind kind;
    std::string key;
    bool store = true;
    if (e.container) {
        kind = ikDir;
        key = e.server ? "\\SRV" : e.recycleBin ? "RECYCLE" : "DIRECTORY";
    } else {
        std::string ext = SjisExtractFileExt(path);
        static const char* const kByPath[] = {".EXE", ".SCR", ".ICO", ".ANI", ".LNK"};
        // A file without an extension, or one whose icon is stored in or set by the file itself,
        // is looked up by its full path.
        bool byPath = ext.empty() || std::find(std::begin(kByPath), std::end(kByPath), ext) != std::end(kByPath);
        if (!byPath) {
            kind = ikExt;
            key = ext;
        } else {
            kind = ikPath;
            key = path;
            // The no-executable-icon list blocks path lookups except for a drive row without an
            // extension.
            if (InDriveList(path, noExeIcon_) && !(e.drive && ext.empty())) return none;
            if (InDriveList(path, noCaching_)) store = false;
            if (e.drive) store = false;  // a drive's medium may change: asked every time
        }
    }

    TIconCache& cache = Cache(kind, e.large);
    // A hit answers without any shell call; it is drawn transparent (no background).
    if (TIconInfo* hit = cache.Find(key, shell_.Now())) return {hit->image >= 0, hit->image, -1, false};

    int image = -1;
    if (e.recycleBin) image = shell_.RecycleBinIcon(e.large);
    // When the recycle bin's own icon fails, the entry's path is asked as for any other row.
    if (image < 0) image = shell_.FileIcon(e.path, e.large);
    // Failures are not stored, so they are asked again on the next paint.
    if (image < 0) return none;
    if (store) {
        TIconInfo rec;
        rec.image = image;
        rec.key = key;
        rec.lastUse = shell_.Now();
        cache.Add(std::move(rec));
    }
    return {true, image, -1, false};
}

namespace {
TIconChoice FromRecord(const TIconInfo& rec)
{
    TIconChoice c;
    c.useBackground = true;
    c.image = rec.image;
    c.overlay = rec.overlay;
    c.draw = rec.image >= 0;
    return c;
}
}  // namespace

TIconChoice TIconCaches::OverlayIcon(const TIconEntry& e)
{
    std::string path = SjisUpperCase(e.path);
    if (InDriveList(path, noIcon_)) return {};
    TIconCache& cache = Cache(ikOverlay, e.large);
    if (TIconInfo* hit = cache.Find(path, shell_.Now())) return FromRecord(*hit);
    TIconInfo rec;
    rec.key = path;
    rec.lastUse = shell_.Now();
    int packed = 0;
    if (shell_.FileIconWithOverlay(e.path, e.large, packed)) {
        // The top byte holds overlay + 1 (0 for none) and the low 24 bits the image; 0x02000011
        // gives overlay 1 and image 17.
        rec.overlay = static_cast<int>(static_cast<unsigned>(packed) >> 24) - 1;
        rec.image = packed & 0xFFFFFF;
    }
    // A failed call is cached as well, with image -1, so that path is not asked again until
    // trimmed or cleared.
    TIconChoice c = FromRecord(rec);
    if (!InDriveList(path, noCaching_)) cache.Add(std::move(rec));
    return c;
}

TIconChoice TIconCaches::GenericIcon(const TIconEntry& e)
{
    std::string key = GenericKey(e.path, e.directory);
    TIconCache& cache = Cache(ikGeneric, e.large);
    if (TIconInfo* hit = cache.Find(key, shell_.Now())) return FromRecord(*hit);
    TIconInfo rec;
    // False means the lookup should be retried later, so nothing is cached.
    if (!GenericLookup(key, e.large, rec)) return {};
    TIconChoice c = FromRecord(rec);
    cache.Add(std::move(rec));
    return c;
}

namespace {
class TErrorModeScope {
public:
    // SetErrorMode returns the previous mode, and the destructor puts it back; in between the
    // system shows no critical-error or file-open boxes.
    TErrorModeScope() : old_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~TErrorModeScope() { SetErrorMode(old_); }

private:
    UINT old_;
};
}  // namespace

// Archive members do not exist as files: an empty stand-in of the same
// extension is made in the temporary folder and asked for its icon. The
// stand-in is created only when no file of that name exists, so nothing of
// anybody else's is truncated or deleted, and an extension that could name
// a stream or leave the folder is never used in a name.
bool TIconCaches::GenericLookup(const std::string& key, bool large, TIconInfo& rec)
{
    TErrorModeScope quiet;
    std::string temp = shell_.TempFileName("$VK");
    // Without a temporary name no lookup is made, and nothing is cached.
    if (temp.empty()) return false;
    rec.key = key;
    rec.lastUse = shell_.Now();
    rec.overlay = -1;
    rec.image = -1;
    bool keep = true;
    if (key == "DIRECTORY") {
        // The ".dir" suffix gives a name that the created temporary file does not take.
        std::string dir = temp + ".dir";
        if (CreateDirectoryA(dir.c_str(), nullptr)) {
            rec.image = shell_.FileIcon(dir, large);
            RemoveDirectoryA(dir.c_str());
        } else if (GetLastError() == ERROR_ALREADY_EXISTS) {
            keep = false;  // not ours: try again another time
        }
    } else if (key == "NOEXT" || SafeExtension(key)) {
        // The temporary name's extension is replaced by the key; with "NOEXT" the name has none.
        std::string name = SjisRemoveFileExt(temp) + (key == "NOEXT" ? "" : key);
        // CREATE_NEW fails on an existing name; too long a name is skipped and cached as having no
        // icon.
        HANDLE h = name.size() < MAX_PATH
                       ? CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)
                       : INVALID_HANDLE_VALUE;
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            rec.image = shell_.FileIcon(name, large);
            DeleteFileA(name.c_str());
        } else if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) {
            keep = false;
        }
    }
    // The file the system created for the temporary name is always removed, whatever the lookup's
    // outcome.
    DeleteFileA(temp.c_str());
    return keep;
}

void TIconCaches::DrawEntryIcon(HDC dc, COLORREF fill, const TIconEntry& entry, int x, int rowTop, int rowBottom)
{
    int size = entry.large ? 32 : 16;
    // The icon is centred vertically: a row from 0 to 20 with a 16-pixel icon gives y = 2.
    int y = rowTop + (rowBottom - rowTop - size) / 2;
    TIconChoice c;
    try {
        c = Choose(entry);
    } catch (const std::exception&) {
        return;  // a lookup never fails the row's painting: the cell stays empty
    }
    if (!c.draw) return;
    HIMAGELIST list = shell_.SystemImageList(entry.large);
    if (!list) return;
    if (!c.useBackground) {
        ImageList_DrawEx(list, c.image, dc, x, y, size, size, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
        return;
    }
    // The shared system image list gets the row's fill as background, and CLR_DEFAULT then draws
    // with it.
    ImageList_SetBkColor(list, fill);
    UINT style = ILD_NORMAL;
    // INDEXTOOVERLAYMASK takes a one-based overlay, hence + 1.
    if (c.overlay >= 0) style |= INDEXTOOVERLAYMASK(c.overlay + 1);
    ImageList_DrawEx(list, c.image, dc, x, y, size, size, CLR_DEFAULT, CLR_DEFAULT, style);
}
