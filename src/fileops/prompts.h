#pragma once
// The questions the file operations ask: what each prompt shows and which
// answer each of its buttons gives, as data the window layer builds its
// forms from, and the interface through which the engine asks them.

#include <string>
#include <vector>

#include "fileops/filesystem.h"

enum TPromptKind {
    pkSameFile,    // a file of the target name exists
    pkName,        // existing file or directory of the target name, name too long, not 8.3
    pkCheckAttr,   // read-only, hidden or system item to move or delete
    pkCopyError,   // copying a file failed
    pkDateChange,  // setting timestamps failed
    pkFailure,     // moving, deleting or changing attributes failed
};

struct TPromptButton {
    std::string caption;
    int answer;
};

// How one prompt looks and answers.
struct TPromptSpec {
    std::string caption;
    std::string designedCaption;  // the caption at design time (shown when caption is empty)
    std::vector<TPromptButton> buttons;  // left to right
    int focus = 0;                        // index of the button with the initial focus
    std::string boxCaption;               // the same-for-all box; empty: none
    int escAnswer = 1;
    int closeAnswer = 1;  // its close box
    bool boxOnlyWithSkip = false;  // the box counts as ticked only with the answer 5
    bool centredOnScreen = false;
};

// The prompt of a kind; isMove chooses the move form of the same-name and
// read-only/hidden/system prompts.
TPromptSpec PromptSpec(TPromptKind kind, bool isMove = false);

// Row labels of the same-name prompt.
const char* SameFileSourceLabel(bool isMove);  // "コピー元" / "移動元"
const char* SameFileTargetLabel(bool isMove);  // "コピー先" / "移動先"

// One row of the same-name prompt: size ("%17.n" and "Byte"), last-write
// date "YYYY/MM/DD" and time "HH:NN:SS" in local time, and the letters
// R, H, S, A (a blank for an attribute not set).
struct TSameFileRow {
    std::string size, date, time, attr;
};
TSameFileRow SameFileRow(const TFileFacts& facts);

struct TPromptRequest {
    TPromptKind kind = pkName;
    bool isMove = false;
    std::string message;  // pkName: which conflict; pkCopyError, pkDateChange, pkFailure: the error text
    std::string path;     // the item (source path of the same-name prompt)
    std::string targetName, targetDir;  // pkSameFile
    TFileFacts source, target;          // pkSameFile
    DWORD attr = 0;                     // pkCheckAttr
    std::string caption;                // pkFailure: "移動", "削除" or "属性変更"
    bool sameForAll = false;            // the box's state at start
};

struct TPromptReply {
    int answer = 1;
    bool sameForAll = false;  // the box's state at the end (pkFailure: "always ignore")
};

// The one-line input (also asked by other parts of the program): Enter
// closes it with OK only when the text is not empty, Esc cancels.
struct TNameInput {
    std::string caption, label, initial;
    int maxLength = 0;
    int buttonStyle = 0;       // 1: "&Yes"/"&No", else "&OK"/"&Cancel"
    bool masked = false;       // shown as "*"
    bool closeAtMax = false;   // closes by itself when the text reaches maxLength
};
const char* InputOkCaption(int buttonStyle);
const char* InputCancelCaption(int buttonStyle);
inline bool InputEnterCloses(const std::string& text) { return !text.empty(); }

class TFileOpPrompts {
public:
    virtual ~TFileOpPrompts() = default;
    virtual TPromptReply Ask(const TPromptRequest& request) = 0;
    // False when cancelled.
    virtual bool InputName(const TNameInput& input, std::string& text) = 0;
    // A plain message box.
    virtual void Message(const std::string& text) = 0;
};

// Texts of the engine's messages.
namespace fotext {
inline constexpr const char* SameNameFile = "同名のファイルがあります";
inline constexpr const char* SameNameDir = "同名のディレクトリがあります";
inline constexpr const char* NameTooLong = "名前が長すぎます";
inline constexpr const char* Not83 = "8.3形式の名前ではありません";
inline constexpr const char* TooDeep = "ディレクトリが深すぎます";
inline constexpr const char* EndlessCopy = "無限コピーになるのでスキップします";
inline constexpr const char* EndlessMove = "無限移動になるのでスキップします";
inline constexpr const char* DeleteFailed = "削除失敗";
inline constexpr const char* NoFacts = "タイムスタンプと属性の取得に失敗しました";
inline constexpr const char* DateFailed = "タイムスタンプの変更に失敗しました";
inline constexpr const char* AttrFailed = "の属性変更に失敗しました";
inline constexpr const char* CannotMove = "が移動できない(";
inline constexpr const char* CannotDelete = "が削除できない(";
inline constexpr const char* Continue = "続行する？";
inline constexpr const char* SameFile = "コピー元と同じファイルなのでスキップします";
inline constexpr const char* DirLink = "ディレクトリへのリンクはコピーしません";
inline constexpr const char* Done = "終了しました";
inline constexpr const char* UserStop = "ユーザー要求により中断しました";
inline constexpr const char* Aborted = "中止しました";
}  // namespace fotext
