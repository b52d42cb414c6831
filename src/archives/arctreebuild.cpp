#include "archives/arctreebuild.h"

#include <algorithm>

#include "platform/sjis.h"

namespace {

void MakeDirNode(TArcFileInfo& node)
{
    node.AttrD = 'D';
    if (!node.Children) node.Children = std::make_unique<TUBoxArcList>();
}

}  // namespace

TArcTreeBuilder::TArcTreeBuilder() : root_(std::make_unique<TLevel>()) {}
TArcTreeBuilder::~TArcTreeBuilder() = default;

TArcTreeBuilder::TNode& TArcTreeBuilder::FindOrMake(TLevel& level, const std::string& name, bool& made)
{
    // The file-name comparison is the locale's comparison of the names with
    // ASCII letters lower-cased: equal keys of those are equal names.
    keyBuf_.clear();
    keys_.Append(SjisLowerCase(name), keyBuf_);
    auto [it, inserted] = level.byKey.try_emplace(keyBuf_, level.nodes.size());
    made = inserted;
    if (inserted) {
        TNode node;
        node.name = name;
        node.key = keyBuf_;
        level.nodes.push_back(std::move(node));
    }
    return level.nodes[it->second];
}

void TArcTreeBuilder::AddPath(std::string_view path, const TArcEntryData& data)
{
    std::vector<std::string> parts = ArchivePathComponents(path);
    if (parts.empty()) return;
    TLevel* level = root_.get();
    bool made = false;
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        TNode& dir = FindOrMake(*level, parts[k], made);
        if (made) {
            dir.info = std::make_unique<TArcFileInfo>();
            dir.info->SetFileName(parts[k]);
            dir.info->ListIndex = data.listIndex;
            dir.info->LastWriteTime = 0;
        }
        // A file of the same name as a directory on the way becomes that
        // directory, so that the members below it stay reachable.
        MakeDirNode(*dir.info);
        if (!dir.children) dir.children = std::make_unique<TLevel>();
        level = dir.children.get();
    }
    TArcEntryData named = data;
    named.name = parts.back();
    TNode& node = FindOrMake(*level, parts.back(), made);
    if (made) {
        node.info = std::make_unique<TArcFileInfo>();
        static_cast<TFileInfo&>(*node.info) = MakeArchiveEntry(named);
        if (node.info->IsDirectory()) MakeDirNode(*node.info);
        return;
    }
    TArcFileInfo& info = *node.info;
    if (!info.Replaceable) return;
    // The listing's data into the node: it keeps its children, and a
    // directory stays one.
    bool wasDir = info.IsDirectory();
    static_cast<TFileInfo&>(info) = MakeArchiveEntry(named);
    if (wasDir || info.IsDirectory()) MakeDirNode(info);
    info.Replaceable = false;
}

void TArcTreeBuilder::Fill(TLevel& level, TUBoxArcList& out)
{
    std::vector<TNode*> order;
    order.reserve(level.nodes.size());
    for (TNode& n : level.nodes) order.push_back(&n);
    std::sort(order.begin(), order.end(), [](const TNode* a, const TNode* b) { return a->key < b->key; });
    for (TNode* n : order) {
        if (n->info->Children && n->children) Fill(*n->children, *n->info->Children);
        // Keys sort as the level's comparison does and are distinct.
        out.AppendInOrder(std::move(n->name), std::move(n->info));
    }
}

void TArcTreeBuilder::MoveInto(TUBoxArcList& tree)
{
    tree.Clear();
    Fill(*root_, tree);
    root_ = std::make_unique<TLevel>();
}
