/*
 * Resolves binding input names to codes and back by linear, case-insensitive scans of the name
 * tables defined here, with SameName doing every comparison. Modifier words come from one fixed
 * list in ALT, CTRL, SHIFT order, which both strips prefixes off a name and rebuilds a prefix from
 * a combination, so parsed and printed names agree. InputOfName ties the pieces together:
 * whole-name checks for character keys and events, then modifier stripping, then mouse and
 * virtual-key lookups. The code sets behind IsCharKey and IsVirtualKey are built from the tables
 * once, on first call.
 */
#include "script-format/inputnames.h"

#include "script-format/binconst.h"
#include "script-format/vtlname.h"

const std::array<TInputName, kCharKeyCount> kCharKeys = {{
    {"K*", 42}, {"K+", 43}, {"K-", 45},  {"K.", 46}, {"K/", 47},  {",", 44},  {":", 58},  {";", 59},
    {"<", 60},  {"=", 61},  {">", 62},   {"?", 63},  {"@", 64},   {"[", 91},  {"\\", 92}, {"]", 93},
    {"^", 94},  {"_", 95},  {"`", 96},   {"{", 123}, {"|", 124}, {"}", 125}, {"~", 126},
}};

const std::array<TInputName, kVirtualKeyCount> kVirtualKeys = {{
    {"BS", 8},    {"TAB", 9},   {"ENTER", 13}, {"ESC", 27},  {"SPACE", 32}, {"PRIOR", 33}, {"NEXT", 34},
    {"END", 35},  {"HOME", 36}, {"LEFT", 37},  {"UP", 38},   {"RIGHT", 39}, {"DOWN", 40},  {"INS", 45},
    {"DEL", 46},  {"HELP", 47},
    {"K0", 48},   {"K1", 49},   {"K2", 50},    {"K3", 51},   {"K4", 52},    {"K5", 53},    {"K6", 54},
    {"K7", 55},   {"K8", 56},   {"K9", 57},
    {"A", 65},    {"B", 66},    {"C", 67},     {"D", 68},    {"E", 69},     {"F", 70},     {"G", 71},
    {"H", 72},    {"I", 73},    {"J", 74},     {"K", 75},    {"L", 76},     {"M", 77},     {"N", 78},
    {"O", 79},    {"P", 80},    {"Q", 81},     {"R", 82},    {"S", 83},     {"T", 84},     {"U", 85},
    {"V", 86},    {"W", 87},    {"X", 88},     {"Y", 89},    {"Z", 90},
    {"T0", 96},   {"T1", 97},   {"T2", 98},    {"T3", 99},   {"T4", 100},   {"T5", 101},   {"T6", 102},
    {"T7", 103},  {"T8", 104},  {"T9", 105},
    {"T*", 106},  {"T+", 107},  {"T-", 109},   {"T.", 110},  {"T/", 111},
    {"F01", 112}, {"F02", 113}, {"F03", 114},  {"F04", 115}, {"F05", 116},  {"F06", 117},  {"F07", 118},
    {"F08", 119}, {"F09", 120}, {"F10", 121},  {"F11", 122}, {"F12", 123},  {"F13", 124},  {"F14", 125},
    {"F15", 126}, {"F16", 127},
}};

const std::array<std::string_view, kMouseCodeCount> kMouseNames = {
    "LDBLCLICK",  "LCLICK",    "MDBLCLICK",  "MCLICK", "RDBLCLICK", "RCLICK", "WHEELUP", "WHEELDOWN", "X1DBLCLICK",
    "X1CLICK",    "X2DBLCLICK", "X2CLICK",   "LDOWN",  "MDOWN",     "RDOWN",  "X1DOWN",  "X2DOWN",
};

const std::array<TEventName, kEventCount> kEventNames = {{
    {"RESIZE", "Resize"}, {"SPLITMOVED", "SplitMoved"}, {"ACTIVE", "Active"},
    {"DEACTIVE", "Deactive"}, {"CHANGEWINDOW", "ChangeWindow"},
}};

namespace {

struct TModifier {
    std::string_view word;
    std::int32_t bit;
    // The combination value for this modifier as bc::ModifiersOf derives it from the bit;
    // ModifierPrefix and StripModifiers work in combinations, ModifierBitOf in bits.
    int Combination() const { return bc::ModifiersOf(bit); }
};
// In canonical order.
constexpr TModifier kModifiers[] = {{"ALT", bc::kModAlt}, {"CTRL", bc::kModCtrl}, {"SHIFT", bc::kModShift}};

template <std::size_t N>
struct TCodeSet {
    // The constructor indexes this by each table code without a check, so table codes must stay
    // below 256; Has checks the range itself, so any int may be asked.
    bool in[256] = {};
    explicit TCodeSet(const std::array<TInputName, N>& names)
    {
        for (const TInputName& n : names) in[n.code] = true;
    }
    bool Has(int code) const { return code >= 0 && code < 256 && in[code]; }
};

template <std::size_t N>
const TInputName* Find(const std::array<TInputName, N>& names, std::string_view name)
{
    // The first match wins, compared without regard to case, so "enter" finds ENTER.
    for (const TInputName& n : names)
        if (SameName(n.name, name)) return &n;
    return nullptr;
}

}  // namespace

bool IsCharKey(int code)
{
    // Built once from the table, on the first call.
    static const TCodeSet codes(kCharKeys);
    return codes.Has(code);
}

bool IsVirtualKey(int code)
{
    static const TCodeSet codes(kVirtualKeys);
    return codes.Has(code);
}

std::int32_t ModifierBitOf(std::string_view word)
{
    // Any other word gives 0.
    for (const TModifier& m : kModifiers)
        if (SameName(word, m.word)) return m.bit;
    return 0;
}

std::string ModifierPrefix(int combination)
{
    std::string prefix;
    // The order is always ALT, CTRL, SHIFT, whatever order the name was written in: a combination
    // with CTRL and SHIFT prints as "CTRL+SHIFT+".
    for (const TModifier& m : kModifiers)
        if (combination & m.Combination()) prefix.append(m.word).append("+");
    return prefix;
}

int StripModifiers(std::string_view& name)
{
    int combination = 0;
    // Passes repeat until one strips nothing, so prefixes come off in any order:
    // "shift+Ctrl+LCLICK" loses SHIFT+ in the first pass and CTRL+ in the second, and the third
    // ends the loop with "LCLICK" left.
    for (bool more = true; more;) {
        more = false;
        for (const TModifier& m : kModifiers) {
            std::size_t n = m.word.size();
            // The size check keeps name[n] in range; the word must be followed by '+', so a name
            // such as "ALTX" stays whole.
            if (name.size() > n && name[n] == '+' && SameName(name.substr(0, n), m.word)) {
                combination |= m.Combination();
                name.remove_prefix(n + 1);
                more = true;
            }
        }
    }
    return combination;
}

int MouseCodeOf(std::string_view name)
{
    for (int i = 0; i < kMouseCodeCount; ++i)
        if (SameName(name, kMouseNames[static_cast<std::size_t>(i)])) return i;
    return -1;
}

std::optional<std::int32_t> MouseInputOfName(std::string_view canonicalName)
{
    // The modifiers go into bits 16-18 of the word and the mouse code into its low half.
    int combination = StripModifiers(canonicalName);
    int code = MouseCodeOf(canonicalName);
    if (code < 0) return std::nullopt;
    return VirtualInputWord(combination, code);
}

std::string MouseNameOfInput(std::int32_t input)
{
    // Codes at or past the table size give the fixed text.
    if (bc::IndexOf(input) >= kMouseCodeCount) return "unknown mouse key";
    return ModifierPrefix(bc::ModifiersOf(input)) + std::string(kMouseNames[static_cast<std::size_t>(bc::IndexOf(input))]);
}

int EventCodeOf(std::string_view name)
{
    for (int i = 0; i < kEventCount; ++i)
        if (SameName(name, kEventNames[static_cast<std::size_t>(i)].name)) return i;
    return -1;
}

std::optional<std::int32_t> EventInputOfName(std::string_view listingName)
{
    // Matches the listing name, not the binding name that EventCodeOf uses; the index itself is
    // the event's input code word.
    for (int i = 0; i < kEventCount; ++i)
        if (SameName(listingName, kEventNames[static_cast<std::size_t>(i)].listing)) return i;
    return std::nullopt;
}

std::string EventNameOfInput(std::int32_t input)
{
    return input >= 0 && input < kEventCount ? std::string(kEventNames[static_cast<std::size_t>(input)].listing)
                                             : "unknown event key";
}

std::optional<TInput> InputOfName(std::string_view name)
{
    // Character keys and events are matched on the whole name before any modifiers are stripped,
    // so they never carry a combination: "CTRL+," strips to ",", which no mouse or virtual-key
    // name matches, and gives nullopt.
    if (const TInputName* c = Find(kCharKeys, name)) return TInput{TInputKind::CharKey, c->code, 0};
    if (int e = EventCodeOf(name); e >= 0) return TInput{TInputKind::Event, e, 0};
    const int combination = StripModifiers(name);
    // Mouse names are tried before virtual keys, and both keep the stripped combination.
    if (int m = MouseCodeOf(name); m >= 0) return TInput{TInputKind::Mouse, m, combination};
    if (const TInputName* v = Find(kVirtualKeys, name)) return TInput{TInputKind::VirtualKey, v->code, combination};
    return std::nullopt;
}
