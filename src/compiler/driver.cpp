/*
 * Runs the command-line compiler. It prints a banner with the version read from its own resource,
 * parses the options and builds the include search path, adding VELKCINC when /E asks for it. It
 * then resolves the source and key file names and hands everything to TBinMaker. Help and a
 * missing source both return kExitDone without compiling. With /W, every exit first waits for the
 * Return key.
 */
#include "compiler/driver.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "compiler/binmaker.h"
#include "compiler/paths.h"
#include "platform/sjis.h"

namespace velkc {

// The null entry ends the list; RunVelkc prints lines until it reaches it.
const char* const kUsageLines[] = {
    "usage : VELKC /options",
    "              /W        : コンパイル終了後、キー入力待ち",
    "              /Ssrcname : ソースファイルを指定(srcname)",
    "              /Bbinname : キーアサインファイルを指定(binname)",
    "              /Iincpath : #INCLUDEのサーチパス指定(;で区切って複数OK)",
    "              /E[+|-]   : 環境変数VELKCINCの参照の有無(default:- 参照しない)",
    "              /V        : コンパイルの詳細表示",
    "              /L        : 変数・サブルーチン・キー定義表示",
    "              /? or /H  : ヘルプ",
    nullptr,
};

namespace {

const char kNotice[] = "VTLソースをコンパイルしてキーアサインファイルを作ります";

std::string AsciiUpper(std::string s)
{
    // Only bytes 'a' to 'z' change, with no locale consulted.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string ProgramPath()
{
    char buf[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    // A result of 0 means failure, and a result equal to the buffer size means truncation; both
    // give an empty path.
    return n && n < sizeof buf ? std::string(buf, n) : std::string();
}

// The fixed part of the program's own version resource, read from the
// loaded image: the version library would be loaded at every start only
// for this.
std::string OwnVersionText()
{
    // 16 is the resource type number of a version resource.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(VS_VERSION_INFO), MAKEINTRESOURCEA(16) /* RT_VERSION */);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const unsigned char* data = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(nullptr, found) : 0;
    // Length, value length and type words, the key "VS_VERSION_INFO" in
    // UTF-16 with its zero, padded to 4 bytes: the fixed information follows.
    constexpr DWORD kFixedAt = 40;
    VS_FIXEDFILEINFO info{};
    // The resource must reach past the fixed block at offset 40 before anything is copied out of
    // it.
    if (data && size >= kFixedAt + sizeof info) {
        WORD valueLength = 0;
        std::memcpy(&valueLength, data + 2, sizeof valueLength);
        std::memcpy(&info, data + kFixedAt, sizeof info);
        if (valueLength >= sizeof info && info.dwSignature == 0xFEEF04BD)
            return VersionText(true, HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                               HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
    }
    return VersionText(false, 0, 0, 0, 0);
}

void WaitForReturn(TConsole& console)
{
    console.WriteLine();
    console.Write("HIT RETURN KEY ...");
    console.ReadLine();
}

}  // namespace

TDriverArgs ParseArguments(const std::vector<std::string>& args)
{
    TDriverArgs a;
    for (const std::string& arg : args) {
        // Options with values are matched on their first two characters, case-insensitively, and
        // keep the rest in the case written: "/sfoo.Src" gives src "foo.Src". Flags must match
        // whole, so "/W2" is ignored, as is any unknown argument. A later option overrides an
        // earlier one.
        std::string head = AsciiUpper(arg.substr(0, 2));
        std::string whole = AsciiUpper(arg);
        if (head == "/S") {
            a.src = arg.substr(2);
            a.srcGiven = true;
        } else if (head == "/B") {
            a.bin = arg.substr(2);
            a.binGiven = true;
        } else if (head == "/I") {
            a.inc = arg.substr(2);
            a.incGiven = true;
        } else if (whole == "/E" || whole == "/E+") {
            a.useEnv = true;
        } else if (whole == "/E-") {
            a.useEnv = false;
        } else if (whole == "/W") {
            a.wait = true;
        } else if (whole == "/V") {
            a.verbose = true;
        } else if (whole == "/L") {
            a.list = true;
        } else if (head == "/?" || head == "/H") {
            a.help = true;
        }
    }
    return a;
}

std::string VersionText(bool readable, unsigned major, unsigned minor, unsigned release, unsigned build)
{
    if (!readable) return "?.??";
    char number[32];
    // The minor number is padded to at least two digits: 1 and 5 give "1.05".
    std::snprintf(number, sizeof number, "%u.%.2u", major, minor);
    std::string text = number;
    // Release 0 marks a beta, as in "1.05β [Build 12]". Releases 2 to 27 add a letter from 'a' to
    // 'z' and a space; 28 and up add " release 28 ". Release 1 adds nothing.
    if (release == 0)
        text += "β [Build " + std::to_string(build) + "]";
    else if (release >= 2 && release <= 27)
        text += std::string(1, static_cast<char>('a' + release - 2)) + " ";
    else if (release >= 28)
        text += " release " + std::to_string(release) + " ";
    return text;
}

std::string AppendEnvIncPath(const std::string& incPath, const std::string& envValue, bool envExists)
{
    // An absent, empty or longer-than-511 value leaves the path unchanged; otherwise the value is
    // searched after the /I directories.
    if (!envExists || envValue.empty() || envValue.size() > 511) return incPath;
    return incPath.empty() ? envValue : incPath + ";" + envValue;
}

std::string KeyFileNameFor(const std::string& srcName)
{
    return SjisChangeFileExt(srcName, ".KEY");
}

std::string IncludePathFor(const TDriverArgs& a)
{
    if (!a.useEnv) return a.inc;
    // The variable is read into a buffer of 512 characters; a longer value
    // is ignored as if it were absent.
    char buf[512];
    DWORD n = GetEnvironmentVariableA("VELKCINC", buf, sizeof buf);
    // The API returns the size needed, terminator included, when the buffer is too small, so n of
    // 512 or more means too long; 0 means absent.
    bool exists = n > 0 && n < sizeof buf;
    return AppendEnvIncPath(a.inc, exists ? std::string(buf, n) : std::string(), exists);
}

TBinMakerOpt ResolveNames(const TDriverArgs& a, const std::string& incPath)
{
    TBinMakerOpt opt;
    if (a.srcGiven) {
        opt.SrcName = FullPathName(a.src);
    } else {
        opt.SrcName = FullPathName("VELK.SRC");
        // Falls back to VELK.SRC beside the executable when the current directory has none;
        // RunVelkc still checks that this one exists.
        if (!FileExists(opt.SrcName)) opt.SrcName = SjisExtractFilePath(ProgramPath()) + "VELK.SRC";
    }
    // Search order for includes: the source's directory, /I, VELKCINC.
    std::string srcDir = SjisExtractFilePath(opt.SrcName);
    opt.IncPath = incPath.empty() ? srcDir : srcDir + ";" + incPath;
    // By default the key file sits beside the source, with its extension changed to .KEY.
    opt.BinName = a.binGiven ? FullPathName(a.bin) : KeyFileNameFor(opt.SrcName);
    opt.ListMode = a.list;
    opt.Verbose = a.verbose;
    return opt;
}

int RunVelkc(const std::vector<std::string>& args, TConsole& console)
{
    console.WriteLine("Velkano Tiny Language Compiler Ver " + OwnVersionText());
    console.WriteLine(kNotice);

    TDriverArgs a = ParseArguments(args);
    std::string incPath = IncludePathFor(a);

    console.WriteLine();
    if (a.help) {
        for (const char* const* line = kUsageLines; *line; ++line) console.WriteLine(*line);
        if (a.wait) WaitForReturn(console);
        return kExitDone;
    }

    TBinMakerOpt opt = ResolveNames(a, incPath);
    if (!FileExists(opt.SrcName)) {
        console.WriteLine(opt.SrcName + " が見つからない");
        if (a.wait) WaitForReturn(console);
        return kExitDone;
    }

    // The tables stay until the process ends, which takes their memory back
    // at once: freeing the many small blocks one by one costs milliseconds.
    TBinMaker* maker = new TBinMaker(opt, console);
    // The compiler's exit code is passed on unchanged, after the optional wait.
    const int exitCode = maker->Run();
    if (a.wait) WaitForReturn(console);
    return exitCode;
}

}  // namespace velkc
