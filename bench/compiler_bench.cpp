// Compiler throughput and memory: compiles a generated program (100,000
// lines unless told otherwise) from a file into a key-assign file, several
// times, and prints the median rate in lines per second and the memory the
// compiler took at its peak, against the size of the source. Then VELKC.exe
// beside the host's luac5.4 on the same program in Lua, start-up included
// (wall clock, the two in turn), and with the start-up of an empty program under Wine
// subtracted; VELKC.exe on a one-line source (its own start-up and
// ending); and the compiler's processor time in this process beside luac's.
// With --profile, the compilations in this process are sampled and the
// counts of instruction addresses written to FILE (see sampler.h), and the
// address range of each loaded module to FILE.modules.
// With --reference, another build of VELKC.exe (an older one) compiles the
// same program in turn with this one: its time is shown beside, and its
// key-assign file must be the same byte for byte.
//   compiler_bench [--runs N] [--lines N] [--generate FILE] [--profile FILE] [--reference VELKC.exe]
#include <windows.h>
#include <malloc.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "benchutil.h"
#include "compiler/binmaker.h"
#include "compiler/console.h"
#include "hostscript.h"
#include "sampler.h"
#include "vtlprogram.h"

using namespace velkc;

namespace {

// Every allocation of the process is counted, so that the peak of what the
// compiler holds can be told from what Wine and the runtime hold.
std::atomic<long long> gHeapNow{0}, gHeapPeak{0}, gAllocations{0};

void Counted(void* p)
{
    ++gAllocations;
    long long now = gHeapNow += static_cast<long long>(_msize(p));
    long long peak = gHeapPeak.load();
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Counted(p);
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept
{
    if (!p) return;
    gHeapNow -= static_cast<long long>(_msize(p));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

std::size_t PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return c.PeakWorkingSetSize;
}

// The address range of every module, beside the profile, so that samples
// outside the program can be told apart by library.
bool WriteModules(const std::string& file)
{
    HMODULE modules[512];
    DWORD needed = 0;
    if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &needed)) return false;
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
        MODULEINFO info{};
        char name[MAX_PATH] = "";
        GetModuleInformation(GetCurrentProcess(), modules[i], &info, sizeof info);
        GetModuleFileNameA(modules[i], name, sizeof name);
        std::fprintf(f, "%08lx %08lx %s\n", static_cast<unsigned long>(reinterpret_cast<DWORD_PTR>(info.lpBaseOfDll)),
                     static_cast<unsigned long>(info.SizeOfImage), name);
    }
    return std::fclose(f) == 0;
}

std::string OwnPath()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TLuacFigures {
    std::vector<double> wall, cpu;
};

double Mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// luac5.4 on the Lua twin, timed by bash ("real user sys"), once a round
// between VELKC's runs, so that a change in the machine's load falls on both.
class TLuacTwin {
public:
    explicit TLuacTwin(std::size_t lines)
        : lua_(HostTempFile("twin.lua")), out_(HostTempFile("twin.luac")),
          written_(BenchWriteFile(HostPathHere(lua_), GenerateLuaTwin(lines)))
    {
    }
    ~TLuacTwin()
    {
        DeleteFileA(HostPathHere(lua_).c_str());
        DeleteFileA(HostPathHere(out_).c_str());
    }
    TLuacTwin(const TLuacTwin&) = delete;
    TLuacTwin& operator=(const TLuacTwin&) = delete;

    void TimeOnce(TLuacFigures& f) const
    {
        if (!written_) return;
        THostScriptResult r =
            RunHostScript("TIMEFORMAT='%R %U %S'\n{ time luac5.4 -o " + out_ + " " + lua_ + "; } 2>&1\n");
        double real, user, sys;
        if (std::sscanf(r.output.c_str(), "%lf %lf %lf", &real, &user, &sys) == 3) {
            f.wall.push_back(real);
            f.cpu.push_back(user + sys);
        } else if (f.wall.empty()) {
            std::printf("luac5.4 not run: %s\n", r.output.c_str());
        }
    }

private:
    std::string lua_, out_;
    bool written_;
};

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::size_t lines = 100000;
    std::string generate, profile, reference;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) lines = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--generate") && i + 1 < argc) generate = argv[++i];
        else if (!std::strcmp(argv[i], "--profile") && i + 1 < argc) profile = argv[++i];
        else if (!std::strcmp(argv[i], "--reference") && i + 1 < argc) reference = argv[++i];
        else if (!std::strcmp(argv[i], "--empty")) return 0;  // Wine's start-up alone
    }
    std::string program = GenerateVtlProgram(lines);
    if (!generate.empty()) {
        bool ok = BenchWriteFile(generate, program);
        std::printf(ok ? "wrote %zu bytes to %s\n" : "cannot write %zu bytes to %s\n", program.size(), generate.c_str());
        return ok ? 0 : 1;
    }

    TBinMakerOpt opt;
    opt.SrcName = TempPath("velkc_bench.src");
    opt.BinName = TempPath("velkc_bench.KEY");
    opt.IncPath = TempPath("");
    if (!BenchWriteFile(opt.SrcName, program)) {
        std::printf("cannot write %s\n", opt.SrcName.c_str());
        return 1;
    }
    const std::size_t sourceSize = program.size();
    std::string().swap(program);

    std::vector<double> rates, cpu;
    long long heapPeak = 0, allocations = 0;
    std::size_t workingSetBefore = PeakWorkingSet();
    std::unique_ptr<TSampler> sampler;
    if (!profile.empty()) sampler = std::make_unique<TSampler>();
    for (int r = 0; r < runs; ++r) {
        TStringConsole console;
        const long long before = gHeapNow.load();
        gHeapPeak = before;
        const long long allocationsBefore = gAllocations.load();
        double start = BenchSeconds(), startCpu = ProcessCpuSeconds();
        int code;
        {
            TBinMaker maker(opt, console);
            code = maker.Run();
        }
        double elapsed = BenchSeconds() - start;
        cpu.push_back(ProcessCpuSeconds() - startCpu);
        if (code != 0) {
            std::printf("compile failed (%d):\n%s\n", code, console.output.c_str());
            return 1;
        }
        heapPeak = std::max(heapPeak, gHeapPeak.load() - before);
        allocations = gAllocations.load() - allocationsBefore;
        rates.push_back(static_cast<double>(lines) / elapsed);
    }
    if (sampler && (!sampler->Stop(profile) || !WriteModules(profile + ".modules")))
        std::printf("cannot write %s\n", profile.c_str());
    // The same compilation by VELKC.exe, and an empty program, each started
    // as a process and waited for.
    const std::string own = OwnPath();
    const std::string velkc = own.substr(0, own.find_last_of('\\') + 1) + "VELKC.exe";
    const std::string referenceBin = TempPath("velkc_bench_reference.KEY");
    std::vector<double> velkcWall, emptyWall, referenceWall, startWall;
    // VELKC's own start-up and ending: a source with one empty block.
    const std::string tinySrc = TempPath("velkc_bench_tiny.src"), tinyBin = TempPath("velkc_bench_tiny.KEY");
    BenchWriteFile(tinySrc, "#INIT { }\r\n");
    bool same = true;
    const TLuacTwin twin(lines);
    TLuacFigures luac;
    for (int r = 0; r < runs; ++r) {
        twin.TimeOnce(luac);
        velkcWall.push_back(RunAndWaitSeconds("\"" + velkc + "\" /S" + opt.SrcName + " /B" + opt.BinName));
        emptyWall.push_back(RunAndWaitSeconds("\"" + own + "\" --empty"));
        startWall.push_back(RunAndWaitSeconds("\"" + velkc + "\" /S" + tinySrc + " /B" + tinyBin));
        if (!reference.empty()) {
            referenceWall.push_back(
                RunAndWaitSeconds("\"" + reference + "\" /S" + opt.SrcName + " /B" + referenceBin));
            same = same && BenchReadFile(opt.BinName) == BenchReadFile(referenceBin);
        }
    }
    for (const std::string& f : {tinySrc, tinyBin, KeyFileBackupName(tinyBin)}) DeleteFileA(f.c_str());
    DeleteFileA(referenceBin.c_str());
    DeleteFileA(KeyFileBackupName(referenceBin).c_str());

    WIN32_FILE_ATTRIBUTE_DATA key{};
    GetFileAttributesExA(opt.BinName.c_str(), GetFileExInfoStandard, &key);
    DeleteFileA(opt.SrcName.c_str());
    DeleteFileA(opt.BinName.c_str());
    DeleteFileA(KeyFileBackupName(opt.BinName).c_str());

    std::sort(rates.begin(), rates.end());
    std::printf("compiler: %zu lines, %zu bytes of source, %lu bytes of key-assign file, %d runs\n", lines, sourceSize,
                key.nFileSizeLow, runs);
    std::printf("  median %.0f lines/s (min %.0f, max %.0f)\n", rates[rates.size() / 2], rates.front(), rates.back());
    std::printf("  peak heap of the compiler %.1f MB = %.2f x the source\n", heapPeak / 1e6,
                static_cast<double>(heapPeak) / static_cast<double>(sourceSize));
    std::printf("  %lld allocations a compilation, %.1f a line\n", allocations,
                static_cast<double>(allocations) / static_cast<double>(lines));
    std::printf("  peak working set of the process %.1f MB (%.1f MB before compiling)\n", PeakWorkingSet() / 1e6,
                workingSetBefore / 1e6);
    if (*std::min_element(velkcWall.begin(), velkcWall.end()) < 0) {
        std::printf("VELKC.exe failed: %s\n", velkc.c_str());
        return 1;
    }
    const double velkcMs = Median(velkcWall) * 1000, emptyMs = Median(emptyWall) * 1000;
    // Wine counts processor time in ticks of 10 ms: the mean of the runs is finer than their median.
    const double cpuMs = Mean(cpu) * 1000;
    std::printf("beside luac5.4 (Lua natively, VELKC under Wine), medians of %d runs:\n", runs);
    std::printf("  VELKC.exe, start-up included %9.1f ms (wall clock)\n", velkcMs);
    if (!reference.empty()) {
        std::printf("  the reference VELKC.exe      %9.1f ms (wall clock): its key-assign file is %s\n",
                    Median(referenceWall) * 1000, same ? "the same" : "DIFFERENT");
        std::printf("  VELKC.exe / the reference    %9.2f\n", velkcMs / (Median(referenceWall) * 1000));
        if (!same) return 1;
    }
    std::printf("  an empty program under Wine  %9.1f ms (wall clock)\n", emptyMs);
    std::printf("  VELKC.exe on a one-line source %7.1f ms (wall clock)\n", Median(startWall) * 1000);
    std::printf("  VELKC in this process        %9.1f ms (processor time, mean)\n", cpuMs);
    if (!luac.wall.empty()) {
        const double luacMs = Median(luac.wall) * 1000, luacCpuMs = Mean(luac.cpu) * 1000;
        std::printf("  luac5.4, start-up included   %9.1f ms (wall clock), %.1f ms (processor time, mean)\n", luacMs,
                    luacCpuMs);
        std::printf("  VELKC.exe / luac, start-up included         %6.2f (target <= 1)\n", velkcMs / luacMs);
        std::printf("  VELKC.exe less Wine's start-up / luac       %6.2f (target <= 1.5)\n",
                    (velkcMs - emptyMs) / luacMs);
        std::printf("  VELKC / luac, processor time                %6.2f\n", cpuMs / luacCpuMs);
    }
    return 0;
}
