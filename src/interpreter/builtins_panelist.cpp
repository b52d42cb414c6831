// Questions about the entries a pane lists: one field of an entry of
// window 1 or 2, and the search of the active pane's names from an entry
// onwards, round the list.
#include <cpuid.h>

#include <cstdint>

#include "interpreter/decoded.h"
#include "interpreter/keysrc.h"
#include "panes/entrytext.h"
#include "panes/paneops.h"
#include "platform/format.h"
#include "platform/orumask.h"

namespace interpreter {

namespace {

// Scripts walk a pane's entries in order, and a sorted pane's entries lie
// scattered in memory: waiting for each one from main memory costs more
// than the rest of the builtin. So the entry after next is fetched ahead,
// and the next one's name, whose entry was fetched by the call before.
// The processor's prefetch instruction came with SSE, so it is used only
// where the processor has it.
bool CanPrefetch()
{
    static const bool can = [] {
        unsigned a, b, c, d;
        return __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE) != 0;
    }();
    return can;
}

void Prefetch(const void* p) { asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p))); }

void PrefetchFollowing(const TPaneOps& pane, int index)
{
    // A fetch from main memory takes longer than one call of the builtin.
    constexpr int kNameAhead = 2, kEntryAhead = 4;
    if (index > INT32_MAX - kEntryAhead || !CanPrefetch()) return;
    if (const TFileInfo* next = pane.EntryAt(index + kNameAhead)) Prefetch(next->FileName().data());
    if (const TFileInfo* later = pane.EntryAt(index + kEntryAhead)) Prefetch(&later->FileName());
}

template <TEntryField Field>
void GetListField(TKeySrc& vtl, int window, const TVarRef& target, std::int32_t index, TInitDatas& rec)
{
    const TPaneOps& pane = vtl.Host().Panes().Pane(window);
    const TFileInfo* entry = pane.EntryAt(index);
    if (!entry) throw EGrammer("インデックスが不正です : " + IntToStr(index));
    PrefetchFollowing(pane, index);
    // A name goes straight into the variable's own memory.
    if constexpr (Field == TEntryField::FileName)
        vtl.AssignStrVar(target, entry->FileName(), rec);
    else
        vtl.WriteStrVar(target, EntryFieldText(*entry, Field), rec);
}

// The window is checked before the index is looked at.
template <TEntryField Field>
void GetList(TKeySrc& vtl, TInitDatas& rec)
{
    const int window = vtl.ReadPaneWindow(rec);
    TVarRef target = vtl.ReadStrRef(rec);
    const int index = vtl.ReadInt(rec);
    GetListField<Field>(vtl, window, target, index, rec);
}

enum class TFindKind { Regular, Fuzzy, MaskExact, MaskText };

// Direction 1 walks backwards, anything else forwards; -1 when the walk
// comes back to the start without a match.
template <TFindKind Kind>
void FileFind(TKeySrc& vtl, TInitDatas& rec)
{
    TVarRef target = vtl.ReadNumRef(rec);
    const std::string pattern = vtl.ReadStr(rec);
    const int start = vtl.ReadInt(rec);
    const bool backwards = vtl.ReadNum(rec) == 1;
    TPaneOps& pane = vtl.Host().Panes().ActivePane();
    const int count = pane.EntryCount();
    if (start < 0 || start >= count) throw EGrammer("インデックスが範囲外です : " + IntToStr(start));

    constexpr bool regular = Kind == TFindKind::Regular || Kind == TFindKind::Fuzzy;
    TAWKStr& matcher = vtl.Matcher();
    if constexpr (regular) {
        try {
            matcher.SetPattern(pattern);
        } catch (const EAWKStrError& e) {
            throw EGrammer(e.what());
        }
        matcher.SetFuzzy(Kind == TFindKind::Fuzzy);
    }
    auto matches = [&](const std::string& name) {
        if constexpr (regular) {
            const TAWKMatch m = matcher.Match(name);
            rec.RStart = m.start;
            rec.RLength = m.length;
            return m.Found();
        } else {
            try {
                return MatchMask(name, pattern, Kind == TFindKind::MaskExact);
            } catch (const EOruMatchError&) {
                return false;  // a malformed mask matches nothing
            }
        }
    };
    int found = -1;
    int i = start;
    do {
        if (matches(pane.EntryAt(i)->FileName())) {
            found = i;
            break;
        }
        i = backwards ? (i == 0 ? count - 1 : i - 1) : (i + 1 == count ? 0 : i + 1);
    } while (i != start);
    vtl.WriteNumVar(target, rec, found);
}

void Register(TDispatchTables& t)
{
    using enum TEntryField;
    t.SetProcedure(ProcId("GetListFILENAME"), GetList<FileName>);
    t.SetProcedure(ProcId("GetListSFILENAME"), GetList<ShortName>);
    t.SetProcedure(ProcId("GetListATTR"), GetList<Attr>);
    t.SetProcedure(ProcId("GetListATTRC"), GetList<AttrC>);
    t.SetProcedure(ProcId("GetListCRDATETIME"), GetList<CrDateTime>);
    t.SetProcedure(ProcId("GetListLWDATETIME"), GetList<LwDateTime>);
    t.SetProcedure(ProcId("GetListACDATETIME"), GetList<AcDateTime>);
    t.SetProcedure(ProcId("GetListFILETYPE"), GetList<FileType>);
    t.SetProcedure(ProcId("FileFindStr"), FileFind<TFindKind::Regular>);
    t.SetProcedure(ProcId("FileFindText"), FileFind<TFindKind::Fuzzy>);
    t.SetProcedure(ProcId("FileFindMaskStr"), FileFind<TFindKind::MaskExact>);
    t.SetProcedure(ProcId("FileFindMaskText"), FileFind<TFindKind::MaskText>);
}

const TBuiltinFamilyRegistration family(Register);

}  // namespace

TDGetListFn DecodableGetList(std::int32_t id, TDProcedureFn fn)
{
    using enum TEntryField;
    switch (id) {
    case ProcId("GetListFILENAME"): return fn == GetList<FileName> ? GetListField<FileName> : nullptr;
    case ProcId("GetListSFILENAME"): return fn == GetList<ShortName> ? GetListField<ShortName> : nullptr;
    case ProcId("GetListATTR"): return fn == GetList<Attr> ? GetListField<Attr> : nullptr;
    case ProcId("GetListATTRC"): return fn == GetList<AttrC> ? GetListField<AttrC> : nullptr;
    case ProcId("GetListCRDATETIME"): return fn == GetList<CrDateTime> ? GetListField<CrDateTime> : nullptr;
    case ProcId("GetListLWDATETIME"): return fn == GetList<LwDateTime> ? GetListField<LwDateTime> : nullptr;
    case ProcId("GetListACDATETIME"): return fn == GetList<AcDateTime> ? GetListField<AcDateTime> : nullptr;
    case ProcId("GetListFILETYPE"): return fn == GetList<FileType> ? GetListField<FileType> : nullptr;
    }
    return nullptr;
}

}  // namespace interpreter
