/*
 * Builds an in-memory bitmap from a header block plus a row block, a packed block, a BMP file's
 * bytes or a device bitmap. Every path goes through CheckHeader and FromParts, which check all
 * sizes and then keep a normalised copy: a 40-byte header, masks only for bit-field pictures, and
 * a palette only for pictures of 8 bits or fewer. Pixel decodes any supported depth to a COLORREF.
 * To24 uses Pixel for the depths it has no fast path for. ToPacked and ToBmpFile write the kept
 * header and rows back out. The clipboard helpers move the packed form through global memory.
 * ComputePictureLayout is independent geometry for the display modes. Bad input throws
 * EInvalidGraphic with its failure code.
 */
#include "platform/nkdib.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const char kInvalidBitmap[] = "不正なビットマップです";
const char kInvalidBitmapFile[] = "不正なビットマップファイルです";
const char kUnsupportedBitmap[] = "サポートされていないビットマップ形式です";
const char kInvalidPalette[] = "不正なパレットです";

// Little-endian read. p[3] is widened to 32 bits before the shift by 24, so it never shifts into
// the sign bit of an int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// What a checked header says, with the offsets of its parts in its block.
struct THeaderFacts {
    int width = 0, height = 0, bitCount = 0;
    bool topDown = false, bitfields = false;
    DWORD masks[3] = {0, 0, 0};
    // Offsets within the header block: the palette runs from tableOffset to tableEnd, and the
    // pixel rows of a packed block start at tableEnd.
    std::size_t tableOffset = 0, colors = 0, tableEnd = 0;
    // 64-bit so that a huge width times height cannot wrap before it is compared with the size of
    // the rows block.
    std::uint64_t stride = 0, pixelBytes = 0;
};

THeaderFacts CheckHeader(const std::uint8_t* h, std::size_t size)
{
    // Fewer than 4 bytes cannot hold biSize. Every later read stays below size, since biSize must
    // not exceed it.
    if (!h || size < 4) throw EInvalidGraphic(kInvalidBitmap, 18);
    std::uint32_t biSize = U32(h);
    // A 12-byte core header is reported as unsupported (21), not invalid.
    if (biSize == sizeof(BITMAPCOREHEADER)) throw EInvalidGraphic(kUnsupportedBitmap, 21);
    if (biSize < sizeof(BITMAPINFOHEADER) || biSize > size) throw EInvalidGraphic(kInvalidBitmap, 18);
    THeaderFacts f;
    std::int32_t width = std::int32_t(U32(h + 4)), height = std::int32_t(U32(h + 8));
    // INT_MIN is rejected because its negation below would not fit in an int.
    if (width < 0 || height == INT_MIN) throw EInvalidGraphic(kInvalidBitmap, 20);
    f.width = width;
    f.topDown = height < 0;
    f.height = height < 0 ? -height : height;
    f.bitCount = U16(h + 14);
    switch (f.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: throw EInvalidGraphic(kUnsupportedBitmap, 21);
    }
    std::uint32_t compression = U32(h + 16);
    std::size_t offset = biSize;
    if (compression == BI_BITFIELDS) {
        if (f.bitCount != 16 && f.bitCount != 32) throw EInvalidGraphic(kUnsupportedBitmap, 21);
        // Headers of 52 bytes or more hold the masks at offset 40. A 40-byte header is followed by
        // 12 bytes of masks, which then push the palette start from 40 to 52.
        std::size_t masksAt = biSize >= 52 ? 40 : biSize;
        if (masksAt + 12 > size) throw EInvalidGraphic(kInvalidBitmap, 18);
        for (int i = 0; i < 3; ++i) f.masks[i] = U32(h + masksAt + 4 * i);
        if (biSize < 52) offset += 12;
        f.bitfields = true;
    } else if (compression != BI_RGB) {
        throw EInvalidGraphic(kUnsupportedBitmap, 21);
    }
    std::uint32_t used = U32(h + 32);
    if (f.bitCount <= 8) {
        std::uint32_t full = 1u << f.bitCount;
        if (used > full) throw EInvalidGraphic(kInvalidPalette, 24);
        // A count of 0 means a full palette: 2, 16 or 256 entries for 1, 4 or 8 bits.
        f.colors = used ? used : full;
    } else {
        // A table beside true colours is only an optimisation hint, but it
        // still lies between the header and the rows.
        if (used > 256) throw EInvalidGraphic(kInvalidPalette, 24);
        f.colors = used;
    }
    f.tableOffset = offset;
    // colors is at most 256, so this adds at most 1024 bytes to the offset.
    f.tableEnd = offset + f.colors * 4;
    if (f.tableEnd > size) throw EInvalidGraphic(kInvalidBitmap, 18);
    // Rows are padded to a multiple of 4 bytes. 24 bits × 5 pixels gives (120+31)/32 = 4 words,
    // which is 16 bytes. 1 bit × 33 pixels gives 2 words, which is 8 bytes.
    f.stride = ((std::uint64_t(f.bitCount) * std::uint64_t(f.width) + 31) / 32) * 4;
    f.pixelBytes = f.stride * std::uint64_t(f.height);
    return f;
}

}  // namespace

TNkDIB TNkDIB::FromParts(const void* header, std::size_t headerSize, const void* bits, std::size_t bitsSize)
{
    const auto* h = static_cast<const std::uint8_t*>(header);
    THeaderFacts f = CheckHeader(h, headerSize);
    // Bytes beyond pixelBytes are ignored. A null bits pointer is accepted only for a picture with
    // no pixel bytes.
    if (f.pixelBytes > bitsSize || (f.pixelBytes && !bits)) throw EInvalidGraphic(kInvalidBitmap, 18);

    TNkDIB d;
    d.width_ = f.width;
    d.height_ = f.height;
    d.bitCount_ = f.bitCount;
    d.topDown_ = f.topDown;
    d.stride_ = std::size_t(f.stride);
    d.bitfields_ = f.bitfields;
    std::memcpy(d.masks_, f.masks, sizeof d.masks_);
    // Only what the rows need is kept: a plain 40-byte header, the masks of
    // a bit-field picture, and the palette of a picture of 8 bits or fewer.
    d.colors_ = f.bitCount <= 8 ? f.colors : 0;
    std::size_t masksBytes = f.bitfields ? 12 : 0;
    // Zero-filled first, so header fields not rewritten below keep the source's values, while the
    // masks and palette land right after the 40 bytes.
    d.header_.assign(sizeof(BITMAPINFOHEADER) + masksBytes + d.colors_ * 4, 0);
    std::memcpy(d.header_.data(), h, sizeof(BITMAPINFOHEADER));
    // biSize becomes 40 whatever the source header was. biSizeImage, biClrUsed and biClrImportant
    // are rewritten to describe the kept data. biCompression is kept as read.
    PutU32(d.header_.data(), sizeof(BITMAPINFOHEADER));
    PutU32(d.header_.data() + 20, std::uint32_t(f.pixelBytes));
    PutU32(d.header_.data() + 32, std::uint32_t(d.colors_));
    PutU32(d.header_.data() + 36, 0);
    d.masksOffset_ = sizeof(BITMAPINFOHEADER);
    if (f.bitfields)
        for (int i = 0; i < 3; ++i) PutU32(d.header_.data() + d.masksOffset_ + 4 * i, f.masks[i]);
    if (d.colors_) std::memcpy(d.header_.data() + d.masksOffset_ + masksBytes, h + f.tableOffset, d.colors_ * 4);
    const auto* b = static_cast<const std::uint8_t*>(bits);
    d.bits_.assign(b, b + f.pixelBytes);
    return d;
}

TNkDIB TNkDIB::FromPacked(const void* block, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(block);
    THeaderFacts f = CheckHeader(p, size);
    // The header block ends at tableEnd, so FromParts sees the header, masks and palette in one
    // block, and everything after it is the rows.
    return FromParts(p, f.tableEnd, p + f.tableEnd, size - f.tableEnd);
}

TNkDIB TNkDIB::FromBmpFile(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() < 14 + sizeof(BITMAPINFOHEADER) || p[0] != 'B' || p[1] != 'M')
        throw EInvalidGraphic(kInvalidBitmapFile, 19);
    std::uint32_t offBits = U32(p + 10);
    // offBits must leave room for the 14-byte file header and a 40-byte info header. Any gap
    // between the palette and offBits falls inside the header block and is skipped.
    if (offBits < 14 + sizeof(BITMAPINFOHEADER) || offBits > bytes.size())
        throw EInvalidGraphic(kInvalidBitmapFile, 19);
    return FromParts(p + 14, offBits - 14, p + offBits, bytes.size() - offBits);
}

TNkDIB TNkDIB::FromBitmapHandle(HBITMAP bitmap)
{
    BITMAP bm{};
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) throw EInvalidGraphic(kInvalidBitmap, 18);
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = bm.bmWidth;
    bih.biHeight = bm.bmHeight;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    // The rows are requested as 24-bit, bottom-up, with positive biHeight. For example, a width of
    // 10 gives (240+31)/32 = 8 words, which is 32 bytes per row.
    std::size_t stride = ((24u * unsigned(bm.bmWidth) + 31) / 32) * 4;
    std::vector<std::uint8_t> rows(stride * std::size_t(bm.bmHeight));
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader = bih;
    // A zero width or height gives no rows, so GetDIBits is skipped and FromParts checks the empty
    // picture.
    int got = rows.empty() ? 0 : GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), rows.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (!rows.empty() && got != bm.bmHeight) throw EInvalidGraphic(kInvalidBitmap, 18);
    return FromParts(&bih, sizeof bih, rows.data(), rows.size());
}

std::string TNkDIB::ToPacked() const
{
    std::string out(header_.begin(), header_.end());
    out.append(bits_.begin(), bits_.end());
    return out;
}

std::string TNkDIB::ToBmpFile() const
{
    if (Empty()) return {};
    std::string out(14, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    // The file size sits at offset 2 and the offset to the rows at offset 10. The reserved fields
    // stay zero.
    PutU32(p + 2, std::uint32_t(14 + header_.size() + bits_.size()));
    PutU32(p + 10, std::uint32_t(14 + header_.size()));
    return out + ToPacked();
}

// Offsets 24 and 28 of the kept header are biXPelsPerMeter and biYPelsPerMeter.
long TNkDIB::XPelsPerMeter() const { return Empty() ? 0 : long(U32(header_.data() + 24)); }
long TNkDIB::YPelsPerMeter() const { return Empty() ? 0 : long(U32(header_.data() + 28)); }

RGBQUAD TNkDIB::TableColor(std::size_t index) const
{
    RGBQUAD q{};
    // Indexes at or beyond colors_ give a zeroed RGBQUAD, which is black. For example, pixel value
    // 200 in an 8-bit picture with a 16-entry palette gives black.
    if (index < colors_)
        std::memcpy(&q, header_.data() + masksOffset_ + (bitfields_ ? 12 : 0) + index * 4, 4);
    return q;
}

namespace {

// One channel through a bit-field mask, widened to 8 bits.
std::uint8_t MaskChannel(std::uint32_t v, DWORD mask)
{
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    DWORD m = mask >> shift;
    int width = 0;
    while ((m >> width) & 1) ++width;
    std::uint32_t c = (v & mask) >> shift;
    // Channels wider than 8 bits keep their top 8 bits. Narrower channels are scaled to 0–255:
    // with mask 0x7C00, shift is 10, width is 5, and a value of 16 gives 16*255/31 = 131.
    if (width >= 8) return std::uint8_t(c >> (width - 8));
    std::uint32_t maxv = (1u << width) - 1;
    return std::uint8_t(c * 255 / maxv);
}

}  // namespace

COLORREF TNkDIB::Pixel(int x, int y) const
{
    if (Empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Bottom-up rows store the top line last, so y = 0 reads row height_-1.
    std::size_t row = topDown_ ? std::size_t(y) : std::size_t(height_ - 1 - y);
    const std::uint8_t* p = bits_.data() + row * stride_;
    std::uint8_t r = 0, g = 0, b = 0;
    switch (bitCount_) {
    case 1: case 4: case 8: {
        std::size_t bit = std::size_t(x) * bitCount_;
        // The leftmost pixel sits in the high bits of the byte. With 4 bits and x = 3, bit = 12,
        // so the pixel is byte 1 shifted by 8-4-4 = 0, which is its low nibble.
        unsigned v = (p[bit / 8] >> (8 - bitCount_ - bit % 8)) & ((1u << bitCount_) - 1);
        RGBQUAD q = TableColor(v);
        r = q.rgbRed, g = q.rgbGreen, b = q.rgbBlue;
        break;
    }
    case 16: {
        std::uint32_t v = U16(p + 2 * x);
        // A 16-bit picture without bit fields uses 5 bits each for red, green and blue.
        DWORD rm = bitfields_ ? masks_[0] : 0x7C00, gm = bitfields_ ? masks_[1] : 0x03E0,
              bm = bitfields_ ? masks_[2] : 0x001F;
        r = MaskChannel(v, rm), g = MaskChannel(v, gm), b = MaskChannel(v, bm);
        break;
    }
    case 24: b = p[3 * x], g = p[3 * x + 1], r = p[3 * x + 2]; break;
    case 32: {
        std::uint32_t v = U32(p + 4 * x);
        if (bitfields_) r = MaskChannel(v, masks_[0]), g = MaskChannel(v, masks_[1]), b = MaskChannel(v, masks_[2]);
        else b = p[4 * x], g = p[4 * x + 1], r = p[4 * x + 2];
        break;
    }
    }
    return RGB(r, g, b);
}

TNkDIB TNkDIB::To24() const
{
    if (Empty()) return {};
    TNkDIB d;
    d.width_ = width_;
    d.height_ = height_;
    d.bitCount_ = 24;
    // The output header always has positive height and bottom-up rows, whatever the source order.
    // Resolution fields are copied from the source.
    d.stride_ = ((24u * unsigned(width_) + 31) / 32) * 4;
    d.header_.assign(header_.begin(), header_.begin() + sizeof(BITMAPINFOHEADER));
    auto* h = d.header_.data();
    PutU32(h + 8, std::uint32_t(height_));
    h[14] = 24, h[15] = 0;
    PutU32(h + 16, BI_RGB);
    PutU32(h + 20, std::uint32_t(d.stride_ * height_));
    PutU32(h + 32, 0);
    d.bits_.assign(d.stride_ * std::size_t(height_), 0);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* out = d.bits_.data() + std::size_t(height_ - 1 - y) * d.stride_;
        std::size_t row = topDown_ ? std::size_t(y) : std::size_t(height_ - 1 - y);
        const std::uint8_t* in = bits_.data() + row * stride_;
        // A 24-bit source and a plain 32-bit source copy bytes directly. Other formats go through
        // Pixel, which also applies the palette or masks.
        if (bitCount_ == 24) {
            std::memcpy(out, in, std::size_t(width_) * 3);
        } else if (bitCount_ == 32 && !bitfields_) {
            for (int x = 0; x < width_; ++x) out[3 * x] = in[4 * x], out[3 * x + 1] = in[4 * x + 1], out[3 * x + 2] = in[4 * x + 2];
        } else {
            for (int x = 0; x < width_; ++x) {
                COLORREF c = Pixel(x, y);
                out[3 * x] = GetBValue(c), out[3 * x + 1] = GetGValue(c), out[3 * x + 2] = GetRValue(c);
            }
        }
    }
    return d;
}

HBITMAP TNkDIB::CreateDDB(HDC dc) const
{
    if (Empty()) return nullptr;
    // header_ holds the 40-byte header, then any masks, then any palette, which is the BITMAPINFO
    // layout CreateDIBitmap reads.
    return CreateDIBitmap(dc, &Info()->bmiHeader, CBM_INIT, bits_.data(), Info(), DIB_RGB_COLORS);
}

HGLOBAL DibToClipboardBlock(const TNkDIB& dib)
{
    std::string packed = dib.ToPacked();
    // An empty picture gives no block.
    if (packed.empty()) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, packed.size());
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, packed.data(), packed.size());
    GlobalUnlock(block);
    return block;
}

TNkDIB DibFromClipboardBlock(HGLOBAL block)
{
    const void* p = block ? GlobalLock(block) : nullptr;
    if (!p) throw EInvalidGraphic(kInvalidBitmap, 18);
    struct TUnlock {
        HGLOBAL h;
        ~TUnlock() { GlobalUnlock(h); }
    } unlock{block};
    // GlobalSize can exceed the data stored in the block. Trailing bytes are ignored by FromParts.
    return TNkDIB::FromPacked(p, GlobalSize(block));
}

TPictureLayout ComputePictureLayout(int mode, int picWidth, int picHeight, int xResolution, int yResolution,
                                    int areaWidth, int areaHeight)
{
    using I = long long;
    I w = std::max(picWidth, 0), h = std::max(picHeight, 0);
    I a = std::max(areaWidth, 0), b = std::max(areaHeight, 0);
    // Non-square pixels; an unknown (0 or negative) resolution means square.
    if (xResolution > 0 && yResolution > 0) {
        // The axis with the lower resolution is stretched. With x = 200 and y = 100, a height of
        // 300 becomes 600.
        if (yResolution < xResolution) h = h * xResolution / yResolution;
        else if (yResolution > xResolution) w = w * yResolution / xResolution;
    }
    I outW = w, outH = h;
    // larger: either side exceeds the area. smaller: both sides are strictly inside it. A picture
    // that only touches the area's edge is neither.
    bool larger = w > a || h > b;
    bool smaller = w < a && h < b;
    auto percentFit = [&](I cap) {
        // A side of 0 sets no limit (and is never divided by).
        I s = cap;
        // The scale is a whole percent. For 800×600 in 400×400, the sides give 50 and 66, so the
        // picture becomes 400×300.
        if (w) s = std::min(s, a * 100 / w);
        if (h) s = std::min(s, b * 100 / h);
        outW = w * s / 100, outH = h * s / 100;
    };
    auto wholeReduce = [&] {
        // An area side of 0 cannot hold anything: divide by 1 there.
        I n = std::max<I>({(w + std::max<I>(a, 1) - 1) / std::max<I>(a, 1),
                           (h + std::max<I>(b, 1) - 1) / std::max<I>(b, 1), 1});
        outW = w / n, outH = h / n;
    };
    switch (mode) {
    case 1:
        if (larger) percentFit(100);
        break;
    case 2: wholeReduce(); break;
    case 3:
        if (larger) percentFit(100);
        else if (smaller && w && h) percentFit(LLONG_MAX / 4);
        break;
    case 4:
        if (larger) wholeReduce();
        else if (smaller && w && h) {
            // Whole-number enlargement: 100×80 in 350×300 gives min(3, 3) = 3, which is 300×240.
            I m = std::min(a / w, b / h);
            outW = w * m, outH = h * m;
        }
        break;
    default: break;
    }
    auto clampInt = [](I v) { return int(std::min<I>(v, INT_MAX)); };
    TPictureLayout l;
    l.width = clampInt(outW);
    l.height = clampInt(outH);
    // A picture smaller than the area is centred. A larger one starts at 0 and is clipped by the
    // caller's area.
    l.left = outW < a ? clampInt((a - outW) / 2) : 0;
    l.top = outH < b ? clampInt((b - outH) / 2) : 0;
    return l;
}
