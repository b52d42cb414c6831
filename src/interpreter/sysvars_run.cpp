// System variables read from the run record and the interpreter.
#include "interpreter/keysrc.h"

namespace interpreter {

namespace {

// Reads one numeric field of the run record through the member pointer given as the template
// argument and widens it to 64 bits. Each registered field gets its own instantiation, so the
// dispatch table holds plain functions. The TKeySrc argument is ignored; it is there only to match
// the signature SetSysNum takes.
template <auto Field>
std::int64_t RecordNum(TKeySrc&, TInitDatas& rec)
{
    return static_cast<std::int64_t>(rec.*Field);
}

// The string counterpart of RecordNum: it returns the named field of the run record by value.
template <auto Field>
std::string RecordStr(TKeySrc&, TInitDatas& rec)
{
    return rec.*Field;
}

// The one numeric variable that comes from the interpreter rather than from the run record.
std::int64_t ReloadCount(TKeySrc& vtl, TInitDatas&) { return vtl.ReloadCount(); }

// These fixed control-character strings depend on neither argument.
std::string Cr(TKeySrc&, TInitDatas&) { return "\r"; }
std::string Lf(TKeySrc&, TInitDatas&) { return "\n"; }
std::string Tab(TKeySrc&, TInitDatas&) { return "\t"; }
std::string CrLf(TKeySrc&, TInitDatas&) { return "\r\n"; }

// Being consteval, the name-to-id lookup happens during compilation, so no variable name is looked
// up at run time.
consteval std::int32_t Num(std::string_view name) { return SysNumId(name); }
consteval std::int32_t Str(std::string_view name) { return SysStrId(name); }

// Numeric readers go in through SetSysNum and string readers through SetSysStr, each under the id
// its name maps to.
void Register(TDispatchTables& t)
{
    t.SetSysNum(Num("#_RESULT"), RecordNum<&TInitDatas::Result>);
    t.SetSysNum(Num("#_RSTART"), RecordNum<&TInitDatas::RStart>);
    t.SetSysNum(Num("#_RLENGTH"), RecordNum<&TInitDatas::RLength>);
    t.SetSysNum(Num("#_STARTINDEX"), RecordNum<&TInitDatas::StartIndex>);
    t.SetSysNum(Num("#_KEYMODE"), RecordNum<&TInitDatas::KeyMode>);
    t.SetSysNum(Num("#_KEYCODE"), RecordNum<&TInitDatas::KeyCode>);
    t.SetSysNum(Num("#_MOUSE_X"), RecordNum<&TInitDatas::MouseX>);
    t.SetSysNum(Num("#_MOUSE_Y"), RecordNum<&TInitDatas::MouseY>);
    t.SetSysNum(Num("#_RAISENUM"), RecordNum<&TInitDatas::RaiseNum>);
    t.SetSysNum(Num("#_ALTKEY"), RecordNum<&TInitDatas::AltKey>);
    t.SetSysNum(Num("#_CTRLKEY"), RecordNum<&TInitDatas::CtrlKey>);
    t.SetSysNum(Num("#_SHIFTKEY"), RecordNum<&TInitDatas::ShiftKey>);
    t.SetSysNum(Num("#_LBTNKEY"), RecordNum<&TInitDatas::LBtnKey>);
    t.SetSysNum(Num("#_MBTNKEY"), RecordNum<&TInitDatas::MBtnKey>);
    t.SetSysNum(Num("#_RBTNKEY"), RecordNum<&TInitDatas::RBtnKey>);
    t.SetSysNum(Num("#_RELOADCOUNT"), ReloadCount);
    t.SetSysStr(Str("$_ARC_RESULT"), RecordStr<&TInitDatas::ArcResult>);
    t.SetSysStr(Str("$_RAISESTR"), RecordStr<&TInitDatas::RaiseStr>);
    t.SetSysStr(Str("$_KEYSET"), RecordStr<&TInitDatas::KeySetName>);
    t.SetSysStr(Str("$_CR"), Cr);
    t.SetSysStr(Str("$_LF"), Lf);
    t.SetSysStr(Str("$_TAB"), Tab);
    t.SetSysStr(Str("$_CRLF"), CrLf);
}

// Hands Register to the builtin-family registration through this file-local object.
const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
