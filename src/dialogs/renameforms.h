#pragma once
// The two renaming dialogs: TSimpleRenForm ("ファイルのリネーム") asks for
// each new name in turn, TRegRenForm ("ファイルのリネーム(正規表現)")
// renames the whole list by one substitution, one name per posted message
// so that Cancel can stop it between names. The renaming itself is
// renaming.h's; the file system comes from the caller.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/renaming.h"
#include "platform/awkstr.h"
#include "platform/ui/controls.h"

struct TRenameRequest {
    std::vector<std::string> names;  // without directory
    std::string dir;                 // ends with "\"
    bool shortNamesOnly = false;     // an 8.3-only volume
    int limit = 259;                 // longest new name in bytes
    int buttonStyle = 0;
};

class TSimpleRenForm : public TForm {
public:
    TSimpleRenForm(const TRenameRequest& request, TRenameFs& fs) : request_(request), fs_(fs) {}
    ~TSimpleRenForm() override;
    void Build(HWND owner);
    // False when cancelled (or nothing to rename); names renamed so far stay.
    bool Execute();
    int Renamed = 0;

    HWND OldNameEdit() const { return old_->Handle(); }
    HWND NewNameEdit() const { return new_->Handle(); }
    HWND MessageLine() const { return message_->Handle(); }
    HWND OkButton() const { return ok_->Handle(); }
    HWND SkipButton() const { return skip_->Handle(); }

private:
    bool Hooked(MSG& msg);
    void Show(std::size_t index);
    void Ok();
    void Next();

    TRenameRequest request_;
    TRenameFs& fs_;
    std::size_t index_ = 0;
    std::unique_ptr<TWindow> oldLabel_, old_, new_, message_;
    std::unique_ptr<TButton> ok_, cancel_, skip_;
    HFONT font_ = nullptr;
};

class TRegRenForm : public TForm {
public:
    TRegRenForm(const TRenameRequest& request, TRenameFs& fs) : request_(request), fs_(fs) {}
    ~TRegRenForm() override;
    void Build(HWND owner);
    // True when every name was processed.
    bool Execute();
    // Messages (a failure, refused names, a bad pattern); a message box
    // unless replaced (tests).
    std::function<void(const std::string&)> ShowMessage;
    std::vector<TRegRenameResult> Results;

    HWND PatternEdit() const { return pattern_->Handle(); }
    HWND ReplacementEdit() const { return replacement_->Handle(); }
    HWND IgnoreCaseBox() const { return ignoreCase_->Handle(); }
    HWND OkButton() const { return ok_->Handle(); }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Hooked(MSG& msg);
    void Start();
    void Step();
    void Say(const std::string& text);

    TRenameRequest request_;
    TRenameFs& fs_;
    TAWKStr matcher_;
    std::size_t next_ = 0;
    bool started_ = false;
    bool refused_ = false;
    std::unique_ptr<TWindow> patternLabel_, pattern_, replacementLabel_, replacement_, ignoreCase_;
    std::unique_ptr<TButton> ok_, cancel_;
    HFONT font_ = nullptr;
};

// "名前が長すぎます" and the first message of the simple rename.
inline constexpr char kNameTooLongText[] = "名前が長すぎます";
inline constexpr char kEnterNewNameText[] = "新しい名前を入れてください";
