// System variables of the main window, the system and the records other
// parts keep: layout and state of the window, the system's version, the
// command line, the clock and suspension (the last exit code and network
// error are the program and network builtins').
#include <windows.h>

#include "interpreter/sysvars.h"
#include "platform/format.h"

namespace interpreter {

namespace {


// Values of the window or the records: Fn(state).
template <std::int32_t Id, auto Fn>
auto StateValue(TKeySrc& vtl, TInitDatas&)
{
    return Fn(StateFor<Id>(vtl));
}
template <std::int32_t Id, auto Fn>
void RegisterNum(TDispatchTables& t)
{
    t.SetSysNum(Id, StateValue<Id, Fn>);
}
template <std::int32_t Id, auto Fn>
void RegisterStr(TDispatchTables& t)
{
    t.SetSysStr(Id, StateValue<Id, Fn>);
}

// --- the window ---------------------------------------------------------------

std::int64_t ActiveWindow(TKeySrc& vtl, TInitDatas&) { return ActiveWindowOf(vtl); }
std::int64_t NoActiveWindow(TKeySrc& vtl, TInitDatas&) { return 3 - ActiveWindowOf(vtl); }

std::int64_t WindowNum(TVtlState& s) { return s.BothPanesShown() ? 2 : 1; }
std::int64_t WinState(TVtlState& s) { return s.WindowState(); }
std::int64_t ClientW(TVtlState& s) { return s.ClientWidth(); }
std::int64_t ClientH(TVtlState& s) { return s.ClientHeight() - s.StatusBarsHeight(); }
std::int64_t SplitterW(TVtlState& s) { return s.SplitterThickness(); }
std::string WindowDivMode(TVtlState& s) { return s.DividedHorizontally() ? "H" : "V"; }

// --- the system ---------------------------------------------------------------

// The system's version; zeros when it cannot be read.
OSVERSIONINFOA OsVersion()
{
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&v)) {
        v = OSVERSIONINFOA{};
        v.dwOSVersionInfoSize = sizeof v;
    }
#pragma GCC diagnostic pop
    return v;
}

template <auto Field>
std::int64_t OsNum(TKeySrc&, TInitDatas&)
{
    return static_cast<std::int64_t>(OsVersion().*Field);
}

std::string OsAddInfo(TKeySrc&, TInitDatas&) { return OsVersion().szCSDVersion; }

std::int64_t ParamNum(TVtlState& s) { return static_cast<std::int64_t>(s.ProgramParams().size()); }

std::string ParamStr(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlState& state = StateFor<SysStrArrayId("$_PARAMSTR")>(vtl);
    const std::int64_t n = vtl.ReadNum(rec);
    if (rec.SkipMode) return {};
    const std::vector<std::string>& params = state.ProgramParams();
    if (n < 1 || n > static_cast<std::int64_t>(params.size())) throw EGrammer("添字が範囲外です : " + IntToStr(n));
    return params[static_cast<std::size_t>(n - 1)];
}

// "YYYY/MM/DD aaa HH:NN:SS " with the system locale's short day name.
std::string DateTime(TKeySrc&, TInitDatas&)
{
    SYSTEMTIME t{};
    GetLocalTime(&t);
    // The locale counts its day names from Monday, the clock from Sunday.
    const LCTYPE dayName = LOCALE_SABBREVDAYNAME1 + (t.wDayOfWeek + 6) % 7;
    char day[32] = {};
    if (!GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, dayName, day, sizeof day)) day[0] = '\0';
    return Format("%.4d/%.2d/%.2d %s %.2d:%.2d:%.2d ",
                  {t.wYear, t.wMonth, t.wDay, std::string_view(day), t.wHour, t.wMinute, t.wSecond});
}

// --- records of other parts ---------------------------------------------------

// 0 while the main window has no suspend-query switch.
std::int64_t DenySuspend(TKeySrc& vtl, TInitDatas&)
{
    const TVtlSuspend* suspend = vtl.Host().Suspend();
    return suspend && suspend->DenySuspend() ? 1 : 0;
}

void Register(TDispatchTables& t)
{
    t.SetSysNum(SysNumId("#_ACTIVEWINDOW"), ActiveWindow);
    t.SetSysNum(SysNumId("#_NOACTIVEWINDOW"), NoActiveWindow);
    RegisterNum<SysNumId("#_WINDOWNUM"), WindowNum>(t);
    RegisterNum<SysNumId("#_WINSTATE"), WinState>(t);
    RegisterNum<SysNumId("#_CLIENT_W"), ClientW>(t);
    RegisterNum<SysNumId("#_CLIENT_H"), ClientH>(t);
    RegisterNum<SysNumId("#_SPLITTER_W"), SplitterW>(t);
    RegisterStr<SysStrId("$_WINDOWDIVMODE"), WindowDivMode>(t);

    t.SetSysNum(SysNumId("#_OSMAJORVER"), OsNum<&OSVERSIONINFOA::dwMajorVersion>);
    t.SetSysNum(SysNumId("#_OSMINORVER"), OsNum<&OSVERSIONINFOA::dwMinorVersion>);
    t.SetSysNum(SysNumId("#_OSBUILD"), OsNum<&OSVERSIONINFOA::dwBuildNumber>);
    t.SetSysNum(SysNumId("#_OSPLATFORM"), OsNum<&OSVERSIONINFOA::dwPlatformId>);
    t.SetSysStr(SysStrId("$_OSADDINFO"), OsAddInfo);
    RegisterNum<SysNumId("#_PARAMNUM"), ParamNum>(t);
    t.SetSysStrArray(SysStrArrayId("$_PARAMSTR"), ParamStr);
    t.SetSysStr(SysStrId("$_DATETIME"), DateTime);

    t.SetSysNum(SysNumId("#_DENYSUSPEND"), DenySuspend);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
