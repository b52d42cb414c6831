/*
 * Builds a random benchmark program line by line from a seeded Mersenne Twister, appending either
 * the VTL or the Lua text of each line to one buffer. Generate writes three header lines, then
 * alternates a routine with a key binding until the line count is reached. Each routine body draws
 * statements, and some statements open compound blocks that nest down to a depth limit. Counters
 * of written subs and functions let calls refer only to routines that already exist. The two entry
 * points differ only in the language flag they pass.
 */
#include "vtlprogram.h"

#include <random>

namespace {

// Each line is given in both languages; the random choices do not depend
// on the language, so both programs have one structure. Lines are counted
// in VTL lines for both. Lua takes the Japanese texts as long strings:
// some of their Shift-JIS second bytes are backslashes.
class TProgramWriter {
public:
    TProgramWriter(unsigned seed, bool lua) : rng_(seed), lua_(lua) {}

    // A request of three or fewer lines yields only the header. Otherwise the count is checked
    // only after each routine-and-binding pair, so the output can run past the request by up to
    // one such pair.
    std::string Generate(std::size_t lines)
    {
        Line(0, "// ベンチマーク用に生成したプログラム", "-- ベンチマーク用に生成したプログラム");
        Line(0, "#GLOBALVAR #count = 0, $name = 'Velkano', #table[4] = [1, -2, 0x1F, 3], $history[8];",
             "count, name, tbl, history = 0, 'Velkano', {1, -2, 0x1F, 3}, {}");
        Line(0, "#INIT { #count = 0; $name = 'start'; }", "function INIT() count = 0; name = 'start' end");
        while (lines_ < lines) {
            // This gives routines 0 and 1 as subs, 2 as a function, 3 and 4 as subs, and so on, so
            // two subs always precede the first function.
            if (routines_ % 3 == 2)
                Function();
            else
                Sub();
            Binding();
        }
        // Moving the buffer out leaves out_ empty, so a writer serves one Generate call; each
        // entry point builds a fresh one.
        return std::move(out_);
    }

private:
    // An empty text writes nothing but still advances lines_, so a VTL brace with no Lua
    // counterpart still counts in both languages.
    void Line(int indent, const std::string& vtl, const std::string& lua)
    {
        ++lines_;
        const std::string& text = lua_ ? lua : vtl;
        if (text.empty()) return;
        out_.append(static_cast<std::size_t>(indent) * 2, ' ');
        out_ += text;
        out_ += "\r\n";
    }
    // Reduces a draw modulo n to 0..n-1; n must be nonzero, which Call ensures by testing funcs_
    // and subs_ first.
    unsigned Pick(unsigned n) { return rng_() % n; }

    void Sub()
    {
        // The name is taken before subs_ rises, so P0 is the first sub and Call, picking below
        // subs_, names only subs already written.
        const std::string name = "P" + std::to_string(subs_);
        Line(0, "#SUB " + name + "(#a, VAR $b, $c[])", "function " + name + "(a, b, c)");
        Body();
        ++subs_;
        ++routines_;
    }
    void Function()
    {
        const std::string name = "F" + std::to_string(funcs_);
        Line(0, "#FUNC INT " + name + "(#a, $b)", "function " + name + "(a, b)");
        Body(true);
        ++funcs_;
        ++routines_;
    }
    void Binding()
    {
        // routines_ has already been raised by the preceding routine, so the first binding is
        // SET1.
        const std::string set = "SET" + std::to_string(routines_);
        Line(0, "#KEYSET = '" + set + "' ALT+F05", "keys['" + set + " ALT+F05'] = function()");
        Line(0, "{", "");
        Line(1, "VAR #i, #j, $s, #w[10], #a, $b;", "local i, j, s, w, a, b = 0, 0, '', {}, 0, ''");
        // Draws 3 to 8 statements at depth 1, so compounds in a binding nest one level where
        // bodies allow two.
        for (unsigned n = 3 + Pick(6); n > 0; --n) Statement(1, 1);
        Line(0, "}", "end");
    }
    void Body(bool returns = false)
    {
        Line(0, "{", "");
        Line(1, "VAR #i, #j, $s, #w[10];", "local i, j, s, w = 0, 0, '', {}");
        // Draws 8 to 19 statements at depth 0.
        for (unsigned n = 8 + Pick(12); n > 0; --n) Statement(1, 0);
        if (returns) Line(1, "Return(#i + #a * 2);", "do return i + a * 2 end");
        Line(0, "}", "end");
    }
    void Block(int indent, int depth)
    {
        // Draws 1 to 4 statements, one indent and one depth deeper than the enclosing statement.
        for (unsigned n = 1 + Pick(4); n > 0; --n) Statement(indent + 1, depth + 1);
    }

    void Statement(int indent, int depth)
    {
        // Below depth 2, three in ten draws open a compound. At depth 2 the short circuit skips
        // this draw entirely, which shifts every later draw equally in both languages.
        if (depth < 2 && Pick(10) < 3) return Compound(indent, depth);
        switch (Pick(9)) {
        case 0: return Line(indent, "#i = (#a + #j * 3) % 7 - #table[2];", "i = (a + j * 3) % 7 - tbl[2]");
        case 1:
            return Line(indent, "$s = $b + ' 表示 ' + $_CUR_FILENAME + \\n;",
                        "s = b .. [[ 表示 ]] .. sys.CUR_FILENAME .. '\\n'");
        case 2:
            return Line(indent, "#w[#j % 10 + 1] = #_FILESIZE[1, #i] + 0x1F;",
                        "w[j % 10 + 1] = sys.FILESIZE[1][i] + 0x1F");
        case 3:
            return Line(indent, "MsgBox('ファイルをコピーします', $s, 0, 'OK', 'キャンセル');",
                        "MsgBox([[ファイルをコピーします]], s, 0, 'OK', [[キャンセル]])");
        case 4:
            return Line(indent, "CopyEx2($_CUR_FILENAME, 'D:\\バックアップ\\' + $s, 1);",
                        "CopyEx2(sys.CUR_FILENAME, [[D:\\バックアップ\\]] .. s, 1)");
        case 5: return Line(indent, "CalcNum(#j, #i, *, 2);", "j = i * 2");
        case 6: return Line(indent, "AddStr($s, $b, '.txt', $_DRIVE[#i]);", "s = b .. '.txt' .. sys.DRIVE[i]");
        case 7: return Call(indent);
        default: return Line(indent, "IncNum(#count);", "count = count + 1");
        }
    }
    void Call(int indent)
    {
        // The counters rise only after a body is written, so a routine never calls itself or a
        // later routine; with neither a function nor a sub yet, Break is written instead.
        if (funcs_ > 0 && Pick(2)) {
            const std::string f = "F" + std::to_string(Pick(funcs_));
            return Line(indent, "#w[#j] = " + f + "(#i * 2, $s + 'x');", "w[j] = " + f + "(i * 2, s .. 'x')");
        }
        if (subs_ > 0) {
            const std::string p = "P" + std::to_string(Pick(subs_));
            return Line(indent, p + "(#i, $s, ['a', $s]);", p + "(i, s, {'a', s})");
        }
        Line(indent, "Break();", "Break()");
    }
    void Compound(int indent, int depth)
    {
        switch (Pick(5)) {
        case 0:
            Line(indent, "IF (#i > 10 AND $s <> '') THEN {", "if i > 10 and s ~= '' then");
            Block(indent, depth);
            Line(indent, "} ELSEIF (NOT IsDir($s)) THEN {", "elseif not IsDir(s) then");
            Block(indent, depth);
            Line(indent, "} ELSE {", "else");
            Block(indent, depth);
            return Line(indent, "};", "end");
        case 1:
            Line(indent, "WHILE (#j < 5 OR (#i == 3)) DO {", "while j < 5 or (i == 3) do");
            Block(indent, depth);
            return Line(indent, "};", "end");
        case 2:
            Line(indent, "FOR #i = 1 TO #a + 10 DO {", "for i = 1, a + 10 do");
            Block(indent, depth);
            return Line(indent, "};", "end");
        case 3:
            // CASE and STRCASE become a local with an if chain in Lua; their separator lines have
            // empty Lua texts.
            Line(indent, "CASE #i % 4 OF {", "do local c = i % 4");
            Line(indent + 1, "0, 1 : {", "if c == 0 or c == 1 then");
            Block(indent + 1, depth);
            Line(indent + 1, "},", "");
            Line(indent + 1, "ELSE : {", "else");
            Block(indent + 1, depth);
            Line(indent + 1, "}", "end");
            return Line(indent, "};", "end");
        default:
            Line(indent, "STRCASE $s AS MASKTEXT OF {", "if MatchMask(s, '*.txt') then");
            Line(indent + 1, "'*.txt' : {", "");
            Block(indent + 1, depth);
            Line(indent + 1, "},", "");
            Line(indent + 1, "ELSE : { }", "else");
            return Line(indent, "};", "end");
        }
    }

    std::mt19937 rng_;
    bool lua_;
    std::string out_;
    // Counts every Line call, including those that write nothing.
    std::size_t lines_ = 0;
    // routines_ always equals subs_ plus funcs_.
    unsigned subs_ = 0, funcs_ = 0, routines_ = 0;
};

}  // namespace

std::string GenerateVtlProgram(std::size_t lines, unsigned seed)
{
    return TProgramWriter(seed, false).Generate(lines);
}

std::string GenerateLuaTwin(std::size_t lines, unsigned seed)
{
    return TProgramWriter(seed, true).Generate(lines);
}
