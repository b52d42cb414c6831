// The archive builtins: commands of the archiver libraries with their
// output gathered in $_ARC_RESULT, versions, listings into string arrays,
// response files, and unloading. Each library a builtin makes available is
// noted in the run record, so the run's end unloads it again.
#include <windows.h>

#include <array>
#include <string_view>

#include "archives/arclibrary.h"
#include "archives/arcservices.h"
#include "interpreter/arcrunuse.h"
#include "interpreter/keysrc.h"
#include "panes/paneops.h"
#include "platform/orumask.h"

namespace interpreter {

namespace {

// S: an archiver command.
template <TArcLibId Id>
void ArchiverCommand(TKeySrc& vtl, TInitDatas& rec)
{
    std::string commandLine = vtl.ReadStr(rec);
    rec.Result = WithArcRunUse(rec, [&](TArcRunUse& use) {
        return RunArchiverCommand(ArcLibraries(), Id, ArcOwnerWindow(vtl), commandLine, use, rec.ArcResult);
    });
}

// S S S: library file, entry name, command line.
void ArcDll(TKeySrc& vtl, TInitDatas& rec)
{
    std::string dll = vtl.ReadStr(rec);
    std::string entry = vtl.ReadStr(rec);
    std::string commandLine = vtl.ReadStr(rec);
    rec.Result = RunArcDllCommand(dll, entry, ArcOwnerWindow(vtl), commandLine, rec.ArcResult);
}

// V: the version, -1 when the library cannot be loaded.
template <TArcLibId Id>
void Version(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    int v = WithArcRunUse(rec, [&](TArcRunUse& use) { return ArcLibraryVersion(ArcLibraries(), Id, use); });
    vtl.WriteNumVar(target, rec, v);
}

template <TArcLibId Id>
void SubVersion(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    int v = WithArcRunUse(rec, [&](TArcRunUse& use) { return ArcLibrarySubVersion(ArcLibraries(), Id, use); });
    vtl.WriteNumVar(target, rec, v);
}

// S S V V: library file, prefix, version, sub-version.
void ArcDllVersionsProc(TKeySrc& vtl, TInitDatas& rec)
{
    std::string dll = vtl.ReadStr(rec);
    std::string prefix = vtl.ReadStr(rec);
    TVarRef version = vtl.ReadNumRef(rec);
    TVarRef subVersion = vtl.ReadNumRef(rec);
    int v = -1, s = -1;
    ArcDllVersions(dll, prefix, v, s);
    vtl.WriteNumVar(version, rec, v);
    vtl.WriteNumVar(subVersion, rec, s);
}

// The name filter of the list builtins: 0 regular expression, 1 the same
// with the fuzzy dictionary (both note the match in #_RSTART, #_RLENGTH),
// 2 file mask with case, any other mode file mask without case. A mask
// that is malformed lets nothing pass; a pattern that does not compile is
// a script error.
TArcNameFilter ListFilter(TKeySrc& vtl, TInitDatas& rec, const std::string& pattern, int mode)
{
    if (mode == 0 || mode == 1)
        return [&vtl, &rec, pattern, fuzzy = mode == 1](const std::string& name) {
            TAWKMatch found = vtl.MatchRegular(name, pattern, fuzzy);
            rec.RStart = found.start;
            rec.RLength = found.length;
            return found.Found();
        };
    return [pattern, exact = mode == 2](const std::string& name) {
        try {
            return MatchMask(name, pattern, exact);
        } catch (const EOruMatchError&) {
            return false;
        }
    };
}

// The array after a listing: one element per line; no line leaves one
// empty element. A failure before the archive was opened (-1) leaves the
// array as it was.
void StoreListing(TStrArray& array, int result, std::vector<std::string>& lines)
{
    if (result == -1) return;
    if (lines.empty()) lines.emplace_back();
    array.Items = std::move(lines);
}

struct TListArgs {
    std::int32_t array = 0;
    std::string archive, pattern;
    int mode = 0, fields = 0;
};

TListArgs ReadListArgs(TKeySrc& vtl, TInitDatas& rec)
{
    TListArgs a;
    a.array = vtl.ReadStrArrayVar();
    a.archive = vtl.ReadStr(rec);
    a.pattern = vtl.ReadStr(rec);
    a.mode = vtl.ReadInt(rec);
    a.fields = vtl.ReadInt(rec);
    return a;
}

// Z S S N N: array, archive, pattern, match mode, field bits.
template <TArcLibId Id>
void ListWith(TKeySrc& vtl, TInitDatas& rec)
{
    TListArgs a = ReadListArgs(vtl, rec);
    TStrArray& array = vtl.GetStrArray(a.array, rec);
    std::vector<std::string> lines;
    TArcNameFilter filter = ListFilter(vtl, rec, a.pattern, a.mode);
    rec.Result = WithArcRunUse(rec, [&](TArcRunUse& use) {
        return ListArchiveWith(ArcLibraries(), Id, ArcOwnerWindow(vtl), a.archive, filter, a.fields, use, lines);
    });
    StoreListing(array, static_cast<int>(rec.Result), lines);
}

void ZipList(TKeySrc& vtl, TInitDatas& rec)
{
    TListArgs a = ReadListArgs(vtl, rec);
    TStrArray& array = vtl.GetStrArray(a.array, rec);
    std::vector<std::string> lines;
    TArcNameFilter filter = ListFilter(vtl, rec, a.pattern, a.mode);
    rec.Result = WithArcRunUse(rec, [&](TArcRunUse& use) {
        return ListZipArchive(ArcLibraries(), ArcOwnerWindow(vtl), a.archive, filter, a.fields, use, lines);
    });
    StoreListing(array, static_cast<int>(rec.Result), lines);
}

// S S S Z S S N N: library file, function-name prefix, a third text that
// the listing does not use, then as the other list builtins.
void ArcList(TKeySrc& vtl, TInitDatas& rec)
{
    std::string dll = vtl.ReadStr(rec);
    std::string prefix = vtl.ReadStr(rec);
    vtl.ReadStr(rec);
    TListArgs a = ReadListArgs(vtl, rec);
    TStrArray& array = vtl.GetStrArray(a.array, rec);
    std::vector<std::string> lines;
    TArcNameFilter filter = ListFilter(vtl, rec, a.pattern, a.mode);
    rec.Result = ListArchiveByFile(dll, prefix, ArcOwnerWindow(vtl), a.archive, filter, a.fields, lines);
    StoreListing(array, static_cast<int>(rec.Result), lines);
}

// A name as a line of a response file: quoted when it holds a blank.
std::string ResponseLine(const std::string& name)
{
    return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

// S: the response file to write, made anew. The active pane's targets (the
// marked entries in list order, or the cursor entry), one name a line.
// #_RESULT 0, the system's error when the file cannot be written, -1 when
// the pane offers no target (then no file is made).
void MakeResponseFile(TKeySrc& vtl, TInitDatas& rec)
{
    std::string file = vtl.ReadStr(rec);
    std::string text;
    for (const TFileInfo& e : vtl.Host().Panes().ActivePane().TakeMarkSnapshot())
        if (!e.IsSpecial()) text += ResponseLine(e.FileName()) + "\r\n";
    if (text.empty()) {
        rec.Result = -1;
        return;
    }
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        rec.Result = GetLastError();
        return;
    }
    DWORD written = 0;
    BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    DWORD error = ok ? 0 : GetLastError();
    if (!CloseHandle(h) && error == 0) error = GetLastError();
    if (error == 0 && written != text.size()) error = ERROR_WRITE_FAULT;
    rec.Result = error;
}

void ClearArcBuf(TKeySrc&, TInitDatas& rec) { rec.ArcResult.clear(); }

// N: 1..15 one library, 0 all; #_RESULT 1, or 0 for another number.
void UnloadArcDll(TKeySrc& vtl, TInitDatas& rec)
{
    std::int32_t n = vtl.ReadInt(rec);
    rec.Result = ArcLibraries().Unload(n) ? 1 : 0;
}

void Register(TDispatchTables& t)
{
    using L = TArcLibId;
    t.SetProcedure(ProcId("Unlha"), ArchiverCommand<L::Unlha>);
    t.SetProcedure(ProcId("Unzip"), ArchiverCommand<L::Unzip>);
    t.SetProcedure(ProcId("Tar"), ArchiverCommand<L::Tar>);
    t.SetProcedure(ProcId("Unarj"), ArchiverCommand<L::Unarj>);
    t.SetProcedure(ProcId("Cab"), ArchiverCommand<L::Cab>);
    t.SetProcedure(ProcId("Ish"), ArchiverCommand<L::Ish>);
    t.SetProcedure(ProcId("Zip"), ArchiverCommand<L::Zip>);
    t.SetProcedure(ProcId("Unrar"), ArchiverCommand<L::Unrar>);
    t.SetProcedure(ProcId("InfoUnzip"), ArchiverCommand<L::InfoUnzip>);
    t.SetProcedure(ProcId("Aish"), ArchiverCommand<L::Aish>);
    t.SetProcedure(ProcId("Aishmv"), ArchiverCommand<L::Aishmv>);
    t.SetProcedure(ProcId("Bga"), ArchiverCommand<L::Bga>);
    t.SetProcedure(ProcId("Gca"), ArchiverCommand<L::Gca>);
    t.SetProcedure(ProcId("SevenZip"), ArchiverCommand<L::SevenZip>);
    t.SetProcedure(ProcId("UnIso"), ArchiverCommand<L::UnIso>);
    t.SetProcedure(ProcId("ArcDll"), ArcDll);

    t.SetProcedure(ProcId("UnlhaVer"), Version<L::Unlha>);
    t.SetProcedure(ProcId("UnzipVer"), Version<L::Unzip>);
    t.SetProcedure(ProcId("TarVer"), Version<L::Tar>);
    t.SetProcedure(ProcId("UnarjVer"), Version<L::Unarj>);
    t.SetProcedure(ProcId("CabVer"), Version<L::Cab>);
    t.SetProcedure(ProcId("IshVer"), Version<L::Ish>);
    t.SetProcedure(ProcId("ZipVer"), Version<L::Zip>);
    t.SetProcedure(ProcId("UnrarVer"), Version<L::Unrar>);
    t.SetProcedure(ProcId("InfoUnzipVer"), Version<L::InfoUnzip>);
    t.SetProcedure(ProcId("AishVer"), Version<L::Aish>);
    t.SetProcedure(ProcId("AishmvVer"), Version<L::Aishmv>);
    t.SetProcedure(ProcId("BgaVer"), Version<L::Bga>);
    t.SetProcedure(ProcId("GcaVer"), Version<L::Gca>);
    t.SetProcedure(ProcId("SevenZipVer"), Version<L::SevenZip>);
    t.SetProcedure(ProcId("UnIsoVer"), Version<L::UnIso>);
    t.SetProcedure(ProcId("UnlhaSubVer"), SubVersion<L::Unlha>);
    t.SetProcedure(ProcId("UnzipSubVer"), SubVersion<L::Unzip>);
    t.SetProcedure(ProcId("UnarjSubVer"), SubVersion<L::Unarj>);
    t.SetProcedure(ProcId("GcaSubVer"), SubVersion<L::Gca>);
    t.SetProcedure(ProcId("SevenZipSubVer"), SubVersion<L::SevenZip>);
    t.SetProcedure(ProcId("UnIsoSubVer"), SubVersion<L::UnIso>);
    t.SetProcedure(ProcId("ArcDllVersions"), ArcDllVersionsProc);

    t.SetProcedure(ProcId("LzhList"), ListWith<L::Unlha>);
    t.SetProcedure(ProcId("ZipList"), ZipList);
    t.SetProcedure(ProcId("TarList"), ListWith<L::Tar>);
    t.SetProcedure(ProcId("ArjList"), ListWith<L::Unarj>);
    t.SetProcedure(ProcId("CabList"), ListWith<L::Cab>);
    t.SetProcedure(ProcId("RarList"), ListWith<L::Unrar>);
    t.SetProcedure(ProcId("BgaList"), ListWith<L::Bga>);
    t.SetProcedure(ProcId("GcaList"), ListWith<L::Gca>);
    t.SetProcedure(ProcId("SevenZipList"), ListWith<L::SevenZip>);
    t.SetProcedure(ProcId("IsoList"), ListWith<L::UnIso>);
    t.SetProcedure(ProcId("ArcList"), ArcList);

    t.SetProcedure(ProcId("MakeResponseFile"), MakeResponseFile);
    t.SetProcedure(ProcId("ClearArcBuf"), ClearArcBuf);
    t.SetProcedure(ProcId("UnloadArcDll"), UnloadArcDll);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
