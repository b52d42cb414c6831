/*
 * Implements the stream's writes, which all funnel into Write or WriteWord at the position, with
 * Reserve growing the buffer and Advance keeping size_ as the high-water mark. Compound blocks,
 * inserted words and patches reuse WriteWord by moving the position for a while.
 */
#include "script-format/senobject.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "script-format/binconst.h"

void TSenObject::Reserve(std::size_t n)
{
    // Growth is at least to double the size, so many small writes stay cheap overall; resize
    // zero-fills the new room.
    if (n > bytes_.size()) bytes_.resize(std::max(bytes_.size() * 2, n));
}

void TSenObject::Write(const void* data, std::size_t n)
{
    if (bytes_.size() - pos_ < n) Reserve(pos_ + n);
    if (n) std::memcpy(bytes_.data() + pos_, data, n);
    Advance(n);
}

void TSenObject::WriteNameField(std::string_view name)
{
    unsigned char field[bc::kNameFieldSize] = {};
    std::size_t n = std::min<std::size_t>(name.size(), bc::kNameFieldSize - 1);
    std::memcpy(field, name.data(), n);
    Write(field, sizeof field);
}

void TSenObject::WritePaddedString(std::string_view s)
{
    WriteWord(static_cast<std::int32_t>(s.size()));
    Write(s.data(), s.size());
    static const unsigned char zeros[4] = {};
    // There is always at least one zero byte: a 4-byte string gets 4 and a 5-byte one gets 3.
    Write(zeros, 4 - s.size() % 4);
}

std::size_t TSenObject::BeginCompound()
{
    WriteWord(bc::bcCompoundBegin);
    std::size_t sizeField = pos_;
    WriteWord(0);
    return sizeField;
}

void TSenObject::EndCompound(std::size_t sizeField)
{
    // The size counts everything after the size field itself up to here, without the bcCompoundEnd
    // that follows.
    PatchWord(sizeField, static_cast<std::int32_t>(pos_ - sizeField - 4));
    WriteWord(bc::bcCompoundEnd);
}

void TSenObject::InsertWord(std::size_t at, std::int32_t word)
{
    const std::size_t end = pos_;
    if (at > end) throw std::out_of_range("word inserted past the position");
    WriteWord(word);
    // WriteWord has already grown the stream by four bytes at the end; the move shifts the tail up
    // into them, which leaves four bytes free at at.
    std::memmove(bytes_.data() + at + 4, bytes_.data() + at, end - at);
    PatchWord(at, word);
}

void TSenObject::PatchWord(std::size_t at, std::int32_t word)
{
    std::size_t keep = pos_;
    pos_ = at;
    WriteWord(word);
    // A patch that runs past the old position carries the position along with it.
    pos_ = std::max(keep, pos_);
}

void TSenObject::SetPosition(std::size_t pos)
{
    if (pos > size_) {
        // Bytes never written are zero, also where earlier ones were cleared.
        Reserve(pos);
        std::memset(bytes_.data() + size_, 0, pos - size_);
        size_ = pos;
    }
    pos_ = pos;
}
