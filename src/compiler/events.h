#pragma once
// The event bindings of a set: a slot per event code.

#include <cstdint>

#include "compiler/inputset.h"

namespace velkc {

class TEventSet : public TInputSet {
public:
    TEventSet() : TInputSet(kEventCount) {}
    const TSenObject* CodeOfInput(std::int32_t input) const
    {
        return input >= 0 && input < kEventCount ? CodeAtSlot(input) : nullptr;
    }
};

}  // namespace velkc
