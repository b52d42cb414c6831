// Statements run decoded against the same programs run from the code stream
// alone: output, errors, leaves, stop requests and final values must agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/decoded.h"
#include "interpreter/inprocesscompile.h"
#include "interpreter/keysrc.h"
#include "interpreter/panelist.h"
#include "interpreter/recordinghost.h"
#include "support/testsupport.h"

using namespace interpreter;

namespace {

// What one run left behind, compared between the decoded and the stream run: host lines, globals
// rendered as text, and how many times the host was polled.
struct TOutcome {
    std::vector<std::string> lines;
    std::vector<std::string> values;  // every global, in order
    long polls = 0;
};

// Appends every global as name=value text: numbers first, then strings, then numeric arrays, then
// string arrays, each group in its list order. Array items are each followed by a comma, so #a[3]
// = [1, 2, 3] shows as #a=1,2,3, and an empty string item leaves just its comma.
void Values(const TKeySrc& vtl, std::vector<std::string>& out)
{
    for (const auto& n : vtl.GlobalNums) out.push_back(n.Name + "=" + std::to_string(n.Value));
    for (const auto& s : vtl.GlobalStrs) out.push_back(s.Name + "=" + s.Value);
    for (const auto& a : vtl.GlobalNumArrays) {
        std::string items;
        for (std::int64_t v : a->Items) items += std::to_string(v) + ",";
        out.push_back(a->Name + "=" + items);
    }
    for (const auto& a : vtl.GlobalStrArrays) {
        std::string items;
        for (const std::string& v : a->Items) items += v + ",";
        out.push_back(a->Name + "=" + items);
    }
}

// Fixture whose Run and Both helpers compile and run one program; the TEST_F cases below call them
// as members.
class Decoded : public ::testing::Test {
protected:
    // The program's #INIT run once, decoded or from the stream alone.
    TOutcome Run(const std::string& source, bool decoding, long stopAfterPolls = -1)
    {
        // EXPECT rather than ASSERT here, because gtest's ASSERT macros work only in functions
        // returning void and Run returns its outcome; a failed compile or load is reported and the
        // run still goes on.
        TTempDir dir;
        const TInProcessCompile compiled = CompileInFolder(dir, source);
        EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
        TRecordingHost host;
        // Both passes the same limit to its two runs, so their poll counts can be compared.
        host.stopAfterPolls = stopAfterPolls;
        // Entries for the list builtins.
        ShowPaneList(host.pane1, "IMG_1.jpg\t10\tA\t2020/01/02 03:04:05\nnote.txt\t5\tR\t2021/06/07 08:09:10\n");
        ShowPaneList(host.pane2, "sub\t0\tD\t2019/12/31 23:59:59\n");
        TKeySrc vtl(host);
        // This setting is the only difference between the two runs of one program: statements
        // either run decoded or are read from the code stream.
        vtl.SetDecoding(decoding);
        EXPECT_TRUE(vtl.LoadKeyFile(dir.File("a.KEY")));
        vtl.RunInit();
        TOutcome o;
        // Output, values and polls are copied out before host and vtl go out of scope at return.
        o.lines = host.lines;
        Values(vtl, o.values);
        o.polls = host.polls;
        return o;
    }
    // Runs both ways; they must agree. The decoded outcome.
    TOutcome Both(const std::string& source, long stopAfterPolls = -1)
    {
        // The stream run goes first; each Run compiles in its own temporary folder, so the two
        // runs share no files or interpreter state.
        const TOutcome stream = Run(source, false, stopAfterPolls);
        const TOutcome decoded = Run(source, true, stopAfterPolls);
        // The source is printed with any mismatch, since the case loop's SCOPED_TRACE gives only
        // the case's name.
        EXPECT_EQ(decoded.lines, stream.lines) << source;
        EXPECT_EQ(decoded.values, stream.values) << source;
        EXPECT_EQ(decoded.polls, stream.polls) << source;
        // Only the decoded outcome is returned; because its fields were just compared with the
        // stream run's, a caller checking it checks both ways at once.
        return decoded;
    }
};

// One program for the decoded-versus-stream comparison. lines is checked only when it is not
// empty, so an empty list means agreement between the two runs is all that is required, even where
// the run ends in an error.
struct TCase {
    const char* name;
    const char* source;
    std::vector<std::string> lines;  // the decoded run's output
};

// Worked for the first case: pass 1 sets #k to 1, shows it, and IncNum makes it 2; pass 2 adds 2
// for 4, shows it, and makes it 5; pass 3 adds 3 for 8. In the subscript case #w[0] is rejected as
// out of range before 1 / #i is reached, so the error names the subscript, not the division. In
// the index case FOR #i = 0 TO 3 reads pane 1's entries 0 and 1 and fails at 2.
const TCase kCases[] = {
    {"decoded and stream statements mixed in one block",
     "#GLOBALVAR #i = 0, #k = 0, $s = '';\r\n"
     "#INIT { FOR #i = 1 TO 3 DO { #k = #k + #i; IntToStr($s, #k); ShowMessage($s, 'out', 0); IncNum(#k); }; }\r\n",
     {"[out] 1", "[out] 4", "[out] 8"}},
    {"Break leaves the innermost block; ExitLoop and Continue their loops",
     "#GLOBALVAR #i = 0, #j = 0, #k = 0, $s = '';\r\n"
     "#INIT {\r\n"
     "  FOR #i = 1 TO 3 DO { #k = #k + 1; IF (#i == 2) THEN { Break(); #k = 100; }; #k = #k + 10; };\r\n"
     "  WHILE (#j < 3) DO { IncNum(#j); FOR #i = 1 TO 10 DO { IF (#i == 3) THEN { ExitLoop(); }; IncNum(#k); }; };\r\n"
     "  REPEAT { IncNum(#j); IF (#j < 6) THEN { Continue(); }; #k = #k + 1000; } UNTIL (#j >= 8);\r\n"
     "  FOR #i = 1 TO 4 DO { IF (#i == 2) THEN { Continue(); } ELSEIF (#i == 3) THEN { ExitLoop(); }; #k = #k + 5; };\r\n"
     "  IntToStr($s, #k); ShowMessage($s, 'out', 0);\r\n"
     "}\r\n",
     {}},
    {"leaves of routines from decoded nested loops",
     "#GLOBALVAR #k = 0, #r = 0;\r\n"
     "#FUNC INT Find(#lim) { VAR #i, #j;\r\n"
     "  FOR #i = 1 TO #lim DO { FOR #j = 1 TO #lim DO { IF (#i * #j == 12) THEN { Return(#i * 100 + #j); }; }; };\r\n"
     "  Return(-1); }\r\n"
     "#SUB Count(VAR #n) { VAR #i; #i = 0; WHILE (1 == 1) DO { IncNum(#i); IncNum(#n); IF (#i >= 4) THEN { ExitProc(); }; }; }\r\n"
     "#INIT { #r = Find(10); Count(#k); Count(#k); }\r\n",
     {}},
    {"element targets whose subscripts change between passes",
     "#GLOBALVAR #i = 0, #k = 1, #w[5], $a[3], $s = '';\r\n"
     "#INIT {\r\n"
     "  FOR #i = 1 TO 4 DO { #w[#k] = #w[#k] + #i * 10; #k = #k + 1; #w[#k] = #i; DecNum(#w[#i]);\r\n"
     "    $a[#i % 3 + 1] = $a[#i % 3 + 1] + 'x'; CalcNum(#w[5], #w[5], -, #i); };\r\n"
     "  FOR #i = 3 DOWNTO 1 DO { $s = $s + $a[#i] + '|'; };\r\n"
     "}\r\n",
     {}},
    {"strings built and compared",
     "#GLOBALVAR #i = 0, #k = 0, $s = 'abc', $t = 'ABC', $u = '';\r\n"
     "#INIT { FOR #i = 1 TO 5 DO {\r\n"
     "  IF ($s == $t) THEN { #k = #k + 1; };\r\n"
     "  IF ($s <> $t AND NOT ($s == 'x' OR #i > 3)) THEN { #k = #k + 10; };\r\n"
     "  IF ($s < $t OR $u + $s == 'zabc') THEN { #k = #k + 100; };\r\n"
     "  $u = $u + 'z'; $t = 'a' + $t; $s = $s + $u + $s; $u = $s + $u + $s; $u = $t;\r\n"
     "}; }\r\n",
     {}},
    // Errors: the same text, raised by the same statement.
    {"a target's subscript before its value", "#GLOBALVAR #w[3], #i = 0;\r\n#INIT { #i = 0; #w[#i] = 1 / #i; }\r\n",
     {"[Velkano] 文法エラー\\n添字が範囲外です : 0"}},
    {"division by zero",
     "#GLOBALVAR #i = 0, #k = 0;\r\n#INIT { FOR #i = 1 TO 3 DO { #k = #k + 1; CalcNum(#k, #k, /, #i - #i); }; }\r\n",
     {}},
    {"the loop variable changed inside FOR", "#GLOBALVAR #i = 0;\r\n#INIT { FOR #i = 1 TO 3 DO { #i = 7; }; }\r\n",
     {"[Velkano] 文法エラー\\nループ変数をFOR文内で変更しては行けません"}},
    {"FOR up to the largest number and wrap-around",
     "#GLOBALVAR #i = 0, #k = 0, #j = 9223372036854775807, #m = 0, #n = 0;\r\n"
     "#INIT { FOR #i = 9223372036854775805 TO 9223372036854775807 DO { IncNum(#k); }; IncNum(#j);\r\n"
     "  #m = #j - 1; CalcNum(#n, #m, +, 1); #m = #m + 2; CalcNum(#j, #j, -, 1); }\r\n",
     {}},
    {"a stepped-over term still evaluates its operands",
     "#GLOBALVAR #w[3], #k = 0;\r\n#INIT { IF (1 == 1 OR #w[0] == 1) THEN { IncNum(#k); }; }\r\n", {}},
    {"later ELSEIF conditions are stepped over after the taken arm",
     "#GLOBALVAR #w[3], #k = 0;\r\n"
     "#INIT { IF (#k == 0) THEN { IncNum(#k); } ELSEIF (#w[9] == 1) THEN { #k = 5; }; }\r\n",
     {}},
    {"a string element out of range",
     "#GLOBALVAR $a[2], $s = '', #i = 0;\r\n#INIT { FOR #i = 1 TO 3 DO { $a[#i] = $s + 'x'; $s = $a[#i]; }; }\r\n", {}},
    {"a group's element takes its subscript unchecked, up to the bounds",
     "#GLOBALVAR $a[2] = ['p', 'q'], $s = 'aq', #k = 0;\r\n"
     "#INIT { IF ($s == 'a' + $a[2]) THEN { IncNum(#k); }; IF ($s == 'a' + $a[0]) THEN { IncNum(#k); }; }\r\n",
     {}},
    {"a loop left by ExitLoop steps over its condition once more",
     "#GLOBALVAR #w[3], #i = 1, #k = 0;\r\n"
     "#INIT { REPEAT { IncNum(#k); IF (#k == 2) THEN { ExitLoop(); }; } UNTIL (#w[#k] == 5);\r\n"
     "  WHILE (#w[#i] == 0) DO { #i = 9; ExitLoop(); }; }\r\n",
     {}},
    {"an element as the loop variable and DOWNTO",
     "#GLOBALVAR #w[3], #i = 0, #k = 0;\r\n"
     "#INIT { FOR #w[2] = 5 DOWNTO 1 DO { #k = #k * 10 + #w[2]; }; FOR #i = 3 DOWNTO 4 DO { IncNum(#k); }; }\r\n",
     {}},
    {"nesting bound reached through decoded blocks in a recursive routine",
     "#GLOBALVAR #d = 0, #e = 0;\r\n"
     "#SUB R() { IncNum(#d); IF (#d > 0) THEN { IF (#d > 0) THEN { FOR #e = 1 TO 1 DO { WHILE (#e > 0) DO { #e = 0; R(); }; #e = 1; }; }; }; }\r\n"
     "#INIT { R(); }\r\n",
     {}},
    {"pattern matches: where they matched, stepped over, in place and built",
     "#GLOBALVAR #i = 0, #k = 0, #p = 0, #q = 0, $s = 'IMG_a', $p = '^img', $a[2] = ['xIMG_', 'IMG_'];\r\n"
     "#INIT { FOR #i = 1 TO 2 DO {\r\n"
     "  IF (MatchStr($s, 'G_.?')) THEN { IncNum(#k); }; #p = #_RSTART; #q = #_RLENGTH;\r\n"
     "  IF (MatchText($s, $p) AND NOT MatchStr($a[#i], 'G_$')) THEN { #k = #k + 10; };\r\n"
     "  IF (1 == 1 OR MatchStr($s, '(')) THEN { #k = #k + 100; };\r\n"
     "  IF (MatchStr($s + $a[#i], 'a' + 'x')) THEN { #k = #k + 1000; };\r\n"
     "  $s = $a[#i]; $p = $s; IF (MatchStr($s, $p)) THEN { #k = #k + 10000; };\r\n"
     "}; }\r\n",
     {}},
    {"division and remainder by constants, over signs, bounds and extremes",
     "#GLOBALVAR #i = 0, #k = 0, #x = 0, #w[12] = [0, 1, 999, 1000, 2147483647, 2147483648, -1, -1000, -2147483648, -2147483649, 0, 0], $s = '', $t = '';\r\n"
     "#INIT { #w[11] = 9223372036854775807; #w[12] = 0 - #w[11] - 1; FOR #i = 1 TO 12 DO { #x = #w[#i];\r\n"
     "  #k = #x % 1000; IntToStr($t, #k); $s = $s + '|' + $t;\r\n"
     "  #k = #x / 1000 + #x / 7 * 3 + #x % 3 + #x / 2147483647 + #x % 2147483647 + #x / 65536 + #x % 2 + #x / -1 + #x % -1;\r\n"
     "  CalcNum(#k, #k, +, #x / 10); CalcNum(#k, #k, -, #x % 641); IF (#x % 1000 == 999) THEN { #k = #k + 7; };\r\n"
     "  #w[#i] = #k; }; }\r\n",
     {}},
    {"division by a constant zero", "#GLOBALVAR #i = 0, #k = 0;\r\n#INIT { FOR #i = 1 TO 2 DO { IncNum(#k); #k = #i % 0; }; }\r\n",
     {"[Velkano] 文法エラー\\n０で割ろうとしました"}},
    {"list builtins: fields of both windows into variables and elements",
     "#GLOBALVAR #i = 0, #k = 0, $t = '', $a[3], $s = '';\r\n"
     "#INIT { FOR #i = 0 TO 2 DO {\r\n"
     "  GetListFILENAME(1, $t, #i % 2); IF (MatchStr($t, '^IMG_')) THEN { IncNum(#k); }; $s = $s + $t + '|';\r\n"
     "  GetListATTR(2, $a[#i + 1], #i - #i); GetListLWDATETIME(#i % 2 + 1, $t, 0); $s = $s + $t + '|';\r\n"
     "  GetListFILETYPE(1, $a[#k], 1); GetListSFILENAME(2, $t, 0); $s = $s + $t + '|';\r\n"
     "}; }\r\n",
     {}},
    // Each is checked before the next operand is read.
    {"a list builtin's window out of range", "#GLOBALVAR #i = 0, $a[2];\r\n#INIT { FOR #i = 1 TO 3 DO { GetListFILENAME(#i, $a[3 - #i], 0); }; }\r\n",
     {"[Velkano] 文法エラー\\n窓の指定が不正です : 3"}},
    {"a list builtin's window beyond 32 bits", "#GLOBALVAR #i = 0, $t = '';\r\n#INIT { FOR #i = 1 TO 2 DO { GetListATTR(4294967297, $t, 0); }; }\r\n",
     {"[Velkano] 文法エラー\\n窓の指定が不正です : 4294967297"}},
    {"a list builtin's target element out of range", "#GLOBALVAR #i = 0, $a[2];\r\n#INIT { FOR #i = 1 TO 3 DO { GetListFILENAME(1, $a[#i], 1 / 0); }; }\r\n",
     {}},
    {"a list builtin's index beyond 32 bits", "#GLOBALVAR #i = 0, $t = '';\r\n#INIT { FOR #i = 1 TO 2 DO { GetListFILENAME(1, $t, 4294967296 * #i); }; }\r\n",
     {"[Velkano] 文法エラー\\n範囲外の数です : 4294967296"}},
    {"a list builtin's index past the entries", "#GLOBALVAR #i = 0, $t = '';\r\n#INIT { FOR #i = 0 TO 3 DO { GetListFILENAME(1, $t, #i); }; }\r\n",
     {"[Velkano] 文法エラー\\nインデックスが不正です : 2"}},
    {"a bad pattern", "#GLOBALVAR #i = 0, #k = 0, $s = 'a(';\r\n#INIT { FOR #i = 1 TO 2 DO { IncNum(#k); IF (MatchStr('a', $s)) THEN { #k = 9; }; }; }\r\n",
     {}},
    {"a match's subject element out of range",
     "#GLOBALVAR #i = 0, #k = 0, $a[2];\r\n#INIT { FOR #i = 1 TO 3 DO { IF (MatchStr($a[#i], '')) THEN { IncNum(#k); }; }; }\r\n", {}},
    {"#SUB calls with numeric arguments: recursion, VAR aliasing, nested functions, fresh locals",
     "#GLOBALVAR #r = 0, #q = 0, #i = 0;\r\n"
     "#FUNC INT Twice(#x) { Return(#x * 2); }\r\n"
     "#SUB Both(VAR #a, VAR #b, #c) { VAR #l; #l = #l + #c; #a = #a + #l; #b = #b * 10 + #l; }\r\n"
     "#SUB Rec(VAR #acc, #d) { IF (#d > 0) THEN { Rec(#acc, #d - 1); }; #acc = #acc * 2 + #d; }\r\n"
     "#INIT { FOR #i = 1 TO 3 DO { Both(#r, #r, Twice(Twice(#i))); Both(#q, #r, #i); }; Rec(#q, 5); }\r\n",
     {}},
    {"errors in a called function's body and in an argument's subscript",
     "#GLOBALVAR #r = 0, #w[3], #i = 0;\r\n"
     "#FUNC INT Inv(#x) { Return(100 / #x); }\r\n"
     "#SUB Add(VAR #a, #b) { #a = #a + #b; }\r\n"
     "#INIT { FOR #i = 0 TO 2 DO { TRY { Add(#r, Inv(#i)); } EXCEPT { #r = #r + 1000; }; }; Add(#r, #w[#i + 2]); }\r\n",
     {}},
    {"ExitLoop in a function called in an argument, and ExitProc in a called #SUB",
     "#GLOBALVAR #r = 0, #i = 0;\r\n"
     "#FUNC INT Stop(#x) { IF (#x == 3) THEN { ExitLoop(); }; Return(#x); }\r\n"
     "#SUB Add(VAR #a, #b) { #a = #a + #b; IF (#b == 2) THEN { ExitProc(); }; #a = #a * 10; }\r\n"
     "#INIT { FOR #i = 1 TO 5 DO { Add(#r, Stop(#i)); }; Add(#r, #i); }\r\n",
     {}},
    {"the call-depth bound reached by a decoded call in a function's argument",
     "#GLOBALVAR #r = 0;\r\n"
     "#FUNC INT Id(#x) { Return(#x); }\r\n"
     "#SUB Down(VAR #n, #d) { #n = #n + 1; Down(#n, Id(#d + 1)); }\r\n"
     "#INIT { Down(#r, 0); }\r\n",
     {"[Velkano] 文法エラー\\nルーチンの呼び出しが深すぎます (上限 1000 段) : Id"}},
    {"a function in a stepped-over condition, beside a decoded call",
     "#GLOBALVAR #r = 0, #i = 0;\r\n"
     "#FUNC INT Count(#x) { #r = #r + 100; Return(#x); }\r\n"
     "#SUB Add(VAR #a, #b) { #a = #a + #b; }\r\n"
     "#INIT { FOR #i = 1 TO 3 DO { IF (#i > 1 OR Count(#i) == 1) THEN { Add(#r, Count(#i)); }; }; }\r\n",
     {}},
    {"the nesting bound met by an element's subscript in a decoded call's argument",
     "#GLOBALVAR #d = 0, #w[2] = [1, 2];\r\n"
     "#SUB R(#x) { IncNum(#d); IF (#x > 0) THEN { IF (#x > 0) THEN { IF (#x > 0) THEN { R(#w[#x]); }; }; }; }\r\n"
     "#INIT { R(1); }\r\n",
     {}},
};

}  // namespace

// Both runs each case both ways and reports any disagreement; the expected lines then check the
// decoded run, and through that comparison the stream run as well.
TEST_F(Decoded, RunsAsTheStreamReaderDoes)
{
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TOutcome o = Both(c.source);
        if (!c.lines.empty()) {
            EXPECT_EQ(o.lines, c.lines);
        }
    }
}

// TDReciprocal::Of turns a divisor into a multiply for unsigned 32-bit numerators; each quotient
// must equal the interpreter's own division done by Calculate.
TEST(DecodedReciprocal, DividesAsTheProcessorDoes)
{
    const std::int64_t divisors[] = {2, 3, 7, 10, 641, 1000, 65535, 65536, 65537, 1 << 30, (1 << 30) + 1, INT32_MAX - 1, INT32_MAX};
    for (std::int64_t d : divisors) {
        const TDReciprocal r = TDReciprocal::Of(d);
        // A zero magic means Of found no multiply for the divisor, so every divisor in the list
        // above must get one.
        ASSERT_NE(r.magic, 0u) << d;
        // Numerators lie around 0, d and 2 * d, and near INT32_MAX; INT32_MAX / d * d is the
        // largest multiple of d not above INT32_MAX, and the numerator one below it sits just
        // short of that quotient step.
        const std::int64_t numerators[] = {0, 1, d - 1, d, d + 1, 2 * d - 1, INT32_MAX / d * d, INT32_MAX / d * d - 1,
                                           INT32_MAX - 1, INT32_MAX, 123456789};
        for (std::int64_t n : numerators) {
            // Quotient takes a uint32_t, so only numerators in 0..INT32_MAX are tried. For d =
            // INT32_MAX, for example, d + 1 and 2 * d - 1 exceed that range and are skipped.
            if (n < 0 || n > INT32_MAX) continue;
            EXPECT_EQ(r.Quotient(static_cast<std::uint32_t>(n)), TKeySrc::Calculate(n, bc::bcOpDiv, d)) << n << " / " << d;
        }
    }
    // Divisors the multiply cannot stand for are left to the division.
    for (std::int64_t d : {std::int64_t{-2}, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{INT32_MAX} + 1})
        EXPECT_EQ(TDReciprocal::Of(d).magic, 0u) << d;
}

// A stop request after 1000 polls ends an endless loop. Both ways must have polled 1000 times, and
// #n, the first global and therefore values[0], must have moved from 0.
TEST_F(Decoded, AStopRequestEndsADecodedLoop)
{
    const TOutcome o = Both("#GLOBALVAR #n = 0;\r\n"
                            "#INIT { WHILE (1 == 1) DO { IncNum(#n); IF (#n % 2 == 0) THEN { #n = #n + 0; }; }; }\r\n",
                            1000);
    EXPECT_EQ(o.polls, 1000);
    ASSERT_FALSE(o.values.empty());
    EXPECT_NE(o.values[0], "#n=0");
}

// A host whose stop request is a plain flag, as the main window's is: it
// is asked to read the request only when the flag is set, and a flag set
// while messages are pumped ends the run.
TEST_F(Decoded, AStopFlagIsReadOnlyWhenSet)
{
    // StopRequestFlag exposes the flag for the interpreter to watch; ReadStopRequest counts each
    // read, returns the flag and clears it.
    struct TFlagHost : TRecordingHost {
        bool flag = false;
        long reads = 0;
        const bool* StopRequestFlag() override { return &flag; }
        bool ReadStopRequest() override
        {
            ++reads;
            const bool r = flag;
            flag = false;
            return r;
        }
    };
    // The same program and host behaviour are run from the stream and then decoded, each time with
    // a new folder, host and interpreter.
    for (const bool decoding : {false, true}) {
        SCOPED_TRACE(decoding ? "decoded" : "from the stream");
        TTempDir dir;
        ASSERT_EQ(CompileInFolder(dir, "#GLOBALVAR #n = 0;\r\n"
                                       "#INIT { FOR #n = 1 TO 1000 DO { }; WHILE (1 == 1) DO { IncNum(#n); }; }\r\n")
                      .exitCode,
                  0);
        TFlagHost host;
        // From the third message pump on, every pump sets the flag; the run has to end after the
        // first read, since the expectations allow exactly one.
        host.onPump = [&] {
            if (host.pumps >= 3) host.flag = true;
        };
        TKeySrc vtl(host);
        vtl.SetDecoding(decoding);
        ASSERT_TRUE(vtl.LoadKeyFile(dir.File("a.KEY")));
        vtl.RunInit();
        // The only host line is the status line with code 3000; no error line is shown.
        EXPECT_EQ(host.lines, std::vector<std::string>{"[status 3000] VTLを強制終了"});
        // A single read shows the flag was read only once it was set: reading at each poll before
        // the third pump would have returned false and still raised the count.
        EXPECT_EQ(host.reads, 1);
        // The read cleared the flag, and no later pump set it again before the run ended.
        EXPECT_FALSE(host.flag);
        // #n is checked to finish above 1000, the FOR loop's upper bound.
        EXPECT_GT(vtl.GlobalNums.at(0).Value, 1000);
    }
}

TEST_F(Decoded, ReloadedKeyDataIsDecodedAfresh)
{
    // Both programs have the same layout; only a constant differs.
    TTempDir a, b;
    ASSERT_EQ(CompileInFolder(a, "#GLOBALVAR #i = 0, #k = 0;\r\n#INIT { FOR #i = 1 TO 3 DO { #k = #k + 1; }; }\r\n").exitCode, 0);
    ASSERT_EQ(CompileInFolder(b, "#GLOBALVAR #i = 0, #k = 0;\r\n#INIT { FOR #i = 1 TO 3 DO { #k = #k + 5; }; }\r\n").exitCode, 0);
    TRecordingHost host;
    TKeySrc vtl(host);
    ASSERT_TRUE(vtl.LoadKeyFile(a.File("a.KEY")));
    vtl.RunInit();
    EXPECT_EQ(vtl.GlobalNums.at(1).Value, 3);
    // ClearKeyData drops the first program before the second is loaded into the same interpreter.
    vtl.ClearKeyData();
    ASSERT_TRUE(vtl.LoadKeyFile(b.File("a.KEY")));
    vtl.RunInit();
    // Only a fresh decode of the second program gives 3 * 5 = 15 for #k, the second global; a
    // decoding kept from the first load would leave 3 * 1 = 3.
    EXPECT_EQ(vtl.GlobalNums.at(1).Value, 15);
    EXPECT_TRUE(host.lines.empty());
}
