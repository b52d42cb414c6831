// A real full disk: a 1 MB volume mounted for the run (see fulldisk.sh).

#include <gtest/gtest.h>

#include <cstdlib>

#include "fileopfixture.h"

namespace {

// Runs a copy and then a move of four files onto the small disk, answering same-name prompts with
// overwrite and copy errors with skip. The test checks that failed items leave nothing partial at
// the target and no temporary file. It also checks that an overwrite that fails keeps the old
// target, and that whatever was not copied whole is still at its source.
TEST(FileOpFullDisk, NothingPartialAndTheOldTargetKept)
{
    const char* disk = std::getenv("VELK_FULLDISK_DIR");
    // The test skips rather than fails when the variable is unset or empty, so runs without the
    // mounted volume still pass.
    if (!disk || !*disk) GTEST_SKIP() << "no small disk mounted (the full-disk test mounts one when run as root)";
    const std::string dst = std::string(disk) + "\\dst";
    // The folder may already exist from an earlier run, so ERROR_ALREADY_EXISTS counts as success.
    ASSERT_TRUE(CreateDirectoryA(dst.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);

    struct Case {
        const char* what;
        TFileOpMode mode;
    };
    for (const Case c : {Case{"copy", fmCopy}, Case{"move", fmMove}}) {
        SCOPED_TRACE(c.what);
        TEngineRig rig;
        // The sizes are set against the 1 MB volume: huge.bin is twice the volume's size. The
        // 600000-byte old.bin cannot fit next to the 500000-byte target it replaces plus
        // small1.bin's 100000 bytes. Both therefore fail while the two small files fit.
        const TTree sources = {{"small1.bin", std::string(100000, '1')},
                               {"huge.bin", std::string(2000000, 'h')},
                               {"old.bin", std::string(600000, 'n')},
                               {"small2.bin", std::string(100000, '2')}};
        Plant(rig.src, sources);
        Plant(dst, {{"old.bin", std::string(500000, 'o')}});
        // Answering with defaults means no prompt waits for input. Skipping copy errors lets the
        // run end Done instead of Aborted.
        rig.prompts.defaults[pkSameFile] = {faOverwrite, false};
        rig.prompts.defaults[pkCopyError] = {faSkip, false};
        std::vector<std::string> list;
        for (const char* n : {"small1.bin", "huge.bin", "old.bin", "small2.bin"}) list.push_back(rig.S(n));
        TFileOpEngine engine(rig.fs, rig.prompts, rig.sink, rig.shared, rig.settings);
        EXPECT_EQ(engine.Run(c.mode, list, dst + "\\", {}).kind, TFileOpResult::Done);

        const TTree now = Snapshot(dst);
        EXPECT_EQ(now.count("huge.bin"), 0u);
        ASSERT_EQ(now.count("old.bin"), 1u);
        EXPECT_EQ(now.at("old.bin"), std::string(500000, 'o')) << "the old target was not kept";
        EXPECT_EQ(now.at("small1.bin"), sources.at("small1.bin"));
        EXPECT_EQ(now.at("small2.bin"), sources.at("small2.bin"));
        EXPECT_FALSE(HasTemporary(dst));
        // Exactly two errors are expected, one for huge.bin and one for old.bin.
        EXPECT_EQ(rig.prompts.Count(pkCopyError), 2);
        // What was not copied whole is still at its source.
        const TTree left = Snapshot(rig.src);
        EXPECT_EQ(left.at("huge.bin"), sources.at("huge.bin"));
        EXPECT_EQ(left.at("old.bin"), sources.at("old.bin"));
        if (c.mode == fmMove) {
            // A move deletes only the sources it copied whole, so only huge.bin and old.bin
            // remain.
            EXPECT_EQ(left.size(), 2u);
        }
        // The target is emptied so that the next mode starts from a freshly planted 500000-byte
        // old.bin.
        RemoveTree(dst);
        CreateDirectoryA(dst.c_str(), nullptr);
    }
}

}  // namespace
