/*
 * Classifies the token strings of a VTL source into token kinds and reads tokens by the rules of
 * each context. Classify takes one-character symbols directly, then uses a small hashed cache, and
 * otherwise tries operators, keywords, "#" numeric names, number constants, "$" string names,
 * quoted and backslash constants, and finally routines. Names are looked up in order through
 * TNameLookup lists over builtins, arguments, locals, globals and user routines, so the first list
 * that holds a name fixes its kind and number. The Expect functions read the next token from a
 * TSrcReader, classify it for statements, declarations, keys or dialogs, and throw ESrcReaderError
 * with the caller's message when its kind is not allowed. NumberOf, BuiltinSignatureOf and
 * SignatureOf give a named item's identifier and parameter signature.
 */
#include "compiler/tokens.h"

#include <span>
#include <stdexcept>

#include "compiler/events.h"
#include "compiler/inputset.h"
#include "compiler/mouses.h"
#include "script-format/vtlname.h"

namespace velkc {

using bc::TBuiltinKind;

namespace {

// Indexed by TTokenKind; the static_assert only checks the count, so a new kind needs its text at
// the same position.
constexpr std::string_view kDescriptions[] = {
    "tiError", "未知の識別子", "複文開始", "複文終了", "左括弧 (", "右括弧 )", "左中括弧 [", "右中括弧 ]", "カンマ",
    "システム変数", "ユーザー変数", "未知の変数", "定数", "ローカル変数", "システム文字列", "ユーザー文字列",
    "未知の文字列", "文字列定数", "特殊文字", "ローカル文字列", "値引数の変数", "変数引数の変数", "値引数の文字列",
    "変数引数の文字列", "システム変数配列", "グローバル変数配列", "定数配列", "ローカル変数配列", "値引数の変数配列",
    "変数引数の変数配列", "システム文字列配列", "グローバル文字列配列", "定数文字列配列", "ローカル文字列配列",
    "値引数の文字列配列", "変数引数の文字列配列", "文終了", "VAR", "IF", "THEN", "ELSEIF", "ELSE", "WHILE", "DO",
    "REPEAT", "UNTIL", "FOR", "TO", "DOWNTO", "CASE", "STRCASE", "STR", "TEXT", "REGSTR", "REGTEXT", "MASKSTR",
    "MASKTEXT", "OF", "TRY", "EXCEPT", "FINALLY", "論理NOT", "論理AND", "論理OR", "左==右", "左>右", "左>=右",
    "左<右", "左<=右", "左<>右", "手続き文", "判定式", "サブルーチン", "", "グローバル変数宣言", "サブルーチン宣言",
    "キーアサイン宣言", "キーアサインセット宣言", "INCLUDE宣言", "INIT宣言", "DONE宣言", "PreKEY宣言", "DLG宣言",
    "ユーザー定義関数", "コロン :", "イコール =", "プラス +", "マイナス -", "掛ける *", "割る /", "パーセント %",
    "BIT AND &", "BIT OR |", "BIT XOR ^", "\\", "BIT NOT !", "単純キー", "マウスキー", "複合キー補助", "複合キー",
    "ダイアログパーツ", "ダイアログパーツアイテム", "", "FALSE(偽)", "TRUE(真)", "ユーザー定義関数(数字)",
    "ユーザー定義関数(文字列)", "ユーザー定義関数(論理値)", "AS",
};
static_assert(std::size(kDescriptions) == kTokenKindCount);

struct TWordKind {
    std::string_view word;
    TTokenKind kind;
};

// "!=" and "<>" both give tiNotEq, and "=<" and "=>" are accepted as "<=" and ">=".
constexpr TWordKind kOperators[] = {
    {"==", tiEq}, {"!=", tiNotEq}, {"<>", tiNotEq}, {"<=", tiLEq}, {"=<", tiLEq}, {">=", tiGEq}, {"=>", tiGEq},
};

// Matched against the upper-cased token, so keywords are case-insensitive.
constexpr TWordKind kKeywords[] = {
    {"IF", tiIf},           {"DO", tiDo},           {"TO", tiTo},           {"OF", tiOf},
    {"AS", tiAs},           {"OR", tiOr},           {"NOT", tiNot},         {"AND", tiAnd},
    {"VAR", tiVar},         {"FOR", tiFor},         {"STR", tiStr},         {"TRY", tiTry},
    {"THEN", tiThen},       {"ELSE", tiElse},       {"CASE", tiCase},       {"TEXT", tiText},
    {"TRUE", tiTrue},       {"WHILE", tiWhile},     {"UNTIL", tiUntil},     {"FALSE", tiFalse},
    {"ELSEIF", tiElseIf},   {"REPEAT", tiRepeat},   {"DOWNTO", tiDownTo},   {"REGSTR", tiRegStr},
    {"EXCEPT", tiExcept},   {"STRCASE", tiStrCase}, {"REGTEXT", tiRegText}, {"MASKSTR", tiMaskStr},
    {"FINALLY", tiFinally}, {"MASKTEXT", tiMaskText},
};

// The only words a declaration knows besides operators.
constexpr TWordKind kDeclWords[] = {{"OR", tiOr}, {"NOT", tiNot}, {"AND", tiAnd}};

// ClassifySection compares the token as it stands, so section names match only in this spelling.
constexpr TWordKind kSections[] = {
    {"#GLOBALVAR", tiGlobalVarDecl}, {"#SUB", tiSubDecl},   {"#FUNC", tiFuncDecl}, {"#KEY", tiKeyDecl},
    {"#KEYSET", tiKeySetDecl},       {"#INCLUDE", tiIncludeDecl}, {"#INIT", tiInitDecl}, {"#DONE", tiDoneDecl},
    {"#PREKEY", tiPreKeyDecl},       {"#DLG", tiDlgDecl},
};

// Linear search; the first matching entry wins.
template <std::size_t N>
TTokenKind KindOfWord(const TWordKind (&table)[N], std::string_view word, TTokenKind otherwise)
{
    for (const TWordKind& w : table)
        if (w.word == word) return w.kind;
    return otherwise;
}

// One-character tokens of statements; tiError where the character goes on
// to the other rules.
TTokenKind SingleCharKind(char c)
{
    switch (c) {
    case '!': return tiBitNot;
    case '#':
    case '$': return tiNewIdent;
    case '%': return tiMod;
    case '&': return tiBitAnd;
    case '(': return tiLParen;
    case ')': return tiRParen;
    case '*': return tiMul;
    case '+': return tiPlus;
    case ',': return tiComma;
    case '-': return tiMinus;
    case '/': return tiDiv;
    case ':': return tiColon;
    case ';': return tiSemicolon;
    case '<': return tiLs;
    case '=': return tiEqual;
    case '>': return tiGrt;
    case '[': return tiLBracket;
    case '\\': return tiBackslash;
    case ']': return tiRBracket;
    case '^': return tiBitXor;
    case '{': return tiBegin;
    case '|': return tiBitOr;
    case '}': return tiEnd;
    default: return tiError;
    }
}

// Declarations know fewer symbols, and "#" or "$" alone is no name there.
TTokenKind SingleCharDeclKind(char c)
{
    // These characters go on to the multi-character rules in ClassifyDecl, where a lone "#" or "$"
    // ends as tiError.
    switch (c) {
    case '#':
    case '$':
    case '%':
    case '*':
    case '/':
    case '{':
    case '}': return tiError;
    default: return SingleCharKind(c);
    }
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Signs count as a start. A leading "$" sends a token to the string names first, so VtlNumber's
// "$" form is reached only behind a sign, as in "-$10".
bool IsNumberStart(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

// Step 7 of the classification: quoted strings and backslash characters.
TTokenKind ConstantKind(std::string_view upper)
{
    // Any text quoted at both ends is a string constant. A special character is "\N", "\R" or "\T"
    // (any case, the text being upper-cased) or a backslash with two hex digits.
    if (upper.size() >= 2 && upper.front() == '\'' && upper.back() == '\'') return tiStrConst;
    if (upper.size() == 2 && upper[0] == '\\' && (upper[1] == 'N' || upper[1] == 'R' || upper[1] == 'T'))
        return tiSpecialChar;
    if (upper.size() == 3 && upper[0] == '\\' && IsHexDigit(upper[1]) && IsHexDigit(upper[2])) return tiSpecialChar;
    return tiError;
}

// A table or list that may hold a name, the kind the name then has, and
// the number the code gives it (as NumberOf): a builtin's identifier, a
// scalar argument's or local's ordinal, or else its position.
class TNameLookup {
public:
    // The table's type is erased into a pointer and two function pointers made for that type, so
    // the table must outlive the lookup. A builtin table with values gives the stored value, a
    // table with ordinals gives the ordinal, and others give the index.
    template <class Table>
    TNameLookup(const Table& table, TTokenKind kind, bool builtin = false)
        : table_(&table), kind_(kind), builtin_(builtin),
          indexOf_([](const void* t, const TNameKey& k) { return static_cast<const Table*>(t)->IndexOf(k); }),
          numberAt_([](const void* t, int i, bool builtin) {
              const Table& table = *static_cast<const Table*>(t);
              if constexpr (requires { table.PayloadAt(i)->value; }) {
                  if (builtin) return static_cast<int>(table.PayloadAt(i)->value);
              }
              if constexpr (requires { table.OrdinalOf(std::string_view()); }) return table.PayloadAt(i).ordinal;
              return i;
          })
    {
    }
    // The name's number, or -1 when the table does not hold it.
    int NumberOf(const TNameKey& key) const
    {
        const int i = indexOf_(table_, key);
        return i < 0 ? -1 : numberAt_(table_, i, builtin_);
    }
    TTokenKind Kind() const { return kind_; }

private:
    const void* table_;
    TTokenKind kind_;
    bool builtin_;
    int (*indexOf_)(const void*, const TNameKey&);
    int (*numberAt_)(const void*, int, bool);
};

// Tries each lookup in order and stops at the first that holds the name; number is -1 when none
// does.
TTokenKind FirstHolder(const TNameKey& key, std::span<const TNameLookup> order, TTokenKind otherwise, int& number)
{
    for (const TNameLookup& l : order) {
        number = l.NumberOf(key);
        if (number >= 0) return l.Kind();
    }
    number = -1;
    return otherwise;
}

// System names hide arguments, arguments hide locals and globals; in
// declarations globals are tried before locals.
TTokenKind ClassifyScoped(const TNameKey& key, std::span<const TNameLookup> systemAndArgs,
                          std::span<const TNameLookup> locals, std::span<const TNameLookup> globals,
                          bool globalsFirst, TTokenKind newKind, int& number)
{
    // Three stages; only the last returns newKind for a name found nowhere, the earlier ones
    // return tiError to go on.
    TTokenKind k = FirstHolder(key, systemAndArgs, tiError, number);
    if (k == tiError) k = FirstHolder(key, globalsFirst ? globals : locals, tiError, number);
    if (k == tiError) k = FirstHolder(key, globalsFirst ? locals : globals, newKind, number);
    return k;
}

std::optional<TBuiltinKind> BuiltinKindOf(TTokenKind kind)
{
    switch (kind) {
    case tiSysNum: return TBuiltinKind::SysNum;
    case tiSysNumArray: return TBuiltinKind::SysNumArray;
    case tiSysStr: return TBuiltinKind::SysStr;
    case tiSysStrArray: return TBuiltinKind::SysStrArray;
    case tiCondFunc: return TBuiltinKind::CondFunc;
    case tiSysProc: return TBuiltinKind::SysProc;
    case tiDlgPart: return TBuiltinKind::DlgPart;
    case tiDlgItem: return TBuiltinKind::DlgItem;
    default: return std::nullopt;
    }
}

// Only words of letters can be keywords, only words of = ! < > operators.
bool MayBeKeyword(char first)
{
    // Called with the upper-cased first character, so only A to Z is tested.
    return first >= 'A' && first <= 'Z';
}
bool MayBeOperator(char first)
{
    return first == '=' || first == '!' || first == '<' || first == '>';
}

// Kinds that no name declared later can change: keywords and operators are
// known before any table, numbers are no names, and builtins are tried
// before every table the program fills.
bool IsPermanentKind(TTokenKind kind)
{
    // The range tiVar to tiNotEq depends on the enum order, which by the description table runs
    // from VAR through the comparison operators. A cached permanent kind stays valid whatever
    // version the name tables reach.
    switch (kind) {
    case tiNumConst:
    case tiSysNum:
    case tiSysNumArray:
    case tiSysStr:
    case tiSysStrArray:
    case tiSysProc:
    case tiCondFunc: return true;
    default: return (kind >= tiVar && kind <= tiNotEq) || kind == tiTrue || kind == tiFalse || kind == tiAs;
    }
}

// Short texts compared in place: a library call costs more than the bytes.
bool SameBytes(const char* stored, std::string_view token)
{
    // The caller has already matched the sizes, so stored holds at least token.size() bytes.
    for (std::size_t i = 0; i < token.size(); ++i)
        if (stored[i] != token[i]) return false;
    return true;
}

[[noreturn]] void Unexpected(std::string_view message, const std::string& token, TTokenKind kind)
{
    // The message reads "message : token(description)".
    throw ESrcReaderError(std::string(message) + " : " + token + "(" + std::string(KindDescription(kind)) + ")");
}

std::string NextOrFail(std::string token, std::string_view message)
{
    // The reader returns "" at the end of the text, which becomes an error with the caller's
    // message.
    if (token.empty()) throw ESrcReaderError(std::string(message));
    return token;
}

}  // namespace

std::string_view KindDescription(TTokenKind kind)
{
    // Any kind outside the table is described as tiError.
    return kind >= 0 && kind < kTokenKindCount ? kDescriptions[kind] : kDescriptions[tiError];
}

// An optional sign, then a "0x", "0X" or "$" hex prefix, then digits only; nothing after the
// prefix gives no value. Decimal values must fit int64: "-9223372036854775808" is accepted and
// "9223372036854775808" is not. Hex takes up to 16 digits as raw bits, so "0xFFFFFFFFFFFFFFFF"
// gives -1 and "-0x1" also gives -1.
std::optional<std::int64_t> VtlNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    } else if (!text.empty() && text[0] == '$') {
        hex = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (hex && IsHexDigit(c))
            d = static_cast<unsigned>((c | 0x20) - 'a' + 10);
        else
            return std::nullopt;
        if (hex) {
            // Any of the top four bits set means one more digit would pass 64 bits.
            if (v >> 60) return std::nullopt;
            v = v * 16 + d;
        } else {
            if (v > (UINT64_MAX - d) / 10) return std::nullopt;
            v = v * 10 + d;
        }
    }
    // A negative decimal's magnitude may reach 2^63, a positive one only 2^63 - 1.
    if (!hex && v > (negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1)) return std::nullopt;
    // Hexadecimal numbers take all 64 bits: 0xFFFFFFFFFFFFFFFF is -1.
    return static_cast<std::int64_t>(negative ? 0 - v : v);
}

// Each parameter letter selects one argument list; array arguments are added with size 1.
void TRoutineScope::AddArgument(char letter, std::string_view name)
{
    switch (letter) {
    case 'N': valArgNums.AddName(name); break;
    case 'V': varArgNums.AddName(name); break;
    case 'S': valArgStrs.AddName(name); break;
    case 'T': varArgStrs.AddName(name); break;
    case 'R': valArgNumArrays.AddArray(name, 1); break;
    case 'X': varArgNumArrays.AddArray(name, 1); break;
    case 'Y': valArgStrArrays.AddArray(name, 1); break;
    case 'Z': varArgStrArrays.AddArray(name, 1); break;
    default: throw std::invalid_argument(std::string("no parameter letter: ") + letter);
    }
}

void TRoutineScope::ClearArguments()
{
    valArgNums.Clear();
    varArgNums.Clear();
    valArgStrs.Clear();
    varArgStrs.Clear();
    valArgNumArrays.Clear();
    varArgNumArrays.Clear();
    valArgStrArrays.Clear();
    varArgStrArrays.Clear();
}

void TRoutineScope::ClearLocals()
{
    localNums.Clear();
    localStrs.Clear();
    localNumArrays.Clear();
    localStrArrays.Clear();
}

TTokenKind TTokenAnalyzer::ClassifyNumName(const TNameKey& upper, bool globalsFirst, int& number) const
{
    const TRoutineScope& s = scope;
    // Order: system variables, system arrays, value arguments, then variable arguments; locals and
    // globals follow in the order globalsFirst sets, and an unknown name becomes tiNewNum.
    const TNameLookup systemAndArgs[] = {
        {builtins_.Variables(TBuiltinKind::SysNum), tiSysNum, true},
        {builtins_.Variables(TBuiltinKind::SysNumArray), tiSysNumArray, true},
        {s.valArgNums, tiValArgNum}, {s.valArgNumArrays, tiValArgNumArray},
        {s.varArgNums, tiVarArgNum}, {s.varArgNumArrays, tiVarArgNumArray},
    };
    const TNameLookup locals[] = {{s.localNums, tiLocalNum}, {s.localNumArrays, tiLocalNumArray}};
    const TNameLookup globalNames[] = {{globals.nums, tiGlobalNum}, {globals.numArrays, tiGlobalNumArray}};
    return ClassifyScoped(upper, systemAndArgs, locals, globalNames, globalsFirst, tiNewNum, number);
}

TTokenKind TTokenAnalyzer::ClassifyStrName(const TNameKey& upper, bool globalsFirst, int& number) const
{
    const TRoutineScope& s = scope;
    const TNameLookup systemAndArgs[] = {
        {builtins_.Variables(TBuiltinKind::SysStr), tiSysStr, true},
        {builtins_.Variables(TBuiltinKind::SysStrArray), tiSysStrArray, true},
        {s.valArgStrs, tiValArgStr}, {s.valArgStrArrays, tiValArgStrArray},
        {s.varArgStrs, tiVarArgStr}, {s.varArgStrArrays, tiVarArgStrArray},
    };
    const TNameLookup locals[] = {{s.localStrs, tiLocalStr}, {s.localStrArrays, tiLocalStrArray}};
    const TNameLookup globalNames[] = {{globals.strs, tiGlobalStr}, {globals.strArrays, tiGlobalStrArray}};
    return ClassifyScoped(upper, systemAndArgs, locals, globalNames, globalsFirst, tiNewStr, number);
}

TTokenKind TTokenAnalyzer::ClassifyOther(const TNameKey& upper, int& number) const
{
    // Builtin procedures and condition functions hide user routines of the same name; an unknown
    // name is tiNewIdent.
    const TNameLookup order[] = {
        {builtins_.Routines(TBuiltinKind::SysProc), tiSysProc, true},
        {builtins_.Routines(TBuiltinKind::CondFunc), tiCondFunc, true},
        {routines.subs, tiSub}, {routines.intFuncs, tiIntFunc}, {routines.strFuncs, tiStrFunc},
        {routines.boolFuncs, tiBoolFunc}, {routines.dialogs, tiDialog},
    };
    return FirstHolder(upper, order, tiNewIdent, number);
}

TTokenKind TTokenAnalyzer::Classify(std::string_view token) const
{
    int number;
    return Classify(token, number);
}

TTokenKind TTokenAnalyzer::Classify(std::string_view token, int& number) const
{
    number = -1;
    // An empty token is tiNewIdent.
    if (token.empty()) return tiNewIdent;
    if (token.size() == 1) {
        TTokenKind k = SingleCharKind(token[0]);
        if (k != tiError) return k;
    }
    // String constants are seldom the same twice.
    if (token.size() > TClassified::kMaxText || token[0] == '\'') return ClassifyUncached(token, number);
    // FNV-1a over the bytes, with the high half folded into the low before taking the slot.
    std::uint32_t h = 2166136261u;
    for (char c : token) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    TClassified& e = classified_[(h ^ h >> 16) % kClassifiedSlots];
    const std::uint32_t version = NameTablesVersion();
    // An entry counts only if its text matches and it is permanent or was made under the current
    // name tables version; a different token in the same slot is simply replaced.
    if ((e.permanent || e.version == version) && e.size == token.size() && SameBytes(e.text, token)) {
        number = e.number;
        return e.kind;
    }
    const TTokenKind kind = ClassifyUncached(token, number);
    e.version = version;
    e.permanent = IsPermanentKind(kind);
    // Only tokens of at most kMaxText bytes reach here, and the text is copied without a
    // terminator, size holding its length.
    e.size = static_cast<std::uint8_t>(token.size());
    token.copy(e.text, token.size());
    e.kind = kind;
    e.number = number;
    return kind;
}

TTokenKind TTokenAnalyzer::ClassifyUncached(std::string_view token, int& number) const
{
    number = -1;
    const TNameKey key(token);
    const std::string_view upper = key.Upper();
    // Operators and keywords come first; "#" names are tried before numbers and "$" names after,
    // and whatever is not a constant is looked up among routines.
    TTokenKind k = MayBeOperator(upper[0])  ? KindOfWord(kOperators, upper, tiError)
                   : MayBeKeyword(upper[0]) ? KindOfWord(kKeywords, upper, tiError)
                                            : tiError;
    if (k != tiError) return k;
    if (upper[0] == '#') return ClassifyNumName(key, false, number);
    if (IsNumberStart(upper[0]) && VtlNumber(upper)) return tiNumConst;
    if (upper[0] == '$') return ClassifyStrName(key, false, number);
    k = ConstantKind(upper);
    return k != tiError ? k : ClassifyOther(key, number);
}

TTokenKind TTokenAnalyzer::ClassifyDecl(std::string_view token) const
{
    // Unlike Classify, an empty or unknown token is tiError here, never a new name.
    if (token.empty()) return tiError;
    if (token.size() == 1) {
        TTokenKind k = SingleCharDeclKind(token[0]);
        if (k != tiError) return k;
    }
    const TNameKey key(token);
    const std::string_view upper = key.Upper();
    // Operators are tried first, then the declaration words.
    TTokenKind k = KindOfWord(kOperators, upper, KindOfWord(kDeclWords, upper, tiError));
    if (k != tiError) return k;
    int number;
    // Declarations look up globals before locals, and a lone "#" or "$" is no name.
    if (upper.size() > 1 && upper[0] == '#') return ClassifyNumName(key, true, number);
    if (upper.size() > 1 && upper[0] == '$') return ClassifyStrName(key, true, number);
    k = ConstantKind(upper);
    if (k != tiError) return k;
    return IsNumberStart(upper[0]) && VtlNumber(upper) ? tiNumConst : tiError;
}

TTokenKind TTokenAnalyzer::ClassifySection(std::string_view token)
{
    return KindOfWord(kSections, token, tiError);
}

TTokenKind TTokenAnalyzer::ClassifyKey(std::string_view token) const
{
    // Checked in this order, so a name in more than one list takes the earlier kind.
    const TKeyNames& keys = builtins_.Keys();
    if (keys.CharKeyIndex(token) >= 0) return tiCharKey;
    if (EventCodeOf(token) >= 0) return tiEvent;
    if (ModifierBitOf(token)) return tiModifier;
    if (token == "+") return tiPlus;
    if (MouseCodeOf(token) >= 0) return tiMouseKey;
    if (keys.VirtualKeyIndex(token) >= 0) return tiVKey;
    return tiError;
}

TTokenKind TTokenAnalyzer::ClassifyDialogWord(std::string_view token) const
{
    const TNameLookup order[] = {{builtins_.Routines(TBuiltinKind::DlgPart), tiDlgPart},
                                 {builtins_.Routines(TBuiltinKind::DlgItem), tiDlgItem}};
    int number;
    return FirstHolder(TNameKey(token), order, tiNewIdent, number);
}

TToken TTokenAnalyzer::Accept(TSrcReader& reader, std::string_view message, TTokenKinds allowed, std::string token,
                              TTokenKind kind) const
{
    // An allowed kind is returned as it is.
    if (allowed.Has(kind)) return TToken{std::move(token), kind};
    if ((kind == tiPlus || kind == tiMinus) && allowed.Has(tiNumConst)) {
        // A sign glued to the number after it: the only negative constants.
        std::string number = NextOrFail(reader.NextToken(), message);
        TTokenKind numberKind = Classify(number);
        if (numberKind != tiNumConst) Unexpected(message, number, numberKind);
        return TToken{token + number, tiNumConst};
    }
    Unexpected(message, token, kind);
}

TToken TTokenAnalyzer::Expect(TSrcReader& reader, std::string_view message, TTokenKinds allowed) const
{
    // The token is made in place and leaves as it is when allowed.
    TToken t{reader.NextToken(), tiError};
    // An empty token is the end of the text.
    if (t.text.empty()) throw ESrcReaderError(std::string(message));
    t.kind = Classify(t.text, t.number);
    // Accept runs only for a kind not allowed, so a sign can still join a following number.
    if (!allowed.Has(t.kind)) t = Accept(reader, message, allowed, std::move(t.text), t.kind);
    return t;
}

TToken TTokenAnalyzer::ExpectDecl(TSrcReader& reader, std::string_view message, TTokenKinds allowed) const
{
    // No sign joining here: a kind not allowed always throws.
    std::string token = NextOrFail(reader.NextToken(), message);
    TTokenKind kind = ClassifyDecl(token);
    if (!allowed.Has(kind)) Unexpected(message, token, kind);
    return TToken{std::move(token), kind};
}

TToken TTokenAnalyzer::ExpectKey(TSrcReader& reader, std::string_view message, TTokenKinds allowed) const
{
    // Read by the reader's key rules and classified against keys, events, modifiers and mouse
    // names.
    std::string token = NextOrFail(reader.NextKeyToken(), message);
    TTokenKind kind = ClassifyKey(token);
    if (!allowed.Has(kind)) Unexpected(message, token, kind);
    return TToken{std::move(token), kind};
}

TToken TTokenAnalyzer::ExpectDialog(TSrcReader& reader, std::string_view message, TTokenKinds allowed) const
{
    std::string token = NextOrFail(reader.NextToken(), message);
    // Only a real dialog word takes its dialog kind; anything else is
    // judged by its general kind (a "}" must not pass as a new name).
    TTokenKind dialogKind = ClassifyDialogWord(token);
    // A dialog word not allowed here falls back to the general kind, which Accept may still take.
    if (dialogKind != tiNewIdent && allowed.Has(dialogKind)) return TToken{std::move(token), dialogKind};
    TTokenKind kind = Classify(token);
    return Accept(reader, message, allowed, std::move(token), kind);
}

int TTokenAnalyzer::NumberOf(TTokenKind kind, std::string_view name) const
{
    // Builtin kinds before CondFunc are looked up as variables, the others as routines.
    if (std::optional<TBuiltinKind> b = BuiltinKindOf(kind)) {
        if (static_cast<int>(*b) < static_cast<int>(TBuiltinKind::CondFunc))
            return builtins_.Variables(*b).IntOf(name).value_or(-1);
        const TStrIntObj* p = builtins_.Routines(*b).Find(name);
        return p ? p->value : -1;
    }
    const TRoutineScope& s = scope;
    switch (kind) {
    // Globals, arrays and routines give their position in the table; scalar arguments and locals
    // give their ordinal.
    case tiGlobalNum: return globals.nums.IndexOf(name);
    case tiGlobalStr: return globals.strs.IndexOf(name);
    case tiGlobalNumArray: return globals.numArrays.IndexOf(name);
    case tiGlobalStrArray: return globals.strArrays.IndexOf(name);
    case tiLocalNum: return s.localNums.OrdinalOf(name);
    case tiValArgNum: return s.valArgNums.OrdinalOf(name);
    case tiVarArgNum: return s.varArgNums.OrdinalOf(name);
    case tiLocalStr: return s.localStrs.OrdinalOf(name);
    case tiValArgStr: return s.valArgStrs.OrdinalOf(name);
    case tiVarArgStr: return s.varArgStrs.OrdinalOf(name);
    case tiLocalNumArray: return s.localNumArrays.IndexOf(name);
    case tiValArgNumArray: return s.valArgNumArrays.IndexOf(name);
    case tiVarArgNumArray: return s.varArgNumArrays.IndexOf(name);
    case tiLocalStrArray: return s.localStrArrays.IndexOf(name);
    case tiValArgStrArray: return s.valArgStrArrays.IndexOf(name);
    case tiVarArgStrArray: return s.varArgStrArrays.IndexOf(name);
    case tiSub: return routines.subs.IndexOf(name);
    case tiIntFunc: return routines.intFuncs.IndexOf(name);
    case tiStrFunc: return routines.strFuncs.IndexOf(name);
    case tiBoolFunc: return routines.boolFuncs.IndexOf(name);
    case tiDialog: return routines.dialogs.IndexOf(name);
    default: return -1;
    }
}

std::optional<std::string_view> TTokenAnalyzer::BuiltinSignatureOf(TTokenKind kind, std::string_view name) const
{
    // Both remaining kinds have a builtin kind, so the dereference below always finds a value.
    if (kind != tiSysProc && kind != tiCondFunc) return std::nullopt;
    const TStrIntObj* p = builtins_.Routines(*BuiltinKindOf(kind)).Find(name);
    return p ? std::optional<std::string_view>(p->str) : std::nullopt;
}

std::optional<std::string> TTokenAnalyzer::SignatureOf(TTokenKind kind, std::string_view name) const
{
    if (kind == tiSysProc || kind == tiCondFunc) {
        const std::optional<std::string_view> builtin = BuiltinSignatureOf(kind, name);
        return builtin ? std::optional<std::string>(*builtin) : std::nullopt;
    }
    // Other kinds have no table and give no signature.
    const TSenHashTable* table = kind == tiSub        ? &routines.subs
                                 : kind == tiIntFunc  ? &routines.intFuncs
                                 : kind == tiStrFunc  ? &routines.strFuncs
                                 : kind == tiBoolFunc ? &routines.boolFuncs
                                 : kind == tiDialog   ? &routines.dialogs
                                                      : nullptr;
    const TSenObject* code = table ? table->Find(name) : nullptr;
    return code ? std::optional<std::string>(code->signature) : std::nullopt;
}

}  // namespace velkc
