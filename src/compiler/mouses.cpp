/*
 * A mouse set's slot is the modifier combination times kMouseCodeCount, plus the code's index;
 * inputs whose index is past the mouse codes have no code.
 */
#include "compiler/mouses.h"

#include "script-format/binconst.h"

namespace velkc {

namespace {

bool ValidMouseInput(std::int32_t input) { return bc::IndexOf(input) < kMouseCodeCount; }

}  // namespace

int TMouseSet::SlotNumber(std::int32_t input)
{
    return bc::ModifiersOf(input) * kMouseCodeCount + bc::IndexOf(input);
}

const TSenObject* TMouseSet::CodeOfInput(std::int32_t input) const
{
    return ValidMouseInput(input) ? CodeAtSlot(SlotNumber(input)) : nullptr;
}

}  // namespace velkc
