#pragma once
// The options of one file operation, the answers a prompt gives back and
// the settings the engine reads. Answers remembered during an operation
// live in the engine's own copy of TFileOpOpt, never in the caller's.

#include <cstdint>
#include <string>

#include "platform/datetime.h"

// Answer codes shared by the engine and its prompts; 0 means "not yet
// answered, ask".
enum TFileOpAnswer : std::uint8_t {
    faNone = 0,
    faAbort = 1,
    faNewer = 2,
    faOlder = 3,
    faOverwrite = 4,
    faSkip = 5,
    faRename = 6,
    faProceed = 7,
    faRetry = 8,
};

// The failure message answers with codes of its own.
enum TFailureAnswer : std::uint8_t {
    fmClosed = 0,  // its close box: taken as abort, so an item that always fails can be left
    fmAbort = 3,
    fmRetry = 4,
    fmIgnore = 5,
};

struct TAttrDateOpt {
    std::uint32_t NewAttr = 0;
    TDateTime CreationTime = 0;  // local time; 0 or less leaves the time as it is
    TDateTime AccessTime = 0;
    TDateTime WriteTime = 0;
    bool ChangeAttr = false;
    bool ChangeDate = false;
    bool SubDirs = false;
};

struct TFileOpOpt {
    std::uint8_t FileDateAns = 0;
    std::uint8_t DirDateAns = 0;
    std::uint8_t DirExistsAns = 0;
    std::uint8_t SameFileAns = 0;
    std::uint8_t SameDirAns = 0;
    std::uint8_t FileExistsAns = 0;
    std::uint8_t NameLenAns = 0;
    std::uint8_t SpecialAttrAns = 0;
    std::uint8_t IgnoreFailures = 0;  // 0, or 5 once "always ignore" was ticked
    std::uint8_t CopyErrAns = 0;
    bool UseRegExp = false;
    bool MatchFlag = false;
    std::string ExcludePattern;
    std::string IncludePattern;
    TAttrDateOpt AttrDate;
};

enum TFileOpMode { fmCopy = 0, fmMove = 1, fmDelete = 2, fmAttrDate = 3 };

// Settings the engine and its prompts read: the default state of the
// same-for-all boxes and the button style of the rename input.
struct TFileOpSettings {
    bool sameNameCheck = false;     // same-name and existing-directory prompts
    bool tooLongNameCheck = false;  // name-length prompt
    bool attrCheck = false;         // read-only/hidden/system confirmation
    bool dateChangeCheck = false;   // timestamp failure prompt
    int buttonChar = 0;             // 1: "&Yes"/"&No", else "&OK"/"&Cancel"
};
