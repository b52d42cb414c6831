/*
 * Holds the window-free rules of the attribute and timestamp dialog. A file-system name is mapped
 * to the set of times it keeps, and AttrEnablesOf turns that into which controls are enabled.
 * InitialAttrFields fills the control texts from the first marked entry. AttrChoiceOf parses the
 * edited texts back into the engine's TAttrDateOpt, using the same enables and file system, so a
 * dialog must pass the values it used to build itself.
 */
#include "dialogs/attrchoice.h"

#include <cstdio>

TAttrFileSystem AttrFileSystemOf(const std::string& name)
{
    if (name == "NTFS") return TAttrFileSystem::Ntfs;
    if (name == "VFAT" || name == "FAT32") return TAttrFileSystem::Fat;
    return TAttrFileSystem::Other;
}

TAttrEnables AttrEnablesOf(TAttrFileSystem fs, bool anyDirectory, bool windowsNT)
{
    TAttrEnables e;
    // The subdirectories box is enabled whenever any entry is a directory, whatever the file
    // system.
    e.subDirs = anyDirectory;
    switch (fs) {
    case TAttrFileSystem::Ntfs:
        // The fields are check, date, time and msec, in that order. NTFS enables all four for
        // every time, while FAT keeps no milliseconds and gives last-access a date only.
        for (TAttrTimeEnable& t : e.times) t = {true, true, true, true};
        break;
    case TAttrFileSystem::Fat:
        e.times[atCreation] = {true, true, true, false};
        e.times[atAccess] = {true, true, false, false};
        e.times[atWrite] = {true, true, true, false};
        break;
    case TAttrFileSystem::Other: e.times[atWrite] = {true, true, true, false}; break;
    }
    if (anyDirectory && !windowsNT)
        for (TAttrTimeEnable& t : e.times) t = {};
    return e;
}

namespace {

TDateTime TimeOf(const TFileInfo& e, int kind)
{
    return kind == atCreation ? e.CreationTime : kind == atAccess ? e.LastAccessTime : e.LastWriteTime;
}

bool Digits(const std::string& s, std::size_t from, std::size_t n, int& v)
{
    // The range is checked before any character is read, so a short string fails instead of
    // reading past its end. For example, "12:34:56" from 3 for 2 gives v = 34.
    if (from + n > s.size()) return false;
    v = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    return true;
}

// "yyyy/mm/dd" exactly as the masked edit holds it.
bool ReadDate(const std::string& s, TDateTimeParts& p)
{
    return s.size() == 10 && s[4] == '/' && s[7] == '/' && Digits(s, 0, 4, p.year) && Digits(s, 5, 2, p.month) &&
           Digits(s, 8, 2, p.day);
}

bool ReadTime(const std::string& s, TDateTimeParts& p)
{
    return s.size() == 8 && s[2] == ':' && s[5] == ':' && Digits(s, 0, 2, p.hour) && Digits(s, 3, 2, p.minute) &&
           Digits(s, 6, 2, p.second);
}

}  // namespace

TAttrFields InitialAttrFields(const TFileInfo& first, TAttrFileSystem fs)
{
    TAttrFields f;
    f.readOnly = first.AttrR == 'R';
    f.hidden = first.AttrH == 'H';
    f.system = first.AttrS == 'S';
    f.archive = first.AttrA == 'A';
    // Asks for the file system's own enables, as if there were no directory and the system were
    // NT. This way the initial texts show every time the volume keeps, even where Build later
    // disables the controls.
    const TAttrEnables shown = AttrEnablesOf(fs, false, true);
    for (int k = 0; k < 3; ++k) {
        TAttrFields::TTime& t = f.times[k];
        TDateTimeParts p;
        // A time of zero or less, or one that cannot be decoded, counts as unknown and shows
        // dashes.
        const bool known = TimeOf(first, k) > 0 && TryDecodeDateTime(TimeOf(first, k), p);
        char buf[16];
        if (shown.times[k].date && known) {
            std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", p.year, p.month, p.day);
            t.date = buf;
        } else {
            t.date = "----/--/--";
        }
        if (shown.times[k].time && known) {
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
            t.time = buf;
        } else {
            t.time = "--:--:--";
        }
        if (shown.times[k].msec && known) {
            std::snprintf(buf, sizeof buf, "%.3d", p.millisecond);
            t.msec = buf;
        } else {
            t.msec = "---";
        }
    }
    return f;
}

std::string AttrTargetLine(const std::vector<const TFileInfo*>& entries)
{
    if (entries.size() == 1)
        return (entries[0]->IsDirectory() ? "DIR : " : "FILE : ") + entries[0]->FileName();
    bool dirs = false, files = false;
    // With an empty list, neither flag is set, so the result is "[ Mark Files ]".
    for (const TFileInfo* e : entries) (e->IsDirectory() ? dirs : files) = true;
    if (dirs && files) return "[ Mark Files && Dirs ]";
    return dirs ? "[ Mark Dirs ]" : "[ Mark Files ]";
}

std::string AttrCurrentLine(const TFileInfo& first)
{
    std::string s;
    auto add = [&](bool on, const char* word) {
        if (on) s += (s.empty() ? "" : " ") + std::string(word);
    };
    add(first.AttrR == 'R', "ReadOnly");
    add(first.AttrH == 'H', "Hidden");
    add(first.AttrS == 'S', "System");
    add(first.AttrA == 'A', "Archive");
    return s;
}

std::string AttrTimeLine(TDateTime t)
{
    if (t <= 0) return "----/--/-- --:--:--.---";
    const std::string s = DateTimeToText(t, true);
    return s.empty() ? "----/--/-- --:--:--.---" : s;
}

TAttrDateOpt AttrChoiceOf(const TAttrFields& f, TAttrFileSystem fs, const TAttrEnables& enables)
{
    TAttrDateOpt o;
    // These are the Windows attribute bits for read-only, hidden, system and archive.
    o.NewAttr = (f.readOnly ? 0x01u : 0) | (f.hidden ? 0x02u : 0) | (f.system ? 0x04u : 0) | (f.archive ? 0x20u : 0);
    o.ChangeAttr = f.changeAttr;
    TDateTime* out[3] = {&o.CreationTime, &o.AccessTime, &o.WriteTime};
    for (int k = 0; k < 3; ++k) {
        const TAttrFields::TTime& t = f.times[k];
        // A time counts only when its box is checked and that box is enabled.
        if (!t.change || !enables.times[k].check) continue;
        // ChangeDate is set before the texts are parsed. A checked time whose edits fail to parse
        // still sets it, but its output stays 0.
        o.ChangeDate = true;
        TDateTimeParts p;
        if (!ReadDate(t.date, p)) continue;
        // The time edit is parsed only when it is enabled. The millisecond edit is parsed only on
        // NTFS, and three digits are required there.
        if (enables.times[k].time && !ReadTime(t.time, p)) continue;
        if (fs == TAttrFileSystem::Ntfs && enables.times[k].msec) {
            int ms = 0;
            if (t.msec.size() != 3 || !Digits(t.msec, 0, 3, ms)) continue;
            p.millisecond = ms;
        }
        TDateTime dt = 0;
        // Only a successfully encoded, positive value replaces the default 0.
        if (TryEncodeDateTime(p, dt) && dt > 0) *out[k] = dt;
    }
    o.SubDirs = f.subDirs && enables.subDirs;
    return o;
}
