/*
 * Writes the key-assign file by walking the compiler's tables in a fixed section order: a header,
 * globals, arrays, routine kinds, key, mouse and event sets, the special blocks, then dialogs.
 * Each record goes into one buffer that is handed to the sink whenever it reaches kFlushSize, and
 * once more at the end. With no sink the same walk runs, so every content error is thrown, but
 * code bytes and zero fill are not produced. Each writer does a single Write; the three public
 * functions differ only in the sink they pass.
 */
#include "compiler/keyfile.h"

#include <algorithm>

#include "script-format/binconst.h"
#include "script-format/senobject.h"
#include "script-format/vtlname.h"

namespace velkc {

namespace {

// Room checks the buffer after each record or element, so the buffer can pass this size by
// whatever was written since the last check.
constexpr std::size_t kFlushSize = 64 * 1024;

class TKeyFileWriter {
public:
    // Without a sink the tables are only checked: code bodies and array
    // elements, which make nearly all of the bytes, are skipped.
    TKeyFileWriter(const TProgramTables& tables, TByteSink* sink) : t_(tables), sink_(sink), buf_(kFlushSize + 4096) {}

    void Write()
    {
        buf_.Write(bc::kMagic, bc::kMagicLength);
        buf_.Write(bc::kWrittenVersion, 4);
        buf_.Write("\r\n\x1a", 3);
        GlobalScalars();
        GlobalArrays();
        Routines(bc::bcSecSubs, "#SUB ", t_.routines.subs);
        Routines(bc::bcSecIntFuncs, "#FUNC INT ", t_.routines.intFuncs);
        Routines(bc::bcSecStrFuncs, "#FUNC STR ", t_.routines.strFuncs);
        Routines(bc::bcSecBoolFuncs, "#FUNC BOOL ", t_.routines.boolFuncs);
        KeySets();
        InputSets(t_.keys.MouseSets(), bc::bcSecDefaultMouse, bc::bcSecMouseSet, "Illigal MouseKey : ", MouseInputOfName);
        InputSets(t_.keys.EventSets(), bc::bcSecDefaultEvents, bc::bcSecEventSet, "Illigal EventKey : ", EventInputOfName);
        // Each special block begins with its own section marker, so a block that is absent leaves
        // nothing in the file.
        for (const TSenObject* block : {t_.preKey, t_.init, t_.done})
            if (block) Code(*block);
        Routines(bc::bcSecDialogs, "#DLG ", t_.routines.dialogs);
        Flush();
    }

private:
    void Flush()
    {
        // Clear also runs without a sink, so in check mode the buffer never grows past one flush.
        if (sink_ && buf_.Position()) sink_->Put(buf_.Bytes());
        buf_.Clear();
    }
    void Room()
    {
        if (buf_.Position() >= kFlushSize) Flush();
    }
    // Small bodies join the buffer: a write of its own for each of thousands
    // of routines would cost a system call each.
    void Code(const TSenObject& code)
    {
        // A body larger than a flush goes straight to the sink, but only after the pending buffer,
        // so the bytes stay in order.
        if (!sink_) return;
        const std::string_view bytes = code.Bytes();
        if (bytes.size() > kFlushSize) {
            Flush();
            sink_->Put(bytes);
            return;
        }
        buf_.Write(bytes.data(), bytes.size());
        Room();
    }
    // Elements never set are 0, or empty strings; both take 8 zero bytes.
    void ZeroElements(std::int64_t count)
    {
        // Zero fill is written in chunks of this table: 1000 elements make 8000 bytes, written as
        // 4096 and then 3904.
        static const char zeros[4096] = {};
        if (!sink_) return;
        // The byte count is kept in 64 bits, because 268435456 elements take 2 GiB, which is more
        // than an int32 can hold.
        for (std::int64_t bytes = count * 8; bytes > 0; bytes -= static_cast<std::int64_t>(sizeof zeros)) {
            buf_.Write(zeros, static_cast<std::size_t>(std::min<std::int64_t>(bytes, sizeof zeros)));
            Room();
        }
    }

    void GlobalScalars()
    {
        const TGlobalTables& g = t_.globals;
        // Each scalar section is its marker, the count, then a name field and a value for each
        // entry; it is written even when the count is 0.
        buf_.WriteWord(bc::bcSecGlobalNum);
        buf_.WriteWord(g.nums.Count());
        for (int i = 0; i < g.nums.Count(); ++i) {
            buf_.WriteNameField(g.nums.NameAt(i));
            buf_.WriteInt64(g.nums.PayloadAt(i)->value);
            Room();
        }
        buf_.WriteWord(bc::bcSecGlobalStr);
        buf_.WriteWord(g.strs.Count());
        for (int i = 0; i < g.strs.Count(); ++i) {
            buf_.WriteNameField(g.strs.NameAt(i));
            buf_.WritePaddedString(g.strs.PayloadAt(i)->str);
            Room();
        }
    }

    template <class Table, class WriteElement>
    void Arrays(std::int32_t marker, const Table& table, WriteElement writeElement)
    {
        // An empty array table writes no section at all, not even its marker.
        if (table.Count() == 0) return;
        buf_.WriteWord(marker);
        buf_.WriteWord(table.Count());
        for (int i = 0; i < table.Count(); ++i) {
            const auto& a = *table.PayloadAt(i);
            buf_.WriteNameField(table.NameAt(i));
            buf_.WriteWord(a.Size());
            buf_.WriteWord(0);
            // Only elements before UnsetFrom are read. With Size 10 and UnsetFrom 3, three
            // elements are written and then 7 × 8 = 56 zero bytes.
            for (std::int32_t e = 0; e < a.UnsetFrom(); ++e) {
                writeElement(a.At(e));
                Room();
            }
            ZeroElements(a.Size() - a.UnsetFrom());
        }
    }

    void GlobalArrays()
    {
        Arrays(bc::bcSecGlobalNumArrays, t_.globals.numArrays, [this](std::int64_t v) { buf_.WriteInt64(v); });
        Arrays(bc::bcSecGlobalStrArrays, t_.globals.strArrays,
               [this](const std::string& v) { buf_.WritePaddedString(v); });
    }

    // Each routine record is its name, its parameter count, one word per parameter, then its code.
    // The section marker and count are always written.
    void Routines(std::int32_t marker, const char* kind, const TSenHashTable& table)
    {
        buf_.WriteWord(marker);
        buf_.WriteWord(table.Count());
        for (int i = 0; i < table.Count(); ++i) {
            const TSenObject& r = *table.PayloadAt(i);
            const std::string& letters = r.signature;
            buf_.WriteNameField(table.NameAt(i));
            buf_.WriteWord(static_cast<std::int32_t>(letters.size()));
            // The low half counts the earlier parameters with the same letter.
            int seen[256] = {};
            for (std::size_t k = 0; k < letters.size(); ++k) {
                const unsigned char letter = static_cast<unsigned char>(letters[k]);
                const std::int32_t cls = bc::ArgClassOfLetter(static_cast<char>(letter));
                // A class of 0 means an unknown letter. The error names the routine kind, the
                // routine's name and the 1-based position of the letter.
                if (cls == 0)
                    throw EKeyFileContentError(kind + table.NameAt(i) + " の " + std::to_string(k + 1) +
                                               " 番目の引数指定が不正 : " + letters.substr(k, 1));
                buf_.WriteWord(cls << 16 | seen[letter]++);
            }
            Code(r);
        }
    }

    void SetHeader(const std::string& name, std::int32_t defaultMarker, std::int32_t namedMarker, int count)
    {
        // The default set, matched by SameName, gets its own marker and no name field; any other
        // set gets the named marker followed by its name.
        if (SameName(name, kDefaultKeySet)) {
            buf_.WriteWord(defaultMarker);
        } else {
            buf_.WriteWord(namedMarker);
            buf_.WriteNameField(name);
        }
        buf_.WriteWord(count);
    }

    [[noreturn]] static void NoCode(const std::string& set, const std::string& binding)
    {
        throw EKeyFileContentError("キー定義(" + set + ") " + binding + " のコードが取得できません");
    }

    void KeySets()
    {
        const TNamedList<TKeySet>& sets = t_.keys.KeySets();
        for (int s = 0; s < sets.Count(); ++s) {
            const TKeySet& set = sets.PayloadAt(s);
            SetHeader(sets.NameAt(s), bc::bcSecDefaultKeys, bc::bcSecKeySet, set.Count());
            for (int b = 0; b < set.Count(); ++b) {
                // The slot is worked out again from the binding's name. A name that no longer
                // resolves, or an empty slot, stops the write.
                std::optional<TKeySlot> slot = t_.keyNames.SlotOfKeyName(set.NameAt(b));
                const TSenObject* code = slot ? set.CodeAtSlot(TKeySet::SlotNumber(*slot)) : nullptr;
                if (!code) NoCode(sets.NameAt(s), set.NameAt(b));
                Code(*code);
            }
        }
    }

    // Mouse and event bindings are fetched by the code their names stand for.
    template <class Set>
    void InputSets(const TNamedList<Set>& sets, std::int32_t defaultMarker, std::int32_t namedMarker,
                   const char* illegal, std::optional<std::int32_t> (*inputOfName)(std::string_view))
    {
        for (int s = 0; s < sets.Count(); ++s) {
            const Set& set = sets.PayloadAt(s);
            SetHeader(sets.NameAt(s), defaultMarker, namedMarker, set.Count());
            for (int b = 0; b < set.Count(); ++b) {
                // A name that is not a valid mouse or event input throws with the given prefix; a
                // valid input with no code throws the same error as an empty key slot.
                std::optional<std::int32_t> input = inputOfName(set.NameAt(b));
                if (!input) throw EKeyFileContentError(illegal + set.NameAt(b));
                const TSenObject* code = set.CodeOfInput(*input);
                if (!code) NoCode(sets.NameAt(s), set.NameAt(b));
                Code(*code);
            }
        }
    }

    const TProgramTables& t_;
    TByteSink* sink_;
    TSenObject buf_;
};

class TStringSink : public TByteSink {
public:
    std::string bytes;
    void Put(std::string_view b) override { bytes.append(b); }
};

}  // namespace

void WriteKeyFileBytes(const TProgramTables& tables, TByteSink& sink)
{
    TKeyFileWriter(tables, &sink).Write();
}

void CheckKeyFileContent(const TProgramTables& tables)
{
    TKeyFileWriter(tables, nullptr).Write();
}

std::string SerializeKeyFile(const TProgramTables& tables)
{
    // The whole file ends up in memory, unlike with a streaming sink.
    TStringSink sink;
    WriteKeyFileBytes(tables, sink);
    return std::move(sink.bytes);
}

std::string EmptyCompound()
{
    // An empty block is a compound that begins and ends with nothing between.
    TSenObject s(0);
    s.EndCompound(s.BeginCompound());
    return std::string(s.Bytes());
}

}  // namespace velkc
