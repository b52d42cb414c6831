#include "largefolder.h"

#include <windows.h>

#include <cstdio>

#include "benchutil.h"

namespace {

// Names as a large folder holds them: numbered camera files and logs,
// Japanese names (trail byte 0x5C included), several extensions.
std::string NameOf(int i)
{
    static const char* const stems[] = {"IMG_", "report_final_", "写真表示_", "readme_", "見積書_株式会社ソ能_",
                                        "setup-x86-", "データ一覧表_", "backup copy of "};
    static const char* const exts[] = {".jpg", ".docx", ".txt", ".TXT", ".tar.gz", ".lzh", ".xlsx", ""};
    return std::string(stems[i % 8]) + std::to_string(i) + exts[(i / 8) % 8];
}

}  // namespace

// The folder is kept between runs of the benchmarks: making 100,000 files
// costs far more than reading them.
std::string PrepareLargeFolder(int files)
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string dir = std::string(tmp) + "velk_dirread_bench_" + std::to_string(files);
    const std::string marker = dir + "\\~complete";
    if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return dir;
    CreateDirectoryA(dir.c_str(), nullptr);
    std::fprintf(stderr, "making %d files in %s ...\n", files, dir.c_str());
    for (int i = 0; i < files; ++i) {
        const std::string path = dir + "\\" + NameOf(i);
        if (i % 10 == 9) {
            CreateDirectoryA(path.c_str(), nullptr);
            continue;
        }
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        DWORD written = 0;
        WriteFile(h, "data", static_cast<DWORD>(i % 5), &written, nullptr);
        CloseHandle(h);
    }
    BenchWriteFile(marker, "");
    return dir;
}
