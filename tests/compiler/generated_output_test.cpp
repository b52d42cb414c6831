// The key-assign files of the generated benchmark programs, byte for byte:
// digests and sizes recorded from the compiler before it was made faster.
// A change of the generator changes them too; take them again from a
// compiler known to be right.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "compile_harness.h"
#include "vtlprogram.h"

namespace {

std::uint64_t Fnv1a(const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

TEST(GeneratedPrograms, CompileToTheRecordedBytes)
{
    struct {
        std::size_t lines;
        unsigned seed;
        std::uint64_t size;
        std::uint64_t digest;
    } const cases[] = {
        {300, 7, 12556, 12599253287645812892ull},
        {3000, 2, 124740, 10951229540761548998ull},
        {100000, 1, 4075348, 14895028983097080410ull},  // the compiler benchmark's program
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, seed " + std::to_string(c.seed));
        const TCompileResult r = CompileSource(GenerateVtlProgram(c.lines, c.seed));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(Fnv1a(r.bytes), c.digest);
    }
}

// Damaged copies of a generated program: cut short, a byte replaced by one
// that is no token or by a lead byte, a doubled quote put into a string.
// Each case gives the exit code, every line VELKC printed (the message, the
// line and the caret under the column) and the file when there is one.
std::vector<std::pair<std::string, std::string>> DamagedPrograms()
{
    const std::string program = GenerateVtlProgram(3000, 2);
    std::vector<std::pair<std::string, std::string>> cases;
    for (int k = 1; k <= 8; ++k) {
        const std::size_t at = program.size() * k / 9 + k * 7;
        cases.push_back({"cut at " + std::to_string(at), program.substr(0, at)});
        std::string damaged = program;
        damaged[at] = '@';
        cases.push_back({"@ at " + std::to_string(at), damaged});
        damaged = program;
        damaged[at + 3] = '\x83';
        cases.push_back({"lead byte at " + std::to_string(at + 3), damaged});
        const std::size_t quote = program.find('\'', at);
        damaged = program;
        damaged.insert(quote + 2, "''x");
        cases.push_back({"doubled quote at " + std::to_string(quote + 2), damaged});
    }
    return cases;
}

TEST(GeneratedPrograms, DamagedProgramsReportTheRecordedErrors)
{
    const std::uint64_t digests[] = {
        12016447056902414737ull, 5063464225919811886ull, 3827302162318890216ull, 17144079923135152960ull,
        11285980578219419142ull, 1594137633518828739ull, 11361634562610515799ull, 17811222703569105940ull,
        10521409568749527805ull, 12484462401441724743ull, 5088452221362263434ull, 12830840901889205088ull,
        542906052100646770ull, 9255663984879005957ull, 5793106781905130508ull, 1619215813516696764ull,
        10950408481660975829ull, 12456988161665427202ull, 8364044261464503786ull, 6528519922803913868ull,
        4673833125350522555ull, 5314811720506798521ull, 11295865475550866838ull, 6841691717741548428ull,
        8408895324578802880ull, 9120336045885417335ull, 11243201827342581207ull, 1378017350358240988ull,
        4700362318886755850ull, 16257117749609619779ull, 12278030698968799249ull, 12210539470393589178ull,
    };
    const auto cases = DamagedPrograms();
    ASSERT_EQ(cases.size(), std::size(digests));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TCompileResult r = CompileSource(cases[i].second);
        EXPECT_EQ(Fnv1a(std::to_string(r.exitCode) + "\n" + r.output + r.bytes), digests[i])
            << cases[i].first << ": " << r.exitCode << "\n" << r.output;
    }
}

TEST(GeneratedPrograms, ListingsAndLineBreaksGiveTheRecordedOutput)
{
    // The listing and the progress of every section (/V) of a program.
    const std::string program = GenerateVtlProgram(300, 7);
    const TCompileResult verbose = CompileSource(program, Shown::verbose);
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_EQ(Fnv1a(verbose.output), 7816745272534303337ull) << verbose.output.size();
    EXPECT_EQ(Fnv1a(verbose.bytes), 12599253287645812892ull);

    // Lone LF or lone CR line breaks make the same file as CR LF.
    for (const char* lineBreak : {"\n", "\r"}) {
        std::string other;
        for (std::size_t i = 0; i < program.size(); ++i) {
            if (program.compare(i, 2, "\r\n") == 0) {
                other += lineBreak;
                ++i;
            } else {
                other += program[i];
            }
        }
        const TCompileResult r = CompileSource(other);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.bytes, verbose.bytes);
    }
}

// What the generator does not write: a dialog with parts and items,
// nested comments and comment marks inside strings, doubled quotes, special
// characters and a negative constant; with the listing and the progress.
// Recorded from the compiler before it was made faster.
TEST(GeneratedPrograms, DialogsAndCommentsGiveTheRecordedOutput)
{
    const std::string tail =
        "// 手で書いた部分: ダイアログ、コメント、引用符の重なり\r\n"
        "/* 外側 /* 内側 */ まだ外側 */\r\n"
        "#DLG Ask($title, VAR $answer)\r\n"
        "{\r\n"
        "  DIALOG { SIZE: 0, 0, 200, 100; CAPTION: $title + ' - ''確認'''; FONT: 'ＭＳ ゴシック', 9; };\r\n"
        "  EDIT { RESULT: $answer; LIMIT: 10; DEFAULT: 'a' + \\n + 'b'; FOCUS; };\r\n"
        "  BUTTON { SIZE: 8, 8, 75, 25; CAPTION: '&OK'; VALUE: -1; };\r\n"
        "  CHECKBOX { RESULT: #count; CAPTION: 'x'; SIZE: 1, 1, 1, 1; };\r\n"
        "}\r\n"
        "#KEY F12\r\n"
        "{\r\n"
        "  VAR $s, #k;\r\n"
        "  Ask('質問 /* ではない */', $s); // 行末のコメント\r\n"
        "  #k = 0x7FFFFFFFFFFFFFFF % 7 + -3;\r\n"
        "  IF ($s == 'it''s' OR NOT IsDir($s)) THEN { MsgBox($s, \\t + \\41, 0, 'OK', ''); };\r\n"
        "}\r\n";
    const TCompileResult r = CompileSource(GenerateVtlProgram(300, 7) + tail, Shown::verbose);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.size, 13332u);
    EXPECT_EQ(Fnv1a(r.output), 16041833669900008099ull) << r.output.size();
    EXPECT_EQ(Fnv1a(r.bytes), 9977997783299049726ull);
}

}  // namespace
