/*
 * Loads every builtin of the catalogue into hash tables once, walking the kinds in catalogue
 * order. The first kVariableKinds kinds go into variable tables keyed by name with their id; the
 * rest go into routine tables that also keep each signature. VariableSlot and RoutineSlot turn a
 * kind into an index into one of the two arrays. They throw invalid_argument when the kind belongs
 * to the other group.
 */
#include "compiler/builtintables.h"

#include <stdexcept>

namespace velkc {

using bc::TBuiltinKind;

// The system variable kinds come first in the catalogue's order.
static_assert(static_cast<int>(TBuiltinKind::SysStrArray) == 3 && static_cast<int>(TBuiltinKind::CondFunc) == 4);

TBuiltinTables::TBuiltinTables()
{
    for (TBuiltinKind kind : bc::kBuiltinKinds) {
        int k = static_cast<int>(kind);
        for (const bc::TBuiltin& b : bc::Builtins(kind)) {
            // Kinds 0 to 3 are variables, by the assertion above; CondFunc, at 4, is the first
            // routine kind.
            if (k < kVariableKinds)
                variables_[k].AddInt(b.name, b.id);
            else
                routines_[k - kVariableKinds].AddStrInt(b.name, b.id, std::string(b.signature));
        }
    }
}

int TBuiltinTables::VariableSlot(TBuiltinKind kind)
{
    int k = static_cast<int>(kind);
    if (k >= kVariableKinds) throw std::invalid_argument("not a system variable kind");
    return k;
}

int TBuiltinTables::RoutineSlot(TBuiltinKind kind)
{
    // Routine kinds are shifted down by kVariableKinds, so CondFunc (4) lands in routine slot 0.
    int k = static_cast<int>(kind) - kVariableKinds;
    if (k < 0) throw std::invalid_argument("not a routine or dialog word kind");
    return k;
}

const TIntHashTable& TBuiltinTables::Variables(TBuiltinKind kind) const
{
    return variables_[VariableSlot(kind)];
}

const TStrIntHashTable& TBuiltinTables::Routines(TBuiltinKind kind) const
{
    return routines_[RoutineSlot(kind)];
}

}  // namespace velkc
