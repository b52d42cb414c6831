/*
 * Keeps the list of builtin families, which register themselves during static initialisation, and
 * fills the bounds-checked dispatch tables. Each TBuiltinFamilyRegistration appends its family to
 * one shared list, and BuiltinFamilies hands that list out as a read-only span. Put is the only
 * writer of the tables. It rejects an identifier outside its table and, unless asked to replace, a
 * second handler for the same entry.
 */
#include "interpreter/dispatch.h"

#include <stdexcept>

#include "platform/format.h"

namespace interpreter {

namespace {

// This is a function-local static rather than a namespace-scope vector because registrations in
// other source files run during static initialisation in an unspecified order. Built at its first
// call, it exists before the first push_back.
std::vector<TBuiltinFamily>& Families()
{
    static std::vector<TBuiltinFamily> families;
    return families;
}

}  // namespace

TBuiltinFamilyRegistration::TBuiltinFamilyRegistration(TBuiltinFamily family) { Families().push_back(family); }

std::span<const TBuiltinFamily> BuiltinFamilies() { return Families(); }

// Procedures and conditions are sized by their catalogue range. Each system table is sized by its
// largest index plus one.
TDispatchTables::TDispatchTables()
    : procedures(dispatch::kProcedureCount), conditions(dispatch::kConditionCount),
      sysNums(dispatch::SystemTableSize(bc::TBuiltinKind::SysNum)),
      sysNumArrays(dispatch::SystemTableSize(bc::TBuiltinKind::SysNumArray)),
      sysStrs(dispatch::SystemTableSize(bc::TBuiltinKind::SysStr)),
      sysStrArrays(dispatch::SystemTableSize(bc::TBuiltinKind::SysStrArray))
{
}

template <class F>
void TDispatchTables::Put(std::vector<F>& table, std::int32_t i, F fn, std::int32_t id, bool replace)
{
    // Registration happens in our own code: a wrong identifier is a bug.
    if (i < 0 || static_cast<std::size_t>(i) >= table.size())
        throw std::logic_error("builtin identifier outside its table: " + IntToHex(static_cast<std::uint32_t>(id), 8));
    // Without replace, an entry that is already set is an error. Only ReplaceProcedure and
    // ReplaceCondition pass true to overwrite it.
    if (!replace && table[static_cast<std::size_t>(i)])
        throw std::logic_error("two handlers for one builtin identifier: " + IntToHex(static_cast<std::uint32_t>(id), 8));
    table[static_cast<std::size_t>(i)] = fn;
}

// Procedures and conditions are offset from their first catalogue identifier, while system entries
// use the index bits of the identifier itself.
void TDispatchTables::SetProcedure(std::int32_t id, TProcedureFn fn) { Put(procedures, id - dispatch::kFirstProcedure, fn, id); }
void TDispatchTables::SetCondition(std::int32_t id, TConditionFn fn) { Put(conditions, id - dispatch::kFirstCondition, fn, id); }
void TDispatchTables::SetSysNum(std::int32_t id, TSysNumFn fn) { Put(sysNums, bc::IndexOf(id), fn, id); }
void TDispatchTables::SetSysStr(std::int32_t id, TSysStrFn fn) { Put(sysStrs, bc::IndexOf(id), fn, id); }
void TDispatchTables::SetSysNumArray(std::int32_t id, TSysNumFn fn) { Put(sysNumArrays, bc::IndexOf(id), fn, id); }
void TDispatchTables::SetSysStrArray(std::int32_t id, TSysStrFn fn) { Put(sysStrArrays, bc::IndexOf(id), fn, id); }
void TDispatchTables::ReplaceProcedure(std::int32_t id, TProcedureFn fn)
{
    Put(procedures, id - dispatch::kFirstProcedure, fn, id, true);
}
void TDispatchTables::ReplaceCondition(std::int32_t id, TConditionFn fn)
{
    Put(conditions, id - dispatch::kFirstCondition, fn, id, true);
}

}  // namespace interpreter
