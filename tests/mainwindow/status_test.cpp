/*
 * Checks the texts the main window shows in its caption and status bars, and the pixel layout of
 * those bars and of the two panes. Panes are built with TPaneState, given a location and a
 * listing, and marked before the text builders read them. Sizes are compared through Sep, so the
 * expected digits match the locale's grouping.
 */
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/mainlayout.h"
#include "mainwindow/statustexts.h"
#include "paneentries.h"
#include "platform/format.h"

namespace {

// The thousands separator of the locale the tests run in.
std::string Sep(const std::string& digits) { return IntToCommaStr(std::stoll(digits)); }

TEST(StatusTexts, Version)
{
    struct Case {
        bool readable;
        unsigned major, minor, release, build;
        const char* text;
    };
    const Case cases[] = {
        {true, 2, 0, 0, 17, "2.00β17"}, {true, 2, 5, 1, 0, "2.05"},     {true, 1, 10, 2, 0, "1.10a"},
        {true, 1, 10, 27, 0, "1.10z"},  {true, 1, 0, 28, 0, "1.00 rel 28"}, {false, 9, 9, 9, 9, "?.??"},
    };
    for (const Case& c : cases) EXPECT_EQ(VelkVersionText(c.readable, c.major, c.minor, c.release, c.build), c.text);
}

TEST(StatusTexts, DirectoryDriveListAndArchive)
{
    TPaneState pane;
    pane.SetLocation("C:\\work");
    pane.ShowListing(ListingOf({FileEntry("a.txt", 1500), FileEntry("b.txt", 2500)}));
    pane.SetMark(0, true);
    TVolumeInfo vol{"NTFS", "DATA", 1000000, 250000};
    // The third argument picks the second label pair of bar1. False gives "Used" with the volume's
    // used bytes; true gives "Free" as total minus used, 1000000 - 250000 = 750000. bar1[5] is
    // 1500 because only a.txt is marked.
    TDirInfoTexts t = DirInfoTexts(pane, vol, false, "2.00");
    EXPECT_EQ(t.headType, "NTFS");
    EXPECT_EQ(t.headPath, "C:\\work");
    EXPECT_EQ(t.caption, "Velkano < DATA >");
    EXPECT_EQ(t.bar1[0], "Total");
    EXPECT_EQ(t.bar1[1], Sep("1000000") + " ");
    EXPECT_EQ(t.bar1[2], "Used");
    EXPECT_EQ(t.bar1[3], Sep("250000") + " ");
    EXPECT_EQ(t.bar1[5], Sep("1500") + " ");
    TDirInfoTexts free = DirInfoTexts(pane, vol, true, "2.00");
    EXPECT_EQ(free.bar1[2], "Free");
    EXPECT_EQ(free.bar1[3], Sep("750000") + " ");

    // The drive list: no label, so the caption shows the version.
    TPaneState drives;
    drives.SetLocation("\\\\");
    drives.ShowListing(ListingOf({MakeDriveEntry("C:\\", 0)}));
    TDirInfoTexts d = DirInfoTexts(drives, TVolumeInfo{"ROOT", "???", 0, 0}, false, "2.00β17");
    EXPECT_EQ(d.caption, "Velkano version 2.00β17");
    EXPECT_EQ(d.headType, "ROOT");
    EXPECT_EQ(d.bar1[1], "0 ");
    EXPECT_EQ(DirInfoTexts(drives, TVolumeInfo{"ROOT", "", 0, 0}, false, "1").caption, "Velkano version 1");

    TPaneState arc;
    // The last two arguments give the inner path and the archive type. headType takes "LZH",
    // headPath joins the archive file and the inner path with a backslash, and the caption names
    // only the archive file. The totals come from the listing's 4096 bytes, not from the volume.
    arc.SetLocation("C:\\x\\data.lzh", 2, "sub\\dir", "LZH");
    arc.ShowListing(ListingOf({FileEntry("m.txt", 4096)}));
    TDirInfoTexts a = DirInfoTexts(arc, TVolumeInfo{"NTFS", "DATA", 5, 5}, true, "2.00");
    EXPECT_EQ(a.headType, "LZH");
    EXPECT_EQ(a.headPath, "C:\\x\\data.lzh\\sub\\dir");
    EXPECT_EQ(a.caption, "Velkano < data.lzh >");
    EXPECT_EQ(a.bar1[1], Sep("4096") + " ");
    EXPECT_EQ(a.bar1[3], "0 ");  // free = total - used, both the archive's size
}

TEST(StatusTexts, CursorEntryAndMarks)
{
    TFileInfo f = FileEntry("報告書.doc", 1234567, file_attr::kArchive | file_attr::kReadOnly);
    f.LastWriteTime = LocalTime(2024, 3, 9, 7, 5, 4, 321);
    // The attribute text has five positions, here with R and A set and "_" for the others.
    // Milliseconds are added only when asked for and the file system is "NTFS". A null entry gives
    // placeholder texts.
    TFileInfoTexts t = FileInfoTexts(&f, false, "NTFS");
    EXPECT_EQ(t.kind, "File");
    EXPECT_EQ(t.name, "報告書.doc");
    EXPECT_EQ(t.size, Sep("1234567") + " ");
    EXPECT_EQ(t.date, "2024/03/09");
    EXPECT_EQ(t.time, "07:05:04");
    EXPECT_EQ(t.attr, "R__A_");
    EXPECT_EQ(FileInfoTexts(&f, true, "NTFS").time, "07:05:04.321");
    EXPECT_EQ(FileInfoTexts(&f, true, "FAT32").time, "07:05:04");
    EXPECT_EQ(FileInfoTexts(nullptr, true, "NTFS").name, "???");
    EXPECT_EQ(FileInfoTexts(nullptr, true, "NTFS").date, "----/--/--");
    TFileInfo d = DirEntry("dir");
    EXPECT_EQ(FileInfoTexts(&d, false, "").kind, "Dir");
    TFileInfo drive = MakeDriveEntry("C:\\", 0);
    EXPECT_EQ(FileInfoTexts(&drive, false, "").kind, "Drive");

    TPaneState pane;
    pane.ShowListing(ListingOf({FileEntry("a", 3000), FileEntry("b", 4000), FileEntry("c", 5)}));
    pane.SetMark(0, true);
    pane.SetMark(1, true);
    // Marked bytes sum the marked entries, 3000 + 4000 = 7000. The counts give the marked and
    // total numbers, each right-aligned in seven characters.
    TMarkInfoTexts m = MarkInfoTexts(pane);
    EXPECT_EQ(m.markedBytes, Sep("7000") + " ");
    EXPECT_EQ(m.counts, "      2/      3 ");
}

TEST(MainLayout, StatusBarsAndDivision)
{
    auto width = [](std::string_view s) { return static_cast<int>(s.size()) * 7; };
    // The label width is the widest label under either measure plus 8. At seven pixels per
    // character, the eight-character "CPIOBZ2 " gives 56 + 8 = 64. A header measure of 500 for
    // "NTFS " gives 508.
    int l = StatusLabelWidth(width, width);
    EXPECT_EQ(l, 8 * 7 + 8);  // "CPIOBZ2 " is the longest
    auto header = [](std::string_view s) { return s == "NTFS " ? 500 : 1; };
    EXPECT_EQ(StatusLabelWidth(width, header), 508);

    // A 900-pixel window makes three parts of 300, and each value field gets 300 minus the
    // 64-pixel label, 236. bar2[1] ends after two such fields and one label. The two bar3 widths
    // fill one 300-pixel part.
    TStatusLayout s = StatusBarLayout(900, 64);
    EXPECT_EQ(s.bar1[1], 300 - 64);
    EXPECT_EQ(s.bar1[5], 900 - 600 - 64);
    EXPECT_EQ(s.bar2[1], 2 * (300 - 64) + 64);
    EXPECT_EQ(s.bar3[2] + s.bar3[3], 300);
    // A narrow or minimised window keeps the minimum widths, never negative.
    TStatusLayout narrow = StatusBarLayout(0, 64);
    EXPECT_EQ(narrow.bar1[1], 60);
    EXPECT_EQ(narrow.bar1[5], 60);
    EXPECT_EQ(BarHeight(-12), 19);

    // Side by side, the first pane gets (803 - 3) / 2 = 400. Stacked, it gets the height left
    // after the bars and 3 pixels, halved. With the file info hidden, only 20 pixels of bars are
    // taken off. A minimised window yields 0 stacked but 1 side by side.
    TDivision d;
    d.clientWidth = 803;
    d.clientHeight = 600;
    d.sideBySide = true;
    EXPECT_EQ(FirstPanelSize(d), 400);
    d.sideBySide = false;
    d.bar1Height = d.bar2Height = d.bar3Height = 20;
    EXPECT_EQ(FirstPanelSize(d), (600 - 60 - 3) / 2);
    d.fileInfoShown = false;
    EXPECT_EQ(FirstPanelSize(d), (600 - 20 - 3) / 2);
    d.clientHeight = d.clientWidth = 0;  // minimised
    EXPECT_EQ(FirstPanelSize(d), 0);
    d.sideBySide = true;
    EXPECT_EQ(FirstPanelSize(d), 1);
}

}  // namespace
