// The dialog builtins: what they pass to the host's dialogs, the settings
// they keep, and how the answers come back into the program.
#include <gtest/gtest.h>

#include <windows.h>

#include "interpreter/vtlfixture.h"
#include "panes/pathutils.h"
#include "support/testsupport.h"

using namespace interpreter;
using namespace kb;

namespace {

// Unlike the archive tests, Run does not require an empty output, because these tests check the
// lines the host echoes for each dialog.
class DialogBuiltins : public TVtlTest {
protected:
    void SetUp() override { Globals(4, 4); }
    void Run(std::initializer_list<TCode> statements)
    {
        host.lines.clear();
        Init(std::vector<TCode>(statements));
    }
    // Stores #_RESULT right after a call, so several calls' results can be checked once the run is
    // over.
    TCode Result(int n) { return SetNum(GN(n), SysNum("#_RESULT")); }
};

}  // namespace

TEST_F(DialogBuiltins, MenuItemsAndAnswers)
{
    // A menu with no items is a script error that ends the run, so the Show after it never runs.
    Run({Call("Menu", {Num(2), Num(3), Str("選択"), List({})}), Show(Str("not reached"))});
    EXPECT_EQ(host.lines, Lines{GrammarError("メニューアイテムが有りません")});

    // The host answers the two menus in turn with 0 and 3, and both come back as #_RESULT.
    host.menuAnswers = {0, 3};
    host.oneKeyMenu = false;
    // SetOneKeyMenu(5) reads back as 1 through GetOneKeyMenu, although the host started with the
    // setting off.
    Run({Call("SetOneKeyMenu", {Num(5)}), Call("GetOneKeyMenu", {GN(2)}),
         Call("Menu", {Num(2), Num(3), Str("選択"), List({Str("a"), Str("b"), Str("c")})}), Result(0),
         Call("Menu", {Num(1), Num(1), Str("t"), List({Str("x"), Str("y"), Str("z")})}), Result(1)});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), 3);
    EXPECT_EQ(G(2), 1);
    ASSERT_EQ(host.menus.size(), 2u);
    EXPECT_EQ(host.menus[0].columns, 2);
    EXPECT_EQ(host.menus[0].rows, 3);
    EXPECT_EQ(host.menus[0].items, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DialogBuiltins, FontsAndPositionRules)
{
    // The text viewer's font is only read here, so it comes back as ＭＳ ゴシック at size 11, with no
    // Set call before it.
    Run({Call("SetMsgBoxFont", {Str("ＭＳ 明朝"), Num(14)}), Call("GetMsgBoxFont", {GS(0), GN(0)}),
         Call("GetTextViewerFont", {GS(1), GN(1)}), Call("SetSplashFont", {Str("Arial"), Num(9)}),
         Call("GetSplashFont", {GS(2), GN(2)})});
    EXPECT_EQ(S(0), "ＭＳ 明朝");
    EXPECT_EQ(G(0), 14);
    EXPECT_EQ(S(1), "ＭＳ ゴシック");
    EXPECT_EQ(G(1), 11);
    EXPECT_EQ(S(2), "Arial");
    EXPECT_EQ(G(2), 9);

    struct TCase {
        const char* set;
        const char* get;
        int mode;
        int result;
    } cases[] = {{"SetMsgBoxPos", "GetMsgBoxPos", 2, 0},
                 {"SetMsgBoxPos", "GetMsgBoxPos", 4, 1},
                 {"SetTextViewerPos", "GetTextViewerPos", 3, 0},
                 {"SetTextViewerPos", "GetTextViewerPos", -1, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.mode));
        // Both placements are reset before every case, so a refused Set reads back the reset
        // values 1, 7 and 8.
        host.placements[0] = host.placements[1] = TVtlPlacement{1, 7, 8};
        Run({Call(c.set, {Num(c.mode), Num(-20), Num(30)}), Result(3), Call(c.get, {GN(0), GN(1), GN(2)})});
        EXPECT_EQ(G(3), c.result);
        EXPECT_EQ(G(0), c.result == 0 ? c.mode : 1);
        EXPECT_EQ(G(1), c.result == 0 ? -20 : 7);
        // An accepted Set keeps negative coordinates such as -20 as they are.
        EXPECT_EQ(G(2), c.result == 0 ? 30 : 8);
    }
}

TEST_F(DialogBuiltins, TextInput)
{
    // The builtin, its extra limit arguments, the host's answer (none means cancelled), and what
    // the host should have received.
    struct TCase {
        const char* builtin;
        std::vector<TCode> limits;
        std::optional<std::string> answer;
        int maxLength;
        bool autoClose, masked;
    } cases[] = {
        {"InputText", {}, "入力された", 0, false, false},
        {"InputText", {}, std::nullopt, 0, false, false},
        {"InputTextEx", {Num(-5), Num(0)}, "a", 0, false, false},
        {"InputTextEx", {Num(0), Num(1)}, "b", 1, true, false},
        {"InputTextEx", {Num(8), Num(2)}, "c", 8, false, false},
        {"InputWithMask", {Num(4), Num(1)}, "pw", 4, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.builtin);
        host.inputs.clear();
        host.inputAnswers = {c.answer};
        std::vector<TCode> args = {GS(0), Str("名前を入力"), Str("入力"), Str("初期値")};
        args.insert(args.end(), c.limits.begin(), c.limits.end());
        // Call takes a fixed list of arguments, so the four-argument and six-argument forms are
        // built separately.
        TCode call = c.limits.empty() ? Call(c.builtin, {args[0], args[1], args[2], args[3]})
                                      : Call(c.builtin, {args[0], args[1], args[2], args[3], args[4], args[5]});
        Run({SetStr(GS(0), Str("元")), call, Result(0)});
        // A cancel gives 0 and leaves the variable at its old value; an answer gives 1 and is
        // written to the variable.
        EXPECT_EQ(G(0), c.answer ? 1 : 0);
        EXPECT_EQ(S(0), c.answer ? *c.answer : "元");
        ASSERT_EQ(host.inputs.size(), 1u);
        EXPECT_EQ(host.inputs[0].prompt, "名前を入力");
        EXPECT_EQ(host.inputs[0].caption, "入力");
        EXPECT_EQ(host.inputs[0].maxLength, c.maxLength);
        EXPECT_EQ(host.inputs[0].closeAtMaxLength, c.autoClose);
        EXPECT_EQ(host.inputs[0].masked, c.masked);
        EXPECT_EQ(host.lines, Lines{"[input 入力] 名前を入力|初期値"});
    }
}

TEST_F(DialogBuiltins, DirectoryInputChecksAndAsksAgain)
{
    TTempDir dir;
    CreateDirectoryA(dir.File("ある").c_str(), nullptr);
    WriteBytes(dir.File("file.txt"), "x");
    struct TCase {
        const char* what;
        int mode;
        std::vector<std::optional<std::string>> answers;
        // The refusal messages the host should show, each followed by another directory dialog.
        Lines messages;  // the refusals shown, in order
        int result;
        std::string written;
    } cases[] = {
        {"mode 0 takes an existing directory, steps resolved", 0, {dir.File("ある\\.\\x\\..")}, {}, 1, dir.File("ある")},
        {"mode 0 refuses a missing one", 0, {dir.File("ない"), std::nullopt}, {"ディレクトリがありません"}, 0, "元"},
        {"mode 1 refuses an existing one and asks again", 1, {dir.File("ある"), dir.File("新しい")},
         {"既に存在します"}, 1, dir.File("新しい")},
        {"a file is refused in every mode", 2, {dir.File("file.txt"), std::nullopt},
         {dir.File("file.txt") + " はファイルです"}, 0, "元"},
        {"mode 2 refuses the network root", 2, {"\\\\", std::nullopt}, {"ディレクトリではありません"}, 0, "元"},
        {"mode 0 takes the network root", 0, {"\\\\"}, {}, 1, "\\\\"},
        {"a mode outside 0..2 ends the builtin", 3, {dir.File("ある")}, {"InputDir Mode Invalid value : 3"}, 0, "元"},
        {"cancelled", 0, {std::nullopt}, {}, 0, "元"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refusal opens the dialog again, so a case lists one answer per dialog, with a
        // cancel to end it where needed.
        host.dirAnswers = {c.answers.begin(), c.answers.end()};
        Run({SetStr(GS(0), Str("元")), Call("InputDir", {GS(0), Str("ラベル"), Str("C:\\"), Num(c.mode)}), Result(0)});
        Lines shown;
        int dialogs = 0;
        for (const std::string& l : host.lines) {
            // Strips the 12-character "[dir error] " prefix, leaving only the message.
            if (l.rfind("[dir error] ", 0) == 0) shown.push_back(l.substr(12));
            if (l.rfind("[dir] ", 0) == 0) ++dialogs;
        }
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(dialogs, static_cast<int>(c.answers.size()));
        EXPECT_EQ(G(0), c.result);
        EXPECT_EQ(S(0), c.written);
        // Every queued answer was consumed, so no dialog was opened more or fewer times than
        // expected.
        EXPECT_TRUE(host.dirAnswers.empty());
    }
    // The refused text comes back as the dialog's initial text.
    host.dirAnswers = {dir.File("ある"), std::nullopt};
    // InputDirSp echoes as a dialog that shows files too; its refused answer becomes the next
    // dialog's initial text.
    Run({Call("InputDirSp", {GS(0), Str("ラベル"), Str("初め"), Num(1)})});
    EXPECT_EQ(host.lines, (Lines{"[dir+files] ラベル|初め", "[dir error] 既に存在します",
                                 "[dir+files] ラベル|" + dir.File("ある")}));
}

TEST_F(DialogBuiltins, SelectDirectory)
{
    host.selectAnswers = {std::string("D:\\選んだ"), std::nullopt};
    // Two calls use the host's two queued answers in turn: a path, then a cancel.
    Run({SetStr(GS(0), Str("元")), Call("SelectDir", {GS(0)}), Result(0), Call("SelectDir", {GS(1)}), Result(1)});
    EXPECT_EQ(S(0), "D:\\選んだ");
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(S(1), "");
    EXPECT_EQ(G(1), 0);
}

TEST_F(DialogBuiltins, TextViewerPassesTextCaptionAndSize)
{
    Run({Call("TextViewer", {Str("本文\r\n二行目"), Str("表示"), Num(320), Num(200)})});
    // The echo shows the size as width x height, and the text's CRLF as \n.
    EXPECT_EQ(host.lines, Lines{"[viewer 表示 320x200] 本文\\n二行目"});
}

TEST_F(DialogBuiltins, SplashWindow)
{
    // Six button strings are one more than allowed, so the run ends with an error before any
    // splash is shown.
    Run({Call("ShowSplash", {Str("m"), Str("c"), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0),
                             List({Str("1"), Str("2"), Str("3"), Str("4"), Str("5"), Str("6")})}),
         Show(Str("not reached"))});
    EXPECT_EQ(host.lines, Lines{GrammarError("文字列が５つを越えています")});
    EXPECT_TRUE(host.splashes.empty());

    // Every splash here has two buttons, so button numbers beyond 2 are out of range in the checks
    // below.
    auto show = [](const char* text) {
        return Call("ShowSplash", {Str(text), Str("待機"), Num(4), Num(6), Num(10), Num(20), Num(100), Num(50), Num(1),
                                   List({Str("&A"), Str("&B")})});
    };
    // A second splash while the first is still open gives -1, and the message read back is the
    // first one's.
    Run({Call("GetSplashState", {GN(3)}), show("最初"), Result(0), show("二番目"), Result(1),
         Call("GetSplashState", {GN(2)}), Call("GetSplashMsg", {GS(0), GN(3), GN(3)})});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), -1);
    EXPECT_EQ(G(2), -1);
    EXPECT_EQ(S(0), "最初");
    ASSERT_EQ(host.splashes.size(), 2u);
    EXPECT_EQ(host.splashes[0].defaultButton, 1);
    EXPECT_EQ(host.splashes[0].minClientWidth, 100);

    // The host's state is set from outside, as if the user had acted on the splash.
    host.splash.state = 2;
    // Buttons 6 and 3 give -2 and -3 and leave the string unchanged, while ClearSplashState makes
    // the state read back as -1.
    Run({Call("GetSplashState", {GN(0)}), Call("ClearSplashState"), Call("GetSplashState", {GN(1)}),
         SetStr(GS(0), Str("keep")), Call("GetSplashBtnMsg", {GS(0), Num(6)}), Result(2),
         Call("GetSplashBtnMsg", {GS(0), Num(3)}), Result(3)});
    EXPECT_EQ(G(0), 2);
    EXPECT_EQ(G(1), -1);
    EXPECT_EQ(G(2), -2);
    EXPECT_EQ(G(3), -3);
    EXPECT_EQ(S(0), "keep");
    Run({Call("SetSplashBtnMsg", {Num(2), Str("止める")}), Result(0), Call("GetSplashBtnMsg", {GS(1), Num(2)}),
         Result(1), Call("SetSplashMsg", {Str("新"), Num(1), Num(2)}), Call("GetSplashMsg", {GS(2), GN(2), GN(3)})});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(S(1), "止める");
    EXPECT_EQ(S(2), "新");
    EXPECT_EQ(G(2), 1);
    EXPECT_EQ(G(3), 2);

    // The first close gives 0 and the second -1; with no splash open the state is -2 and a button
    // query gives -1.
    Run({Call("CloseSplash"), Result(0), Call("CloseSplash"), Result(1), Call("GetSplashState", {GN(2)}),
         SetStr(GS(0), Str("keep")), Call("GetSplashBtnMsg", {GS(0), Num(1)}), Result(3)});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), -1);
    EXPECT_EQ(G(2), -2);
    EXPECT_EQ(G(3), -1);
    EXPECT_EQ(S(0), "keep");
}

TEST_F(DialogBuiltins, SystemChoosersAndAbout)
{
    host.folderAnswers = {std::string("C:\\選んだ"), std::nullopt};
    host.fontAnswers = {TVtlFont{"Arial", 12}, std::nullopt};
    // A cancelled folder choice leaves the variable at "元", and InputFont shows the host the
    // current font and size.
    Run({SetStr(GS(1), Str("元")), Call("InputFolder", {GS(0), Str("フォルダ"), Str("C:\\")}), Result(0),
         Call("InputFolder", {GS(1), Str("t"), Str("")}), Result(1), SetStr(GS(2), Str("ＭＳ ゴシック")),
         SetNum(GN(2), Num(10)), Call("InputFont", {GS(2), GN(2)}), Result(3), Call("About")});
    EXPECT_EQ(S(0), "C:\\選んだ");
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(S(1), "元");
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(S(2), "Arial");
    EXPECT_EQ(G(2), 12);
    EXPECT_EQ(G(3), 1);
    EXPECT_EQ(host.lines, (Lines{"[folder フォルダ] C:\\", "[folder t] ", "[font] ＭＳ ゴシック 10", "[about] "}));
    // A cancelled font choice gives 0 and leaves both the name and the size as they were.
    Run({SetStr(GS(2), Str("keep")), SetNum(GN(2), Num(3)), Call("InputFont", {GS(2), GN(2)}), Result(3)});
    EXPECT_EQ(S(2), "keep");
    EXPECT_EQ(G(2), 3);
    EXPECT_EQ(G(3), 0);
}

namespace {

// A server the cache knows that refuses access until a password was given.
class TLockedServer : public TNetResourceNames {
public:
    // Cleared from the echo hook once the password dialog has been shown, so a later check finds
    // the server open.
    bool locked = true;
    // Knows only \\SRV and gives the path back unchanged as its name.
    bool IsKnownNetPath(std::string_view path, int, std::string& name) const override
    {
        name = std::string(path);
        return path == "\\\\SRV";
    }
    bool RefusesUnauthenticated(std::string_view) const override { return locked; }
    std::string Comment(std::string_view) const override { return {}; }
};

}  // namespace

TEST_F(DialogBuiltins, DirectoryInputAsksForANetworkPassword)
{
    TLockedServer server;
    host.netResources = &server;
    // Refused: the directory dialog opens again.
    host.dirAnswers = {std::string("\\\\SRV"), std::nullopt};
    host.passwordAnswers = {false};
    Run({SetStr(GS(0), Str("元")), Call("InputDir", {GS(0), Str("l"), Str(""), Num(0)}), Result(0)});
    EXPECT_EQ(host.lines, (Lines{"[dir] l|", "[password] \\\\SRV", "[dir] l|\\\\SRV"}));
    EXPECT_EQ(G(0), 0);
    // Accepted: checked again, and a bare server is no directory for mode 2.
    host.dirAnswers = {std::string("\\\\SRV"), std::nullopt};
    host.passwordAnswers = {true};
    // Opens the server as soon as the password dialog is echoed, so the check that follows the
    // accepted password sees access granted.
    host.echo = [&](const std::string& line) {
        if (line.rfind("[password]", 0) == 0) server.locked = false;
    };
    Run({Call("InputDir", {GS(0), Str("l"), Str(""), Num(2)}), Result(0)});
    host.echo = nullptr;
    // With access granted, mode 2 still refuses a bare server name as no directory.
    EXPECT_EQ(host.lines, (Lines{"[dir] l|", "[password] \\\\SRV", "[dir error] ディレクトリではありません", "[dir] l|\\\\SRV"}));
    // An unknown server.
    host.dirAnswers = {std::string("\\\\NONE\\share"), std::nullopt};
    Run({Call("InputDir", {GS(0), Str("l"), Str(""), Num(2)})});
    // A server the cache does not know gets its own refusal right after the first dialog.
    EXPECT_EQ(host.lines[1], "[dir error] サーバーが有りません");
}

TEST_F(DialogBuiltins, PopupMenu)
{
    // An array without text: -1, nothing shown, the run goes on.
    Run({SetNum(GN(0), Num(5)), Call("PopupMenu", {ArrayConst({Str("")}), Num(1), Num(2), Num(0)}), Result(0),
         Show(Str("after"))});
    EXPECT_EQ(G(0), -1);
    EXPECT_EQ(host.lines, Lines{"[out] after"});
    host.popupAnswers = {2};
    Run({Call("PopupMenu", {ArrayConst({Str("開く"), Str("-"), Str("閉じる")}), Num(10), Num(20), Num(1)}), Result(0)});
    EXPECT_EQ(G(0), 2);
    // The host sees the position, the last argument 1 shown as auto, and every item, "-" included,
    // each followed by \n.
    EXPECT_EQ(host.lines, Lines{"[popup 10,20 auto] 開く\\n-\\n閉じる\\n"});
}
