// A 4,000 × 3,000 picture of 24 bits per pixel decoded through the import
// plug-in double and scaled to fit an 800 × 600 panel (layout plus a
// stretch into a bitmap of the panel's size, as the picture view will
// draw it). Medians of several runs; the first part alone beside it.
//   imageplugins_bench [--runs N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "benchutil.h"
#include "imageplugins/spis.h"

namespace {

// Directory of the running executable with its trailing backslash. If the path has no backslash,
// rfind gives npos, npos + 1 wraps to 0, and the result is empty.
std::string ProgramDir()
{
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    std::string p(buf, n);
    return p.substr(0, p.rfind('\\') + 1);
}

std::string VpicPicture(int width, int height)
{
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = width;
    bih.biHeight = height;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded to 16. A
    // width of 4000 gives 12,000, so 4000 × 3000 needs 36,000,000 bytes of pixels.
    std::size_t stride = ((24u * width + 31) / 32) * 4;
    // The file is the four bytes "VPIC", then the BITMAPINFOHEADER, then the pixel rows.
    std::string out = "VPIC";
    out.append(reinterpret_cast<const char*>(&bih), sizeof bih);
    std::string rows(stride * height, '\0');
    // The pattern of bytes varies along the rows, so the pixels are not all the same value.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<char>((i * 7) ^ (i >> 11));
    return out + rows;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = BenchCountOption(argc, argv, "--runs", 7);

    const std::string dir = BenchTempPath("velk_imageplugins_bench");
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string spi = dir + "\\a.spi", picture = dir + "\\big.vpc";
    // The plug-in is copied next to the picture so that the search below finds it in the same
    // directory.
    if (!CopyFileA((ProgramDir() + "spidoubles\\spidouble_a.spi").c_str(), spi.c_str(), FALSE) ||
        !BenchWriteFile(picture, VpicPicture(4000, 3000))) {
        std::printf("cannot prepare %s\n", dir.c_str());
        return 1;
    }
    TSPIs spis;
    spis.Search(dir + "\\*.spi");

    const int panelW = 800, panelH = 600;
    HDC screen = GetDC(nullptr);
    // Drawing goes into a memory DC holding a bitmap of the panel's size. The screen DC is needed
    // only to create compatible objects, so it is released right away.
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, panelW, panelH);
    HGDIOBJ old = SelectObject(mem, target);
    ReleaseDC(nullptr, screen);
    // COLORONCOLOR drops rows and columns when shrinking rather than blending them, which keeps
    // the stretch cheap.
    SetStretchBltMode(mem, COLORONCOLOR);

    TLoadedPicture pic;
    // Decoding is timed alone first, so the fit-and-draw share can be read from the difference
    // with the second figure.
    double decode = MedianSeconds(runs, [&] { pic = spis.LoadFromFile(picture); });
    double whole = MedianSeconds(runs, [&] {
        pic = spis.LoadFromFile(picture);
        TPictureLayout l = ComputePictureLayout(1, pic.dib.Width(), pic.dib.Height(), pic.xDensity, pic.yDensity,
                                                panelW, panelH);
        StretchDIBits(mem, l.left, l.top, l.width, l.height, 0, 0, pic.dib.Width(), pic.dib.Height(), pic.dib.Bits(),
                      pic.dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    });
    // Recomputed with a density of 1 in each direction only to print the fitted size and position.
    TPictureLayout l = ComputePictureLayout(1, 4000, 3000, 1, 1, panelW, panelH);
    std::printf("picture 4000x3000, 24 bits, through the plug-in double; panel %dx%d -> %dx%d at %d,%d\n", panelW,
                panelH, l.width, l.height, l.left, l.top);
    std::printf("read + decode:             %.3f s (median of %d)\n", decode, runs);
    std::printf("read + decode + fit+draw:  %.3f s (median of %d; target under 0.3 s)\n", whole, runs);

    // The original bitmap is selected back first, because a bitmap still selected into a DC cannot
    // be deleted.
    SelectObject(mem, old);
    DeleteObject(target);
    DeleteDC(mem);
    DeleteFileA(spi.c_str());
    DeleteFileA(picture.c_str());
    RemoveDirectoryA(dir.c_str());
    return 0;
}
