// The shell, icon, media and network builtins: their arguments as the
// shell part receives them, the refusals that make no call, and #_RESULT.
#include <gtest/gtest.h>

#include <windows.h>

#include "interpreter/vtlfixture.h"
#include "panes/pathutils.h"

using namespace interpreter;
using namespace kb;

namespace {

// Every call as one line; answers set by the test.
class TRecordedShell : public TVtlShell {
public:
    std::vector<std::string> calls;
    // Answer of ContextMenu and ContextCommand; the builtins turn true into #_RESULT 0 and false
    // into 1.
    bool menuRan = true;
    // Returned by every media and network call and copied into #_RESULT by the builtin, even -1
    // from Format.
    int answer = 0;
    int limit = 3000, min = 300;
    bool overlay = false;
    // Indexed by window - 1, so only windows 1 and 2 have an entry; GetShowIcon answers 255 for
    // window 0 or 3 in the icon test.
    int icons[2] = {0, 1};
    // Filled only by RefreshNetError; the builtins read it back as #_NETERROR, $_NETERRORMSG and
    // $_NETERRORPROVIDER.
    TVtlNetError netError;

    static std::string Joined(const std::vector<std::string>& paths)
    {
        std::string s;
        // A separator is added only after a nonempty prefix, so a call with one path records that
        // path alone.
        for (const std::string& p : paths) s += (s.empty() ? "" : "|") + p;
        return s;
    }
    bool ContextMenu(const std::vector<std::string>& paths, int x, int y, unsigned flags) override
    {
        calls.push_back("menu " + Joined(paths) + " " + std::to_string(x) + "," + std::to_string(y) + " flags " +
                        std::to_string(flags));
        return menuRan;
    }
    bool ContextCommand(const std::vector<std::string>& paths, int command) override
    {
        calls.push_back("command " + std::to_string(command) + " " + Joined(paths));
        return menuRan;
    }
    void IconCacheValues(int& l, int& m) override { l = limit, m = min; }
    void SetIconCacheValues(int l, int m) override { calls.push_back("limits " + std::to_string(l) + " " + std::to_string(m)); }
    void ClearIconCache(int bits) override { calls.push_back("clear " + std::to_string(bits)); }
    bool IconOverlay() override { return overlay; }
    void SetIconOverlay(bool on) override { calls.push_back(on ? "overlay on" : "overlay off"); }
    int ShowIcon(int window) override { return icons[window - 1]; }
    void SetShowIcon(int window, int code) override
    {
        calls.push_back("showicon " + std::to_string(window) + " " + std::to_string(code));
    }
    int EjectMedium(char letter, bool force) override
    {
        calls.push_back(std::string(force ? "force eject " : "eject ") + letter);
        return answer;
    }
    int CloseTray(char letter) override
    {
        calls.push_back(std::string("load ") + letter);
        return answer;
    }
    int FormatDrive() override
    {
        calls.push_back("format");
        return answer;
    }
    int NetworkDialog(bool connect, bool printers) override
    {
        calls.push_back(std::string(connect ? "connect" : "disconnect") + (printers ? " printers" : " drives"));
        return answer;
    }
    int AddConnection(const std::string& local, const std::string& remote, const std::string& user,
                      const std::string& password, bool nilPassword, bool persistent) override
    {
        calls.push_back("add [" + local + "] " + remote + " " + user + "/" + password + (nilPassword ? " nil" : "") +
                        (persistent ? " persistent" : ""));
        return answer;
    }
    int CancelConnection(const std::string& name, bool remember, bool force) override
    {
        calls.push_back("cancel " + name + (remember ? " remember" : "") + (force ? " force" : ""));
        return answer;
    }
    int UpdateNetwork() override
    {
        calls.push_back("update");
        return answer;
    }
    const TVtlNetError& NetError() override { return netError; }
    void RefreshNetError() override
    {
        calls.push_back("refresh");
        // The code 50 and the two texts become visible only after the builtin asks for a refresh,
        // and TheExtendedErrorFillsTheNetworkErrorRecord shows it asking only after
        // ERROR_EXTENDED_ERROR.
        netError = {50, "プロバイダのエラー", "Fake Network"};
    }
};

// Servers and shares as the network enumeration listed them.
class TListedNetwork : public TNetResourceNames {
public:
    std::vector<std::string> names{"\\\\SRV", "\\\\SRV\\DOCS", "\\\\LOCKED"};
    bool IsKnownNetPath(std::string_view path, int, std::string& name) const override
    {
        // Matches without regard to case and hands back the listed spelling, so a query for \\srv
        // finds the listed \\SRV.
        for (const std::string& n : names)
            if (_stricmp(n.c_str(), std::string(path).c_str()) == 0) {
                name = n;
                return true;
            }
        return false;
    }
    // Only \\LOCKED refuses unauthenticated access, which makes IsNeedPassword true for that name
    // alone.
    bool RefusesUnauthenticated(std::string_view server) const override { return _stricmp(std::string(server).c_str(), "\\\\LOCKED") == 0; }
    std::string Comment(std::string_view) const override { return {}; }
};

class ShellBuiltins : public TVtlTest {
protected:
    TRecordedShell shell;
    void SetUp() override
    {
        Globals(4, 3);
        host.shell = &shell;
    }
    void Run(std::vector<TCode> statements)
    {
        host.lines.clear();
        shell.calls.clear();
        Init(statements);
    }
    TCode Result(int n) { return SetNum(GN(n), SysNum("#_RESULT")); }
    // Turns a condition into 1 or 0 in #gN, so the outcome of a condition can be checked like any
    // number.
    TCode Holds(int n, const TCode& term)
    {
        return IfElse(Cond({term}), Block({SetNum(GN(n), Num(1))}), Block({SetNum(GN(n), Num(0))}));
    }
};

}  // namespace

TEST_F(ShellBuiltins, WithoutAShellPartEachReportsItselfUndefined)
{
    // With no shell part, each sampled builtin must answer with one undefined-procedure line
    // instead of calling anything.
    host.shell = nullptr;
    for (const TCode& call : {Call("ContextCmd", {Str("C:\\a.txt"), Num(4)}), Call("Eject", {Str("E")}),
                              Call("UpdateNetwork"), Call("SetShowIconEx", {Num(1)})}) {
        host.lines.clear();
        const std::vector<std::string> lines = Init({call});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("未定義の手続き文 : "), std::string::npos) << lines[0];
    }
}

TEST_F(ShellBuiltins, ContextMenuTakesOnePathALineAndAnswersZeroWhenACommandRan)
{
    // The text holds one path per line, and the blank line and the final line break add no empty
    // path, so two paths arrive. ContextMenu sends flags 4 itself, while ContextMenuEx forwards
    // its fourth argument, 0x104, recorded as 260.
    Run({Call("ContextMenu", {Str("C:\\w\\a.txt\r\n\r\nD:\\x\\b.txt\r\n"), Num(10), Num(20)}), Result(0),
         Call("ContextMenuEx", {Str("C:\\w\\a.txt"), Num(-5), Num(7), Num(0x104)}), Result(1)});
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"menu C:\\w\\a.txt|D:\\x\\b.txt 10,20 flags 4",
                                                      "menu C:\\w\\a.txt -5,7 flags 260"}));
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), 0);
    shell.menuRan = false;
    Run({Call("ContextMenu", {Str("C:\\w\\a.txt"), Num(1), Num(1)}), Result(0)});
    EXPECT_EQ(G(0), 1);
}

TEST_F(ShellBuiltins, ContextCmdRunsOnlyTheSixCommands)
{
    struct TCase {
        std::int64_t command;
        bool called;
        std::int64_t result;
    };
    // Commands 0 through 5 reach the shell, and 6, -1 and 0x100000001 are refused with #_RESULT 1.
    // The last value's low 32 bits are 1, so it is refused only because the whole 64-bit value is
    // checked.
    for (const TCase c : {TCase{0, true, 0}, TCase{5, true, 0}, TCase{6, false, 1}, TCase{-1, false, 1},
                          TCase{0x100000001LL, false, 1}}) {
        SCOPED_TRACE(c.command);
        Run({Call("ContextCmd", {Str("C:\\w\\a.txt\r\nC:\\w\\b.txt"), Num(c.command)}), Result(0)});
        EXPECT_EQ(shell.calls.size(), c.called ? 1u : 0u);
        if (c.called) EXPECT_EQ(shell.calls[0], "command " + std::to_string(c.command) + " C:\\w\\a.txt|C:\\w\\b.txt");
        EXPECT_EQ(G(0), c.result);
    }
    // A command that did not run also yields 1, the same value as a refusal.
    shell.menuRan = false;
    Run({Call("ContextCmd", {Str("C:\\w\\a.txt"), Num(1)}), Result(0)});
    EXPECT_EQ(G(0), 1);
}

TEST_F(ShellBuiltins, IconSettingsIgnoreBadCodesAndWindows)
{
    shell.limit = 80;
    shell.min = 50;
    shell.overlay = true;
    // GetShowIcon takes the variable, then the window: window 2 reads icons[1], which is 1.
    // GetShowIconEx turns overlay true into 1.
    Run({Call("GetIconCacheValues", {GN(0), GN(1)}), Call("GetShowIcon", {GN(2), Num(2)}),
         Call("GetShowIconEx", {GN(3)})});
    EXPECT_EQ(G(0), 80);
    EXPECT_EQ(G(1), 50);
    EXPECT_EQ(G(2), 1);
    EXPECT_EQ(G(3), 1);
    Run({Call("GetShowIcon", {GN(0), Num(3)}), Call("GetShowIcon", {GN(1), Num(0)})});
    EXPECT_EQ(G(0), 255);
    EXPECT_EQ(G(1), 255);
    // SetShowIcon takes the code first and the window second: (2, 1) records showicon 1 2 and (0,
    // 2) records showicon 2 0. Code 3, code -1 and window 3 are dropped without a call.
    Run({Call("SetShowIcon", {Num(2), Num(1)}), Call("SetShowIcon", {Num(3), Num(1)}),
         Call("SetShowIcon", {Num(1), Num(3)}), Call("SetShowIcon", {Num(-1), Num(2)}),
         Call("SetShowIcon", {Num(0), Num(2)}), Call("SetIconCacheValues", {Num(200), Num(100)}),
         Call("ClearIconCache", {Num(255)}), Call("SetShowIconEx", {Num(0)})});
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"showicon 1 2", "showicon 2 0", "limits 200 100", "clear 255",
                                                      "overlay off"}));
}

TEST_F(ShellBuiltins, MediaTakeTheFirstLetterAndRefuseAnythingElse)
{
    struct TCase {
        const char* proc;
        const char* text;
        const char* call;  // nullptr: refused with -1
    };
    shell.answer = 21;
    for (const TCase c : {TCase{"Eject", "e:\\", "eject e"}, TCase{"ForceEject", "Q", "force eject Q"},
                          TCase{"Load", "d", "load d"}, TCase{"Eject", "", nullptr}, TCase{"Load", "1:", nullptr},
                          TCase{"ForceEject", "\\\\srv", nullptr}}) {
        SCOPED_TRACE(std::string(c.proc) + " " + c.text);
        Run({Call(c.proc, {Str(c.text)}), Result(0)});
        if (c.call) {
            EXPECT_EQ(shell.calls, std::vector<std::string>{c.call});
            EXPECT_EQ(G(0), 21);
        } else {
            EXPECT_TRUE(shell.calls.empty());
            EXPECT_EQ(G(0), -1);
        }
    }
    shell.answer = -1;
    // Format has no argument to refuse, so the shell's answer, here -1, becomes #_RESULT as is.
    Run({Call("Format"), Result(0)});
    EXPECT_EQ(shell.calls, std::vector<std::string>{"format"});
    EXPECT_EQ(G(0), -1);
}

TEST_F(ShellBuiltins, ConnectNetExChecksItsNamesBeforeAnyCall)
{
    struct TCase {
        std::string local, remote;
        std::int64_t result;
    };
    for (const TCase& c : {TCase{"AB", "\\\\SRV\\DOCS", -1}, TCase{"Z", "\\\\SRV\\DOCS", -1},
                           TCase{"1:", "\\\\SRV\\DOCS", -1}, TCase{"Z:", "", -2},
                           TCase{"", "\\\\SRV\\" + std::string(255, 'x'), -2}}) {
        SCOPED_TRACE(c.local + " " + c.remote);
        Run({Call("ConnectNetEx", {Str(c.local), Str(c.remote), Str("u"), Str("p"), Num(0), Num(0)}), Result(0)});
        EXPECT_TRUE(shell.calls.empty());
        EXPECT_EQ(G(0), c.result);
    }
    // A 1 in fifth and sixth place sets nil password and persistent, while a 2 in fifth place sets
    // neither. The 260-byte remote is the longest accepted, and ConnectNetEx passes z: in the case
    // it was given.
    Run({Call("ConnectNetEx", {Str("z:"), Str("\\\\SRV\\" + std::string(254, 'x')), Str("山田"), Str(""), Num(1), Num(1)}),
         Result(0), Call("ConnectNetEx", {Str(""), Str("\\\\SRV\\DOCS"), Str(""), Str("pw"), Num(2), Num(0)}),
         Call("DisConnectNetEx", {Str("\\\\srv\\docs"), Num(1), Num(0)}),
         Call("DisConnectNetEx", {Str("z:"), Num(0), Num(1)})});
    // DisConnectNetEx hands its names on in upper case, so \\srv\docs becomes \\SRV\DOCS and z:
    // becomes Z:. Its second and third arguments set remember and force.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"add [z:] \\\\SRV\\" + std::string(254, 'x') + " 山田/ nil persistent",
                                                      "add [] \\\\SRV\\DOCS /pw", "cancel \\\\SRV\\DOCS remember",
                                                      "cancel Z: force"}));
    EXPECT_EQ(G(0), 0);
}

TEST_F(ShellBuiltins, TheExtendedErrorFillsTheNetworkErrorRecord)
{
    // Before any extended error, #_NETERROR reads 0, and ConnectNet opens the drive dialog.
    Run({SetNum(GN(1), SysNum("#_NETERROR")), Call("ConnectNet"), Result(0)});
    EXPECT_EQ(G(1), 0);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"connect drives"});
    // ERROR_EXTENDED_ERROR makes the builtin refresh the record right after the call, so the three
    // network-error values come from the fake's refresh.
    shell.answer = ERROR_EXTENDED_ERROR;
    Run({Call("DisconnectPrt"), Result(0), SetNum(GN(1), SysNum("#_NETERROR")),
         SetStr(GS(0), SysStr("$_NETERRORMSG")), SetStr(GS(1), SysStr("$_NETERRORPROVIDER"))});
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"disconnect printers", "refresh"}));
    EXPECT_EQ(G(0), ERROR_EXTENDED_ERROR);
    EXPECT_EQ(G(1), 50);
    EXPECT_EQ(S(0), "プロバイダのエラー");
    EXPECT_EQ(S(1), "Fake Network");
    // Any other error, such as ERROR_NO_NETWORK, goes to #_RESULT without a refresh, and the
    // builtins after it still run.
    shell.answer = ERROR_NO_NETWORK;
    Run({Call("UpdateNetwork"), Result(0), Call("ConnectPrt"), Call("DisconnectNet")});
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"update", "connect printers", "disconnect drives"}));
    EXPECT_EQ(G(0), ERROR_NO_NETWORK);
}

TEST_F(ShellBuiltins, GetMyComputerNameIsTheSystemsName)
{
    // The expected name comes straight from GetComputerNameA; size is given in characters and
    // includes room for the terminator.
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerNameA(name, &size));
    host.shell = nullptr;  // needs no shell part
    Run({Call("GetMyComputerName", {GS(0)}), Result(0)});
    EXPECT_EQ(S(0), name);
    EXPECT_EQ(G(0), 0);
}

TEST_F(ShellBuiltins, NetworkNameConditionsAskTheListedNetwork)
{
    TListedNetwork net;
    host.netResources = &net;
    struct TCase {
        const char* text;
        bool exists, needsPassword;
    };
    for (const TCase c : {TCase{"\\\\", true, false}, TCase{"\\\\srv", true, false}, TCase{"\\\\SRV\\docs", true, false},
                          TCase{"\\\\OTHER", false, false}, TCase{"\\\\LOCKED", true, true}, TCase{"C:\\", false, false}}) {
        SCOPED_TRACE(c.text);
        Run({Holds(0, Term("IsUNCExist", {Str(c.text)})), Holds(1, Term("IsNeedPassword", {Str(c.text)}))});
        EXPECT_EQ(G(0), c.exists ? 1 : 0);
        EXPECT_EQ(G(1), c.needsPassword ? 1 : 0);
    }
    host.netResources = nullptr;  // no network layer: nothing exists but "\\"
    // Even a name the list would know counts as missing once no network layer is attached.
    Run({Holds(0, Term("IsUNCExist", {Str("\\\\SRV")}))});
    EXPECT_EQ(G(0), 0);
}
