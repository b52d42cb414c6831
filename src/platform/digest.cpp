// Block buffering and padding shared by the digests, hexadecimal output.
#include "digest.h"

#include <algorithm>
#include <cstring>

#include "digestbytes.h"

// Each byte becomes its high nibble's digit followed by its low nibble's digit, so the byte 0xA5
// gives "a5".
std::string ToHexLower(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string DigestHex(TDigest& digest, std::string_view bytes)
{
    // The reset drops anything fed earlier, so the result covers only bytes.
    digest.Reset();
    digest.Update(bytes);
    return ToHexLower(digest.Final());
}

template <std::size_t kBlock, std::size_t kLengthBytes, bool kBigEndian, class TWord, int kWords>
void TBlockDigest<kBlock, kLengthBytes, kBigEndian, TWord, kWords>::Update(const void* data, std::size_t size)
{
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    // bytes_ counts every byte fed; Pad writes this count into the length field.
    bytes_ += size;
    if (used_) {
        std::size_t take = std::min(size, kBlock - used_);
        std::memcpy(buffer_ + used_, p, take);
        used_ += take;
        p += take;
        size -= take;
        // Input that still leaves the block short stays buffered. For a 64-byte block with used_
        // 60 and size 100, the first 4 bytes fill and compress the buffer, one more block is
        // compressed straight from the input, and the last 32 bytes are buffered.
        if (used_ < kBlock) return;
        Compress(buffer_);
        used_ = 0;
    }
    for (; size >= kBlock; p += kBlock, size -= kBlock) Compress(p);
    std::memcpy(buffer_, p, size);
    used_ = size;
}

template <std::size_t kBlock, std::size_t kLengthBytes, bool kBigEndian, class TWord, int kWords>
void TBlockDigest<kBlock, kLengthBytes, kBigEndian, TWord, kWords>::Pad()
{
    std::uint64_t bits = bytes_ * 8;
    // Only the first byte is 0x80; all other bytes start as zero.
    std::uint8_t tail[kBlock * 2] = {0x80};
    // The length field must fit after the 0x80 byte in the same block, or the padding runs on into
    // a second block. With 64-byte blocks, used_ 50 gives padLen 14 (one block), while used_ 56
    // gives padLen 72 (two blocks).
    std::size_t padLen = (used_ < kBlock - kLengthBytes ? kBlock : 2 * kBlock) - used_;
    // The length goes into the last kLengthBytes; only its low 64 bits can
    // be other than zero.
    for (std::size_t i = 0; i < 8; ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(bits >> (8 * i));
        // Big-endian puts the lowest length byte last in the tail; little-endian puts it first in
        // the length field.
        if (kBigEndian)
            tail[padLen - 1 - i] = b;
        else
            tail[padLen - kLengthBytes + i] = b;
    }
    // Update adds the padding to bytes_; the saved count is put back so bytes_ still holds the
    // message length.
    std::uint64_t keep = bytes_;
    Update(tail, padLen);
    bytes_ = keep;
}

template <std::size_t kBlock, std::size_t kLengthBytes, bool kBigEndian, class TWord, int kWords>
std::string TBlockDigest<kBlock, kLengthBytes, kBigEndian, TWord, kWords>::Final()
{
    Pad();
    std::string out = WordsToBytes(h_, kWords, kBigEndian);
    // Resetting after output lets the same object start a new message at once.
    Reset();
    return out;
}

template <std::size_t kBlock, std::size_t kLengthBytes, bool kBigEndian, class TWord, int kWords>
void TBlockDigest<kBlock, kLengthBytes, kBigEndian, TWord, kWords>::Start(const TWord (&initial)[kWords])
{
    used_ = 0;
    bytes_ = 0;
    std::copy(initial, initial + kWords, h_);
}

// The member templates are defined only in this file, so each parameter set the digest classes use
// is instantiated here for other files to link against.
template class TBlockDigest<64, 8, false, std::uint32_t, 4>;   // MD5
template class TBlockDigest<64, 8, true, std::uint32_t, 5>;    // SHA-1
template class TBlockDigest<64, 8, true, std::uint32_t, 8>;    // SHA-256
template class TBlockDigest<128, 16, true, std::uint64_t, 8>;  // SHA-512

void TCrc32::Update(const void* data, std::size_t size)
{
    // Slicing by eight: eight tables fold eight bytes per step.
    static const auto tables = [] {
        // Built once, on the first Update. t[0] is the usual one-byte table, and t[k][i] is the
        // effect of byte i followed by k zero bytes.
        static std::uint32_t t[8][256];
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t c = crc_;
    for (; size >= 8; p += 8, size -= 8) {
        // The first four bytes are read little-endian and merged with the running value. Each of
        // the eight bytes is then looked up in the table matching how many bytes follow it, so
        // p[0] uses tables[7] and p[7] uses tables[0].
        std::uint32_t lo = (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24) ^
                           c;
        c = tables[7][lo & 0xFF] ^ tables[6][lo >> 8 & 0xFF] ^ tables[5][lo >> 16 & 0xFF] ^ tables[4][lo >> 24] ^
            tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
    }
    // Fewer than eight bytes left: one table step per byte.
    for (; size; --size, ++p) c = tables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    crc_ = c;
}

std::uint32_t TCrc32::Of(std::string_view bytes)
{
    TCrc32 c;
    c.Update(bytes);
    return c.Value();
}
