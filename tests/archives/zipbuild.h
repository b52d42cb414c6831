#pragma once
// ZIP archives written by the tests, byte by byte, so that every field and
// every damage can be chosen.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

std::uint32_t Crc32(std::string_view data);

struct TZipMember {
    TZipMember(std::string n, std::string d = {}) : name(std::move(n)), data(std::move(d)) {}
    std::string name;
    std::string data;  // stored as it is
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint16_t versionMadeBy = 0x0014;  // MS-DOS, 2.0
    std::uint16_t dosDate = 0x5A21;        // 2025-01-01
    std::uint16_t dosTime = 0x6000;        // 12:00:00
    std::uint32_t externalAttributes = 0x20;
    std::string extra;  // central directory extra field
    std::string comment;
    // When set, written in place of the real sizes.
    std::int64_t compSize = -1, size = -1;
};

struct TZipOptions {
    std::string comment;  // archive comment
    std::string stub;     // bytes before the archive (a self-extractor)
    // Offsets counted from the archive's start rather than the file's.
    bool offsetsFromArchive = false;
};

std::string BuildZip(const std::vector<TZipMember>& members, const TZipOptions& options = {});
// A small archive to list and extract: a folder "dir/" with "in.txt", a
// "top.txt", and an "old.bin" with no valid date and the read-only attribute.
std::string SampleZip();
// An executable header of n bytes (at least 64) whose page fields give n.
std::string MzStub(std::size_t n);
// An extended-timestamp block with the modification time.
std::string ExtTimeBlock(std::uint32_t unixTime, std::uint8_t flags = 1);
std::string Le16(std::uint16_t v);
std::string Le32(std::uint32_t v);
