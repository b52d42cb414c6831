#pragma once
// The mouse bindings of a set: a slot per mouse code and modifier
// combination.

#include <cstdint>

#include "compiler/inputset.h"

namespace velkc {

class TMouseSet : public TInputSet {
public:
    TMouseSet() : TInputSet(kModifierCombinations * kMouseCodeCount) {}
    // The slot of a mouse input code word.
    static int SlotNumber(std::int32_t input);
    const TSenObject* CodeOfInput(std::int32_t input) const;
};

}  // namespace velkc
