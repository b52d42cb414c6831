// Changes of a pane's directory (archives included), reloads, the
// directory test, drives, the process's current directory and the
// file-name completion key.
#include <windows.h>

#include "interpreter/marksnapshot.h"
#include "interpreter/panecontrolaccess.h"
#include "panes/completekey.h"
#include "panes/pathutils.h"

namespace interpreter {

namespace {

// The pane has shown a failure to the user already.
void ChDir(TKeySrc& vtl, TInitDatas& rec)
{
    const std::string path = vtl.ReadStr(rec);
    // Gives 1 when the active pane changed directory and 0 when it did not.
    rec.Result = ActivePaneControl(vtl, ProcId("ChDir")).ChangeDirectory(path) ? 1 : 0;
}

void ChDirEx(TKeySrc& vtl, TInitDatas& rec)
{
    const std::string path = vtl.ReadStr(rec);
    const std::string sortSet = vtl.ReadStr(rec);
    const std::string items = vtl.ReadStr(rec);
    TPaneControl& pane = ActivePaneControl(vtl, ProcId("ChDirEx"));
    // The sort-set and item strings are parsed before the change, and the pane applies them along
    // with the new path.
    rec.Result = pane.ChangeDirectoryWith(path, ParseSortSet(sortSet), ParseViewItems(items)) ? 1 : 0;
}

// Type first, window last; a window other than 1 and 2 opens nothing.
void SetArchive(TKeySrc& vtl, TInitDatas& rec)
{
    const int arcType = vtl.ReadInt(rec);
    const std::string archive = vtl.ReadStr(rec);
    const std::string inner = vtl.ReadStr(rec);
    const int window = vtl.ReadInt(rec);
    // The window is tested only after all four operands are read, so a refused call still consumes
    // them.
    if (window != 1 && window != 2) {
        rec.Result = 0;
        return;
    }
    // The archive opens in the pane given by the number, not necessarily the active one.
    rec.Result = PaneControl(vtl, window, ProcId("SetArchive")).OpenArchive(archive, inner, arcType) ? 1 : 0;
}

void ChArcDir(TKeySrc& vtl, TInitDatas& rec)
{
    const int window = vtl.ReadInt(rec);
    const std::string inner = vtl.ReadStr(rec);
    if (window != 1 && window != 2) {
        rec.Result = 0;
        return;
    }
    rec.Result = PaneControl(vtl, window, ProcId("ChArcDir")).ChangeArchiveDir(inner) ? 1 : 0;
}

void CheckDir(TKeySrc& vtl, TInitDatas& rec)
{
    const std::string name = vtl.ReadStr(rec);
    rec.Result = ActivePaneControl(vtl, ProcId("CheckDir")).CheckDirectory(name);
}

void Update(TKeySrc& vtl, TInitDatas& rec)
{
    const int window = vtl.ReadPaneWindow(rec);
    // A failed reload gives 0 and leaves the mark snapshot as it was. Only a successful reload
    // retakes it for that window.
    if (!PaneControl(vtl, window, ProcId("Update")).Reload()) {
        rec.Result = 0;
        return;
    }
    RetakeMarkSnapshot(vtl, rec, window);
    rec.Result = 1;
}

void SetNoDivDirExt(TKeySrc& vtl, TInitDatas& rec)
{
    const int window = vtl.ReadInt(rec);
    const int on = vtl.ReadInt(rec);
    if (window != 1 && window != 2) {
        rec.Result = 0;
        return;
    }
    PaneControl(vtl, window, ProcId("SetNoDivDirExt")).SetDirNoExt(on != 0);
    rec.Result = 1;
}

// The number is read and not used.
void IncrementalSearch(TKeySrc& vtl, TInitDatas& rec)
{
    const std::string text = vtl.ReadStr(rec);
    // This reads the operand only so that the next one starts at the right place.
    vtl.ReadInt(rec);
    // A pane that cannot start the search reports the call as an undefined procedure, with its id
    // as 8 hex digits.
    if (!ActivePaneControl(vtl, ProcId("IncrementalSearch")).StartIncrementalSearch(text))
        throw EGrammer("未定義の手続き文 : " + Hex8(ProcId("IncrementalSearch")));
}

void CurDir(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    char buffer[MAX_PATH + 1];
    // When the directory does not fit, GetCurrentDirectoryA returns the size it needs, NUL
    // included. A 300-character path first gives 301, so dir is sized 301, and the second call
    // returns 300. A second answer that does not fit leaves dir empty, and a failed first call (0)
    // also gives an empty string.
    DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    std::string dir;
    if (n >= sizeof buffer) {
        dir.resize(n);
        n = GetCurrentDirectoryA(n, dir.data());
        dir.resize(n < dir.size() ? n : 0);
    } else {
        dir.assign(buffer, n);
    }
    vtl.WriteStrVar(target, std::move(dir), rec);
}

// With 1 a space holds the place of each missing letter.
void GetDriveList(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    const bool padded = vtl.ReadInt(rec) == 1;
    const DWORD drives = GetLogicalDrives();
    std::string letters;
    for (int i = 0; i < 26; ++i) {
        // Bit i of the mask stands for the letter 'A' + i. A mask of 0b101 gives "AC", or with
        // padding "A C" followed by 23 spaces.
        if (drives & (1u << i)) letters += static_cast<char>('A' + i);
        else if (padded) letters += ' ';
    }
    vtl.WriteStrVar(target, std::move(letters), rec);
}

void DriveType(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    const std::string root = vtl.ReadStr(rec);
    UINT type;
    {
        TCriticalErrorsOff quiet;
        type = GetDriveTypeA(root.c_str());
    }
    // The number GetDriveTypeA returns is written unchanged.
    vtl.WriteNumVar(target, rec, type);
}

void GetFilenameCompleteKey(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef key = vtl.ReadNumRef(rec), modifiers = vtl.ReadNumRef(rec);
    // FilenameCompleteKey() returns the setting that SetFilenameCompleteKey assigns through the
    // same call.
    vtl.WriteNumVar(key, rec, FilenameCompleteKey().key);
    vtl.WriteNumVar(modifiers, rec, FilenameCompleteKey().modifiers);
}

// Bits other than Alt, Ctrl and Shift are dropped.
void SetFilenameCompleteKey(TKeySrc& vtl, TInitDatas& rec)
{
    const int key = vtl.ReadInt(rec);
    const int modifiers = vtl.ReadInt(rec);
    // For example, Ctrl plus one other bit keeps only kCompleteCtrl. The key itself is stored
    // unchecked.
    FilenameCompleteKey() = TCompleteKey{key, modifiers & (kCompleteAlt | kCompleteCtrl | kCompleteShift)};
}

void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("ChDir"), ChDir);
    t.SetProcedure(ProcId("ChDirEx"), ChDirEx);
    t.SetProcedure(ProcId("SetArchive"), SetArchive);
    t.SetProcedure(ProcId("ChArcDir"), ChArcDir);
    t.SetProcedure(ProcId("CheckDir"), CheckDir);
    t.SetProcedure(ProcId("Update"), Update);
    t.SetProcedure(ProcId("SetNoDivDirExt"), SetNoDivDirExt);
    t.SetProcedure(ProcId("IncrementalSearch"), IncrementalSearch);
    // The script names GetCurDir and GetDriveType map to CurDir and DriveType.
    t.SetProcedure(ProcId("GetCurDir"), CurDir);
    t.SetProcedure(ProcId("GetDriveList"), GetDriveList);
    t.SetProcedure(ProcId("GetDriveType"), DriveType);
    t.SetProcedure(ProcId("GetFilenameCompleteKey"), GetFilenameCompleteKey);
    t.SetProcedure(ProcId("SetFilenameCompleteKey"), SetFilenameCompleteKey);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
