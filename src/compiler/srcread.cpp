#include "compiler/srcread.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <cstdio>

#include "platform/filebytes.h"
#include "platform/sjis.h"

namespace velkc {

namespace {

struct CharClass {
    bool nameStart[256] = {};
    bool nameRest[256] = {};
    bool digit[256] = {};
    bool hex[256] = {};
    bool alnum[256] = {};
    bool single[256] = {};     // one-byte operator tokens
    bool keySingle[256] = {};  // one-byte key names
    bool keySecond[256] = {};  // may follow the first letter of a key name
    constexpr CharClass()
    {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            bool dec = c >= '0' && c <= '9';
            digit[c] = dec;
            hex[c] = dec || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
            alnum[c] = letter || dec;
            nameStart[c] = letter || c == '#' || c == '$' || c == '_';
            nameRest[c] = letter || dec || c == '_';
            keySecond[c] = alnum[c];
        }
        for (char c : std::string_view("%&()*+,-/:;[]^{}|")) single[static_cast<unsigned char>(c)] = true;
        for (char c : std::string_view("+,:;<=>?@[]^_`{}~\\|")) keySingle[static_cast<unsigned char>(c)] = true;
        for (char c : std::string_view("*+-./")) keySecond[static_cast<unsigned char>(c)] = true;
    }
};

// Built by the compiler, not at each start.
constexpr CharClass kClasses;

const CharClass& Classes()
{
    return kClasses;
}

std::string Hex(unsigned value, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

}  // namespace

TSrcReader::TSrcReader(const std::string& fileName) : fileName_(fileName)
{
    std::string bytes;
    switch (ReadWholeFile(fileName, bytes)) {
    case TReadStatus::Read: break;
    case TReadStatus::CannotOpen: throw ESrcReaderError("ファイルが開けません : " + fileName);
    case TReadStatus::TooLarge: throw ESrcReaderError("ファイルが大きすぎます : " + fileName);
    // Compiling the part that was read would replace the key-assign file
    // with a truncated program.
    case TReadStatus::Failed: throw ESrcReaderError("ファイルが読み込めません : " + fileName);
    }
    Load(std::move(bytes));
}

TSrcReader TSrcReader::FromBytes(const std::string& bytes, const std::string& fileName)
{
    TSrcReader r;
    r.fileName_ = fileName;
    r.Load(bytes);
    return r;
}

void TSrcReader::Load(std::string bytes)
{
    lead_ = SjisLeadByteTable().data();
    lineStarts_.clear();
    linesKnown_ = false;

    // One pass finds the end (the first zero byte) and whether every line
    // break is CR LF already. Most bytes are above CR: eight at a time are
    // passed over up to the first one below 0x0E (NUL, CR and LF among them).
    const char* const b = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t end = size;
    bool crlfOnly = true;
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
    for (std::size_t i = 0; i < size;) {
        if (i + 8 <= size) {
            std::uint64_t w;
            std::memcpy(&w, b + i, sizeof w);
            // The lowest marked byte is the first one below 0x0E (marks
            // above it may be borrows).
            const std::uint64_t low = (w - kOnes * 0x0E) & ~w & kHighBits;
            if (low == 0) {
                i += 8;
                continue;
            }
            i += static_cast<std::size_t>(std::countr_zero(low)) / 8;
        }
        const char c = b[i];
        if (c == '\0') {
            end = i;
            break;
        }
        if (c == '\r' && i + 1 < size && b[i + 1] == '\n') {
            i += 2;
            continue;
        }
        // A lone CR, or a LF that no CR came before.
        if (c == '\r' || c == '\n') crlfOnly = false;
        ++i;
    }

    // Lines break at CR LF, lone LF and lone CR; each is joined again with
    // CR LF. A text whose every line ends in CR LF already is its own form
    // (only the last line may lack its break).
    if (crlfOnly) {
        bytes.resize(end);
        if (end > 0 && (end < 2 || b[end - 2] != '\r' || b[end - 1] != '\n')) bytes += "\r\n";
        text_ = std::move(bytes);
    } else {
        text_.clear();
        text_.reserve(end + end / 16 + 2);
        std::size_t i = 0;
        while (i < end) {
            std::size_t j = i;
            while (j < end && bytes[j] != '\r' && bytes[j] != '\n') ++j;
            text_.append(bytes, i, j - i);
            text_ += "\r\n";
            if (j < end && bytes[j] == '\r' && j + 1 < end && bytes[j + 1] == '\n')
                j += 2;
            else if (j < end)
                ++j;
            i = j;
        }
    }
    pos_ = 0;
    line_ = 1;
    column_ = 0;
}

const std::vector<std::size_t>& TSrcReader::LineStarts() const
{
    // Only error reports need them: the text's own line feeds, each one
    // closing a line.
    if (!linesKnown_) {
        lineStarts_.clear();
        for (std::size_t i = 0; i < text_.size();) {
            lineStarts_.push_back(i);
            const std::size_t feed = text_.find('\n', i);
            if (feed == std::string::npos) break;
            i = feed + 1;
        }
        linesKnown_ = true;
    }
    return lineStarts_;
}

int TSrcReader::LineCount() const
{
    return static_cast<int>(LineStarts().size());
}

void TSrcReader::Read(int& c, int& n)
{
    const std::size_t size = text_.size();
    if (pos_ >= size) {
        c = n = -1;
        return;
    }
    c = static_cast<unsigned char>(text_[pos_]);
    n = pos_ + 1 < size ? static_cast<unsigned char>(text_[pos_ + 1]) : -1;
    if (lead_[c]) {
        pos_ = std::min(pos_ + 2, size);
        column_ += 2;
    } else if (c == '\n') {
        ++pos_;
        ++line_;
        column_ = 0;
    } else {
        ++pos_;
        ++column_;
    }
}

bool TSrcReader::SkipToToken(int& c, int& n)
{
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    for (;;) {
        // Blanks and control bytes are never lead bytes. The position is
        // kept in locals here: a store to a member could alias the text.
        std::size_t pos = pos_;
        int line = line_, column = column_;
        while (pos < size && static_cast<unsigned char>(text[pos]) <= 0x20) {
            if (text[pos] == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
            ++pos;
        }
        // Most tokens start with a one-byte character that opens no comment.
        const int first = pos < size ? static_cast<unsigned char>(text[pos]) : '/';
        if (first != '/' && !lead_[first]) {
            c = first;
            n = pos + 1 < size ? static_cast<unsigned char>(text[pos + 1]) : -1;
            pos_ = pos + 1;
            line_ = line;
            column_ = column + 1;
            return true;
        }
        pos_ = pos;
        line_ = line;
        column_ = column;
        Read(c, n);
        if (c < 0) return false;
        if (c == '/' && n == '/') {
            do {
                Read(c, n);
                if (c < 0) return false;
            } while (c != '\n');
            continue;
        }
        if (c == '/' && n == '*') {
            Read(c, n);
            int depth = 1;
            while (depth > 0) {
                Read(c, n);
                if (c < 0) return false;
                if (c == '/' && n == '*') {
                    Read(c, n);
                    ++depth;
                } else if (c == '*' && n == '/') {
                    Read(c, n);
                    --depth;
                }
            }
            continue;
        }
        return true;
    }
}

void TSrcReader::SkipWhile(const bool* accept)
{
    // These bytes are never lead bytes or line feeds, so the column moves by
    // one per byte.
    const char* const text = text_.data();
    const std::size_t start = pos_, size = text_.size();
    std::size_t pos = start;
    while (pos < size && accept[static_cast<unsigned char>(text[pos])]) ++pos;
    pos_ = pos;
    column_ += static_cast<int>(pos - start);
}

void TSrcReader::TakeWhile(std::string& token, const bool* accept)
{
    const std::size_t start = pos_;
    SkipWhile(accept);
    token.append(text_, start, pos_ - start);
}

bool TSrcReader::SkipWholeStringConstant()
{
    // The opening quote has been read. The bytes are walked as Read walks
    // them, a lead byte with its trail.
    const std::size_t size = text_.size();
    int columns = 0;
    for (std::size_t i = pos_; i < size;) {
        const unsigned char b = static_cast<unsigned char>(text_[i]);
        if (b < 0x20) return false;
        if (b == '\'') {
            if (i + 1 < size && text_[i + 1] == '\'') return false;
            pos_ = i + 1;
            column_ += columns + 1;
            return true;
        }
        const std::size_t step = lead_[b] ? 2 : 1;
        i = std::min(i + step, size);
        columns += static_cast<int>(step);
    }
    return false;
}

void TSrcReader::IllegalCharacter(int c, int n) const
{
    std::string message = "不正な文字 : \"";
    if (lead_[c]) {
        message += static_cast<char>(c);
        if (n >= 0) message += static_cast<char>(n);
        unsigned code = static_cast<unsigned>(c) << 8 | static_cast<unsigned>(n < 0 ? 0 : n);
        message += "\"(" + Hex(code, 4) + "h)";
        throw EMBCFound(message);
    }
    message += static_cast<char>(c);
    message += "\"(" + Hex(static_cast<unsigned>(c), 2) + "h)";
    throw ESrcReaderError(message);
}

std::string TSrcReader::NextToken()
{
    int c, n;
    if (!SkipToToken(c, n)) return std::string();
    const CharClass& cc = Classes();
    // Names and numbers are made in one piece: they are most tokens.
    if (cc.nameStart[c] || cc.digit[c]) {
        const std::size_t start = pos_ - 1;
        const bool* accept = cc.nameRest;
        if (cc.digit[c]) {
            accept = cc.digit;
            if (c == '0' && (n == 'x' || n == 'X')) {
                ++pos_;
                ++column_;
                accept = cc.hex;
            }
        }
        SkipWhile(accept);
        return std::string(text_.data() + start, pos_ - start);
    }
    // Symbols are taken from the text as they stand, made in the string
    // returned: their characters are all of one byte.
    const std::size_t start = pos_ - 1;
    auto taken = [&](bool withNext) {
        if (withNext) {
            int c2, n2;
            Read(c2, n2);
        }
        return std::string(text_.data() + start, pos_ - start);
    };

    switch (c) {
    case '\'': {
        // Made once, from the text as it stands.
        if (SkipWholeStringConstant()) return std::string(text_.data() + start, pos_ - start);
        std::string value = "'";
        for (;;) {
            Read(c, n);
            if (c < 0x20) throw ESrcReaderError("文字列定数が閉じていません");
            if (c == '\'') {
                if (n != '\'') break;
                Read(c, n);
                value += '\'';
            } else {
                value += static_cast<char>(c);
                if (lead_[c] && n >= 0) value += static_cast<char>(n);
            }
        }
        value += '\'';
        return value;
    }
    case '!': return taken(n == '=');
    case '<': return taken(n == '=' || n == '>');
    case '=': return taken(n == '<' || n == '=' || n == '>');
    case '>': return taken(n == '=');
    case '\\':
        if (n == 'N' || n == 'R' || n == 'T' || n == 'n' || n == 'r' || n == 't') return taken(true);
        if (n >= 0 && cc.hex[n]) {
            Read(c, n);
            const int p = Peek();
            return taken(p >= 0 && cc.hex[p]);
        }
        return taken(false);
    default:
        if (cc.single[c]) return taken(false);
        IllegalCharacter(c, n);
    }
}

std::string TSrcReader::NextKeyToken()
{
    int c, n;
    if (!SkipToToken(c, n)) return std::string();
    const CharClass& cc = Classes();
    std::string token(1, static_cast<char>(c));
    if (cc.keySingle[c]) return token;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        if (n >= 0 && cc.keySecond[n]) {
            int c2, n2;
            Read(c2, n2);
            token += static_cast<char>(c2);
        }
        TakeWhile(token, cc.alnum);
        return token;
    }
    IllegalCharacter(c, n);
}

TSrcPosition TSrcReader::SavePosition() const
{
    return TSrcPosition{line_, column_, pos_ + 1, text_.size()};
}

void TSrcReader::RestorePosition(const TSrcPosition& p)
{
    line_ = p.line;
    column_ = p.column;
    pos_ = p.position == 0 ? 0 : std::min(p.position - 1, text_.size());
}

int TSrcReader::CurrentLine() const
{
    return column_ == 0 ? line_ - 1 : line_;
}

int TSrcReader::CurrentColumn() const
{
    if (column_ != 0) return column_;
    int line = CurrentLine();
    if (LineStarts().empty()) return 0;
    if (line < 1 || line > LineCount()) line = LineCount();
    return static_cast<int>(LineText(line - 1).size());
}

std::string TSrcReader::LineText(int i) const
{
    if (i < 0 || i >= LineCount()) return std::string();
    const std::vector<std::size_t>& starts = LineStarts();
    std::size_t start = starts[i];
    std::size_t next = i + 1 < LineCount() ? starts[i + 1] : text_.size();
    return text_.substr(start, next - start - 2);
}

}  // namespace velkc
