// Tokenizer throughput: reads a VTL source (generated, about 10 MB, unless a
// file is named) with NextToken to the end, several times, and prints the
// median rate in MB/s.
//   tokenizer_bench [--runs N] [--size MB] [FILE]
//   tokenizer_bench --generate FILE [--size MB]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchutil.h"
#include "compiler/srcread.h"
#include "vtlgen.h"

using namespace velkc;

int main(int argc, char** argv)
{
    int runs = 7;
    std::size_t sizeMb = 10;
    std::string file, generate;
    for (int i = 1; i < argc; ++i) {
        // Options consume their value with ++i; any other argument, or an option lacking its
        // value, becomes the file to read.
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) sizeMb = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--generate") && i + 1 < argc) generate = argv[++i];
        else file = argv[i];
    }
    // With --generate the source is only written out, and nothing is timed.
    if (!generate.empty()) {
        // Size is in decimal megabytes: --size 10 asks for 10,000,000 bytes.
        std::string src = GenerateVtlSource(sizeMb * 1000 * 1000);
        if (!BenchWriteFile(generate, src)) {
            std::printf("cannot write %s\n", generate.c_str());
            return 1;
        }
        std::printf("wrote %zu bytes to %s\n", src.size(), generate.c_str());
        return 0;
    }

    std::string bytes = GenerateVtlSource(sizeMb * 1000 * 1000);
    std::vector<double> rates;
    std::size_t tokens = 0, size = 0;
    for (int r = 0; r < runs; ++r) {
        // A fresh reader each run, made before the clock starts, so every run tokenizes from the
        // beginning and only the NextToken loop is timed.
        TSrcReader reader = file.empty() ? TSrcReader::FromBytes(bytes) : TSrcReader(file);
        size = reader.Text().size();
        tokens = 0;
        double start = BenchSeconds();
        try {
            while (!reader.NextToken().empty()) ++tokens;
        } catch (const ESrcReaderError& e) {
            // A source error ends the benchmark with exit code 1.
            std::printf("source error at line %d: %s\n", reader.CurrentLine(), e.what());
            return 1;
        }
        double elapsed = BenchSeconds() - start;
        // For example 10,000,000 bytes in 0.05 s give 200 MB/s.
        rates.push_back(static_cast<double>(size) / 1e6 / elapsed);
    }
    std::sort(rates.begin(), rates.end());
    // rates[size / 2] is the median for an odd count, the fourth of 7; for an even count it is the
    // upper middle value.
    std::printf("tokenizer: %zu bytes, %zu tokens, %d runs: median %.1f MB/s (min %.1f, max %.1f)\n", size, tokens,
                runs, rates[rates.size() / 2], rates.front(), rates.back());
    return 0;
}
