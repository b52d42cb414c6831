// The attribute and timestamp dialog's logic: what each file system lets
// the user edit, what the dialog shows for the first entry, and the choice
// handed to the engine, unreadable fields included.
#include <gtest/gtest.h>

#include "dialogs/attrchoice.h"

namespace {

// Each entry has read-only and archive set, and 'D' or '_' for the directory flag. Hidden and
// system are not set here.
TFileInfo Entry(const char* name, bool dir, TDateTime created, TDateTime accessed, TDateTime written)
{
    TFileInfo e;
    e.SetFileName(name);
    e.AttrD = dir ? 'D' : '_';
    e.AttrR = 'R';
    e.AttrA = 'A';
    e.CreationTime = created;
    e.LastAccessTime = accessed;
    e.LastWriteTime = written;
    return e;
}

// Fails the test if the parts are rejected. A time of 0 is used in these tests for a missing time.
TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms)
{
    TDateTime dt = 0;
    EXPECT_TRUE(TryEncodeDateTime(TDateTimeParts{y, mo, d, h, mi, s, ms}, dt));
    return dt;
}

// Four letters per time, in the order creation, access, write: checkbox, date, time and
// milliseconds, with a dash where disabled. Then 's' if subdirectories can be chosen.
std::string Bits(const TAttrEnables& e)
{
    std::string s;
    for (const TAttrTimeEnable& t : e.times)
        s += std::string(t.check ? "c" : "-") + (t.date ? "d" : "-") + (t.time ? "t" : "-") + (t.msec ? "m" : "-") + " ";
    return s + (e.subDirs ? "s" : "-");
}

}  // namespace

TEST(AttrChoice, FileSystemNamesAndTheEnableMatrix)
{
    // Only the exact upper-case names are matched, so "ntfs" and plain "FAT" fall to Other.
    EXPECT_EQ(AttrFileSystemOf("NTFS"), TAttrFileSystem::Ntfs);
    EXPECT_EQ(AttrFileSystemOf("VFAT"), TAttrFileSystem::Fat);
    EXPECT_EQ(AttrFileSystemOf("FAT32"), TAttrFileSystem::Fat);
    EXPECT_EQ(AttrFileSystemOf("FAT"), TAttrFileSystem::Other);
    EXPECT_EQ(AttrFileSystemOf("ntfs"), TAttrFileSystem::Other);

    struct Case {
        TAttrFileSystem fs;
        bool dir, nt;
        const char* bits;  // creation, access, write, subdirectories
    };
    // NTFS enables everything. FAT drops milliseconds and edits only the access date. Other edits
    // only the write date and time. A directory enables subdirectories, and before NT a directory
    // gets no times.
    const Case cases[] = {
        {TAttrFileSystem::Ntfs, false, true, "cdtm cdtm cdtm -"},
        {TAttrFileSystem::Ntfs, true, true, "cdtm cdtm cdtm s"},
        {TAttrFileSystem::Fat, false, true, "cdt- cd-- cdt- -"},
        {TAttrFileSystem::Other, false, true, "---- ---- cdt- -"},
        {TAttrFileSystem::Fat, true, false, "---- ---- ---- s"},  // no directory times before NT
        {TAttrFileSystem::Fat, false, false, "cdt- cd-- cdt- -"},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(AttrEnablesOf(c.fs, c.dir, c.nt)), c.bits);
}

TEST(AttrChoice, WhatTheDialogShows)
{
    const TFileInfo e = Entry("表.txt", false, At(2004, 1, 2, 3, 4, 5, 6), At(2005, 6, 7, 8, 9, 10, 11), At(2006, 12, 31, 23, 59, 58, 999));
    // On NTFS milliseconds show as three zero-padded digits, so 6 shows as "006".
    TAttrFields f = InitialAttrFields(e, TAttrFileSystem::Ntfs);
    EXPECT_TRUE(f.readOnly && f.archive && !f.hidden && !f.system && f.changeAttr && !f.subDirs);
    EXPECT_EQ(f.times[atCreation].date, "2004/01/02");
    EXPECT_EQ(f.times[atCreation].time, "03:04:05");
    EXPECT_EQ(f.times[atCreation].msec, "006");
    EXPECT_EQ(f.times[atWrite].msec, "999");
    for (const auto& t : f.times) EXPECT_FALSE(t.change);

    // On FAT the access time and every millisecond field show dashes, since they cannot be edited.
    f = InitialAttrFields(e, TAttrFileSystem::Fat);
    EXPECT_EQ(f.times[atAccess].date, "2005/06/07");
    EXPECT_EQ(f.times[atAccess].time, "--:--:--");
    EXPECT_EQ(f.times[atWrite].msec, "---");
    f = InitialAttrFields(e, TAttrFileSystem::Other);
    EXPECT_EQ(f.times[atCreation].date, "----/--/--");
    EXPECT_EQ(f.times[atWrite].time, "23:59:58");
    // A missing time shows dashes.
    f = InitialAttrFields(Entry("a", false, 0, 0, At(2006, 1, 1, 0, 0, 0, 0)), TAttrFileSystem::Ntfs);
    EXPECT_EQ(f.times[atCreation].date, "----/--/--");

    // Each set attribute is named, in this order, separated by spaces.
    EXPECT_EQ(AttrCurrentLine(e), "ReadOnly Archive");
    EXPECT_EQ(AttrTimeLine(0), "----/--/-- --:--:--.---");
    EXPECT_EQ(AttrTimeLine(At(2004, 1, 2, 3, 4, 5, 6)), "2004/01/02 03:04:05.006");
    const TFileInfo d = Entry("sub", true, 0, 0, 1);
    // One entry shows FILE or DIR with its name. Several entries show which kinds are marked.
    EXPECT_EQ(AttrTargetLine({&e}), "FILE : 表.txt");
    EXPECT_EQ(AttrTargetLine({&d}), "DIR : sub");
    EXPECT_EQ(AttrTargetLine({&e, &e}), "[ Mark Files ]");
    EXPECT_EQ(AttrTargetLine({&d, &d}), "[ Mark Dirs ]");
    EXPECT_EQ(AttrTargetLine({&e, &d}), "[ Mark Files && Dirs ]");
}

TEST(AttrChoice, TheChoiceForTheEngine)
{
    const TFileInfo first = Entry("a", false, At(2001, 1, 1, 1, 1, 1, 1), At(2001, 1, 1, 1, 1, 1, 1), At(2001, 1, 1, 1, 1, 1, 1));
    const TAttrEnables ntfs = AttrEnablesOf(TAttrFileSystem::Ntfs, false, true);

    // Only attributes: every time stays.
    TAttrFields f = InitialAttrFields(first, TAttrFileSystem::Ntfs);
    f.hidden = true;
    TAttrDateOpt o = AttrChoiceOf(f, TAttrFileSystem::Ntfs, ntfs);
    // 0x23 combines the Windows read-only (0x01), hidden (0x02) and archive (0x20) bits. A time of
    // 0 leaves each entry's own time in place.
    EXPECT_EQ(o.NewAttr, 0x23u);
    EXPECT_TRUE(o.ChangeAttr);
    EXPECT_FALSE(o.ChangeDate);
    EXPECT_EQ(o.CreationTime, 0);
    EXPECT_EQ(o.AccessTime, 0);
    EXPECT_EQ(o.WriteTime, 0);

    // Ticked times are read with milliseconds on NTFS; a field that cannot
    // be read leaves each marked entry's own time, not the first one's.
    f.times[atCreation] = {true, "2004/13/40", "10:00:00", "000"};
    f.times[atAccess] = {true, "2004/02/03", "25:00:00", "000"};
    f.times[atWrite] = {true, "2004/02/03", "04:05:06", "789"};
    o = AttrChoiceOf(f, TAttrFileSystem::Ntfs, ntfs);
    EXPECT_TRUE(o.ChangeDate);
    EXPECT_EQ(o.CreationTime, 0);
    EXPECT_EQ(o.AccessTime, 0);
    EXPECT_EQ(o.WriteTime, At(2004, 2, 3, 4, 5, 6, 789));
    // One non-digit in the milliseconds makes the whole write time unreadable.
    f.times[atWrite].msec = "__9";
    EXPECT_EQ(AttrChoiceOf(f, TAttrFileSystem::Ntfs, ntfs).WriteTime, 0);

    // FAT: last access is the date alone, no milliseconds anywhere.
    const TAttrEnables fat = AttrEnablesOf(TAttrFileSystem::Fat, false, true);
    f = InitialAttrFields(first, TAttrFileSystem::Fat);
    // The FAT access time is read from the date alone, so it lands at midnight. The write time's
    // milliseconds are 0.
    f.times[atAccess] = {true, "2010/05/06", "--:--:--", "---"};
    f.times[atWrite] = {true, "2010/05/06", "07:08:09", "---"};
    o = AttrChoiceOf(f, TAttrFileSystem::Fat, fat);
    EXPECT_EQ(o.AccessTime, At(2010, 5, 6, 0, 0, 0, 0));
    EXPECT_EQ(o.WriteTime, At(2010, 5, 6, 7, 8, 9, 0));

    // Other file systems: creation and access cannot be changed even when
    // ticked; subdirectories only with a directory among the entries.
    const TAttrEnables other = AttrEnablesOf(TAttrFileSystem::Other, false, true);
    f.times[atCreation] = {true, "2010/05/06", "07:08:09", "---"};
    f.subDirs = true;
    o = AttrChoiceOf(f, TAttrFileSystem::Other, other);
    EXPECT_EQ(o.CreationTime, 0);
    EXPECT_EQ(o.AccessTime, 0);
    EXPECT_NE(o.WriteTime, 0);
    EXPECT_FALSE(o.SubDirs);
    // The same choice with a directory among the entries keeps SubDirs.
    EXPECT_TRUE(AttrChoiceOf(f, TAttrFileSystem::Other, AttrEnablesOf(TAttrFileSystem::Other, true, true)).SubDirs);
}
