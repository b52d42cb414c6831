/*
 * Builds count entries from a linear congruential sequence restarted at 12345 on each call, so
 * equal counts give identical listings.
 */
#include "panelisting.h"

#include <string>

#include "panes/fileinfo.h"

TListing GeneratedListing(int count)
{
    static const char* const stems[] = {"IMG_2020", "report_final_", "写真フォルダ", "readme", "見積書_株式会社"};
    static const char* const exts[] = {".jpg", ".docx", ".txt", ".TXT", ".lzh", ""};
    TListing l;
    l.entries.Reserve(count);
    unsigned x = 12345;
    for (int i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        TFindData fd;
        // Separate bit ranges of one state pick the parts; the number is bits 12 to 31 of x.
        fd.fileName = std::string(stems[x >> 8 & 3]) + std::to_string(x >> 12 & 0xFFFFF) + exts[(x >> 20) % 6];
        fd.attributes = (x >> 24) % 10 == 0 ? 0x10 : 0x20;
        fd.sizeLow = x >> 4;
        fd.lastWriteTime.dwHighDateTime = 0x01D60000 + (x >> 16 & 0xFFFF);
        l.entries.Add(MakeFoundEntry(fd, i));
    }
    return l;
}
