#pragma once
// The text the text view benchmarks read: Shift-JIS Japanese and ASCII
// lines of mixed lengths (one of them with a tab, every 97th with a run of
// 2,000 bytes), empty lines, and CR LF, LF and CR line ends mixed.

#include <cstddef>
#include <string>

// At least the given number of bytes of such text, whole lines.
inline std::string MixedShiftJisText(std::size_t bytes)
{
    const char* samples[] = {"これは日本語のテキストです。\tファイルマネージャの表示テストに使います。",
                             "The quick brown fox jumps over the lazy dog 0123456789",
                             "カタカナ　ひらがな　漢字　ＡＢＣ　ａｂｃ　ソ表能", "", "short"};
    const char* ends[] = {"\r\n", "\n", "\r\n", "\r"};
    std::string text;
    text.reserve(bytes + 256);
    for (unsigned i = 0; text.size() < bytes; ++i) {
        text += samples[i % 5];
        if (i % 97 == 0) text.append(2000, 'x');
        text += ends[i % 4];
    }
    return text;
}
