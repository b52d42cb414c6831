/*
 * Exercises whole-file writing and reading. A write replaces the file entirely, keeps its
 * attributes, leaves no extra file in the folder, and on failure leaves the old file as it was. A
 * read reports an unopenable file, a fault partway through, or success, and leaves the caller's
 * buffer untouched unless it read everything.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/filebytes.h"
#include "support/readfault.h"
#include "support/testsupport.h"

namespace {

TEST(FileBytes, ReplacesWholeAndLeavesNothingBeside)
{
    TTempDir dir;
    const std::string path = dir.File("設定.ini");
    ASSERT_TRUE(WriteFileBytes(path, "first\r\n"));
    ASSERT_TRUE(WriteFileBytes(path, "second"));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "second");
    // Only the target remains in the folder, so the replacement leaves no temporary file beside
    // it.
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"設定.ini"});
}

TEST(FileBytes, KeepsTheAttributesOfTheFileItReplaces)
{
    TTempDir dir;
    const std::string path = dir.File("VELK.HIS");
    ASSERT_TRUE(WriteFileBytes(path, "old"));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteFileBytes(path, "new"));
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(FileBytes, AFailedReplaceLeavesTheOldFileAsItWas)
{
    TTempDir dir;
    const std::string path = dir.File("a.ini");
    ASSERT_TRUE(WriteFileBytes(path, "old contents"));
    // Held open without sharing: it cannot be replaced.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileBytes(path, "new"));
    CloseHandle(h);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, "old contents");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"a.ini"});

    // A folder of that name is never replaced.
    CreateDirectoryA(dir.File("d").c_str(), nullptr);
    EXPECT_FALSE(WriteFileBytes(dir.File("d"), "x"));
}

TEST(FileBytes, AReadFaultIsAFailureAndNeverAShorterFile)
{
    TTempDir dir;
    const std::string path = dir.File("VELK.SRC");
    const std::string big(200000, 'x');
    ASSERT_TRUE(WriteFileBytes(path, big));
    std::string bytes = "before";
    EXPECT_EQ(ReadWholeFile(dir.File("none"), bytes), TReadStatus::CannotOpen);
    // With a fault after 0, 1 or 2 good chunks, both readers fail and bytes keeps "before", so a
    // partial read never replaces it.
    for (int goodChunks : {0, 1, 2}) {
        TReadFault fault(goodChunks);
        EXPECT_EQ(ReadWholeFile(path, bytes), TReadStatus::Failed) << goodChunks;
        EXPECT_FALSE(ReadFileBytes(path, bytes));
        EXPECT_EQ(bytes, "before") << goodChunks;
    }
    ASSERT_EQ(ReadWholeFile(path, bytes), TReadStatus::Read);
    EXPECT_EQ(bytes, big);
    // An empty file is a successful read of zero bytes, not a failure.
    ASSERT_TRUE(WriteFileBytes(path, ""));
    EXPECT_EQ(ReadWholeFile(path, bytes), TReadStatus::Read);
    EXPECT_EQ(bytes, "");
}

}  // namespace
