/*
 * Finds archive member names that could reach outside the extraction directory, and refuses
 * archiver commands whose archives hold them. MemberPathHazard reads a name byte by byte, by the
 * system's lead bytes and by the strict code-page rule. It flags a name when any reading finds a
 * UNC or rooted start, a colon or a parent step. GuardedCommand lists each existing file on the
 * command line through the library, or through the built-in ZIP reader, and runs the command only
 * when nothing was flagged.
 */
#include "archives/arcpathcheck.h"

#include "archives/zipreader.h"
#include "platform/sjis.h"

namespace {

enum class TReading { Bytes, System, Strict };

// Bytes of the character at i under one reading: byte by byte, by the
// system's lead-byte table, or by the code page's strict rule (a lead byte
// takes the next byte only when that is a valid trail byte).
std::size_t CharLength(std::string_view s, std::size_t i, TReading how)
{
    // The last byte is always one character, so a lead byte at the end cannot reach past the
    // string.
    if (how == TReading::Bytes || i + 1 >= s.size()) return 1;
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (how == TReading::System) return IsSjisLeadByte(b) ? 2 : 1;
    unsigned char t = static_cast<unsigned char>(s[i + 1]);
    return IsCp932LeadByte(b) && t >= 0x40 && t <= 0xFC && t != 0x7F ? 2 : 1;
}

bool IsSep(char c) { return c == '\\' || c == '/'; }

// "..", and names the system reads as "..": dots and blanks only, with at
// least two dots (trailing dots and blanks are dropped by the system).
bool IsParentLike(std::string_view comp)
{
    int dots = 0;
    for (char c : comp) {
        if (c == '.')
            ++dots;
        else if (c != ' ')
            return false;
    }
    // Examples: "..", ". ." and "... " count; ".", "..a" and an empty component such as the one in
    // "a//b" do not.
    return dots >= 2;
}

TMemberHazard HazardUnder(std::string_view name, TReading how)
{
    if (name.size() >= 2 && IsSep(name[0]) && IsSep(name[1])) return TMemberHazard::Unc;
    // name[0] exists because MemberPathHazard rejects empty names first.
    if (IsSep(name[0])) return TMemberHazard::Rooted;
    std::string comp;
    // The loop steps once past the end so the last component is judged too, and a separator counts
    // only as a one-byte character. Example: in "a/../b", "a" closes at the first '/', then ".."
    // closes at the second, giving ParentStep.
    for (std::size_t i = 0; i <= name.size();) {
        std::size_t n = i < name.size() ? CharLength(name, i, how) : 1;
        if (i == name.size() || (n == 1 && IsSep(name[i]))) {
            if (IsParentLike(comp)) return TMemberHazard::ParentStep;
            comp.clear();
            ++i;
            continue;
        }
        if (n == 1 && name[i] == ':') return TMemberHazard::DriveOrStream;
        comp.append(name, i, n);
        i += n;
    }
    return TMemberHazard::None;
}

}  // namespace

TMemberHazard MemberPathHazard(std::string_view name)
{
    if (name.empty()) return TMemberHazard::Empty;
    // One reading may take a byte as the trail of a double-byte character where another sees a
    // separator, so any reading's hazard counts; the first reading to find one decides which is
    // reported.
    for (TReading how : {TReading::Bytes, TReading::System, TReading::Strict}) {
        TMemberHazard h = HazardUnder(name, how);
        if (h != TMemberHazard::None) return h;
    }
    return TMemberHazard::None;
}

const char* MemberHazardText(TMemberHazard h)
{
    switch (h) {
    case TMemberHazard::Empty: return "名前がありません";
    case TMemberHazard::ParentStep: return "上位のフォルダを指しています";
    case TMemberHazard::Rooted: return "ルートからのパスです";
    case TMemberHazard::DriveOrStream: return "ドライブ名を含んでいます";
    case TMemberHazard::Unc: return "ネットワークパスです";
    default: return "";
    }
}

std::string SafeExtractPath(std::string_view targetDir, std::string_view member)
{
    // Otherwise a one-byte '/' becomes '\' while bytes inside double-byte characters are copied
    // untouched.
    if (MemberPathHazard(member) != TMemberHazard::None) return {};
    std::string rel;
    for (std::size_t i = 0; i < member.size();) {
        std::size_t n = SjisCharLength(member, i);
        rel.append(n == 1 && member[i] == '/' ? std::string_view("\\") : member.substr(i, n));
        i += n;
    }
    return SjisJoinPath(targetDir, rel);
}

bool LibraryListCalls(TArcLibrary& lib, TArcListCalls& calls)
{
    // With the Info-ZIP flavour loaded, the four exports are not checked. The lambdas hold lib by
    // reference, so lib must outlive calls.
    bool builtin = lib.Desc().id == TArcLibId::InfoUnzip && lib.Loaded();
    if (!builtin && !(lib.Has(TArcExport::OpenArchive) && lib.Has(TArcExport::FindFirst) &&
                      lib.Has(TArcExport::FindNext) && lib.Has(TArcExport::CloseArchive)))
        return false;
    calls.open = [&lib](HWND w, const char* p, DWORD m) { return lib.OpenArchive(w, p, m); };
    calls.first = [&lib](HARC h, const char* wild, TIndividualInfo* i) { return lib.FindFirst(h, wild, i); };
    calls.next = [&lib](HARC h, TIndividualInfo* i) { return lib.FindNext(h, i); };
    calls.close = [&lib](HARC h) { return lib.CloseArchive(h); };
    return true;
}

bool FindHostileMembers(const TArcListCalls& calls, const std::string& archivePath,
                        std::vector<THostileMember>& found)
{
    // False only when opening fails. found is appended to, not cleared, and a throw from the walk
    // closes the handle before propagating.
    HARC h = calls.open(nullptr, archivePath.c_str(), arc_mode::kListBuiltin);
    if (!h) return false;
    TIndividualInfo info;
    try {
        for (int rc = calls.first(h, "*.*", &info); rc == 0; rc = calls.next(h, &info)) {
            std::string name(info.szFileName, strnlen(info.szFileName, sizeof info.szFileName));
            TMemberHazard hz = MemberPathHazard(name);
            if (hz != TMemberHazard::None) found.push_back({name, hz});
        }
    } catch (...) {
        calls.close(h);
        throw;
    }
    calls.close(h);
    return true;
}

bool FindHostileMembers(TArcLibrary& lib, const std::string& archivePath, std::vector<THostileMember>& found)
{
    TArcListCalls calls;
    return LibraryListCalls(lib, calls) && FindHostileMembers(calls, archivePath, found);
}

bool FindHostileZipMembers(const std::string& archivePath, std::vector<THostileMember>& found)
{
    TZipDirReader r;
    if (!r.Open(archivePath)) return false;
    for (bool more = r.First(); more; more = r.Next()) {
        TMemberHazard hz = MemberPathHazard(r.Current().name);
        if (hz != TMemberHazard::None) found.push_back({r.Current().name, hz});
    }
    // Names read before a stop are kept in found even when false is returned.
    return r.Status() == TZipStatus::Ok;
}

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> tokens;
    std::string cur;
    bool inQuotes = false, any = false;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t n = SjisCharLength(line, i);
        char c = line[i];
        // Quotes are dropped but mark a token as present: a "b c" gives a and b c, and "" gives
        // one empty token.
        if (n == 1 && c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if (n == 1 && (c == ' ' || c == '\t') && !inQuotes) {
            if (any) tokens.push_back(std::move(cur));
            cur.clear();
            any = false;
        } else {
            cur.append(line, i, n);
            any = true;
        }
        i += n;
    }
    if (any) tokens.push_back(std::move(cur));
    return tokens;
}

std::vector<std::string> CommandFilePaths(std::string_view commandLine)
{
    std::vector<std::string> files;
    for (const std::string& t : SplitCommandLine(commandLine)) {
        if (t.empty() || t[0] == '-' || t[0] == '@') continue;
        DWORD a = GetFileAttributesA(t.c_str());
        if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(t);
    }
    return files;
}

int GuardedCommand(const TArcListCalls* calls, const std::function<int(char*, DWORD)>& command,
                   const std::string& commandLine, std::string& output)
{
    output.clear();
    // Which of the files named is the archive is the library's reading of
    // its command line: every one that lists as an archive is judged.
    for (const std::string& archive : CommandFilePaths(commandLine)) {
        std::vector<THostileMember> hostile;
        // Falls back to the ZIP reader when there are no listing calls or they cannot open the
        // file; a file neither can read does not block the command.
        if (!calls || !FindHostileMembers(*calls, archive, hostile)) FindHostileZipMembers(archive, hostile);
        if (!hostile.empty()) {
            output = "展開先の外を指すファイル名があるため中止しました\r\n";
            for (const THostileMember& m : hostile) output += m.name + " : " + MemberHazardText(m.hazard) + "\r\n";
            return kArcRefusedHostile;
        }
    }
    // The extra byte lets the terminator be forced, so the copy stays inside the buffer even when
    // the library fills it.
    std::string buffer(kArcOutputCapacity + 1, '\0');
    int rc = command(buffer.data(), kArcOutputCapacity);
    buffer[kArcOutputCapacity] = '\0';
    output.assign(buffer.c_str());
    return rc;
}

int GuardedArchiverCommand(TArcLibrary& lib, HWND owner, const std::string& commandLine, std::string& output)
{
    TArcListCalls calls;
    bool listable = LibraryListCalls(lib, calls);
    return GuardedCommand(listable ? &calls : nullptr,
                          [&](char* buf, DWORD size) { return lib.Command(owner, commandLine.c_str(), buf, size); },
                          commandLine, output);
}
