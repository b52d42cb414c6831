// Calls of the program's own routines, compiled by VELKC in this process:
// arguments bound at a call site that runs again, frames reused from call
// to call, and the caller's frame back after every way a body ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/inprocesscompile.h"
#include "interpreter/keysrc.h"
#include "interpreter/recordinghost.h"
#include "support/testsupport.h"

using namespace interpreter;

namespace {

using Lines = std::vector<std::string>;

// Builds the host line for an interpreter grammar error: the fixed header, then a backslash and an
// n as two characters rather than a newline, then the message, in the form the expected lines in
// the cases are written.
std::string GrammarError(const std::string& text) { return "[Velkano] 文法エラー\\n" + text; }

// One routine-call program, the value its first global must hold after #INIT, and the host lines
// it must produce; an empty list means the run must show nothing at all.
struct TCallCase {
    const char* what;
    const char* source;    // its first global is #r
    std::int64_t r;        // #r after #INIT
    Lines lines;           // what the run showed
};

// Each expected #r follows from a hand trace. In the first case Sum(#r, 1) nests down to depth 4,
// with each level's #l starting at 0: the innermost level adds 40 to its caller's #l, giving 70,
// then 90, then 100 into #r, and the second call doubles that to 200. In the raise case, pass 2
// raises inside Check before Add runs, so #z counts only passes 1 and 3: 101 + 10000 + 303 + 2 *
// 1000000 = 2010404.
const TCallCase kCases[] = {
    {"recursion with a VAR argument naming the caller's local; locals start at 0 each call",
     "#GLOBALVAR #r = 0;\r\n"
     "#SUB Sum(VAR #acc, #d) { VAR #l; #l = #l + #d * 10; IF (#d < 4) THEN { Sum(#l, #d + 1); }; #acc = #acc + #l; }\r\n"
     "#INIT { Sum(#r, 1); Sum(#r, 1); }\r\n",
     200,
     {}},
    {"locals of every kind start empty at each call, their lists being reused",
     "#GLOBALVAR #r = 0, #i = 0;\r\n"
     "#SUB L(#k) {\r\n"
     "  VAR #n, $s, #a[3], $b[2];\r\n"
     "  #r = #r + #n + #a[2] * 10; IF ($s == '') THEN { #r = #r + 100; }; IF ($b[1] == '') THEN { #r = #r + 1000; };\r\n"
     "  #n = #k; $s = 'x'; #a[2] = 5; $b[1] = 'y';\r\n"
     "}\r\n"
     "#INIT { FOR #i = 1 TO 3 DO { L(#i); }; }\r\n",
     3300,
     {}},
    {"a call site run again after a raise while its arguments were bound",
     "#GLOBALVAR #r = 0, #i = 0, #z = 0;\r\n"
     "#FUNC INT Check(#x) { IF (#x == 2) THEN { Raise('bad', 7); }; Return(#x); }\r\n"
     "#FUNC INT Add(#a, #b, VAR #c) { #c = #c + 1; Return(#a * 100 + #b); }\r\n"
     "#INIT {\r\n"
     "  FOR #i = 1 TO 3 DO { TRY { #r = #r + Add(#i, Check(#i), #z); } EXCEPT { #r = #r + 10000; }; };\r\n"
     "  #r = #r + #z * 1000000;\r\n"
     "}\r\n",
     2010404,
     {}},
    {"a raise in a body gives the caller back its locals and arguments",
     "#GLOBALVAR #r = 0;\r\n"
     "#SUB Fail(#x) { VAR #q; #q = 5; Raise('x', #x); }\r\n"
     "#SUB Outer(#a, VAR #b) { VAR #l; #l = 7; TRY { Fail(#a + 1); } EXCEPT { #b = #l * 100 + #a * 10 + #_RAISENUM; }; }\r\n"
     "#INIT { Outer(3, #r); }\r\n",
     734,
     {}},
    {"VAR arguments are copied back after a raise and after ExitProc",
     "#GLOBALVAR #r = 0, $s = '';\r\n"
     "#SUB SetAndRaise(VAR #v) { #v = 9; Raise('r', 1); }\r\n"
     "#SUB SetAndLeave(VAR #v, VAR $t) { #v = #v + 1; $t = 'set'; ExitProc(); #v = 0; }\r\n"
     "#INIT { TRY { SetAndRaise(#r); } EXCEPT { #r = #r * 2; }; SetAndLeave(#r, $s); IF ($s == 'set') THEN { #r = #r * 10; }; }\r\n",
     190,
     {}},
    {"string arguments: a VAR argument and a value argument naming one variable, a function's result",
     "#GLOBALVAR #r = 0, $s = 'ab';\r\n"
     "#FUNC STR Twice($x) { Return($x + $x); }\r\n"
     "#SUB Join($a, VAR $b, $c) { $b = $a + '|' + $b + '|' + $c; }\r\n"
     "#INIT { Join($s, $s, Twice($s)); Join('-', $s, ''); IF ($s == '-|ab|ab|abab|') THEN { #r = 1; }; }\r\n",
     1,
     {}},
    {"array arguments by value and by VAR at a call site run twice",
     "#GLOBALVAR #r = 0, #i = 0, #a[3] = [1, 2, 3];\r\n"
     "#SUB Bump(#v[], VAR #w[]) { #v[1] = 100; #w[2] = #w[2] + #v[3]; }\r\n"
     "#INIT { FOR #i = 1 TO 2 DO { Bump(#a, #a); }; #r = #a[1] * 100 + #a[2]; }\r\n",
     108,
     {}},
    {"recursion with arguments up to the depth bound",
     "#GLOBALVAR #r = 0;\r\n"
     "#SUB Down(VAR #n, #d) { #n = #n + 1; IF (#d < 1000) THEN { Down(#n, #d + 1); }; }\r\n"
     "#INIT { Down(#r, 1); }\r\n",
     1000,
     {}},
    {"one call beyond the depth bound: every level copies its VAR argument back",
     "#GLOBALVAR #r = 0;\r\n"
     "#SUB Down(VAR #n, #d) { #n = #n + 1; IF (#d < 1001) THEN { Down(#n, #d + 1); }; }\r\n"
     "#INIT { Down(#r, 1); }\r\n",
     1000,
     {GrammarError("ルーチンの呼び出しが深すぎます (上限 1000 段) : Down")}},
    {"two VAR arguments naming one variable: the later is copied back last; functions nested in arguments",
     "#GLOBALVAR #r = 0, #i = 0;\r\n"
     "#FUNC INT Twice(#x) { Return(#x * 2); }\r\n"
     "#SUB Two(VAR #a, VAR #b, #c) { #a = #a + #c; #b = #b + 1; }\r\n"
     "#INIT { FOR #i = 1 TO 3 DO { Two(#r, #r, Twice(Twice(#i))); }; }\r\n",
     3,
     {}},
    {"a function called in an argument leaves #_RESULT as it was",
     "#GLOBALVAR #r = 0;\r\n"
     "#SUB SetR(#v) { Return(#v); }\r\n"
     "#FUNC INT F(#x) { SetR(#x * 100); Return(#x); }\r\n"
     "#SUB Add(VAR #a, #b) { #a = #a + #b; }\r\n"
     "#INIT { SetR(5); Add(#r, F(1)); Add(#r, F(2)); #r = #r * 10 + #_RESULT; }\r\n",
     35,
     {}},
    {"a function called in an argument leaves the raise's text and number as they were, empty or not",
     "#GLOBALVAR #r = 0;\r\n"
     "#FUNC INT F(#x) { TRY { Raise('in', 5); } EXCEPT { #x = #x + 0; }; Return(#x); }\r\n"
     "#SUB Add(VAR #a, #b) { #a = #a + #b; }\r\n"
     "#INIT {\r\n"
     "  Add(#r, F(1)); IF ($_RAISESTR == '') THEN { #r = #r + 10; };\r\n"
     "  TRY { Raise('out', 2); } EXCEPT { Add(#r, F(2)); IF ($_RAISESTR == 'out') THEN { #r = #r + 100; }; #r = #r + #_RAISENUM * 1000; };\r\n"
     "}\r\n",
     2113,
     {}},
};

TEST(Calls, RoutineCallsBindRunAndLeaveTheirFrames)
{
    // Every case compiles into its own fresh folder and loads into a new interpreter and host, so
    // no frame or variable carries over from one case to the next.
    for (const TCallCase& c : kCases) {
        SCOPED_TRACE(c.what);
        TTempDir dir;
        const TInProcessCompile compiled = CompileInFolder(dir, c.source);
        // The compiler's output is printed only when compilation fails, to show why.
        ASSERT_EQ(compiled.exitCode, 0) << compiled.output;
        TRecordingHost host;
        TKeySrc vtl(host);
        ASSERT_TRUE(vtl.LoadKeyFile(dir.File("a.KEY")));
        // RunInit runs #INIT once; an error there, such as the depth bound in the ninth case, must
        // come back as a host line rather than escape, since nothing here catches it. In the
        // #_RESULT case SetR(5) leaves 5, and F's own SetR(100) does not survive the call, so #r =
        // 3 * 10 + 5 = 35.
        vtl.RunInit();
        // #r is always the first numeric global, hence index 0. In the aliasing case Two(#r, #r,
        // ...) sets #a to #r + c and #b to #r + 1; #b is copied back last, so #r rises by one per
        // pass and ends at 3.
        EXPECT_EQ(vtl.GlobalNums.at(0).Value, c.r);
        EXPECT_EQ(host.lines, c.lines);
    }
}

// Two programs are compiled into separate folders and loaded one after the other into the same
// interpreter, with ClearKeyData between them.
TEST(Calls, ACallSiteIsDecodedAgainAfterTheProgramIsReplaced)
{
    // Both programs call at the same place, with different routines.
    TTempDir one, two;
    ASSERT_EQ(CompileInFolder(one, "#GLOBALVAR #r = 0;\r\n#SUB S(#x) { #r = #x; }\r\n#INIT { S(1); }\r\n").exitCode, 0);
    ASSERT_EQ(CompileInFolder(two, "#GLOBALVAR #r = 0;\r\n#SUB S(#x, #y) { #r = #x + #y; }\r\n#INIT { S(2, 3); }\r\n").exitCode, 0);
    TRecordingHost host;
    TKeySrc vtl(host);
    ASSERT_TRUE(vtl.LoadKeyFile(one.File("a.KEY")));
    vtl.RunInit();
    EXPECT_EQ(vtl.GlobalNums.at(0).Value, 1);
    vtl.ClearKeyData();
    ASSERT_TRUE(vtl.LoadKeyFile(two.File("a.KEY")));
    vtl.RunInit();
    // 5 is 2 + 3, which needs the two parameters of the second program's S; the one-parameter S of
    // the first program would not produce it.
    EXPECT_EQ(vtl.GlobalNums.at(0).Value, 5);
    // On failure, the message prints every host line the two runs produced.
    EXPECT_TRUE(host.lines.empty()) << ::testing::PrintToString(host.lines);
}

}  // namespace
