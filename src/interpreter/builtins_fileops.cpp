// File builtins: the interactive operations handed to the engine with its
// dialog (path lists, masks), the direct ones on one path with their codes
// in #_RESULT, and the engine's flags and settings.
#include <windows.h>
#include <winioctl.h>
#include <shellapi.h>

#include <algorithm>

#include "fileops/copybuffer.h"
#include "fileops/directops.h"
#include "fileops/fileopsession.h"
#include "fileops/pathlist.h"
#include "interpreter/keysrc.h"
#include "panes/pathutils.h"
#include "platform/sjis.h"
#include "platform/textcase.h"
#include "shell/shortcut.h"

namespace interpreter {

namespace {

// Every builtin reaches the engine through the host on each call; nothing is cached here, so a
// setting changed by one builtin is seen by the next.
TVtlFileOps& Ops(TKeySrc& vtl) { return vtl.Host().FileOps(); }
// The flag is read fresh each time, so a SetProtectDustBox earlier in the same script already
// applies to the next Move, Delete, Rename, SetAttr or path list.
bool Protect(TKeySrc& vtl) { return Ops(vtl).ProtectDustBox(); }
int ButtonStyle(TKeySrc& vtl) { return Ops(vtl).Settings().buttonChar; }

// Builds the paths with the current protection flag and a fresh TWinFileSystem; each interactive
// builtin below returns without doing anything when this list comes out empty.
std::vector<std::string> PathList(TKeySrc& vtl, const std::string& text)
{
    TWinFileSystem fs;
    return PathListFromText(text, Protect(vtl), fs);
}

// --- interactive operations over path lists ---

// S S N: the list, the destination, start at once when 1.
void CopyEx2(TKeySrc& vtl, TInitDatas& rec)
{
    // All arguments are read before the list is built, so the whole argument record is consumed
    // even when the call ends up doing nothing.
    std::string text = vtl.ReadStr(rec);
    std::string dest = vtl.ReadStr(rec);
    // Only exactly 1 passes true; 0, 2 or -1 all pass false.
    const bool startAtOnce = vtl.ReadNum(rec) == 1;
    std::vector<std::string> list = PathList(vtl, text);
    if (list.empty()) return;
    // A default TFileOpOpt carries no exclude or include pattern, unlike the Mask forms that fill
    // one in.
    Ops(vtl).Operations().CopyFiles(list, DestinationDir(dest), ButtonStyle(vtl), startAtOnce, TFileOpOpt{});
}

// Takes S S only: MoveFiles has no start-at-once argument, so there is no number to read.
void MoveEx2(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    std::string dest = vtl.ReadStr(rec);
    std::vector<std::string> list = PathList(vtl, text);
    if (list.empty()) return;
    Ops(vtl).Operations().MoveFiles(list, DestinationDir(dest), ButtonStyle(vtl), TFileOpOpt{});
}

// Takes a single S, the path list.
void DeleteEx2(TKeySrc& vtl, TInitDatas& rec)
{
    std::vector<std::string> list = PathList(vtl, vtl.ReadStr(rec));
    if (list.empty()) return;
    Ops(vtl).Operations().DeleteFiles(list, ButtonStyle(vtl), TFileOpOpt{});
}

// The filter of the Mask forms: exclude, include, then the two numbers.
TFileOpOpt MaskOptions(TKeySrc& vtl, TInitDatas& rec)
{
    // The four reads must stay in this order because they consume the script's arguments in
    // sequence.
    TFileOpOpt opt;
    opt.ExcludePattern = vtl.ReadStr(rec);
    opt.IncludePattern = vtl.ReadStr(rec);
    // Both flags are inverted relative to the script: 0 turns the option on and any other number
    // turns it off, e.g. "0, 1" gives MatchFlag true and UseRegExp false.
    opt.MatchFlag = vtl.ReadNum(rec) == 0;
    opt.UseRegExp = vtl.ReadNum(rec) == 0;
    return opt;
}

// S S S S N N N: list, destination, exclude, include, match, regexp, start.
void MaskCopy(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    std::string dest = vtl.ReadStr(rec);
    // The four filter arguments sit between the destination and the start number, so this call
    // must stay between those two reads.
    TFileOpOpt opt = MaskOptions(vtl, rec);
    // As in CopyEx2, only exactly 1 starts at once.
    const bool startAtOnce = vtl.ReadNum(rec) == 1;
    std::vector<std::string> list = PathList(vtl, text);
    if (list.empty()) return;
    Ops(vtl).Operations().CopyFiles(list, DestinationDir(dest), ButtonStyle(vtl), startAtOnce, opt);
}

void MaskMove(TKeySrc& vtl, TInitDatas& rec)
{
    std::string text = vtl.ReadStr(rec);
    std::string dest = vtl.ReadStr(rec);
    TFileOpOpt opt = MaskOptions(vtl, rec);
    std::vector<std::string> list = PathList(vtl, text);
    if (list.empty()) return;
    Ops(vtl).Operations().MoveFiles(list, DestinationDir(dest), ButtonStyle(vtl), opt);
}

void MaskDelete(TKeySrc& vtl, TInitDatas& rec)
{
    // Takes S S S N N: no destination, and no start number.
    std::string text = vtl.ReadStr(rec);
    TFileOpOpt opt = MaskOptions(vtl, rec);
    std::vector<std::string> list = PathList(vtl, text);
    if (list.empty()) return;
    Ops(vtl).Operations().DeleteFiles(list, ButtonStyle(vtl), opt);
}

// The shell's own copy or move with undo of the path list into the
// directory; missing paths are left out before, so that the shell has
// nothing to complain about them.
void ShellOperation(TKeySrc& vtl, TInitDatas& rec, UINT func)
{
    std::string text = vtl.ReadStr(rec);
    std::string dest = vtl.ReadStr(rec);
    std::vector<std::string> list = PathList(vtl, text);
    if (list.empty()) return;
    std::wstring from;
    // SHFileOperationW wants a double-null-terminated list: each path ends with its own null and
    // one more closes the list, e.g. "a" and "b" give "a\0b\0\0".
    for (const std::string& path : list) from += SjisToWide(path) + L'\0';
    from += L'\0';
    // The destination is expanded here, while the sources were already turned into paths by
    // PathList; it needs the same double terminator even though it names one directory.
    std::wstring to = SjisToWide(ExpandPath(dest)) + L'\0';
    to += L'\0';
    SHFILEOPSTRUCTW op{};
    op.wFunc = func;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    // With only FOF_ALLOWUNDO set, the shell shows its own progress and confirmation dialogs; this
    // builtin leaves #_RESULT untouched.
    op.fFlags = FOF_ALLOWUNDO;
    SHFileOperationW(&op);
}

// ShellCopy and ShellMove differ only in the wFunc code handed to the shell.
void ShellCopy(TKeySrc& vtl, TInitDatas& rec) { ShellOperation(vtl, rec, FO_COPY); }
void ShellMove(TKeySrc& vtl, TInitDatas& rec) { ShellOperation(vtl, rec, FO_MOVE); }

// --- direct operations on one path ---

void Copy(TKeySrc& vtl, TInitDatas& rec)
{
    std::string from = vtl.ReadStr(rec);
    std::string to = vtl.ReadStr(rec);
    // Any non-zero number passes true, not only 1; the result code goes to #_RESULT unchanged.
    const bool failIfExists = vtl.ReadNum(rec) != 0;
    rec.Result = CopyOneFile(from, to, failIfExists);
}

void Move(TKeySrc& vtl, TInitDatas& rec)
{
    std::string from = vtl.ReadStr(rec);
    std::string to = vtl.ReadStr(rec);
    // The protection flag is passed along, so MoveOnePath applies the same dust-box rule as the
    // interactive operations.
    rec.Result = MoveOnePath(from, to, Protect(vtl));
}

void Delete(TKeySrc& vtl, TInitDatas& rec)
{
    std::string path = vtl.ReadStr(rec);
    // A drive without its medium answers with an error code, not a box.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    rec.Result = DeleteTree(path, Protect(vtl));
    // SetErrorMode returns the previous mode, and restoring it right after DeleteTree keeps the
    // process-wide change limited to this one call.
    SetErrorMode(old);
}

void Rename(TKeySrc& vtl, TInitDatas& rec)
{
    std::string from = vtl.ReadStr(rec);
    std::string to = vtl.ReadStr(rec);
    // Only exactly 1 keeps the access time; any other number passes false.
    const bool keepAccessTime = vtl.ReadNum(rec) == 1;
    rec.Result = RenamePath(from, to, keepAccessTime, Protect(vtl));
}

// #_RESULT is MakeDirectory's code.
void MkDir(TKeySrc& vtl, TInitDatas& rec) { rec.Result = MakeDirectory(vtl.ReadStr(rec)); }

void SetAttr(TKeySrc& vtl, TInitDatas& rec)
{
    std::string path = vtl.ReadStr(rec);
    std::string letters = vtl.ReadStr(rec);
    // The attribute letters are passed through unparsed; SetAttrLetters decides what they mean and
    // returns the code.
    rec.Result = SetAttrLetters(path, letters, Protect(vtl));
}

// A path that cannot be read has none of the four attributes, not all.
void GetAttr(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    // The target reference is read before the path, matching the argument order T S.
    const DWORD attr = GetFileAttributesW(SjisToWide(vtl.ReadStr(rec)).c_str());
    // #_RESULT is not set here, so a path that cannot be read and a path with no attributes give
    // the same text.
    vtl.WriteStrVar(target, AttrLetters(attr == INVALID_FILE_ATTRIBUTES ? 0 : attr), rec);
}

void GetCompressedAttr(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    const DWORD attr = GetFileAttributesW(SjisToWide(vtl.ReadStr(rec)).c_str());
    // The INVALID_FILE_ATTRIBUTES test is needed because that value has every bit set, the
    // compressed bit included, so a missing path would otherwise read as compressed.
    vtl.WriteNumVar(target, rec, attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_COMPRESSED) ? 1 : 0);
}

long SetCompression(const std::wstring& path, bool on)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a directory as well as a file, which the
    // recursive pass needs; the handle is opened for read and write for the compression control.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Returns a Win32 error code, or 0 on success, which is the form every compression helper here
    // passes upward.
    if (h == INVALID_HANDLE_VALUE) return static_cast<long>(GetLastError());
    // The compression state is passed as a USHORT input buffer: the default format to compress, or
    // none to decompress.
    USHORT state = on ? COMPRESSION_FORMAT_DEFAULT : COMPRESSION_FORMAT_NONE;
    DWORD got = 0;
    const BOOL ok = DeviceIoControl(h, FSCTL_SET_COMPRESSION, &state, sizeof state, nullptr, 0, &got, nullptr);
    // GetLastError is read before CloseHandle, so the close cannot replace the error being
    // reported.
    const long err = ok ? 0 : static_cast<long>(GetLastError());
    CloseHandle(h);
    return err;
}

// The directory's own entries (depth 1), or every subdirectory too; stops
// at the first failure.
long SetCompressionIn(const std::wstring& dir, bool on, bool recursive)
{
    WIN32_FIND_DATAW fd;
    // "dir\*" lists every entry of dir, which is why SetCompressedAttr strips trailing backslashes
    // before calling this.
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return static_cast<long>(GetLastError());
    long err = 0;
    do {
        const std::wstring name = fd.cFileName;
        // In a do-while, continue jumps to the loop condition, so FindNextFileW still advances
        // past "." and "..".
        if (name == L"." || name == L"..") continue;
        const std::wstring path = dir + L"\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Without recursion, subdirectories are neither compressed nor entered, so scope 1
            // affects only the files directly inside. Reparse points are skipped in both modes.
            if (!recursive || (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
            err = SetCompression(path, on);
            // The subdirectory itself is compressed first, and its contents only if that
            // succeeded.
            if (!err) err = SetCompressionIn(path, on, true);
        } else {
            err = SetCompression(path, on);
        }
    } while (!err && FindNextFileW(find, &fd));
    FindClose(find);
    return err;
}

// S N N: path, 1 compresses, 1 also the files in a directory, 2 everything below.
void SetCompressedAttr(TKeySrc& vtl, TInitDatas& rec)
{
    std::string path = ExpandPath(vtl.ReadStr(rec));
    const bool on = vtl.ReadNum(rec) == 1;
    // Any scope other than 1 or 2, 0 included, touches only the path itself.
    const std::int64_t scope = vtl.ReadNum(rec);
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    // The loop above removes trailing backslashes but stops at three characters, so "C:\" keeps
    // its root backslash while "D:\dir\\" becomes "D:\dir".
    const std::wstring wide = SjisToWide(path);
    long err = SetCompression(wide, on);
    const DWORD attr = GetFileAttributesW(wide.c_str());
    // The scope applies only when the path itself was set without error and is a directory. For
    // example, "D:\dir" with scope 2 sets D:\dir, then its files, then every subdirectory that is
    // not a reparse point, and their files.
    if (!err && attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) && (scope == 1 || scope == 2))
        err = SetCompressionIn(wide, on, scope == 2);
    // #_RESULT is the first Win32 error met, or 0 when every entry succeeded.
    rec.Result = err;
}

template <TFileTimeKind kind, bool withMilliseconds>
void GetTime(TKeySrc& vtl, TInitDatas& rec)
{
    // One template serves six builtins; the target is written whatever code GetFileTimeText
    // returns.
    TVarRef target = vtl.ReadStrRef(rec);
    std::string text;
    rec.Result = GetFileTimeText(vtl.ReadStr(rec), kind, withMilliseconds, text);
    vtl.WriteStrVar(target, text, rec);
}

template <TFileTimeKind kind>
void SetTime(TKeySrc& vtl, TInitDatas& rec)
{
    std::string path = vtl.ReadStr(rec);
    std::string text = vtl.ReadStr(rec);
    // #_RESULT is SetFileTimeText's code for the one time kind.
    rec.Result = SetFileTimeText(path, kind, text);
}

// S S S S: path, creation, last access, last write; a text that does not
// convert leaves its time alone.
void SetDTSp(TKeySrc& vtl, TInitDatas& rec)
{
    std::string path = vtl.ReadStr(rec);
    // A braced initializer evaluates its elements left to right, so the three strings are read as
    // creation, access, write, in script order.
    const std::string texts[3] = {vtl.ReadStr(rec), vtl.ReadStr(rec), vtl.ReadStr(rec)};
    const TFileTimeKind kinds[3] = {ftCreation, ftLastAccess, ftLastWrite};
    long err = 0;
    for (int i = 0; i < 3 && !err; ++i) {
        const long r = SetFileTimeText(path, kinds[i], texts[i]);
        // The first code other than 0 or -1 stops the loop. For example, if creation gives -1 and
        // access gives 5, the write time is never tried and #_RESULT is 5.
        if (r != -1) err = r;
    }
    rec.Result = err;
}

void GetFileSizeOf(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    std::int64_t size = 0;
    rec.Result = FileSizeOf(vtl.ReadStr(rec), size);
    // The target keeps its old value unless FileSizeOf returned 0.
    if (rec.Result == 0) vtl.WriteNumVar(target, rec, size);
}

void MakeTempFilenameIn(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    wchar_t module[MAX_PATH + 1] = {};
    // With a null module handle, GetModuleFileNameW gives the running executable's path, so the
    // temporary name is made in the executable's directory. The zeroed buffer has one spare slot
    // beyond the size passed, so the string stays terminated.
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::string name;
    rec.Result = MakeTempFilename(SjisExtractFilePath(WideToSjis(module)), name);
    if (rec.Result == 0) vtl.WriteStrVar(target, name, rec);
}

void ReadText(TKeySrc& vtl, TInitDatas& rec, bool withOffset)
{
    TVarRef target = vtl.ReadStrRef(rec);
    std::string path = vtl.ReadStr(rec);
    const std::int64_t count = vtl.ReadNum(rec);
    // The count is read before the offset; the form without an offset reads from position 0.
    const std::int64_t offset = withOffset ? vtl.ReadNum(rec) : 0;
    std::string text;
    rec.Result = ReadTextFile(path, offset, count, text);
    // On failure the target keeps its previous contents.
    if (rec.Result == 0) vtl.WriteStrVar(target, std::move(text), rec);
}

void ReadTextFileFrom(TKeySrc& vtl, TInitDatas& rec) { ReadText(vtl, rec, false); }
void ReadTextFileExAt(TKeySrc& vtl, TInitDatas& rec) { ReadText(vtl, rec, true); }

void WriteTextFileTo(TKeySrc& vtl, TInitDatas& rec)
{
    std::string path = vtl.ReadStr(rec);
    std::string text = vtl.ReadStr(rec);
    // Only exactly 1 appends at the end; the offset passed is 0.
    const bool atEnd = vtl.ReadNum(rec) == 1;
    rec.Result = WriteTextFile(path, text, atEnd, 0);
}

void WriteTextFileExAt(TKeySrc& vtl, TInitDatas& rec)
{
    std::string path = vtl.ReadStr(rec);
    std::string text = vtl.ReadStr(rec);
    const std::int64_t offset = vtl.ReadNum(rec);
    // Passes false for appending, so the text goes at the given offset.
    rec.Result = WriteTextFile(path, text, false, offset);
}

void ListUpDirTo(TKeySrc& vtl, TInitDatas& rec, bool withDepth)
{
    TVarRef target = vtl.ReadStrRef(rec);
    std::string dir = vtl.ReadStr(rec);
    // The form without a depth always lists one level.
    const std::int64_t depth = withDepth ? vtl.ReadNum(rec) : 1;
    long result = 0;
    // A depth beyond 32 bits is as good as none.
    std::string text = ListUpDir(dir, depth <= 0 || depth > INT32_MAX ? 0 : static_cast<int>(depth), result);
    // Depth 3 passes 3, while 0, -1, or a depth above INT32_MAX pass 0. The text is written to the
    // target even when result is non-zero.
    rec.Result = result;
    vtl.WriteStrVar(target, std::move(text), rec);
}

void ListUpDirOne(TKeySrc& vtl, TInitDatas& rec) { ListUpDirTo(vtl, rec, false); }
void ListUpDirDeep(TKeySrc& vtl, TInitDatas& rec) { ListUpDirTo(vtl, rec, true); }

void GetVolumeName(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    const std::wstring path = SjisToWide(ExpandPath(vtl.ReadStr(rec)));
    wchar_t root[MAX_PATH + 1] = {};
    wchar_t label[MAX_PATH + 1] = {};
    // Same error-mode guard as Delete. GetVolumePathNameW finds the mount root of the path, e.g.
    // "C:\x\y" gives "C:\", which GetVolumeInformationW needs.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const bool ok = GetVolumePathNameW(path.c_str(), root, MAX_PATH) &&
                    GetVolumeInformationW(root, label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0);
    // GetLastError is read before the mode is restored, and the label is written only on success.
    rec.Result = ok ? 0 : static_cast<long>(GetLastError());
    SetErrorMode(old);
    if (ok) vtl.WriteStrVar(target, WideToSjis(label), rec);
}

// --- shortcut files ---

// S S S N: target, description, working directory, shell folder code.
// Shell folder codes of MakeShortcut; anything else is the Desktop.
constexpr int spDesktop = 0, spPrograms = 1, spStartup = 2, spStartMenu = 16;

void MakeShortcut(TKeySrc& vtl, TInitDatas& rec)
{
    std::string target = vtl.ReadStr(rec);
    std::string description = vtl.ReadStr(rec);
    std::string workDir = vtl.ReadStr(rec);
    const std::int64_t place = vtl.ReadNum(rec);
    // Places 1, 2 and 16 pass through unchanged; 0, 3 or -5 all become spDesktop.
    const bool ok = CreateShortcut(target, description, workDir,
                                   place == spPrograms || place == spStartup || place == spStartMenu
                                       ? static_cast<int>(place)
                                       : spDesktop,
                                   std::string());
    // CreateShortcut's bool becomes 0 for success and 1 for failure.
    rec.Result = ok ? 0 : 1;
}

// S S S S: the same in the folder given (empty: the current directory).
void MakeShortcutEx(TKeySrc& vtl, TInitDatas& rec)
{
    std::string target = vtl.ReadStr(rec);
    std::string description = vtl.ReadStr(rec);
    std::string workDir = vtl.ReadStr(rec);
    std::string folder = vtl.ReadStr(rec);
    // The process's current directory is read through the ANSI call into a buffer of MAX_PATH+1
    // chars.
    if (folder.empty()) {
        char cur[MAX_PATH + 1] = {};
        GetCurrentDirectoryA(sizeof cur, cur);
        folder = cur;
    }
    // spDesktop is passed alongside the explicit folder.
    rec.Result = CreateShortcut(target, description, workDir, spDesktop, folder) ? 0 : 1;
}

void LnkToOrgFile(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadStrRef(rec);
    // #_RESULT is not set; the target always receives whatever ResolveShortcut returns.
    vtl.WriteStrVar(target, ResolveShortcut(vtl.ReadStr(rec)), rec);
}

// --- the engine's flags and settings ---

void GetProtectDustBox(TKeySrc& vtl, TInitDatas& rec)
{
    // The flag is written to the script as 1 or 0.
    vtl.WriteNumVar(vtl.ReadNumRef(rec), rec, Protect(vtl) ? 1 : 0);
}
// Any non-zero number turns protection on.
void SetProtectDustBox(TKeySrc& vtl, TInitDatas& rec) { Ops(vtl).SetProtectDustBox(vtl.ReadNum(rec) != 0); }
// These two flags live in the engine's shared state rather than in its settings; any non-zero
// number sets them.
void ForceMoveNoCheck(TKeySrc& vtl, TInitDatas& rec) { Ops(vtl).Shared().forceMoveNoCheck = vtl.ReadNum(rec) != 0; }
void QuietFileOpEnd(TKeySrc& vtl, TInitDatas& rec) { Ops(vtl).Shared().quietFileOpEnd = vtl.ReadNum(rec) != 0; }
void GetCopyBufSize(TKeySrc& vtl, TInitDatas& rec)
{
    vtl.WriteNumVar(vtl.ReadNumRef(rec), rec, Ops(vtl).Operations().GetCopyBufSize());
}
void SetCopyBufSize(TKeySrc& vtl, TInitDatas& rec)
{
    // Negative sizes become -1, values above TCopyBuffer::kMaxSize are lowered to it, and others
    // pass unchanged. For example, -7 gives -1, and 4096 stays 4096 when kMaxSize is at least
    // that.
    const std::int64_t n = vtl.ReadNum(rec);
    // Beyond the buffer's range the engine's own limits apply.
    Ops(vtl).Operations().SetCopyBufSize(n < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(n, TCopyBuffer::kMaxSize)));
}

// The member-pointer parameter makes one instantiation per flag of TFileOpSettings; the getter
// writes 1 or 0.
template <bool TFileOpSettings::*check>
void GetCheck(TKeySrc& vtl, TInitDatas& rec)
{
    vtl.WriteNumVar(vtl.ReadNumRef(rec), rec, Ops(vtl).Settings().*check ? 1 : 0);
}
template <bool TFileOpSettings::*check>
void SetCheck(TKeySrc& vtl, TInitDatas& rec)
{
    // Any non-zero number sets the chosen flag.
    Ops(vtl).Settings().*check = vtl.ReadNum(rec) != 0;
}

// Maps script names to handlers; several names share one template with different arguments.
void Register(TDispatchTables& t)
{
    t.SetProcedure(ProcId("CopyEx2"), CopyEx2);
    t.SetProcedure(ProcId("MoveEx2"), MoveEx2);
    t.SetProcedure(ProcId("DeleteEx2"), DeleteEx2);
    t.SetProcedure(ProcId("MaskCopy"), MaskCopy);
    t.SetProcedure(ProcId("MaskMove"), MaskMove);
    t.SetProcedure(ProcId("MaskDelete"), MaskDelete);
    t.SetProcedure(ProcId("ShellCopy"), ShellCopy);
    t.SetProcedure(ProcId("ShellMove"), ShellMove);

    t.SetProcedure(ProcId("Copy"), Copy);
    t.SetProcedure(ProcId("Move"), Move);
    t.SetProcedure(ProcId("Delete"), Delete);
    t.SetProcedure(ProcId("Rename"), Rename);
    t.SetProcedure(ProcId("MkDir"), MkDir);
    t.SetProcedure(ProcId("SetAttr"), SetAttr);
    t.SetProcedure(ProcId("GetAttr"), GetAttr);
    t.SetProcedure(ProcId("GetCompressedAttr"), GetCompressedAttr);
    t.SetProcedure(ProcId("SetCompressedAttr"), SetCompressedAttr);
    // The Ex names differ from the plain ones only in asking for milliseconds.
    t.SetProcedure(ProcId("GetCRDT"), GetTime<ftCreation, false>);
    t.SetProcedure(ProcId("GetLWDT"), GetTime<ftLastWrite, false>);
    t.SetProcedure(ProcId("GetACDT"), GetTime<ftLastAccess, false>);
    t.SetProcedure(ProcId("GetCRDTEx"), GetTime<ftCreation, true>);
    t.SetProcedure(ProcId("GetLWDTEx"), GetTime<ftLastWrite, true>);
    t.SetProcedure(ProcId("GetACDTEx"), GetTime<ftLastAccess, true>);
    t.SetProcedure(ProcId("SetCRDT"), SetTime<ftCreation>);
    t.SetProcedure(ProcId("SetLWDT"), SetTime<ftLastWrite>);
    t.SetProcedure(ProcId("SetACDT"), SetTime<ftLastAccess>);
    t.SetProcedure(ProcId("SetDTSp"), SetDTSp);
    t.SetProcedure(ProcId("GetFileSize"), GetFileSizeOf);
    t.SetProcedure(ProcId("MakeTempFilename"), MakeTempFilenameIn);
    t.SetProcedure(ProcId("ReadTextFile"), ReadTextFileFrom);
    t.SetProcedure(ProcId("ReadTextFileEx"), ReadTextFileExAt);
    t.SetProcedure(ProcId("WriteTextFile"), WriteTextFileTo);
    t.SetProcedure(ProcId("WriteTextFileEx"), WriteTextFileExAt);
    t.SetProcedure(ProcId("ListUpDir"), ListUpDirOne);
    t.SetProcedure(ProcId("ListUpDirEx"), ListUpDirDeep);
    t.SetProcedure(ProcId("GetVolumeName"), GetVolumeName);
    t.SetProcedure(ProcId("MakeShortcut"), MakeShortcut);
    t.SetProcedure(ProcId("MakeShortcutEx"), MakeShortcutEx);
    t.SetProcedure(ProcId("LnkToOrgFile"), LnkToOrgFile);

    t.SetProcedure(ProcId("GetProtectDustBox"), GetProtectDustBox);
    t.SetProcedure(ProcId("SetProtectDustBox"), SetProtectDustBox);
    t.SetProcedure(ProcId("ForceMoveNoCheck"), ForceMoveNoCheck);
    t.SetProcedure(ProcId("QuietFileOpEnd"), QuietFileOpEnd);
    t.SetProcedure(ProcId("GetCopyBufSize"), GetCopyBufSize);
    t.SetProcedure(ProcId("SetCopyBufSize"), SetCopyBufSize);
    // Each check flag gets a Get/Set pair from the same member pointer.
    t.SetProcedure(ProcId("GetSameNameCheck"), GetCheck<&TFileOpSettings::sameNameCheck>);
    t.SetProcedure(ProcId("SetSameNameCheck"), SetCheck<&TFileOpSettings::sameNameCheck>);
    t.SetProcedure(ProcId("GetTooLongNameCheck"), GetCheck<&TFileOpSettings::tooLongNameCheck>);
    t.SetProcedure(ProcId("SetTooLongNameCheck"), SetCheck<&TFileOpSettings::tooLongNameCheck>);
    t.SetProcedure(ProcId("GetAttrCheck"), GetCheck<&TFileOpSettings::attrCheck>);
    t.SetProcedure(ProcId("SetAttrCheck"), SetCheck<&TFileOpSettings::attrCheck>);
    t.SetProcedure(ProcId("GetDateChangeCheck"), GetCheck<&TFileOpSettings::dateChangeCheck>);
    t.SetProcedure(ProcId("SetDateChangeCheck"), SetCheck<&TFileOpSettings::dateChangeCheck>);
}

// Register is referenced only here, through this namespace-scope object constructed during static
// initialization.
const TBuiltinFamilyRegistration family(Register);

}  // namespace

}  // namespace interpreter
