// Variables, arrays, argument binding and routine frames.
#include <new>
#include <stdexcept>

#include "interpreter/keysrc.h"
#include "platform/format.h"

namespace interpreter {

namespace {

using bc::ClassOf;
using bc::IndexOf;

// Operand classes of the user scopes.
constexpr std::int32_t kGlobalNum = 0x42, kLocalNum = 0x43, kArgNum = 0x44, kVarArgNum = 0x45;
// Each row pairs the four user scopes (global, local, value argument, variable argument) in the
// same order. ClassOf of a code selects among them in NumCell, StrCell, GetNumArray and
// GetStrArray.
constexpr std::int32_t kGlobalNumAry = 0x4A, kLocalNumAry = 0x4B, kArgNumAry = 0x4C, kVarArgNumAry = 0x4D;
constexpr std::int32_t kGlobalStr = 0x52, kLocalStr = 0x53, kArgStr = 0x54, kVarArgStr = 0x55;
constexpr std::int32_t kGlobalStrAry = 0x5A, kLocalStrAry = 0x5B, kArgStrAry = 0x5C, kVarArgStrAry = 0x5D;

// Appends n in decimal to text and throws EGrammer. It is marked noreturn, so GetNumArray and
// GetStrArray need no return after calling it.
[[noreturn]] void Fail(const char* text, std::int64_t n) { throw EGrammer(text + IntToStr(n)); }

// Bounds-checked access to a 0-based list held by pointer. A null list (a frame scope never
// created) and any n at or past size() both throw with n. A negative n converts to a huge size_t
// and fails the same test; for example, n = -1 compares as SIZE_MAX.
template <class TList>
auto& Item(TList* list, int n, const char* indexOver)
{
    if (!list || static_cast<std::size_t>(n) >= list->size()) Fail(indexOver, n);
    return (*list)[static_cast<std::size_t>(n)];
}

// Arrays are 1-based: subscript 1 maps to Items[0] and Count() is the last valid subscript. Zero,
// negatives and anything past Count() throw with the array's name and the subscript. With Count()
// of 5, index 5 reads Items[4] and index 6 throws.
template <class TArray>
auto& Element(TArray& array, std::int32_t index, const char* subscriptOver)
{
    if (index < 1 || index > array.Count()) throw EGrammer(subscriptOver + array.Name + " : " + IntToStr(index));
    return array.Items[static_cast<std::size_t>(index - 1)];
}

}  // namespace

// Passes the word as unsigned, so the eight hex digits show its bit pattern even for a negative
// code.
std::string Hex8(std::int32_t word) { return IntToHex(static_cast<std::uint32_t>(word), 8); }

// Resolves a numeric reference to its storage. The code's class picks the scope and list, IndexOf
// gives the 0-based slot, and for array classes ref.index is the 1-based subscript. Globals live
// on TKeySrc and the other scopes come from rec.Frame, which is dereferenced up front even for
// globals. The returned reference lets callers read or assign in place; writing changes only the
// message a missing local or argument array reports.
std::int64_t& TKeySrc::NumCell(TVarRef ref, TInitDatas& rec, bool writing)
{
    const int n = IndexOf(ref.code);
    TFrameLists& f = *rec.Frame;
    switch (ClassOf(ref.code)) {
    case kGlobalNum: return Item(&GlobalNums, n, "グローバル変数IndexOver : ").Value;
    case kLocalNum: return Item(f.LocalNums.get(), n, "ローカル変数IndexOver : ").Value;
    case kArgNum: return Item(f.ArgNums.get(), n, "値引数変数IndexOver : ").Value;
    case kVarArgNum: return Item(f.VarArgNums.get(), n, "変数引数変数IndexOver : ").Value;
    case kGlobalNumAry:
        return Element(*Item(&GlobalNumArrays, n, "グローバル変数配列IndexOver : "), ref.index,
                       "グローバル変数配列添字Over : ");
    // Reading names a missing array with the historical spelling.
    case kLocalNumAry:
        return Element(*Item(f.LocalNumArrays.get(), n,
                             writing ? "ローカル変数配列IndexOver : " : "ローカル変数配列IndexOrver : "),
                       ref.index, "ローカル変数配列添字Over : ");
    case kArgNumAry:
        return Element(*Item(f.ArgNumArrays.get(), n, writing ? "値引数変数配列IndexOver : " : "値引数変数配列IndexOrver : "),
                       ref.index, "値引数変数配列添字Over : ");
    case kVarArgNumAry:
        return Element(*Item(f.VarArgNumArrays.get(), n,
                             writing ? "変数引数変数配列IndexOver : " : "変数引数変数配列IndexOrver : "),
                       ref.index, "変数引数変数配列添字Over : ");
    }
    // Any class outside the eight numeric ones ends here, string classes included.
    throw EGrammer("未知のマーカー : " + Hex8(ref.code));
}

// Resolves string references the same way NumCell resolves numeric ones. It has no writing flag,
// so reads and writes report the same messages.
std::string& TKeySrc::StrCell(TVarRef ref, TInitDatas& rec)
{
    const int n = IndexOf(ref.code);
    TFrameLists& f = *rec.Frame;
    switch (ClassOf(ref.code)) {
    case kGlobalStr: return Item(&GlobalStrs, n, "グローバル文字列IndexOver : ").Value;
    case kLocalStr: return Item(f.LocalStrs.get(), n, "ローカル文字列IndexOver : ").Value;
    case kArgStr: return Item(f.ArgStrs.get(), n, "値引数文字列IndexOver : ").Value;
    case kVarArgStr: return Item(f.VarArgStrs.get(), n, "変数引数文字列IndexOver : ").Value;
    case kGlobalStrAry:
        return Element(*Item(&GlobalStrArrays, n, "グローバル文字列配列IndexOver : "), ref.index,
                       "グローバル文字列配列添字Over : ");
    case kLocalStrAry:
        return Element(*Item(f.LocalStrArrays.get(), n, "ローカル文字列配列IndexOver : "), ref.index,
                       "ローカル文字列配列添字Over : ");
    case kArgStrAry:
        return Element(*Item(f.ArgStrArrays.get(), n, "値引数文字列配列IndexOver : "), ref.index,
                       "値引数文字列配列添字Over : ");
    case kVarArgStrAry:
        return Element(*Item(f.VarArgStrArrays.get(), n, "変数引数文字列配列IndexOver : "), ref.index,
                       "変数引数文字列配列添字Over : ");
    }
    throw EGrammer("未知のマーカー : " + Hex8(ref.code));
}

// Returns a whole numeric array, with no subscript, as BindArrayArgument needs for 'X'. An unknown
// class fails with the slot number n, not the full code.
TInt64Array& TKeySrc::GetNumArray(std::int32_t code, TInitDatas& rec)
{
    const int n = IndexOf(code);
    TFrameLists& f = *rec.Frame;
    switch (ClassOf(code)) {
    case kGlobalNumAry: return *Item(&GlobalNumArrays, n, "グローバル変数配列IndexOver : ");
    case kLocalNumAry: return *Item(f.LocalNumArrays.get(), n, "ローカル変数配列IndexOrver : ");
    case kArgNumAry: return *Item(f.ArgNumArrays.get(), n, "値引数変数配列IndexOrver : ");
    case kVarArgNumAry: return *Item(f.VarArgNumArrays.get(), n, "変数引数変数配列IndexOrver : ");
    }
    Fail("変数配列がありません : ", n);
}

// The string counterpart of GetNumArray, used for 'Z' arguments; an unknown class likewise reports
// only n.
TStrArray& TKeySrc::GetStrArray(std::int32_t code, TInitDatas& rec)
{
    const int n = IndexOf(code);
    TFrameLists& f = *rec.Frame;
    switch (ClassOf(code)) {
    case kGlobalStrAry: return *Item(&GlobalStrArrays, n, "グローバル文字列配列IndexOver : ");
    case kLocalStrAry: return *Item(f.LocalStrArrays.get(), n, "ローカル文字列配列IndexOrver : ");
    case kArgStrAry: return *Item(f.ArgStrArrays.get(), n, "値引数文字列配列IndexOrver : ");
    case kVarArgStrAry: return *Item(f.VarArgStrArrays.get(), n, "変数引数文字列配列IndexOrver : ");
    }
    Fail("文字列配列がありません : ", n);
}

std::int32_t TKeySrc::ReadSubscript(TInitDatas& rec)
{
    // Subscripts of subscripts recurse here without an expression between
    // them: a damaged or crafted file must meet the bound, not the stack's end.
    TNestingGuard guard(*this);
    return CheckedSubscript(ReadNum(rec));
}

// Throws with the full 64-bit value, so the message shows what the script computed before any
// narrowing.
void TKeySrc::SubscriptOutOfRange(std::int64_t v) { Fail("添字が範囲外です : ", v); }

namespace {

// Names the routine kind for BindArguments' error message. A value outside the five listed kinds
// throws rather than yielding a name.
const char* RoutineKindName(TRoutineKind kind)
{
    switch (kind) {
    case TRoutineKind::Sub: return "サブルーチン";
    case TRoutineKind::Dialog: return "ダイアログ";
    case TRoutineKind::NumFunc: return "ユーザー定義関数(数字)";
    case TRoutineKind::StrFunc: return "ユーザー定義関数(文字列)";
    case TRoutineKind::BoolFunc: return "ユーザー定義関数(論理値)";
    }
    throw EGrammer("不正な引数オーナータイプ");
}

// Creates the list on first use. An existing list is returned as it is, contents and all.
template <class TList>
TList& Ensure(std::unique_ptr<TList>& list)
{
    if (!list) list = std::make_unique<TList>();
    return *list;
}

// The same, taking an emptied list of an earlier call when there is one.
template <class TList>
TList& Ensure(std::unique_ptr<TList>& list, std::vector<std::unique_ptr<TList>>& spare)
{
    // Only a missing list draws from spare, taking the most recently kept one. An empty pool falls
    // back to a fresh allocation.
    if (!list) {
        if (spare.empty()) return Ensure(list);
        list = std::move(spare.back());
        spare.pop_back();
    }
    return *list;
}

// Keeps an argument list (emptied, its memory kept) for the next call.
template <class TList>
void Keep(std::unique_ptr<TList>& list, std::vector<std::unique_ptr<TList>>& spare)
{
    constexpr std::size_t kMaxSpare = 32;
    // At most 32 lists are pooled, and a list whose capacity grew past 64 is refused, so one large
    // call does not pin its memory. A refused list stays with its owner.
    if (!list || spare.size() >= kMaxSpare || list->capacity() > 64) return;
    list->clear();
    spare.push_back(std::move(list));
}

}  // namespace

// Binds one array parameter by copying it. 'R' and 'Y' copy the value of an array expression; 'X'
// and 'Z' copy a named array and store its code in RefKind. The routine works on the copy, not on
// the caller's array. A letter outside these four returns without reading anything.
void TKeySrc::BindArrayArgument(char letter, TFrameLists& a, TInitDatas& rec)
{
    switch (letter) {
    case 'R': {
        TArrayOperand<TInt64Array> src = ReadNumArray(rec);
        auto copy = std::make_unique<TInt64Array>();
        copy->Assign(*src);
        copy->Temporary = false;
        Ensure(a.ArgNumArrays).push_back(std::move(copy));
        return;
    }
    case 'X': {
        std::int32_t code = ReadNumArrayVar();
        auto copy = std::make_unique<TInt64Array>();
        copy->Assign(GetNumArray(code, rec));
        copy->RefKind = code;
        Ensure(a.VarArgNumArrays).push_back(std::move(copy));
        return;
    }
    case 'Y': {
        TArrayOperand<TStrArray> src = ReadStrArray(rec);
        auto copy = std::make_unique<TStrArray>();
        copy->Assign(*src);
        Ensure(a.ArgStrArrays).push_back(std::move(copy));
        return;
    }
    case 'Z': {
        std::int32_t code = ReadStrArrayVar();
        auto copy = std::make_unique<TStrArray>();
        copy->Assign(GetStrArray(code, rec));
        copy->RefKind = code;
        Ensure(a.VarArgStrArrays).push_back(std::move(copy));
        return;
    }
    }
}

// Walks the signature one letter per parameter, reading each argument from the byte code in order
// and appending it to the matching list of a new frame. 'N' and 'S' keep only the value; 'V' and
// 'T' also keep the variable's code and subscript. Lists are created only for kinds that occur,
// drawing on the spare pools. Any other letter throws with the routine's name and its 1-based
// position, so a bad third letter reports 3.
TFrameLists TKeySrc::BindArguments(TRoutineKind kind, const TUserSubProc& routine, TInitDatas& rec)
{
    TFrameLists a;
    for (std::size_t i = 0; i < routine.Signature.size(); ++i) {
        switch (char letter = routine.Signature[i]) {
        case 'N': {
            TUserNumList& list = Ensure(a.ArgNums, spareNums_);
            // The value is read before emplace_back, so a throwing ReadNum leaves no half-built
            // element in the list.
            const std::int64_t v = ReadNum(rec);
            list.emplace_back().Value = v;
            break;
        }
        case 'V': {
            TVarRef ref = ReadNumRef(rec);
            TUserNumList& list = Ensure(a.VarArgNums, spareNums_);
            const std::int64_t v = ReadNumVar(ref, rec);
            TUserNum& n = list.emplace_back();
            n.RefKind = ref.code;
            n.RefIndex = ref.index;
            n.Value = v;
            break;
        }
        // A by-value string carries -1 and 0 in the two fields where 'T' stores the variable's
        // code and subscript.
        case 'S': Ensure(a.ArgStrs, spareStrs_).push_back(TUserStr{{}, ReadStr(rec), -1, 0}); break;
        case 'T': {
            TVarRef ref = ReadStrRef(rec);
            Ensure(a.VarArgStrs, spareStrs_).push_back(TUserStr{{}, ReadStrVar(ref, rec), ref.code, ref.index});
            break;
        }
        case 'R':
        case 'X':
        case 'Y':
        case 'Z': BindArrayArgument(letter, a, rec); break;
        default:
            throw EGrammer(std::string(RoutineKindName(kind)) + " " + routine.Name + " の引数が不正です\r\n" +
                           IntToStr(static_cast<std::int64_t>(i + 1)) + " 番目 : " + letter);
        }
    }
    return a;
}

namespace {

// Keep, or else free, the list. (A frame's end calls it: it never throws.)
template <class TList>
void Recycle(std::unique_ptr<TList>& list, std::vector<std::unique_ptr<TList>>& spare) noexcept
{
    // Keep's push_back can throw bad_alloc when the pool grows. Catching it here is what lets this
    // function be noexcept.
    try {
        Keep(list, spare);
    } catch (const std::bad_alloc&) {
        // No room to note it: it is freed.
    }
    // Frees the list only when Keep did not take it; after Keep moves it away, the pointer is
    // already null.
    list.reset();
}

}  // namespace

// Hands the four local lists of a finished frame to the pools, or frees them. All four are null
// afterwards.
void TKeySrc::RecycleLocals(TFrameLists& f)
{
    Recycle(f.LocalNums, spareNums_);
    Recycle(f.LocalStrs, spareStrs_);
    Recycle(f.LocalNumArrays, spareNumArrayLists_);
    Recycle(f.LocalStrArrays, spareStrArrayLists_);
}

// Offers only the four scalar argument lists to the pools; array argument lists are not pooled.
// Both numeric kinds share spareNums_, and both string kinds share spareStrs_. Lists Keep refuses
// stay in args.
void TKeySrc::KeepArgumentLists(TFrameLists& args)
{
    Keep(args.ArgNums, spareNums_);
    Keep(args.VarArgNums, spareNums_);
    Keep(args.ArgStrs, spareStrs_);
    Keep(args.VarArgStrs, spareStrs_);
}

namespace {

// A count of locals, or one array size, of a VAR statement. Variable
// numbers are 16 bits wide, so more locals than that cannot be named.
std::int32_t ReadLocalCount(TCodeReader& code, const char* endText, const char* badText)
{
    // Word reports endText when the count cannot be read. Counts from 0 to 0x10000 inclusive are
    // accepted: 65536 slots, numbered 0 through 0xFFFF.
    std::int32_t n = code.Word(endText);
    if (n < 0 || n > 0x10000) Fail(badText, n);
    return n;
}

template <class TList, class TArray>
void ReadLocalArrays(TCodeReader& code, std::unique_ptr<TList>& list, std::vector<std::unique_ptr<TList>>& spare,
                     const char* endText, const char* countText, const char* sizeText, const char* memoryText)
{
    // A missing count reports endText plus 0. A missing size reports its 1-based position, so a
    // missing second size reads endText plus 2.
    const std::string countEnd = std::string(endText) + "0";
    std::int32_t n = ReadLocalCount(code, countEnd.c_str(), countText);
    // The list is created even when n is 0, so a VAR without arrays still leaves the array list
    // present.
    Ensure(list, spare);
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t size;
        if (!code.TryWord(size)) Fail(endText, i + 1);
        if (size < 1 || size > bc::kMaxArraySize) Fail(sizeText, size);
        // An allocation failure becomes a script error naming the size. Arrays already pushed stay
        // in the list.
        try {
            list->push_back(std::make_unique<TArray>(size));
        } catch (const std::bad_alloc&) {
            Fail(memoryText, size);
        } catch (const std::length_error&) {
            Fail(memoryText, size);
        }
    }
}

}  // namespace

// Runs a VAR statement. It reads the counts of local numbers and strings and sizes the frame's
// lists, then, for files of version 200 and later, the count and sizes of local numeric and string
// arrays. A second VAR in the same frame throws before anything is read.
void TKeySrc::RunVar(TInitDatas& rec)
{
    TFrameLists& f = *rec.Frame;
    if (f.HasLocals()) throw EGrammer("VAR文が複数あります");
    std::int32_t nums = ReadLocalCount(code_, "ローカル変数の個数を読み込めない", "ローカル変数の個数が不正です : ");
    std::int32_t strs = ReadLocalCount(code_, "ローカル文字列の個数を読み込めない", "ローカル文字列の個数が不正です : ");
    // Lists of earlier calls' locals are emptied: every element is new.
    Ensure(f.LocalNums, spareNums_).resize(static_cast<std::size_t>(nums));
    Ensure(f.LocalStrs, spareStrs_).resize(static_cast<std::size_t>(strs));
    // Older files carry no array part, but both array lists are still created empty.
    if (fileVersion_ < 200) {
        Ensure(f.LocalNumArrays, spareNumArrayLists_);
        Ensure(f.LocalStrArrays, spareStrArrayLists_);
        return;
    }
    ReadLocalArrays<TUserAryNumList, TInt64Array>(code_, f.LocalNumArrays, spareNumArrayLists_,
                                                   "ローカル変数配列の添字範囲が読み込めない : ",
                                                   "ローカル変数配列の個数が不正です : ",
                                                   "ローカル変数配列の添字範囲が不正です : ",
                                                   "ローカル変数配列を確保できません : ");
    ReadLocalArrays<TUserAryStrList, TStrArray>(code_, f.LocalStrArrays, spareStrArrayLists_,
                                                 "ローカル文字列配列の添字範囲が読み込めない : ",
                                                 "ローカル文字列配列の個数が不正です : ",
                                                 "ローカル文字列配列の添字範囲が不正です : ",
                                                 "ローカル文字列配列を確保できません : ");
}

}  // namespace interpreter
