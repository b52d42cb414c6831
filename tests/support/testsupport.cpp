/*
 * Helpers for file and process tests built on the ANSI Win32 calls. TTempDir makes a uniquely
 * named folder and removes it through RemoveTree, while TCurrentDir switches the working folder
 * for its lifetime. The byte helpers write and read whole files. RunProgram starts a child with
 * both output streams on one pipe, drains that pipe on a second thread while it feeds standard
 * input, and waits with a timeout. Setup failures throw std::runtime_error, while the cleanup
 * calls ignore theirs.
 */
#include "support/testsupport.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

TTempDir::TTempDir()
{
    // The counter and tick count vary the name within one process, the process id across test
    // programs running at once.
    static std::atomic<unsigned> counter{0};
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string base = tmp;
    // GetTempPathA ends its path with a backslash; dropping it keeps Path free of one, since the
    // name below starts with its own.
    if (!base.empty() && base.back() == '\\') base.pop_back();
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "\\velktest_%lu_%u_%lu", GetCurrentProcessId(), counter++, GetTickCount());
        path_ = base + name;
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
        // Only a name clash retries, with the counter moved on; any other failure, such as a
        // missing temp folder, throws.
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create " + path_);
    }
}

TTempDir::~TTempDir() { RemoveTree(path_); }

// If the folder cannot be entered, the current one stays and Entered reports false; the destructor
// still returns to previous_.
TCurrentDir::TCurrentDir(const std::string& dir)
{
    char buf[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, buf);
    previous_ = buf;
    entered_ = SetCurrentDirectoryA(dir.c_str()) != 0;
}

TCurrentDir::~TCurrentDir() { SetCurrentDirectoryA(previous_.c_str()); }

// Depth first: each entry is made writable so read-only files and folders can be deleted,
// subfolders are emptied recursively, and the folder itself goes last. Failures are ignored, so a
// file held open elsewhere leaves part of the tree behind.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            std::string full = path + "\\" + name;
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
}

std::vector<std::string> FolderNames(const std::string& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string n = fd.cFileName;
        if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    // std::string order compares bytes, so uppercase names sort before lowercase ones, e.g. B.txt
    // before a.txt.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        // At most 16 MiB go in one call, as WriteFile takes a DWORD count; e.g. 40 MiB is written
        // as 16, 16 and 8 MiB. A call that writes nothing ends the loop, and the size check then
        // throws.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        if (!WriteFile(h, bytes.data() + done, want, &n, nullptr) || n == 0) break;
        done += n;
    }
    CloseHandle(h);
    if (done != bytes.size()) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path)
{
    // Sharing writes: a program under test that appends to a log while it
    // is read here must not fail its write and lose the line.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    std::string bytes;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
    CloseHandle(h);
    return bytes;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// GetModuleFileNameA truncates at MAX_PATH; the substr keeps everything up to and with the last
// backslash, and a path with none gives npos + 1, which is 0, so an empty string.
std::string TestProgramDir()
{
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    std::string p(buf, n);
    return p.substr(0, p.find_last_of('\\') + 1);
}

TProcessResult RunProgram(const std::string& commandLine, const std::string& workDir, const std::string& input,
                          unsigned timeoutMs)
{
    // Both pipes are created inheritable, and then the parent's own ends are made non-inheritable,
    // so the child gets only the input's read end and the output's write end; an inherited parent
    // end would keep a pipe open and the reader would never see its end.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE outRead, outWrite, inRead, inWrite;
    if (!CreatePipe(&outRead, &outWrite, &sa, 0) || !CreatePipe(&inRead, &inWrite, &sa, 0))
        throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = outWrite;
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, workDir.empty() ? nullptr : workDir.c_str(),
                        &si, &pi)) {
        DWORD e = GetLastError();
        CloseHandle(outRead);
        CloseHandle(outWrite);
        CloseHandle(inRead);
        CloseHandle(inWrite);
        throw std::runtime_error("CreateProcess failed (" + std::to_string(e) + "): " + commandLine);
    }
    // The parent drops its copies of the child's ends; with outWrite still open here, the reader
    // thread would block after the child exits.
    CloseHandle(outWrite);
    CloseHandle(inRead);

    TProcessResult result;
    // Output is drained on its own thread, so a child that fills the pipe buffer cannot stall
    // while the parent writes input or waits for the end.
    std::thread reader([&] {
        char buf[65536];
        DWORD n = 0;
        while (ReadFile(outRead, buf, sizeof buf, &n, nullptr) && n > 0) result.output.append(buf, n);
    });
    if (!input.empty()) {
        DWORD n = 0;
        WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &n, nullptr);
    }
    // Closing the write end gives the child end of file on standard input.
    CloseHandle(inWrite);
    // On timeout the child is killed with exit code 259, which GetExitCodeProcess then reports as
    // exitCode.
    if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 259);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    // Joined after the exit code is read: the reader ends once no process holds the output pipe's
    // write end, including any that inherited it from the child.
    reader.join();
    CloseHandle(outRead);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return result;
}

// Each byte becomes two uppercase hex digits and a space, e.g. bytes 0x01 and 0xAB give "01 AB ";
// past max bytes the dump stops and "..." is appended. The 4-byte buffer fits three characters and
// the terminator.
std::string HexDump(const std::string& bytes, std::size_t max)
{
    std::string s;
    char b[4];
    for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
        std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(bytes[i]));
        s += b;
    }
    if (bytes.size() > max) s += "...";
    return s;
}
