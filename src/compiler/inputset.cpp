/*
 * Finds a binding's code by canonical name through the name list, and stores code in a slot while
 * recording its name.
 */
#include "compiler/inputset.h"

namespace velkc {

const TSenObject* TInputSet::CodeOf(std::string_view canonicalName) const
{
    const int* slot = names_.Find(canonicalName);
    return slot ? CodeAtSlot(*slot) : nullptr;
}

void TInputSet::Store(int slot, const std::string& canonicalName, std::unique_ptr<TSenObject> code)
{
    // at throws std::out_of_range for a slot at or beyond the count given at construction.
    slots_.at(static_cast<std::size_t>(slot)) = std::move(code);
    names_.Add(canonicalName, std::make_unique<int>(slot));
}

}  // namespace velkc
