/*
 * Carries out renames inside one directory without any window. TSystemRenameFs maps TRenameFs onto
 * the system calls; RefusedNewName and SameNameIgnoringCase check and compare names byte by byte,
 * keeping double-byte characters whole; and RenameOne performs one rename, routing a case-only
 * change through a temporary name. RegExNewName builds a new name from one match, RegExRenameStep
 * decides for one name whether it is unchanged, refused, skipped, renamed or failed, and
 * RegExRenameAll runs the steps over a list up to the first failure. Failures come back as message
 * text.
 */
#include "dialogs/renaming.h"

#include <windows.h>

#include "platform/awkstr.h"

unsigned long TSystemRenameFs::Rename(const std::string& from, const std::string& to)
{
    // Critical-error mode is set only around the call and restored after it.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = MoveFileA(from.c_str(), to.c_str());
    const DWORD error = ok ? 0 : GetLastError();
    SetErrorMode(old);
    // A failure without an error code still returns non-zero, as ERROR_GEN_FAILURE, since 0 means
    // success.
    return ok ? 0 : (error ? error : ERROR_GEN_FAILURE);
}

bool TSystemRenameFs::Exists(const std::string& path)
{
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const DWORD a = GetFileAttributesA(path.c_str());
    SetErrorMode(old);
    return a != INVALID_FILE_ATTRIBUTES;
}

std::string RefusedNewName(const std::string& name)
{
    if (name == "." || name == "..") return kRefusedNameText;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A lead byte with a following byte skips that trail byte, so a trail byte equal to '\\'
        // is not taken as a separator; a lead byte at the very end is checked as itself.
        if (IsDBCSLeadByte(c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') return kRefusedNameText;
    }
    return {};
}

std::string RenameErrorText(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "ファイルが存在しません";
    case ERROR_WRITE_PROTECT: return "ライトプロテクトされています";
    case ERROR_NOT_READY: return "ドライブの準備ができていません";
    case ERROR_INVALID_NAME: return "不正な名前です";
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return "同じ名前がすでに存在します";
    // Any other code is shown by its number.
    default: return "Error(code=" + std::to_string(code) + ")";
    }
}

namespace {

std::string Upper(const std::string& s)
{
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        // Only single-byte ASCII letters are raised; both bytes of a double-byte character are
        // kept.
        if (IsDBCSLeadByte(c) && i + 1 < out.size())
            ++i;
        else if (c >= 'a' && c <= 'z')
            out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

bool SameNameIgnoringCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

std::string RenameOne(TRenameFs& fs, const std::string& dir, const std::string& oldName, const std::string& newName,
                      bool upperCase)
{
    if (std::string refused = RefusedNewName(newName); !refused.empty()) return refused;
    // With upperCase both names are capitalised before the paths are built.
    const std::string from = dir + (upperCase ? Upper(oldName) : oldName);
    const std::string to = dir + (upperCase ? Upper(newName) : newName);
    // Identical paths need no rename and count as success.
    if (from == to) return {};
    if (!SameNameIgnoringCase(from, to)) {
        const unsigned long code = fs.Rename(from, to);
        return code ? RenameErrorText(code) : std::string();
    }
    // A change of case alone: some file systems take the rename as done
    // without changing the stored name, so it goes through a free name.
    std::string temp;
    // Tries numbered temporary names in dir, from 0 upwards, until one does not exist.
    for (int n = 0; temp.empty() || fs.Exists(temp); ++n) temp = dir + "~velkren" + std::to_string(n) + ".tmp";
    if (const unsigned long code = fs.Rename(from, temp)) return RenameErrorText(code);
    // If the second rename fails, the entry is moved back to its old name; an error from that move
    // is not reported.
    if (const unsigned long code = fs.Rename(temp, to)) {
        fs.Rename(temp, from);
        return RenameErrorText(code);
    }
    return {};
}

std::string RegExNewName(const TAWKStr& matcher, const std::string& name, const std::string& replacement)
{
    const TAWKMatch m = matcher.Match(name);
    if (!m.Found()) return name;
    // m.start is 1-based; e.g. "abc.txt" with a match at start 5, length 3 and replacement "doc"
    // gives "abc.doc".
    const std::size_t at = static_cast<std::size_t>(m.start - 1);
    return name.substr(0, at) + replacement + name.substr(at + static_cast<std::size_t>(m.length));
}

TRegRenameResult RegExRenameStep(TRenameFs& fs, const TAWKStr& matcher, const std::string& dir, const std::string& name,
                                 const std::string& replacement, bool shortNamesOnly)
{
    TRegRenameResult r;
    r.name = name;
    r.newName = RegExNewName(matcher, name, replacement);
    // On 8.3 volumes a change of case alone counts as unchanged.
    const bool unchanged = shortNamesOnly ? SameNameIgnoringCase(r.newName, name) : r.newName == name;
    if (unchanged) return r;
    if (std::string refused = RefusedNewName(r.newName); !refused.empty()) {
        r.step = TRegRenameStep::Refused;
        r.message = refused;
        return r;
    }
    // A case-only change finds its own entry: that is not another one.
    if (!SameNameIgnoringCase(r.newName, name) && fs.Exists(dir + r.newName)) {
        // An existing other entry is left alone, not overwritten.
        r.step = TRegRenameStep::Skipped;
        return r;
    }
    r.message = RenameOne(fs, dir, name, r.newName, shortNamesOnly);
    r.step = r.message.empty() ? TRegRenameStep::Renamed : TRegRenameStep::Failed;
    return r;
}

std::vector<TRegRenameResult> RegExRenameAll(TRenameFs& fs, const TAWKStr& matcher, const std::string& dir,
                                             const std::vector<std::string>& names, const std::string& replacement,
                                             bool shortNamesOnly)
{
    std::vector<TRegRenameResult> results;
    for (const std::string& name : names) {
        results.push_back(RegExRenameStep(fs, matcher, dir, name, replacement, shortNamesOnly));
        // Only a Failed step ends the list; Refused and Skipped names go on.
        if (results.back().step == TRegRenameStep::Failed) break;
    }
    return results;
}
