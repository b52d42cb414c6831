#pragma once
// What the renaming tests share: a rename file system that fails one source
// name.

#include <string>
#include <utility>

#include "dialogs/renaming.h"

// Fails the rename of the source whose path ends with failName, with code.
class TFailingFs : public TSystemRenameFs {
public:
    TFailingFs() = default;
    TFailingFs(std::string name, unsigned long failCode) : failName(std::move(name)), code(failCode) {}

    std::string failName;
    unsigned long code = 0;
    unsigned long Rename(const std::string& from, const std::string& to) override
    {
        if (from.size() >= failName.size() && from.compare(from.size() - failName.size(), failName.size(), failName) == 0)
            return code;
        return TSystemRenameFs::Rename(from, to);
    }
};
