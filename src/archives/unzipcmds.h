#pragma once
// The command entry of the Info-ZIP flavour of UNZIP32.DLL: an unzip-style
// command line is parsed into the library's option record and name lists,
// the library is called once through Wiz_SingleEntryUnzip, and its printed
// text is collected for the caller. Prompts and the progress window are
// behind TUnzipPrompts so that the logic runs without windows.

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#pragma pack(push, 1)
// The library's option record.
struct TUnzipDcl {
    std::int32_t ExtractOnlyNewer;   // 1
    std::int32_t SpaceToUnderscore;  // 2
    std::int32_t PromptToOverwrite;  // 3
    std::int32_t fQuiet;             // 4
    std::int32_t ncflag;             // 5 to standard output
    std::int32_t ntflag;             // 6 test
    std::int32_t nvflag;             // 7 listing level
    std::int32_t nfflag;             // 8 freshen
    std::int32_t nzflag;             // 9 archive comment
    std::int32_t ndflag;             // 10 keep directory names
    std::int32_t noflag;             // 11 overwrite all
    std::int32_t naflag;             // 12 text conversion
    std::int32_t nZIflag;            // 13 ZipInfo mode
    std::int32_t C_flag;             // 14 case-insensitive matching
    std::int32_t fPrivilege;         // 15
    const char* lpszZipFN;           // 16
    const char* lpszExtractDir;      // 17; null = the current directory
};
// The library's callback record: six functions, then what the library fills.
struct TUnzipUserFunctions {
    void* print;
    void* sound;
    void* replace;
    void* password;
    void* sendAppMsg;
    void* serviceApplication;
    char filledByLibrary[18];
};
#pragma pack(pop)
static_assert(sizeof(TUnzipDcl) == 68, "the library's option record");
static_assert(sizeof(TUnzipUserFunctions) == 42, "the library's callback record");

class EUnzipCmdErr : public std::runtime_error {
public:
    EUnzipCmdErr(const std::string& message, int code) : std::runtime_error(message), Code(code) {}
    int Code;
};

// The windows the callbacks open; the window layer supplies the real ones.
class TUnzipPrompts {
public:
    virtual ~TUnzipPrompts() = default;
    // 0 entered (text in buffer), 1 cancel, 2 cancel all, -1 closed otherwise.
    virtual int Password(HWND owner, char* buffer, int size, const char* entry, const char* prompt) = 0;
    // 0 no, 1 yes, 2 all, 3 cancel, 4 rename, -1 closed otherwise.
    virtual int Replace(HWND owner, const char* fileName, bool offerRename) = 0;
    virtual void ProgressOpen(HWND owner) = 0;
    // Answers the cancel flag.
    virtual bool ProgressUpdate(const char* fileName, unsigned long size) = 0;
    virtual void ProgressClose() = 0;
};

using TWizSingleEntryUnzip = int(WINAPI*)(int, char**, int, char**, TUnzipDcl*, TUnzipUserFunctions*);

class TUnzipCmds {
public:
    TUnzipCmds();
    ~TUnzipCmds();
    TUnzipCmds(const TUnzipCmds&) = delete;
    TUnzipCmds& operator=(const TUnzipCmds&) = delete;

    // nullptr: no windows (passwords and replacements answered as closed).
    void SetPrompts(TUnzipPrompts* prompts) { prompts_ = prompts; }
    // The flavour test answers 4 (no progress window then); a seam for tests.
    void SetNoProgressWindow(bool on) { noProgress_ = on; }

    // 32,799 while a command runs; 4 when preparing failed; else the
    // library's answer. output (when given) receives the collected text,
    // at most outputSize - 1 bytes and a NUL.
    int Run(TWizSingleEntryUnzip wiz, HWND owner, const char* commandLine, char* output, int outputSize);
    bool Running() const { return running_; }

    // Resets and parses alone (the command entry does both before calling).
    void Parse(const char* commandLine);
    void Reset();
    const TUnzipDcl& Options() const { return *dcl_; }
    const std::vector<std::string>& Includes() const { return include_; }
    const std::vector<std::string>& Excludes() const { return exclude_; }
    const std::string& Password() const { return password_; }
    const std::string& ArchiveName() const { return zipName_; }
    const std::string& ExtractDir() const { return extractDir_; }
    bool HasExtractDir() const { return hasExtractDir_; }
    bool PromptsAllowed() const { return promptsAllowed_; }
    const std::string& Output() const { return output_; }
    void SetOutputLimit(int limit) { limit_ = limit < 0 ? 0 : limit; }

    // The callbacks' work, callable from tests.
    int Print(const char* text, unsigned long length);
    int ReplaceAnswer(const char* fileName);
    int PasswordAnswer(char* buffer, int size, const char* prompt, const char* entry);
    void ListingLine(unsigned long size, unsigned long compSize, unsigned ratio, unsigned month, unsigned day,
                     unsigned year, unsigned hour, unsigned minute, char mark, const char* name,
                     const char* method, unsigned long crc, char encrypted);
    int Service(const char* fileName, unsigned long size);

private:
    void AllocRecords();
    void FreeRecords();
    void AddListFile(std::vector<std::string>& list, const std::string& at);
    void AddName(std::vector<std::string>& list, const std::string& name);
    void Append(const std::string& text);

    HGLOBAL dclBlock_ = nullptr, fnBlock_ = nullptr;
    TUnzipDcl* dcl_ = nullptr;
    TUnzipUserFunctions* fn_ = nullptr;
    TUnzipDcl idle_{};  // what Options() shows before the first command
    std::vector<std::string> include_, exclude_;
    std::string zipName_, extractDir_;
    bool hasExtractDir_ = false;
    HWND owner_ = nullptr;
    bool promptsAllowed_ = true;
    bool running_ = false;
    bool noProgress_ = false;
    std::string password_;
    bool hasPassword_ = false;
    std::string output_;
    std::size_t limit_ = 0;
    TUnzipPrompts* prompts_ = nullptr;
};

// The process-wide instance the callbacks report to.
TUnzipCmds& UnzipCommands();
