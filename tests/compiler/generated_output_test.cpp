// The key-assign files of the generated benchmark programs, byte for byte:
// digests and sizes recorded from the compiler before it was made faster.
// A change of the generator changes them too; take them again from a
// compiler known to be right.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

}  // namespace
