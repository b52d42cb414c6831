// Conditions on the archiver libraries: whether a library can be loaded,
// and whether a file is an archive of a kind. A library they make
// available stays noted in the run record until the run's end.
#include "archives/arcservices.h"
#include "interpreter/arcrunuse.h"
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

template <TArcLibId Id>
bool UseLibrary(TKeySrc&, TInitDatas& rec)
{
    if (rec.SkipMode) return false;
    return WithArcRunUse(rec, [](TArcRunUse& use) { return MakeArcLibraryAvailable(ArcLibraries(), Id, use); });
}

// S N: the file and the library's check mode.
template <TArcLibId Id>
bool CheckKind(TKeySrc& vtl, TInitDatas& rec)
{
    std::string path = vtl.ReadStr(rec);
    std::int32_t mode = vtl.ReadInt(rec);
    if (rec.SkipMode) return false;
    return WithArcRunUse(rec,
                         [&](TArcRunUse& use) { return CheckArchiveWith(ArcLibraries(), Id, path, mode, use); });
}

// S S S N: library file, prefix, archive, check mode.
bool CheckArc(TKeySrc& vtl, TInitDatas& rec)
{
    std::string dll = vtl.ReadStr(rec);
    std::string prefix = vtl.ReadStr(rec);
    std::string path = vtl.ReadStr(rec);
    std::int32_t mode = vtl.ReadInt(rec);
    if (rec.SkipMode) return false;
    return CheckArcByFile(dll, prefix, path, mode);
}

void Register(TDispatchTables& t)
{
    using L = TArcLibId;
    t.SetCondition(CondId("UseUnlha"), UseLibrary<L::Unlha>);
    t.SetCondition(CondId("UseUnzip"), UseLibrary<L::Unzip>);
    t.SetCondition(CondId("UseTar"), UseLibrary<L::Tar>);
    t.SetCondition(CondId("UseUnarj"), UseLibrary<L::Unarj>);
    t.SetCondition(CondId("UseCab"), UseLibrary<L::Cab>);
    t.SetCondition(CondId("UseIsh"), UseLibrary<L::Ish>);
    t.SetCondition(CondId("UseZip"), UseLibrary<L::Zip>);
    t.SetCondition(CondId("UseUnrar"), UseLibrary<L::Unrar>);
    t.SetCondition(CondId("UseInfoUnzip"), UseLibrary<L::InfoUnzip>);
    t.SetCondition(CondId("UseAish"), UseLibrary<L::Aish>);
    t.SetCondition(CondId("UseAishmv"), UseLibrary<L::Aishmv>);
    t.SetCondition(CondId("UseBga"), UseLibrary<L::Bga>);
    t.SetCondition(CondId("UseGca"), UseLibrary<L::Gca>);
    t.SetCondition(CondId("UseSevenZip"), UseLibrary<L::SevenZip>);
    t.SetCondition(CondId("UseUnIso"), UseLibrary<L::UnIso>);

    t.SetCondition(CondId("CheckLZH"), CheckKind<L::Unlha>);
    t.SetCondition(CondId("CheckZIP"), CheckKind<L::Unzip>);
    t.SetCondition(CondId("CheckTAR"), CheckKind<L::Tar>);
    t.SetCondition(CondId("CheckARJ"), CheckKind<L::Unarj>);
    t.SetCondition(CondId("CheckCAB"), CheckKind<L::Cab>);
    t.SetCondition(CondId("CheckISH"), CheckKind<L::Ish>);
    t.SetCondition(CondId("CheckRAR"), CheckKind<L::Unrar>);
    t.SetCondition(CondId("CheckBGA"), CheckKind<L::Bga>);
    t.SetCondition(CondId("CheckGCA"), CheckKind<L::Gca>);
    t.SetCondition(CondId("CheckSevenZip"), CheckKind<L::SevenZip>);
    t.SetCondition(CondId("CheckIso"), CheckKind<L::UnIso>);
    t.SetCondition(CondId("CheckArc"), CheckArc);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
