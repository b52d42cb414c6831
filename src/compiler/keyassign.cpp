/*
 * Reads the input name of one binding and compiles its body into the key, mouse or event set of
 * the given set name, creating that set on first use. ReadInput turns the tokens into an input
 * code, a slot and a canonical name. ParseBinding then picks the set by the input's kind, rejects
 * a slot that is already bound, writes the input code as the first word of a new code object, lets
 * the caller's body compiler append the rest, and stores the result.
 */
#include "compiler/keyassign.h"

#include "script-format/binconst.h"
#include "script-format/vtlname.h"

namespace velkc {

namespace {

// The input a binding names, where it goes, and its canonical name.
struct TBindingInput {
    TTokenKind kind = tiError;  // tiCharKey/tiVKey for keys, tiMouseKey, tiEvent
    std::int32_t code = 0;
    int slot = 0;
    std::string name;
};

// input-name = char-key | event | { modifier "+" } (virtual-key | mouse-action)
TBindingInput ReadInput(TSrcReader& reader, const TTokenAnalyzer& analyzer)
{
    const TKeyNames& keys = analyzer.Builtins().Keys();
    TToken t = analyzer.ExpectKey(reader, "キー識別子を指定してください",
                                  {tiCharKey, tiMouseKey, tiModifier, tiVKey, tiEvent});
    TBindingInput in;
    in.kind = t.kind;
    std::int32_t modifiers = 0;
    // Modifier bits build up until a key or mouse action follows; a character key is accepted only
    // as the first token, so it never carries modifiers.
    while (t.kind == tiModifier) {
        // Repeating a modifier adds nothing; a character key takes none.
        modifiers |= ModifierBitOf(t.text);
        analyzer.ExpectKey(reader, "+ がありません", {tiPlus});
        t = analyzer.ExpectKey(reader, "複合キー識別子を指定してください", {tiMouseKey, tiModifier, tiVKey});
        in.kind = t.kind;
    }
    // The combination from the modifier bits goes into the virtual-key and mouse codes and into
    // the key slot.
    const int combination = bc::ModifiersOf(modifiers);
    switch (t.kind) {
    case tiCharKey: {
        int index = keys.CharKeyIndex(t.text);
        in.code = keys.CharKeyCode(index);
        // A character key's slot is computed with combination 0 and the key's character index.
        in.slot = TKeySet::SlotNumber(TKeySlot{true, 0, index, in.code});
        in.name = t.text;
        break;
    }
    case tiVKey: {
        int index = keys.VirtualKeyIndex(t.text);
        in.code = VirtualInputWord(combination, keys.VirtualKeyCode(index));
        in.slot = TKeySet::SlotNumber(TKeySlot{false, combination, index, in.code});
        // The canonical name is the combination's prefix followed by the key's text.
        in.name = ModifierPrefix(combination) + t.text;
        break;
    }
    case tiMouseKey:
        in.code = VirtualInputWord(combination, MouseCodeOf(t.text));
        in.slot = TMouseSet::SlotNumber(in.code);
        in.name = MouseNameOfInput(in.code);
        break;
    default:  // tiEvent
        in.code = EventCodeOf(t.text);
        // An event's code is also its slot, matching TEventSet, which reads a slot per event code.
        in.slot = in.code;
        in.name = EventNameOfInput(in.code);
        break;
    }
    return in;
}

}  // namespace

template <class Set>
Set& TKeyAssigns::SetNamed(TNamedList<Set>& sets, const std::string& name)
{
    // Returns the set already registered under that name, or adds an empty one and returns it.
    if (Set* s = sets.Find(name)) return *s;
    return sets.PayloadAt(sets.Add(name, std::make_unique<Set>()));
}

// binding = input-name block
void TKeyAssigns::ParseBinding(TSrcReader& reader, const TTokenAnalyzer& analyzer, const std::string& setName,
                               const TBindingBodyCompiler& compileBody, TConsole* progress)
{
    TBindingInput in = ReadInput(reader, analyzer);
    // The default set gets a "#KEY" header and other sets a "#KEYSET=name" header; the header is
    // shown as progress and passed to the body compiler.
    const bool isDefault = SameName(setName, kDefaultKeySet);
    const std::string header = isDefault ? "#KEY " + in.name : "#KEYSET=" + setName + " " + in.name;

    TInputSet& set = in.kind == tiMouseKey ? static_cast<TInputSet&>(SetNamed(mouseSets_, setName))
                     : in.kind == tiEvent  ? static_cast<TInputSet&>(SetNamed(eventSets_, setName))
                                           : static_cast<TInputSet&>(SetNamed(keySets_, setName));
    // A second binding of the same slot is an error, checked before any body is compiled.
    if (set.Filled(in.slot)) throw ESrcReaderError(in.name + " は既に定義されています");

    if (progress) progress->WriteLine(header);
    auto code = std::make_unique<TSenObject>(0);
    // The input code is the code object's first word, ahead of the compiled body.
    code->WriteWord(in.code);
    compileBody(*code, header);
    set.Store(in.slot, in.name, std::move(code));
    // Only names of sets other than the default set are added to namedKeySets_.
    if (!isDefault) namedKeySets_.AddName(setName);
}

}  // namespace velkc
