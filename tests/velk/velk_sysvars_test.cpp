// Every system variable read by a program inside VELK.exe in a known
// state: two panes side by side over a fixture folder each, the cursor and
// a mark set by #INIT, which writes what it reads to a file that is then
// compared with what the test knows of the folders, the volume, the
// system and the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/testsupport.h"

namespace {

// Each read as "NAME=value" and a \01 byte, so that values may hold line
// breaks.
struct TRead {
    // Builds a VTL program whose #INIT moves the cursor, marks a file and appends every system
    // variable, by name, to one string that it writes to a file; the test runs a copy of VELK.exe
    // on two fixture folders with that program, waits for the file, closes the window and parses
    // the file into a map from name to value. EveryRead is the one list that both the program
    // generator and the presence check walk, so a name added there is both read and required.
    // Fixed values are compared exactly, and values that drift, such as free space or layout
    // sizes, only for consistency.
    std::string name;  // as written in the output
    // Every entry built below uses the same text for expr and name.
    std::string expr;  // as VTL reads it
    // True for # variables, which Program turns into text with IntToStr before appending; string
    // variables are appended as they are.
    bool numeric;
};

// Scalars are read as named, per-pane variables take [1] and [2], and per-entry variables take
// [pane, index]; the output keeps this order.
std::vector<TRead> EveryRead()
{
    std::vector<TRead> r;
    auto scalars = [&](std::initializer_list<const char*> names, bool numeric) {
        for (const char* n : names) r.push_back({n, n, numeric});
    };
    auto perPane = [&](std::initializer_list<const char*> names, bool numeric) {
        for (const char* n : names)
            for (int w = 1; w <= 2; ++w) {
                // For example, #_DRIVESIZE gives #_DRIVESIZE[1] and #_DRIVESIZE[2].
                const std::string e = std::string(n) + "[" + std::to_string(w) + "]";
                r.push_back({e, e, numeric});
            }
    };
    auto perEntry = [&](std::initializer_list<const char*> names, bool numeric) {
        for (const char* n : names)
            for (int w = 1; w <= 2; ++w)
                for (int i = 0; i < (w == 1 ? 5 : 3); ++i) {
                    // For example, $_FILENAME[1, 3], with the blank after the comma that the keys
                    // of the expected map repeat exactly.
                    const std::string e = std::string(n) + "[" + std::to_string(w) + ", " + std::to_string(i) + "]";
                    r.push_back({e, e, numeric});
                }
    };
    scalars({"#_FILENUM", "#_MARKNUM", "#_CURINDEX", "#_TOPINDEX", "#_BTMINDEX", "#_COLUMNS", "#_LINES",
             "#_DRVSTATUS", "#_CURSIZE", "#_CURDRVSIZE", "#_CURDRVFREE", "#_CURDRVUSED", "#_ALTFILENUM",
             "#_ALTMARKNUM", "#_ALTCURINDEX", "#_ALTTOPINDEX", "#_ALTBTMINDEX", "#_ALTCOLUMNS", "#_ALTLINES",
             "#_WINDOWNUM", "#_ACTIVEWINDOW", "#_WIN1MODE", "#_WIN2MODE", "#_NOACTIVEWINDOW", "#_RESULT",
             "#_RSTART", "#_RLENGTH", "#_STARTINDEX", "#_KEYMODE", "#_ALTKEY", "#_CTRLKEY", "#_SHIFTKEY",
             "#_KEYCODE", "#_MOUSE_X", "#_MOUSE_Y", "#_LBTNKEY", "#_MBTNKEY", "#_RBTNKEY", "#_RAISENUM",
             "#_OSMAJORVER", "#_OSMINORVER", "#_OSBUILD", "#_OSPLATFORM", "#_DENYSUSPEND", "#_EXITCODE",
             "#_RELOADCOUNT", "#_NETERROR", "#_PARAMNUM", "#_VELKCOUNT", "#_VELKINDEX", "#_WINSTATE", "#_CLIENT_W",
             "#_CLIENT_H", "#_SPLITTER_W"},
            true);
    perPane({"#_TOTALMARKSIZE", "#_DRIVESIZE", "#_DRIVEFREE", "#_DRIVEUSED", "#_WINMODE", "#_ARCTYPE",
             "#_ATTRCOLORMODE", "#_NODIVDIREXT", "#_FILER_W", "#_FILER_H"},
            true);
    perEntry({"#_FILESIZE"}, true);
    // 19 names on each side give 38 reads, such as $_CUR_FILENAME and $_ALT_FILENAME.
    for (const char* side : {"CUR", "ALT"})
        for (const char* n : {"FILENAME", "FILEEXT", "FILENAMEEXT", "SFILENAME", "SFILEEXT", "SFILENAMEEXT", "ATTR",
                              "CRDATETIME", "LWDATETIME", "ACDATETIME", "ATTRC", "DRIVE", "DIRECTORY", "DIRWITHYEN",
                              "DIRWITHOUTYEN", "SDIRECTORY", "SDIRWITHYEN", "SDIRWITHOUTYEN", "FILESYSTEM"}) {
            const std::string e = std::string("$_") + side + "_" + n;
            r.push_back({e, e, false});
        }
    scalars({"$_WINDOWDIVMODE", "$_NOWERROR", "$_ARC_RESULT", "$_DATETIME", "$_DIRHIST", "$_EXECHIST", "$_REGHIST",
             "$_NETERRORMSG", "$_NETERRORPROVIDER", "$_RAISESTR", "$_OSADDINFO", "$_KEYSET", "$_CR", "$_LF", "$_TAB",
             "$_CRLF"},
            false);
    perPane({"$_DRIVE", "$_DIRECTORY", "$_DIRWITHYEN", "$_DIRWITHOUTYEN", "$_SDIRECTORY", "$_SDIRWITHYEN",
             "$_SDIRWITHOUTYEN", "$_FILESYSTEM", "$_BASEDIR"},
            false);
    // Six indices, one for each command-line argument the test passes.
    for (int n = 1; n <= 6; ++n) {
        const std::string e = "$_PARAMSTR[" + std::to_string(n) + "]";
        r.push_back({e, e, false});
    }
    perEntry({"$_FILENAME", "$_FILEEXT", "$_FILENAMEEXT", "$_SFILENAME", "$_SFILEEXT", "$_SFILENAMEEXT", "$_ATTR",
              "$_ATTRC", "$_CRDATETIME", "$_LWDATETIME", "$_ACDATETIME", "$_FILESIZE", "$_FILESIZEC"},
             false);
    return r;
}

std::string Program(const std::string& outFile)
{
    // SetCursor(4) puts the cursor on index 4, the last entry of d1, and Mark(3) marks b.txt, so
    // #_CURINDEX is 4, #_MARKNUM 1 and #_TOTALMARKSIZE[1] is b.txt's single byte.
    std::string src = "#GLOBALVAR $o, $t;\r\n#INIT\r\n{\r\n  SetCursor(4);\r\n  Mark(3);\r\n";
    for (const TRead& r : EveryRead()) {
        // For #_FILENUM this emits IntToStr($t, #_FILENUM); and then $o = $o + '#_FILENUM=' + $t +
        // \01;.
        if (r.numeric) src += "  IntToStr($t, " + r.expr + ");\r\n";
        // The C++ text \\01 places \01 in the VTL source, which yields the separator byte
        // ParseReads splits on.
        src += "  $o = $o + '" + r.name + "=' + " + (r.numeric ? "$t" : r.expr) + " + \\01;\r\n";
    }
    // The file is written once, after every read, so its appearance tells the test that all reads
    // are done.
    src += "  WriteTextFile('" + outFile + "', $o, 0);\r\n}\r\n";
    return src;
}

// Each \x01 closes one record and bytes after the last one are dropped; the first '=' splits name
// from value, so a value keeps any later '=' and any line breaks, and a repeated name keeps its
// last value.
std::map<std::string, std::string> ParseReads(const std::string& bytes)
{
    std::map<std::string, std::string> m;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find('\x01', at)) != std::string::npos; at = end + 1) {
        const std::string rec = bytes.substr(at, end - at);
        const std::size_t eq = rec.find('=');
        m[rec.substr(0, eq)] = rec.substr(eq + 1);
    }
    return m;
}

HWND FormOf(DWORD pid)
{
    // FindWindowExA with a null parent walks the top-level windows of class TVELKForm one after
    // another; only the one owned by the given process is returned, and nullptr when none is.
    for (HWND h = nullptr; (h = FindWindowExA(nullptr, h, "TVELKForm", nullptr)) != nullptr;) {
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner == pid) return h;
    }
    return nullptr;
}

std::string ShortPath(const std::string& path)
{
    char buf[MAX_PATH] = {};
    // GetShortPathNameA returns 0 on failure, which gives an empty string.
    return GetShortPathNameA(path.c_str(), buf, MAX_PATH) ? buf : "";
}

// Builds R, H, S, A and D in that order with '_' for an absent bit, plus C when withC is set: a
// file with only the archive bit gives ___A_, or ___A__ with withC.
std::string Attr(const std::string& path, bool withC)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    std::string s = {a & FILE_ATTRIBUTE_READONLY ? 'R' : '_', a & FILE_ATTRIBUTE_HIDDEN ? 'H' : '_',
                     a & FILE_ATTRIBUTE_SYSTEM ? 'S' : '_', a & FILE_ATTRIBUTE_ARCHIVE ? 'A' : '_',
                     a & FILE_ATTRIBUTE_DIRECTORY ? 'D' : '_'};
    if (withC) s += a & FILE_ATTRIBUTE_COMPRESSED ? 'C' : '_';
    return s;
}

// Every time of a file or folder set to 2024/05/06 07:08:09 local time.
void SetKnownTimes(const std::string& path)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileA open the folder サブ表 as well as the files;
    // SetFileTime needs only FILE_WRITE_ATTRIBUTES.
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // An ASSERT in a void helper returns from this helper only; the calling test goes on.
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    // Fields are year, month, day of week, day, hour, minute, second and milliseconds;
    // SystemTimeToFileTime ignores the day of week.
    SYSTEMTIME st{2024, 5, 1, 6, 7, 8, 9, 0};
    FILETIME local{}, utc{};
    SystemTimeToFileTime(&st, &local);
    // The time is taken as local and turned into UTC, so local times read back from the file show
    // 2024/05/06 07:08:09.
    LocalFileTimeToFileTime(&local, &utc);
    // Creation, last access and last write all get the same time, which the CR, AC and LW
    // expectations rely on.
    SetFileTime(h, &utc, &utc, &utc);
    CloseHandle(h);
}

}  // namespace

TEST(VelkSystemVariables, AProgramReadsEveryOneInAKnownState)
{
    TTempDir tmp;
    const std::string exe = tmp.File("VELK.exe");
    ASSERT_TRUE(CopyFileA((TestProgramDir() + "VELK.exe").c_str(), exe.c_str(), FALSE));
    const std::string d1 = tmp.File("d1"), d2 = tmp.File("d2");
    CreateDirectoryA(d1.c_str(), nullptr);
    CreateDirectoryA(d2.c_str(), nullptr);
    // 表 ends in the byte of a backslash.
    CreateDirectoryA((d1 + "\\サブ表").c_str(), nullptr);
    WriteBytes(d1 + "\\b.txt", "b");
    // The cursor's file: 1234567 bytes make #_CURSIZE and #_FILESIZE[1, 4] read 1234567 and
    // $_FILESIZEC[1, 4] read 1,234,567.
    WriteBytes(d1 + "\\日本語の名前.txt", std::string(1234567, 'x'));
    WriteBytes(d2 + "\\表示.dat", "c");
    // The . and .. entries keep their own times; only these entries are compared with when.
    for (const char* name : {"\\サブ表", "\\b.txt", "\\日本語の名前.txt"}) SetKnownTimes(d1 + name);
    SetKnownTimes(d2 + "\\表示.dat");

    const std::string out = tmp.File("out.txt");
    WriteBytes(tmp.File("T.SRC"), Program(out));
    TProcessResult compiled =
        RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /ST.SRC /BT.KEY", tmp.Path());
    ASSERT_TRUE(PathExists(tmp.File("T.KEY"))) << compiled.output;
    const std::string ini = tmp.File("T.INI");
    WriteBytes(ini, "[POSITION]\r\nX=10\r\nY=10\r\nW=700\r\nH=500\r\n");
    // Six arguments, so #_PARAMNUM is 6 and $_PARAMSTR[n] equals params[n - 1].
    const std::vector<std::string> params = {"/INI=" + ini, "/KEY=" + tmp.File("T.KEY"), "/DIR1=" + d1,
                                             "/DIR2=" + d2, "/STARTDIV=2", "/DIVMODE=1"};
    std::string cmd = "\"" + exe + "\"";
    for (const std::string& p : params) cmd += " " + p;

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // cmd.data() gives the writable buffer CreateProcessA needs; the child runs with tmp as its
    // working directory.
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, tmp.Path().c_str(), &si, &pi));
    // Polls for up to 30 seconds for the output file.
    for (DWORD end = GetTickCount() + 30000; GetTickCount() < end && !PathExists(out);) Sleep(50);
    Sleep(200);
    // The window and its client rectangle are taken while the child still runs: #_CLIENT_W must
    // equal the width, and #_CLIENT_H must stay below the height.
    const HWND form = FormOf(pi.dwProcessId);
    RECT client{};
    if (form) GetClientRect(form, &client);
    if (form) PostMessageA(form, WM_CLOSE, 0, 0);
    // A child still running after 20 seconds is ended with exit code 99, so the test does not
    // hang.
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // These assertions come after both handles are closed, so a failure here leaves no process or
    // handle open.
    ASSERT_TRUE(PathExists(out)) << "#INIT wrote nothing";
    ASSERT_NE(form, nullptr);

    std::map<std::string, std::string> got = ParseReads(ReadBytes(out));
    // A map holds each key at most once, so this checks that every listed name was read.
    for (const TRead& r : EveryRead()) EXPECT_EQ(got.count(r.name), 1u) << r.name << " was not read";
    auto num = [&](const std::string& name) { return std::stoll(got[name]); };

    // What the test knows beforehand.
    const std::string root = d1.substr(0, 3);
    ULARGE_INTEGER freeToCaller{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(root.c_str(), &freeToCaller, &total, &free));
    OSVERSIONINFOA os{};
    os.dwOSVersionInfoSize = sizeof os;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&os);
#pragma GCC diagnostic pop
    const std::string big = d1 + "\\日本語の名前.txt";
    const std::string when = "2024/05/06 07:08:09";
    // Only variables whose value the test can know in advance are listed; the rest were checked
    // above only for presence.
    const std::map<std::string, std::string> expected = {
        // d1 sorted: . .. サブ表 b.txt 日本語の名前.txt; the cursor on the
        // last, b.txt marked. d2: . .. 表示.dat, the cursor on the first.
        {"#_FILENUM", "5"},
        {"#_ALTFILENUM", "3"},
        {"#_MARKNUM", "1"},
        {"#_ALTMARKNUM", "0"},
        {"#_CURINDEX", "4"},
        {"#_ALTCURINDEX", "0"},
        {"#_TOPINDEX", "0"},
        {"#_ALTTOPINDEX", "0"},
        {"#_BTMINDEX", "4"},
        {"#_ALTBTMINDEX", "2"},
        {"#_DRVSTATUS", "0"},
        {"#_CURSIZE", "1234567"},
        {"#_CURDRVSIZE", std::to_string(total.QuadPart)},
        {"#_TOTALMARKSIZE[1]", "1"},
        {"#_TOTALMARKSIZE[2]", "0"},
        {"#_DRIVESIZE[1]", std::to_string(total.QuadPart)},
        {"#_DRIVESIZE[2]", std::to_string(total.QuadPart)},
        {"#_WINMODE[1]", "0"},
        {"#_WINMODE[2]", "0"},
        {"#_WIN1MODE", "0"},
        {"#_WIN2MODE", "0"},
        {"#_ARCTYPE[1]", "0"},
        {"#_ARCTYPE[2]", "0"},
        {"#_ATTRCOLORMODE[1]", "0"},
        {"#_NODIVDIREXT[1]", "0"},
        {"#_WINDOWNUM", "2"},
        {"#_ACTIVEWINDOW", "1"},
        {"#_NOACTIVEWINDOW", "2"},
        {"#_WINSTATE", "1"},
        {"#_CLIENT_W", std::to_string(client.right - client.left)},
        {"#_KEYMODE", "10"},
        {"#_RELOADCOUNT", "0"},
        {"#_DENYSUSPEND", "0"},
        {"#_EXITCODE", "259"},
        {"#_NETERROR", "0"},
        {"#_OSMAJORVER", std::to_string(os.dwMajorVersion)},
        {"#_OSMINORVER", std::to_string(os.dwMinorVersion)},
        {"#_OSBUILD", std::to_string(os.dwBuildNumber)},
        {"#_OSPLATFORM", std::to_string(os.dwPlatformId)},
        {"$_OSADDINFO", os.szCSDVersion},
        {"#_PARAMNUM", "6"},
        {"#_FILESIZE[1, 3]", "1"},
        {"#_FILESIZE[1, 4]", "1234567"},
        {"#_FILESIZE[2, 2]", "1"},
        {"$_CUR_FILENAME", "日本語の名前"},
        {"$_CUR_FILEEXT", ".txt"},
        {"$_CUR_FILENAMEEXT", "日本語の名前.txt"},
        {"$_CUR_ATTR", Attr(big, false)},
        {"$_CUR_ATTRC", Attr(big, true)},
        {"$_CUR_LWDATETIME", when},
        {"$_CUR_CRDATETIME", when},
        {"$_ALT_FILENAMEEXT", "."},
        {"$_ALT_FILEEXT", ""},
        {"$_CUR_DRIVE", d1.substr(0, 1)},
        {"$_ALT_DRIVE", d2.substr(0, 1)},
        {"$_CUR_DIRECTORY", d1},
        {"$_CUR_DIRWITHYEN", d1 + "\\"},
        {"$_CUR_DIRWITHOUTYEN", d1},
        {"$_ALT_DIRECTORY", d2},
        {"$_CUR_SDIRECTORY", ShortPath(d1)},
        {"$_CUR_SDIRWITHYEN", ShortPath(d1) + "\\"},
        {"$_CUR_SDIRWITHOUTYEN", ShortPath(d1)},
        {"$_ALT_SDIRECTORY", ShortPath(d2)},
        {"$_WINDOWDIVMODE", "V"},
        {"$_NOWERROR", ""},
        {"$_ARC_RESULT", ""},
        {"$_RAISESTR", ""},
        {"$_KEYSET", ""},
        {"$_CR", "\r"},
        {"$_LF", "\n"},
        {"$_TAB", "\t"},
        {"$_CRLF", "\r\n"},
        {"$_NETERRORMSG", ""},
        {"$_DRIVE[2]", d2.substr(0, 1)},
        {"$_DIRECTORY[1]", d1},
        {"$_DIRWITHYEN[2]", d2 + "\\"},
        {"$_DIRWITHOUTYEN[2]", d2},
        {"$_SDIRECTORY[2]", ShortPath(d2)},
        {"$_SDIRWITHYEN[1]", ShortPath(d1) + "\\"},
        {"$_BASEDIR[1]", ""},
        {"$_PARAMSTR[1]", params[0]},
        {"$_PARAMSTR[3]", params[2]},
        {"$_PARAMSTR[6]", params[5]},
        {"$_FILENAMEEXT[1, 0]", "."},
        {"$_FILENAMEEXT[1, 1]", ".."},
        {"$_FILENAMEEXT[1, 2]", "サブ表"},
        {"$_FILENAME[1, 2]", "サブ表"},
        {"$_FILEEXT[1, 2]", ""},
        {"$_ATTR[1, 2]", Attr(d1 + "\\サブ表", false)},
        {"$_FILENAME[1, 3]", "b"},
        {"$_FILEEXT[1, 3]", ".txt"},
        {"$_SFILENAMEEXT[1, 3]", "B.TXT"},
        {"$_SFILENAME[1, 3]", "B"},
        {"$_SFILEEXT[1, 3]", ".TXT"},
        {"$_FILESIZE[1, 4]", "1234567"},
        {"$_FILESIZEC[1, 4]", "1,234,567"},
        {"$_LWDATETIME[1, 2]", when},
        {"$_ACDATETIME[1, 3]", when},
        {"$_FILENAME[2, 2]", "表示"},
        {"$_FILEEXT[2, 2]", ".dat"},
        {"$_LWDATETIME[2, 2]", when},
    };
    // Every name was already checked as present, so operator[] finds an existing entry here.
    for (const auto& [name, value] : expected) EXPECT_EQ(got[name], value) << name;

    // What the test can only check for consistency.
    const std::int64_t freeBytes = static_cast<std::int64_t>(free.QuadPart);
    // Free space can change between the program's read and the test's, so a difference of up to a
    // gigabyte is allowed.
    EXPECT_NEAR(static_cast<double>(num("#_CURDRVFREE")), static_cast<double>(freeBytes), 1e9);
    // Used plus free must come close to the drive's total.
    EXPECT_NEAR(static_cast<double>(num("#_DRIVEUSED[1]") + num("#_DRIVEFREE[1]")),
                static_cast<double>(total.QuadPart), 1e9);
    EXPECT_GE(num("#_COLUMNS"), 1);
    EXPECT_GE(num("#_LINES"), 1);
    // Side by side: two panels and the splitter fill the width.
    EXPECT_GT(num("#_SPLITTER_W"), 0);
    // For example, panes 340 and 340 wide with a 4-pixel splitter give a client width of 684.
    EXPECT_EQ(num("#_FILER_W[1]") + num("#_SPLITTER_W") + num("#_FILER_W[2]"), num("#_CLIENT_W"));
    EXPECT_EQ(num("#_FILER_H[1]"), num("#_FILER_H[2]"));
    EXPECT_GT(num("#_CLIENT_H"), 0);
    // #_CLIENT_H must stay strictly below the height of the window's whole client rectangle.
    EXPECT_LT(num("#_CLIENT_H"), client.bottom - client.top);
    EXPECT_GE(num("#_VELKCOUNT"), 1);
    EXPECT_FALSE(got["$_CUR_FILESYSTEM"].empty());
    const std::string now = got["$_DATETIME"];
    // $_DATETIME must be longer than 20 characters and end with a blank; a shorter value yields
    // '?', so back() is only called on a long string.
    ASSERT_EQ(now.size() > 20 ? now.back() : '?', ' ') << now;
    // Positions 4, 7 and 10 of a value shaped like 2024/05/06 07:08:09 hold '/', '/' and ' '.
    EXPECT_EQ(now.substr(4, 1) + now.substr(7, 1) + now.substr(10, 1), "// ") << now;
}
