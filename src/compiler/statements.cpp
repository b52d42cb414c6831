/*
 * Compiles the statements of one routine, binding or block into code words by recursive descent,
 * each method reading its own grammar rule (written above it) and writing the words for it into a
 * TSenObject. Tokens come through ctx_.Expect, which throws ESrcReaderError with the given message
 * when the next token is not one of the allowed kinds, so every step below also checks syntax.
 * Each statement writes its opening word before its parts and, for most kinds, a closing word
 * after them. A compound statement is framed by BeginCompound and EndCompound, and only the
 * outermost one of a body may begin with VAR, whose names decls_ puts into the analyzer's routine
 * scope.
 */
#include "compiler/statements.h"

#include <string>

#include "compiler/kindsets.h"
#include "script-format/binconst.h"
#include "script-format/binconst_catalog.h"
#include "script-format/vtlname.h"

namespace velkc {

namespace {

// Kinds that may begin a statement; tiEnd is among them so that the "}" closing a compound is
// accepted by the same Expect, and CompileCompound adds tiVar only for the outermost compound.
constexpr TTokenKinds kStatementStarts =
    kinds::kNumVars | kinds::kNumArrays | kinds::kStrVars | kinds::kStrArrays | kinds::kRoutines |
    TTokenKinds{tiEnd, tiIf, tiWhile, tiRepeat, tiFor, tiCase, tiStrCase, tiTry, tiSysProc};

// Computed at compile time; ProcedureCall compares a called procedure's identifier with it to swap
// in the Return of the function's type.
constexpr std::int32_t kReturnId = bc::BuiltinId(bc::TBuiltinKind::SysProc, "Return");

// Pairs an AS keyword with the match word that Case writes after bcStrCase.
struct TMatchKind {
    TTokenKind kind;
    std::int32_t word;
};
constexpr TMatchKind kMatchKinds[] = {
    {tiStr, bc::bcMatchStr},         {tiText, bc::bcMatchText},         {tiRegStr, bc::bcMatchRegStr},
    {tiRegText, bc::bcMatchRegText}, {tiMaskStr, bc::bcMatchMaskStr}, {tiMaskText, bc::bcMatchMaskText},
};

}  // namespace

// routine-body = "{" compound | ";" "FORWARD" ";"    (FORWARD only where forwardAllowed)
bool TStmtCompiler::CompileBody(TSenObject& out, bool forwardAllowed)
{
    // Expect takes "{" or ";" here. FORWARD is not in the keyword table, so it is read as a raw
    // token and compared by its upper-case form. The FORWARD path writes nothing and returns
    // false.
    if (forwardAllowed) {
        if (ctx_.Expect("{ か ; が必要です", {tiBegin, tiSemicolon}).kind == tiSemicolon) {
            if (UpperName(ctx_.reader->NextToken()) != "FORWARD") throw ESrcReaderError("FORWARD が必要です");
            ctx_.Expect("; が必要です", {tiSemicolon});
            ctx_.Progress("  FORWARD宣言");
            return false;
        }
    } else {
        ctx_.Expect("{ が必要です", {tiBegin});
    }
    // Outermost, so a VAR declaration may come first.
    CompileCompound(out, true);
    return true;
}

// block = "{" compound    (the brace may have been read already)
void TStmtCompiler::CompileBlock(TSenObject& out, bool braceToRead)
{
    // False when the caller has already read the "{", as If and While do when the block follows
    // the condition without THEN or DO.
    if (braceToRead) ctx_.Expect("{ が見つかりません", {tiBegin});
    CompileCompound(out, false);
}

// compound = [local-decl] { statement } "}"    (local-decl only in the outermost)
void TStmtCompiler::CompileCompound(TSenObject& out, bool outermost)
{
    TNestingLevel level(ctx_);
    // The value BeginCompound returns must go back to EndCompound, which closes this same frame
    // after the "}".
    const std::size_t size = out.BeginCompound();
    const TTokenKinds starts = outermost ? kStatementStarts | TTokenKinds{tiVar} : kStatementStarts;
    // first is true only for the first token, the one place VAR may stand; "{ VAR ...; VAR ...; }"
    // throws at the second VAR.
    for (bool first = true;; first = false) {
        const TToken t = ctx_.Expect("文が必要です", starts);
        // The closing "}" ends the loop, so "{}" writes only the empty frame.
        if (t.kind == tiEnd) break;
        if (t.kind != tiVar)
            Statement(out, t);
        else if (first)
            LocalDeclarations(out);
        else
            throw ESrcReaderError("VAR は複文の先頭でのみ使用可能です");
    }
    out.EndCompound(size);
}

// statement = assignment | if | while | repeat | for | try | case | strcase | procedure-call | routine-call
void TStmtCompiler::Statement(TSenObject& out, const TToken& t)
{
    // Variable and array kinds are sets of kinds, so they are tested before the switch on single
    // kinds.
    if (kinds::kNumVars.Has(t.kind) || kinds::kNumArrays.Has(t.kind)) return NumAssignment(out, t);
    if (kinds::kStrVars.Has(t.kind) || kinds::kStrArrays.Has(t.kind)) return StrAssignment(out, t);
    switch (t.kind) {
    case tiIf: return If(out);
    case tiWhile: return While(out);
    case tiRepeat: return Repeat(out);
    case tiFor: return For(out);
    case tiTry: return Try(out);
    case tiCase: return Case(out, false);
    case tiStrCase: return Case(out, true);
    case tiSysProc: return ProcedureCall(out, t);
    // The only kinds of kStatementStarts left here are the routine kinds, so every other token is
    // compiled as a routine call.
    default: return RoutineCallStatement(out, t);
    }
}

std::int32_t TStmtCompiler::ProcedureId(std::string_view name) const
{
    // NumberOf gives -1 for an unknown name, which is turned into a compile error.
    const int id = ctx_.analyzer.NumberOf(tiSysProc, name);
    if (id < 0) throw ESrcReaderError("システム手続き " + std::string(name) + " のIDが取得できません");
    return id;
}

// local-decl = "VAR" local-var { "," local-var } ";"
void TStmtCompiler::LocalDeclarations(TSenObject& out)
{
    // decls_ reads the names into the routine scope. The words then follow in a fixed order:
    // bcVar, the numeric count, the string count, the numeric array count with each array's size,
    // and the string array count with each array's size. Two numeric locals and one string array
    // of size 5 write bcVar, 2, 0, 0, 1, 5.
    decls_.LocalVars();
    const TRoutineScope& s = ctx_.analyzer.scope;
    out.WriteWord(bc::bcVar);
    out.WriteWord(s.localNums.Count());
    out.WriteWord(s.localStrs.Count());
    out.WriteWord(s.localNumArrays.Count());
    for (int i = 0; i < s.localNumArrays.Count(); ++i) out.WriteWord(s.localNumArrays.PayloadAt(i).Size());
    out.WriteWord(s.localStrArrays.Count());
    for (int i = 0; i < s.localStrArrays.Count(); ++i) out.WriteWord(s.localStrArrays.PayloadAt(i).Size());

    // The listing only reports what was already written, so verbose mode does not change the code.
    if (!ctx_.verbose) return;
    auto names = [&](const char* heading, const auto& list) {
        ctx_.Progress(heading);
        for (int i = 0; i < list.Count(); ++i) ctx_.Progress("    " + list.NameAt(i));
    };
    auto arrays = [&](const char* heading, const auto& list) {
        ctx_.Progress(heading);
        for (int i = 0; i < list.Count(); ++i)
            ctx_.Progress("    " + list.NameAt(i) + "[" + std::to_string(list.PayloadAt(i).Size()) + "]");
    };
    names("  LocalNum", s.localNums);
    names("  LocalStr", s.localStrs);
    arrays("  LocalArrayNum", s.localNumArrays);
    arrays("  LocalArrayStr", s.localStrArrays);
}

// num-assignment = num-var ["[" num-expr "]"] "=" num-expr ";"
void TStmtCompiler::NumAssignment(TSenObject& out, const TToken& target)
{
    // An assignment is written as a call of the SetNum system procedure: its identifier, the
    // target's operand word, an index expression for an element, and then the value expression,
    // which ends at ";".
    out.WriteWord(ProcedureId("SetNum"));
    out.WriteWord(OperandWord(target));
    if (kinds::kNumArrays.Has(target.kind)) {
        ArrayIndex(out, 0);
        ctx_.Expect("= がありません", {tiEqual});
    } else {
        ctx_.Expect("= が見つかりません", {tiEqual});
    }
    NumExpr(out, {tiSemicolon}, "; が必要です");
}

// str-assignment = str-var ["[" num-expr "]"] "=" str-operand { "+" str-operand } ";"
void TStmtCompiler::StrAssignment(TSenObject& out, const TToken& target)
{
    // Written as a call of AddStr whose operands form a list closed by bcListEnd.
    out.WriteWord(ProcedureId("AddStr"));
    out.WriteWord(OperandWord(target));
    const bool element = kinds::kStrArrays.Has(target.kind);
    if (element) {
        ArrayIndex(out, 0);
        ctx_.Expect("= がありません", {tiEqual});
    } else {
        ctx_.Expect("= が見つかりません", {tiEqual});
    }
    // Single operands, not expressions; an element takes no function result.
    const TTokenKinds operands = element ? kinds::kStrValues : kinds::kStrOperands;
    // Each operand is followed by "+" to go on or ";" to stop; "$s = $a + 'x';" writes two
    // operands and then bcListEnd.
    do {
        StrOperand(out, ctx_.Expect("文字列が必要です", operands));
    } while (ctx_.Expect("+ か ; が必要です", {tiPlus, tiSemicolon}).kind == tiPlus);
    out.WriteWord(bc::bcListEnd);
}

// if = "IF" "(" condition ("THEN" block | "{" compound) { "ELSEIF" "(" condition "THEN" block } ["ELSE" block] ";"
void TStmtCompiler::If(TSenObject& out)
{
    out.WriteWord(bc::bcIf);
    ctx_.Expect("( が必要です", {tiLParen});
    Condition(out);
    // A "{" read instead of THEN has already opened the block, so the brace is still to be read
    // only after THEN.
    CompileBlock(out, ctx_.Expect("THEN、又は複文が必要です", {tiThen, tiBegin}).kind == tiThen);
    for (;;) {
        // After each block: ";" ends the statement, ELSE takes one last block and then its own
        // ";", and ELSEIF repeats the condition. ELSEIF requires THEN and has no "{" form. bcEndIf
        // is written on every path.
        const TTokenKind next = ctx_.Expect("; が必要です", {tiSemicolon, tiElseIf, tiElse}).kind;
        if (next == tiSemicolon) break;
        if (next == tiElse) {
            out.WriteWord(bc::bcElse);
            CompileBlock(out, true);
            ctx_.Expect("; が必要です", {tiSemicolon});
            break;
        }
        out.WriteWord(bc::bcElseIf);
        ctx_.Expect("( が必要です", {tiLParen});
        Condition(out);
        ctx_.Expect("THENが必要です", {tiThen});
        CompileBlock(out, true);
    }
    out.WriteWord(bc::bcEndIf);
}

// while = "WHILE" "(" condition ("DO" block | "{" compound) ";"
void TStmtCompiler::While(TSenObject& out)
{
    out.WriteWord(bc::bcWhile);
    ctx_.Expect("( が必要です", {tiLParen});
    Condition(out);
    // As in If, a "{" read in place of DO opens the block itself.
    CompileBlock(out, ctx_.Expect("DO、又は複文が必要です", {tiDo, tiBegin}).kind == tiDo);
    ctx_.Expect("; が見つかりません", {tiSemicolon});
    out.WriteWord(bc::bcEndWhile);
}

// repeat = "REPEAT" block "UNTIL" "(" condition ";"
void TStmtCompiler::Repeat(TSenObject& out)
{
    // bcUntil comes after the condition's words, so the condition is written between the block and
    // bcUntil.
    out.WriteWord(bc::bcRepeat);
    CompileBlock(out, true);
    ctx_.Expect("UNTILが必要です", {tiUntil});
    ctx_.Expect("( が必要です", {tiLParen});
    Condition(out);
    ctx_.Expect("; が見つかりません", {tiSemicolon});
    out.WriteWord(bc::bcUntil);
}

// for = "FOR" num-var "=" num-expr ("TO" | "DOWNTO") num-expr "DO" block ";"
void TStmtCompiler::For(TSenObject& out)
{
    out.WriteWord(bc::bcFor);
    NumVarRef(out);
    ctx_.Expect("= が必要です", {tiEqual});
    // NumExpr returns the token that ended the start expression; its kind selects bcTo or
    // bcDownTo. Unlike While, no closing word is written after the block.
    const TTokenKind direction = NumExpr(out, {tiTo, tiDownTo}, "TO か DOWNTO が必要です").kind;
    out.WriteWord(direction == tiTo ? bc::bcTo : bc::bcDownTo);
    NumExpr(out, {tiDo}, "DO が必要です");
    CompileBlock(out, true);
    ctx_.Expect("; が見つかりません", {tiSemicolon});
}

// try = "TRY" block ("EXCEPT" block (";" | "FINALLY" block ";") | "FINALLY" block ";")
void TStmtCompiler::Try(TSenObject& out)
{
    out.WriteWord(bc::bcTry);
    CompileBlock(out, true);
    // EXCEPT may be followed by FINALLY, and FINALLY may also stand alone; either way bcEndTry
    // closes the statement.
    TTokenKind next = ctx_.Expect("EXCEPT か FINALLY が必要です", {tiExcept, tiFinally}).kind;
    if (next == tiExcept) {
        out.WriteWord(bc::bcExcept);
        CompileBlock(out, true);
        next = ctx_.Expect("FINALLY か ; が必要です", {tiFinally, tiSemicolon}).kind;
    }
    if (next == tiFinally) {
        out.WriteWord(bc::bcFinally);
        CompileBlock(out, true);
        ctx_.Expect("; が必要です", {tiSemicolon});
    }
    out.WriteWord(bc::bcEndTry);
}

// case = ("CASE" num-expr | "STRCASE" str-expr ["AS" match-kind]) "OF" "{" arm { "," arm } ["," "ELSE" ":" block] "}" ";"; arm = label { "," label } ":" block
void TStmtCompiler::Case(TSenObject& out, bool strings)
{
    // Reads one label or the selector as a numeric or string expression ending at one of endings;
    // first passes a token already read by the caller.
    auto label = [&](TTokenKinds endings, std::string_view prompt, const TToken* first = nullptr) {
        return strings ? StrExpr(out, endings, prompt, first) : NumExpr(out, endings, prompt, first);
    };
    out.WriteWord(strings ? bc::bcStrCase : bc::bcCase);
    if (!strings) {
        label({tiOf}, "OF が必要です");
    } else {
        // A string case always writes a match word, bcMatchStr when AS is absent.
        std::int32_t match = bc::bcMatchStr;
        if (label({tiOf, tiAs}, "OF 又は AS が必要です").kind == tiAs) {
            const TTokenKind kind = ctx_.Expect("STR,TEXT,REGSTR,REGTEXT,MASKSTR,MASKTEXTのいずれかが必要です",
                                                {tiStr, tiText, tiRegStr, tiRegText, tiMaskStr, tiMaskText})
                                        .kind;
            for (const TMatchKind& m : kMatchKinds)
                if (m.kind == kind) match = m.word;
            ctx_.Expect("OF が必要です", {tiOf});
        }
        out.WriteWord(match);
    }
    ctx_.Expect("{ が必要です", {tiBegin});

    // Kinds that may begin a later arm, ELSE included.
    const TTokenKinds labelStarts = (strings ? kinds::kStrOperands : kinds::kNumExprStart) | TTokenKinds{tiElse};
    const char* laterArm = strings ? "文字列 又は ELSEが必要です" : "数字 又は ELSE が必要です";
    // The first arm's label is read inside label. Later arms read their first token here to test
    // for ELSE and then hand it to label so it is not lost.
    for (bool first = true;; first = false) {
        TToken start;
        if (!first) {
            start = ctx_.Expect(laterArm, labelStarts);
            if (start.kind == tiElse) {
                // An ELSE arm writes bcElse and an empty label list, then its block, and must be
                // the last arm because a "}" has to follow.
                out.WriteWord(bc::bcElse);
                ctx_.Expect(": が必要です", {tiColon});
                out.WriteWord(bc::bcListEnd);
                CompileBlock(out, true);
                ctx_.Expect("} が必要です", {tiEnd});
                break;
            }
        }
        const TToken* given = first ? nullptr : &start;
        while (label({tiComma, tiColon}, ", 又は : が必要です", given).kind == tiComma) given = nullptr;
        out.WriteWord(bc::bcListEnd);
        CompileBlock(out, true);
        // A comma after an arm's block starts another arm, "}" ends them.
        if (ctx_.Expect(", か } が必要です", {tiComma, tiEnd}).kind == tiEnd) break;
    }
    // Closes the list of arms.
    out.WriteWord(bc::bcListEnd);
    ctx_.Expect("; がありません", {tiSemicolon});
}

// procedure-call = procedure-name "(" builtin-arguments ";"
void TStmtCompiler::ProcedureCall(TSenObject& out, const TToken& name)
{
    // ChangeKeySet is accepted only in #PREKEY and #SUB sections.
    if (SameName(name.text, "ChangeKeySet") && ctx_.sectionKind != tiPreKeyDecl && ctx_.sectionKind != tiSubDecl)
        throw ESrcReaderError(name.text + " は #PREKEY でのみ使用可能です");
    // A token classified with its number carries the identifier; otherwise it is looked up by
    // name.
    std::int32_t id = name.number >= 0 ? name.number : ProcedureId(name.text);
    std::optional<std::string_view> signature = ctx_.analyzer.BuiltinSignatureOf(tiSysProc, name.text);
    // Inside a function, Return becomes the typed return word with a one-letter signature for its
    // value.
    if (id == kReturnId && ctx_.funcKind != TFuncKind::None) {
        // A function returns its value with the Return of its type.
        switch (ctx_.funcKind) {
        case TFuncKind::Int: id = bc::bcReturnInt, signature = "N"; break;
        case TFuncKind::Str: id = bc::bcReturnStr, signature = "S"; break;
        default: id = bc::bcReturnBool, signature = "B"; break;
        }
    }
    ctx_.Expect("( がありません", {tiLParen});
    // Checked after "(" is read, so a missing "(" is reported before a missing signature.
    if (!signature) throw ESrcReaderError("システム手続き " + name.text + " のパラメータ定義が取得できません");
    out.WriteWord(id);
    BuiltinArguments(out, *signature);
    ctx_.Expect("; がありません", {tiSemicolon});
}

// routine-call-statement = routine-call ";"
void TStmtCompiler::RoutineCallStatement(TSenObject& out, const TToken& name)
{
    RoutineCall(out, name);
    ctx_.Expect("; が見つかりません", {tiSemicolon});
}

}  // namespace velkc
