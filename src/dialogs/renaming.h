#pragma once
// Renaming the entries of one directory, without windows: the checks of a
// new name, the one rename with its message, and the regular-expression
// renaming of a list. The file system is behind TRenameFs so that tests
// can inject failures.

#include <string>
#include <vector>

class TAWKStr;

class TRenameFs {
public:
    virtual ~TRenameFs() = default;
    // The system's rename of one path to another, critical-error boxes
    // off: 0 or the system's error code.
    virtual unsigned long Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Exists(const std::string& path) = 0;
};

// The file system itself.
class TSystemRenameFs : public TRenameFs {
public:
    unsigned long Rename(const std::string& from, const std::string& to) override;
    bool Exists(const std::string& path) override;
};

// A new name must stay in the entry's directory: one name, without "\",
// "/", ":" (a drive or a stream) and not "." or "..". Shift-JIS trail
// bytes 0x5C are part of their character. Empty when acceptable, else the
// message shown.
std::string RefusedNewName(const std::string& name);
inline constexpr char kRefusedNameText[] = "新しい名前にフォルダやドライブは含められません";

// The message of a failed rename.
std::string RenameErrorText(unsigned long code);

// Two names of one directory that name the same entry (ASCII case ignored,
// double-byte characters compared whole).
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// dir ends with "\". Empty when renamed, else the message: a refused name,
// or the system's failure. A case-only change is a rename like any other.
std::string RenameOne(TRenameFs& fs, const std::string& dir, const std::string& oldName, const std::string& newName,
                      bool upperCase = false);

// The new name of a regular-expression rename: the first match of the
// matcher's pattern replaced by the replacement taken literally; the name
// itself when nothing matches.
std::string RegExNewName(const TAWKStr& matcher, const std::string& name, const std::string& replacement);

enum class TRegRenameStep { Renamed, Unchanged, Skipped, Refused, Failed };

struct TRegRenameResult {
    std::string name, newName;
    TRegRenameStep step = TRegRenameStep::Unchanged;
    std::string message;  // Refused and Failed
};

// One name of a regular-expression rename (the steps below).
TRegRenameResult RegExRenameStep(TRenameFs& fs, const TAWKStr& matcher, const std::string& dir, const std::string& name,
                                 const std::string& replacement, bool shortNamesOnly);

// Renames each name of the list in order. A target that exists (another
// entry) is skipped, a refused new name is reported and skipped; any other
// failure stops the list there (the rest stay as they were). On an
// 8.3-only volume names are compared ignoring case and written in capitals.
std::vector<TRegRenameResult> RegExRenameAll(TRenameFs& fs, const TAWKStr& matcher, const std::string& dir,
                                             const std::vector<std::string>& names, const std::string& replacement,
                                             bool shortNamesOnly);
