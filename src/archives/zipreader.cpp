/*
 * Reads the central directory of a ZIP archive from a byte source, held in memory or in a file. On
 * the first call to First, the end record is searched for in the file's tail. Then up to four
 * candidate directory starts are tried: a ZIP64 offset, the stated offset, that offset shifted
 * past a self-extractor's image, and the end position minus the directory size. The first start
 * that holds a directory record is loaded whole into memory. First and Next then walk that buffer
 * one record at a time, turning each into a TZipEntry. FindFirst and FindNext copy that entry into
 * a TIndividualInfo, and status_ tells an empty walk from NotZip or Damaged.
 */
#include "archives/zipreader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/sjis.h"

namespace {

constexpr std::uint32_t kCentralSig = 0x02014B50, kEndSig = 0x06054B50, kZip64LocatorSig = 0x07064B50,
                        kZip64EndSig = 0x06064B50;
// Fixed lengths of a central directory record and of the end record, before their variable-length
// name, extra and comment parts.
constexpr std::size_t kCentralSize = 46, kEndSize = 22;
// The end record plus the longest comment it can carry.
constexpr std::uint64_t kEndSearchWindow = 65557;

// Little-endian reads byte by byte, so any alignment and host byte order work.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t U64(const unsigned char* p) { return U32(p) | (static_cast<std::uint64_t>(U32(p + 4)) << 32); }

class TMemorySource : public TByteSource {
public:
    explicit TMemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, void* buffer, std::uint32_t n) override
    {
        // Tested as offset > size, then n > size - offset, so offset + n is never computed and
        // cannot overflow.
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        std::memcpy(buffer, bytes_.data() + offset, n);
        return true;
    }

private:
    std::string bytes_;
};

class TFileSource : public TByteSource {
public:
    explicit TFileSource(HANDLE h) : h_(h)
    {
        LARGE_INTEGER size;
        // A size that cannot be read becomes 0, so every read of one or more bytes then fails.
        size_ = GetFileSizeEx(h_, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    }
    // The source owns the handle from OpenFileSource and closes it here.
    ~TFileSource() override { CloseHandle(h_); }
    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::uint32_t n) override
    {
        if (offset > size_ || n > size_ - offset) return false;
        LARGE_INTEGER pos;
        pos.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(h_, pos, nullptr, FILE_BEGIN)) return false;
        auto* out = static_cast<char*>(buffer);
        while (n > 0) {
            DWORD got = 0;
            // ReadFile may return fewer bytes than asked; a read of zero bytes counts as failure,
            // so the loop cannot spin at end of file.
            if (!ReadFile(h_, out, n, &got, nullptr) || got == 0) return false;
            out += got;
            n -= got;
        }
        return true;
    }

private:
    HANDLE h_;
    std::uint64_t size_ = 0;
};

// A UTF-8 name in the ANSI code page; the bytes as they are when they are
// not UTF-8.
std::string Utf8ToAnsi(std::string_view s)
{
    if (s.empty()) return {};
    // The first pass only validates and measures. Bytes that are not valid UTF-8 fail here and are
    // returned unchanged.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return std::string(s);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    // No error flag is needed on this pass; the same input already passed validation.
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    int m = WideCharToMultiByte(CP_ACP, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0) return std::string(s);
    std::string out(static_cast<std::size_t>(m), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}

FILETIME UnixTimeToFileTime(std::int32_t t)
{
    // Shifts the seconds to the FILETIME epoch and scales them to 100-nanosecond ticks; t = 0
    // gives 116444736000000000.
    std::uint64_t v = static_cast<std::uint64_t>((static_cast<std::int64_t>(t) + 11644473600LL) * 10000000LL);
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

FILETIME DosTimeToUtc(std::uint16_t date, std::uint16_t time)
{
    FILETIME local{}, utc{};
    // The DOS date and time are taken as local time and turned into UTC; if either step fails, the
    // result is an all-zero FILETIME.
    if (!DosDateTimeToFileTime(date, time, &local) || !LocalFileTimeToFileTime(&local, &utc)) return FILETIME{};
    return utc;
}

// The extra field's blocks, walked by their lengths; a block that runs past
// the field ends the walk.
void ReadExtraField(const unsigned char* p, std::size_t n, std::uint32_t rawSize, std::uint32_t rawComp, TZipEntry& e)
{
    std::size_t i = 0;
    while (i + 4 <= n) {
        std::uint16_t id = U16(p + i), len = U16(p + i + 2);
        const unsigned char* data = p + i + 4;
        // Checked before the block's data is used, so a length that runs past the extra field
        // stops the walk without reading beyond it.
        if (len > n - i - 4) break;
        // Bit 0 of the flag byte says a modification time follows it; that time replaces the DOS
        // time.
        if (id == 0x5455 && len >= 5 && (data[0] & 1)) {
            e.writeTime = UnixTimeToFileTime(static_cast<std::int32_t>(U32(data + 1)));
        } else if (id == 0x0001) {
            // ZIP64 sizes: present only for the fields that overflowed.
            std::size_t k = 0;
            // Only the fields stored as 0xFFFFFFFF appear, size first. If only the compressed size
            // overflowed, it is read at offset 0.
            if (rawSize == 0xFFFFFFFF && k + 8 <= len) {
                e.size = U64(data + k);
                k += 8;
            }
            if (rawComp == 0xFFFFFFFF && k + 8 <= len) e.compSize = U64(data + k);
        }
        i += 4 + len;
    }
}

}  // namespace

std::unique_ptr<TByteSource> MakeMemorySource(std::string bytes) { return std::make_unique<TMemorySource>(std::move(bytes)); }

// Returns null when the file cannot be opened; other readers may share the file for reading.
std::unique_ptr<TByteSource> OpenFileSource(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<TFileSource>(h);
}

bool TZipDirReader::Open(const std::string& path)
{
    // Open with a path fails only if the file cannot be opened. Whether it is a ZIP is decided
    // later, by First.
    Close();
    auto src = OpenFileSource(path);
    if (!src) return false;
    Open(std::move(src));
    return true;
}

void TZipDirReader::Open(std::unique_ptr<TByteSource> source)
{
    // Locating the directory is left to First; only the source and an Ok status are set here.
    Close();
    source_ = std::move(source);
    status_ = TZipStatus::Ok;
}

void TZipDirReader::Close()
{
    source_.reset();
    // Swapping with an empty vector releases the buffer's memory as well as its contents.
    std::vector<unsigned char>().swap(dir_);
    next_ = 0;
    read_ = expected_ = 0;
    located_ = false;
    status_ = TZipStatus::NotOpen;
    entry_ = TZipEntry{};
}

bool TZipDirReader::TryDirectoryStart(std::uint64_t start, std::uint64_t endRecord)
{
    unsigned char head[kCentralSize];
    // A candidate start counts only if a full fixed record with the central signature can be read
    // there.
    if (!source_->ReadAt(start, head, kCentralSize) || U32(head) != kCentralSig) return false;
    // The directory runs up to the end record; a start behind it (which
    // only a hostile archive has) is read to the end of the file.
    std::uint64_t end = start < endRecord ? endRecord : source_->Size();
    std::uint64_t len = end - start;
    // Caps the length so it fits the 32-bit ReadAt count and a buffer of that size.
    if (len > 0x7FFFFFFFull) return false;
    try {
        // A length too large to allocate makes this candidate fail instead of throwing.
        dir_.assign(static_cast<std::size_t>(len), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!source_->ReadAt(start, dir_.data(), static_cast<std::uint32_t>(len))) {
        std::vector<unsigned char>().swap(dir_);
        return false;
    }
    return true;
}

bool TZipDirReader::LocateDirectory()
{
    std::uint64_t size = source_->Size();
    // A source shorter than one end record cannot be an archive.
    if (size < kEndSize) return false;
    // A self-extractor: an executable with the archive appended, whose
    // offsets may count from the archive's start rather than the file's.
    bool executable = false;
    std::uint64_t imageSize = 0;
    if (size > 24) {
        unsigned char mz[25];
        if (!source_->ReadAt(0, mz, sizeof mz)) return false;
        if (((mz[0] == 'M' && mz[1] == 'Z') || (mz[0] == 'Z' && mz[1] == 'M')) && mz[24] < 0x40) {
            executable = true;
            // The archive's start is computed as words at offsets 4 and 2 as pages of 512 bytes
            // plus extra bytes, minus one page. For example, 3 and 100 give 3*512 + 100 - 512 =
            // 1124.
            std::int64_t image = static_cast<std::int64_t>(U16(mz + 4)) * 512 + U16(mz + 2) - 512;
            imageSize = image > 0 ? static_cast<std::uint64_t>(image) : 0;
        }
    }
    // At most 65557 bytes of the tail are read, and fewer when the source is smaller.
    std::uint64_t window = std::min(size, kEndSearchWindow);
    std::uint64_t base = size - window;
    std::vector<unsigned char> tail(static_cast<std::size_t>(window));
    if (!source_->ReadAt(base, tail.data(), static_cast<std::uint32_t>(window))) return false;
    // Scans backwards from the last spot an end record fits, so the signature nearest the end is
    // tried first. If all its candidates fail, earlier matches are tried in turn.
    for (std::size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
        const unsigned char* r = tail.data() + i;
        if (U32(r) != kEndSig) continue;
        std::uint64_t endPos = base + i;
        std::uint64_t dirSize = U32(r + 12), dirOffset = U32(r + 16);
        std::uint64_t count = U16(r + 10);
        std::uint64_t candidates[4];
        int n = 0;
        // Saturated offset or count fields send the search to a 20-byte ZIP64 locator placed right
        // before the end record. The locator gives where the ZIP64 end record is read.
        if ((dirOffset == 0xFFFFFFFF || count == 0xFFFF) && endPos >= 20) {
            unsigned char loc[20], end64[56];
            if (source_->ReadAt(endPos - 20, loc, 20) && U32(loc) == kZip64LocatorSig &&
                source_->ReadAt(U64(loc + 8), end64, 56) && U32(end64) == kZip64EndSig) {
                count = U64(end64 + 32);
                if (dirOffset == 0xFFFFFFFF) candidates[n++] = U64(end64 + 48);
            }
        }
        // Set for every match examined, so the value left is the one from the match that
        // succeeded.
        expected_ = count;
        if (count == 0 && dirSize == 0) {
            // An empty archive: nothing but the end record.
            dir_.clear();
            return true;
        }
        // Example of the last candidate: an end record at 1000 with a 300-byte directory gives
        // 700.
        candidates[n++] = dirOffset;
        if (executable) candidates[n++] = dirOffset + imageSize;
        if (endPos >= dirSize) candidates[n++] = endPos - dirSize;
        for (int k = 0; k < n; ++k)
            if (TryDirectoryStart(candidates[k], endPos)) return true;
    }
    return false;
}

bool TZipDirReader::ParseAt()
{
    std::size_t avail = dir_.size() - next_;
    if (avail < kCentralSize || U32(dir_.data() + next_) != kCentralSig) {
        // The walk ends at the first byte that is not a directory record; a
        // record cut short by the end of the data is damage.
        // A record cut short, or fewer records than the end record counts
        // (the directory lost whole records), is damage.
        static const unsigned char sig[4] = {'P', 'K', 1, 2};
        if (avail > 0 && std::memcmp(dir_.data() + next_, sig, std::min<std::size_t>(avail, 4)) == 0)
            status_ = TZipStatus::Damaged;
        // A saturated 0xFFFF count says nothing exact, so it is not compared with the records
        // read.
        if (read_ < expected_ && expected_ != 0xFFFF) status_ = TZipStatus::Damaged;
        return false;
    }
    const unsigned char* r = dir_.data() + next_;
    std::size_t nameLen = U16(r + 28), extraLen = U16(r + 30), commentLen = U16(r + 32);
    // The record's variable parts must fit in the loaded bytes before any of them is read.
    if (kCentralSize + nameLen + extraLen + commentLen > avail) {
        status_ = TZipStatus::Damaged;
        return false;
    }
    TZipEntry e;
    e.versionMadeBy = U16(r + 4);
    e.flags = U16(r + 8);
    e.method = U16(r + 10);
    e.dosTime = U16(r + 12);
    e.dosDate = U16(r + 14);
    e.crc = U32(r + 16);
    // The raw 32-bit values are kept apart so ReadExtraField can tell which fields were saturated.
    std::uint32_t rawComp = U32(r + 20), rawSize = U32(r + 24);
    e.compSize = rawComp;
    e.size = rawSize;
    e.externalAttributes = U32(r + 38);
    e.encrypted = (e.flags & 1) != 0;
    e.utf8Name = (e.flags & 0x800) != 0;
    std::string_view rawName(reinterpret_cast<const char*>(r + kCentralSize), nameLen);
    // Flag bit 0x800 marks a UTF-8 name; other names keep their bytes as stored.
    e.name = e.utf8Name ? Utf8ToAnsi(rawName) : std::string(rawName);
    // The DOS time is the default; a time block in the extra field overwrites it.
    e.writeTime = DosTimeToUtc(e.dosDate, e.dosTime);
    ReadExtraField(r + kCentralSize + nameLen, extraLen, rawSize, rawComp, e);
    // The encryption header is not part of the data; a size too small to
    // hold it stays 0 rather than wrapping round.
    if (e.encrypted) e.compSize = e.compSize >= 12 ? e.compSize - 12 : 0;
    entry_ = std::move(e);
    ++read_;
    next_ += kCentralSize + nameLen + extraLen + commentLen;
    return true;
}

bool TZipDirReader::First()
{
    if (!source_) {
        status_ = TZipStatus::NotOpen;
        return false;
    }
    status_ = TZipStatus::Ok;
    // The directory is found and loaded once per Open; later calls to First only rewind to the
    // first record.
    if (!located_) {
        if (!LocateDirectory()) {
            status_ = TZipStatus::NotZip;
            return false;
        }
        located_ = true;
    }
    next_ = 0;
    read_ = 0;
    return ParseAt();
}

bool TZipDirReader::Next()
{
    // Next needs a successful First. After damage is seen, or after a walk that ended, the status
    // or position keeps it returning false.
    if (!located_ || status_ != TZipStatus::Ok) return false;
    return ParseAt();
}

int TZipDirReader::FindFirst(TIndividualInfo& info)
{
    // 0 when an entry was filled in, -1 when there is none or the archive could not be read.
    if (!First()) return -1;
    FillIndividualInfo(entry_, info);
    return 0;
}

int TZipDirReader::FindNext(TIndividualInfo& info)
{
    if (!Next()) return -1;
    FillIndividualInfo(entry_, info);
    return 0;
}

bool TZipDirReader::GetWriteTime(FILETIME& ft) const
{
    // Reports the time of the entry last parsed; it is all zeros when the DOS time could not be
    // converted.
    ft = entry_.writeTime;
    return true;
}

std::string ZipMethodText(unsigned method)
{
    switch (method) {
    case 0: return "Stored";
    case 1: return "Shrunk";
    // Methods 2 to 5 become Reduce1 to Reduce4.
    case 2: case 3: case 4: case 5: return "Reduce" + std::to_string(method - 1);
    case 6: return "Implode";
    case 7: return "Token";
    case 8: return "Deflate";
    case 9: return "Enh-Def";
    case 10: return "Imp(PK)";
    default: break;
    }
    std::string digits = std::to_string(method);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    // Method 99 gives "Unk:099"; 12345 gives "Unk:12345", cut to the first 7 characters,
    // "Unk:123".
    return ("Unk:" + digits).substr(0, 7);
}

std::string ZipAttributeText(std::uint32_t externalAttributes, bool encrypted)
{
    // Only the low byte of the attributes is read. For example, 0x21 without encryption gives
    // "A--R-", and a clear bit 0x01 shows 'W'.
    unsigned a = externalAttributes & 0xFF;
    std::string t;
    t += (a & 0x20) ? 'A' : '-';
    t += (a & 0x04) ? 'S' : '-';
    t += (a & 0x02) ? 'H' : '-';
    t += (a & 0x01) ? 'R' : 'W';
    t += encrypted ? 'G' : '-';
    return t;
}

void FillIndividualInfo(const TZipEntry& e, TIndividualInfo& info)
{
    // Zeroed first, because the copies below write no terminating NUL.
    std::memset(&info, 0, sizeof info);
    // Sizes above 32 bits are clamped to 0xFFFFFFFF in the 32-bit fields.
    info.dwOriginalSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(e.size, 0xFFFFFFFF));
    info.dwCompressedSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(e.compSize, 0xFFFFFFFF));
    info.dwCRC = e.crc;
    // The high byte of the made-by version is passed on as the OS type.
    info.uOSType = e.versionMadeBy >> 8;
    // Signed, so an entry that grew when compressed gives a negative saving.
    std::int64_t saved = static_cast<std::int64_t>(e.size) - static_cast<std::int64_t>(e.compSize);
    info.wRatio = static_cast<std::uint16_t>(RatioPerMille(static_cast<std::int64_t>(e.size), saved));
    info.wDate = e.dosDate;
    info.wTime = e.dosTime;
    // At most 256 bytes of the name, never half a double-byte character.
    std::size_t n = 0;
    while (n < e.name.size()) {
        std::size_t len = SjisCharLength(e.name, n);
        // A character that would cross 256 bytes is dropped whole, and the walk ends there.
        if (n + len > 256) break;
        n += len;
    }
    std::memcpy(info.szFileName, e.name.data(), n);
    std::string attr = ZipAttributeText(e.externalAttributes, e.encrypted);
    std::memcpy(info.szAttribute, attr.data(), attr.size());
    std::string mode = ZipMethodText(e.method);
    std::memcpy(info.szMode, mode.data(), mode.size());
}
