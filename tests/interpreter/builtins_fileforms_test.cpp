// The interactive file builtins on the active pane's targets, on the
// recording host: which entries they hand to the engine (recorded, not
// run), what they ask first, and what refuses or stops them.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <optional>

#include "interpreter/panelist.h"
#include "interpreter/vtlfixture.h"
#include "panes/pathutils.h"
#include "support/testsupport.h"

using namespace interpreter;
using namespace kb;

namespace {

// The forms as lines: "[rename] a|b in DIR fat=0 limit=N buttons=B regex=R",
// "[attr] a|b on FS", "[shell 3] a|b > to", "[label]".
class TRecordedFileForms : public TVtlFileForms {
public:
    // Window 2 reads facts[1] and every other window number reads facts[0]. The tests change these
    // entries to hide a pane, to turn its listing off, or to move it to another directory or file
    // system.
    TVtlPaneFacts facts[2];
    // Each form call appends one line in the formats above. Run clears this before every program,
    // so an expectation sees only that program's calls.
    std::vector<std::string> lines;
    // Empty means the attribute dialog is cancelled. A value is copied into the caller's choice
    // and reported as confirmed.
    std::optional<TAttrDateOpt> attrAnswer;
    // Every ShellOperation returns this. A nonzero value makes each shell call fail, which lets
    // ShellRename's stop-on-failure be seen.
    int shellResult = 0;

    TVtlPaneFacts PaneFacts(int window) override { return facts[window == 2 ? 1 : 0]; }
    void RenameNames(const std::vector<std::string>& names, const std::string& dir, bool shortNamesOnly, int limit,
                     int buttonStyle, bool regularExpression) override
    {
        // The two booleans go through std::to_string, so they print as 0 or 1, as in "fat=1 ...
        // regex=1".
        lines.push_back("[rename] " + Join(names) + " in " + dir + " fat=" + std::to_string(shortNamesOnly) +
                        " limit=" + std::to_string(limit) + " buttons=" + std::to_string(buttonStyle) +
                        " regex=" + std::to_string(regularExpression));
    }
    // Only the file names of the entries are recorded, not their folders; the int argument is
    // ignored.
    bool AskAttrDate(const std::vector<TFileInfo>& entries, const std::string& fileSystem, int,
                     TAttrDateOpt& choice) override
    {
        std::vector<std::string> names;
        for (const TFileInfo& e : entries) names.push_back(e.FileName());
        lines.push_back("[attr] " + Join(names) + " on " + fileSystem);
        // On cancel, choice is left as the caller passed it.
        if (attrAnswer) choice = *attrAnswer;
        return attrAnswer.has_value();
    }
    int ShellOperation(unsigned func, const std::vector<std::string>& paths, const std::string& to) override
    {
        // The destination is written only when it is nonempty, so an FO_DELETE line ends with its
        // last path.
        lines.push_back("[shell " + std::to_string(func) + "] " + Join(paths) + (to.empty() ? "" : " > " + to));
        return shellResult;
    }
    void VolumeLabelChanged() override { lines.push_back("[label]"); }

private:
    static std::string Join(const std::vector<std::string>& v)
    {
        std::string s;
        // The bar goes in front of every name after the first. An empty vector gives an empty
        // string.
        for (const std::string& x : v) s += (s.empty() ? "" : "|") + x;
        return s;
    }
};

// Runs programs against the recording host, with pane1 listing the test folder and the recording
// forms installed.
class FileForms : public TVtlTest {
protected:
    TTempDir dir;
    TRecordedFileForms forms;

    // The case loop in WhatStopsCopyBeforeTheEngine calls this again to restore the facts, the
    // listing and the marks before each case. The temporary folder and the files already made in
    // it stay.
    void SetUp() override
    {
        // Without this pointer the form builtins are undefined. The last test depends on that when
        // it sets the pointer to null.
        host.fileForms = &forms;
        // Window 1 lists the test folder; window 2 another folder.
        CreateDirectoryA(dir.File("other").c_str(), nullptr);
        // The directory here carries the trailing backslash, the same form as the paths the engine
        // lines expect.
        forms.facts[0] = {true, true, D(), "NTFS"};
        forms.facts[1] = {true, true, D() + "other\\", "NTFS"};
        host.pane1.SetLocation(dir.Path());
        // The listing holds ".", "..", the directory "sub" and two files. The directory comes
        // first in the listing, so it comes first among the targets.
        ShowPaneList(host.pane1, ".\t0\tD\t2020/01/01 00:00:00\n"
                                 "..\t0\tD\t2020/01/01 00:00:00\n"
                                 "sub\t0\tD\t2020/01/01 00:00:00\n"
                                 "a.txt\t1\t\t2020/01/01 00:00:00\n"
                                 "表ソ.txt\t1\t\t2020/01/01 00:00:00\n");
    }
    // forms is a member of the fixture, so the host must not keep pointing at it after the test.
    void TearDown() override { host.fileForms = nullptr; }

    std::string D() const { return dir.Path() + "\\"; }
    // Exact, case-sensitive search through pane1's entries; returns -1 when no entry has the name.
    int IndexOf(const std::string& name)
    {
        for (int i = 0; i < host.pane1.EntryCount(); ++i)
            if (host.pane1.EntryAt(i)->FileName() == name) return i;
        return -1;
    }
    // This only sets marks. Marks made earlier, for example by a previous call, stay set.
    void Mark(std::initializer_list<const char*> names)
    {
        for (const char* n : names) host.pane1.SetMark(IndexOf(n), true);
    }
    // Clears the host's output and the recorded form lines, then returns only what this program
    // printed.
    Lines Run(const std::vector<TCode>& statements)
    {
        host.lines.clear();
        forms.lines.clear();
        return Init(statements);
    }
};

TEST_F(FileForms, CopyAndMoveAskForTheDestinationAndHandTheTargetsToTheEngine)
{
    // Marked in the order 表ソ, sub, but the engine receives sub first: targets follow the listing
    // order, not the marking order.
    Mark({"表ソ.txt", "sub"});
    // The other pane's directory is offered; an existing answer goes through.
    host.dirAnswers.push_back(D() + "other");
    // CopyEx's second argument appears as start=1. The dialog is prefilled with the other pane's
    // directory.
    EXPECT_EQ(Run({Call("CopyEx", {Num(0), Num(1)})}),
              Lines({"[dir] コピー先のディレクトリ|" + D() + "other\\",
                     "[CopyFiles] " + D() + "sub|" + D() + "表ソ.txt > " + D() + "other\\ start=1 buttons=0"}));
    // A destination that does not exist is made once the user agrees.
    host.dirAnswers.push_back(D() + "new\\deep");
    // Answer 1 accepts the offer to create the missing directory.
    host.answers.push_back(1);
    // With only one argument, MoveEx passes start=0.
    EXPECT_EQ(Run({Call("MoveEx", {Num(0)})}),
              Lines({"[dir] 移動先のディレクトリ|" + D() + "other\\",
                     "[移動] ディレクトリが存在しません。作成しますか？\\n\\n" + D() + "new\\deep",
                     "[MoveFiles] " + D() + "sub|" + D() + "表ソ.txt > " + D() + "new\\deep\\ start=0 buttons=0"}));
    // Both levels, new and new\deep, were created.
    EXPECT_TRUE(DirectoryExists(D() + "new\\deep"));
    ASSERT_EQ(host.boxes.size(), 1u);
    // With the default button style, the creation prompt shows OK and CANCEL. The next test sets
    // buttonChar to 1 and expects YES as the first button.
    EXPECT_EQ(host.boxes[0].buttons, (std::vector<std::string>{"&OK", "&CANCEL"}));
    // A plain copy or move carries no mask filter and no attribute change.
    EXPECT_FALSE(host.fileOps.lastOpt.MatchFlag || host.fileOps.lastOpt.AttrDate.ChangeAttr);
}

TEST_F(FileForms, WhatStopsCopyBeforeTheEngine)
{
    // With this setting, any prompt a case shows must have &YES as its first button, as checked
    // after the run.
    host.fileOps.settings.buttonChar = 1;
    struct TCase {
        const char* name;
        std::function<void()> arrange;
        Lines expected;  // "@" for the test folder
    };
    const std::vector<TCase> cases = {
        {"the destination dialog cancelled",
         [&] { host.dirAnswers.push_back(std::nullopt); },
         {"[dir] コピー先のディレクトリ|@other\\"}},
        {"a missing destination not to be made",
         [&] {
             // Answer 2 declines the creation, so nothing is made and the engine is never called.
             host.dirAnswers.push_back(D() + "nowhere");
             host.answers.push_back(2);
         },
         {"[dir] コピー先のディレクトリ|@other\\", "[コピー] ディレクトリが存在しません。作成しますか？\\n\\n@nowhere"}},
        {"a destination that cannot be made",
         [&] {
             // A regular file named "file" makes file\x impossible to create, so the prompt is
             // followed by the error box.
             WriteBytes(dir.File("file"), "");
             host.dirAnswers.push_back(D() + "file\\x");
         },
         {"[dir] コピー先のディレクトリ|@other\\", "[コピー] ディレクトリが存在しません。作成しますか？\\n\\n@file\\x",
          "[Velkano] ディレクトリが作れませんでした\\n@file\\x"}},
        {"only the other pane hidden: its own directory offered",
         [&] {
             // With only the other pane hidden, the dialog offers the active pane's own directory
             // instead.
             forms.facts[1].shown = false;
             host.dirAnswers.push_back(std::nullopt);
         },
         {"[dir] コピー先のディレクトリ|@"}},
        {"a pane that is no listing", [&] { forms.facts[0].listing = false; }, {}},
        {"the cursor on \"..\" and nothing marked",
         [&] {
             // With a.txt unmarked and the cursor on "..", there is no target, so nothing is asked
             // at all.
             host.pane1.SetMark(IndexOf("a.txt"), false);
             host.pane1.SetItemIndex(IndexOf(".."));
         },
         {}},
    };
    for (const TCase& c : cases) {
        // SetUp runs again before each case, because cases change the facts, the marks and the
        // cursor.
        SetUp();
        Mark({"a.txt"});
        c.arrange();
        Lines expected;
        for (std::string line : c.expected) {
            // Each "@" is replaced in place by the folder with its backslash, e.g. "@other\\"
            // becomes D() + "other\\".
            for (std::size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at + 1))
                line.replace(at, 1, D());
            expected.push_back(line);
        }
        EXPECT_EQ(Run({Call("CopyEx", {Num(0), Num(0)})}), expected) << c.name;
        // No case may create "nowhere". The declined case is the one that could.
        EXPECT_FALSE(DirectoryExists(D() + "nowhere")) << c.name;
        if (!host.boxes.empty()) {
            EXPECT_EQ(host.boxes.back().buttons[0], "&YES") << c.name;
        }
    }
}

TEST_F(FileForms, ARecycleBinPaneIsRefusedWhileProtected)
{
    Mark({"a.txt"});
    // The recycle bin is recognised from the pane's directory alone; no such folder is needed on
    // disk.
    forms.facts[0].dir = "C:\\RECYCLED\\";
    EXPECT_EQ(Run({Call("DeleteEx", {})}), Lines({"[Velkano] ごみ箱は操作対象になりません"}));
    // With protection off, the same delete reaches the engine with the path built from that
    // directory.
    host.fileOps.protectDustBox = false;
    EXPECT_EQ(Run({Call("DeleteEx", {})}), Lines({"[DeleteFiles] C:\\RECYCLED\\a.txt start=0 buttons=0"}));
}

TEST_F(FileForms, DeleteRecycleRenameAndAttributesOfTheTargets)
{
    Mark({"a.txt", "表ソ.txt"});
    // With buttonChar 1, every engine line below carries buttons=1.
    host.fileOps.settings.buttonChar = 1;
    const std::string both = D() + "a.txt|" + D() + "表ソ.txt";
    EXPECT_EQ(Run({Call("DeleteEx", {})}), Lines({"[DeleteFiles] " + both + " start=0 buttons=1"}));

    // DustBoxEx goes to the shell as FO_DELETE with the full paths, not to the engine, so the host
    // prints nothing.
    Run({Call("DustBoxEx", {})});
    EXPECT_EQ(forms.lines, Lines({"[shell " + std::to_string(FO_DELETE) + "] " + both}));
    EXPECT_TRUE(host.lines.empty());

    // The name limit: 12 on a short-name volume, else what the folder leaves.
    Run({Call("RenameEx", {})});
    // On NTFS the limit is 259 minus the length of the folder path. For example, a 40-character
    // D() gives limit=219.
    EXPECT_EQ(forms.lines, Lines({"[rename] a.txt|表ソ.txt in " + D() + " fat=0 limit=" +
                                  std::to_string(259 - static_cast<int>(D().size())) + " buttons=1 regex=0"}));
    // On FAT the limit is 12, whatever the folder's length, and fat=1. RenameRegEx also sets
    // regex=1.
    forms.facts[0].fileSystem = "FAT";
    Run({Call("RenameRegEx", {})});
    EXPECT_EQ(forms.lines, Lines({"[rename] a.txt|表ソ.txt in " + D() + " fat=1 limit=12 buttons=1 regex=1"}));

    // Cancelled: nothing; confirmed: the choice goes to the engine, started at once.
    EXPECT_EQ(Run({Call("AttrEx", {})}), Lines{});
    EXPECT_EQ(forms.lines, Lines({"[attr] a.txt|表ソ.txt on FAT"}));
    TAttrDateOpt choice;
    choice.NewAttr = FILE_ATTRIBUTE_READONLY;
    choice.ChangeAttr = true;
    forms.attrAnswer = choice;
    // A confirmed choice starts the engine at once (start=1) and is stored whole in the engine's
    // options.
    EXPECT_EQ(Run({Call("AttrEx", {})}), Lines({"[ChangeAttrDate] " + both + " start=1 buttons=1"}));
    EXPECT_TRUE(host.fileOps.lastOpt.AttrDate.ChangeAttr);
    // NewAttr is a 32-bit unsigned field, hence the cast of the Windows constant.
    EXPECT_EQ(host.fileOps.lastOpt.AttrDate.NewAttr, static_cast<std::uint32_t>(FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(host.fileOps.lastOpt.AttrDate.ChangeDate);
}

TEST_F(FileForms, ShellRecycleAndRenameOfPathLines)
{
    // Real files are needed: the path-line builtins drop any line that names nothing on disk.
    WriteBytes(dir.File("a.txt"), "a");
    WriteBytes(dir.File("表ソ.txt"), "b");
    // Lines naming nothing are left out; none left: nothing at all.
    Run({Call("DustBoxEx2", {Str(D() + "a.txt\r\n" + D() + "gone.txt\r\n\r\n" + D() + "表ソ.txt")})});
    EXPECT_EQ(forms.lines, Lines({"[shell " + std::to_string(FO_DELETE) + "] " + D() + "a.txt|" + D() + "表ソ.txt"}));
    // When every line is dropped, ShellOperation is not called at all.
    Run({Call("DustBoxEx2", {Str(D() + "gone.txt")})});
    EXPECT_TRUE(forms.lines.empty());
    // Pairs: a bare new name stays in its folder; a failure ends the list.
    forms.shellResult = 183;
    // The first pair is skipped because its source is missing. 能.txt is placed in 表ソ.txt's folder.
    // That rename fails, so the a.txt to b.txt pair is never tried.
    Run({Call("ShellRename", {Str(D() + "gone.txt\r\nx.txt\r\n" + D() + "表ソ.txt\r\n能.txt\r\n" + D() +
                                  "a.txt\r\nb.txt")})});
    EXPECT_EQ(forms.lines, Lines({"[shell " + std::to_string(FO_RENAME) + "] " + D() + "表ソ.txt > " + D() + "能.txt"}));
}

TEST_F(FileForms, MkDirExAsksUntilANameAndMakesEveryParent)
{
    // An empty answer asks again. The relative answer then creates both levels. The trailing
    // nullopt is never consumed.
    host.dirAnswers = {std::string(), std::string("新\\表ソ"), std::nullopt};
    // The first prompt is prefilled with the pane's folder. The repeated prompt after the empty
    // answer starts blank.
    EXPECT_EQ(Run({Call("MkDirEx", {Num(0)})}),
              Lines({"[dir+files] 作成するディレクトリ名|" + D(), "[dir+files] 作成するディレクトリ名|"}));
    EXPECT_TRUE(DirectoryExists(D() + "新\\表ソ"));
    // A directory that cannot be made is said so.
    WriteBytes(dir.File("file"), "");
    host.dirAnswers = {D() + "file\\x"};
    // The regular file "file" blocks the path, so creation fails and the failure box is shown.
    EXPECT_EQ(Run({Call("MkDirEx", {Num(1)})}),
              Lines({"[dir+files] 作成するディレクトリ名|" + D(), "[Velkano] 作成に失敗しました"}));
    // Cancelled at once: nothing.
    host.dirAnswers = {std::nullopt};
    EXPECT_EQ(Run({Call("MkDirEx", {Num(0)})}), Lines({"[dir+files] 作成するディレクトリ名|" + D()}));
}

TEST_F(FileForms, WithoutTheMainWindowsFormsTheyAreUndefinedAndABadDriveIsMinusOne)
{
    // Without forms, these builtins are undefined. The grammar error names each one by its builtin
    // id as eight hex digits.
    host.fileForms = nullptr;
    const std::vector<std::pair<TCode, std::string>> calls = {
        {Call("CopyEx", {Num(0), Num(0)}), "CopyEx"},
        {Call("RenameRegEx", {}), "RenameRegEx"},
        {Call("AttrEx", {}), "AttrEx"},
        {Call("DustBoxEx2", {Str("")}), "DustBoxEx2"},
    };
    // Each call runs as its own program, so every builtin's error is checked on its own.
    for (const auto& [call, name] : calls)
        EXPECT_EQ(Run({call}),
                  Lines{GrammarError("未定義の手続き文 : " + Hex8(bc::FindBuiltin(bc::TBuiltinKind::SysProc, name)->id))})
            << name;
    // One numeric global is needed to hold #_RESULT.
    Globals(1);
    // A path on a drive letter the test expects to be absent makes SetVolumeName report -1. This
    // builtin still works without forms.
    Run({Call("SetVolumeName", {Str("Q:\\nothing"), Str("x")}), SetNum(GN(0), SysNum("#_RESULT"))});
    EXPECT_EQ(G(0), -1);
}

}  // namespace
