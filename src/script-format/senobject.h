#pragma once
// A growable byte stream with a position, in which code is built and kept.
// As a routine record it also carries the routine's number, argument letters
// and whether its body has been compiled.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSenObject {
public:
    static constexpr std::size_t kInitialCapacity = 8192;

    // Buffers that receive finished code in one piece can start empty, so
    // that thousands of small routines do not each hold 8 KB.
    explicit TSenObject(std::size_t capacity = kInitialCapacity) : bytes_(capacity) {}

    int number = -1;
    std::string signature;
    bool defined = false;

    // Writes at the position, which advances; the stream grows as needed.
    void Write(const void* data, std::size_t n);
    // Words go straight into the room there is: code is mostly words.
    void WriteWord(std::int32_t word)
    {
        if (bytes_.size() - pos_ < 4) Reserve(pos_ + 4);
        unsigned char* p = bytes_.data() + pos_;
        const std::uint32_t w = static_cast<std::uint32_t>(word);
        p[0] = static_cast<unsigned char>(w);
        p[1] = static_cast<unsigned char>(w >> 8);
        p[2] = static_cast<unsigned char>(w >> 16);
        p[3] = static_cast<unsigned char>(w >> 24);
        Advance(4);
    }
    void WriteInt64(std::int64_t value)
    {
        WriteWord(static_cast<std::int32_t>(static_cast<std::uint64_t>(value)));
        WriteWord(static_cast<std::int32_t>(static_cast<std::uint64_t>(value) >> 32));
    }
    // A name copied into a zero-filled field of 64 bytes (at most 63 kept).
    void WriteNameField(std::string_view name);
    // int32 length, the bytes, then 1 to 4 zero bytes up to a multiple of 4.
    void WritePaddedString(std::string_view s);

    // Writes bcCompoundBegin and a size placeholder; returns the place of the
    // size field for EndCompound.
    std::size_t BeginCompound();
    // Writes bcCompoundEnd and patches the size of what came after BeginCompound.
    void EndCompound(std::size_t sizeField);
    // Puts a word in front of what was written from at up to the position,
    // which moves on by the word.
    void InsertWord(std::size_t at, std::int32_t word);
    // Overwrites a word already written, keeping the position.
    void PatchWord(std::size_t at, std::int32_t word);

    std::size_t Position() const { return pos_; }
    void SetPosition(std::size_t pos);

    // The bytes from 0 up to the position.
    std::string_view Bytes() const { return std::string_view(reinterpret_cast<const char*>(bytes_.data()), pos_); }
    void AppendTo(TSenObject& other) const { other.Write(bytes_.data(), pos_); }
    void AppendTo(std::string& out) const { out.append(Bytes()); }
    void Clear() { size_ = pos_ = 0; }

private:
    // Room for at least n bytes; new room is zero.
    void Reserve(std::size_t n);
    void Advance(std::size_t n)
    {
        pos_ += n;
        if (pos_ > size_) size_ = pos_;
    }

    // All of it is room; the bytes written end at size_ (the position may
    // have been moved back below it).
    std::vector<unsigned char> bytes_;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};
