// File operation speed, each figure side by side with the system's own copy
// over the same files in the same run (medians):
//   one 512 MB file: the engine's copy against CopyFileW;
//   10,000 files of 4 KB in 100 folders: the engine's tree copy against a
//   bare loop of CreateDirectoryW and CopyFileW, and the same copy through
//   the progress dialog (started at once, closed when done), whose labels
//   and bar are the only extra cost.
// Usage: fileops_bench [megabytes] [runs]

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchutil.h"
#include "fileops/fileopengine.h"
#include "fileops/fileopform.h"
#include "platform/textcase.h"

namespace {

// Pumps the queue by time, as the progress dialog does.
class TBenchSink : public TFileOpSink {
public:
    // main resets this before each engine tree copy and divides it by that copy's seconds to get
    // progress redraws per second.
    int shows = 0;
    void Started(TFileOpMode) override {}
    void Show(const std::string&, const std::string&, int) override { ++shows; }
    // Dispatches this thread's pending messages only when gate_ opens, and always returns false.
    bool Pump() override
    {
        if (gate_.Open()) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        return false;
    }
    void Finished(const std::string&) override {}

private:
    TTimeGate gate_{0.01};
};

// Every Ask is answered with {1, false}, every name input is refused, and messages are printed, so
// no run waits on a reply.
class TNoPrompts : public TFileOpPrompts {
public:
    TPromptReply Ask(const TPromptRequest&) override { return {1, false}; }
    bool InputName(const TNameInput&, std::string&) override { return false; }
    void Message(const std::string& text) override { std::printf("message: %s\n", text.c_str()); }
};

// Deletes a tree depth first, skipping "." and "..", and ignores every failure. A missing path
// only makes the final RemoveDirectoryW fail, which is why it can clear leftovers before anything
// has been created.
void RemoveTreeW(const std::wstring& path)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = path + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTreeW(full);
            else DeleteFileW(full.c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(path.c_str());
}

// Global so that EngineCopy reports into it and main can read and reset shows between runs.
TBenchSink sink;

// The statics are built on the first call and shared by every later copy, so only the first engine
// run pays for their construction. The copy counts as a success only when the result kind is Done.
bool EngineCopy(const std::string& source, const std::string& destDir)
{
    static TWinFileSystem fs;
    static TNoPrompts prompts;
    static TFileOpShared shared;
    static TFileOpSettings settings;
    TFileOpEngine engine(fs, prompts, sink, shared, settings);
    return engine.Run(fmCopy, {source}, destDir, {}).kind == TFileOpResult::Done;
}

// The copy as the program runs it: the one dialog, started at once and
// closing by itself.
bool DialogCopy(const std::string& source, const std::string& destDir)
{
    static TFileOpShared shared;
    static TFileOpSettings settings;
    static TNoPrompts prompts;
    static TWinFileSystem fs;
    // The form is built once, with a null owner, and reused for every run. quietFileOpEnd lets the
    // dialog close by itself, and success is judged by its modal result being IDOK.
    static TFileOpForm form(shared, settings, nullptr, &fs, &prompts);
    shared.quietFileOpEnd = true;
    form.CopyFiles({source}, destDir, 0, true, TFileOpOpt{});
    return form.LastModalResult() == IDOK;
}

}  // namespace

int main(int argc, char** argv)
{
    // A value of 0 skips the big file, and so does a non-numeric argument, because atoi returns 0
    // for it.
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 512;  // 0: only the small files
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string root = std::string(tmp) + "velk_fileops_bench";
    const std::wstring wroot = SjisToWide(root);
    // Clears whatever an earlier run left behind, so every target starts empty.
    RemoveTreeW(wroot);
    CreateDirectoryW(wroot.c_str(), nullptr);

    // --- One big file -------------------------------------------------------
    if (megabytes > 0) {
        const std::string big = root + "\\big.bin";
        {
            // One 1 MB buffer, filled with bytes computed from their index, is written megabytes
            // times, so 512 gives a 512 MB file.
            std::string chunk(1 << 20, '\0');
            for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + i / 4093);
            HANDLE h = CreateFileW(SjisToWide(big).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD put;
            for (int i = 0; i < megabytes; ++i) WriteFile(h, chunk.data(), static_cast<DWORD>(chunk.size()), &put, nullptr);
            CloseHandle(h);
        }
        const std::wstring sysTarget = wroot + L"\\sys.bin";
        const std::string engineDir = root + "\\engine";
        const std::wstring wEngineDir = SjisToWide(engineDir);
        std::vector<double> sys, eng;
        for (int r = 0; r < runs; ++r) {
            // Alternating keeps both under the same cache and disk conditions.
            DeleteFileW(sysTarget.c_str());
            double t0 = BenchSeconds();
            if (!CopyFileW(SjisToWide(big).c_str(), sysTarget.c_str(), FALSE)) std::printf("CopyFileW failed\n");
            sys.push_back(BenchSeconds() - t0);
            DeleteFileW(sysTarget.c_str());

            // The engine's target folder is recreated empty before each run, so the copy never
            // meets existing files.
            RemoveTreeW(wEngineDir);
            CreateDirectoryW(wEngineDir.c_str(), nullptr);
            t0 = BenchSeconds();
            if (!EngineCopy(big, engineDir + "\\")) std::printf("engine copy failed\n");
            eng.push_back(BenchSeconds() - t0);
            RemoveTreeW(wEngineDir);
        }
        std::sort(sys.begin(), sys.end());
        std::sort(eng.begin(), eng.end());
        // These are medians of the sorted runs; with the default of 5 runs they come from index 2.
        const double s = sys[sys.size() / 2], e = eng[eng.size() / 2];
        std::printf("one file of %d MB, median of %d runs:\n", megabytes, runs);
        std::printf("  CopyFileW  %8.1f MB/s (%.3f s)\n", megabytes / s, s);
        std::printf("  engine     %8.1f MB/s (%.3f s)\n", megabytes / e, e);
        // Throughput is the inverse of time, so s / e gives the percentage: 1.0 s against 1.25 s
        // is 80 %.
        std::printf("  engine / CopyFileW throughput: %.1f %%\n", 100.0 * s / e);
        DeleteFileW(SjisToWide(big).c_str());
    }

    // --- Many small files ------------------------------------------------------
    {
        const std::wstring tree = wroot + L"\\tree";
        CreateDirectoryW(tree.c_str(), nullptr);
        // 100 folders of 100 files of 4,096 bytes make the 10,000 files that the printed rates
        // divide by.
        const std::string data(4096, 'q');
        // The names are kept so the bare loop does only creation and copying, with no directory
        // search inside its timing.
        std::vector<std::pair<std::wstring, std::vector<std::wstring>>> folders;
        for (int d = 0; d < 100; ++d) {
            const std::wstring folder = L"folder" + std::to_wstring(d);
            CreateDirectoryW((tree + L"\\" + folder).c_str(), nullptr);
            std::vector<std::wstring> files;
            for (int f = 0; f < 100; ++f) {
                const std::wstring name = L"file" + std::to_wstring(f) + L".dat";
                HANDLE h = CreateFileW((tree + L"\\" + folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, 0, nullptr);
                DWORD put;
                WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &put, nullptr);
                CloseHandle(h);
                files.push_back(name);
            }
            folders.push_back({folder, files});
        }
        const std::wstring sysTree = wroot + L"\\systree";
        const std::string engineDir = root + "\\enginetree";
        const std::wstring wEngineDir = SjisToWide(engineDir);
        std::vector<double> sys, eng, dlg, redraws;
        for (int r = 0; r < runs; ++r) {
            RemoveTreeW(sysTree);
            // Creating the folders is inside the timing, as it is for the engine's tree copy.
            double t0 = BenchSeconds();
            CreateDirectoryW(sysTree.c_str(), nullptr);
            for (const auto& [folder, files] : folders) {
                CreateDirectoryW((sysTree + L"\\" + folder).c_str(), nullptr);
                for (const std::wstring& f : files)
                    CopyFileW((tree + L"\\" + folder + L"\\" + f).c_str(), (sysTree + L"\\" + folder + L"\\" + f).c_str(),
                              FALSE);
            }
            sys.push_back(BenchSeconds() - t0);
            RemoveTreeW(sysTree);

            RemoveTreeW(wEngineDir);
            CreateDirectoryW(wEngineDir.c_str(), nullptr);
            t0 = BenchSeconds();
            sink.shows = 0;
            // The source is the same tree as wroot\tree; the engine is given the narrow form of
            // the path.
            if (!EngineCopy(root + "\\tree", engineDir + "\\")) std::printf("engine copy failed\n");
            eng.push_back(BenchSeconds() - t0);
            // For example, 250 shows over 2.5 s gives 100 redraws per second.
            redraws.push_back(sink.shows / eng.back());
            RemoveTreeW(wEngineDir);

            // The engine's copy was removed just before, so the dialog also copies into an empty
            // folder.
            CreateDirectoryW(wEngineDir.c_str(), nullptr);
            t0 = BenchSeconds();
            if (!DialogCopy(root + "\\tree", engineDir + "\\")) std::printf("dialog copy failed\n");
            dlg.push_back(BenchSeconds() - t0);
            RemoveTreeW(wEngineDir);
        }
        std::sort(sys.begin(), sys.end());
        std::sort(eng.begin(), eng.end());
        std::sort(dlg.begin(), dlg.end());
        const double s = sys[sys.size() / 2], e = eng[eng.size() / 2], d = dlg[dlg.size() / 2];
        std::printf("10,000 files of 4 KB in 100 folders, median of %d runs:\n", runs);
        std::printf("  CreateDirectoryW + CopyFileW  %.3f s (%.0f files/s)\n", s, 10000 / s);
        std::printf("  engine                        %.3f s (%.0f files/s)\n", e, 10000 / e);
        std::printf("  through the progress dialog   %.3f s (%.0f files/s)\n", d, 10000 / d);
        // The same time ratio as above: a percentage below 100 means the engine was slower than
        // the bare loop.
        std::printf("  engine / bare loop speed: %.1f %%\n", 100.0 * s / e);
        std::printf("  dialog / bare loop speed: %.1f %%\n", 100.0 * s / d);
        std::sort(redraws.begin(), redraws.end());
        std::printf("  progress redraws of the engine: %.1f per second (median)\n", redraws[redraws.size() / 2]);
    }
    // Removes the whole working folder, including the source tree.
    RemoveTreeW(wroot);
    return 0;
}
