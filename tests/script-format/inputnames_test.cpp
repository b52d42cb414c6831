// The input vocabulary: every name with its code, the code ranges the
// loader accepts, the modifier combination and the flags word.
#include <gtest/gtest.h>

#include <set>

#include "script-format/inputnames.h"

namespace {

// Expands inclusive pairs into one set, so {{8, 9}, {13, 13}} gives {8, 9, 13}; overlapping pairs
// merge because the set keeps each code once.
std::set<int> Range(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> s;
    for (auto [from, to] : ranges)
        for (int c = from; c <= to; ++c) s.insert(c);
    return s;
}

// Names match without regard to case ("enter", "shift+alt+F10"). In the combination alt is 4, ctrl
// 2 and shift 1, so CTRL+SHIFT gives 3 and shift+alt gives 5.
TEST(InputVocabulary, NamesAndCodes)
{
    struct TCase {
        const char* name;
        TInputKind kind;
        int code;
        int combination;
    };
    const TCase cases[] = {
        {"K*", TInputKind::CharKey, 42, 0},       {"k/", TInputKind::CharKey, 47, 0},
        {",", TInputKind::CharKey, 44, 0},        {"\\", TInputKind::CharKey, 92, 0},
        {"~", TInputKind::CharKey, 126, 0},       {"BS", TInputKind::VirtualKey, 8, 0},
        {"enter", TInputKind::VirtualKey, 13, 0}, {"HELP", TInputKind::VirtualKey, 47, 0},
        {"K0", TInputKind::VirtualKey, 48, 0},    {"Z", TInputKind::VirtualKey, 90, 0},
        {"T9", TInputKind::VirtualKey, 105, 0},   {"T*", TInputKind::VirtualKey, 106, 0},
        {"T/", TInputKind::VirtualKey, 111, 0},   {"F01", TInputKind::VirtualKey, 112, 0},
        {"F16", TInputKind::VirtualKey, 127, 0},  {"CTRL+SHIFT+A", TInputKind::VirtualKey, 65, 3},
        {"shift+alt+F10", TInputKind::VirtualKey, 121, 5},
        {"LDBLCLICK", TInputKind::Mouse, 0, 0},   {"ALT+X2DOWN", TInputKind::Mouse, 16, 4},
        {"WheelDown", TInputKind::Mouse, 7, 0},   {"RESIZE", TInputKind::Event, 0, 0},
        {"changewindow", TInputKind::Event, 4, 0},
    };
    for (const TCase& c : cases) {
        std::optional<TInput> in = InputOfName(c.name);
        ASSERT_TRUE(in) << c.name;
        EXPECT_EQ(in->kind, c.kind) << c.name;
        EXPECT_EQ(in->code, c.code) << c.name;
        EXPECT_EQ(in->combination, c.combination) << c.name;
    }
    // Refused: function keys outside F01 to F16 or without two digits, a modifier before a
    // character key or an event, a modifier with nothing after it, and a modifier given twice.
    for (const char* bad : {"", "F1", "F17", "CTRL+;", "CTRL+", "ALT+RESIZE", "T+1", "KK", "CTRL+CTRL"})
        EXPECT_FALSE(InputOfName(bad)) << bad;
}

TEST(InputVocabulary, TablesCoverTheBindableCodesOnce)
{
    std::set<int> charCodes, virtualCodes;
    std::set<std::string_view> names;
    for (const TInputName& k : kCharKeys) {
        charCodes.insert(k.code);
        names.insert(k.name);
        EXPECT_TRUE(IsCharKey(k.code)) << k.name;
        EXPECT_EQ(InputOfName(k.name)->code, k.code) << k.name;
    }
    for (const TInputName& k : kVirtualKeys) {
        virtualCodes.insert(k.code);
        names.insert(k.name);
        EXPECT_TRUE(IsVirtualKey(k.code)) << k.name;
        EXPECT_EQ(InputOfName(k.name)->code, k.code) << k.name;
    }
    // No name appears in both tables, so the set's size equals the two counts added together.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kCharKeyCount + kVirtualKeyCount));
    // Character and virtual codes are separate spaces: 45 to 47 are in both lists, so 47 is "k/"
    // as a character key and "HELP" as a virtual key.
    EXPECT_EQ(charCodes, Range({{42, 47}, {58, 64}, {91, 96}, {123, 126}}));
    EXPECT_EQ(virtualCodes, Range({{8, 9}, {13, 13}, {27, 27}, {32, 40}, {45, 57}, {65, 90}, {96, 107}, {109, 127}}));
    // 127 is F16 among virtual keys but is no character key; 108 is the one gap in the virtual
    // range between 96 and 127.
    for (int code : {-1, 0, 41, 127, 128, 255, 256}) EXPECT_FALSE(IsCharKey(code)) << code;
    for (int code : {-1, 0, 10, 41, 108, 128, 256}) EXPECT_FALSE(IsVirtualKey(code)) << code;
}

TEST(InputVocabulary, ModifierCombinationAndFlagsWord)
{
    // The combination is the one of bits 16-18 of the input code word.
    EXPECT_EQ(ModifierBitOf("alt") >> 16, ModifierCombination(true, false, false));
    EXPECT_EQ(ModifierBitOf("CTRL") >> 16, ModifierCombination(false, true, false));
    EXPECT_EQ(ModifierBitOf("Shift") >> 16, ModifierCombination(false, false, true));
    EXPECT_EQ(ModifierBitOf("WIN"), 0);
    for (int c = 0; c < kModifierCombinations; ++c) {
        EXPECT_EQ(CombinationOfFlags(FlagsOfCombination(c)), c);
        std::string name = ModifierPrefix(c) + "A";
        std::string_view rest = name;
        EXPECT_EQ(StripModifiers(rest), c) << name;
        EXPECT_EQ(rest, "A");
    }
    // Prefixes are written in the order ALT, CTRL, SHIFT, and the loop above shows StripModifiers
    // reads each combination back.
    EXPECT_EQ(ModifierPrefix(7), "ALT+CTRL+SHIFT+");
    // The word sets bit 31, puts the combination in bits 16 to 18 and the code below them, so
    // combination 3 with code 65 gives 0x80030041.
    EXPECT_EQ(VirtualInputWord(3, 65), static_cast<std::int32_t>(0x80030041));
    EXPECT_EQ(VirtualInputWord(ModifierCombination(true, false, false), 16),
              static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(ModifierBitOf("ALT")) | 16));
    // Button flags are ignored, so shift alone leaves combination 1.
    EXPECT_EQ(CombinationOfFlags(kInputShift | kInputLeftButton | kInputMiddleButton), 1);
    EXPECT_EQ(FlagsOfCombination(6), kInputAlt | kInputCtrl);
}

}  // namespace
