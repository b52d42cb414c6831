// Control statements, routine calls, the binding run with #PREKEY, the
// reports of errors and the stop request.
#include <gtest/gtest.h>

#include "interpreter/vtlfixture.h"

using namespace interpreter;

using namespace kb;

// Every test builds a program in the fixture's `program`, runs it with Init, Load or `vtl`'s Run
// methods, and checks what the recording host wrote to `host.lines` and `host.boxes`, or the
// globals read back through G and S.
class Statements : public TVtlTest {};

namespace {
// A Show statement with a string literal; the tests expect each one that runs to record "[out]
// text".
TCode Out(const char* text) { return Show(Str(text)); }
// A condition with one constant true term, used for endless WHILE loops, REPEAT loops that end
// after one pass and IFs that always run.
TCode True() { return Cond({Bool(true)}); }
// A condition that holds while `a` is less than `b`, built from the LsNum term.
TCode Less(const TCode& a, std::int64_t b) { return Cond({Term("LsNum", {a, Num(b)})}); }
// A call of the IncNum routine, which adds one to the variable; the loops below use it as their
// counter.
TCode Inc(const TCode& v) { return Call("IncNum", {v}); }
}  // namespace

// The same IF/ELSEIF/ELSE chain is built from raw words for the values 1, 2 and 3, so each value
// takes one branch: 1 the IF, 2 the ELSEIF, 3 the ELSE.
TEST_F(Statements, IfElseIfElse)
{
    Globals(1);
    auto chain = [&](std::int64_t v) {
        return W(bc::bcIf) + Cond({Term("EqNum", {Num(v), Num(1)})}) + Block({Out("one")}) + W(bc::bcElseIf) +
               Cond({Term("EqNum", {Num(v), Num(2)})}) + Block({Out("two")}) + W(bc::bcElse) + Block({Out("other")}) +
               W(bc::bcEndIf);
    };
    Init({chain(1), chain(2), chain(3)});
    EXPECT_EQ(host.lines, (Lines{"[out] one", "[out] two", "[out] other"}));
}

// Trace: the WHILE passes run with G0 at 0, 1 and 2, and each Break comes after the increment, so
// G0 ends at 3 and no "not reached" is shown. Inside the IF, Break leaves only that IF, so "end"
// still follows.
TEST_F(Statements, BreakLeavesTheInnermostCompoundStatement)
{
    Globals(1);
    // In a WHILE body Break ends that pass only: the loop tests again.
    Init({While(Less(GN(0), 3), Block({Inc(GN(0)), Call("Break"), Out("not reached")})), Out("after"),
          If(True(), Block({Call("Break"), Out("not reached")})), Out("end")});
    EXPECT_EQ(G(0), 3);
    EXPECT_EQ(host.lines, (Lines{"[out] after", "[out] end"}));
}

// ExitLoop ends the endless WHILE when G0 reaches 5. If Continue went through the UNTIL test, the
// REPEAT would stop at G1 = 1; G1 = 3 shows it skips the test. In the FOR loop, passes 1 to 9
// continue, so only pass 10 shows its line.
TEST_F(Statements, ExitLoopAndContinue)
{
    Globals(3);
    Init({While(True(), Block({Inc(GN(0)), If(Cond({Term("EqNum", {GN(0), Num(5)})}), Block({Call("ExitLoop")}))})),
          // Continue in the first REPEAT pass runs the body again.
          Repeat(Block({Inc(GN(1)), If(Less(GN(1), 3), Block({Call("Continue")}))}), True()),
          ForTo(GN(2), Num(1), Num(10), Block({If(Less(GN(2), 10), Block({Call("Continue")})), Out("last pass")}))});
    EXPECT_EQ(G(0), 5);
    EXPECT_EQ(G(1), 3);
    EXPECT_EQ(G(2), 10);
    EXPECT_EQ(host.lines, Lines{"[out] last pass"});
}

// Each Init is a run of its own, so the first run's error does not stop the second. Both errors
// come out as one warning box with a single OK button, centred on the main window.
TEST_F(Statements, ExitLoopOrContinueWithoutALoopAreReported)
{
    program.subs = {{"S", "", Block({Call("ExitLoop")})}};
    Init({CallSub(0)});
    Init({Call("Continue")});
    EXPECT_EQ(host.lines, (Lines{"[Velkano] 文法エラー\\nFOR,WHILE,REPEATが無いのにExitLoop()が呼ばれました",
                                 "[Velkano] 文法エラー\\nFOR,WHILE,REPEATが無いのにContinue()が呼ばれました"}));
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].icon, kIconWarning);
    EXPECT_EQ(host.boxes[0].buttons, std::vector<std::string>{"&OK"});
    EXPECT_TRUE(host.boxes[0].centredOnMainWindow);
}

// The sub has no loop of its own, so its ExitLoop ends the caller's WHILE after the first pass (G0
// = 1), and the run goes on with "after".
TEST_F(Statements, ExitLoopInsideASubActsOnTheCallersLoop)
{
    Globals(1);
    program.subs = {{"S", "", Block({Call("ExitLoop")})}};
    Init({While(True(), Block({Inc(GN(0)), CallSub(0)})), Out("after")});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(host.lines, Lines{"[out] after"});
}

// Trace: the FOR from 1 to 0 never runs, so G0 keeps 99. The DOWNTO computes G2 = G2 * 10 + G1 for
// G1 = 3, 2, 1, giving 3, 32, 321. The empty loop leaves G3 at 3, so the subscript G3 - 1 is taken
// once. Both passes, 5 then 6, write the element at Items[1], though the body sets G3 to 1.
TEST_F(Statements, ForLoops)
{
    Globals(4);
    program.numArrays = {{"#a", {0, 0}}};
    Init({SetNum(GN(0), Num(99)), ForTo(GN(0), Num(1), Num(0), Block({Out("never")})),
          ForDownTo(GN(1), Num(3), Num(1), Block({Call("CalcNum", {GN(2), GN(2), Op('*'), Num(10)}),
                                                  Call("CalcNum", {GN(2), GN(2), Op('+'), GN(1)})})),
          ForTo(GN(3), Num(1), Num(3), Block({})),
          // An element's subscript is evaluated once.
          ForTo(At(GNA(0), Expr({GN(3), Op('-'), Num(1)})), Num(5), Num(6), Block({SetNum(GN(3), Num(1))}))});
    EXPECT_EQ(G(0), 99);   // unchanged by a loop that does not run
    EXPECT_EQ(G(2), 321);
    EXPECT_EQ(G(3), 1);    // the last value written, not 4
    EXPECT_EQ(vtl.GlobalNumArrays[0]->Items, (std::vector<std::int64_t>{0, 6}));
    EXPECT_TRUE(host.lines.empty());
}

// The counts show the loops stop at the bounds without wrapping: MAX-2 to MAX runs 3 passes and
// MIN+1 down to MIN runs 2, so G1 = 5. The variable is left holding the final bound, INT64_MIN.
TEST_F(Statements, ForLoopsEndAtTheLargestAndSmallestNumbers)
{
    Globals(2);
    Init({ForTo(GN(0), Num(INT64_MAX - 2), Num(INT64_MAX), Block({Inc(GN(1))})),
          ForDownTo(GN(0), Num(INT64_MIN + 1), Num(INT64_MIN), Block({Inc(GN(1))}))});
    EXPECT_EQ(G(1), 5);
    EXPECT_EQ(G(0), INT64_MIN);
}

// Writing the loop variable in the body ends the run with a grammar error, but the write itself
// stays, so G0 holds 7.
TEST_F(Statements, ChangingTheLoopVariableFails)
{
    Globals(1);
    Init({ForTo(GN(0), Num(1), Num(3), Block({SetNum(GN(0), Num(7))}))});
    EXPECT_EQ(host.lines, Lines{GrammarError("ループ変数をFOR文内で変更しては行けません")});
    EXPECT_EQ(G(0), 7);
}

// Label adds one to G0 and returns its argument. In the first CASE, every label is evaluated, even
// after the match: Label(1), then Label(2) and Label(1) again, so G0 = 3. Only the first match's
// block runs. The selector 4294967297 is 2^32 + 1, and the test expects it to match label 1. The
// selector 9 matches nothing, so the ELSE runs.
TEST_F(Statements, CaseEvaluatesEveryLabelAndRunsTheFirstMatch)
{
    Globals(1);
    program.intFuncs = {{"Label", "N", Block({Inc(GN(0)), W(bc::bcReturnInt) + AN(0)})}};
    const TCode elseWord = W(bc::bcElse);
    Init({Case(Num(4294967297), {{{CallNumFunc(0, {Num(1)})}, Block({Out("one")})},
                                 {{CallNumFunc(0, {Num(2)}), CallNumFunc(0, {Num(1)})}, Block({Out("again")})},
                                 {{elseWord}, Block({Out("else")})}}),
          Case(Num(9), {{{Num(1)}, Block({Out("no")})}, {{elseWord}, Block({Out("else")})}})});
    EXPECT_EQ(host.lines, (Lines{"[out] one", "[out] else"}));
    EXPECT_EQ(G(0), 3);
    host.lines.clear();
    // An ELSE mixed into one label list with another label is a grammar error, not an ELSE branch.
    Init({Case(Num(1), {{{Num(2), elseWord}, Block({})}})});
    EXPECT_EQ(host.lines, Lines{GrammarError("ELSEが不正な箇所にあります")});
}

// Each row pairs a match kind with a selector, a label and the expected branch: the Str kinds
// compare case by case and the Text kinds ignore case. The Reg kinds find a pattern anywhere in
// the selector; the Mask kinds match wildcards.
TEST_F(Statements, StrCaseKinds)
{
    struct Case {
        std::int32_t kind;
        const char* selector;
        const char* label;
        bool match;
    } cases[] = {
        {bc::bcMatchStr, "abc", "abc", true},      {bc::bcMatchStr, "abc", "ABC", false},
        {bc::bcMatchText, "abc.txt", "ABC.TXT", true}, {bc::bcMatchRegStr, "xaby", "a.", true},
        {bc::bcMatchRegStr, "xAby", "ab", false},  {bc::bcMatchRegText, "xAby", "ab", true},
        {bc::bcMatchMaskStr, "A.TXT", "*.TXT", true}, {bc::bcMatchMaskStr, "A.TXT", "*.txt", false},
        {bc::bcMatchMaskText, "A.TXT", "*.txt", true},
    };
    for (const Case& c : cases) {
        host.lines.clear();
        Init({StrCase(Str(c.selector), c.kind, {{{Str(c.label)}, Block({Out("hit")})}, {{W(bc::bcElse)}, Block({Out("miss")})}})});
        EXPECT_EQ(host.lines, Lines{c.match ? "[out] hit" : "[out] miss"}) << c.selector << " " << c.label;
    }
    host.lines.clear();
    // A STRCASE kind word outside the known ones is reported with its value in eight hex digits.
    Init({StrCase(Str("a"), 0x00900059, {{{Str("a")}, Block({})}})});
    EXPECT_EQ(host.lines, Lines{GrammarError("未知のSTRCASE TYPE : 00900059")});
}

// The raised text is in $_RAISESTR while EXCEPT runs; FINALLY follows, and the run goes on after
// the TRY.
TEST_F(Statements, RaiseInTryRunsExceptAndFinally)
{
    const TCode except = Block({Out("except"), Show(SysStr("$_RAISESTR"))});
    const TCode finally = Block({Out("finally")});
    Init({Try(Block({Call("Raise", {Str("boom"), Num(3)}), Out("no")}), &except, &finally), Out("after")});
    EXPECT_EQ(host.lines, (Lines{"[out] except", "[out] boom", "[out] finally", "[out] after"}));
}

// A Raise inside EXCEPT still lets FINALLY run, then ends the run with the user exception box
// showing the second text and its value. "no" never shows.
TEST_F(Statements, ASecondRaiseInExceptStillRunsFinallyThenEndsTheRun)
{
    const TCode except = Block({Call("Raise", {Str("second"), Num(-2)})});
    const TCode finally = Block({Out("finally")});
    Init({Try(Block({Call("Raise", {Str("first"), Num(1)})}), &except, &finally), Out("no")});
    EXPECT_EQ(host.lines, (Lines{"[out] finally", "[Velkano] ユーザー例外\\nsecond\\nerr value=-2"}));
}

// Exit skips EXCEPT but still runs FINALLY before the run ends.
TEST_F(Statements, ExitInTryRunsFinallyOnly)
{
    const TCode except = Block({Out("except")});
    const TCode finally = Block({Out("finally")});
    Init({Try(Block({Call("Exit")}), &except, &finally), Out("no")});
    EXPECT_EQ(host.lines, Lines{"[out] finally"});
}

// The return value, 42, is kept while FINALLY runs, so the final ReturnInt 1 is never reached.
TEST_F(Statements, ReturnInTryInsideAFunctionRunsFinallyAndReturns)
{
    Globals(1);
    const TCode finally = Block({Out("finally")});
    program.intFuncs = {{"F", "", Block({Try(Block({W(bc::bcReturnInt) + Num(42), Out("no")}), nullptr, &finally),
                                         W(bc::bcReturnInt) + Num(1)})}};
    Init({SetNum(GN(0), CallNumFunc(0)), Out("caller goes on")});
    EXPECT_EQ(G(0), 42);
    EXPECT_EQ(host.lines, (Lines{"[out] finally", "[out] caller goes on"}));
}

// ExitLoop in the TRY leaves the WHILE with neither block run. Dividing by zero ends the run with
// a grammar error, also without EXCEPT or FINALLY.
TEST_F(Statements, RunTimeErrorsAndBreakInTryRunNeitherBlock)
{
    Globals(1);
    const TCode except = Block({Out("except")});
    const TCode finally = Block({Out("finally")});
    Init({While(Less(GN(0), 1), Block({Inc(GN(0)), Try(Block({Call("ExitLoop")}), &except, &finally)})), Out("after"),
          Try(Block({SetNum(GN(0), Expr({Num(1), Op('/'), Num(0)}))}), &except, &finally)});
    EXPECT_EQ(host.lines, (Lines{"[out] after", GrammarError("０で割ろうとしました")}));
}

// Fact(20) = 2432902008176640000, which still fits in 64 bits. NoReturn returns nothing, so the
// test expects 0, giving G1 = 0 + 1. The Return(5) call in sub Ret leaves the sub, skips "no" and
// sets #_RESULT to 5.
TEST_F(Statements, FunctionsAndSubs)
{
    Globals(2, 1);
    // Fact(#n): recursion; Name(): a string function; Exits(): ExitProc in a
    // function leaves the calling binding.
    program.intFuncs = {{"Fact", "N", Block({If(Less(AN(0), 2), Block({W(bc::bcReturnInt) + Num(1)})),
                                             W(bc::bcReturnInt) + Expr({AN(0), Op('*'), CallNumFunc(0, {Expr({AN(0), Op('-'), Num(1)})})})})},
                        {"NoReturn", "", Block({})}};
    program.strFuncs = {{"Name", "S", Block({W(bc::bcReturnStr) + Expr({Str("<"), AS(0), Str(">")})})}};
    program.subs = {{"Ret", "", Block({Call("Return", {Num(5)}), Out("no")})}};
    Init({SetNum(GN(0), CallNumFunc(0, {Num(20)})), SetStr(GS(0), CallStrFunc(0, {Str("x")})),
          SetNum(GN(1), Expr({CallNumFunc(1), Op('+'), Num(1)})), CallSub(0), Show(Str("result")),
          If(Cond({Term("EqNum", {SysNum("#_RESULT"), Num(5)})}), Block({Out("five")}))});
    EXPECT_EQ(G(0), 2432902008176640000);
    EXPECT_EQ(S(0), "<x>");
    EXPECT_EQ(G(1), 1);
    EXPECT_EQ(host.lines, (Lines{"[out] result", "[out] five"}));
}

// F called inside an expression sets the result to 9, but the caller's #_RESULT stays 4. Called as
// a statement, F leaves 9 behind.
TEST_F(Statements, AFunctionInAnExpressionLeavesTheRecordsValues)
{
    Globals(3);
    program.intFuncs = {{"F", "", Block({Call("SetResult", {Num(9)}), W(bc::bcReturnInt) + Num(1)})}};
    // As a statement the function uses the record itself.
    Init({Call("SetResult", {Num(4)}), SetNum(GN(0), CallNumFunc(0)), SetNum(GN(1), SysNum("#_RESULT")), CallNumFunc(0),
          SetNum(GN(2), SysNum("#_RESULT"))});
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(G(1), 4);
    EXPECT_EQ(G(2), 9);
}

// G0 counts the calls made before the depth bound stops the run, so it equals kMaxCallDepth.
TEST_F(Statements, RecursionEndsAtTheDepthBoundWithAMessage)
{
    Globals(1);
    program.subs = {{"Deep", "", Block({Inc(GN(0)), CallSub(0)})}};
    Init({CallSub(0)});
    EXPECT_EQ(G(0), TKeySrc::kMaxCallDepth);
    EXPECT_EQ(host.lines, Lines{GrammarError("ルーチンの呼び出しが深すぎます (上限 1000 段) : Deep")});
    // The bound is per run: the next run starts from the bottom again.
    host.lines.clear();
    // A second run with no reload adds the same count again, so G0 doubles; the depth count starts
    // from zero in each run.
    vtl.RunInit();
    EXPECT_EQ(G(0), 2 * TKeySrc::kMaxCallDepth);
}

// Four shapes hit the nesting bound: nested expressions, nested IF blocks, subscripts of
// subscripts, and recursion through expressions. Each run ends with one grammar error instead of
// running out of stack.
TEST_F(Statements, DeeplyNestedCodeEndsAtTheNestingBound)
{
    Globals(1);
    TCode expr = Num(1);
    for (int i = 0; i < TKeySrc::kMaxNesting + 10; ++i) expr = Expr({expr});
    Init({SetNum(GN(0), expr)});
    EXPECT_EQ(host.lines, Lines{GrammarError("文や式の入れ子が深すぎます (上限 4000 段)")});
    host.lines.clear();
    TCode block = Block({});
    for (int i = 0; i < TKeySrc::kMaxNesting + 10; ++i) block = Block({If(True(), block)});
    Init({If(True(), block)});
    EXPECT_EQ(host.lines, Lines{GrammarError("文や式の入れ子が深すぎます (上限 4000 段)")});
    // Subscripts of subscripts with no expression between them.
    host.lines.clear();
    program.numArrays = {{"#a", {1}}};
    TCode element = Num(1);
    // Four times kMaxNesting levels, since subscripts directly inside subscripts have no
    // expression level between them.
    for (int i = 0; i < 4 * TKeySrc::kMaxNesting; ++i) element = At(GNA(0), element);
    Init({SetNum(GN(0), element)});
    EXPECT_EQ(host.lines, Lines{GrammarError("文や式の入れ子が深すぎます (上限 4000 段)")});
    // Recursion through expressions stays inside the stack as well.
    host.lines.clear();
    program.intFuncs = {{"F", "N", Block({W(bc::bcReturnInt) + Expr({Expr({Expr({CallNumFunc(0, {AN(0)})})})})})}};
    Init({SetNum(GN(0), CallNumFunc(0, {Num(1)}))});
    // Only the word for "too deep" is checked here, since the message text depends on which bound
    // is reached first.
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_NE(host.lines[0].find("深すぎます"), std::string::npos);
}

// After 100000 polls the stop request ends the endless WHILE with a timed status line and no
// message box, so "no" never shows.
TEST_F(Statements, TheStopRequestEndsAnEndlessLoop)
{
    host.stopAfterPolls = 100000;
    Init({While(True(), Block({})), Out("no")});
    EXPECT_EQ(host.lines, Lines{"[status 3000] VTLを強制終了"});
    EXPECT_TRUE(host.boxes.empty());
    // Messages were pumped, but not once per statement.
    EXPECT_LT(host.pumps, 1000);
}

// Each run's end unloads image plugins and then calls AfterRun: the run ended by Exit and the run
// ended by the AllMark error alike. Afterwards the interpreter is no longer running.
TEST_F(Statements, TheEndOfEveryRunCleansUp)
{
    Init({Call("Exit")});
    Init({Call("AllMark", {Num(1)})});
    EXPECT_EQ(host.runEnds, (std::vector<std::string>{"plugins", "after", "plugins", "after"}));
    EXPECT_FALSE(vtl.Running());
}

// #PREKEY runs before each key binding. With G0 = 1 it switches to the set named "edit", and that
// binding shows $_KEYSET as "edit". With G0 = 2, ChangeKeySet with an unknown name stores 1 in
// #_RESULT, which is copied to G0, and the DEFAULT binding runs.
TEST_F(Statements, PreKeyRunsFirstAndMayChangeTheKeySet)
{
    Globals(1, 1);
    const std::int32_t a = static_cast<std::int32_t>(0x80000041);
    program.keySets = {{"DEFAULT", {{"A", a, Block({Var(1, 0), Out("default A")})}}},
                       {"EDIT", {{"A", a, Block({Out("edit A"), Show(SysStr("$_KEYSET"))})}}}};
    // #PREKEY's locals are gone before the binding runs.
    program.preKey = Block({Var(1, 0), Out("prekey"), If(Cond({Term("EqNum", {GN(0), Num(1)})}),
                                                         Block({Call("ChangeKeySet", {Str("edit")})})),
                            If(Cond({Term("EqNum", {GN(0), Num(2)})}), Block({Call("ChangeKeySet", {Str("none")}),
                                                                               SetNum(GN(0), SysNum("#_RESULT"))}))});
    // RunKey needs the program loaded; the ASSERT stops the test if loading fails.
    ASSERT_TRUE(Load());
    vtl.RunKey('A', 0, 0, 0, 0);
    vtl.GlobalNums[0].Value = 1;
    vtl.RunKey('A', 0, 0, 0, 0);
    vtl.GlobalNums[0].Value = 2;
    vtl.RunKey('A', 0, 0, 0, 0);
    vtl.RunInit();  // no #PREKEY for #INIT
    EXPECT_EQ(host.lines, (Lines{"[out] prekey", "[out] default A", "[out] prekey", "[out] edit A", "[out] edit",
                                 "[out] prekey", "[out] default A"}));
    EXPECT_EQ(G(0), 1);  // an unknown set gives 1
}

// ChangeKeySet works only inside #PREKEY; called from #INIT it ends the run with a grammar error.
TEST_F(Statements, ChangeKeySetOutsidePreKeyFails)
{
    Init({Call("ChangeKeySet", {Str("DEFAULT")})});
    EXPECT_EQ(host.lines, Lines{GrammarError("ChangeKeySetは#PREKEYでのみ使用可能です")});
}

// Each row is a broken or unsupported statement and the error text it must give. Codes and sizes
// are shown in the message after the colon.
TEST_F(Statements, MalformedStatementsReportTheirTexts)
{
    struct Case {
        TCode statement;
        std::string error;
    } cases[] = {
        {W(0x00123456), "未定義コード : 00123456"},
        {W(bc::bcIf) + Cond({Bool(true)}) + Block({}) + W(0x00100077), "ENDIFが必要です : 00100077"},
        {W(bc::bcIf) + Cond({Bool(false)}) + Block({}) + W(0x00100077), "ENDIFがみつからない"},
        {W(bc::bcWhile) + Cond({Bool(false)}) + Block({}) + W(bc::bcUntil), "WEND Markerが見つからない : 00900023"},
        {W(bc::bcRepeat) + Block({}) + Cond({Bool(true)}) + W(bc::bcEndWhile), "REND Markerが見つからない : 00900013"},
        {W(bc::bcFor) + GN(0) + Num(1) + W(bc::bcEndIf) + Num(1) + Block({}), "TO 又は DOWNTO が有りません : 00900005"},
        {W(bc::bcTry) + Block({}) + W(bc::bcEndTry), "EXCEPTかFINALLYが必要 : 0090006F"},
        {W(bc::bcTry) + Block({}) + W(bc::bcExcept) + Block({}) + W(bc::bcIf), "FINALLYが無い、又はTRY文が終了していない : 00900001"},
        {W(bc::bcTry) + Block({}) + W(bc::bcFinally) + Block({}) + W(bc::bcIf), "TRY文が終了していない : 00900001"},
        {W(bc::bcIf) + W(bc::bcCondEnd), "判定式開始マーカーがありません : 00100035"},
        {W(bc::bcIf) + W(bc::bcCondBegin) + W(0x00400001), "判定式が見つかりません : 00400001"},
        {W(bc::bcIf) + W(bc::bcCondBegin) + Bool(true) + W(bc::bcElse), "判定式が終了していません : 00900004"},
        {W(bc::bcIf) + Cond({W(0x008000A4)}), "未知の判定式 : 008000A4"},
        {W(bc::bcIf) + Cond({Term("UseUnlha", {})}), "未定義の判定式 : 00800071"},
        {W(0x00920500), "未知のシステム手続き : 00920500"},
        {Call("AllMark", {Num(1)}), "未定義の手続き文 : 0092005C"},
        {W(bc::bcOpAdd), "未定義の手続き文 : 00920233"},
        {W(bc::bcIf) + Cond({Bool(false)}) + W(bc::bcCompoundBegin) + W(-8) + W(bc::bcCompoundEnd), "複文のサイズが不正 : -8"},
        {W(bc::bcIf) + Cond({Bool(false)}) + W(0x00100013), "複文開始マーカーがない : 00100013"},
        {W(bc::bcIf) + Cond({Bool(false)}) + W(bc::bcCompoundBegin) + W(0) + W(bc::bcElse), "複文終了マーカーがない : 00900004"},
        {W(bc::bcIf) + Cond({Bool(true)}) + W(bc::bcCompoundBegin) + W(0) + Call("SetResult", {Num(1)}), "複文サイズ不一致"},
        {CallSub(5), "サブルーチンインデックスが不正 : 6"},
        {W(bc::CallSubWord(0)) + W(7), "サブルーチンのターミネータがありません : 00000007"},
        {CallNumFunc(3), "ユーザー定義関数(数字)インデックスが不正 : 3"},
        {CallStrFunc(0), "ユーザー定義関数(文字列)インデックスが不正 : 0"},
        {CallBoolFunc(0), "ユーザー定義関数(論理値)インデックスが不正 : 0"},
        {W(bc::CallIntFuncWord(0)) + W(1), "ユーザー定義関数 F のターミネータがありません : 00000001"},
        {W(bc::CallDialogWord(0)) + W(0), "ユーザー定義ダイアログインデックスが不正 : 0"},
        {Call("MsgBox", {Str("m"), Str("c"), Num(0), List({})}), "文字列が最低１つは必要です"},
        {Call("MsgBox", {Str("m"), Str("c"), Num(0), List({Str("1"), Str("2"), Str("3"), Str("4"), Str("5"), Str("6")})}),
         "文字列が５つを越えています"},
        {Call("MsgBox", {Str("m"), Str("c"), Num(4294967296), List({Str("1")})}), "範囲外の数です : 4294967296"},
        {Call("SetNum", {GN(0), Num(1)}).substr(0, 12), "数字が読めない : 0000000000100012"},
    };
    // A condition without a handler (UseUnlha has one in VELK).
    vtl.Tables().ReplaceCondition(CondId("UseUnlha"), nullptr);
    // Before each row, the program is reset to one global number, one sub and one number function,
    // with no string, boolean or dialog routines, so the index errors refer to these counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        host.lines.clear();
        program.globalNums = {{"#g0", 0}};
        program.subs = {{"S", "", Block({})}};
        program.intFuncs = {{"F", "", Block({})}};
        Init({c.statement});
        EXPECT_EQ(host.lines, Lines{GrammarError(c.error)});
    }
}

// The queued answers go to the boxes in order. MsgBox returns its answer 2 and MsgBoxEx its answer
// 0; the test expects 1 from both YesNoBox (answer 1) and YesNoCancelBox (answer 2). MsgBox keeps
// its own button texts, default button and icon -1, and is not centred on the main window.
TEST_F(Statements, MessageBoxesAnswer)
{
    Globals(4);
    host.answers = {2, 1, 2, 0};
    Init({Call("MsgBox", {Str("m"), Str("c"), Num(1), List({Str("a"), Str("b")})}), SetNum(GN(0), SysNum("#_RESULT")),
          Call("YesNoBox", {Str("q"), Str("c"), Num(0), Num(3)}), SetNum(GN(1), SysNum("#_RESULT")),
          Call("YesNoCancelBox", {Str("q"), Str("c"), Num(0), Num(3)}), SetNum(GN(2), SysNum("#_RESULT")),
          Call("MsgBoxEx", {Num(9), Str("e"), Str("c"), Num(0), List({Str("x")})}), SetNum(GN(3), SysNum("#_RESULT"))});
    EXPECT_EQ((std::vector<std::int64_t>{G(0), G(1), G(2), G(3)}), (std::vector<std::int64_t>{2, 1, 1, 0}));
    ASSERT_EQ(host.boxes.size(), 4u);
    EXPECT_EQ(host.boxes[0].buttons, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(host.boxes[0].defaultButton, 1);
    EXPECT_EQ(host.boxes[0].icon, -1);
    EXPECT_FALSE(host.boxes[0].centredOnMainWindow);
    EXPECT_EQ(host.boxes[2].buttons, (std::vector<std::string>{"&YES", "&NO", "&CANCEL"}));
    EXPECT_EQ(host.boxes[3].icon, 0);
}
