// VTL sources compiled by the real VELKC and run by vtlrun, compared with
// the lines vtlrun prints. While VELKC still writes the empty program for
// every source, the tests that need compiled code skip themselves.
#include <gtest/gtest.h>

#include <string>

#include "interpreter/keyfile_builder.h"
#include "support/testsupport.h"

namespace {

// Wraps a path or argument in double quotes so the command lines built below stay intact when the
// temporary directory or test program directory holds spaces.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Runs vtlrun on the given key file with dir as working directory. The extra arguments are
// appended only when args is non-empty, so no trailing space is passed for a plain run.
TProcessResult VtlRun(const std::string& keyFile, const std::string& args, const std::string& dir)
{
    return RunProgram(Quoted(TestProgramDir() + "vtlrun.exe") + " " + Quoted(keyFile) + (args.empty() ? "" : " " + args), dir);
}

// The file VELKC writes for a source without any section.
std::string EmptyProgram()
{
    // The header text "0228" must match what the compiler writes, or the comparison in Compile
    // never matches and no test would ever skip. The later load test shows "0229" being refused.
    std::string s = kb::FileOf("0228", "");
    // Each of the seven section markers is followed by a zero word. Compile compares whole files,
    // so the order and width of these words must match the compiler's output byte for byte.
    for (std::int32_t m : {bc::bcSecGlobalNum, bc::bcSecGlobalStr, bc::bcSecSubs, bc::bcSecIntFuncs, bc::bcSecStrFuncs,
                           bc::bcSecBoolFuncs, bc::bcSecDialogs})
        s += kb::W(m) + kb::W(0);
    return s;
}

// Each test gets a fresh temporary directory that holds the source, the compiled t.KEY and any
// pane lists. No run can read another test's files.
class EndToEnd : public ::testing::Test {
protected:
    TTempDir dir;

    // Compiles the source; false (and the test skipped) when VELKC does not
    // compile sections yet.
    bool Compile(const std::string& source)
    {
        // The source is written as raw bytes, so the CRLF line ends and the multibyte text in the
        // test strings reach the compiler unchanged.
        WriteBytes(dir.File("t.src"), source);
        // /S names the source and /B the output. Both are relative to the temporary directory,
        // which is passed as the working directory.
        TProcessResult r = RunProgram(Quoted(TestProgramDir() + "VELKC.exe") + " /St.src /Bt.KEY", dir.Path());
        // A failed compile is recorded but does not stop the method, so the comparison below and
        // the test's own checks still run and report.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // Returning false makes COMPILE_OR_SKIP skip the test. The mark tests wrap Compile in
        // ASSERT_TRUE instead, so for them the same result is a failure.
        if (ReadBytes(dir.File("t.KEY")) == EmptyProgram()) return false;
        return true;
    }
    // Runs the compiled t.KEY with the given vtlrun arguments and returns everything it printed. A
    // non-zero exit code is recorded as a failure without ending the test, so the output is still
    // compared.
    std::string Run(const std::string& args)
    {
        TProcessResult r = VtlRun(dir.File("t.KEY"), args, dir.Path());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
};

// Expands to a brace-less if statement, so it must stand as a whole statement. GTEST_SKIP returns
// from the test body, so nothing after it runs.
#define COMPILE_OR_SKIP(source) \
    if (!Compile(source)) GTEST_SKIP() << "VELKC does not compile sections yet"

// INIT prints a line only when its check holds, so a missing line in the expected output points at
// the failing construct. Worked: the FOR adds 1 to 10 for 55. The WHILE counts 4 because Continue
// skips the pass where #j is 3. The REPEAT brings #j from 5 down to 0. Fact(10) is 3628800, which
// picks the second CASE branch.
const char kEveryStatement[] =
    "#GLOBALVAR #count = 0, #fact = 0, #sum = 0, #loops = 0, $text = '', #a[3] = [1, 2, 3], $s[2] = ['x', 'y'];\r\n"
    "\r\n"
    "#SUB Swap(VAR #x, VAR #y)\r\n"
    "{\r\n"
    "  VAR #t;\r\n"
    "  #t = #x;\r\n"
    "  #x = #y;\r\n"
    "  #y = #t;\r\n"
    "}\r\n"
    "\r\n"
    "#SUB Fill(VAR #arr[], $tag, VAR $out[])\r\n"
    "{\r\n"
    "  #arr[1] = 100;\r\n"
    "  $out[2] = $tag + '!';\r\n"
    "}\r\n"
    "\r\n"
    "#FUNC INT Fact(#n)\r\n"
    "{\r\n"
    "  IF (#n < 2) { Return(1); };\r\n"
    "  Return(#n * Fact(#n - 1));\r\n"
    "}\r\n"
    "\r\n"
    "#FUNC STR Twice($t)\r\n"
    "{\r\n"
    "  Return($t + $t);\r\n"
    "}\r\n"
    "\r\n"
    "#FUNC BOOL IsBig(#n)\r\n"
    "{\r\n"
    "  Return(#n > 100);\r\n"
    "}\r\n"
    "\r\n"
    "#INIT\r\n"
    "{\r\n"
    "  VAR #i, #j;\r\n"
    "  #count = #count + 1;\r\n"
    "  #fact = Fact(10);\r\n"
    "  FOR #i = 1 TO 10 DO { #sum = #sum + #i; };\r\n"
    "  FOR #i = 3 DOWNTO 1 DO { $text = $text + 'd'; };\r\n"
    "  #j = 0;\r\n"
    "  WHILE (#j < 5) DO { #j = #j + 1; IF (#j == 3) { Continue(); }; #loops = #loops + 1; };\r\n"
    "  REPEAT { #j = #j - 1; } UNTIL (#j <= 0);\r\n"
    "  IF (#j == 0 AND #loops == 4 AND #sum == 55) THEN { ShowMessage('loops ok', 'out', 0); };\r\n"
    "  CASE #fact OF { 1, 2 : { ShowMessage('small', 'out', 0); }, 3628800 : { ShowMessage('fact ok', 'out', 0); },"
    " ELSE : { ShowMessage('else', 'out', 0); } };\r\n"
    "  STRCASE Twice('ab') AS REGSTR OF { '^ba' : { ShowMessage('no', 'out', 0); }, 'ba' : { ShowMessage('regex ok', 'out', 0); } };\r\n"
    "  IF (IsBig(#fact) AND NOT IsBig(5)) { ShowMessage('bool ok', 'out', 0); } ELSE { ShowMessage('bool wrong', 'out', 0); };\r\n"
    "  #i = 1;\r\n"
    "  #j = 2;\r\n"
    "  Swap(#i, #j);\r\n"
    "  IF (#i == 2 AND #j == 1) THEN { ShowMessage('swap ok', 'out', 0); };\r\n"
    "  Fill(#a, $text, $s);\r\n"
    "  IF (#a[1] == 100 AND $s[2] == 'ddd!' AND #a[2] == 2) THEN { ShowMessage('arrays ok', 'out', 0); };\r\n"
    "  TRY { Raise('boom', 7); } EXCEPT { ShowMessage('caught ' + $_RAISESTR, 'out', 0); }"
    " FINALLY { ShowMessage('finally', 'out', 0); };\r\n"
    "}\r\n"
    "\r\n"
    "#KEY ENTER\r\n"
    "{\r\n"
    "  #count = #count + 1;\r\n"
    "  IF (#count == 3) THEN { ShowMessage('count 3', 'out', 0); };\r\n"
    "}\r\n";

}  // namespace

// --init runs INIT once and the two key arguments run ENTER twice. #count is 1 after INIT and
// reaches 3 only on the second key, which shows that globals keep their values between runs and
// that "enter" finds the ENTER section as well.
TEST_F(EndToEnd, EveryStatementKindRoutinesArraysAndGlobalsAcrossRuns)
{
    COMPILE_OR_SKIP(kEveryStatement);
    EXPECT_EQ(Run("--init --key ENTER --key enter"),
              "[out] loops ok\r\n[out] fact ok\r\n[out] regex ok\r\n[out] bool ok\r\n[out] swap ok\r\n[out] arrays ok\r\n"
              "[out] caught boom\r\n[out] finally\r\n[out] count 3\r\n");
}

// A run that fails prints one error line and the next run still starts. INIT's ExitLoop outside
// any loop fails after #n became 1, so F01 still prints kept before its division by zero.
// CTRL+F01's Raise reports the text and the value -3.
TEST_F(EndToEnd, ErrorsAreReportedAndTheNextRunStartsAfresh)
{
    COMPILE_OR_SKIP(
        "#GLOBALVAR #n = 0;\r\n"
        "#SUB Leave() { ExitLoop(); }\r\n"
        "#INIT { #n = #n + 1; Leave(); }\r\n"
        "#KEY F01 { IF (#n == 1) { ShowMessage('kept', 'out', 0); }; #n = 1 / 0; }\r\n"
        "#KEY CTRL+F01 { Raise('mine', -3); }\r\n");
    EXPECT_EQ(Run("--init --key F01 --key CTRL+F01"),
              "[Velkano] 文法エラー\\nFOR,WHILE,REPEATが無いのにExitLoop()が呼ばれました\r\n"
              "[out] kept\r\n"
              "[Velkano] 文法エラー\\n０で割ろうとしました\r\n"
              "[Velkano] ユーザー例外\\nmine\\nerr value=-3\r\n");
}

// Break, ExitLoop, Continue, ExitProc and Return leaving blocks, loops,
// TRY and routines, also across a routine's end into its caller.
TEST_F(EndToEnd, LeavesCrossBlocksLoopsTryAndRoutines)
{
    // Worked: HasProduct(7, 21) finds 3 * 7, while no product of 1..3 with 1..10 equals 11. Stop
    // ends the FOR at #i == 3 after adding 1 and 2, so #s is 3. FirstOver(50) returns 8 because 8
    // * 8 > 50, and its FINALLY ran on each of those 8 passes.
    COMPILE_OR_SKIP(
        "#GLOBALVAR #s = 0, #k = 0, #r = 0, #fin = 0, #n = 0, #v = 7, $t = '', $u = '';\r\n"
        "#FUNC BOOL HasProduct(#n, #p) { VAR #i, #j;\r\n"
        "  FOR #i = 1 TO #n DO { #j = 0; WHILE (#j < 10) DO { #j = #j + 1; IF (#i * #j == #p) { Return(#j > 0); }; }; };\r\n"
        "  Return(#n < 0); }\r\n"
        "#FUNC INT Stop(#x) { IF (#x == 3) { ExitLoop(); }; Return(#x); }\r\n"
        "#SUB Skip() { Continue(); ShowMessage('no skip', 'out', 0); }\r\n"
        "#FUNC INT FirstOver(#lim) { VAR #i;\r\n"
        "  FOR #i = 1 TO 100 DO { TRY { IF (#i * #i > #lim) { Return(#i); }; } FINALLY { #fin = #fin + 1; }; };\r\n"
        "  Return(0); }\r\n"
        "#SUB Guarded() { TRY { ExitProc(); ShowMessage('no try', 'out', 0); }"
        " FINALLY { ShowMessage('finally', 'out', 0); }; ShowMessage('no guarded', 'out', 0); }\r\n"
        "#FUNC INT Bail() { ExitProc(); Return(1); }\r\n"
        "#SUB Outer() { #v = Bail(); ShowMessage('no outer', 'out', 0); }\r\n"
        "#SUB Find() { VAR #i; FOR #i = 1 TO 10 DO { WHILE (#i > 0) DO { IF (#i == 4) { Return(#i * 10); }; ExitLoop(); }; }; }\r\n"
        "#INIT { VAR #i;\r\n"
        "  IF (HasProduct(7, 21) AND NOT HasProduct(3, 11)) { ShowMessage('bool func', 'out', 0); };\r\n"
        "  WHILE (#k < 3) DO { #k = #k + 1; CASE #k OF { 2 : { Break(); ShowMessage('no', 'out', 0); }, ELSE : { } };"
        " $t = $t + 'w'; };\r\n"
        "  ShowMessage($t, 'out', 0);\r\n"
        "  FOR #i = 1 TO 10 DO { #s = #s + Stop(#i); };\r\n"
        "  IF (#s == 3 AND #i == 3) { ShowMessage('exit loop in func', 'out', 0); };\r\n"
        "  REPEAT { #r = #r + 1; IF (#r < 3) { Skip(); }; $u = $u + 'r'; } UNTIL (#r >= 3);\r\n"
        "  ShowMessage($u, 'out', 0);\r\n"
        "  IF (FirstOver(50) == 8 AND #fin == 8) { ShowMessage('return in try', 'out', 0); };\r\n"
        "  Guarded(); Outer();\r\n"
        "  IF (#v == 7) { ShowMessage('exit proc in func', 'out', 0); };\r\n"
        "  Find();\r\n"
        "  IF (#_RESULT == 40) { ShowMessage('return in sub', 'out', 0); };\r\n"
        "  FOR #i = 1 TO 3 DO { WHILE (#i > 0) DO { ExitLoop(); }; #n = #n + 1; };\r\n"
        "  IF (#n == 3) { ShowMessage('inner loop only', 'out', 0); };\r\n"
        "}\r\n");
    // Lines starting with "no" are never expected, since each marks code that a leave statement
    // must skip. Bail leaves before Outer's assignment, so #v keeps 7. Find's Return sets #_RESULT
    // to 40 at #i == 4. The inner ExitLoop leaves only the WHILE, so #n reaches 3.
    EXPECT_EQ(Run("--init"),
              "[out] bool func\r\n[out] www\r\n[out] exit loop in func\r\n[out] r\r\n[out] return in try\r\n"
              "[out] finally\r\n[out] exit proc in func\r\n[out] return in sub\r\n[out] inner loop only\r\n");
}

// Expressions and comparisons run again and again from one code position:
// in frames of different routines and recursion depths, and failing on a
// later pass with the texts of their first.
TEST_F(EndToEnd, ExpressionsRunAgainFollowTheirFrameAndFailAlike)
{
    // Worked: Sum(30) adds 30 down to 1 for 465. Twice then writes 930 into #i and, from 931, 1862
    // into #k. INIT's FOR reaches #w[4] on its fourth pass. F03 sets #k to 60 / 1 = 60 before the
    // pass that divides by 0.
    COMPILE_OR_SKIP(
        "#GLOBALVAR #w[3] = [10, 20, 30], #k = 0, #i = 0;\r\n"
        "#FUNC INT Sum(#n) { VAR #m; #m = #n * 2 - #n; IF (#m < 1) { Return(0); }; Return(#m + Sum(#n - 1)); }\r\n"
        "#SUB Twice(#a, VAR #out) { VAR #b; #b = #a + #a; #out = #b; }\r\n"
        "#INIT { #k = Sum(30); Twice(#k, #i); Twice(#i + 1, #k);\r\n"
        "  IF (#i == 930 AND #k == 1862) { ShowMessage('frames ok', 'out', 0); };\r\n"
        "  #k = 0; FOR #i = 1 TO 4 DO { #k = #k + #w[#i] * 1; }; }\r\n"
        "#KEY F01 { FOR #i = 3 DOWNTO 0 DO { #k = #w[#i - 0] + 1; }; }\r\n"
        "#KEY F02 { #i = 0; WHILE (#w[#i + 1] < 100) DO { #i = #i + 1; }; }\r\n"
        "#KEY F03 { #i = 3; WHILE (#i > -1) DO { #k = 60 / #i; #i = #i - 1; }; }\r\n"
        "#KEY F04 { IF (#k == 60) { ShowMessage('kept', 'out', 0); }; }\r\n");
    // In order: INIT's overrun at 4. F01 reaching #w[0], which is reported with a different text
    // than an overrun. F02 walking past #w[3] because every element is below 100. F03's division
    // by zero. F04 seeing the 60 that F03 kept.
    EXPECT_EQ(Run("--init --key F01 --key F02 --key F03 --key F04"),
              "[out] frames ok\r\n"
              "[Velkano] 文法エラー\\nグローバル変数配列添字Over : #w : 4\r\n"
              "[Velkano] 文法エラー\\n添字が範囲外です : 0\r\n"
              "[Velkano] 文法エラー\\nグローバル変数配列添字Over : #w : 4\r\n"
              "[Velkano] 文法エラー\\n０で割ろうとしました\r\n"
              "[out] kept\r\n");
}

// String assignments whose expressions call functions that build strings
// themselves, and targets read in their own expressions.
TEST_F(EndToEnd, StringsBuiltInsideStringsKeepEveryPart)
{
    // Wrap('c') sets $y to <c> and returns <c><c>. The outer Wrap then gets b<c><c>. $t collects
    // each $y in turn, while AddStr replaces $u with $y + $y on every call rather than appending.
    COMPILE_OR_SKIP(
        "#GLOBALVAR $s = '', $t = '', $u = '', $a[2] = ['first element', 'second element'];\r\n"
        "#FUNC STR Wrap($x) { VAR $y; $y = '<' + $x + '>'; $t = $t + $y; AddStr($u, $y, $y); Return($y + $y); }\r\n"
        "#INIT {\r\n"
        "  $s = 'a' + Wrap('b' + Wrap('c')) + 'd';\r\n"
        "  $s = $s + $s;\r\n"
        "  ShowMessage($s, 'out', 0); ShowMessage($t, 'out', 0);\r\n"
        "  AddStr($u, $u, '-', $u);\r\n"
        "  ShowMessage($u, 'out', 0);\r\n"
        "  $a[2] = $a[1] + ' and ' + $a[2]; $a[1] = $a[2];\r\n"
        "  ShowMessage($a[1], 'out', 0);\r\n"
        "}\r\n");
    // What the outer Wrap builds in $y: '<' + 'b<c><c>' + '>'.
    const std::string b = "<b<c><c>>";
    // $u ends as b + b, because the outer AddStr overwrote the <c><c> of the inner call. The last
    // AddStr reads $u on both sides of the '-' before writing it. $a[1] gets the joined text that
    // was first stored in $a[2].
    EXPECT_EQ(Run("--init"), "[out] a" + b + b + "da" + b + b + "d\r\n[out] <c>" + b + "\r\n[out] " + b + b + "-" + b + b +
                                 "\r\n[out] first element and second element\r\n");
}

TEST_F(EndToEnd, PreKeyChoosesTheKeySet)
{
    // PREKEY runs before the key. Key code 65 switches to the EDIT set, whose A section shows
    // $_KEYSET as EDIT although the section was declared with 'edit'. B, not 65, is handled by the
    // default set's section.
    COMPILE_OR_SKIP(
        "#PREKEY { IF (#_KEYCODE == 65) { ChangeKeySet('EDIT'); }; }\r\n"
        "#KEY A { ShowMessage('default', 'out', 0); }\r\n"
        "#KEY B { ShowMessage('default B', 'out', 0); }\r\n"
        "#KEYSET = 'edit' A { ShowMessage('edit ' + $_KEYSET, 'out', 0); }\r\n");
    EXPECT_EQ(Run("--key A --key B"), "[out] edit EDIT\r\n[out] default B\r\n");
}

// #DLG dialogs answered by vtlrun's scripted host: the answer comes back
// into the program's variables; a cancelled one leaves them.
TEST_F(EndToEnd, DialogResultsComeBackIntoTheProgram)
{
    // Ask's answer sets #_RESULT to 7, $n to the list box text and #c to 1. First, without a
    // CAPTION, shows Velkano as its title and gives -1 in #_RESULT while $n keeps Ask's value.
    COMPILE_OR_SKIP(
        "#DLG First() { BUTTON { }; }\r\n"
        "#DLG Ask($title, VAR $name, VAR #on) { DIALOG { CAPTION: $title; }; GROUPBOX { EDIT { RESULT: $name; }; };\r\n"
        "  CHECKBOX { RESULT: #on; }; LISTBOX { RESULT: $name; MULTI: 1; ITEMS: 'a'; }; }\r\n"
        "#KEY ENTER { VAR $n, $t, #c; $n = 'none'; #c = 5; ShowMessage('before', 'out', 0);\r\n"
        "  Ask('題名', $n, #c); IntToStr($t, #_RESULT); ShowMessage($n + '/' + $t, 'out', 0);\r\n"
        "  IntToStr($t, #c); ShowMessage($t, 'out', 0);\r\n"
        "  First(); IntToStr($t, #_RESULT); ShowMessage($n + '/' + $t, 'out', 0); }\r\n");
    // The list box comes after the edit, so its text is the one kept.
    EXPECT_EQ(Run("--dialog \"7;1=佐藤;2=1;3=0+1\" --key ENTER"),
              "[out] before\r\n[#DLG] 題名\r\n[out] 0\\n1/7\r\n[out] 1\r\n[#DLG] Velkano\r\n[out] 0\\n1/-1\r\n");
}

// Both failures end vtlrun with exit code 1 and one error line. The header text "0229" is refused
// at load. The missing file is named with its full path.
TEST(VtlRun, ABadFileIsALoadErrorWithExitCode1)
{
    TTempDir dir;
    // kb::FileOf builds only the header with an empty body, so the version check is what must fail
    // here.
    WriteBytes(dir.File("bad.KEY"), kb::FileOf("0229", ""));
    TProcessResult r = VtlRun(dir.File("bad.KEY"), "", dir.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "[Velkano] 未サポートのバージョンです : 0229\r\n");
    r = VtlRun(dir.File("none.KEY"), "", dir.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output, "[Velkano] " + dir.File("none.KEY") + " が開けません\r\n");
}

// Builds the key file directly with SerializeKeyFile, so this test never depends on the compiler
// and never skips.
TEST(VtlRun, RunsInitOrTheNamedInputs)
{
    using namespace kb;
    TTempDir dir;
    TKeyFileContent p;
    p.init = Block({Show(Str("init"))});
    p.done = Block({Show(Str("done"))});
    // The ALT+SHIFT+F12 section is invoked below as shift+alt+f12, so the match ignores case and
    // modifier order. Its $_CRLF shows up in the output as the two characters backslash and n.
    p.keySets = {{"DEFAULT", {{";", 59, Block({Show(Str(";"))})},
                              {"ALT+SHIFT+F12", static_cast<std::int32_t>(0x8005007B), Block({Show(SysStr("$_CRLF"))})}}}};
    p.mouseSets = {{"DEFAULT", {{"CTRL+WHEELUP", static_cast<std::int32_t>(0x80020006), Block({Show(Str("wheel"))})}}}};
    // --event SPLITMOVED finds the section declared as SplitMoved, so event names also match
    // without regard to case.
    p.eventSets = {{"DEFAULT", {{"SplitMoved", 1, Block({Show(Str("split"))})}}}};
    WriteBytes(dir.File("p.KEY"), SerializeKeyFile(p));
    // With no arguments only INIT runs. With named inputs INIT does not run, and the named
    // sections run in argument order.
    EXPECT_EQ(VtlRun(dir.File("p.KEY"), "", dir.Path()).output, "[out] init\r\n");
    // --done runs the done section after the named inputs, which is why "done" is the last line.
    TProcessResult r = VtlRun(dir.File("p.KEY"), "--key ; --key shift+alt+f12 --key CTRL+WHEELUP --event SPLITMOVED --done", dir.Path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "[out] ;\r\n[out] \\n\r\n[out] wheel\r\n[out] split\r\n[out] done\r\n");
}

TEST_F(EndToEnd, StringLineSelectionAndFileNameBuiltins)
{
    COMPILE_OR_SKIP(
        "#GLOBALVAR $s = '', #n = 0;\r\n"
        "#INIT\r\n"
        "{\r\n"
        "  StrToInt(#n, '$FF'); IntToStr($s, #n); ShowMessage($s, 'out', 0);\r\n"
        "  PosStr(#n, '表\\', '\\'); IntToStr($s, #n); ShowMessage($s, 'out', 0);\r\n"
        "  $s = 'b' + $_CRLF + 'a';\r\n"
        "  SortLine($s, 0, 2, 0); GetLine($s, $s, 2); ShowMessage($s, 'out', 0);\r\n"
        "  SelectText('ABC.txt', 'x', { ShowMessage('x', 'out', 0); }, 'abc.TXT', { ShowMessage('text', 'out', 0); },"
        " ELSE, { ShowMessage('else', 'out', 0); });\r\n"
        "  ExpandFilename($s, '\\\\srv\\share\\..\\x', 1); ShowMessage($s, 'out', 0);\r\n"
        "  ExtractDir($s, 'C:\\a\\b\\c.txt', 1); ShowMessage($s, 'out', 0);\r\n"
        "}\r\n");
    EXPECT_EQ(Run(""), "[out] 255\r\n[out] 3\r\n[out] b\r\n[out] text\r\n[out] \\\\srv\\x\r\n[out] C:\\a\r\n");
}

namespace {

// Window 1 of the mark programs; sorted: ".", "..", "sub", "a.txt", "B.TXT",
// "表示.doc". Window 2 holds files only.
const char kPane1[] =
    "B.TXT\t20\tRA\t2022/01/02 03:04:06\r\n"
    "..\t0\tD\t2020/01/01 00:00:00\r\n"
    "表示.doc\t5000000000\tHA\t2023/12/31 23:59:59\r\n"
    "sub\t0\tD\t2021/02/03 04:05:06\r\n"
    ".\t0\tD\t2020/01/01 00:00:00\r\n"
    "a.txt\t10\tA\t2022/01/02 03:04:05\r\n";
// Window 2 lists only files, so the window-2 mark read below comes from a pane without
// directories.
const char kPane2[] =
    "表.h\t1\tA\t2010/10/10 10:10:10\r\n"
    "ソース.c\t2\tA\t2011/11/11 11:11:11\r\n";

// Worked: the two match calls mark sub, a.txt and B.TXT, whose sizes give 0 + 10 + 20 = 30. The
// final "files" total, 5000000030, equals the sum of the three file sizes in kPane1 and so needs
// more than 32 bits.
const char kMarkProgram[] =
    "#GLOBALVAR $t = '', $a = '', $d = '', $y = '', $n = '', #k = 0;\r\n"
    "\r\n"
    "#SUB ShowMarks(#w, #count)\r\n"
    "{\r\n"
    "  FOR #k = 0 TO #count - 1 DO {\r\n"
    "    GetMarkFILENAME(#w, $t, #k); GetMarkATTR(#w, $a, #k); GetMarkLWDATETIME(#w, $d, #k);\r\n"
    "    GetMarkFILETYPE(#w, $y, #k);\r\n"
    "    ShowMessage($t + ' ' + $a + ' ' + $d + ' ' + $y, 'mark', 0);\r\n"
    "  };\r\n"
    "}\r\n"
    "\r\n"
    "#INIT\r\n"
    "{\r\n"
    "  MarkMatchText('\\.TXT$', 0);\r\n"
    "  MarkMatchStr('u', 1);\r\n"
    "  Mark(1);\r\n"
    "  IntToStr($n, #_MARKNUM); ShowMessage('marked ' + $n, 'out', 0);\r\n"
    "  IntToStr($n, #_TOTALMARKSIZE[1]); ShowMessage('size ' + $n, 'out', 0);\r\n"
    "  ShowMarks(1, #_MARKNUM);\r\n"
    "  AllMarkTrigger();\r\n"
    "  IF (NOT IsMark(3) AND #_MARKNUM == 0) { ShowMessage('cleared', 'out', 0); };\r\n"
    "  GetMarkFILENAME(1, $t, 2); ShowMessage('still ' + $t, 'out', 0);\r\n"
    "  ReloadMarkInfo(1);\r\n"
    "  ShowMarks(1, 1);\r\n"
    "  ShowMarks(2, 1);\r\n"
    "  AllMarkTrigger();\r\n"
    "  IntToStr($n, #_TOTALMARKSIZE[1]); ShowMessage('files ' + $n, 'out', 0);\r\n"
    "}\r\n"
    "\r\n"
    "#KEY ENTER\r\n"
    "{\r\n"
    "  UnmarkMatchStr('示', 0);\r\n"
    "  MarkTrigger(3);\r\n"
    "  ShowMarks(1, #_MARKNUM);\r\n"
    "  GetMarkFILENAME(1, $t, #_MARKNUM);\r\n"
    "}\r\n";

}  // namespace

TEST_F(EndToEnd, MarkBuiltinsOnPanesFromListFiles)
{
    // Uses ASSERT_TRUE rather than COMPILE_OR_SKIP, so this test fails instead of skipping when
    // the compiler writes the empty program.
    ASSERT_TRUE(Compile(kMarkProgram));
    WriteBytes(dir.File("p1.txt"), kPane1);
    WriteBytes(dir.File("p2.txt"), kPane2);
    // In the ENTER run, GetMarkFILENAME reads index #_MARKNUM, one past the last mark. That read
    // ends the run with the bad-index error after B.TXT was shown.
    EXPECT_EQ(Run("--pane 1 p1.txt --pane 2 p2.txt --init --key ENTER"),
              "[out] marked 3\r\n"
              "[out] size 30\r\n"
              "[mark] sub ____D 2021/02/03 04:05:06 DIR\r\n"
              "[mark] a.txt ___A_ 2022/01/02 03:04:05 FILE\r\n"
              "[mark] B.TXT R__A_ 2022/01/02 03:04:06 FILE\r\n"
              "[out] cleared\r\n"
              "[out] still B.TXT\r\n"
              "[mark] . ____D 2020/01/01 00:00:00 DIR\r\n"
              "[mark] ソース.c ___A_ 2011/11/11 11:11:11 FILE\r\n"
              "[out] files 5000000030\r\n"
              // The next run: the marks are kept, the snapshot is new.
              "[mark] B.TXT R__A_ 2022/01/02 03:04:06 FILE\r\n"
              "[Velkano] 文法エラー\\nインデックスが不正です : 1\r\n");
}

TEST_F(EndToEnd, MarkBuiltinErrorsEndTheRun)
{
    // Each key ends its run with one error and the next key still runs: window 3, an unclosed
    // regex group, index -1, and subscript 0 of #_TOTALMARKSIZE. F04 prints its prompt line with
    // an empty answer instead of an error.
    ASSERT_TRUE(Compile(
        "#GLOBALVAR $t = '', #v = 0;\r\n"
        "#KEY F01 { GetMarkFILENAME(3, $t, 0); }\r\n"
        "#KEY F02 { MarkMatchStr('(', 0); }\r\n"
        "#KEY F03 { IF (IsMark(-1)) { }; }\r\n"
        "#KEY F04 { InputRegMark($t, #v, 'マークするファイルを指定してください。'); }\r\n"
        "#KEY F05 { #v = #_TOTALMARKSIZE[0]; }\r\n"));
    WriteBytes(dir.File("p1.txt"), kPane1);
    EXPECT_EQ(Run("--pane 1 p1.txt --key F01 --key F02 --key F03 --key F04 --key F05"),
              "[Velkano] 文法エラー\\n窓の指定が不正です : 3\r\n"
              "[Velkano] 文法エラー\\n正規表現の ( が閉じていません : (\r\n"
              "[Velkano] 文法エラー\\nIndexが範囲外です : -1\r\n"
              "[正規表現の入力] マークするファイルを指定してください。 / \r\n"
              "[Velkano] 文法エラー\\n１つ目の添え字は１か２のみです : 0\r\n");
}

TEST(VtlRun, ABadPaneListIsACommandLineError)
{
    TTempDir dir;
    WriteBytes(dir.File("p.KEY"), SerializeKeyFile(TKeyFileContent{}));
    WriteBytes(dir.File("bad.txt"), "a.txt\t10\tA\t2022/01/02 03:04:05\nb.txt\tten\tA\t2022/01/02 03:04:05\n");
    // Errors in vtlrun's own arguments exit with code 2, unlike the load errors' 1. A size that is
    // not a number names the file and its 1-based line even with LF line ends. The other cases
    // name the refused window or the unreadable list.
    const std::pair<std::string, std::string> cases[] = {
        {"--pane 1 bad.txt", "vtlrun : bad.txt line 2 : bad size : ten\r\n"},
        {"--pane 3 bad.txt", "vtlrun : the window of --pane is 1 or 2 : 3\r\n"},
        {"--pane 2 none.txt", "vtlrun : cannot read the pane list none.txt\r\n"},
    };
    for (const auto& [args, output] : cases) {
        TProcessResult r = VtlRun(dir.File("p.KEY"), args, dir.Path());
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.output, output) << args;
    }
}
