// System variables of single entries: the cursor entry of the active and
// the other pane ($_CUR_..., $_ALT_..., #_CURSIZE is a pane value) and any
// entry of window w ($_FILENAME[w, i] and its kin).
#include "interpreter/sysvars.h"
#include "panes/entrytext.h"
#include "platform/format.h"

namespace interpreter {

namespace {


// The links, drives, servers and shares have no extension, nor has a
// directory while the pane keeps directory names whole.
bool Extensionless(const TPaneState& pane, const TFileInfo& e)
{
    // For these entries the extension is empty and the body is the whole name. For example, a
    // directory with a dot in its name stays whole while DirNoExt is on.
    return e.IsCurDir || e.IsParentDir || e.IsDrive || e.IsServer || e.IsShare ||
           (pane.DirNoExt() && e.IsDirectory());
}

// Cuts the name at the point ExtensionStart returns. ExtOf takes the rest from the same point, so
// body and extension always rejoin into the name.
std::string_view BodyOf(const TPaneState& pane, const TFileInfo& e, std::string_view name)
{
    return Extensionless(pane, e) ? name : name.substr(0, ExtensionStart(name));
}
std::string_view ExtOf(const TPaneState& pane, const TFileInfo& e, std::string_view name)
{
    return Extensionless(pane, e) ? std::string_view() : name.substr(ExtensionStart(name));
}

// The S variants apply the same split to the short name instead of the long one.
std::string FileName(const TPaneState& p, const TFileInfo& e) { return std::string(BodyOf(p, e, e.FileName())); }
std::string FileExt(const TPaneState& p, const TFileInfo& e) { return std::string(ExtOf(p, e, e.FileName())); }
std::string FileNameExt(const TPaneState&, const TFileInfo& e) { return e.FileName(); }
std::string SFileName(const TPaneState& p, const TFileInfo& e) { return std::string(BodyOf(p, e, e.ShortName())); }
std::string SFileExt(const TPaneState& p, const TFileInfo& e) { return std::string(ExtOf(p, e, e.ShortName())); }
std::string SFileNameExt(const TPaneState&, const TFileInfo& e) { return std::string(e.ShortName()); }

template <TEntryField Field>
std::string FieldText(const TPaneState&, const TFileInfo& e)
{
    return EntryFieldText(e, Field);
}

// Size as plain decimal; FileSizeC gives the same number grouped with commas.
std::string FileSize(const TPaneState&, const TFileInfo& e) { return IntToStr(e.Size); }
std::string FileSizeC(const TPaneState&, const TFileInfo& e) { return IntToCommaStr(e.Size); }

// --- the three ways to name an entry -----------------------------------------

template <std::int32_t Id, bool Other, auto Fn>
std::string CursorEntryStr(TKeySrc& vtl, TInitDatas&)
{
    // Other picks 3 - active, so active window 1 gives 2 and active window 2 gives 1. A pane with
    // no cursor entry yields an empty string rather than an error.
    TVtlState& state = StateFor<Id>(vtl);
    const int active = ActiveWindowOf(vtl);
    TPaneState& pane = state.PaneState(Other ? 3 - active : active);
    const TFileInfo* e = pane.CurrentEntry();
    return e ? Fn(pane, *e) : std::string();
}

// Both subscripts are read even while stepping over a condition, so the byte code is consumed in
// step. SkipMode then returns empty before EntryAt can receive an index that ReadEntryIndex did
// not check.
template <std::int32_t Id, auto Fn>
std::string EntryArrayStr(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlState& state = StateFor<Id>(vtl);
    const TPaneState& pane = state.PaneState(ReadArrayWindow(vtl, rec));
    const int i = ReadEntryIndex(vtl, rec, pane);
    if (rec.SkipMode) return {};
    return Fn(pane, *pane.EntryAt(i));
}

// Active and Other may be 0 to leave out the cursor forms. The array form is registered in every
// case.
template <std::int32_t Active, std::int32_t Other, std::int32_t Array, auto Fn>
void RegisterEntryStr(TDispatchTables& t)
{
    if constexpr (Active != 0) t.SetSysStr(Active, CursorEntryStr<Active, false, Fn>);
    if constexpr (Other != 0) t.SetSysStr(Other, CursorEntryStr<Other, true, Fn>);
    t.SetSysStrArray(Array, EntryArrayStr<Array, Fn>);
}

// The numeric form of $_FILESIZE: returns the raw Size of entry i of window w.
std::int64_t FileSizeNum(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlState& state = StateFor<SysNumArrayId("#_FILESIZE")>(vtl);
    const TPaneState& pane = state.PaneState(vtl.ReadSysArrayWindow(rec));
    return pane.EntryAt(ReadEntryIndex(vtl, rec, pane))->Size;
}

// Each row binds one value function to its cursor, other-pane and array names. The two size rows
// register only array forms.
void Register(TDispatchTables& t)
{
    using F = TEntryField;
    RegisterEntryStr<SysStrId("$_CUR_FILENAME"), SysStrId("$_ALT_FILENAME"), SysStrArrayId("$_FILENAME"), FileName>(t);
    RegisterEntryStr<SysStrId("$_CUR_FILEEXT"), SysStrId("$_ALT_FILEEXT"), SysStrArrayId("$_FILEEXT"), FileExt>(t);
    RegisterEntryStr<SysStrId("$_CUR_FILENAMEEXT"), SysStrId("$_ALT_FILENAMEEXT"), SysStrArrayId("$_FILENAMEEXT"),
                     FileNameExt>(t);
    RegisterEntryStr<SysStrId("$_CUR_SFILENAME"), SysStrId("$_ALT_SFILENAME"), SysStrArrayId("$_SFILENAME"),
                     SFileName>(t);
    RegisterEntryStr<SysStrId("$_CUR_SFILEEXT"), SysStrId("$_ALT_SFILEEXT"), SysStrArrayId("$_SFILEEXT"), SFileExt>(t);
    RegisterEntryStr<SysStrId("$_CUR_SFILENAMEEXT"), SysStrId("$_ALT_SFILENAMEEXT"), SysStrArrayId("$_SFILENAMEEXT"),
                     SFileNameExt>(t);
    RegisterEntryStr<SysStrId("$_CUR_ATTR"), SysStrId("$_ALT_ATTR"), SysStrArrayId("$_ATTR"), FieldText<F::Attr>>(t);
    RegisterEntryStr<SysStrId("$_CUR_ATTRC"), SysStrId("$_ALT_ATTRC"), SysStrArrayId("$_ATTRC"),
                     FieldText<F::AttrC>>(t);
    RegisterEntryStr<SysStrId("$_CUR_CRDATETIME"), SysStrId("$_ALT_CRDATETIME"), SysStrArrayId("$_CRDATETIME"),
                     FieldText<F::CrDateTime>>(t);
    RegisterEntryStr<SysStrId("$_CUR_LWDATETIME"), SysStrId("$_ALT_LWDATETIME"), SysStrArrayId("$_LWDATETIME"),
                     FieldText<F::LwDateTime>>(t);
    RegisterEntryStr<SysStrId("$_CUR_ACDATETIME"), SysStrId("$_ALT_ACDATETIME"), SysStrArrayId("$_ACDATETIME"),
                     FieldText<F::AcDateTime>>(t);
    RegisterEntryStr<0, 0, SysStrArrayId("$_FILESIZE"), FileSize>(t);
    RegisterEntryStr<0, 0, SysStrArrayId("$_FILESIZEC"), FileSizeC>(t);
    t.SetSysNumArray(SysNumArrayId("#_FILESIZE"), FileSizeNum);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
