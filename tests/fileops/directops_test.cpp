// The direct file builtins' operations and their result codes.

#include <gtest/gtest.h>

#include <algorithm>

#include "fileopfixture.h"
#include "fileops/directops.h"

namespace {

// CopyOneFile with true must refuse an existing target with ERROR_FILE_EXISTS and leave its bytes
// alone; with false it must overwrite them.
TEST(DirectOps, CopyMoveRenameMakeDirectory)
{
    TEngineRig rig;
    Plant(rig.src, {{"a.txt", "a"}, {"b.txt", "b"}});
    EXPECT_EQ(CopyOneFile(rig.S("a.txt"), rig.S("b.txt"), true), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadBytes(rig.S("b.txt")), "b");
    EXPECT_EQ(CopyOneFile(rig.S("a.txt"), rig.S("b.txt"), false), 0);
    EXPECT_EQ(ReadBytes(rig.S("b.txt")), "a");

    // The move carries the content "a" across trees. A source under C:\RECYCLER is expected to
    // give -1 rather than a system code.
    EXPECT_EQ(MoveOnePath(rig.S("b.txt"), rig.D("b.txt"), true), 0);
    EXPECT_EQ(ReadBytes(rig.D("b.txt")), "a");
    EXPECT_EQ(MoveOnePath("C:\\RECYCLER\\x", rig.D("x"), true), -1);

    // The access time is stamped before the rename and read back from the new name, to show that
    // RenamePath keeps the file's times. The stamp has no fraction, so a read with false must
    // return exactly the same text.
    const char* stamp = "2011/11/11 11:11:11";
    ASSERT_EQ(SetFileTimeText(rig.S("a.txt"), ftLastAccess, stamp), 0);
    EXPECT_EQ(RenamePath(rig.S("a.txt"), rig.S("r.txt"), true, true), 0);
    std::string text;
    GetFileTimeText(rig.S("r.txt"), ftLastAccess, false, text);
    EXPECT_EQ(text, stamp);
    // Renaming back puts a.txt in place again. With c.txt present the rename must fail with
    // ERROR_ALREADY_EXISTS, and a target under C:\RECYCLED gives -1; in both cases a.txt is still
    // there.
    EXPECT_EQ(RenamePath(rig.S("r.txt"), rig.S("a.txt"), false, true), 0);
    WriteBytes(rig.S("c.txt"), "c");
    EXPECT_EQ(RenamePath(rig.S("a.txt"), rig.S("c.txt"), false, true), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(RenamePath(rig.S("a.txt"), "C:\\RECYCLED\\a.txt", false, true), -1);
    EXPECT_TRUE(PathExists(rig.S("a.txt")));

    EXPECT_EQ(MakeDirectory(rig.S("new")), 0);
    // The folder "no" does not exist, so creating the nested path must fail with
    // ERROR_PATH_NOT_FOUND; the call creates one level only.
    EXPECT_EQ(MakeDirectory(rig.S("no\\parent")), ERROR_PATH_NOT_FOUND);

    std::string name;
    // The temporary file must be created empty, with "$VK" in its name; the test removes it
    // itself.
    EXPECT_EQ(MakeTempFilename(rig.src, name), 0);
    EXPECT_EQ(ReadBytes(name), "");
    EXPECT_NE(name.find("$VK"), std::string::npos);
    DeleteFileA(name.c_str());
}

TEST(DirectOps, DeleteTree)
{
    TEngineRig rig;
    Plant(rig.src, {{"t\\a.txt", "a"}, {"t\\sub\\b.txt", "b"}, {"t\\sub\\表\\ソ.txt", "c"}, {"f.txt", "f"}});
    SetFileAttributesA(rig.S("t\\sub\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // "t\sub\..\.\" resolves to t itself. The whole tree must go, including the read-only b.txt
    // and the non-ASCII names.
    EXPECT_EQ(DeleteTree(rig.S("t\\sub\\..\\.\\"), true), 0);
    EXPECT_FALSE(PathExists(rig.S("t")));
    EXPECT_EQ(DeleteTree(rig.S("f.txt"), true), 0);
    // A plain file is deleted like a tree, and a missing path returns 2.
    EXPECT_EQ(DeleteTree(rig.S("gone"), true), 2);
    // CreateDirectoryA's result is ignored because the folder may already exist. With true it must
    // be refused with -1 and left in place; with false it is deleted.
    CreateDirectoryA("C:\\RECYCLED", nullptr);
    EXPECT_EQ(DeleteTree("C:\\RECYCLED", true), -1);
    EXPECT_TRUE(PathExists("C:\\RECYCLED"));
    EXPECT_EQ(DeleteTree("C:\\RECYCLED", false), 0);

    // The first failure stops the walk with its code.
    Plant(rig.src, {{"u\\held.txt", "h"}});
    // Share mode 0 holds the file exclusively, so DeleteTree must stop and return
    // ERROR_SHARING_VIOLATION.
    HANDLE held = CreateFileA(rig.S("u\\held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(DeleteTree(rig.S("u"), true), ERROR_SHARING_VIOLATION);
    CloseHandle(held);
}

TEST(DirectOps, ListUpDir)
{
    TEngineRig rig;
    Plant(rig.src, {{"d\\a.txt", ""}, {"d\\s\\b.txt", ""}, {"d\\s\\t\\c.txt", ""}});
    const std::string d = rig.S("d") + "\\";
    struct Case {
        int depth;
        std::vector<std::string> lines;
    };
    // Depth 1 lists only d's own entries, 2 goes one level deeper and 0 goes through every level.
    // Paths are full, and directories end with a backslash.
    const Case cases[] = {
        {1, {d + "a.txt", d + "s\\"}},
        {2, {d + "a.txt", d + "s\\", d + "s\\b.txt", d + "s\\t\\"}},
        {0, {d + "a.txt", d + "s\\", d + "s\\b.txt", d + "s\\t\\", d + "s\\t\\c.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        long result = 0;
        const std::string text = ListUpDir(rig.S("d"), c.depth, result);
        EXPECT_EQ(result, 18);
        std::string want;
        for (const std::string& l : c.lines) want += (want.empty() ? "" : "\r\n") + l;
        // The system's order is not fixed: compare the sets of lines.
        std::vector<std::string> got;
        // The loop uses <= so that an empty text still yields one empty line. For "x\r\ny": at=0
        // finds end 1, giving "x"; at=3 finds no separator, so end is 4, giving "y"; at becomes 6
        // and the loop stops.
        for (std::size_t at = 0; at <= text.size();) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            got.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        std::vector<std::string> expected = c.lines;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        // Equal sizes prove the separators: n lines joined need exactly n-1 CRLF pairs and no
        // trailing one.
        EXPECT_EQ(text.size(), want.size());
    }
    long result = 0;
    // A missing directory gives empty text, and either 2 or 3 is accepted as the result.
    EXPECT_EQ(ListUpDir(rig.S("missing"), 1, result), "");
    EXPECT_TRUE(result == 2 || result == 3) << result;
}

TEST(DirectOps, ReadAndWriteText)
{
    TEngineRig rig;
    const std::string f = rig.S("t.txt");
    WriteBytes(f, "12345");
    struct Case {
        std::string bytes;
        bool atEnd;
        long long offset;
        std::string after;
    };
    // Offset 0 without atEnd overwrites in place without truncating. atEnd appends. -3 lands at
    // the start, giving "qb345XY". Offset 9 past the 7-byte end leaves zero bytes at 7 and 8
    // before "zz".
    const Case writes[] = {
        {"ab", false, 0, "ab345"},
        {"XY", true, 0, "ab345XY"},
        {"q", false, -3, "qb345XY"},
        {"zz", false, 9, std::string("qb345XY\0\0zz", 11)},
    };
    for (const Case& c : writes) {
        EXPECT_EQ(WriteTextFile(f, c.bytes, c.atEnd, c.offset), 0);
        EXPECT_EQ(ReadBytes(f), c.after);
    }
    EXPECT_EQ(WriteTextFile(rig.S("new.txt"), "n", false, 0), 0);
    EXPECT_EQ(ReadBytes(rig.S("new.txt")), "n");

    struct Read {
        long long offset, count;
        std::string text;
    };
    WriteBytes(f, "abcdef");
    // A count of -1 reads to the end. Offset -4 reads from the start, giving "a". A count past the
    // end is cut short, giving "ef". An offset past the end yields empty text with result 0.
    for (const Read& r : {Read{0, -1, "abcdef"}, Read{0, 2, "ab"}, Read{2, 3, "cde"}, Read{-4, 1, "a"},
                          Read{4, 100, "ef"}, Read{10, 2, ""}}) {
        std::string text = "unchanged";
        EXPECT_EQ(ReadTextFile(f, r.offset, r.count, text), 0);
        EXPECT_EQ(text, r.text);
    }
    std::string text = "unchanged";
    // On failure the output string must keep its previous contents.
    EXPECT_EQ(ReadTextFile(rig.S("none"), 0, -1, text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(text, "unchanged");
}

TEST(DirectOps, AttributesSizesAndTimes)
{
    TEngineRig rig;
    Plant(rig.src, {{"f.txt", "12345"}, {"d\\x", ""}});
    // Letters are matched case-insensitively. AttrLetters puts R in the first column and H in the
    // second, and an empty letter string clears both.
    EXPECT_EQ(SetAttrLetters(rig.S("f.txt"), "hr", true), 0);
    EXPECT_EQ(AttrLetters(GetFileAttributesA(rig.S("f.txt").c_str())).substr(0, 3), "RH ");
    EXPECT_EQ(SetAttrLetters(rig.S("f.txt"), "", true), 0);
    EXPECT_EQ(AttrLetters(GetFileAttributesA(rig.S("f.txt").c_str())).substr(0, 3), "   ");
    EXPECT_EQ(SetAttrLetters("C:\\RECYCLER\\x", "R", true), -1);

    std::int64_t size = -7;
    // A directory reports size 0. On failure the size must keep its prior -7.
    EXPECT_EQ(FileSizeOf(rig.S("f.txt"), size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(FileSizeOf(rig.S("d"), size), 0);
    EXPECT_EQ(size, 0);
    size = -7;
    EXPECT_NE(FileSizeOf(rig.S("none"), size), 0);
    EXPECT_EQ(size, -7);

    struct Case {
        const char* text;
        long result;
    };
    // Dates before 1980/01/01 and unparsable text must return -1. The boundary itself is accepted,
    // and so is a leap day.
    for (const Case c : {Case{"1979/12/31 23:59:59", -1}, Case{"not a date", -1}, Case{"1980/01/01 00:00:00", 0},
                         Case{"2020/02/29 13:14:15", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SetFileTimeText(rig.S("f.txt"), ftLastWrite, c.text), c.result);
    }
    std::string text;
    EXPECT_EQ(GetFileTimeText(rig.S("f.txt"), ftLastWrite, false, text), 0);
    EXPECT_EQ(text, "2020/02/29 13:14:15");
    // With true, the milliseconds .678 survive the round trip.
    EXPECT_EQ(SetFileTimeText(rig.S("f.txt"), ftLastAccess, "2021/01/02 03:04:05.678"), 0);
    EXPECT_EQ(GetFileTimeText(rig.S("f.txt"), ftLastAccess, true, text), 0);
    EXPECT_EQ(text, "2021/01/02 03:04:05.678");
    EXPECT_EQ(GetFileTimeText(rig.S("none"), ftLastWrite, false, text), ERROR_FILE_NOT_FOUND);
}

}  // namespace
