// The builtins that start programs, talk SSTP and end the logon: what they
// hand to the host's services, what comes back into the program, and when
// the run ends.
#include <gtest/gtest.h>

#include "interpreter/vtlfixture.h"

using namespace interpreter;
using namespace kb;

namespace {

// Records every call as a line and answers from its fields.
class TFakeServices : public TVtlServices {
public:
    std::vector<std::string> calls;
    unsigned long error = 0;
    std::int64_t exitCode = 259;
    bool inputOk = true;
    std::string inputText = "typed.exe";
    // Handed back as the show mode; InputExecWritesOnlyOnOk expects this 2 in #g0, and inputAssoc
    // true as 1 in #g1.
    int inputShow = 2;
    bool inputAssoc = true;
    bool endAsked = false;
    int directAnswer = 0;
    bool directEnds = false;

    unsigned long Execute(const std::string& line, const std::string& dir, int show, int wait) override
    {
        calls.push_back("exec " + line + "|" + dir + "|" + std::to_string(show) + "|" + std::to_string(wait));
        // Only a wait of -1 changes the code. In the first test only ExecSp passes -1, because
        // Exec given -1 forwards 0, so #_EXITCODE reads 7 only after ExecSp has run.
        if (wait == -1) exitCode = 7;
        return error;
    }
    unsigned long ShellOpen(const std::string& verb, const std::string& line, const std::string& dir, int show,
                            int wait) override
    {
        calls.push_back(verb + " " + line + "|" + dir + "|" + std::to_string(show) + "|" + std::to_string(wait));
        return error;
    }
    std::int64_t ExitCode() override { return exitCode; }
    bool InputCommandLine(const std::string& message, std::string& text, int& show, bool& assoc) override
    {
        calls.push_back("input " + message + "|" + text);
        // A refusal returns before touching text, show or assoc, which is how the second half of
        // InputExecWritesOnlyOnOk shows the builtin keeping its variables and setting #_RESULT to
        // 0.
        if (!inputOk) return false;
        text = inputText;
        show = inputShow;
        assoc = inputAssoc;
        return true;
    }
    void SSTPSend(const std::string& script, int options, bool wait, std::int64_t& result,
                  std::string& text) override
    {
        // The builtin's host and sender arguments have no slot here, so this line shows they are
        // dropped. The wait flag is written as a word: SSTPSend maps its last argument 1 to true
        // and 2 to false.
        calls.push_back("sstp " + script + "|" + std::to_string(options) + "|" + (wait ? "wait" : "nowait"));
        result = 200;
        text = "SSTP/1.1 200 OK\r\n\r\n";
    }
    bool EndLogonAsked(int code) override
    {
        calls.push_back("asked " + std::to_string(code));
        return endAsked;
    }
    // endRun tells the builtin whether to stop the program after the call; with directEnds false
    // the run goes on and the answer lands in #_RESULT.
    int EndLogonDirect(int operation, int force, bool& endRun) override
    {
        calls.push_back("direct " + std::to_string(operation) + " " + std::to_string(force));
        endRun = directEnds;
        return directAnswer;
    }
    unsigned long SuspendSystem(int h, int f, int w) override
    {
        // The three numbers are joined without separators, so SuspendState(1, 0, 1) records
        // suspend 101; the line reads unambiguously only while each is one digit.
        calls.push_back("suspend " + std::to_string(h) + std::to_string(f) + std::to_string(w));
        return error;
    }
    unsigned long LockStation() override
    {
        calls.push_back("lock");
        return error;
    }
    unsigned long LogonAs(const std::string& u, const std::string& d, const std::string& p) override
    {
        calls.push_back("logon " + u + "|" + d + "|" + p);
        return error;
    }
    unsigned long RevertLogon() override
    {
        calls.push_back("revert");
        return error;
    }
};

class ServiceBuiltins : public TVtlTest {
protected:
    TFakeServices services;
    void SetUp() override
    {
        Globals(4, 4);
        // Builtins reach the fake only through this pointer; the last test sets it to nullptr to
        // show they are then undefined procedures.
        host.services = &services;
    }
    // Clears the error lines and the recorded calls before running, so two runs in one test never
    // mix their output.
    void Run(std::initializer_list<TCode> statements)
    {
        host.lines.clear();
        services.calls.clear();
        Init(std::vector<TCode>(statements));
    }
    // Copies #_RESULT into #gN right after a call, before a later builtin can overwrite it.
    TCode Result(int n) { return SetNum(GN(n), SysNum("#_RESULT")); }
};

}  // namespace

TEST_F(ServiceBuiltins, ProgramsGetTheirShowAndWaitModes)
{
    // Only 1 asks to wait for readiness; the Sp forms wait for the end.
    Run({Call("Exec", {Str("a.exe x"), Str("C:\\w"), Num(0), Num(1)}), Result(0),
         Call("Exec", {Str("b.exe"), Str(""), Num(2), Num(-1)}),
         Call("ExecSp", {Str("c.exe"), Str(""), Num(5)}), SetNum(GN(1), SysNum("#_EXITCODE")),
         Call("Relative", {Str("d.txt"), Str(""), Num(1), Num(1)}),
         Call("RelativeSp", {Str("e.txt"), Str("D:\\"), Num(0)}), Call("RunAs", {Str("f.exe"), Str(""), Num(2), Num(0)}),
         Call("RunAsSp", {Str("g.exe"), Str(""), Num(1)}), Call("OpenURL", {Str("http://example.invalid/")})});
    // The builtin's name chooses the service and verb: Exec and ExecSp go to Execute, Relative,
    // RelativeSp and OpenURL use open, and RunAs and RunAsSp use runas. OpenURL fixes show 1 and
    // wait 0 itself.
    EXPECT_EQ(services.calls, (Lines{"exec a.exe x|C:\\w|0|1", "exec b.exe||2|0", "exec c.exe||5|-1",
                                     "open d.txt||1|1", "open e.txt|D:\\|0|-1", "runas f.exe||2|0",
                                     "runas g.exe||1|-1", "open http://example.invalid/||1|0"}));
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), 7);

    // A nonzero error from the service becomes #_RESULT unchanged, here 2 for both the plain form
    // and the Sp form.
    services.error = 2;
    Run({Call("Exec", {Str("missing.exe"), Str(""), Num(1), Num(0)}), Result(0),
         Call("RelativeSp", {Str("missing.doc"), Str(""), Num(1)}), Result(1)});
    EXPECT_EQ(G(0), 2);
    EXPECT_EQ(G(1), 2);
}

TEST_F(ServiceBuiltins, InputExecWritesOnlyOnOk)
{
    // InputExec passes its fourth argument as the text to edit and fills the string, show and
    // association variables from the dialog; #_RESULT 1 marks an accepted dialog.
    Run({Call("InputExec", {GS(0), GN(0), GN(1), Str("start.exe")}), Result(2)});
    EXPECT_EQ(services.calls, Lines{"input コマンドラインを入力してください|start.exe"});
    EXPECT_EQ(S(0), "typed.exe");
    EXPECT_EQ(G(0), 2);
    EXPECT_EQ(G(1), 1);
    EXPECT_EQ(G(2), 1);

    services.inputOk = false;
    Run({SetStr(GS(0), Str("kept")), SetNum(GN(0), Num(9)),
         Call("InputExec", {GS(0), GN(0), GN(1), Str("")}), Result(2)});
    EXPECT_EQ(S(0), "kept");
    EXPECT_EQ(G(0), 9);
    EXPECT_EQ(G(2), 0);
}

TEST_F(ServiceBuiltins, SSTPSendIgnoresHostAndSender)
{
    Run({Call("SSTPSend", {GN(0), GS(0), Str("far.example"), Str("someone"), Str("\\h\\s[0]こんにちは"), Num(3),
                           Num(1)})});
    EXPECT_EQ(services.calls, Lines{"sstp \\h\\s[0]こんにちは|3|wait"});
    EXPECT_EQ(G(0), 200);
    EXPECT_EQ(S(0), "SSTP/1.1 200 OK\r\n\r\n");
    // Option 2 turns into no wait, and the empty host and sender make no difference either.
    Run({Call("SSTPSend", {GN(0), GS(0), Str(""), Str(""), Str("x"), Num(0), Num(2)})});
    EXPECT_EQ(services.calls, Lines{"sstp x|0|nowait"});
}

TEST_F(ServiceBuiltins, EndingTheLogonEndsTheRunOnlyWhenIssued)
{
    struct TCase {
        const char* name;
        int code;
    } cases[] = {{"Logoff", 0}, {"Shutdown", 1}, {"RebootSystem", 2}, {"Poweroff", 9}, {"QuickReboot", 66}};
    for (const TCase& c : cases) {
        for (bool issued : {false, true}) {
            services.endAsked = issued;
            // The assignment after the call runs only if the request was not issued, so #g0 reads
            // 2 for a refused request and keeps 0 when the run stopped.
            Run({Call(c.name), SetNum(GN(0), Num(issued ? 1 : 2))});
            // Whether or not the request goes out, the builtin asks exactly once, with its own
            // code.
            EXPECT_EQ(services.calls, Lines{"asked " + std::to_string(c.code)}) << c.name;
            // A request that went out ends the run as Exit does: no error,
            // nothing after it runs.
            EXPECT_TRUE(host.lines.empty()) << c.name;
            EXPECT_EQ(G(0), issued ? 0 : 2) << c.name;
            // Sets #g0 back to 0, so each case starts from 0 and an issued case, whose assignment
            // never runs, reads 0.
            Run({SetNum(GN(0), Num(0))});
        }
    }

    services.directAnswer = -2;
    // directAnswer -2 comes back as #_RESULT, and with endRun false the assignment after the call
    // still sets #g2 to 1.
    Run({Call("ShutdownWithPrm", {Num(3), Num(3)}), Result(1), SetNum(GN(2), Num(1))});
    EXPECT_EQ(services.calls, Lines{"direct 3 3"});
    EXPECT_EQ(G(1), -2);
    EXPECT_EQ(G(2), 1);
    services.directAnswer = 0;
    services.directEnds = true;
    // With directEnds set the builtin stops the program, so #g2 keeps the 0 set before the call
    // instead of taking 5.
    Run({SetNum(GN(2), Num(0)), Call("ShutdownWithPrm", {Num(1), Num(0)}), SetNum(GN(2), Num(5))});
    EXPECT_EQ(G(2), 0);
}

TEST_F(ServiceBuiltins, SuspendLockAndLogon)
{
    services.error = 120;
    Run({Call("SuspendState", {Num(1), Num(0), Num(1)}), Result(0), Call("LockWorkStation"), Result(1),
         Call("LogonUser", {Str("user"), Str(""), Str("pw")}), Result(2), Call("RevertToSelf"), Result(3)});
    EXPECT_EQ(services.calls, (Lines{"suspend 101", "lock", "logon user||pw", "revert"}));
    EXPECT_EQ(G(0), 120);
    EXPECT_EQ(G(1), 120);
    EXPECT_EQ(G(2), 120);
    EXPECT_EQ(G(3), 120);
    // A suspension that happened ends the run.
    services.error = 0;
    // With error 0 the suspension counts as done and the run stops, so #g0 stays 0.
    Run({SetNum(GN(0), Num(0)), Call("SuspendState", {Num(0), Num(0), Num(0)}), SetNum(GN(0), Num(1))});
    EXPECT_EQ(G(0), 0);
}

TEST_F(ServiceBuiltins, UndefinedWithoutTheMainWindowsServices)
{
    host.services = nullptr;
    // One builtin from each group is sampled, and each must produce exactly one
    // undefined-procedure line.
    for (const char* name : {"Exec", "SSTPSend", "Logoff", "RevertToSelf"}) {
        Run({Call(name, {})});
        ASSERT_EQ(host.lines.size(), 1u) << name;
        EXPECT_NE(host.lines[0].find("未定義の手続き文 : "), std::string::npos) << host.lines[0];
    }
    // #_EXITCODE still reads 259 with no services attached, the same value the fake starts with.
    Run({SetNum(GN(0), SysNum("#_EXITCODE"))});
    EXPECT_EQ(G(0), 259);
}
