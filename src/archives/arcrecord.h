#pragma once
// The records and small computations shared by every archiver library: the
// entry record their FindFirst and FindNext fill, the version text and the
// ratio in per mille.

#include <windows.h>

#include <cstdint>
#include <string>

#pragma pack(push, 1)
// Filled by FindFirst and FindNext of every library (and by the built-in
// ZIP reader).
struct TIndividualInfo {
    std::uint32_t dwOriginalSize;
    std::uint32_t dwCompressedSize;
    std::uint32_t dwCRC;
    std::uint32_t uFlag;
    std::uint32_t uOSType;
    std::uint16_t wRatio;
    std::uint16_t wDate;
    std::uint16_t wTime;
    char szFileName[513];
    char dummy1[3];
    char szAttribute[8];
    char szMode[8];
};
#pragma pack(pop)
static_assert(sizeof(TIndividualInfo) == 558, "the libraries' record layout");

// The handle OpenArchive gives.
using HARC = HANDLE;

// 128 gives "1.28", 9 gives "0.09", 50 gives "0.50".
std::string ArcVersionText(int version);

// part * 1000 / total, rounded to nearest, without overflow; 0 when the
// scaled total is 0. A part outside 0..total (a "compressed" size larger
// than the original) is held to 0..1000 so the figure stays meaningful.
int RatioPerMille(std::int64_t total, std::int64_t part);
