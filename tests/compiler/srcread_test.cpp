/*
 * Checks TSrcReader on four fronts: how bytes are split into tokens by the statement and key
 * rules, how loaded bytes become CR LF lines, which line and column the caret reports, and how a
 * saved position rewinds the stream. Most token tests go through Tokenize, which reads with
 * NextToken or NextKeyToken until the empty token or the first ESrcReaderError. CheckCases then
 * compares both the tokens read so far and the error message, so a case that expects an error also
 * fixes how many tokens came before it. Every test builds a fresh reader with FromBytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/srcread.h"

using namespace velkc;

namespace {

// Line breaks and NULs shown as escapes in failure messages.
std::string Printable(const std::string& bytes)
{
    std::string out;
    // CR, LF and NUL become two-character escapes, so a failing byte case prints on one line and
    // shows embedded zero bytes.
    for (char c : bytes) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\0' ? "\\0" : std::string(1, c);
    return out;
}

// The result of reading a text to its end or to its first error; tokens keeps what was read before
// the error.
struct TokenRun {
    std::vector<std::string> tokens;
    std::string error;  // message of the exception that ended the run, if any
    bool mbc = false;   // the exception was EMBCFound
};

// The keys flag picks the key-name rules of NextKeyToken over the statement rules of NextToken.
TokenRun Tokenize(const std::string& text, bool keys = false)
{
    TSrcReader r = TSrcReader::FromBytes(text);
    TokenRun run;
    try {
        for (;;) {
            std::string t = keys ? r.NextKeyToken() : r.NextToken();
            if (t.empty()) break;
            run.tokens.push_back(t);
        }
    } catch (const EMBCFound& e) {
        run.error = e.what();
        run.mbc = true;
    } catch (const ESrcReaderError& e) {
        run.error = e.what();
    }
    return run;
}

using Tokens = std::vector<std::string>;

struct TokenCase {
    const char* text;
    Tokens tokens;
    const char* error;  // nullptr: no error
};

void CheckCases(const std::vector<TokenCase>& cases, bool keys)
{
    for (const TokenCase& c : cases) {
        TokenRun run = Tokenize(c.text, keys);
        EXPECT_EQ(run.tokens, c.tokens) << "text: " << c.text;
        // A null error in the table is compared as the empty string, which is what a run without
        // an exception leaves.
        EXPECT_EQ(run.error, c.error ? c.error : "") << "text: " << c.text;
    }
}

// Cases show the longest-match rule and where it stops: "=>=" gives "=>" then "=", ">>" splits
// into two tokens, "0xfg" stops at the first non-hex digit, and a lone "$" or "0x" is still a
// token of its own.
TEST(SrcReaderTokens, EveryFirstByteOfTheTokenTable)
{
    CheckCases(
        {
            {"! != !x", {"!", "!=", "!", "x"}, nullptr},
            {"#a $b _c Abc_1 z9 #_RESULT", {"#a", "$b", "_c", "Abc_1", "z9", "#_RESULT"}, nullptr},
            {"#a#b $", {"#a", "#b", "$"}, nullptr},
            {"0x1F 0X1F 31 0x 0", {"0x1F", "0X1F", "31", "0x", "0"}, nullptr},
            {"0xfg 0123 12ab", {"0xf", "g", "0123", "12", "ab"}, nullptr},
            {"< <= <> ><", {"<", "<=", "<>", ">", "<"}, nullptr},
            {"= =< == => =>=", {"=", "=<", "==", "=>", "=>", "="}, nullptr},
            {"> >= >>", {">", ">=", ">", ">"}, nullptr},
            {"% & ( ) * + , - / : ; [ ] ^ { } |",
             {"%", "&", "(", ")", "*", "+", ",", "-", "/", ":", ";", "[", "]", "^", "{", "}", "|"},
             nullptr},
            {"a/b", {"a", "/", "b"}, nullptr},
            {"#a:=1;", {"#a", ":", "=", "1", ";"}, nullptr},
        },
        false);
}

// A backslash takes n, r or t in either case, or up to two hex digits: "\\413" stops after "41",
// "\\5x" keeps one digit, and "\\g" leaves the backslash alone.
TEST(SrcReaderTokens, SpecialCharacters)
{
    CheckCases(
        {
            {"\\n \\N \\r \\R \\t \\T", {"\\n", "\\N", "\\r", "\\R", "\\t", "\\T"}, nullptr},
            {"\\0D \\41 \\fF", {"\\0D", "\\41", "\\fF"}, nullptr},
            {"\\5x", {"\\5", "x"}, nullptr},
            {"\\ x", {"\\", "x"}, nullptr},
            {"\\413", {"\\41", "3"}, nullptr},
            {"\\g", {"\\", "g"}, nullptr},
        },
        false);
}

// Block comments nest, and one left open at the end of the text swallows the rest without an
// error, just as a line comment without a line break does.
TEST(SrcReaderTokens, Comments)
{
    CheckCases(
        {
            {"#a/*x*/+1", {"#a", "+", "1"}, nullptr},
            {"/* a /* b */ c */ #a", {"#a"}, nullptr},
            {"// line\r\n#a // tail\n#b", {"#a", "#b"}, nullptr},
            {"#a /* runs /* into */ the end", {"#a"}, nullptr},
            {"#a // no line end", {"#a"}, nullptr},
            {"/**/#a/***/#b", {"#a", "#b"}, nullptr},
            {"/* 日本語 */ #a // 表示\r\n#b", {"#a", "#b"}, nullptr},
            // "*/" inside a comment is looked for character by character, so a
            // double-byte character whose trail byte is "*" closes nothing.
            {"/* \x83\x2a/ */ #a", {"#a"}, nullptr},
        },
        false);
}

// A doubled quote is kept as a single quote in the token, so "'It''s'" reads as "'It's'". A tab or
// line break inside the constant raises the unterminated-constant message, and tokens read before
// it, such as "#a", are kept.
TEST(SrcReaderTokens, StringConstants)
{
    CheckCases(
        {
            {"'It''s'", {"'It's'"}, nullptr},
            {"'' ''''", {"''", "'''"}, nullptr},
            {"'表示'", {"'表示'"}, nullptr},
            {"'a'+'b'", {"'a'", "+", "'b'"}, nullptr},
            {"'a\tb'", {}, "文字列定数が閉じていません"},
            {"'abc\r\n'", {}, "文字列定数が閉じていません"},
            {"#a 'abc", {"#a"}, "文字列定数が閉じていません"},
            {"'// not a comment'", {"'// not a comment'"}, nullptr},
            // A trail byte equal to the quote does not end the constant.
            {"'\x83\x27'", {"'\x83\x27'"}, nullptr},
        },
        false);
}

// Single-byte characters, including those from 80h up, are reported by one byte in hex and leave
// mbc false. The double-byte characters in the last two cases are reported by their two-byte code
// through EMBCFound.
TEST(SrcReaderTokens, IllegalCharactersAndTheirMessages)
{
    struct Case {
        const char* text;
        const char* error;
        bool mbc;
    };
    const Case cases[] = {
        {"@", "不正な文字 : \"@\"(40h)", false},
        {"\"", "不正な文字 : \"\"\"(22h)", false},
        {".", "不正な文字 : \".\"(2Eh)", false},
        {"?", "不正な文字 : \"?\"(3Fh)", false},
        {"`", "不正な文字 : \"`\"(60h)", false},
        {"~", "不正な文字 : \"~\"(7Eh)", false},
        {"\x7f", "不正な文字 : \"\x7f\"(7Fh)", false},
        {"\x80", "不正な文字 : \"\x80\"(80h)", false},
        {"ｱ", "不正な文字 : \"ｱ\"(B1h)", false},
        {"\xff", "不正な文字 : \"\xff\"(FFh)", false},
        {"#a あ", "不正な文字 : \"あ\"(82A0h)", true},
        {"表", "不正な文字 : \"表\"(955Ch)", true},
    };
    for (const Case& c : cases) {
        TokenRun run = Tokenize(c.text);
        EXPECT_EQ(run.error, c.error) << c.text;
        EXPECT_EQ(run.mbc, c.mbc) << c.text;
    }
}

TEST(SrcReaderTokens, ByteFFIsAnOrdinaryByteNotTheEnd)
{
    // Everything after a stray 0xFF byte is still read: inside comments and
    // string constants it is kept, elsewhere it is reported.
    EXPECT_EQ(Tokenize("/* \xff */ #a").tokens, (Tokens{"#a"}));
    EXPECT_EQ(Tokenize("'\xff' #b").tokens, (Tokens{"'\xff'", "#b"}));
    // Outside a comment or constant, the byte is an error, so the run ends after "#a" and "#b" is
    // never read.
    EXPECT_EQ(Tokenize("#a \xff #b").tokens, (Tokens{"#a"}));
}

// In key names, "K" takes one of "*", "-", ".", "/" into the same token, a letter run ends at "_",
// and a digit or "#" where a key is expected is reported as an illegal character.
TEST(SrcReaderTokens, KeyTokens)
{
    CheckCases(
        {
            {"K* T+ F01 A", {"K*", "T+", "F01", "A"}, nullptr},
            {"ALT+X", {"ALT", "+", "X"}, nullptr},
            {"SHIFT+CTRL+F12", {"SHIFT", "+", "CTRL", "+", "F12"}, nullptr},
            {"+ , : ; < = > ? @ [ ] ^ _ ` { } ~ \\ |",
             {"+", ",", ":", ";", "<", "=", ">", "?", "@", "[", "]", "^", "_", "`", "{", "}", "~", "\\", "|"},
             nullptr},
            {"K- K. K/ K1x", {"K-", "K.", "K/", "K1x"}, nullptr},
            {"Ka_b", {"Ka", "_", "b"}, nullptr},
            {"K*x", {"K*x"}, nullptr},
            {"ENTER{", {"ENTER", "{"}, nullptr},
            {"/* c */ A // c\r\nB", {"A", "B"}, nullptr},
            {"1", {}, "不正な文字 : \"1\"(31h)"},
            {"A #", {"A"}, "不正な文字 : \"#\"(23h)"},
            {"あ", {}, "不正な文字 : \"あ\"(82A0h)"},
        },
        true);
}

// Each of CR, LF and CR LF ends a line, so "a\n\rb" has two breaks. Every line is stored with CR
// LF, and one is added after a last line that has none. The text ends at the first zero byte:
// "ab\0cd\r\nef" keeps only "ab\r\n", and a leading zero leaves no lines.
TEST(SrcReaderLoading, LineBreaksAreJoinedWithCrLf)
{
    struct Case {
        std::string bytes;
        std::string text;
        int lines;
    };
    const Case cases[] = {
        {"", "", 0},
        {"a", "a\r\n", 1},
        {"a\r\n", "a\r\n", 1},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n", 4},
        {"a\n\rb", "a\r\n\r\nb\r\n", 3},
        {"\r\n\r\n", "\r\n\r\n", 2},
        // CR LF throughout but for the end: a last line without a break, a
        // lone CR or LF there.
        {"a\r\nb", "a\r\nb\r\n", 2},
        {"a\r\nb\r", "a\r\nb\r\n", 2},
        {"a\r\n\n", "a\r\n\r\n", 2},
        {"a\r", "a\r\n", 1},
        {std::string("ab\0cd\r\nef", 9), "ab\r\n", 1},
        {std::string("a\r\nb\r\0\n", 7), "a\r\nb\r\n", 2},
        {std::string("\0abc", 4), "", 0},
        // Breaks and zero bytes past the first eight bytes, across an
        // eight-byte boundary, and beside double-byte characters.
        {"0123456789\n0123456789\r\n", "0123456789\r\n0123456789\r\n", 2},
        {"0123456\r\n89abcdef\r\n", "0123456\r\n89abcdef\r\n", 2},
        {"01234567\r\n0123456\r", "01234567\r\n0123456\r\n", 2},
        {std::string("0123456789abcdef\0x\r\n", 20), "0123456789abcdef\r\n", 1},
        {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x8e\x8f\r\n\x82\xa0\x82\xa2\x82\xa4\r",
         "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x8e\x8f\r\n\x82\xa0\x82\xa2\x82\xa4\r\n", 2},
    };
    for (const Case& c : cases) {
        TSrcReader r = TSrcReader::FromBytes(c.bytes);
        EXPECT_EQ(r.Text(), c.text) << Printable(c.bytes);
        EXPECT_EQ(r.LineCount(), c.lines) << Printable(c.bytes);
    }
    // LineText takes a zero-based index and gives an empty string for any index outside the lines,
    // including -1 and the line count.
    TSrcReader r = TSrcReader::FromBytes("one\ntwo\r\nthree");
    EXPECT_EQ(r.LineText(0), "one");
    EXPECT_EQ(r.LineText(2), "three");
    EXPECT_EQ(r.LineText(3), "");
    EXPECT_EQ(r.LineText(-1), "");
}

TEST(SrcReaderLoading, EmptyTextIsAtTheEnd)
{
    // Whitespace, comments and an open block comment all read as the end of the text, again on
    // every later call and under the key rules too.
    for (const char* text : {"", "   \r\n\t", "// only a comment", "/* open"}) {
        TSrcReader r = TSrcReader::FromBytes(text);
        EXPECT_EQ(r.NextToken(), "") << text;
        EXPECT_EQ(r.NextToken(), "") << text;
        EXPECT_EQ(r.NextKeyToken(), "") << text;
    }
}

TEST(SrcReaderPosition, LineAndColumnCountDoubleByteCharactersAsTwo)
{
    TSrcReader r = TSrcReader::FromBytes("ab cd\r\n'あい' x\r\n\r\nz");
    EXPECT_EQ(r.NextToken(), "ab");
    EXPECT_EQ(r.CurrentLine(), 1);
    EXPECT_EQ(r.CurrentColumn(), 2);
    EXPECT_EQ(r.NextToken(), "cd");
    EXPECT_EQ(r.CurrentColumn(), 5);
    EXPECT_EQ(r.NextToken(), "'あい'");
    EXPECT_EQ(r.CurrentLine(), 2);
    EXPECT_EQ(r.CurrentColumn(), 6);
    EXPECT_EQ(r.NextToken(), "x");
    EXPECT_EQ(r.CurrentColumn(), 8);
    EXPECT_EQ(r.NextToken(), "z");
    EXPECT_EQ(r.CurrentLine(), 4);
    EXPECT_EQ(r.CurrentColumn(), 1);
    // The end of the text is reached after the last line feed: the caret
    // then stands after the end of the last line.
    EXPECT_EQ(r.NextToken(), "");
    EXPECT_EQ(r.CurrentLine(), 4);
    EXPECT_EQ(r.CurrentColumn(), 1);
}

// The column is that of the last byte read. "'日本' あ" fails on the second byte of "あ", column 9,
// after quote, four bytes, quote and space. "'abc" is stored as "'abc\r\n", so the CR that exposes
// the missing quote stands at column 5.
TEST(SrcReaderPosition, ErrorsLeaveTheCaretOnTheOffendingCharacter)
{
    struct Case {
        const char* text;
        int line;
        int column;
    };
    const Case cases[] = {
        {"@\r\n", 1, 1},
        {"#a\r\n  #b ?", 2, 6},
        {"'日本' あ", 1, 9},
        // An unterminated constant is noticed at the line end: after the CR.
        {"#x 'abc\r\n#y", 1, 8},
        {"'abc", 1, 5},
    };
    for (const Case& c : cases) {
        TSrcReader r = TSrcReader::FromBytes(c.text);
        EXPECT_THROW(
            for (;;) {
                if (r.NextToken().empty()) break;
            },
            ESrcReaderError)
            << c.text;
        EXPECT_EQ(r.CurrentLine(), c.line) << c.text;
        EXPECT_EQ(r.CurrentColumn(), c.column) << c.text;
    }
}

TEST(SrcReaderPosition, CaretAfterALineFeedStandsAfterThatLine)
{
    TSrcReader r = TSrcReader::FromBytes("abc\r\n");
    EXPECT_EQ(r.NextToken(), "abc");
    EXPECT_EQ(r.NextToken(), "");
    EXPECT_EQ(r.CurrentLine(), 1);
    EXPECT_EQ(r.CurrentColumn(), 3);
}

// A saved position records the line, column, byte position and the size of the whole stored text.
// Restoring it brings back the line and column and makes the following tokens repeat.
TEST(SrcReaderPosition, SaveAndRestoreRewindTheStream)
{
    TSrcReader r = TSrcReader::FromBytes("#a = 1\r\n+ 2 ;");
    EXPECT_EQ(r.NextToken(), "#a");
    TSrcPosition saved = r.SavePosition();
    EXPECT_EQ(saved.line, 1);
    EXPECT_EQ(saved.column, 2);
    EXPECT_EQ(saved.position, 3u);
    EXPECT_EQ(saved.size, r.Text().size());
    EXPECT_EQ(r.NextToken(), "=");
    EXPECT_EQ(r.NextToken(), "1");
    EXPECT_EQ(r.NextToken(), "+");
    EXPECT_EQ(r.CurrentLine(), 2);
    r.RestorePosition(saved);
    EXPECT_EQ(r.CurrentLine(), 1);
    EXPECT_EQ(r.CurrentColumn(), 2);
    EXPECT_EQ(r.NextToken(), "=");
    EXPECT_EQ(r.NextToken(), "1");
}

}  // namespace
