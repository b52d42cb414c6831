#pragma once
// The file-system calls of the file operations, behind one interface so
// that tests can make any step fail. Paths are Shift-JIS; the real
// implementation passes them to the wide functions. Every call answers a
// system error code, 0 for success.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

using TFsHandle = void*;

struct TFileFacts {
    DWORD attr = 0;
    std::uint64_t size = 0;
    FILETIME creation{}, access{}, write{};
    DWORD volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    bool IsDirectory() const { return attr & FILE_ATTRIBUTE_DIRECTORY; }
    bool IsReparse() const { return attr & FILE_ATTRIBUTE_REPARSE_POINT; }
};

struct TDirEntry {
    std::string name;
    DWORD attr = 0;
};

class TFileSystem {
public:
    virtual ~TFileSystem() = default;

    virtual DWORD Attributes(const std::string& path, DWORD& attr) = 0;
    // Attributes, size, times and identity (volume serial and file index);
    // a link is described itself, not its target.
    virtual DWORD Facts(const std::string& path, TFileFacts& facts) = 0;
    virtual DWORD SetAttributes(const std::string& path, DWORD attr) = 0;
    // Null times are left alone; a directory is opened with backup semantics.
    virtual DWORD SetTimes(const std::string& path, const FILETIME* creation, const FILETIME* access,
                           const FILETIME* write) = 0;

    // Open for reading, others may read (and, when allowed, with the right
    // to put the access time back).
    virtual DWORD OpenRead(const std::string& path, TFsHandle& h) = 0;
    // A new file for exclusive writing; fails when the name exists.
    virtual DWORD CreateNew(const std::string& path, TFsHandle& h) = 0;
    // Attributes, size and times of an open file (its identity may be left 0).
    virtual DWORD HandleFacts(TFsHandle h, TFileFacts& facts) = 0;
    virtual DWORD Read(TFsHandle h, void* buf, DWORD n, DWORD& got) = 0;
    virtual DWORD Write(TFsHandle h, const void* buf, DWORD n, DWORD& put) = 0;
    virtual DWORD SetHandleTimes(TFsHandle h, const FILETIME* creation, const FILETIME* access,
                                 const FILETIME* write) = 0;
    virtual void Close(TFsHandle h) = 0;

    virtual DWORD DeleteFile(const std::string& path) = 0;
    virtual DWORD RemoveDir(const std::string& path) = 0;
    virtual DWORD CreateDir(const std::string& path) = 0;
    // Within one volume; replace allows an existing target to be replaced.
    virtual DWORD Move(const std::string& from, const std::string& to, bool replace) = 0;
    // The entries of a directory but "." and "..", in the system's order.
    virtual DWORD List(const std::string& dir, std::vector<TDirEntry>& entries) = 0;

    virtual DWORD VolumeSerial(const std::string& path, DWORD& serial) = 0;
    // The volume keeps only 8.3 names ("FAT" with components of 12).
    virtual bool ShortNameVolume(const std::string& path) = 0;
    // The 8.3 name of the entry; its own name when it has none.
    virtual std::string ShortName(const std::string& path) = 0;
};

// The real one, over the wide functions.
class TWinFileSystem : public TFileSystem {
public:
    DWORD Attributes(const std::string& path, DWORD& attr) override;
    DWORD Facts(const std::string& path, TFileFacts& facts) override;
    DWORD SetAttributes(const std::string& path, DWORD attr) override;
    DWORD SetTimes(const std::string& path, const FILETIME* creation, const FILETIME* access,
                   const FILETIME* write) override;
    DWORD OpenRead(const std::string& path, TFsHandle& h) override;
    DWORD CreateNew(const std::string& path, TFsHandle& h) override;
    DWORD HandleFacts(TFsHandle h, TFileFacts& facts) override;
    DWORD Read(TFsHandle h, void* buf, DWORD n, DWORD& got) override;
    DWORD Write(TFsHandle h, const void* buf, DWORD n, DWORD& put) override;
    DWORD SetHandleTimes(TFsHandle h, const FILETIME* creation, const FILETIME* access,
                         const FILETIME* write) override;
    void Close(TFsHandle h) override;
    DWORD DeleteFile(const std::string& path) override;
    DWORD RemoveDir(const std::string& path) override;
    DWORD CreateDir(const std::string& path) override;
    DWORD Move(const std::string& from, const std::string& to, bool replace) override;
    DWORD List(const std::string& dir, std::vector<TDirEntry>& entries) override;
    DWORD VolumeSerial(const std::string& path, DWORD& serial) override;
    bool ShortNameVolume(const std::string& path) override;
    std::string ShortName(const std::string& path) override;
};
