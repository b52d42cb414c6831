// Where a change of directory leads while a pane shows an archive.
#include <gtest/gtest.h>

#include "panes/archivenav.h"

namespace {

TEST(ArchiveChangeDirTarget, RelativePathsMoveInTheTreeAndClimbOutOfItAtItsRoot)
{
    struct TCase {
        const char* inner;
        const char* path;
        bool inside;
        const char* expected;  // the inner path, or the path outside
    } cases[] = {
        {"", "docs", true, "docs"},
        {"docs", "sub\\deep", true, "docs\\sub\\deep"},
        {"docs", "sub/deep/", true, "docs\\sub\\deep"},
        {"docs\\sub", "..", true, "docs"},
        {"docs\\sub", ".\\..\\..", true, ""},
        {"docs", "..\\other", true, "other"},
        // Names with the trail byte 0x5C stay whole.
        {"", "表", true, "表"},
        {"表\\ソ", "..", true, "表"},
        {"", "..", false, "C:\\d\\e"},
        {"docs", "..\\..", false, "C:\\d\\e"},
        {"", "..\\sibling", false, "C:\\d\\e\\sibling"},
        {"", "..\\..\\x", false, "C:\\d\\e\\..\\x"},
        // Absolute paths leave the archive as they are.
        {"docs", "C:\\elsewhere", false, "C:\\elsewhere"},
        {"docs", "\\rooted", false, "\\rooted"},
        {"docs", "\\\\", false, "\\\\"},
        {"docs", "\\\\srv\\share", false, "\\\\srv\\share"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.inner) + " | " + c.path);
        const TArchiveStep step = ArchiveChangeDirTarget("C:\\d\\e\\a.zip", c.inner, c.path);
        EXPECT_EQ(step.inside, c.inside);
        EXPECT_EQ(c.inside ? step.innerPath : step.outsidePath, c.expected);
    }
}

TEST(ArchiveChangeDirTarget, LeavingAnArchiveInADriveRootGivesTheRoot)
{
    EXPECT_EQ(ArchiveChangeDirTarget("C:\\a.zip", "", "..").outsidePath, "C:\\");
    EXPECT_EQ(ArchiveChangeDirTarget("\\\\srv\\share\\a.zip", "", "..").outsidePath, "\\\\srv\\share");
}

}  // namespace
