/*
 * Writes ZIP archives byte by byte: an optional stub, then a local header and the unchanged data
 * for each member, then a central directory and an end record. The first pass records where each
 * local header starts. The second pass writes those offsets into the directory entries, and the
 * end record points at where the directory began. Sizes can be overridden and offsets can be made
 * relative to the stub's end, so tests can build damaged, Zip64-style and self-extracting
 * archives. All multi-byte fields go through the little-endian helpers, and each CRC is computed
 * over the data as stored.
 */
#include "archives/zipbuild.h"

// Low byte first: Le16(0x1234) gives the bytes 0x34, 0x12. Le32 joins the low and high halves the
// same way.
std::string Le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(std::uint32_t v) { return Le16(static_cast<std::uint16_t>(v)) + Le16(static_cast<std::uint16_t>(v >> 16)); }

std::uint32_t Crc32(std::string_view data)
{
    std::uint32_t c = 0xFFFFFFFF;
    for (unsigned char b : data) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

std::string BuildZip(const std::vector<TZipMember>& members, const TZipOptions& options)
{
    std::string out = options.stub;
    // With offsetsFromArchive and a 3000-byte stub, the first local header sits at file offset
    // 3000 but is recorded as offset 0.
    std::uint32_t base = options.offsetsFromArchive ? static_cast<std::uint32_t>(options.stub.size()) : 0;
    std::vector<std::uint32_t> offsets;
    for (const TZipMember& m : members) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()) - base);
        // A negative override means the real data length. Any other value is cut to 32 bits and
        // written as given, which is how 0xFFFFFFFF markers are produced.
        std::uint32_t size = static_cast<std::uint32_t>(m.size >= 0 ? m.size : static_cast<std::int64_t>(m.data.size()));
        std::uint32_t comp =
            static_cast<std::uint32_t>(m.compSize >= 0 ? m.compSize : static_cast<std::int64_t>(m.data.size()));
        // The local header always carries an empty extra field; the member's extra bytes go into
        // the central directory only.
        out += "PK\x03\x04" + Le16(20) + Le16(m.flags) + Le16(m.method) + Le16(m.dosTime) + Le16(m.dosDate) +
               Le32(Crc32(m.data)) + Le32(comp) + Le32(size) + Le16(static_cast<std::uint16_t>(m.name.size())) +
               Le16(0) + m.name + m.data;
    }
    std::uint32_t dirStart = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const TZipMember& m = members[i];
        std::uint32_t size = static_cast<std::uint32_t>(m.size >= 0 ? m.size : static_cast<std::int64_t>(m.data.size()));
        std::uint32_t comp =
            static_cast<std::uint32_t>(m.compSize >= 0 ? m.compSize : static_cast<std::int64_t>(m.data.size()));
        out += "PK\x01\x02" + Le16(m.versionMadeBy) + Le16(20) + Le16(m.flags) + Le16(m.method) + Le16(m.dosTime) +
               Le16(m.dosDate) + Le32(Crc32(m.data)) + Le32(comp) + Le32(size) +
               Le16(static_cast<std::uint16_t>(m.name.size())) + Le16(static_cast<std::uint16_t>(m.extra.size())) +
               Le16(static_cast<std::uint16_t>(m.comment.size())) + Le16(0) + Le16(0) + Le32(m.externalAttributes) +
               Le32(offsets[i]) + m.name + m.extra + m.comment;
    }
    std::uint32_t dirSize = static_cast<std::uint32_t>(out.size()) - dirStart;
    // The entry counts are 16-bit, so more than 65535 members would wrap.
    auto n = static_cast<std::uint16_t>(members.size());
    // Disk numbers are 0, and the directory offset is made relative to the archive's start the
    // same way as the entry offsets.
    out += "PK\x05\x06" + Le16(0) + Le16(0) + Le16(n) + Le16(n) + Le32(dirSize) + Le32(dirStart - base) +
           Le16(static_cast<std::uint16_t>(options.comment.size())) + options.comment;
    return out;
}

std::string MzStub(std::size_t n)
{
    std::string s(n, '\0');
    s[0] = 'M';
    s[1] = 'Z';
    // For n = 3000: pages = 6 and last = 440, so 6 * 512 + 440 - 512 = 3000. A multiple of 512
    // such as 1024 gives 3 pages and last 0, which still works out to 1024.
    std::size_t pages = n / 512 + 1, last = n % 512;
    // pages * 512 + last - 512 == n
    s.replace(2, 2, Le16(static_cast<std::uint16_t>(last)));
    s.replace(4, 2, Le16(static_cast<std::uint16_t>(pages)));
    s[24] = 0x40 - 1;
    return s;
}

std::string ExtTimeBlock(std::uint32_t unixTime, std::uint8_t flags)
{
    // The length field 5 covers the flag byte plus the four-byte modification time.
    return Le16(0x5455) + Le16(5) + std::string(1, static_cast<char>(flags)) + Le32(unixTime);
}

std::string SampleZip()
{
    TZipMember old{"old.bin", "zz"};
    old.dosDate = 0;  // no valid date
    old.externalAttributes = 0x01;
    return BuildZip({{"dir/"}, {"dir/in.txt", "inner"}, {"top.txt", "top"}, old});
}
