/*
 * Turns an archive into the pane's member tree, and lists one directory of that tree.
 * ReadArchiveTree maps the pane's archive type to a library and loads it for the reading if it is
 * not loaded. It then walks OpenArchive, FindFirst and FindNext, turns each record into an entry,
 * and refines times and sizes through whichever optional exports QueryFunctionList reports.
 * Entries go into a TArcTreeBuilder, which is moved into the tree only after the walk succeeds.
 * ZIP archives can fall back to ReadZipTree, which builds the tree the same way from the built-in
 * directory reader.
 */
#include "archives/arclister.h"

#include <cstring>

#include "archives/arctreebuild.h"
#include "archives/zipreader.h"
#include "panes/pathutils.h"
#include "platform/sjis.h"

namespace {

// Record fields may lack a terminator, so the copy stops at the first NUL or after max bytes,
// whichever comes first.
std::string FixedText(const char* p, std::size_t max) { return std::string(p, strnlen(p, max)); }

bool EndsWithSeparator(std::string_view name)
{
    // Either a trailing '/' or what SjisHasTrailingBackslash accepts marks a directory name; an
    // empty name never does.
    return !name.empty() && (name.back() == '/' || SjisHasTrailingBackslash(name));
}

TDateTime UnixSecondsToDateTime(long seconds)
{
    // Moves seconds since 1970 to the FILETIME origin in 1601 (11644473600 seconds earlier) and
    // scales to 100-nanosecond ticks. For example, 1 second gives 11644473601 * 10000000 =
    // 116444736010000000.
    std::uint64_t v = (static_cast<std::uint64_t>(seconds) + 11644473600ull) * 10000000ull;
    FILETIME ft{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
    return FileTimeToDateTime(ft, 0);
}

TDateTime DosToDateTime(std::uint16_t date, std::uint16_t time)
{
    TDateTime dt = 0;
    // The date goes into the high 16 bits and the time into the low 16; a pair
    // DosDateTimeToDateTime rejects yields 0.
    return DosDateTimeToDateTime((static_cast<std::uint32_t>(date) << 16) | time, dt) ? dt : 0;
}

const char* TarTypeName(int t)
{
    // Names the pane header shows for the TAR library's GetArchiveType answers; any unlisted
    // answer shows as TAR.
    switch (t) {
    case 2: return "TGZ";
    case 3: return "TAZ";
    case 4: return "GZ";
    case 5: return "Z";
    case 6: return "TB2";
    case 7: return "BZ2";
    case 32: return "CPIO";
    case 36: return "CPIOGZ";
    case 37: return "CPIOZ";
    case 39: return "CPIOBZ2";
    case 48: return "AR";
    case 52: return "ARGZ";
    case 53: return "ARZ";
    case 55: return "ARBZ2";
    default: return "TAR";
    }
}

// Indexed by archive type 1..10; slot 0 is never read because ArcTypeLibrary rejects type 0 first.
const char* const kTypeNames[] = {"", "LZH", "ZIP", "TAR", "ARJ", "CAB", "RAR", "BZA", "GCA", "7z", "ISO"};

// One time through the optional exports: the Ex form when offered, then the
// seconds form, else the record's DOS time; a bad time stays empty.
TDateTime LibraryTime(TArcLibrary& lib, HARC h, const TIndividualInfo& info, int exFunc, TArcExport exExport,
                      int secFunc, TArcExport secExport)
{
    // The Ex branch is taken whenever the export exists and is reported. If that call then fails,
    // the seconds form is skipped and the record's DOS time is used. Callers only get here when
    // QueryFunctionList exists.
    if (lib.Has(exExport) && lib.QueryFunctionList(exFunc)) {
        FILETIME ft{};
        BOOL ok = exExport == TArcExport::GetWriteTimeEx    ? lib.GetWriteTimeEx(h, &ft)
                  : exExport == TArcExport::GetCreateTimeEx ? lib.GetCreateTimeEx(h, &ft)
                                                            : lib.GetAccessTimeEx(h, &ft);
        if (ok) return FileTimeToDateTime(ft, 0);
    } else if (lib.Has(secExport) && lib.Has(TArcExport::QueryFunctionList) && lib.QueryFunctionList(secFunc)) {
        long s = secExport == TArcExport::GetWriteTime    ? lib.GetWriteTime(h)
                 : secExport == TArcExport::GetCreateTime ? lib.GetCreateTime(h)
                                                          : lib.GetAccessTime(h);
        if (s > 0) return UnixSecondsToDateTime(s);
    }
    return DosToDateTime(info.wDate, info.wTime);
}

// Closes what was opened, whatever happens while listing.
struct TArcHandleCloser {
    TArcLibrary& lib;
    HARC h;
    ~TArcHandleCloser()
    {
        // CloseArchive errors are swallowed because this also runs during unwinding, where a
        // second exception would end the program.
        try {
            lib.CloseArchive(h);
        } catch (...) {
        }
    }
};

// Unloads a library loaded only for one reading.
struct TTransientLoad {
    TArcLibrary& lib;
    bool loadedHere;
    ~TTransientLoad()
    {
        if (loadedHere) lib.Unload();
    }
};

TArcReadResult Fail(TUBoxArcList& tree, TArcReadStatus status, std::string message)
{
    // Clearing here means every failure path leaves the tree empty, even after a partial walk.
    tree.Clear();
    TArcReadResult r;
    r.status = status;
    r.message = std::move(message);
    return r;
}

std::string CannotOpenMessage(const std::string& path) { return path + " を開けません"; }

}  // namespace

bool ArcTypeLibrary(int arcType, TArcLibId& id)
{
    static const TArcLibId ids[] = {TArcLibId::Unlha, TArcLibId::Unzip,  TArcLibId::Tar,      TArcLibId::Unarj,
                                    TArcLibId::Cab,   TArcLibId::Unrar,  TArcLibId::Bga,      TArcLibId::Gca,
                                    TArcLibId::SevenZip, TArcLibId::UnIso};
    // Example: arcType 6 (kRar) reads ids[5], which is Unrar. An arcType of 0 or 11 leaves id
    // untouched and returns false.
    if (arcType < 1 || arcType > 10) return false;
    id = ids[arcType - 1];
    return true;
}

bool ArcRecordIsDirectory(const TIndividualInfo& info, int arcType)
{
    std::string name = FixedText(info.szFileName, sizeof info.szFileName);
    std::string mode = FixedText(info.szMode, sizeof info.szMode);
    std::string attr = FixedText(info.szAttribute, sizeof info.szAttribute);
    // CAB, GCA and any unlisted type fall to the default, so their records are never directories.
    switch (arcType) {
    case arc_type::kLzh: return mode == "-lhd-";
    case arc_type::kZip: case arc_type::kSevenZip: case arc_type::kIso: return EndsWithSeparator(name);
    case arc_type::kTar: return !name.empty() && name.back() == '/';
    case arc_type::kArj: return mode.size() >= 2 && mode[1] == 'D';
    case arc_type::kRar: case arc_type::kBga: return !attr.empty() && attr[0] == 'd';
    default: return false;
    }
}

TArcEntryData ArcEntryFromRecord(const TIndividualInfo& info, int arcType, int listIndex)
{
    TArcEntryData d;
    d.name = FixedText(info.szFileName, sizeof info.szFileName);
    d.listIndex = listIndex;
    d.crc = info.dwCRC;
    d.method = FixedText(info.szMode, sizeof info.szMode);
    d.size = info.dwOriginalSize;
    d.compSize = info.dwCompressedSize;
    // All three times start from the record's one DOS stamp; ReadArchiveTree replaces them when
    // the library offers better ones.
    d.lastWriteTime = d.creationTime = d.lastAccessTime = DosToDateTime(info.wDate, info.wTime);
    d.isDirectory = ArcRecordIsDirectory(info, arcType);
    return d;
}

TArcReadResult ReadZipTree(const std::string& archivePath, TUBoxArcList& tree, const TArcReadOptions& options)
{
    TCriticalErrorsOff quiet;
    tree.Clear();
    TZipDirReader reader;
    if (!reader.Open(archivePath)) return Fail(tree, TArcReadStatus::CannotOpen, CannotOpenMessage(archivePath));
    TArcReadResult result;
    result.typeName = "ZIP";
    result.builtinReader = true;
    TArcTreeBuilder builder;
    int count = 0;
    for (bool more = reader.First(); more; more = reader.Next()) {
        const TZipEntry& e = reader.Current();
        TArcEntryData d;
        d.name = e.name;
        d.listIndex = count;
        d.crc = e.crc;
        d.method = ZipMethodText(e.method);
        d.size = static_cast<std::int64_t>(e.size);
        d.compSize = static_cast<std::int64_t>(e.compSize);
        // Only the write time comes from the reader's FILETIME; creation and access use the DOS
        // stamp.
        d.lastWriteTime = FileTimeToDateTime(e.writeTime, 0);
        d.creationTime = d.lastAccessTime = DosToDateTime(e.dosDate, e.dosTime);
        d.isDirectory = EndsWithSeparator(e.name);
        builder.AddPath(d.name, d);
        ++count;
        if (options.progress) options.progress(count);
    }
    // Status is checked only after the walk ends. A NotZip or Damaged stop discards everything
    // read, even though progress may already have been reported for those members.
    if (reader.Status() == TZipStatus::NotZip)
        return Fail(tree, TArcReadStatus::CannotOpen, CannotOpenMessage(archivePath));
    if (reader.Status() == TZipStatus::Damaged)
        return Fail(tree, TArcReadStatus::Damaged, archivePath + " は壊れています");
    builder.MoveInto(tree);
    result.members = count;
    return result;
}

TArcReadResult ReadArchiveTree(TArcLibraries& libraries, int arcType, const std::string& archivePath,
                               TUBoxArcList& tree, const TArcReadOptions& options)
{
    TArcLibId id;
    if (!ArcTypeLibrary(arcType, id)) return Fail(tree, TArcReadStatus::BadType, "");
    TArcLibrary& lib = libraries.Get(id);
    // Taken before anything is loaded here. A library this call loads, here or through
    // TryEnsureLoaded, is unloaded again by TTransientLoad; one already loaded stays loaded.
    bool wasLoaded = lib.Loaded();
    // The Info-ZIP flavour lists through the program's own reader, and so
    // does a machine without any listing UNZIP32.DLL.
    if (arcType == arc_type::kZip &&
        (libraries.Get(TArcLibId::InfoUnzip).Loaded() || (!wasLoaded && !lib.TryEnsureLoaded())))
        return ReadZipTree(archivePath, tree, options);
    TCriticalErrorsOff quiet;
    tree.Clear();
    // Skipped when TryEnsureLoaded already loaded the library. A failed Load leaves it unloaded,
    // so the early return has nothing to undo.
    if (!lib.Loaded()) {
        try {
            lib.Load();
        } catch (const EPanArchiveError& e) {
            return Fail(tree, TArcReadStatus::NoLibrary, e.what());
        }
    }
    // Declared before the try block's handle closer, so on every exit the archive handle is closed
    // before the library is unloaded.
    TTransientLoad transient{lib, !wasLoaded};
    TArcReadResult result;
    result.typeName = kTypeNames[arcType];
    try {
        DWORD mode = arc_mode::kPane;
        if (arcType == arc_type::kCab || arcType == arc_type::kBga) mode = arc_mode::kPlain;
        if (arcType == arc_type::kGca) mode = arc_mode::kGcaPane;
        // For TAR, GetArchiveType is called unconditionally, so a missing export ends the read as
        // LibraryError. For 7z it is asked only when present, and an answer of 1 labels the
        // archive ZIP.
        if (arcType == arc_type::kTar) result.typeName = TarTypeName(lib.GetArchiveType(archivePath.c_str()));
        if (arcType == arc_type::kSevenZip && lib.Has(TArcExport::GetArchiveType) &&
            lib.GetArchiveType(archivePath.c_str()) == 1)
            result.typeName = "ZIP";
        HARC h = lib.OpenArchive(options.owner, archivePath.c_str(), mode);
        // A null handle returns before the closer exists, so CloseArchive only ever receives an
        // opened handle.
        if (!h) return Fail(tree, TArcReadStatus::CannotOpen, CannotOpenMessage(archivePath));
        TArcHandleCloser closer{lib, h};
        const char* wildcard = arcType == arc_type::kSevenZip || arcType == arc_type::kIso ? "*" : "*.*";
        // Size support is asked once per archive, whereas LibraryTime asks about times again for
        // every member.
        bool sizesEx = lib.Has(TArcExport::QueryFunctionList) && lib.Has(TArcExport::GetOriginalSizeEx) &&
                       lib.QueryFunctionList(arc_func::kGetOriginalSizeEx);
        bool compEx = lib.Has(TArcExport::QueryFunctionList) && lib.Has(TArcExport::GetCompressedSizeEx) &&
                      lib.QueryFunctionList(arc_func::kGetCompressedSizeEx);
        TIndividualInfo info;
        TArcTreeBuilder builder;
        int count = 0;
        // Any nonzero return ends the walk, so an archive without members gives an empty tree and
        // Ok.
        for (int rc = lib.FindFirst(h, wildcard, &info); rc == 0; rc = lib.FindNext(h, &info)) {
            info.szFileName[sizeof info.szFileName - 1] = '\0';
            TArcEntryData d = ArcEntryFromRecord(info, arcType, count);
            // The three times are looked up independently, so one may come from an Ex export while
            // another stays the DOS stamp.
            if (lib.Has(TArcExport::QueryFunctionList)) {
                d.lastWriteTime = LibraryTime(lib, h, info, arc_func::kGetWriteTimeEx, TArcExport::GetWriteTimeEx,
                                              arc_func::kGetWriteTime, TArcExport::GetWriteTime);
                d.creationTime = LibraryTime(lib, h, info, arc_func::kGetCreateTimeEx, TArcExport::GetCreateTimeEx,
                                             arc_func::kGetCreateTime, TArcExport::GetCreateTime);
                d.lastAccessTime = LibraryTime(lib, h, info, arc_func::kGetAccessTimeEx,
                                               TArcExport::GetAccessTimeEx, arc_func::kGetAccessTime,
                                               TArcExport::GetAccessTime);
            }
            ULONGLONG v = 0;
            // A failing size call keeps the record's 32-bit value.
            if (sizesEx && lib.GetOriginalSizeEx(h, &v)) d.size = static_cast<std::int64_t>(v);
            if (compEx && lib.GetCompressedSizeEx(h, &v)) d.compSize = static_cast<std::int64_t>(v);
            // A single gzip member is enough to label the whole BGA archive GZA.
            if (arcType == arc_type::kBga && d.method == "-gzip-") result.typeName = "GZA";
            builder.AddPath(d.name, d);
            ++count;
            if (options.progress) options.progress(count);
        }
        builder.MoveInto(tree);
        result.members = count;
    } catch (const EPanArchiveError& e) {
        // Discards the partial build; the closer and TTransientLoad still run on the way out.
        return Fail(tree, TArcReadStatus::LibraryError, e.what());
    }
    return result;
}

bool ListArchiveLevel(const TUBoxArcList& tree, std::string_view innerPath, const TArcLevelOptions& options,
                      TUBoxList& entries, std::int64_t& totalSize)
{
    const TUBoxArcList* level = tree.FindLevel(innerPath);
    if (!level) return false;
    // "." and ".." take the fixed ListIndex values 0 and 1.
    if (options.showCurDir) {
        TFileInfo dot = MakeCurDirEntry();
        dot.ListIndex = 0;
        entries.Add(std::move(dot));
    }
    TFileInfo up = MakeParentDirEntry();
    up.ListIndex = 1;
    entries.Add(std::move(up));
    entries.Reserve(entries.Count() + level->Count());
    for (int i = 0; i < level->Count(); ++i) {
        const TArcFileInfo& node = level->Node(i);
        // Directory nodes bypass the filter and add nothing to totalSize. A filtered-out file is
        // neither listed nor counted, and totalSize is only ever added to.
        if (!node.IsDirectory()) {
            if (options.nameFilter && !options.nameFilter(node)) continue;
            totalSize += node.Size;
        }
        entries.Add(static_cast<const TFileInfo&>(node));
    }
    return true;
}

int ArchiveTypeBySignature(const std::string& path)
{
    auto src = OpenFileSource(path);
    if (!src) return 0;
    unsigned char h[512] = {};
    std::uint64_t size = src->Size();
    // At most 512 bytes are read. at() compares only within the bytes actually read, so a 3-byte
    // file cannot match a 4-byte signature.
    std::uint32_t n = static_cast<std::uint32_t>(size < sizeof h ? size : sizeof h);
    if (n == 0 || !src->ReadAt(0, h, n)) return 0;
    auto at = [&](std::size_t off, std::string_view sig) {
        return off + sig.size() <= n && std::memcmp(h + off, sig.data(), sig.size()) == 0;
    };
    if (at(0, "PK\x03\x04") || at(0, "PK\x05\x06")) return arc_type::kZip;
    // Needs bytes 2 through 6, hence n >= 7.
    if (n >= 7 && h[2] == '-' && h[3] == 'l' && (h[4] == 'h' || h[4] == 'z') && h[6] == '-') return arc_type::kLzh;
    if (at(0, "Rar!\x1A\x07")) return arc_type::kRar;
    if (at(0, std::string_view("7z\xBC\xAF\x27\x1C", 6))) return arc_type::kSevenZip;
    if (at(0, "MSCF")) return arc_type::kCab;
    if (at(0, "\x60\xEA")) return arc_type::kArj;
    // All of these go to the TAR type, whose library reports the finer kind through
    // GetArchiveType.
    if (at(257, "ustar") || at(0, "\x1F\x8B") || at(0, "BZh") || at(0, "\x1F\x9D")) return arc_type::kTar;
    unsigned char iso[5];
    // Reads 5 bytes at 0x8001, beyond the 512-byte buffer, and only after every short signature
    // has failed.
    if (src->ReadAt(0x8001, iso, 5) && std::memcmp(iso, "CD001", 5) == 0) return arc_type::kIso;
    // src is handed to the reader here and not used again; the file counts as ZIP when a first
    // entry is found or the reader ends in Ok.
    if (at(0, "MZ") || at(0, "ZM")) {
        TZipDirReader zip;
        zip.Open(std::move(src));
        if (zip.First() || zip.Status() == TZipStatus::Ok) return arc_type::kZip;
    }
    return 0;
}
