#pragma once
// The interpreter's histories on the block shared by every running VELK,
// or none: then they read empty, store nothing and count -1.

#include <memory>

#include "dialogs/refcountex.h"
#include "interpreter/vtlhost.h"

class TSharedHistories : public TVtlHistories {
public:
    // The shared block; none when empty.
    std::unique_ptr<TRefCountEx> block;

    std::string History(THistoryList list) override { return block ? block->Get(list) : std::string(); }
    void AddHistory(THistoryList list, const std::string& line) override
    {
        if (block) block->Add(list, line);
    }
    void SetHistory(THistoryList list, const std::string& text) override
    {
        if (block) block->Set(list, text);
    }
    int InstanceCount() override { return block ? block->AttachedCount() : -1; }
    int InstanceNumber() override { return block ? block->Serial() : -1; }
};
