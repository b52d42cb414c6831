// Number conversions, string editing and searching, the environment and the
// system's error texts, as VTL calls.
#include <gtest/gtest.h>

#include <windows.h>

#include "interpreter/vtlfixture.h"
#include "platform/syserror.h"

using namespace interpreter;

using namespace kb;

// Runs string, number, environment and error-text builtins as short VTL programs and checks the
// value each writes into $s0 or #g0, its #_RESULT, and that no error line appeared. Run rebuilds
// the globals and loads $s0 before every program, so cases never see each other's values. Most
// checks are table-driven: TStrCase and TNumCase each pair a description and one call with the
// expected outputs, and a loop runs every case alone. Separate tests cover the locale's thousands
// separator, a PosText miss, the 32-bit count limit, GetEnv, and which builtins of the family have
// a procedure.
class StringBuiltins : public TVtlTest {
protected:
    // Runs the statements on fresh globals #g0.. and $s0..; $s0 starts as
    // the initial text.
    void Run(const std::string& initial, std::initializer_list<TCode> statements)
    {
        // Clearing before Globals makes each case start from new globals, not from the values an
        // earlier case left.
        program.globalNums.clear();
        program.globalStrs.clear();
        Globals(3, 3);
        // Set after Globals, so editing builtins such as InsertStr and DeleteStr work in place on
        // the case's initial text.
        program.globalStrs[0].value = initial;
        host.lines.clear();
        Init(std::vector<TCode>(statements));
    }
};

namespace {

// "表" and "ソ" end in the byte 0x5C, a backslash when read alone.
const std::string kHyo = "表";
const std::string kSo = "ソ";

struct TStrCase {
    const char* what;
    std::string initial;
    TCode call;  // writes $s0
    std::string expected;
};

}  // namespace

TEST_F(StringBuiltins, StringResults)
{
    // Stops the test if the source encoding gave 表 other bytes, since the trail-byte cases rely on
    // exactly these two.
    ASSERT_EQ(kHyo, "\x95\x5C");
    // Positions are 1-based byte offsets: CopyStr from 4 with count 100 on abcdef gives def.
    // CopyStr treats 0 like 1, but DeleteStr at 0 deletes nothing. InsertStr puts text below
    // position 1 at the front and past the end as an append. ReplaceStr's last argument 0 replaces
    // the first match and 1 replaces every match. IntToHex's digit count is a minimum, so -1 shows
    // all 16 digits.
    const TStrCase cases[] = {
        {"CopyStr from 0 copies from the first byte", "", Call("CopyStr", {GS(0), Str("abcdef"), Num(0), Num(3)}), "abc"},
        {"CopyStr count past the end", "", Call("CopyStr", {GS(0), Str("abcdef"), Num(4), Num(100)}), "def"},
        {"CopyStr start past the end", "x", Call("CopyStr", {GS(0), Str("abc"), Num(4), Num(1)}), ""},
        {"CopyStr count 0", "x", Call("CopyStr", {GS(0), Str("abc"), Num(1), Num(0)}), ""},
        {"InsertStr before position 2", "abc", Call("InsertStr", {GS(0), Str("XY"), Num(2)}), "aXYbc"},
        {"InsertStr below 1 goes first", "abc", Call("InsertStr", {GS(0), Str("X"), Num(-5)}), "Xabc"},
        {"InsertStr past the end appends", "abc", Call("InsertStr", {GS(0), Str("X"), Num(99)}), "abcX"},
        {"DeleteStr", "abcdef", Call("DeleteStr", {GS(0), Num(2), Num(3)}), "aef"},
        {"DeleteStr count past the end", "abcdef", Call("DeleteStr", {GS(0), Num(5), Num(10)}), "abcd"},
        {"DeleteStr position 0 deletes nothing", "abc", Call("DeleteStr", {GS(0), Num(0), Num(2)}), "abc"},
        {"DeleteStr past the end deletes nothing", "abc", Call("DeleteStr", {GS(0), Num(4), Num(2)}), "abc"},
        {"UpperStr keeps double-byte letters", "", Call("UpperStr", {GS(0), Str("abc.txt ａｂ" + kHyo)}), "ABC.TXT ａｂ" + kHyo},
        {"LowerStr", "", Call("LowerStr", {GS(0), Str("ABC.TXT Ａ")}), "abc.txt Ａ"},
        {"LastChar single", "", Call("LastChar", {GS(0), Str("ab")}), "b"},
        {"LastChar double-byte", "", Call("LastChar", {GS(0), Str("a" + kHyo)}), kHyo},
        {"LastChar of empty", "x", Call("LastChar", {GS(0), Str("")}), ""},
        {"ReplaceStr first", "a-b-c", Call("ReplaceStr", {GS(0), Str("-"), Str("+"), Num(0)}), "a+b-c"},
        {"ReplaceStr every", "a-b-c", Call("ReplaceStr", {GS(0), Str("-"), Str("+"), Num(1)}), "a+b+c"},
        {"ReplaceStr is case-sensitive", "aAa", Call("ReplaceStr", {GS(0), Str("A"), Str("x"), Num(1)}), "axa"},
        {"ReplaceStr leaves trail bytes", kHyo + "\\" + kSo, Call("ReplaceStr", {GS(0), Str("\\"), Str("/"), Num(1)}),
         kHyo + "/" + kSo},
        {"ReplaceStr of nothing", "abc", Call("ReplaceStr", {GS(0), Str(""), Str("x"), Num(1)}), "abc"},
        {"ReplaceText", "Abc.TXT abc.txt", Call("ReplaceText", {GS(0), Str(".txt"), Str(".log"), Num(1)}), "Abc.log abc.log"},
        {"ReplaceText full-width", "ＡＢ", Call("ReplaceText", {GS(0), Str("ａ"), Str("x"), Num(0)}), "xＢ"},
        {"IntToHex of -1 with 4 digits", "", Call("IntToHex", {GS(0), Num(-1), Num(4)}), "FFFFFFFFFFFFFFFF"},
        {"IntToHex pads", "", Call("IntToHex", {GS(0), Num(255), Num(4)}), "00FF"},
        {"IntToStr", "", Call("IntToStr", {GS(0), Num(INT64_MIN)}), "-9223372036854775808"},
        {"IntToChar", "", Call("IntToChar", {GS(0), Num(0x41)}), "A"},
        {"IntToChar out of range leaves T", "keep", Call("IntToChar", {GS(0), Num(256)}), "keep"},
        {"GetSysErrMsg", "", Call("GetSysErrMsg", {GS(0), Num(2)}), SysErrorMessage(2)},
    };
    // Each case runs alone with its own initial $s0, and any error line fails it, so a builtin
    // that reports an error cannot pass by leaving $s0 unchanged.
    for (const TStrCase& c : cases) {
        Run(c.initial, {c.call});
        EXPECT_EQ(S(0), c.expected) << c.what;
        EXPECT_TRUE(host.lines.empty()) << c.what << ": " << ::testing::PrintToString(host.lines);
    }
}

TEST_F(StringBuiltins, CommaTextUsesTheLocaleSeparator)
{
    Run("", {Call("IntToCommaStr", {GS(0), Num(-1234567)}), Call("IntToCommaStr", {GS(1), Num(999)})});
    char sep[8] = {};
    // The expected text uses the same user-locale separator, so the test holds under any locale:
    // -1234567 splits into -1, 234 and 567, and 999 needs no separator.
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, sizeof sep);
    EXPECT_EQ(S(0), std::string("-1") + sep + "234" + sep + "567");
    EXPECT_EQ(S(1), "999");
}

namespace {

struct TNumCase {
    const char* what;
    TCode call;  // writes #g0, may set #_RESULT
    // An expected 7 means the builtin left #g0 at the start value each run gives it.
    std::int64_t expected;
    std::int64_t result;  // -99: #_RESULT not looked at
};

}  // namespace

TEST_F(StringBuiltins, NumberResults)
{
    // StrToInt reads $ as hex and wraps 16 F digits to -1. CharToInt takes a position, a byte
    // count and a big-endian flag: from position 2 with count 2 and flag 0 it reads 02, then 03,
    // as 0x0302. Its bytes are unsigned, so FF FE gives 0xFFFE. PosText's bit 0 ignores ASCII
    // case, bits 0 and 1 together compare full-width letters through the locale, and ＡＢ finds ｂ at
    // byte 3.
    const TNumCase cases[] = {
        {"StrToInt $FF", Call("StrToInt", {GN(0), Str("$FF")}), 255, 1},
        {"StrToInt negative", Call("StrToInt", {GN(0), Str("-42")}), -42, 1},
        {"StrToInt 12a fails and keeps V", Call("StrToInt", {GN(0), Str("12a")}), 7, 0},
        {"StrToInt $ of 16 digits", Call("StrToInt", {GN(0), Str("$FFFFFFFFFFFFFFFF")}), -1, 1},
        {"CharToInt big-endian", Call("CharToInt", {GN(0), Str("\x01\x02\x03"), Num(1), Num(2), Num(1)}), 0x0102, 1},
        {"CharToInt little-endian", Call("CharToInt", {GN(0), Str("\x01\x02\x03"), Num(2), Num(2), Num(0)}), 0x0302, 1},
        {"CharToInt unsigned bytes", Call("CharToInt", {GN(0), Str("\xFF\xFE"), Num(1), Num(2), Num(1)}), 0xFFFE, 1},
        {"CharToInt 8 bytes wrap", Call("CharToInt", {GN(0), Str("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"), Num(1), Num(8), Num(1)}),
         -1, 1},
        {"CharToInt position 0", Call("CharToInt", {GN(0), Str("ab"), Num(0), Num(1), Num(1)}), 7, 0},
        {"CharToInt count 9", Call("CharToInt", {GN(0), Str("abcdefghij"), Num(1), Num(9), Num(1)}), 7, 0},
        {"CharToInt too short", Call("CharToInt", {GN(0), Str("ab"), Num(2), Num(2), Num(1)}), 7, 0},
        {"LengthStr counts bytes", Call("LengthStr", {GN(0), Str("a" + kHyo)}), 3, -99},
        // The 0x5C of 表 is no backslash: only the later one is found.
        {"PosStr double-byte aware", Call("PosStr", {GN(0), Str(kHyo + "\\"), Str("\\")}), 3, -99},
        {"PosStr absent", Call("PosStr", {GN(0), Str("abc"), Str("x")}), 0, -99},
        {"PosStr of empty", Call("PosStr", {GN(0), Str("abc"), Str("")}), 0, -99},
        {"PosText case-sensitive", Call("PosText", {GN(0), Str("xABCabc"), Str("abc"), Num(0)}), 5, 1},
        {"PosText ASCII without case", Call("PosText", {GN(0), Str("xABCabc"), Str("abc"), Num(1)}), 2, 1},
        {"PosText bit 1 alone keeps case", Call("PosText", {GN(0), Str("xABCabc"), Str("abc"), Num(2)}), 5, 1},
        {"PosText full-width needs bits 0 and 1", Call("PosText", {GN(0), Str("ＡＢ"), Str("ｂ"), Num(1)}), 0, 0},
        {"PosText full-width by the locale", Call("PosText", {GN(0), Str("ＡＢ"), Str("ｂ"), Num(3)}), 3, 1},
        {"PosText not at a trail byte", Call("PosText", {GN(0), Str(kSo + "\\"), Str("\\"), Num(1)}), 3, 1},
        {"CharType single", Call("CharType", {GN(0), Str("a" + kHyo), Num(1)}), 0, -99},
        {"CharType lead", Call("CharType", {GN(0), Str("a" + kHyo), Num(2)}), 1, -99},
        {"CharType trail", Call("CharType", {GN(0), Str("a" + kHyo), Num(3)}), 2, -99},
        {"CharType outside", Call("CharType", {GN(0), Str("a" + kHyo), Num(4)}), -1, -99},
        {"CharType position 0", Call("CharType", {GN(0), Str("a"), Num(0)}), -1, -99},
    };
    for (const TNumCase& c : cases) {
        // #g0 starts at 7 and SetResult plants -99, so a builtin that writes neither value leaves
        // visible start values behind.
        Run("", {SetNum(GN(0), Num(7)), Call("SetResult", {Num(-99)}), c.call, SetNum(GN(1), SysNum("#_RESULT"))});
        EXPECT_EQ(G(0), c.expected) << c.what;
        if (c.result != -99) {
            EXPECT_EQ(G(1), c.result) << c.what;
        }
        EXPECT_TRUE(host.lines.empty()) << c.what << ": " << ::testing::PrintToString(host.lines);
    }
}

TEST_F(StringBuiltins, PosTextMissSetsVToZero)
{
    // Unlike StrToInt, which keeps #g0 when it fails, a PosText miss overwrites #g0 with 0 and
    // sets #_RESULT to 0.
    Run("", {SetNum(GN(0), Num(7)), Call("PosText", {GN(0), Str("abc"), Str("x"), Num(1)}),
             SetNum(GN(1), SysNum("#_RESULT"))});
    EXPECT_EQ(G(0), 0);
    EXPECT_EQ(G(1), 0);
}

TEST_F(StringBuiltins, CountsOutsideThe32BitRangeAreRefused)
{
    // 4294967296 is 2^32, one more than the largest unsigned 32-bit value, so the count is
    // reported as out of range instead of being clamped like the count 100 in StringResults.
    Run("", {Call("CopyStr", {GS(0), Str("abc"), Num(1), Num(4294967296)})});
    EXPECT_EQ(host.lines, Lines{GrammarError("範囲外の数です : 4294967296")});
}

TEST_F(StringBuiltins, GetEnv)
{
    // The value holds an equals sign, and GetEnv returns it as part of the value.
    SetEnvironmentVariableA("VELK_TEST_ENV", "値=1");
    // Removed so the lookup surely misses; GetEnv then empties $s1 and sets #_RESULT to 0.
    SetEnvironmentVariableA("VELK_TEST_UNSET", nullptr);
    // 600 bytes of double-byte characters: cut to 511 bytes, never inside one.
    std::string longValue;
    for (int i = 0; i < 300; ++i) longValue += kHyo;
    SetEnvironmentVariableA("VELK_TEST_LONG", longValue.c_str());
    Run("keep", {Call("GetEnv", {GS(0), Str("VELK_TEST_ENV")}), SetNum(GN(0), SysNum("#_RESULT")),
                 SetStr(GS(1), Str("keep")), Call("GetEnv", {GS(1), Str("VELK_TEST_UNSET")}),
                 SetNum(GN(1), SysNum("#_RESULT")), Call("GetEnv", {GS(2), Str("VELK_TEST_LONG")})});
    EXPECT_EQ(S(0), "値=1");
    EXPECT_EQ(G(0), 1);
    EXPECT_EQ(S(1), "");
    EXPECT_EQ(G(1), 0);
    // 300 copies of 表 are 600 bytes. A cut at 511 would end on a lead byte, so the text ends at
    // 510 bytes, 255 whole characters.
    EXPECT_EQ(S(2), longValue.substr(0, 510));
    // Removes the variables so later tests in the same process do not see them.
    SetEnvironmentVariableA("VELK_TEST_ENV", nullptr);
    SetEnvironmentVariableA("VELK_TEST_LONG", nullptr);
}

TEST_F(StringBuiltins, TheBuiltinsOfTheFamilyAreDefinedExceptThoseWaitingForAWindow)
{
    // Each name must resolve to a builtin whose procedure the tables hold.
    for (const char* name :
         {"StrToInt", "IntToStr", "IntToHex", "IntToCommaStr", "IntToChar", "CharToInt", "UpperStr", "LowerStr", "CopyStr",
          "InsertStr", "DeleteStr", "LengthStr", "PosStr", "PosText", "ReplaceStr", "ReplaceText", "LastChar", "CharType",
          "GetEnv", "GetSysErrMsg", "LineCount", "GetLine", "SetLine", "InsLine", "DelLine", "AddLine", "SortLine",
          "GetMaxIndex", "SetMaxIndex", "ToStrArray", "ToLines", "SelectMatchStr", "SelectMatchText", "SelectStr",
          "SelectText", "SelectMaskStr", "SelectMaskText", "SelectNum", "GetLongName", "GetLongNameEx", "GetShortName",
          "GetUNCName", "GetRelativeName", "DivPathAndName", "DivNameAndExt", "ExpandFilename", "ExtractDir",
          "GetSpecialDir", "GetSPecialDirEx", "AddDirHist", "AddExecHist", "AddRegHist", "SetDirHist", "SetExecHist",
          "SetRegHist", "GetIniDataStr", "SetIniDataStr", "GetIniDataInt", "SetIniDataInt", "GetClipStr", "SetClipStr",
          "AddClipStr", "CalcMD5", "CalcSHA1", "CalcSHA256", "CalcSHA512", "CalcCRC32", "ShrinkPath", "TextWH"})
        EXPECT_TRUE(vtl.Tables().Procedure(bc::FindBuiltin(bc::TBuiltinKind::SysProc, name)->id)) << name;
    // The bitmap clipboard needs the picture view.
    Run("", {Call("GetClipBMP", {Num(1)})});
    // GetClipBMP resolves to a builtin but has no procedure here, so running it gives the
    // undefined-procedure error naming its code.
    EXPECT_EQ(host.lines, Lines{GrammarError("未定義の手続き文 : 009202D5")});
}
