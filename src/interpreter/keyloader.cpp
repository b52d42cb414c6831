// Loading the key-assign file: every compound statement is copied into the
// one code stream; globals, routine tables and key sets refer to it by
// offset. Every check ends the load with its message.
#include <windows.h>

#include <new>

#include "interpreter/keysrc.h"
#include "panes/pathutils.h"
#include "platform/filebytes.h"
#include "platform/format.h"

namespace interpreter {

namespace {

// Shared by every overrun of TImageReader and by a file read that fails after opening.
constexpr char kStreamReadError[] = "ストリームの読み込みエラー";

// Reads the file's bytes; running past the end is the stream's read error.
class TImageReader {
public:
    explicit TImageReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    // Takes a 64-bit count, so a product of an element count and its size is compared without
    // wrapping.
    void Need(std::uint64_t n) const
    {
        if (n > Remaining()) throw EKeyReadError(kStreamReadError);
    }
    std::int32_t Word()
    {
        Need(4);
        std::int32_t w;
        std::memcpy(&w, bytes_.data() + pos_, 4);
        pos_ += 4;
        return w;
    }
    std::int64_t Int64()
    {
        Need(8);
        std::int64_t v;
        std::memcpy(&v, bytes_.data() + pos_, 8);
        pos_ += 8;
        return v;
    }
    std::string_view Bytes(std::size_t n)
    {
        Need(n);
        std::string_view s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    // A 64-byte name field, up to its first zero byte.
    std::string Name()
    {
        std::string_view field = Bytes(bc::kNameFieldSize);
        // A field without a zero byte gives all 64 bytes.
        return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
    }
    // A length word, the bytes, then 1 to 4 padding bytes, the same layout AppendPaddedConst reads
    // from the code stream; a length of 0 still consumes 8 bytes.
    std::string Padded()
    {
        std::int32_t n = Word();
        if (n < 0) throw EKeyReadError("文字列の長さが不正です : " + IntToStr(n));
        std::string s(Bytes(static_cast<std::size_t>(n)));
        Bytes(4 - static_cast<std::size_t>(n) % 4);
        return s;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Reads the sections into the interpreter's lists.
class TKeyFileParser {
public:
    TKeyFileParser(TKeySrc& vtl, TSenObject& code, TImageReader& in) : vtl_(vtl), code_(code), in_(in) {}

    void Section(std::int32_t marker);
    std::int32_t CopyCompound();

private:
    std::int32_t Count(std::int32_t marker);
    template <class TArray, class TReadElement>
    void Arrays(std::vector<std::unique_ptr<TArray>>& list, std::size_t leastElementBytes, TReadElement readElement);
    void Routines(std::int32_t marker, TUserSubProcList& list, const char* label);
    template <class TBind>
    void Bindings(std::int32_t marker, TBindingTable& set, TBind bind);

    TKeySrc& vtl_;
    TSenObject& code_;
    TImageReader& in_;
};

std::int32_t TKeyFileParser::Count(std::int32_t marker)
{
    std::int32_t n = in_.Word();
    if (n < 0) throw EKeyReadError("セクション $" + Hex8(marker) + " の個数が不正です : " + IntToStr(n));
    return n;
}

// Copies one compound statement unchanged into the code stream: begin word, size word, size body
// bytes, end word. A size of 0 or below writes the size word but reads no body.
std::int32_t TKeyFileParser::CopyCompound()
{
    // Taken before writing, so the returned offset is that of the copied begin word, which the
    // bindings and the init, done and prekey slots keep.
    const std::int32_t offset = static_cast<std::int32_t>(code_.Position());
    std::int32_t w = in_.Word();
    if (w != bc::bcCompoundBegin) throw EKeyReadError("複文開始マーカーが見つかりません");
    code_.WriteWord(w);
    std::int32_t size = in_.Word();
    code_.WriteWord(size);
    if (size > 0) {
        std::string_view body = in_.Bytes(static_cast<std::size_t>(size));
        code_.Write(body.data(), body.size());
    }
    w = in_.Word();
    if (w != bc::bcCompoundEnd) throw EKeyReadError("複文終了マーカーが見つかりません");
    code_.WriteWord(w);
    return offset;
}

template <class TArray, class TReadElement>
void TKeyFileParser::Arrays(std::vector<std::unique_ptr<TArray>>& list, std::size_t leastElementBytes, TReadElement readElement)
{
    // Read without Count, so a negative count reads no arrays instead of failing.
    const std::int32_t count = in_.Word();
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name = in_.Name();
        const std::int32_t size = in_.Word();
        if (size < 1 || size > bc::kMaxArraySize)
            throw EKeyReadError("配列の添字範囲が不正 : " + IntToStr(size) + " " + name);
        const std::int32_t reserved = in_.Word();
        if (reserved != 0) throw EKeyReadError("配列の添字定義が不正 : " + Hex8(reserved) + " " + name);
        // A size the file cannot hold is a read error before anything is
        // allocated for it.
        in_.Need(static_cast<std::uint64_t>(size) * leastElementBytes);
        std::unique_ptr<TArray> a;
        try {
            // An allocation failure becomes a read error naming the array, not the general
            // out-of-memory message.
            a = std::make_unique<TArray>(size, name);
        } catch (const std::bad_alloc&) {
            throw EKeyReadError("配列を確保できません : " + IntToStr(size) + " " + name);
        }
        for (auto& item : a->Items) item = readElement();
        list.push_back(std::move(a));
    }
}

void TKeyFileParser::Routines(std::int32_t marker, TUserSubProcList& list, const char* label)
{
    const std::int32_t count = Count(marker);
    for (std::int32_t i = 0; i < count; ++i) {
        TUserSubProc r;
        // The code position is taken before anything is copied, and the header goes only to in_,
        // so CodeOffset is where CopyCompound below writes the routine's body.
        r.CodeOffset = static_cast<std::int32_t>(code_.Position());
        r.Name = in_.Name();
        const std::int32_t args = in_.Word();
        if (args < 0)
            throw EKeyReadError("引数の数が不正です : " + IntToStr(args) + "\r\n" + label + " : " + r.Name);
        // All argument words must be present before any is read.
        in_.Need(static_cast<std::uint64_t>(args) * 4);
        for (std::int32_t a = 0; a < args; ++a) {
            const std::int32_t word = in_.Word();
            // Each argument adds one letter for its class, so the length of Signature is the
            // argument count.
            const char letter = bc::LetterOfArgClass(bc::ClassOf(word));
            if (!letter) throw EKeyReadError("不明な引数コード : " + Hex8(word) + "\r\n" + label + " : " + r.Name);
            r.Signature += letter;
        }
        CopyCompound();
        list.push_back(std::move(r));
    }
}

template <class TBind>
void TKeyFileParser::Bindings(std::int32_t marker, TBindingTable& set, TBind bind)
{
    const std::int32_t count = Count(marker);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t input = in_.Word();
        // Each binding is an input word followed by its compound; bind gets the compound's offset
        // in the code stream.
        const std::int32_t offset = CopyCompound();
        bind(set, input, offset);
    }
}

void BindKey(TBindingTable& set, std::int32_t input, std::int32_t offset)
{
    // The virtual bit selects a virtual key, with its index and modifiers taken from the word;
    // otherwise the whole word is a character code.
    if (input & bc::kInputVirtualBit) {
        const int k = bc::IndexOf(input);
        if (!IsVirtualKey(k)) throw EKeyReadError("不明なキーコード : " + IntToStr(k));
        set.BindKey(bc::ModifiersOf(input), k, offset);
    } else {
        if (!IsCharKey(input)) throw EKeyReadError("不明なキーコード : " + Hex8(input));
        set.BindChar(input, offset);
    }
}

void BindMouse(TBindingTable& set, std::int32_t input, std::int32_t offset)
{
    const int m = bc::IndexOf(input);
    // Mouse codes at or past kMouseCodeCount are rejected; the modifiers come from the same word.
    if (m >= kMouseCodeCount) throw EKeyReadError("不明なマウスコード : " + IntToStr(m));
    set.BindMouse(bc::ModifiersOf(input), m, offset);
}

void BindEvent(TBindingTable& set, std::int32_t input, std::int32_t offset)
{
    // Event codes are plain numbers from 0 up to below kEventCount.
    if (input < 0 || input >= kEventCount) throw EKeyReadError("不明なイベントコード : " + IntToStr(input));
    set.BindEvent(input, offset);
}

void TKeyFileParser::Section(std::int32_t marker)
{
    switch (marker) {
    case bc::bcSecGlobalNum: {
        const std::int32_t count = Count(marker);
        for (std::int32_t i = 0; i < count; ++i) {
            TUserNum v;
            v.Name = in_.Name();
            v.Value = in_.Int64();
            vtl_.GlobalNums.push_back(std::move(v));
        }
        return;
    }
    case bc::bcSecGlobalStr: {
        const std::int32_t count = Count(marker);
        for (std::int32_t i = 0; i < count; ++i) {
            TUserStr v;
            v.Name = in_.Name();
            v.Value = in_.Padded();
            vtl_.GlobalStrs.push_back(std::move(v));
        }
        return;
    }
    case bc::bcSecGlobalNumArrays: Arrays(vtl_.GlobalNumArrays, 8, [&] { return in_.Int64(); }); return;
    case bc::bcSecGlobalStrArrays: Arrays(vtl_.GlobalStrArrays, 8, [&] { return in_.Padded(); }); return;
    case bc::bcSecSubs: Routines(marker, vtl_.SubProcs, "SUB"); return;
    case bc::bcSecIntFuncs: Routines(marker, vtl_.NumFuncs, "SUB"); return;
    case bc::bcSecStrFuncs: Routines(marker, vtl_.StrFuncs, "SUB"); return;
    case bc::bcSecBoolFuncs: Routines(marker, vtl_.BoolFuncs, "SUB"); return;
    case bc::bcSecDialogs: Routines(marker, vtl_.Dialogs, "DLG"); return;
    // The default sections bind into the set found or added under DEFAULT; the named-set sections
    // read a 64-byte name first.
    case bc::bcSecDefaultKeys: Bindings(marker, vtl_.KeySets().FindOrAddKeySet("DEFAULT"), BindKey); return;
    case bc::bcSecDefaultMouse: Bindings(marker, vtl_.KeySets().FindOrAddKeySet("DEFAULT"), BindMouse); return;
    case bc::bcSecDefaultEvents: Bindings(marker, vtl_.KeySets().FindOrAddKeySet("DEFAULT"), BindEvent); return;
    case bc::bcSecKeySet: Bindings(marker, vtl_.KeySets().FindOrAddKeySet(in_.Name()), BindKey); return;
    case bc::bcSecMouseSet: Bindings(marker, vtl_.KeySets().FindOrAddKeySet(in_.Name()), BindMouse); return;
    case bc::bcSecEventSet: Bindings(marker, vtl_.KeySets().FindOrAddKeySet(in_.Name()), BindEvent); return;
    }
    // An unknown marker ends the load, since the section's length cannot be known.
    throw EKeyReadError("未知のマーカー : $" + Hex8(marker));
}

// Completed as every full path is, UNC steps included.
std::string FullPath(const std::string& name)
{
    std::string full = ExpandPath(name);
    // When ExpandPath gives nothing, the name is used as given.
    return full.empty() ? name : full;
}

// The version text as a decimal number, -1 for anything else ("$0E4"
// reads as 228 in hexadecimal but is no version).
int VersionOf(const std::string& text)
{
    std::int64_t v;
    if (text.find('$') != std::string::npos || !TryStrToInt64(text, v)) return -1;
    return static_cast<int>(v);
}

}  // namespace

bool TKeySrc::LoadKeyFile(const std::string& fileName)
{
    TCriticalErrorsOff quiet;
    const std::string path = FullPath(fileName);
    std::string bytes;
    const TReadStatus read = ReadWholeFile(path, bytes);
    // Only the failure to open keeps the key data already loaded; a failed read below clears it.
    if (read == TReadStatus::CannotOpen) {
        host_.Dialogs().ShowSimpleMessage(path + " が開けません");
        return false;
    }
    if (read != TReadStatus::Read) {
        host_.Dialogs().ShowSimpleMessage(kStreamReadError);
        ClearKeyData();
        return false;
    }
    return LoadKeyImage(bytes, path);
}

bool TKeySrc::LoadKeyImage(std::string_view bytes, const std::string& fullPath)
{
    try {
        // The header must be whole before text reads from it; text cuts each field at its first
        // zero byte.
        if (bytes.size() < static_cast<std::size_t>(bc::kHeaderSize)) throw EKeyReadError("ヘッダーを読み込めません");
        auto text = [&](std::size_t at, std::size_t n) {
            std::string_view s = bytes.substr(at, n);
            return std::string(s.substr(0, std::min(s.find('\0'), s.size())));
        };
        if (text(0, bc::kMagicLength) != bc::kMagic) throw EKeyReadError("KEYファイルではありません");
        const std::string version = text(bc::kMagicLength, 4);
        fileVersion_ = VersionOf(version);
        // Any version outside kMinVersion to kMaxVersion ends the load, with the version text
        // shown.
        if (fileVersion_ < bc::kMinVersion || fileVersion_ > bc::kMaxVersion)
            throw EKeyReadError("未サポートのバージョンです : " + version);

        // Sections follow the header back to back until the bytes run out; each begins with its
        // marker word.
        TImageReader in(bytes.substr(bc::kHeaderSize));
        TKeyFileParser parser(*this, codeStream_, in);
        while (!in.AtEnd()) {
            const std::int32_t marker = in.Word();
            switch (marker) {
            // Init, done and prekey are single compounds; a repeated section replaces the offset
            // kept earlier, though both copies stay in the stream.
            case bc::bcSecInit: initOffset_ = parser.CopyCompound(); break;
            case bc::bcSecDone: doneOffset_ = parser.CopyCompound(); break;
            case bc::bcSecPreKey: preKeyOffset_ = parser.CopyCompound(); break;
            default: parser.Section(marker);
            }
        }
        // Only after every section is read is the reader attached to the stream and the caches
        // cleared, since their positions refer to the stream as it was before.
        keyFileName_ = fullPath;
        code_.Attach(codeStream_);
        exprCache_.Clear();
        callPlans_.Clear();
        return true;
    } catch (const EKeyReadError& e) {
        host_.Dialogs().ShowSimpleMessage(e.what());
    } catch (const std::bad_alloc&) {
        host_.Dialogs().ShowSimpleMessage(kOutOfMemory);
    }
    // Any failure clears all key data, so no partly loaded file is left in use.
    ClearKeyData();
    return false;
}

void TKeySrc::ClearKeySets()
{
    keySets_.Clear();
    // -1 marks that the file has no init, done or prekey section.
    initOffset_ = doneOffset_ = preKeyOffset_ = -1;
}

void TKeySrc::ClearKeyData()
{
    ClearKeySets();
    GlobalNums.clear();
    GlobalStrs.clear();
    GlobalNumArrays.clear();
    GlobalStrArrays.clear();
    SubProcs.clear();
    NumFuncs.clear();
    StrFuncs.clear();
    BoolFuncs.clear();
    Dialogs.clear();
    codeStream_.Clear();
    // The reader is attached to the emptied stream and the caches are cleared, so nothing still
    // refers to old offsets.
    code_.Attach(codeStream_);
    exprCache_.Clear();
    callPlans_.Clear();
    keyFileName_.clear();
}

}  // namespace interpreter
