// Speed of VELK's interpreter beside Lua 5.4 on what key handlers do: a
// loop of ten million simple statements, building and comparing strings,
// array loops, builtin calls, calls of the program's own routines with
// arguments, and a loop over the entries of a pane of 100,000; each VTL
// program is compiled by VELKC in this process and has a Lua twin, run by
// the host's lua5.4 in the same invocation. Times are medians of processor
// time (the load of other programs does not count in them; a VTL run is
// repeated until half a second has passed, for the clock's coarse steps);
// the ratios compare those medians. Then what Wine itself costs (starting an empty
// program, an empty run of the interpreter) and the loading of a
// key-assign file of about 10 MB.
// With --profile, the runs of each VTL program are sampled and the counts
// of instruction addresses written to PREFIX1.txt, PREFIX2.txt... (see
// sampler.h).
//   interpreter_bench [--runs N] [--profile PREFIX]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "benchutil.h"
#include "compiler/binmaker.h"
#include "compiler/console.h"
#include "hostscript.h"
#include "sampler.h"
#include "interpreter/keyfile_builder.h"
#include "interpreter/keysrc.h"
#include "interpreter/recordinghost.h"
#include "panelisting.h"
#include "support/testsupport.h"

using namespace interpreter;

using namespace kb;

namespace {

constexpr int kPaneEntries = 100000;

// A VTL program (its #INIT does the work and counts something in #k) and
// its Lua twin (the body of a function returning the same count).
struct TCase {
    const char* name;
    double statements;  // for a rate in statements per second; 0: none
    std::string vtl;
    std::string lua;
};

const TCase kCases[] = {
    {"loop (FOR, CalcNum, IF)", 1e7,
     "#GLOBALVAR #i = 0, #s = 0, #k = 0;\r\n"
     "#INIT { #s = 0; #k = 0;\r\n"
     "  FOR #i = 1 TO 5000000 DO { CalcNum(#s, #s, +, #i); IF (#i % 1000 == 0) THEN { IncNum(#k); }; };\r\n"
     "}\r\n",
     "local s, k = 0, 0\n"
     "for i = 1, 5000000 do s = s + i if i % 1000 == 0 then k = k + 1 end end\n"
     "return k\n"},
    {"strings (build, compare)", 0,
     "#GLOBALVAR #i = 0, #k = 0, $s = '', $t = '', $a = 'report';\r\n"
     "#INIT { #k = 0; $s = '';\r\n"
     "  FOR #i = 1 TO 500000 DO {\r\n"
     "    $t = 'IMG_' + $a + '.jpg';\r\n"
     "    IF ($t == 'IMG_report.jpg') THEN { IncNum(#k); };\r\n"
     "    IF ($t <> $s) THEN { $s = $s + 'x'; };\r\n"
     "    IF (#i % 100 == 0) THEN { $s = ''; };\r\n"
     "  };\r\n"
     "}\r\n",
     "local k, s, t, a = 0, '', '', 'report'\n"
     "for i = 1, 500000 do\n"
     "  t = 'IMG_' .. a .. '.jpg'\n"
     "  if t == 'IMG_report.jpg' then k = k + 1 end\n"
     "  if t ~= s then s = s .. 'x' end\n"
     "  if i % 100 == 0 then s = '' end\n"
     "end\n"
     "return k\n"},
    {"arrays (store, sum)", 0,
     "#GLOBALVAR #r = 0, #i = 0, #k = 0, #w[1000];\r\n"
     "#INIT { #k = 0;\r\n"
     "  FOR #r = 1 TO 5000 DO {\r\n"
     "    FOR #i = 1 TO 999 DO { #w[#i] = #i * 2; };\r\n"
     "    FOR #i = 1 TO 999 DO { #k = #k + #w[#i]; };\r\n"
     "  };\r\n"
     "}\r\n",
     "local k, w = 0, {}\n"
     "for r = 1, 5000 do\n"
     "  for i = 1, 999 do w[i] = i * 2 end\n"
     "  for i = 1, 999 do k = k + w[i] end\n"
     "end\n"
     "return k\n"},
    {"builtins (IntToStr, AddStr, MatchStr)", 0,
     "#GLOBALVAR #i = 0, #k = 0, $s = '', $t = '';\r\n"
     "#INIT { #k = 0;\r\n"
     "  FOR #i = 1 TO 200000 DO {\r\n"
     "    IntToStr($s, #i);\r\n"
     "    AddStr($t, 'file', $s, '.txt');\r\n"
     "    IF (MatchStr($t, '7\\.txt$')) THEN { IncNum(#k); };\r\n"
     "  };\r\n"
     "}\r\n",
     "local k, s, t = 0, '', ''\n"
     "for i = 1, 200000 do\n"
     "  s = tostring(i)\n"
     "  t = 'file' .. s .. '.txt'\n"
     "  if string.find(t, '7%.txt$') then k = k + 1 end\n"
     "end\n"
     "return k\n"},
    {"routine calls with arguments", 0,
     "#GLOBALVAR #i = 0, #k = 0;\r\n"
     "#FUNC INT Twice(#x) { Return(#x * 2); }\r\n"
     "#SUB AddTo(VAR #acc, #x) { #acc = #acc + #x; }\r\n"
     "#INIT { #k = 0; FOR #i = 1 TO 1000000 DO { AddTo(#k, Twice(#i)); }; }\r\n",
     "local function twice(x) return x * 2 end\n"
     "local function addto(acc, x) return acc + x end\n"
     "local k = 0\n"
     "for i = 1, 1000000 do k = addto(k, twice(i)) end\n"
     "return k\n"},
    // Five passes over the pane: one is too short for the processor clock.
    {"pane of 100,000 entries (5 passes)", 0,
     "#GLOBALVAR #r = 0, #i = 0, #k = 0, $t = '';\r\n"
     "#INIT { #k = 0;\r\n"
     "  FOR #r = 1 TO 5 DO { FOR #i = 0 TO 99999 DO {\r\n"
     "    GetListFILENAME(1, $t, #i);\r\n"
     "    IF (MatchStr($t, '^IMG_')) THEN { IncNum(#k); };\r\n"
     "  }; };\r\n"
     "}\r\n",
     "local k = 0\n"
     "for r = 1, 5 do for i = 1, 100000 do\n"
     "  local t = entries[i].name\n"
     "  if string.find(t, '^IMG_') then k = k + 1 end\n"
     "end end\n"
     "return k\n"},
};

// The names of the pane's entries, made as GeneratedListing makes them.
const char kLuaEntries[] =
    "entries = {}\n"
    "do\n"
    "  local stems = {'IMG_2020', 'report_final_', [[写真フォルダ]], 'readme'}\n"
    "  local exts = {'.jpg', '.docx', '.txt', '.TXT', '.lzh', ''}\n"
    "  local x = 12345\n"
    "  for i = 1, 100000 do\n"
    "    x = (x * 1103515245 + 12345) & 0xFFFFFFFF\n"
    "    entries[i] = {name = stems[(x >> 8 & 3) + 1] .. tostring(x >> 12 & 0xFFFFF) .. exts[(x >> 20) % 6 + 1]}\n"
    "  end\n"
    "end\n";

// Every twin, timed as the VTL programs are; a line "index seconds count" each.
std::string LuaScript(int runs)
{
    std::string s = kLuaEntries;
    s += "local runs = " + std::to_string(runs) + "\n"
         "local function median(f)\n"
         "  local t, k = {}, 0\n"
         "  for r = 1, runs do local c = os.clock() k = f() t[r] = os.clock() - c end\n"
         "  table.sort(t)\n"
         "  return t[runs // 2 + 1], k\n"
         "end\n"
         "local cases = {}\n";
    for (const TCase& c : kCases) s += "cases[#cases + 1] = function()\n" + c.lua + "end\n";
    s += "for i, f in ipairs(cases) do local m, k = median(f) io.write(string.format('%d %.6f %d\\n', i, m, k)) end\n";
    return s;
}

struct TLuaFigures {
    double seconds = 0;
    long long count = 0;
};

std::map<int, TLuaFigures> RunLuaTwins(int runs, std::string& failure)
{
    const std::string script = HostTempFile("twins.lua");
    std::map<int, TLuaFigures> figures;
    if (!BenchWriteFile(HostPathHere(script), LuaScript(runs))) {
        failure = "cannot write " + script;
        return figures;
    }
    THostScriptResult r = RunHostScript("lua5.4 " + script + "\n");
    DeleteFileA(HostPathHere(script).c_str());
    std::istringstream lines(r.output);
    int index;
    TLuaFigures f;
    while (lines >> index >> f.seconds >> f.count) figures[index] = f;
    if (figures.empty()) failure = r.ok ? r.output : "lua5.4 did not finish";
    return figures;
}

// Compiles the VTL source with VELKC into a key-assign file; empty on failure.
std::string CompileKeyFile(TTempDir& dir, const std::string& name, const std::string& source, std::string& failure)
{
    WriteBytes(dir.File(name + ".SRC"), source);
    velkc::TBinMakerOpt opt;
    opt.SrcName = dir.File(name + ".SRC");
    opt.BinName = dir.File(name + ".KEY");
    opt.IncPath = dir.Path() + "\\";
    velkc::TStringConsole console;
    velkc::TBinMaker maker(opt, console);
    if (maker.Run() != 0) {
        failure = console.output;
        return "";
    }
    return opt.BinName;
}

std::int64_t GlobalNum(const TKeySrc& vtl, const char* name)
{
    for (const auto& n : vtl.GlobalNums)
        if (n.Name == name) return n.Value;
    return -1;
}

// Routines and bindings with bodies of ordinary statements, and global
// arrays, up to about the given size.
std::string LargeProgram(std::size_t bytes)
{
    TKeyFileContent p;
    std::vector<TCode> statements;
    for (int i = 0; i < 40; ++i) {
        statements.push_back(SetNum(GN(i % 8), Expr({GN(1), Op('+'), Num(i), Op('*'), GN(2)})));
        statements.push_back(If(Cond({Term("EqStr", {GS(0), Str("some text of a message")})}),
                                Block({Show(Expr({Str("value "), GS(1)}))})));
    }
    const TCode body = Block(statements);
    for (int i = 0; i < 8; ++i) p.globalNums.push_back({"#g" + std::to_string(i), i});
    p.globalStrs = {{"$a", "first"}, {"$b", "second"}};
    p.numArrays = {{"#table", std::vector<std::int64_t>(10000, 7)}};
    p.strArrays = {{"$names", std::vector<std::string>(2000, "name.txt")}};
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        p.subs.push_back({"Sub" + std::to_string(i), "NVS", body});
        size += body.size() + 80;
    }
    p.init = body;
    return SerializeKeyFile(p);
}

// The recording host with the stop request as a plain flag, as the main
// window has it.
struct TMainWindowLikeHost : TRecordingHost {
    bool stopRequest = false;
    const bool* StopRequestFlag() override { return &stopRequest; }
};

// The processor clock moves in steps of 10 to 20 ms: each of the runs
// repeats the work until a step is small beside the time taken, and counts
// the time of one repetition.
double MedianCpuSecondsPerRun(int runs, const std::function<void()>& work)
{
    constexpr double kMinSampleSeconds = 0.5;
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const double start = ProcessCpuSeconds();
        int repetitions = 0;
        double elapsed;
        do {
            work();
            ++repetitions;
            elapsed = ProcessCpuSeconds() - start;
        } while (elapsed < kMinSampleSeconds);
        times.push_back(elapsed / repetitions);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::string profile;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--empty") == 0) return 0;  // Wine's start-up alone
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc) profile = argv[i + 1];
    }

    std::string failure;
    const std::map<int, TLuaFigures> lua = RunLuaTwins(runs, failure);
    if (lua.empty()) std::printf("Lua 5.4 twins not run: %s\n", failure.c_str());

    TTempDir dir;
    TMainWindowLikeHost host;
    host.pane1.ShowListing(GeneratedListing(kPaneEntries));
    TKeySrc vtl(host);
    std::printf("processor time, median of %d runs (Lua 5.4 native, VTL under Wine)\n", runs);
    std::printf("%-38s %10s %10s %8s %10s %10s\n", "", "VTL ms", "Lua ms", "VTL/Lua", "VTL count", "Lua count");
    int index = 0;
    for (const TCase& c : kCases) {
        ++index;
        const std::string key = CompileKeyFile(dir, "case" + std::to_string(index), c.vtl, failure);
        vtl.ClearKeyData();
        if (key.empty() || !vtl.LoadKeyFile(key)) {
            std::printf("%s: not compiled or loaded\n%s\n", c.name, failure.c_str());
            return 1;
        }
        std::unique_ptr<TSampler> sampler;
        if (!profile.empty()) sampler = std::make_unique<TSampler>();
        const double seconds = MedianCpuSecondsPerRun(runs, [&] { vtl.RunInit(); });
        if (sampler) sampler->Stop(profile + std::to_string(index) + ".txt");
        if (!host.lines.empty()) {
            std::printf("%s: %s\n", c.name, host.lines.back().c_str());
            return 1;
        }
        auto twin = lua.find(index);
        if (twin != lua.end() && twin->second.seconds > 0)
            std::printf("%-38s %10.1f %10.1f %8.2f %10lld %10lld\n", c.name, seconds * 1000, twin->second.seconds * 1000,
                        seconds / twin->second.seconds, static_cast<long long>(GlobalNum(vtl, "#k")),
                        twin->second.count);
        else
            std::printf("%-38s %10.1f\n", c.name, seconds * 1000);
        if (c.statements > 0) std::printf("%-38s %10.2f M statements/s\n", "", c.statements / seconds / 1e6);
    }

    // What Wine costs: starting a program that ends at once, and a run of
    // an empty #INIT (the run's own preparation and end).
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    const double startup =
        MedianSeconds(runs, [&] { RunAndWaitSeconds("\"" + std::string(self) + "\" --empty"); });
    std::printf("%-38s %10.1f ms (wall clock)\n", "Wine: start and end an empty program", startup * 1000);
    const std::string empty = CompileKeyFile(dir, "empty", "#INIT { }\r\n", failure);
    vtl.ClearKeyData();
    if (empty.empty() || !vtl.LoadKeyFile(empty)) return 1;
    const double emptyRun = MedianSeconds(runs, [&] {
        for (int i = 0; i < 1000; ++i) vtl.RunInit();
    });
    std::printf("%-38s %10.1f us (wall clock)\n", "an empty run of the interpreter", emptyRun * 1000);

    const std::string big = LargeProgram(10u << 20);
    WriteBytes(dir.File("big.KEY"), big);
    double load = MedianSeconds(runs, [&] {
        vtl.ClearKeyData();
        if (!vtl.LoadKeyFile(dir.File("big.KEY"))) std::exit(1);
    });
    std::printf("load %.1f MB key-assign file %17.1f ms (target < 50)%s\n", static_cast<double>(big.size()) / (1 << 20),
                load * 1000, load < 0.05 ? "" : "  ABOVE TARGET");
    return 0;
}
