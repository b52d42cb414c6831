#pragma once
// Builds an archive tree from a whole listing at once, with exactly the
// result of adding the members one by one with TUBoxArcList::AddPath, but
// without its cost on archives whose members are not listed in name order:
// there each insertion into a sorted level moves half the level, so a
// folder of 100,000 shuffled members took most of a minute. Members are
// matched by collation keys in hash maps and each level is filled once, in
// order.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "panes/uboxarclist.h"
#include "platform/textcase.h"

class TArcTreeBuilder {
public:
    TArcTreeBuilder();
    ~TArcTreeBuilder();
    TArcTreeBuilder(const TArcTreeBuilder&) = delete;
    TArcTreeBuilder& operator=(const TArcTreeBuilder&) = delete;

    // As TUBoxArcList::AddPath, in listing order.
    void AddPath(std::string_view path, const TArcEntryData& data);
    // Moves everything added into the (cleared) tree; the builder is empty
    // afterwards.
    void MoveInto(TUBoxArcList& tree);

private:
    struct TLevel;
    struct TNode {
        std::string name;  // the first spelling listed, as the level keeps it
        std::string key;   // collation key of the file-name comparison
        std::unique_ptr<TArcFileInfo> info;
        std::unique_ptr<TLevel> children;
    };
    struct TLevel {
        std::vector<TNode> nodes;
        std::unordered_map<std::string, std::size_t> byKey;
    };
    TNode& FindOrMake(TLevel& level, const std::string& name, bool& made);
    static void Fill(TLevel& level, TUBoxArcList& out);

    std::unique_ptr<TLevel> root_;
    TLocaleSortKeys keys_;
    std::string keyBuf_;
};
