#pragma once
// The program's own reader of a ZIP archive's central directory: finds the
// end record (also behind a self-extracting stub or a long comment), then
// walks the directory's records. Every length and offset is checked against
// what was read, so a damaged or hostile archive ends the walk with an error
// and is never read past.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archives/arcrecord.h"

// Where the bytes come from: a file, or memory in tests.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // False unless all n bytes could be read.
    virtual bool ReadAt(std::uint64_t offset, void* buffer, std::uint32_t n) = 0;
};

std::unique_ptr<TByteSource> MakeMemorySource(std::string bytes);
// Opened for reading, others may read but not write; nullptr when it
// cannot be opened.
std::unique_ptr<TByteSource> OpenFileSource(const std::string& path);

struct TZipEntry {
    std::string name;  // in the ANSI code page (UTF-8 names converted)
    std::uint64_t size = 0, compSize = 0;  // compSize without the 12-byte encryption header
    std::uint32_t crc = 0;
    std::uint16_t versionMadeBy = 0, flags = 0, method = 0, dosDate = 0, dosTime = 0;
    std::uint32_t externalAttributes = 0;
    bool encrypted = false;
    bool utf8Name = false;
    FILETIME writeTime{};  // UTC: the DOS time as local time, or the extended timestamp
};

enum class TZipStatus {
    Ok,        // an entry is current, or the walk ended at the directory's end
    NotOpen,   // no archive open
    NotZip,    // no end record whose directory could be found
    Damaged,   // a record runs past the data, or a read failed
};

class TZipDirReader {
public:
    // False when the file does not exist or cannot be opened.
    bool Open(const std::string& path);
    void Open(std::unique_ptr<TByteSource> source);
    void Close();
    bool IsOpen() const { return source_ != nullptr; }

    // The first and further entries; false at the end or on an error (see
    // Status()).
    bool First();
    bool Next();
    const TZipEntry& Current() const { return entry_; }
    TZipStatus Status() const { return status_; }

    // The library-style calls: 0 with the record filled, -1 otherwise.
    int FindFirst(TIndividualInfo& info);
    int FindNext(TIndividualInfo& info);
    bool GetWriteTime(FILETIME& ft) const;

private:
    bool LocateDirectory();
    bool TryDirectoryStart(std::uint64_t start, std::uint64_t endRecord);
    bool ParseAt();

    std::unique_ptr<TByteSource> source_;
    std::vector<unsigned char> dir_;  // the central directory as read
    std::size_t next_ = 0;
    std::uint64_t read_ = 0, expected_ = 0;  // records walked, records the end record counts
    bool located_ = false;
    TZipStatus status_ = TZipStatus::NotOpen;
    TZipEntry entry_;
};

// The entry as the libraries' record shows it.
void FillIndividualInfo(const TZipEntry& e, TIndividualInfo& info);
// "Stored", "Deflate", "Reduce2", "Unk:099", ...
std::string ZipMethodText(unsigned method);
// "A", "S", "H" or "-" each, "R" or "W", then "G" when encrypted or "-".
std::string ZipAttributeText(std::uint32_t externalAttributes, bool encrypted);
