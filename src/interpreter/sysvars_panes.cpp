// System variables of the panes as lists: counts, cursor and visible
// range, status, drive sizes, how the panel shows the pane, and the pane's
// directory in its several forms.
#include <windows.h>

#include <algorithm>

#include "interpreter/sysvars.h"
#include "panes/pathutils.h"
#include "platform/format.h"
#include "platform/sjis.h"
#include "script-format/binconst.h"

namespace interpreter {

// The class of the id picks the wording for the three listed classes. Every other class is
// reported as an undefined system string.
std::string UndefinedSystemName(std::int32_t id)
{
    switch (bc::ClassOf(id)) {
    case 0x41: return "未定義のシステム変数 : " + Hex8(id);
    case 0x49: return "不明なシステム変数配列 : " + Hex8(id);
    case 0x59: return "不明なシステム文字列配列 : " + Hex8(id);
    default: return "未定義のシステム文字列 : " + Hex8(id);
    }
}

// Any value other than 1 or 2 throws, except while stepping over a condition. A skipped value is
// returned unchecked but mapped to 1 unless it is 2, so the caller still gets a valid window.
int ReadArrayWindow(TKeySrc& vtl, TInitDatas& rec)
{
    const std::int64_t w = vtl.ReadNum(rec);
    if (!rec.SkipMode && w != 1 && w != 2) throw EGrammer("１つ目の添え字は１か２のみです : " + IntToStr(w));
    return w == 2 ? 2 : 1;
}

// The index is 0-based, valid from 0 to EntryCount() - 1. While skipping, the value is returned
// unchecked, exactly as read.
int ReadEntryIndex(TKeySrc& vtl, TInitDatas& rec, const TPaneState& pane)
{
    const std::int32_t i = vtl.ReadInt(rec);
    if (!rec.SkipMode && (i < 0 || i >= pane.EntryCount())) throw EGrammer("２つ目のインデックスが不正 : " + IntToStr(i));
    return i;
}

namespace {


// --- counts, cursor, visible range ------------------------------------------

std::int64_t FileNum(TVtlState& s, int w) { return s.PaneState(w).EntryCount(); }

// Returns -1 when CurrentEntry finds no entry.
std::int64_t CurIndex(TVtlState& s, int w)
{
    TPaneState& pane = s.PaneState(w);
    // Asking for the cursor entry puts a lost cursor back on the first one.
    return pane.CurrentEntry() ? pane.ItemIndex() : -1;
}

std::int64_t TopIndex(TVtlState& s, int w) { return s.PaneState(w).TopIndex(); }

// The last visible row is TopIndex + Page - 1, widened to 64 bits before adding, then capped at
// the last entry. For example, top 10, page 20 and 25 entries give min(29, 24) = 24; an empty pane
// with top 0 gives -1.
std::int64_t BtmIndex(TVtlState& s, int w)
{
    const TPaneState& pane = s.PaneState(w);
    const std::int64_t last = static_cast<std::int64_t>(pane.TopIndex()) + pane.Page() - 1;
    return std::min<std::int64_t>(last, pane.EntryCount() - 1);
}

std::int64_t Columns(TVtlState& s, int w) { return s.PaneState(w).Columns(); }
std::int64_t Lines(TVtlState& s, int w) { return s.PaneState(w).Rows(); }

// Maps the four listed statuses to 0 through 3 in the order shown, and any other status to 4.
std::int64_t DrvStatus(TVtlState& s, int w)
{
    switch (s.PaneState(w).PaneStatus()) {
    case kPaneListed: return 0;
    case kPaneNoDrive: return 1;
    case kPaneNotReady: return 2;
    case kPaneNotExist: return 3;
    default: return 4;
    }
}

// Returns 0 when the pane has no cursor entry.
std::int64_t CurSize(TVtlState& s, int w)
{
    const TFileInfo* e = s.PaneState(w).CurrentEntry();
    return e ? e->Size : 0;
}

// --- drive sizes --------------------------------------------------------------

// Total and free bytes of the volume the pane lists; zeros when they
// cannot be read (the drive list and a server have no volume).
TDiskSpace PaneDriveSpace(TVtlState& s, int w, bool onlyListed)
{
    const TPaneState& pane = s.PaneState(w);
    TDiskSpace space;
    const std::string& path = pane.PanePath();
    // With onlyListed (the array forms), a pane that failed to list reports zeros. The cursor
    // forms query the volume regardless.
    if (onlyListed && pane.PaneStatus() != kPaneListed) return space;
    if (path.empty() || IsDriveListPath(path) || IsServerPath(path)) return space;
    // A failed query returns a fresh TDiskSpace rather than space, which DriveSpace may have
    // partly filled.
    if (!s.DriveSpace(VolumeRoot(path), space.total, space.free)) return {};
    return space;
}

template <bool OnlyListed>
std::int64_t DriveSize(TVtlState& s, int w)
{
    return static_cast<std::int64_t>(PaneDriveSpace(s, w, OnlyListed).total);
}
template <bool OnlyListed>
std::int64_t DriveFree(TVtlState& s, int w)
{
    return static_cast<std::int64_t>(PaneDriveSpace(s, w, OnlyListed).free);
}
template <bool OnlyListed>
std::int64_t DriveUsed(TVtlState& s, int w)
{
    const TDiskSpace d = PaneDriveSpace(s, w, OnlyListed);
    // When free exceeds total the result is 0, with no subtraction. Otherwise the result is the
    // difference; for example, total 100 and free 30 give 70.
    return d.free > d.total ? 0 : static_cast<std::int64_t>(d.total - d.free);
}

// --- the panel ----------------------------------------------------------------

// A view over the panel tells first, then an archive the list shows.
std::int64_t WinMode(TKeySrc& vtl, TVtlState& s, int w)
{
    // A nonzero panel mode wins. Otherwise any archive type gives 2, and a plain list gives 0.
    if (const int view = vtl.Host().Window().PanelMode(w)) return view;
    return s.PaneState(w).ArcType() != 0 ? 2 : 0;
}

// The fixed-window forms: Id only names the variable in the message for a missing host state, and
// Window is 1 or 2.
template <std::int32_t Id, int Window>
std::int64_t WindowMode(TKeySrc& vtl, TInitDatas&)
{
    return WinMode(vtl, StateFor<Id>(vtl), Window);
}

std::int64_t WindowModeArray(TKeySrc& vtl, TInitDatas& rec)
{
    TVtlState& state = StateFor<SysNumArrayId("#_WINMODE")>(vtl);
    return WinMode(vtl, state, vtl.ReadSysArrayWindow(rec));
}

std::int64_t ArcType(TVtlState& s, int w) { return s.PaneState(w).ArcType(); }
std::int64_t AttrColorMode(TVtlState& s, int w) { return s.AttrColorEnabled(w) ? 1 : 0; }
std::int64_t NoDivDirExt(TVtlState& s, int w) { return s.PaneState(w).DirNoExt() ? 1 : 0; }

// The width comes from PanelSize; a failed call gives 0.
std::int64_t FilerW(TVtlState& s, int w)
{
    int width = 0, height = 0;
    return s.PanelSize(w, width, height) ? width : 0;
}
// The height comes from PanelSize; a failed call gives 0.
std::int64_t FilerH(TVtlState& s, int w)
{
    int width = 0, height = 0;
    return s.PanelSize(w, width, height) ? height : 0;
}

// --- the directory ------------------------------------------------------------

std::string Drive(TVtlState& s, int w) { return s.PaneState(w).PanePath().substr(0, 1); }
std::string Directory(TVtlState& s, int w) { return s.PaneState(w).PanePath(); }
std::string DirWithYen(TVtlState& s, int w) { return s.PaneState(w).DirPathWithSlash(); }
std::string DirWithoutYen(TVtlState& s, int w) { return s.PaneState(w).DirPathWithoutSlash(); }

// Matches only a drive root written as letter, colon and backslash.
bool IsThreeCharRoot(const std::string& path) { return path.size() == 3 && IsDriveRoot(path); }

// The 8.3 form of the pane's path; a drive's root as it is; empty when the
// system has none (the drive list, a server, a path that went away).
std::string ShortPath(const std::string& path)
{
    if (IsThreeCharRoot(path)) return path;
    if (path.empty() || IsDriveListPath(path) || IsServerPath(path)) return {};
    TCriticalErrorsOff quiet;
    char buf[MAX_PATH * 2] = {};
    // GetShortPathNameA returns the length without the terminator on success, or the size it needs
    // when buf is too small. A result of 0, or one at or past the buffer size, yields an empty
    // string.
    const DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return {};
    return std::string(buf, n);
}

std::string SDirectory(TVtlState& s, int w) { return ShortPath(s.PaneState(w).PanePath()); }
std::string SDirWithYen(TVtlState& s, int w)
{
    const std::string p = ShortPath(s.PaneState(w).PanePath());
    // An empty short path stays empty rather than gaining a trailing backslash.
    return p.empty() ? p : SjisIncludeTrailingBackslash(p);
}
std::string SDirWithoutYen(TVtlState& s, int w)
{
    const std::string p = ShortPath(s.PaneState(w).PanePath());
    // A root comes back as its first two characters, the drive letter and colon. Other paths lose
    // their trailing backslash.
    return IsThreeCharRoot(p) ? p.substr(0, 2) : SjisExcludeTrailingBackslash(p);
}

std::string FileSystem(TVtlState& s, int w) { return s.HeaderText(w); }
std::string BaseDir(TVtlState& s, int w) { return s.PaneState(w).ArcInnerPath(); }
// Empty while the pane lists entries, and ERROR otherwise.
std::string NowError(TVtlState& s, int w) { return s.PaneState(w).PaneStatus() == kPaneListed ? "" : "ERROR"; }

// Each RegisterPaneNum and RegisterPaneStr row binds one value function to its active, other and
// array ids, and 0 leaves a form out. The drive sizes appear twice: the cursor forms query any
// pane, and the array forms report only listed ones. #_WINMODE and the fixed-window forms are set
// directly because WinMode also needs the TKeySrc.
void Register(TDispatchTables& t)
{
    RegisterPaneNum<SysNumId("#_FILENUM"), SysNumId("#_ALTFILENUM"), 0, FileNum>(t);
    RegisterPaneNum<SysNumId("#_CURINDEX"), SysNumId("#_ALTCURINDEX"), 0, CurIndex>(t);
    RegisterPaneNum<SysNumId("#_TOPINDEX"), SysNumId("#_ALTTOPINDEX"), 0, TopIndex>(t);
    RegisterPaneNum<SysNumId("#_BTMINDEX"), SysNumId("#_ALTBTMINDEX"), 0, BtmIndex>(t);
    RegisterPaneNum<SysNumId("#_COLUMNS"), SysNumId("#_ALTCOLUMNS"), 0, Columns>(t);
    RegisterPaneNum<SysNumId("#_LINES"), SysNumId("#_ALTLINES"), 0, Lines>(t);
    RegisterPaneNum<SysNumId("#_DRVSTATUS"), 0, 0, DrvStatus>(t);
    RegisterPaneNum<SysNumId("#_CURSIZE"), 0, 0, CurSize>(t);
    RegisterPaneNum<SysNumId("#_CURDRVSIZE"), 0, 0, DriveSize<false>>(t);
    RegisterPaneNum<SysNumId("#_CURDRVFREE"), 0, 0, DriveFree<false>>(t);
    RegisterPaneNum<SysNumId("#_CURDRVUSED"), 0, 0, DriveUsed<false>>(t);
    RegisterPaneNum<0, 0, SysNumArrayId("#_DRIVESIZE"), DriveSize<true>>(t);
    RegisterPaneNum<0, 0, SysNumArrayId("#_DRIVEFREE"), DriveFree<true>>(t);
    RegisterPaneNum<0, 0, SysNumArrayId("#_DRIVEUSED"), DriveUsed<true>>(t);
    t.SetSysNumArray(SysNumArrayId("#_WINMODE"), WindowModeArray);
    t.SetSysNum(SysNumId("#_WIN1MODE"), WindowMode<SysNumId("#_WIN1MODE"), 1>);
    t.SetSysNum(SysNumId("#_WIN2MODE"), WindowMode<SysNumId("#_WIN2MODE"), 2>);
    RegisterPaneNum<0, 0, SysNumArrayId("#_ARCTYPE"), ArcType>(t);
    RegisterPaneNum<0, 0, SysNumArrayId("#_ATTRCOLORMODE"), AttrColorMode>(t);
    RegisterPaneNum<0, 0, SysNumArrayId("#_NODIVDIREXT"), NoDivDirExt>(t);
    RegisterPaneNum<0, 0, SysNumArrayId("#_FILER_W"), FilerW>(t);
    RegisterPaneNum<0, 0, SysNumArrayId("#_FILER_H"), FilerH>(t);

    RegisterPaneStr<SysStrId("$_CUR_DRIVE"), SysStrId("$_ALT_DRIVE"), SysStrArrayId("$_DRIVE"), Drive>(t);
    RegisterPaneStr<SysStrId("$_CUR_DIRECTORY"), SysStrId("$_ALT_DIRECTORY"), SysStrArrayId("$_DIRECTORY"),
                    Directory>(t);
    RegisterPaneStr<SysStrId("$_CUR_DIRWITHYEN"), SysStrId("$_ALT_DIRWITHYEN"), SysStrArrayId("$_DIRWITHYEN"),
                    DirWithYen>(t);
    RegisterPaneStr<SysStrId("$_CUR_DIRWITHOUTYEN"), SysStrId("$_ALT_DIRWITHOUTYEN"), SysStrArrayId("$_DIRWITHOUTYEN"),
                    DirWithoutYen>(t);
    RegisterPaneStr<SysStrId("$_CUR_SDIRECTORY"), SysStrId("$_ALT_SDIRECTORY"), SysStrArrayId("$_SDIRECTORY"),
                    SDirectory>(t);
    RegisterPaneStr<SysStrId("$_CUR_SDIRWITHYEN"), SysStrId("$_ALT_SDIRWITHYEN"), SysStrArrayId("$_SDIRWITHYEN"),
                    SDirWithYen>(t);
    RegisterPaneStr<SysStrId("$_CUR_SDIRWITHOUTYEN"), SysStrId("$_ALT_SDIRWITHOUTYEN"),
                    SysStrArrayId("$_SDIRWITHOUTYEN"),
                    SDirWithoutYen>(t);
    RegisterPaneStr<SysStrId("$_CUR_FILESYSTEM"), SysStrId("$_ALT_FILESYSTEM"), SysStrArrayId("$_FILESYSTEM"),
                    FileSystem>(t);
    RegisterPaneStr<0, 0, SysStrArrayId("$_BASEDIR"), BaseDir>(t);
    RegisterPaneStr<SysStrId("$_NOWERROR"), 0, 0, NowError>(t);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
