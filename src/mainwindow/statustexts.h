#pragma once
// What the main window's status bars, pane headers and caption say about
// the focused pane: its directory, its cursor entry and its marks.

#include <cstdint>
#include <string>

#include "panes/fileinfo.h"
#include "panes/pathutils.h"
#include "panes/panestate.h"

// The version text of a file version: "%d.%.2d", then release 0 "β" and
// the build, 1 nothing, 2..27 a letter 'a'..'z', any other " rel " and the
// release; "?.??" without a version resource.
std::string VelkVersionText(bool readable, unsigned major, unsigned minor, unsigned release, unsigned build);

// A byte count as the bars show it: thousands separators and a blank.
std::string BytesText(std::int64_t bytes);

struct TDirInfoTexts {
    std::string bar1[6];   // "Total", total, "Used"/"Free", bytes, "Marked", marked bytes
    std::string headType;  // header section 0
    std::string headPath;  // header section 1
    std::string caption;
};
// vol is the volume of the pane's path (not asked for an archive).
TDirInfoTexts DirInfoTexts(const TPaneState& pane, const TVolumeInfo& vol, bool showFree, const std::string& version);

struct TFileInfoTexts {
    std::string kind, name;              // SBar2 panels 0 and 1
    std::string size, date, time, attr;  // SBar3 panels 1..4
};
// entry nullptr: no cursor entry. headType is header section 0 ("NTFS", ...).
TFileInfoTexts FileInfoTexts(const TFileInfo* entry, bool ntfsLongTime, const std::string& headType);

struct TMarkInfoTexts {
    std::string markedBytes;  // SBar1 panel 5
    std::string counts;       // SBar2 panel 3: marked / entries
};
TMarkInfoTexts MarkInfoTexts(const TPaneState& pane);
