/*
 * Checks that TArcTreeBuilder, fed the same paths and entry data, produces exactly the tree that
 * calling TUBoxArcList::AddPath once per member builds. Dump renders a tree as text so two trees
 * compare as strings, and MoveInto hands the built tree over and leaves the builder empty for the
 * next listing.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "archives/arctreebuild.h"

namespace {

// Every level's strings and every node's data, depth first.
std::string Dump(const TUBoxArcList& level, const std::string& indent = "")
{
    // Each entry prints its level string, the node's file name, list index, attributes, size,
    // time, method, replaceable mark and whether it has children, then its children indented two
    // more spaces, so any difference in order, merging or data shows up.
    std::string out;
    for (int i = 0; i < level.Count(); ++i) {
        const TArcFileInfo& n = level.Node(i);
        out += indent + level[i] + " [" + n.FileName() + " #" + std::to_string(n.ListIndex) + " " + n.AttrD +
               " size " + std::to_string(n.Size) + " t " + std::to_string(n.LastWriteTime) + " " + n.Method +
               (n.Replaceable ? " r" : " -") + (n.Children ? " children" : "") + "]\n";
        if (n.Children) out += Dump(*n.Children, indent + "  ");
    }
    return out;
}

TEST(ArcTreeBuilder, SameTreeAsAddingOneByOne)
{
    // Names that collide under the file-name comparison (case), files that
    // later turn out to be directories, directories listed after their
    // members, members listed twice, separators of every kind.
    const char* const parts[] = {"a", "A", "b", "B.txt", "b.TXT", "\x95\\", "\x83\\", "c.c", "Ab", "aB"};
    const char* const seps[] = {"/", "\\", "\xFF"};
    // A fixed seed keeps the 200 rounds repeatable, so a failing round number can be rerun.
    std::mt19937 rng(1213);
    for (int round = 0; round < 200; ++round) {
        TUBoxArcList oneByOne, built;
        TArcTreeBuilder builder;
        int members = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < members; ++i) {
            std::string path;
            int depth = 1 + static_cast<int>(rng() % 3);
            for (int k = 0; k < depth; ++k) {
                if (k) path += seps[rng() % 3];
                path += parts[rng() % 10];
            }
            TArcEntryData d;
            d.listIndex = i;
            d.size = i * 10;
            d.lastWriteTime = 40000 + i;
            d.method = i % 2 ? "Stored" : "Deflate";
            d.isDirectory = rng() % 4 == 0;
            // Half the directories get a trailing slash, so both spellings of a directory are
            // compared.
            if (d.isDirectory && rng() % 2) path += "/";
            d.name = path;
            oneByOne.AddPath(path, d);
            builder.AddPath(path, d);
        }
        builder.MoveInto(built);
        ASSERT_EQ(Dump(built), Dump(oneByOne)) << "round " << round;
    }
}

TEST(ArcTreeBuilder, EmptyListingAndReuse)
{
    TArcTreeBuilder builder;
    TUBoxArcList tree;
    TArcEntryData d;
    tree.AddPath("old.txt", d);
    // Moving from an unused builder empties the target, dropping old.txt.
    builder.MoveInto(tree);
    EXPECT_EQ(tree.Count(), 0);
    builder.AddPath("", d);
    builder.AddPath("//", d);
    builder.AddPath("x/y", d);
    builder.MoveInto(tree);
    // The empty and separator-only paths place no entry ahead of x.
    EXPECT_EQ(Dump(tree).substr(0, 4), "x [x");
    ASSERT_NE(tree.FindLevel("x"), nullptr);
    builder.MoveInto(tree);
    EXPECT_EQ(tree.Count(), 0) << "the builder starts afresh after a move";
}

}  // namespace
