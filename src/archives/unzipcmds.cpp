/*
 * Runs an unzip command line through a single-entry unzip function, acting as its host. Run parses
 * the line into an options record and include and exclude name lists, refuses an extracting
 * command whose archive holds members that would land outside the target, then calls the entry
 * with the record and a table of callbacks. The callbacks reach the one shared TUnzipCmds from
 * UnzipCommands(), which gathers printed text into a capped output buffer and answers overwrite,
 * password and progress questions from the command line or the prompts object. Both records live
 * in moveable global memory locked for the run and freed at the next Reset or at destruction; a
 * running flag turns away a nested Run with kArcBusy.
 */
#include "archives/unzipcmds.h"

#include <cstdio>
#include <cstring>

#include "archives/arclibrary.h"
#include "archives/arcpathcheck.h"
#include "platform/filebytes.h"
#include "platform/sjis.h"

namespace {

// Double quotes removed wherever they stand (-P"a b" gives a b).
std::string RemoveQuotes(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != '"') out += c;
    return out;
}

std::string StripSurroundingQuotes(const std::string& s)
{
    // Only one pair is removed, and only when both ends are quotes; a lone quote stays.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// Split at blanks outside double quotes; the quotes stay in the token.
std::vector<std::string> Tokens(const char* line)
{
    // A null line gives no tokens; only spaces split, and empty tokens are never produced.
    std::vector<std::string> out;
    if (!line) return out;
    std::string cur;
    bool quoted = false;
    for (const char* p = line; *p; ++p) {
        // A quote flips the state even inside a token, so -d"a b" stays one token with its quotes.
        if (*p == '"') quoted = !quoted;
        if (*p == ' ' && !quoted) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// The library calls these; nothing may unwind into it.
int WINAPI PrintCallback(LPSTR text, unsigned long length)
{
    try {
        // The count of printed bytes is the answer; an exception answers 0.
        return UnzipCommands().Print(text, length);
    } catch (...) {
        return 0;
    }
}
void WINAPI SoundCallback() {}
int WINAPI ReplaceCallback(LPSTR fileName)
{
    try {
        return UnzipCommands().ReplaceAnswer(fileName);
    } catch (...) {
        // 104, the same answer ReplaceAnswer gives for an unknown choice.
        return 104;
    }
}
int WINAPI PasswordCallback(LPSTR buffer, int size, LPCSTR prompt, LPCSTR entry)
{
    try {
        return UnzipCommands().PasswordAnswer(buffer, size, prompt, entry);
    } catch (...) {
        // 5, the same answer PasswordAnswer gives for an unknown answer.
        return 5;
    }
}
void WINAPI MessageCallback(unsigned long size, unsigned long compSize, unsigned ratio, unsigned month, unsigned day,
                            unsigned year, unsigned hour, unsigned minute, char mark, LPCSTR name, LPCSTR method,
                            unsigned long crc, char encrypted)
{
    try {
        UnzipCommands().ListingLine(size, compSize, ratio, month, day, year, hour, minute, mark, name, method, crc,
                                    encrypted);
    } catch (...) {
    }
}
int WINAPI ServiceCallback(LPCSTR fileName, unsigned long size)
{
    try {
        return UnzipCommands().Service(fileName, size);
    } catch (...) {
        return 0;
    }
}

// Everything off but the overwrite prompt, directory names and
// case-insensitive matching.
void SetDefaults(TUnzipDcl& o)
{
    // Starts from a value-initialized record so no option of an earlier run survives.
    o = TUnzipDcl{};
    o.PromptToOverwrite = 1;
    o.ndflag = 1;
    o.C_flag = 1;
}

// Running flag held for exactly one command.
struct TRunning {
    bool& flag;
    // The destructor clears the flag also when an exception leaves Run.
    explicit TRunning(bool& f) : flag(f) { flag = true; }
    ~TRunning() { flag = false; }
};

}  // namespace

TUnzipCmds::TUnzipCmds() { Reset(); }

TUnzipCmds::~TUnzipCmds() { FreeRecords(); }

void TUnzipCmds::FreeRecords()
{
    for (HGLOBAL* h : {&dclBlock_, &fnBlock_}) {
        if (!*h) continue;
        // Each block is unlocked before it is freed and its handle nulled, so a second call does
        // nothing.
        GlobalUnlock(*h);
        GlobalFree(*h);
        *h = nullptr;
    }
    // dcl_ falls back to idle_, so reading *dcl_ between runs finds a record holding the defaults;
    // fn_ has no such fallback and is null.
    dcl_ = &idle_;
    fn_ = nullptr;
}

void TUnzipCmds::Reset()
{
    FreeRecords();
    idle_ = TUnzipDcl{};
    SetDefaults(idle_);
    include_.clear();
    exclude_.clear();
    zipName_.clear();
    extractDir_.clear();
    hasExtractDir_ = false;
    output_.clear();
    password_.clear();
    hasPassword_ = false;
    promptsAllowed_ = true;
}

void TUnzipCmds::AllocRecords()
{
    // GMEM_ZEROINIT zeroes both records before SetDefaults. When an allocation or lock fails the
    // error code is 4, and any block already allocated stays in its handle until the next
    // FreeRecords.
    dclBlock_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TUnzipDcl));
    fnBlock_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TUnzipUserFunctions));
    void* d = dclBlock_ ? GlobalLock(dclBlock_) : nullptr;
    void* f = fnBlock_ ? GlobalLock(fnBlock_) : nullptr;
    if (!d || !f) throw EUnzipCmdErr("cannot get HlpDCL", 4);
    dcl_ = static_cast<TUnzipDcl*>(d);
    fn_ = static_cast<TUnzipUserFunctions*>(f);
    SetDefaults(*dcl_);
    // The library receives the callbacks as untyped pointers in its function table.
    fn_->print = reinterpret_cast<void*>(&PrintCallback);
    fn_->sound = reinterpret_cast<void*>(&SoundCallback);
    fn_->replace = reinterpret_cast<void*>(&ReplaceCallback);
    fn_->password = reinterpret_cast<void*>(&PasswordCallback);
    fn_->sendAppMsg = reinterpret_cast<void*>(&MessageCallback);
    fn_->serviceApplication = reinterpret_cast<void*>(&ServiceCallback);
}

void TUnzipCmds::AddName(std::vector<std::string>& list, const std::string& name)
{
    if (!name.empty() && name[0] == '@')
        AddListFile(list, name);
    else
        list.push_back(name);
}

void TUnzipCmds::AddListFile(std::vector<std::string>& list, const std::string& at)
{
    // A missing or unreadable list file adds nothing and raises no error. Each line loses a
    // trailing CR, so CR LF files work, and surrounding quotes; empty lines are skipped.
    std::string path = StripSurroundingQuotes(at.substr(1));
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return;
    for (std::string line : SjisSplit(bytes, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = StripSurroundingQuotes(line);
        if (!line.empty()) list.push_back(line);
    }
}

void TUnzipCmds::Parse(const char* commandLine)
{
    // The first plain token is the archive and later ones are includes, unless a pending -P or -d
    // value or exclude mode takes them.
    bool excludeMode = false, dirPending = false, passwordPending = false;
    TUnzipDcl& o = *dcl_;
    for (const std::string& token : Tokens(commandLine)) {
        // Tokens are never empty, so token[0] exists.
        if (token[0] == '-') {
            // An option ends an exclude list: "-x *.bak -d out" extracts
            // to out rather than excluding it.
            excludeMode = false;
            bool negated = false;
            char previous = 0;
            for (std::size_t i = 1; i < token.size(); ++i) {
                char c = token[i];
                if (c == '-') {
                    // A '-' flips negation for the next letter only: "-s" gives SpaceToUnderscore
                    // 0, "--s" gives 1.
                    negated = !negated;
                    previous = c;
                    continue;
                }
                // For P, d and x the rest of the token is the value, and ends stops reading the
                // token.
                std::string rest = token.substr(i + 1);
                bool ends = false;
                switch (c) {
                case 'f': o.ExtractOnlyNewer = 1; break;
                case 'u': o.nfflag = 1; break;
                case 's': o.SpaceToUnderscore = negated ? 1 : 0; break;
                case 'o': o.noflag = negated ? 0 : 1; o.PromptToOverwrite = 0; break;
                case 'n': o.noflag = negated ? 1 : 0; o.PromptToOverwrite = 0; break;
                case 'j': o.ndflag = negated ? 1 : 0; break;
                case 'a': o.naflag = negated ? 0 : 1; break;
                case 'C': o.C_flag = negated ? 0 : 1; break;
                case 'c': o.ncflag = 1; break;
                case 't': o.ntflag = 1; break;
                case 'l': o.nvflag = 1; break;
                case 'v': o.nvflag = 2; break;
                case 'z': o.nzflag = 1; break;
                case 'Z': o.nZIflag = 1; break;
                // A repeated letter steps up: "-qq" gives 2, "-q" gives 1.
                case 'q': o.fQuiet = negated ? 0 : previous == 'q' ? 2 : 1; break;
                case 'X': o.fPrivilege = negated ? 0 : previous == 'X' ? 2 : 1; break;
                case 'i': promptsAllowed_ = !negated; break;
                case 'P':
                    // The password as typed: quotes that group it are not
                    // part of it, and "-P word" takes the next word.
                    if (rest.empty())
                        passwordPending = !hasPassword_;
                    else if (!hasPassword_) {
                        password_ = RemoveQuotes(rest);
                        hasPassword_ = true;
                    }
                    ends = true;
                    break;
                case 'd':
                    // A bare -d always waits for the next word; when a directory is already set
                    // that word is consumed and dropped.
                    if (rest.empty())
                        dirPending = true;
                    else if (!hasExtractDir_) {
                        extractDir_ = RemoveQuotes(rest);
                        hasExtractDir_ = true;
                    }
                    ends = true;
                    break;
                case 'x':
                    // A bare -x puts every following plain token into the exclude list until the
                    // next option.
                    if (rest.empty())
                        excludeMode = true;
                    else if (rest[0] == '@')
                        AddListFile(exclude_, rest);
                    else
                        exclude_.push_back(RemoveQuotes(rest));
                    ends = true;
                    break;
                default: break;
                }
                if (ends) break;
                negated = false;
                previous = c;
            }
            continue;
        }
        std::string plain = StripSurroundingQuotes(token);
        if (plain.empty()) continue;
        if (passwordPending) {
            password_ = plain;
            hasPassword_ = true;
            passwordPending = false;
        } else if (dirPending) {
            if (!hasExtractDir_) {
                extractDir_ = plain;
                hasExtractDir_ = true;
            }
            dirPending = false;
        } else if (excludeMode) {
            AddName(exclude_, plain);
        } else if (zipName_.empty()) {
            zipName_ = plain;
        } else {
            AddName(include_, plain);
        }
    }
    // These pointers stay valid while the strings are unchanged, which lasts until the next Reset;
    // a null directory leaves the choice to the library.
    o.lpszZipFN = zipName_.c_str();
    o.lpszExtractDir = hasExtractDir_ ? extractDir_.c_str() : nullptr;
}

void TUnzipCmds::Append(const std::string& text)
{
    // With limit_ 10 and output "abcdefgh", appending "xyz" keeps only "xy".
    if (output_.size() >= limit_) return;
    std::size_t room = limit_ - output_.size();
    output_.append(text, 0, text.size() < room ? text.size() : room);
    // Cut at the limit: half a double-byte character is not left behind.
    // Whether the last byte leads one is told by stepping from the start,
    // since a trail byte can have the value of a lead byte.
    if (output_.size() == limit_ && !output_.empty() &&
        SjisByteKind(output_, output_.size() - 1) != TSjisByteKind::Trail &&
        IsSjisLeadByte(static_cast<unsigned char>(output_.back())))
        output_.back() = ' ';
}

int TUnzipCmds::Print(const char* text, unsigned long length)
{
    if (text) Append(std::string(text, length));
    // The full length is answered even when the text was cut at the limit.
    return static_cast<int>(length);
}

int TUnzipCmds::ReplaceAnswer(const char* fileName)
{
    // Prompts are turned off by "--i"; the answer is then 100, as for choice 0.
    if (!promptsAllowed_) return 100;
    int answer = -1;
    try {
        answer = prompts_ ? prompts_->Replace(owner_, fileName, false) : -1;
    } catch (...) {
        return 104;
    }
    // Choices 0, 1, 2 and 4 map to 100, 102, 103 and 105; any other, including -1 for no prompts
    // object, gives 104.
    switch (answer) {
    case 0: return 100;
    case 1: return 102;
    case 2: return 103;
    case 4: return 105;
    default: return 104;
    }
}

int TUnzipCmds::PasswordAnswer(char* buffer, int size, const char* prompt, const char* entry)
{
    if (hasPassword_) {
        if (buffer && size > 0) {
            // At most size - 1 bytes plus a NUL: size 4 and password "abcdef" give "abc". A null
            // buffer or size 0 copies nothing but still answers 0.
            std::size_t n = password_.size() < static_cast<std::size_t>(size - 1) ? password_.size() : size - 1;
            std::memcpy(buffer, password_.data(), n);
            buffer[n] = '\0';
        }
        return 0;
    }
    if (!promptsAllowed_) return -1;
    int answer = -1;
    try {
        answer = prompts_ ? prompts_->Password(owner_, buffer, size, entry, prompt) : -1;
    } catch (...) {
        return 5;
    }
    switch (answer) {
    case 0: return 0;
    case 1: return -1;
    case 2: return -2;
    default: return 5;
    }
}

void TUnzipCmds::ListingLine(unsigned long size, unsigned long compSize, unsigned ratio, unsigned month,
                             unsigned day, unsigned year, unsigned hour, unsigned minute, char mark,
                             const char* name, const char* method, unsigned long crc, char encrypted)
{
    (void)encrypted;
    char line[600];
    // nvflag 2 comes from -v and gives the long line with method, percent and CRC; the percent
    // uses the low 16 bits of ratio.
    if (dcl_->nvflag == 2) {
        char percent[16];
        std::snprintf(percent, sizeof percent, "%u%%", ratio & 0xFFFF);
        std::snprintf(line, sizeof line, "%7lu  %-7s%7lu %4s  %2.2u-%2.2u-%02u  %2.2u:%2.2u  %08lx", size,
                      method ? method : "", compSize, percent, month, day, year, hour, minute, crc);
    } else {
        std::snprintf(line, sizeof line, "%7lu %2.2u-%2.2u-%2.2u  %2.2u:%2.2u", size, month, day, year, hour,
                      minute);
    }
    // The mark character stands just before the name, and each line ends in CR LF.
    Append(std::string(line) + "  " + std::string(1, mark) + (name ? name : "") + "\r\n");
}

int TUnzipCmds::Service(const char* fileName, unsigned long size)
{
    // Without prompts, or with them off, the answer is always 0.
    if (!promptsAllowed_ || !prompts_) return 0;
    return prompts_->ProgressUpdate(fileName, size) ? 1 : 0;
}

int TUnzipCmds::Run(TWizSingleEntryUnzip wiz, HWND owner, const char* commandLine, char* output, int outputSize)
{
    // Checked before Reset so a nested call cannot clear the state of the command in progress.
    if (running_) return kArcBusy;
    TRunning running(running_);
    std::vector<char*> includes, excludes;
    try {
        Reset();
        owner_ = owner;
        promptsAllowed_ = true;
        // The text and its closing NUL fit into the caller's buffer.
        SetOutputLimit(output ? outputSize - 1 : outputSize);
        AllocRecords();
        Parse(commandLine);
        try {
            // The pointers point into include_ and exclude_, which must not change until wiz
            // returns.
            for (std::string& s : include_) includes.push_back(s.data());
            for (std::string& s : exclude_) excludes.push_back(s.data());
        } catch (const std::bad_alloc&) {
            throw EUnzipCmdErr("メモリが足りない", 4);
        }
    } catch (const EUnzipCmdErr& e) {
        // Setup errors return their code without calling the library; records already allocated
        // are freed by the next Reset.
        return e.Code;
    } catch (const std::bad_alloc&) {
        return 4;
    }
    // Extraction writes nothing outside its directory: an archive holding
    // a member that would is refused before the library sees it.
    const TUnzipDcl& o = *dcl_;
    // Any of ntflag, nvflag, nzflag, nZIflag or ncflag (options t, l or v, z, Z, c) skips the
    // check; every other command counts as extracting.
    bool extracts = !o.ntflag && !o.nvflag && !o.nzflag && !o.nZIflag && !o.ncflag;
    std::vector<THostileMember> hostile;
    // An archive the built-in reader cannot read goes to the library unchecked, as does one with
    // no hostile member.
    if (extracts && !zipName_.empty() && FindHostileZipMembers(zipName_, hostile) && !hostile.empty()) {
        output_.clear();
        Append("展開先の外を指すファイル名があるため中止しました\r\n");
        for (const THostileMember& m : hostile) Append(m.name + " : " + MemberHazardText(m.hazard) + "\r\n");
        // The text fits with its NUL because the limit was set to outputSize - 1.
        if (output && outputSize > 0) std::memcpy(output, output_.c_str(), output_.size() + 1);
        return kArcRefusedHostile;
    }
    bool progress = !noProgress_ && prompts_;
    if (progress) prompts_->ProgressOpen(owner);
    int rc;
    try {
        rc = wiz(static_cast<int>(includes.size()), includes.empty() ? nullptr : includes.data(),
                 static_cast<int>(excludes.size()), excludes.empty() ? nullptr : excludes.data(), dcl_, fn_);
    } catch (...) {
        // The progress window is closed before the exception goes on, as it is on the normal path.
        if (progress) prompts_->ProgressClose();
        throw;
    }
    if (progress) prompts_->ProgressClose();
    if (output && outputSize > 0) std::memcpy(output, output_.c_str(), output_.size() + 1);
    return rc;
}

TUnzipCmds& UnzipCommands()
{
    // A function-local static: Run and every callback share one instance, made on first use.
    static TUnzipCmds commands;
    return commands;
}
