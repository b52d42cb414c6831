/*
 * Builds the strings for the status bars, pane headers and window caption from the pane state,
 * volume figures and cursor entry; it only formats text and draws nothing.
 */
#include "mainwindow/statustexts.h"

#include "platform/datetime.h"
#include "platform/format.h"
#include "platform/sjis.h"

std::string VelkVersionText(bool readable, unsigned major, unsigned minor, unsigned release, unsigned build)
{
    if (!readable) return "?.??";
    std::string text = Format("%d.%.2d", {major, minor});
    // Example: 1.05 with release 0 and build 12 gives "1.05β12", release 3 gives "1.05b", and
    // release 30 gives "1.05 rel 30".
    if (release == 0) text += "β" + std::to_string(build);
    else if (release >= 2 && release <= 27) text += static_cast<char>('a' + release - 2);
    else if (release != 1) text += " rel " + std::to_string(release);
    return text;
}

std::string BytesText(std::int64_t bytes) { return Format("%.0n ", {static_cast<double>(bytes)}); }

TDirInfoTexts DirInfoTexts(const TPaneState& pane, const TVolumeInfo& vol, bool showFree, const std::string& version)
{
    TDirInfoTexts t;
    std::string label;
    std::uint64_t total = 0, used = 0;
    t.headPath = pane.PanePath();
    if (pane.ArcType() != 0) {
        if (!pane.ArcInnerPath().empty()) t.headPath += "\\" + pane.ArcInnerPath();
        t.headType = pane.ArcTypeName();
        label = SjisExtractFileName(pane.PanePath());
        // Inside an archive, total and used both equal its size clamped at 0, so Free shows 0.
        total = used = static_cast<std::uint64_t>(std::max<std::int64_t>(0, pane.TotalSize()));
    } else {
        t.headType = vol.type;
        label = vol.label;
        total = vol.total;
        used = vol.used;
    }
    t.caption = !label.empty() && label != "???" ? "Velkano < " + label + " >" : "Velkano version " + version;
    t.bar1[0] = "Total";
    t.bar1[1] = BytesText(static_cast<std::int64_t>(total));
    t.bar1[2] = showFree ? "Free" : "Used";
    // Free is clamped at 0 when used exceeds total.
    t.bar1[3] = BytesText(static_cast<std::int64_t>(showFree ? (total >= used ? total - used : 0) : used));
    t.bar1[4] = "Marked";
    t.bar1[5] = BytesText(pane.MarkedSize());
    return t;
}

TFileInfoTexts FileInfoTexts(const TFileInfo* e, bool ntfsLongTime, const std::string& headType)
{
    // These placeholder texts are shown when there is no cursor entry.
    if (!e) return TFileInfoTexts{"File", "???", "0 ", "----/--/--", "--:--:--", "_____"};
    TFileInfoTexts t;
    t.kind = e->IsServer ? "Server" : e->IsShare ? "Share" : e->IsDrive ? "Drive" : e->IsDirectory() ? "Dir" : "File";
    t.name = e->FileName();
    t.size = BytesText(e->Size);
    if (!TryFormatDateTime("yyyy/mm/dd", e->LastWriteTime, t.date)) t.date = "----/--/--";
    if (!TryFormatDateTime("hh:nn:ss", e->LastWriteTime, t.time)) t.time = "--:--:--";
    else if (ntfsLongTime && headType == "NTFS") {
        TDateTimeParts p;
        if (TryDecodeDateTime(e->LastWriteTime, p)) t.time += "." + Format("%.3d", {p.millisecond});
    }
    t.attr = {e->AttrR, e->AttrH, e->AttrS, e->AttrA, e->AttrC};
    return t;
}

TMarkInfoTexts MarkInfoTexts(const TPaneState& pane)
{
    return TMarkInfoTexts{BytesText(pane.MarkedSize()),
                          Format("%7.0n/%7.0n ", {static_cast<double>(pane.MarkedCount()),
                                                  static_cast<double>(pane.EntryCount())})};
}
