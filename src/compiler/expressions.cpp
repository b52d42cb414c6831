/*
 * Compiles numeric and string expressions, operands, array references, conditions and call
 * arguments into code words by recursive descent, reading tokens through ctx_.Expect and appending
 * words to the caller's TSenObject. Operands are written in source order, and a grouping word or a
 * comparison's function id is inserted afterwards at a remembered start, once the code knows it is
 * needed. Condition tells a parenthesised condition from a parenthesised expression with a
 * look-ahead (HoldsCondition), whose findings are cached in conditionGroups_ while one outermost
 * condition is compiled. Call arguments follow a signature's letters: the letters builtins and
 * user routines share go through SharedArgument, and the rest are handled by BuiltinArguments.
 */
#include "compiler/expressions.h"

#include <string>
#include <vector>

#include "compiler/kindsets.h"
#include "platform/sjis.h"
#include "script-format/binconst.h"

namespace velkc {

namespace {

// How a variable or array of one kind is written, and what a failed
// lookup of its number says.
struct TOperandKind {
    // The token kind the row describes; OperandKindOf finds a row by a linear search on this
    // field.
    TTokenKind kind;
    // isString tells NumOperand and StrOperand which operands they accept; isArray makes
    // WriteVariable read an index after the word.
    bool isString, isArray;
    // System scope writes the bare number as the word; every other scope gets its operand class
    // placed above bit 16 by OperandWord.
    bc::Scope scope;
    // Put in front of the token's text in the error thrown when the token's number cannot be
    // found.
    const char* lookupPrefix;
};

// Twenty rows, one for each of the five scopes (system, global, local, value argument, variable
// argument) crossed with number, number array, string and string array.
constexpr TOperandKind kOperandKinds[] = {
    {tiSysNum, false, false, bc::scSystem, "システム変数 "},
    {tiGlobalNum, false, false, bc::scGlobal, "グローバル変数 "},
    {tiLocalNum, false, false, bc::scLocal, "ローカル変数 "},
    {tiValArgNum, false, false, bc::scValueArg, "引数(変数) "},
    {tiVarArgNum, false, false, bc::scVarArg, "引数(変数) "},
    {tiSysNumArray, false, true, bc::scSystem, "システム変数配列 "},
    {tiGlobalNumArray, false, true, bc::scGlobal, "引数(グローバル変数配列) "},
    {tiLocalNumArray, false, true, bc::scLocal, "引数(ローカル変数配列) "},
    {tiValArgNumArray, false, true, bc::scValueArg, "引数(値引数変数配列) "},
    {tiVarArgNumArray, false, true, bc::scVarArg, "引数(変数引数変数配列) "},
    {tiSysStr, true, false, bc::scSystem, "システム文字列 "},
    {tiGlobalStr, true, false, bc::scGlobal, "グローバル文字列 "},
    {tiLocalStr, true, false, bc::scLocal, "ローカル文字列 "},
    {tiValArgStr, true, false, bc::scValueArg, "引数(文字列) "},
    {tiVarArgStr, true, false, bc::scVarArg, "引数(文字列) "},
    {tiSysStrArray, true, true, bc::scSystem, "システム文字列配列 "},
    {tiGlobalStrArray, true, true, bc::scGlobal, "引数(グローバル文字列配列) "},
    {tiLocalStrArray, true, true, bc::scLocal, "引数(ローカル文字列配列) "},
    {tiValArgStrArray, true, true, bc::scValueArg, "引数(値引数文字列配列) "},
    {tiVarArgStrArray, true, true, bc::scVarArg, "引数(変数引数文字列配列) "},
};

// Returns nullptr for a kind that is neither a variable nor an array. NumOperand and StrOperand
// use that to reject the token, while OperandWord and WriteVariable dereference the result and so
// need such a kind.
const TOperandKind* OperandKindOf(TTokenKind kind)
{
    for (const TOperandKind& k : kOperandKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// How a call to each kind of user routine is written: word maps the routine's number to its call
// word, and lookupPrefix starts the error when that number cannot be found.
struct TCallKind {
    TTokenKind kind;
    std::int32_t (*word)(int n);
    const char* lookupPrefix;
};

constexpr TCallKind kCallKinds[] = {
    {tiSub, bc::CallSubWord, "サブルーチン "},
    {tiIntFunc, bc::CallIntFuncWord, "ユーザー定義関数 "},
    {tiStrFunc, bc::CallStrFuncWord, "ユーザー定義関数 "},
    {tiBoolFunc, bc::CallBoolFuncWord, "ユーザー定義関数 "},
    {tiDialog, bc::CallDialogWord, "ダイアログ "},
};

// Any kind other than the seven listed maps to the XOR word. Both callers pass only kinds from
// kinds::kArithmetic: NumExpr checks with Has, and BuiltinArguments gets the kind from Expect.
std::int32_t OperatorWord(TTokenKind kind)
{
    switch (kind) {
    case tiPlus: return bc::bcOpAdd;
    case tiMinus: return bc::bcOpSub;
    case tiMul: return bc::bcOpMul;
    case tiDiv: return bc::bcOpDiv;
    case tiMod: return bc::bcOpMod;
    case tiBitAnd: return bc::bcOpAnd;
    case tiBitOr: return bc::bcOpOr;
    default: return bc::bcOpXor;
    }
}

// The condition function a comparison symbol selects.
std::string_view ComparisonFunction(TTokenKind kind, bool isString)
{
    // The function is chosen by name, and Comparison looks up its id through the analyzer, so
    // these names must be known there as condition functions. Any symbol not listed selects the
    // NotEq function.
    switch (kind) {
    case tiEq: return isString ? "EqStr" : "EqNum";
    case tiGrt: return isString ? "GrtStr" : "GrtNum";
    case tiGEq: return isString ? "GEqStr" : "GEqNum";
    case tiLs: return isString ? "LsStr" : "LsNum";
    case tiLEq: return isString ? "LEqStr" : "LEqNum";
    default: return isString ? "NotEqStr" : "NotEqNum";
    }
}

// Expects 0-9, A-F or a-f. For example, 'b' is upcased to 'B', and 'B' - 'A' + 10 = 11, while '7'
// - '0' = 7.
int HexDigit(char c)
{
    c = AsciiUpper(c);
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// Puts a word in front of what was written from at on; the callers know
// whether an expression needs its grouping word or a comparison its
// function only after having written the operands.

void CloseGroup(TSenObject& out, std::size_t start, bool grouped)
{
    // A single operand gets no grouping words. Otherwise the begin word is inserted at start,
    // moving what follows, and the end word is appended, so "A + 1" becomes begin, A, add,
    // constant 1, end.
    if (!grouped) return;
    out.InsertWord(start, bc::bcExprBegin);
    out.WriteWord(bc::bcExprEnd);
}

}  // namespace

// VtlNumber decides which forms are accepted; when it returns no value, the token becomes a reader
// error that names it.
std::int64_t NumberConstantValue(const std::string& token)
{
    std::optional<std::int64_t> v = VtlNumber(token);
    if (!v) throw ESrcReaderError(token + " を数字に変換できません");
    return *v;
}

std::string StringConstantValue(const TToken& t)
{
    // Copies the view, so the result outlives the token.
    return std::string(StringConstantView(t));
}

std::string_view StringConstantView(const TToken& t)
{
    const std::string& s = t.text;
    // A quoted constant loses its first and last characters, the quotes, so "AB" in quotes gives
    // AB. The view points into t.text and is valid only while the token lives.
    if (t.kind == tiStrConst) return std::string_view(s).substr(1, s.size() - 2);
    // All 256 byte values are built once, so a special character's single byte can be returned as
    // a one-byte view without the caller owning any storage.
    static const struct TAllBytes {
        char bytes[256];
        TAllBytes()
        {
            for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
        }
    } all;
    // Index 1 holds the letter, or the first of two hexadecimal digits, after the backslash; N, R
    // and T in either case give newline, carriage return and tab.
    switch (AsciiUpper(s[1])) {
    case 'N': return "\n";
    case 'R': return "\r";
    case 'T': return "\t";
    // The two digits select the byte high * 16 + low; for example, \41 gives 4 * 16 + 1 = 65.
    default: return std::string_view(&all.bytes[HexDigit(s[1]) * 16 + HexDigit(s[2])], 1);
    }
}

// num-expr = num-term { arith-op num-term }; num-term = num-operand | "(" num-expr ")"    (returns the ending token)
TToken TExprCompiler::NumExpr(TSenObject& out, TTokenKinds endings, std::string_view prompt, const TToken* first)
{
    // The level object is scoped to this call; each parenthesised sub-expression recurses into
    // NumExpr and makes its own.
    TNestingLevel level(ctx_);
    // Remembered so CloseGroup can insert the begin word before the first operand, once it is
    // known whether an operator follows.
    const std::size_t start = out.Position();
    bool grouped = false;
    // Arms passes in a first token that it has already read while testing for ELSE.
    TToken t = first ? *first : ctx_.Expect("数字が必要です", kinds::kNumExprStart);
    for (;;) {
        if (t.kind == tiLParen) {
            // An inner expression groups itself only if it has an operator, but the outer level is
            // marked grouped anyway. So "(A)" alone becomes begin, A, end, and "(A+1)" gets a
            // second pair of grouping words around the inner one.
            NumExpr(out, {tiRParen}, ") が必要です");
            grouped = true;
        } else {
            NumOperand(out, t);
        }
        // The next token must be an ending or an operator. An ending is consumed and returned, and
        // the caller decides what it means; ArrayConstant, for example, keeps looping on a comma.
        TToken next = ctx_.Expect(prompt, endings | kinds::kArithmetic);
        if (!kinds::kArithmetic.Has(next.kind)) {
            CloseGroup(out, start, grouped);
            return next;
        }
        // Operators are written between operands as they come, with no precedence: "1 + 2 * 3"
        // writes 1, add, 2, mul, 3 inside one group.
        out.WriteWord(OperatorWord(next.kind));
        grouped = true;
        t = ctx_.Expect("数字が必要です", kinds::kNumExprStart);
    }
}

// str-expr = str-operand { "+" str-operand }    (returns the ending token)
TToken TExprCompiler::StrExpr(TSenObject& out, TTokenKinds endings, std::string_view prompt, const TToken* first)
{
    TNestingLevel level(ctx_);
    const std::size_t start = out.Position();
    bool grouped = false;
    TToken t = first ? *first : ctx_.Expect("文字列が必要です", kinds::kStrOperands);
    for (;;) {
        StrOperand(out, t);
        // Only "+" joins strings, and no operator word is written for it: "A + B" becomes begin,
        // A, B, end.
        TToken next = ctx_.Expect(prompt, endings | TTokenKinds{tiPlus});
        if (next.kind != tiPlus) {
            CloseGroup(out, start, grouped);
            return next;
        }
        grouped = true;
        t = ctx_.Expect("文字列が必要です", kinds::kStrOperands);
    }
}

// The token's own number is used when it is 0 or more; otherwise the analyzer looks up the name by
// kind. For example, global number array 3 gives OperandClass(false, true, global) << 16 | 3,
// while system names give the identifier alone. The kind must be in kOperandKinds.
std::int32_t TExprCompiler::OperandWord(const TToken& t) const
{
    const TOperandKind& k = *OperandKindOf(t.kind);
    const int n = t.number >= 0 ? t.number : ctx_.analyzer.NumberOf(t.kind, t.text);
    if (n < 0) throw ESrcReaderError(k.lookupPrefix + t.text + " のIDが取得できません");
    if (k.scope == bc::scSystem) return n;
    return bc::OperandClass(k.isString, k.isArray, k.scope) << 16 | n;
}

void TExprCompiler::WriteVariable(TSenObject& out, const TToken& t)
{
    const std::int32_t word = OperandWord(t);
    out.WriteWord(word);
    const TOperandKind& k = *OperandKindOf(t.kind);
    // System arrays pass their identifier so ArrayIndex can ask whether they take two indexes;
    // user arrays pass 0.
    if (k.isArray) ArrayIndex(out, k.scope == bc::scSystem ? word : 0);
}

// num-operand = number | num-var ["[" index "]"] | int-func-call
void TExprCompiler::NumOperand(TSenObject& out, const TToken& t)
{
    // A number constant is a marker word followed by the 64-bit value.
    if (t.kind == tiNumConst) {
        out.WriteWord(bc::bcNumConst);
        out.WriteInt64(NumberConstantValue(t.text));
        return;
    }
    // User integer functions are the only calls accepted as a numeric operand.
    if (t.kind == tiIntFunc) return RoutineCall(out, t);
    const TOperandKind* k = OperandKindOf(t.kind);
    // This check rejects string variables and string or boolean functions, whose kinds have no row
    // or a string row.
    if (!k || k->isString) throw ESrcReaderError(t.text + " は数字ではありません");
    WriteVariable(out, t);
}

// str-operand = string | special-char | str-var ["[" index "]"] | str-func-call
void TExprCompiler::StrOperand(TSenObject& out, const TToken& t)
{
    // Quoted constants and special characters both become the string-constant word followed by the
    // bytes written by WritePaddedString.
    if (t.kind == tiStrConst || t.kind == tiSpecialChar) {
        out.WriteWord(bc::bcStrConst);
        out.WritePaddedString(StringConstantView(t));
        return;
    }
    if (t.kind == tiStrFunc) return RoutineCall(out, t);
    const TOperandKind* k = OperandKindOf(t.kind);
    if (!k || !k->isString) throw ESrcReaderError(t.text + " は文字列ではありません");
    WriteVariable(out, t);
}

// index = "[" num-expr "]" | "[" num-expr "," num-expr "]"    (two for some system arrays)
void TExprCompiler::ArrayIndex(TSenObject& out, std::int32_t systemId)
{
    // The "[" is read here, after the caller has written the array's word.
    ctx_.Expect("[ が見つかりません", {tiLBracket});
    // A user array takes exactly one index expression.
    if (systemId == 0) {
        NumExpr(out, {tiRBracket}, "] が見つかりません");
        return;
    }
    // System arrays for which TakesTwoIndexes holds take "[i, j]": the first expression ends at
    // the comma and the second at the "]".
    if (bc::TakesTwoIndexes(systemId)) NumExpr(out, {tiComma}, ", がありません");
    NumExpr(out, {tiRBracket}, "] がありません");
}

// num-var-ref = num-var | num-array "[" index "]"
void TExprCompiler::NumVarRef(TSenObject& out, std::string_view prompt)
{
    // Accepts a scalar or an array; for an array, WriteVariable goes on to read the index.
    WriteVariable(out, ctx_.Expect(prompt, kinds::kNumVars | kinds::kNumArrays));
}

// str-var-ref = str-var | str-array "[" index "]"
void TExprCompiler::StrVarRef(TSenObject& out, std::string_view prompt)
{
    WriteVariable(out, ctx_.Expect(prompt, kinds::kStrVars | kinds::kStrArrays));
}

// whole-array = array-name | array-constant    (a constant only by value: letters R and Y)
void TExprCompiler::WholeArray(TSenObject& out, char letter)
{
    // By letter, R accepts number arrays or constants, X number arrays only, Y string arrays or
    // constants, Z string arrays only, and W arrays of either type.
    const bool numeric = letter == 'R' || letter == 'X' || letter == 'W';
    const bool string = letter == 'Y' || letter == 'Z' || letter == 'W';
    const bool constantAllowed = letter == 'R' || letter == 'Y';
    const char* prompt = letter == 'W' ? "変数配列か文字列配列が必要です"
                         : numeric     ? "数字配列が必要です"
                                       : "文字列配列が必要です";
    TTokenKinds arrays, scalars;
    if (numeric) {
        arrays = arrays | kinds::kNumArrays;
        scalars = scalars | kinds::kNumVars;
    }
    if (string) {
        arrays = arrays | kinds::kStrArrays;
        scalars = scalars | kinds::kStrVars;
    }
    // Scalars are let through Expect only so the code below can give a message that names the
    // expected array type.
    TToken t = ctx_.Expect(prompt, arrays | scalars | (constantAllowed ? TTokenKinds{tiLBracket} : TTokenKinds{}));
    // For R the constant is numeric and for Y it holds strings; no other letter lets "[" through.
    if (t.kind == tiLBracket) return ArrayConstant(out, !numeric);
    if (scalars.Has(t.kind))
        throw ESrcReaderError(t.text + (kinds::kNumVars.Has(t.kind) ? " は数字配列ではありません" : " は文字列配列ではありません"));
    // A whole array is written as its word and a 0 word, and no index is read.
    out.WriteWord(OperandWord(t));
    out.WriteWord(0);
}

// array-constant = "[" expr { "," expr } "]"    (the "[" has been read)
void TExprCompiler::ArrayConstant(TSenObject& out, bool isString)
{
    // The element count is known only at "]", so a 0 is written and patched afterwards: "[1, 2,
    // 3]" gives begin, 3, the three element expressions, end.
    out.WriteWord(bc::bcArrayBegin);
    const std::size_t countAt = out.Position();
    out.WriteWord(0);
    std::int32_t count = 0;
    const TTokenKinds endings{tiComma, tiRBracket};
    TTokenKind end;
    do {
        ++count;
        end = (isString ? StrExpr(out, endings, "] か , が必要です") : NumExpr(out, endings, "] か , が必要です")).kind;
    } while (end == tiComma);
    out.PatchWord(countAt, count);
    out.WriteWord(bc::bcArrayEnd);
}

// string-list = str-expr { "," str-expr } ")"    (at most `most` when it is above 0)
void TExprCompiler::ListOfStrings(TSenObject& out, int most)
{
    // With most = 5 the fifth expression must end with ")", so a comma there is an error; with 0
    // any number of strings is accepted. The ")" is consumed before the list-end word is written.
    for (int n = 1;; ++n) {
        const bool mustEnd = most > 0 && n == most;
        TToken end = mustEnd ? StrExpr(out, {tiRParen}, ") が必要です")
                             : StrExpr(out, {tiComma, tiRParen}, ", か ) が必要です");
        if (end.kind == tiRParen) break;
    }
    out.WriteWord(bc::bcListEnd);
}

// arms = value "," arm-block { "," value "," arm-block } ["," "ELSE" "," arm-block] ")"
void TExprCompiler::Arms(TSenObject& out, bool isString)
{
    // Each arm is a value expression, its comma, then a brace block compiled by the derived
    // class's ArmBlock. ELSE cannot be the first arm, and only ")" may follow an ELSE block. For
    // example, "(1, {..}, ELSE, {..})" writes 1, the block, the else word, the block, then the
    // list end.
    const TTokenKinds starts = isString ? kinds::kStrOperands : kinds::kNumExprStart;
    const char* startPrompt = isString ? "文字列が必要です" : "数字が必要です";
    for (bool first = true;; first = false) {
        TToken t = ctx_.Expect(startPrompt, first ? starts : starts | TTokenKinds{tiElse});
        if (t.kind == tiElse) {
            out.WriteWord(bc::bcElse);
            ctx_.Expect(", が必要です", {tiComma});
            ArmBlock(out);
            ctx_.Expect(isString ? " ) が必要です" : ") が必要です", {tiRParen});
            break;
        }
        // The value's first token was already read for the ELSE test, so it is passed in as first.
        if (isString)
            StrExpr(out, {tiComma}, ", が必要です", &t);
        else
            NumExpr(out, {tiComma}, ", が必要です", &t);
        ArmBlock(out);
        // After a block, a comma starts another arm and ")" ends the list.
        if (ctx_.Expect(", か ) が必要です", {tiComma, tiRParen}).kind == tiRParen) break;
    }
    out.WriteWord(bc::bcListEnd);
}

// argument of letter N S V T W R X Y Z, then "," or ")"    (false for other letters)
bool TExprCompiler::SharedArgument(TSenObject& out, char letter, bool last, const char* commaPrompt,
                                   const char* closePrompt)
{
    // N and S expressions consume their ending themselves and return at once; the variable and
    // array letters do not, so their ending is read after the switch.
    const TTokenKinds end = last ? TTokenKinds{tiRParen} : TTokenKinds{tiComma};
    const char* endPrompt = last ? closePrompt : commaPrompt;
    switch (letter) {
    case 'N': NumExpr(out, end, endPrompt); return true;
    case 'S': StrExpr(out, end, endPrompt); return true;
    case 'V': NumVarRef(out); break;
    case 'T': StrVarRef(out); break;
    case 'W':
    case 'R':
    case 'X':
    case 'Y':
    case 'Z': WholeArray(out, letter); break;
    // False leaves the letter for BuiltinArguments to handle with its own cases.
    default: return false;
    }
    ctx_.Expect(endPrompt, end);
    return true;
}

// builtin-arguments = ")" | argument { argument }    (one per letter of the signature; "(" read)
void TExprCompiler::BuiltinArguments(TSenObject& out, std::string_view signature)
{
    // A builtin whose signature is kNoArgs needs only the ")".
    if (signature == bc::kNoArgs) {
        ctx_.Expect(") がありません", {tiRParen});
        return;
    }
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const bool last = i + 1 == signature.size();
        const char letter = signature[i];
        // R and X are letters of user routines only.
        if (letter != 'R' && letter != 'X' && SharedArgument(out, letter, last, ", が必要です", ") が必要です")) continue;
        switch (letter) {
        case '+':
            // The argument is itself an operator symbol, written as its operator word; a comma or
            // the ")" must follow, depending on its place.
            out.WriteWord(OperatorWord(ctx_.Expect("+ - * / % & | ^のどれかを指定してください", kinds::kArithmetic).kind));
            if (last)
                ctx_.Expect(") が必要です", {tiRParen});
            else
                ctx_.Expect(", がありません", {tiComma});
            break;
        // These letters read through their own ")" and read no comma after it, unlike the shared
        // letters.
        case 'A': ListOfStrings(out, 0); break;
        case 'F': ListOfStrings(out, 5); break;
        case 'C': Arms(out, true); break;
        case 'I': Arms(out, false); break;
        case 'B': Condition(out); break;
        default: throw ESrcReaderError(std::string("未知のパラメータ指定 : ") + letter);
        }
    }
}

// routine-arguments = ")" | argument { argument }    (one per parameter letter; "(" read)
void TExprCompiler::RoutineArguments(TSenObject& out, std::string_view letters)
{
    // An empty letter string means no parameters, so only the ")" may follow.
    if (letters.empty()) {
        ctx_.Expect(") がみつかりません", {tiRParen});
        return;
    }
    for (std::size_t i = 0; i < letters.size(); ++i)
        SharedArgument(out, letters[i], i + 1 == letters.size(), ", がありません", ") がありません");
}

// routine-call = routine-name "(" routine-arguments
void TExprCompiler::RoutineCall(TSenObject& out, const TToken& name)
{
    const TCallKind* call = nullptr;
    // Picks the row whose kind matches the name token's kind.
    for (const TCallKind& c : kCallKinds)
        if (c.kind == name.kind) call = &c;
    // Numbered the same way as OperandWord: the token's own number if it is 0 or more, otherwise a
    // lookup by kind and name.
    const int n = name.number >= 0 ? name.number : ctx_.analyzer.NumberOf(name.kind, name.text);
    if (n < 0) throw ESrcReaderError(call->lookupPrefix + name.text + " のIDが取得できません");
    out.WriteWord(call->word(n));
    ctx_.Expect("( がみつかりません", {tiLParen});
    // A routine whose signature the analyzer cannot give is compiled as taking no arguments.
    RoutineArguments(out, ctx_.analyzer.SignatureOf(name.kind, name.text).value_or(""));
    // A 0 word ends the call after its arguments.
    out.WriteWord(0);
}

// condition = term { ("AND" | "OR") term } ")"    (the "(" has been read)
void TExprCompiler::Condition(TSenObject& out)
{
    TNestingLevel level(ctx_);
    // The cache is cleared only when the outermost condition begins, since positions that a
    // look-ahead found stay valid for the nested conditions it scanned. TLeave lowers the count
    // again even if an error is thrown.
    if (conditionNesting_ == 0) conditionGroups_.clear();
    ++conditionNesting_;
    struct TLeave {
        int& n;
        ~TLeave() { --n; }
    } leave{conditionNesting_};

    // Conditions are a flat chain with no precedence: "(A = 1 AND B > 2 OR C)" writes begin, term,
    // and-word, term, or-word, term, end.
    out.WriteWord(bc::bcCondBegin);
    for (;;) {
        TTokenKind end = Term(out);
        // tiError means Term did not read the connector, so it is read here.
        if (end == tiError) end = ctx_.Expect(") かANDかORが必要です", {tiRParen, tiAnd, tiOr}).kind;
        if (end == tiRParen) break;
        out.WriteWord(end == tiAnd ? bc::bcAnd : bc::bcOr);
    }
    out.WriteWord(bc::bcCondEnd);
}

// term = ["NOT"] ("(" condition | cond-func "(" builtin-arguments | "TRUE" | "FALSE" | bool-func-call) | comparison
TTokenKind TExprCompiler::Term(TSenObject& out)
{
    static constexpr TTokenKinds kTermStarts =
        kinds::kNumOperands | kinds::kStrOperands | TTokenKinds{tiLParen, tiNot, tiCondFunc, tiFalse, tiTrue, tiBoolFunc};
    // The position before the term's first token is kept, so a comparison can be rewound and read
    // from its start by Comparison.
    TSrcPosition before = ctx_.reader->SavePosition();
    TToken t = ctx_.Expect("判定式が必要です", kTermStarts);
    if (t.kind == tiNot) {
        // The NOT word is written ahead of the term it negates.
        out.WriteWord(bc::bcNot);
        // A comparison after NOT must be in parentheses.
        before = ctx_.reader->SavePosition();
        t = ctx_.Expect("判定式が必要です", {tiLParen, tiCondFunc, tiBoolFunc});
    }
    switch (t.kind) {
    case tiLParen: {
        // After a "(", either a nested condition follows, or the "(" starts an expression on the
        // left side of a comparison.
        if (HoldsCondition()) {
            Condition(out);
            return tiError;
        }
        // A parenthesised expression on the left of a comparison.
        TToken inner = ctx_.Expect("数字 又は 文字列 が必要です", kinds::kNumExprStart | kinds::kStrOperands);
        ctx_.reader->RestorePosition(before);
        return Comparison(out, kinds::kStrOperands.Has(inner.kind));
    }
    case tiCondFunc: {
        // The id comes from the token's own number if it is 0 or more, otherwise from a lookup of
        // the condition function's name.
        const int id = t.number >= 0 ? t.number : ctx_.analyzer.NumberOf(tiCondFunc, t.text);
        if (id < 0) throw ESrcReaderError("判定式 " + t.text + " のIDが取得できません");
        out.WriteWord(id);
        ctx_.Expect("( がありません", {tiLParen});
        // The builtin's signature decides which arguments BuiltinArguments reads after the "(".
        std::optional<std::string_view> signature = ctx_.analyzer.BuiltinSignatureOf(tiCondFunc, t.text);
        if (!signature) throw ESrcReaderError("判定式 " + t.text + " のパラメータ定義が取得できません");
        BuiltinArguments(out, *signature);
        return tiError;
    }
    case tiFalse:
    case tiTrue:
        // A boolean constant is a marker word followed by 1 for TRUE or 0 for FALSE.
        out.WriteWord(bc::bcBoolConst);
        out.WriteWord(t.kind == tiTrue ? 1 : 0);
        return tiError;
    case tiBoolFunc: RoutineCall(out, t); return tiError;
    default:
        // Any other start is an operand: the reader goes back so Comparison reads it as part of
        // the first expression, whose type the token decides.
        ctx_.reader->RestorePosition(before);
        return Comparison(out, kinds::kStrOperands.Has(t.kind));
    }
}

// comparison = expr compare-op expr    (both numeric or both strings)
TTokenKind TExprCompiler::Comparison(TSenObject& out, bool isString)
{
    // The function is known only when the left side ends at the symbol, so its id is inserted at
    // start, ahead of both sides: "A > 1" writes the GrtNum id, A, constant 1. The right side's
    // ending (")", AND or OR) is returned to Condition.
    const std::size_t start = out.Position();
    auto side = [&](TTokenKinds endings, std::string_view prompt) {
        return isString ? StrExpr(out, endings, prompt) : NumExpr(out, endings, prompt);
    };
    const TToken symbol = side(kinds::kComparisons, "比較演算子が必要です");
    const std::string_view function = ComparisonFunction(symbol.kind, isString);
    const int id = ctx_.analyzer.NumberOf(tiCondFunc, function);
    if (id < 0) throw ESrcReaderError("判定式 " + std::string(function) + " のIDが取得できません");
    out.InsertWord(start, id);
    return side({tiRParen, tiAnd, tiOr}, "AND 又は OR 又は ) が必要です").kind;
}

// Scans on from just after a "(" until that parenthesis closes, and stops at the first NOT,
// condition function or comparison symbol at any depth. For example, "(A + 1) > 2" empties the
// stack at ")" before reaching ">", so the result is false and the parentheses hold an expression.
// The reader always ends back at start.
bool TExprCompiler::HoldsCondition()
{
    static constexpr TTokenKinds kLookAhead =
        kinds::kNumOperands | kinds::kStrOperands | kinds::kComparisons | kinds::kArithmetic |
        TTokenKinds{tiLParen, tiRParen, tiLBracket, tiRBracket, tiNot, tiCondFunc, tiIntFunc, tiStrFunc, tiBoolFunc};
    TSrcReader& reader = *ctx_.reader;
    const TSrcPosition start = reader.SavePosition();
    // A position that an enclosing look-ahead has already classified is answered without scanning
    // again.
    if (conditionGroups_.count(start.position)) return true;

    // Every parenthesis still open when a condition word is met holds a
    // condition too; remembering them keeps nested look-aheads linear.
    std::vector<std::size_t>& open = lookAheadOpen_;
    open.assign(1, start.position);
    bool condition = false;
    while (!open.empty()) {
        const TToken t = ctx_.Expect("判定式で使用できないものです", kLookAhead);
        if (t.kind == tiLParen) {
            open.push_back(reader.SavePosition().position);
            // Parentheses opened during the scan count toward the depth limit, so a run that is
            // too deep is rejected during the look-ahead itself.
            if (ctx_.depth + static_cast<int>(open.size()) > kMaxNesting) NestingTooDeep();
        } else if (t.kind == tiRParen) {
            open.pop_back();
        } else if (t.kind == tiNot || t.kind == tiCondFunc || kinds::kComparisons.Has(t.kind)) {
            // All parentheses still open are marked, start among them, so the nested calls for
            // them answer from the cache.
            conditionGroups_.insert(open.begin(), open.end());
            condition = true;
            break;
        }
    }
    reader.RestorePosition(start);
    return condition;
}

}  // namespace velkc
