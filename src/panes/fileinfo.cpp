/*
 * Turns search results, links, drives, servers, shares and archive rows into pane entries. A
 * result from a narrow or wide search first becomes a TFindData (wide names converted to the code
 * page), and MakeFoundEntry builds the entry from that. Names always go in through SetFileName,
 * which keeps the lowered copy and the extension position in step with the name. Found times
 * become date-times through a local-time bias that is cached per thread.
 */
#include "panes/fileinfo.h"

#include <cstring>

#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// The longest prefix of at most max bytes that ends on a character boundary.
std::string_view CutAtCharBoundary(std::string_view s, std::size_t max)
{
    // Walks whole characters, so a double-byte character is never split: with max 12 and a
    // two-byte character at bytes 11 and 12, next is 13 and the cut ends at 11.
    if (s.size() <= max) return s;
    std::size_t end = 0;
    while (end < s.size()) {
        std::size_t next = end + SjisCharLength(s, end);
        if (next > max) break;
        end = next;
    }
    return s.substr(0, end);
}

// A search result's name is unshowable when the code page had no form for
// one of its characters (the conversion put "?" there), or, from a wide
// search, when its code-page form is too long for the narrow calls.
bool UnshowableName(const TFindData& fd)
{
    // fromWide is set only by FindDataFromWide, so the length test applies only to wide searches.
    return SjisFind(fd.fileName, "?") != std::string_view::npos || (fd.fromWide && fd.fileName.size() > MAX_PATH);
}

std::int64_t AsInt(const FILETIME& ft)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// The system turns a file time into local time by the bias in force now,
// whatever the file's date. Asked once a second per thread instead of three
// times per entry, which is a good part of reading a large directory.
std::int64_t LocalBias()
{
    thread_local bool known = false;
    thread_local DWORD askedAt = 0;
    thread_local std::int64_t bias = 0;
    const DWORD now = GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps.
    if (!known || now - askedAt > 1000) {
        FILETIME utc, local;
        GetSystemTimeAsFileTime(&utc);
        // On failure nothing is cached, so the next call asks again.
        if (!FileTimeToLocalFileTime(&utc, &local)) return 0;
        bias = AsInt(local) - AsInt(utc);
        askedAt = now;
        known = true;
    }
    return bias;
}

// FileTimeToDateTime, with the bias asked as above and the date-time
// computed straight from the count of milliseconds (the system's calendar
// split and the encoding from fields give the same value).
TDateTime FoundTime(const FILETIME& ft, TDateTime fallback)
{
    constexpr std::int64_t kMsPerDay = 86400000;
    constexpr std::int64_t kDaysFrom1601To1899 = 109205;      // 1601-01-01 to 1899-12-30
    constexpr std::int64_t kLastMs = 2958466LL * kMsPerDay - 1;  // 9999-12-31 23:59:59.999
    // An all-zero time means no time, and the caller's fallback is used.
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) return fallback;
    const std::int64_t value = AsInt(ft) + LocalBias();
    if (value < 0) return fallback;
    // The value counts 100-nanosecond steps since 1601; dividing by 10000 gives milliseconds, and
    // the shift moves day 0 to 1899-12-30.
    const std::int64_t ms = value / 10000 - kDaysFrom1601To1899 * kMsPerDay;
    if (ms > kLastMs) return fallback;
    // Floor division: 6 hours before day 0 gives ms -21600000, so day is -1.
    const std::int64_t day = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    const double t = static_cast<double>(ms - day * kMsPerDay) / static_cast<double>(kMsPerDay);
    // Before day 0 the time of day is subtracted, not added: the case above gives t 0.75 and the
    // result -1.75.
    return day >= 0 ? static_cast<double>(day) + t : static_cast<double>(day) - t;
}

TDateTime OptionalTime(const FILETIME& ft)
{
    // 0 stands for no time; a time with either half zero is taken as absent.
    if (ft.dwLowDateTime == 0 || ft.dwHighDateTime == 0) return 0;
    return FoundTime(ft, 0);
}

}  // namespace

TFindData FindDataFromNarrow(const WIN32_FIND_DATAA& fd)
{
    TFindData d;
    d.attributes = fd.dwFileAttributes;
    d.creationTime = fd.ftCreationTime;
    d.lastAccessTime = fd.ftLastAccessTime;
    d.lastWriteTime = fd.ftLastWriteTime;
    d.sizeHigh = fd.nFileSizeHigh;
    d.sizeLow = fd.nFileSizeLow;
    d.fileName = fd.cFileName;
    d.alternateName = fd.cAlternateFileName;
    return d;
}

TFindData FindDataFromWide(const WIN32_FIND_DATAW& fd)
{
    TFindData d;
    d.attributes = fd.dwFileAttributes;
    d.creationTime = fd.ftCreationTime;
    d.lastAccessTime = fd.ftLastAccessTime;
    d.lastWriteTime = fd.ftLastWriteTime;
    d.sizeHigh = fd.nFileSizeHigh;
    d.sizeLow = fd.nFileSizeLow;
    d.fileName = WideToSjis(fd.cFileName);
    d.alternateName = WideToSjis(fd.cAlternateFileName);
    d.fromWide = true;
    return d;
}

std::size_t ExtensionStart(std::string_view name)
{
    // A name without an extension gives its own length.
    return name.size() - SjisExtractFileExt(name).size();
}

void TFileInfo::SetFileName(std::string name)
{
    fileName_ = std::move(name);
    lowerName_ = SjisLowerCase(fileName_);
    extPos_ = static_cast<std::uint32_t>(ExtensionStart(fileName_));
}

void TFileInfo::SetShortName(std::string_view name)
{
    // The cut keeps the fixed buffer from ending in half a double-byte character.
    std::string_view cut = CutAtCharBoundary(name, kShortNameMax);
    std::memcpy(shortName_, cut.data(), cut.size());
    shortLength_ = static_cast<std::uint8_t>(cut.size());
}

std::uint32_t TFileInfo::AttributeWord() const
{
    using namespace file_attr;
    // The reverse of SetAttributeChars: a letter in its column sets the flag, '_' clears it.
    return (AttrR == 'R' ? kReadOnly : 0) | (AttrH == 'H' ? kHidden : 0) | (AttrS == 'S' ? kSystem : 0) |
           (AttrA == 'A' ? kArchive : 0) | (AttrC == 'C' ? kCompressed : 0) | (AttrD == 'D' ? kDirectory : 0);
}

bool SameEntry(const TFileInfo& a, const TFileInfo& b)
{
    // ListIndex is compared too, so the same name at another reading position is a different
    // entry.
    return a.FileName() == b.FileName() && a.ListIndex == b.ListIndex && a.AttrR == b.AttrR && a.AttrH == b.AttrH &&
           a.AttrS == b.AttrS && a.AttrA == b.AttrA && a.AttrC == b.AttrC && a.AttrD == b.AttrD && a.Size == b.Size &&
           a.CreationTime == b.CreationTime && a.LastAccessTime == b.LastAccessTime &&
           a.LastWriteTime == b.LastWriteTime && a.ShortName() == b.ShortName() && a.Method == b.Method &&
           a.CompSize == b.CompSize && a.CRC == b.CRC;
}

void SetAttributeChars(TFileInfo& e, std::uint32_t attributes)
{
    using namespace file_attr;
    e.AttrR = attributes & kReadOnly ? 'R' : '_';
    e.AttrH = attributes & kHidden ? 'H' : '_';
    e.AttrS = attributes & kSystem ? 'S' : '_';
    e.AttrA = attributes & kArchive ? 'A' : '_';
    e.AttrC = attributes & kCompressed ? 'C' : '_';
    e.AttrD = attributes & kDirectory ? 'D' : '_';
}

TFileInfo MakeFoundEntry(const TFindData& fd, std::int32_t listIndex)
{
    TFileInfo e;
    e.ListIndex = listIndex;
    SetAttributeChars(e, fd.attributes);
    // A directory's Size keeps its default value.
    if (!e.IsDirectory()) e.Size = static_cast<std::int64_t>((std::uint64_t{fd.sizeHigh} << 32) | fd.sizeLow);
    // An unshowable name is replaced by the short name when there is one; without one the long
    // name stays and is marked Unshowable.
    bool useShort = UnshowableName(fd) && !fd.alternateName.empty();
    e.SetFileName(useShort ? fd.alternateName : fd.fileName);
    e.Unshowable = !useShort && UnshowableName(fd);
    // The short name is always upper case, and is taken from the long name when the search gave no
    // alternate name.
    e.SetShortName(SjisUpperCase(fd.alternateName.empty() ? e.FileName() : fd.alternateName));
    e.IsCurDir = e.FileName() == ".";
    e.IsParentDir = e.FileName() == "..";
    // Only the last write time has a default; a missing creation or access time stays 0.
    e.LastWriteTime = FoundTime(fd.lastWriteTime, kDefaultLastWriteTime);
    e.CreationTime = OptionalTime(fd.creationTime);
    e.LastAccessTime = OptionalTime(fd.lastAccessTime);
    return e;
}

namespace {
TFileInfo MakeLinkEntry(const char* name)
{
    TFileInfo e;
    e.SetFileName(name);
    e.SetShortName(name);
    e.AttrD = 'D';
    // The links carry no date.
    e.LastWriteTime = 0;
    return e;
}
}  // namespace

TFileInfo MakeCurDirEntry()
{
    TFileInfo e = MakeLinkEntry(".");
    e.IsCurDir = true;
    return e;
}

TFileInfo MakeParentDirEntry()
{
    TFileInfo e = MakeLinkEntry("..");
    e.IsParentDir = true;
    return e;
}

TFileInfo MakeServerEntry(std::string_view serverPath)
{
    TFileInfo e;
    e.SetFileName(std::string(serverPath));
    e.IsServer = true;
    return e;
}

TFileInfo MakeShareEntry(std::string_view uncPath, std::int64_t totalSize)
{
    TFileInfo e;
    // The trailing backslash is dropped first so that the last part is the share: "\\srv\docs\"
    // gives "docs".
    e.SetFileName(SjisExtractFileName(SjisExcludeTrailingBackslash(uncPath)));
    e.IsShare = true;
    e.Size = totalSize;
    return e;
}

TFileInfo MakeDriveEntry(std::string_view root, std::int64_t totalSize)
{
    TFileInfo e;
    e.SetFileName(std::string(root));
    e.IsDrive = true;
    e.Size = totalSize;
    return e;
}

TFileInfo MakeArchiveEntry(const TArcEntryData& data)
{
    TFileInfo e;
    e.SetFileName(data.name);
    e.SetShortName(data.name);
    e.ListIndex = data.listIndex;
    e.CRC = data.crc;
    e.Method = data.method;
    e.CreationTime = data.creationTime;
    e.LastAccessTime = data.lastAccessTime;
    e.LastWriteTime = data.lastWriteTime;
    e.CompSize = data.compSize;
    e.Size = data.size;
    if (data.isDirectory) e.AttrD = 'D';
    return e;
}
