/*
 * Computes the main window's layout: label widths, status bar panel widths and panel division
 * sizes, all from measured text and sizes passed in.
 */
#include "mainwindow/mainlayout.h"

#include <algorithm>

int StatusLabelWidth(const TTextWidth& statusFont, const TTextWidth& headerFont)
{
    static const char* const statusLabels[] = {"Total ", "Used ", "Free ",  "Marked ", "File(s) ", "Dir ",
                                               "Size ",  "RHSAC ", "Server ", "Share ",  "Drive "};
    static const char* const headerLabels[] = {"NTFS ", "CDFS ", "VFAT ", "FAT32 ", "ROOT ", "SRV ", "CPIOGZ ", "CPIOBZ2 "};
    int widest = 0;
    for (const char* s : statusLabels) widest = std::max(widest, statusFont(s));
    for (const char* s : headerLabels) widest = std::max(widest, headerFont(s));
    // The 8 is a margin added to the widest label.
    return widest + 8;
}

TStatusLayout StatusBarLayout(int w, int l)
{
    const int third = w / 3;
    // Example: w 600 and l 50 give third 200, v 150 and r max(60, 600-400-50) = 150; no panel is
    // narrower than 60.
    const int v = std::max(60, third - l);
    const int r = std::max(60, w - third * 2 - l);
    TStatusLayout s;
    s.bar1[0] = s.bar1[2] = s.bar1[4] = l;
    s.bar1[1] = s.bar1[3] = v;
    s.bar1[5] = r;
    s.bar2[0] = s.bar2[2] = l;
    s.bar2[1] = 2 * v + l;
    s.bar2[3] = r;
    s.bar3[0] = s.bar3[4] = l;
    s.bar3[1] = v;
    // Splits v+l into two halves so that the two halves sum exactly to v+l. With v 150 and l 50:
    // 100 and 100.
    s.bar3[3] = (v + l) / 2;
    s.bar3[2] = (v + l) - s.bar3[3];
    s.bar3[5] = r;
    return s;
}

int FirstPanelSize(const TDivision& d)
{
    if (d.sideBySide) return std::max(d.splitterMin, (d.clientWidth - d.splitterSize) / 2);
    int available = d.clientHeight - d.bar1Height - (d.fileInfoShown ? d.bar2Height + d.bar3Height : 0) - d.splitterSize;
    // The clamp applies before halving. Example: height 400, bars 20+20+20, splitter 3 gives 337,
    // so 168.
    return std::max(d.splitterMin, available) / 2;
}
