#pragma once
// A device-independent bitmap of our own: header, colour table and pixel
// rows kept in memory, built only from checked input (files, clipboard
// blocks and plug-in answers are never trusted), with conversion to 24 bits
// per pixel for drawing and the geometry of the picture layouts.

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A picture that cannot be read. Code is the picture-mode failure code the
// main window reports (16 not a valid graphic, 18 invalid bitmap, 19
// invalid bitmap file, 20 invalid parameter, 21 unsupported type, 24
// invalid palette, 29 to 31 plug-in failures).
class EInvalidGraphic : public std::runtime_error {
public:
    explicit EInvalidGraphic(const std::string& message, int code = 16) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

class TNkDIB {
public:
    TNkDIB() = default;

    // From a bitmap information header with its colour table (or bit
    // fields) in one block and the pixel rows in another; both are checked
    // against their sizes before anything is read. Throws EInvalidGraphic.
    static TNkDIB FromParts(const void* header, std::size_t headerSize, const void* bits, std::size_t bitsSize);
    // A packed bitmap: header, table and rows in one block (the clipboard's
    // device-independent bitmap format).
    static TNkDIB FromPacked(const void* block, std::size_t size);
    // A BMP file's bytes.
    static TNkDIB FromBmpFile(const std::string& bytes);
    // From a device-dependent bitmap, as 24 bits per pixel.
    static TNkDIB FromBitmapHandle(HBITMAP bitmap);

    std::string ToPacked() const;
    std::string ToBmpFile() const;
    // The same picture as 24 bits per pixel, rows bottom-up.
    TNkDIB To24() const;
    // A bitmap compatible with the device context, for drawing.
    HBITMAP CreateDDB(HDC dc) const;

    bool Empty() const { return header_.empty(); }
    int Width() const { return width_; }
    int Height() const { return height_; }  // always positive
    int BitCount() const { return bitCount_; }
    bool TopDown() const { return topDown_; }
    std::size_t Stride() const { return stride_; }
    std::size_t ColorCount() const { return colors_; }
    // Pixels per metre as the header gives them.
    long XPelsPerMeter() const;
    long YPelsPerMeter() const;
    // The colour at (x, y), y counted from the top, as blue × 65536 +
    // green × 256 + red; out-of-range coordinates give 0.
    COLORREF Pixel(int x, int y) const;

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(header_.data()); }
    const std::uint8_t* Bits() const { return bits_.data(); }
    std::size_t BitsSize() const { return bits_.size(); }
    // Header with table and bit fields, as kept (a 40-byte header).
    std::size_t HeaderSize() const { return header_.size(); }

private:
    std::vector<std::uint8_t> header_;  // BITMAPINFOHEADER + masks + colour table
    std::vector<std::uint8_t> bits_;
    int width_ = 0, height_ = 0, bitCount_ = 0;
    bool topDown_ = false;
    std::size_t stride_ = 0, colors_ = 0, masksOffset_ = 0;
    DWORD masks_[3] = {0, 0, 0};
    bool bitfields_ = false;

    RGBQUAD TableColor(std::size_t index) const;
};

// The clipboard's device-independent bitmap format (CF_DIB): a movable
// global block holding the packed bitmap, owned by the caller until it is
// handed to the clipboard; null when memory runs out.
HGLOBAL DibToClipboardBlock(const TNkDIB& dib);
// A CF_DIB block read within its size. Throws EInvalidGraphic.
TNkDIB DibFromClipboardBlock(HGLOBAL block);

// Where and how large a picture is drawn in an area of A × B.
struct TPictureLayout {
    int left = 0, top = 0, width = 0, height = 0;
};

// The five picture modes: 0 actual size, 1 shrink to fit by percent, 2
// shrink by a whole number, 3 fit by percent both ways, 4 fit by whole
// numbers both ways. Resolutions correct non-square pixels; a resolution
// of 0, a picture of size 0 or an area of size 0 never divides by zero.
TPictureLayout ComputePictureLayout(int mode, int picWidth, int picHeight, int xResolution, int yResolution,
                                    int areaWidth, int areaHeight);
