/*
 * Parses declarations token by token through the shared context and adds each name to the
 * analyzer's global tables or routine scope. Names are first checked against system names, globals
 * and arguments by the kind the classifier gave them. Globals may carry initial values: numbers go
 * through VtlNumber, strings through StringConstantValue. Parameters are recorded as one letter
 * each in a TParameters. Arguments per letter, and locals per list, are limited to 65536.
 */
#include "compiler/declarations.h"

#include <memory>

#include "compiler/expressions.h"
#include "compiler/kindsets.h"
#include "script-format/binconst.h"

namespace velkc {

namespace {

// "#" or "$" and at most 60 characters.
constexpr std::size_t kMaxVariableName = bc::kMaxNameLength + 1;
// Arguments and locals are numbered in the low half of their code word.
constexpr int kMaxPerList = 0x10000;

// A name starting with '$' is a string; any other is numeric.
bool IsString(const TToken& name) { return name.text[0] == '$'; }

[[noreturn]] void TooMany()
{
    throw ESrcReaderError("引数・ローカル変数が多すぎます (種類ごとに 65536 個まで)");
}

template <class List>
void CheckRoom(const List& list)
{
    // A count of 65536 leaves no room, since indices 0 to 65535 fill the low half of the word.
    if (list.Count() >= kMaxPerList) TooMany();
}

}  // namespace

void TDeclCompiler::CheckLength(const TToken& name) const
{
    // The limit counts the leading '#' or '$', so the name after it may have kMaxNameLength
    // characters.
    if (name.text.size() > kMaxVariableName) throw ESrcReaderError("名前は６０文字以内です");
}

void TDeclCompiler::WarnHiding(const TToken& name) const
{
    // Only a warning: the declaration still goes ahead, and the header is printed first unless /V
    // has already printed it.
    ctx_.Warning("  WARINIG : " + name.text + (IsString(name) ? " はグローバル文字列を隠します" : " はグローバル変数を隠します"));
}

// constant = ["+" | "-"] number
std::int64_t TDeclCompiler::Constant()
{
    // A sign is its own token, so "-" then "5" are joined into "-5" before conversion; a second
    // sign is rejected because only a number may follow.
    TToken t = ctx_.ExpectDecl("定数を指定してください", {tiNumConst, tiPlus, tiMinus});
    std::string text = t.text;
    if (t.kind != tiNumConst) text += ctx_.ExpectDecl("定数を指定してください", {tiNumConst}).text;
    // An empty result means the text, sign included, does not convert to a 64-bit number.
    std::optional<std::int64_t> v = VtlNumber(text);
    if (!v) throw ESrcReaderError(text + " は数字に変換できません");
    return *v;
}

// string-constant = string | special-char
std::string TDeclCompiler::StringConstant()
{
    return StringConstantValue(ctx_.ExpectDecl("文字列定数を指定してください", {tiStrConst, tiSpecialChar}));
}

// array-size = constant "]"    (the "[" has been read)
std::int32_t TDeclCompiler::ArraySize()
{
    std::int64_t size = Constant();
    // Checked on the 64-bit value before the narrowing cast below, so the cast cannot wrap.
    if (size < 1 || size > bc::kMaxArraySize)
        throw ESrcReaderError("添字は１以上" + std::to_string(bc::kMaxArraySize) + "以下です");
    ctx_.ExpectDecl("] がありません", {tiRBracket});
    return static_cast<std::int32_t>(size);
}

// global-vars = global-var { "," global-var } ";"; global-var = name ["=" constant] | name "[" array-size ["=" "[" values "]"]
void TDeclCompiler::GlobalVars()
{
    TGlobalTables& globals = ctx_.analyzer.globals;
    for (;;) {
        // System names and existing globals are accepted here only so that the two checks below
        // can give their specific messages.
        TToken name = ctx_.ExpectDecl("識別子が必要です", kinds::kSystemNames | kinds::kGlobals | TTokenKinds{tiNewNum, tiNewStr});
        if (kinds::kSystemNames.Has(name.kind)) throw ESrcReaderError(name.text + " はシステムで使用しています");
        if (kinds::kGlobals.Has(name.kind)) throw ESrcReaderError(name.text + " は既に定義されています");
        CheckLength(name);
        TTokenKind next = ctx_.ExpectDecl("; か , か = か [ が必要です", {tiComma, tiSemicolon, tiEqual, tiLBracket}).kind;
        if (next == tiLBracket) {
            next = GlobalArray(name);
        } else {
            // Without "=", a string starts empty and a number starts at 0; a string global is
            // stored with 0 as its int part.
            const bool initialised = next == tiEqual;
            if (IsString(name))
                globals.strs.AddStrInt(name.text, 0, initialised ? StringConstant() : std::string());
            else
                globals.nums.AddInt64(name.text, initialised ? Constant() : 0);
            // After an initialiser only "," or ";" may follow.
            if (initialised) next = ctx_.ExpectDecl("; か , が必要です", {tiComma, tiSemicolon}).kind;
        }
        if (next == tiSemicolon) return;
    }
}

// global-array = "[" array-size ["=" "[" constant { "," constant } "]"]    (name and "[" read)
TTokenKind TDeclCompiler::GlobalArray(const TToken& name)
{
    const std::int32_t size = ArraySize();
    TTokenKind next = ctx_.ExpectDecl("= か , か ; が必要です", {tiComma, tiSemicolon, tiEqual}).kind;
    // The initialiser must list exactly size values: for size 3, "[1, 2]" fails at the "]" where a
    // "," is expected, and "[1, 2, 3, 4]" fails at the "," where "]" is expected. The lambda also
    // updates next to the token after the "]".
    auto fill = [&](auto& array, auto readValue) {
        if (next != tiEqual) return;
        ctx_.ExpectDecl("[ が必要です", {tiLBracket});
        for (std::int32_t i = 0; i < size; ++i) {
            array.Set(i, readValue());
            if (i + 1 < size)
                ctx_.ExpectDecl(",が必要です", {tiComma});
            else
                ctx_.ExpectDecl("] が必要です", {tiRBracket});
        }
        next = ctx_.ExpectDecl(", か ; が必要です", {tiComma, tiSemicolon}).kind;
    };
    TGlobalTables& globals = ctx_.analyzer.globals;
    if (IsString(name)) {
        // The array is filled before it is added, so an error inside the initialiser frees it and
        // leaves the table without the name.
        auto array = std::make_unique<TStrArray>(name.text, size);
        fill(*array, [this] { return StringConstant(); });
        globals.strArrays.Add(name.text, std::move(array));
    } else {
        auto array = std::make_unique<TInt64Array>(name.text, size);
        fill(*array, [this] { return Constant(); });
        globals.numArrays.Add(name.text, std::move(array));
    }
    return next;
}

// parameters = "(" [parameter { "," parameter }] ")"; parameter = ["VAR"] name ["[" "]"]
TParameters TDeclCompiler::Parameters()
{
    TRoutineScope& scope = ctx_.analyzer.scope;
    TParameters p;
    // Each letter is numbered on its own, so the limit applies per letter, indexed by the letter's
    // byte.
    int perLetter[256] = {};
    ctx_.Expect("( が見つかりません", {tiLParen});
    for (;;) {
        // A ")" is allowed where a name is expected, so "()" is an empty list and a trailing comma
        // before ")" is accepted.
        TToken name = ctx_.Expect("引数かVAR が必要です", kinds::kAnyName | TTokenKinds{tiRParen, tiVar});
        if (name.kind == tiRParen) break;
        const bool byReference = name.kind == tiVar;
        if (byReference) name = ctx_.Expect("引数が必要です", kinds::kAnyName);
        if (kinds::kSystemNames.Has(name.kind)) throw ESrcReaderError(name.text + " はシステムで使用しています");
        if (kinds::kArguments.Has(name.kind)) throw ESrcReaderError(name.text + " は既に定義されています");
        CheckLength(name);
        // A parameter may share a global's name; it hides the global with a warning.
        if (kinds::kGlobals.Has(name.kind)) WarnHiding(name);

        TToken next = ctx_.Expect(", か ) か [ が必要です", {tiComma, tiRParen, tiLBracket});
        const bool array = next.kind == tiLBracket;
        if (array) {
            ctx_.Expect("] が必要です", {tiRBracket});
            next = ctx_.Expect(", か ) が必要です", {tiComma, tiRParen});
        }
        // Indexed by VAR, string and array: "#a" gives N, "$c[]" gives Y, "VAR #x" gives V, and
        // "VAR $b[]" gives Z.
        static constexpr char kLetters[2][2][3] = {{"NR", "SY"}, {"VX", "TZ"}};
        const char letter = kLetters[byReference][IsString(name)][array];
        // Counted before adding, so the 65537th argument of one letter fails and is never added.
        if (++perLetter[static_cast<unsigned char>(letter)] > kMaxPerList) TooMany();
        scope.AddArgument(letter, name.text);
        // The letters string is empty only before the first parameter, so commas separate names in
        // the display text, as in "#a, VAR $b, $c[]".
        if (!p.letters.empty()) p.display += ", ";
        p.display += (byReference ? "VAR " : "") + name.text + (array ? "[]" : "");
        p.letters += letter;
        if (next.kind == tiRParen) break;
    }
    return p;
}

// local-vars = local-var { "," local-var } ";"; local-var = name ["[" array-size]
void TDeclCompiler::LocalVars()
{
    TRoutineScope& scope = ctx_.analyzer.scope;
    for (;;) {
        TToken name = ctx_.ExpectDecl("識別子が必要です", kinds::kAnyName);
        const bool string = IsString(name);
        if (kinds::kSystemNames.Has(name.kind)) throw ESrcReaderError(name.text + " はシステムで使用しています");
        // A local cannot reuse an argument's name, whatever its type.
        if (kinds::kArguments.Has(name.kind)) throw ESrcReaderError(name.text + " は引数で使用されています");
        // Looked up in the local lists themselves: the classifier names a
        // local that hides a global as the global.
        const bool local = string ? scope.localStrs.IndexOf(name.text) >= 0 || scope.localStrArrays.IndexOf(name.text) >= 0
                                  : scope.localNums.IndexOf(name.text) >= 0 || scope.localNumArrays.IndexOf(name.text) >= 0;
        if (local) throw ESrcReaderError(name.text + " は既に定義されています");
        CheckLength(name);
        // As with parameters, hiding a global is allowed with a warning.
        if (kinds::kGlobals.Has(name.kind)) WarnHiding(name);

        TToken next = ctx_.ExpectDecl("; か , か [ が必要です", {tiComma, tiSemicolon, tiLBracket});
        if (next.kind == tiLBracket) {
            const std::int32_t size = ArraySize();
            next = ctx_.ExpectDecl("; か , が必要です", {tiComma, tiSemicolon});
            if (string) {
                // Scalars and arrays of a type share one name space, as the check above shows, but
                // each list is numbered and limited on its own.
                CheckRoom(scope.localStrArrays);
                scope.localStrArrays.AddArray(name.text, size);
            } else {
                CheckRoom(scope.localNumArrays);
                scope.localNumArrays.AddArray(name.text, size);
            }
        } else if (string) {
            CheckRoom(scope.localStrs);
            scope.localStrs.AddName(name.text);
        } else {
            CheckRoom(scope.localNums);
            scope.localNums.AddName(name.text);
        }
        if (next.kind == tiSemicolon) return;
    }
}

}  // namespace velkc
