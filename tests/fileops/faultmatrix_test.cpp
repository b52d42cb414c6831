// Every operation under every fault and every stop position: whatever
// happens, each source file still exists with its contents or exists whole
// at the target, and no partial or temporary file remains.

#include <gtest/gtest.h>

#include "fileopfixture.h"

namespace {

// kMoveSame and kMoveCross differ only in the volume serials that Prepare assigns.
enum TOp { kCopy, kMoveSame, kMoveCross, kDelete, kAttrDate };
// The first five kinds are injected through the file system. The three stop kinds are requested
// through the sink's pump count, and PlaceFault returns false for them.
enum TFaultKind { kDiskFull, kShortWrite, kReadError, kDeniedOpen, kVanished, kStopFirst, kStopMiddle, kStopLast };

const char* OpName(TOp op)
{
    static const char* names[] = {"copy", "move on one volume", "move across volumes", "delete", "attributes and dates"};
    return names[op];
}
const char* FaultName(TFaultKind f)
{
    static const char* names[] = {"disk full", "short write", "read error", "denied open", "source vanished",
                                  "stop at the first", "stop in the middle", "stop at the last"};
    return names[f];
}

// 200000 bytes exceeds the 65536-byte buffer set in Prepare, so copying needs four reads (65536·3
// = 196608, leaving 3392). The i/251 term breaks the 256-byte period of i*7.
std::string Big()
{
    std::string s(200000, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

const TTree& Fixture()
{
    // The static tree is built once. a.txt collides with the "OLD" file planted at the target.
    static const TTree tree = {
        {"a.txt", std::string(100, 'a')},
        {"big.bin", Big()},
        {"sub\\c.txt", "gamma"},
        {"sub\\empty.txt", ""},
        {"sub\\deep\\d.txt", "delta"},
        {"sub\\deep\\ソ表.txt", "trail bytes"},
    };
    return tree;
}

TFault MakeFault(TFaultOp op, DWORD error, bool shortTransfer = false, bool vanish = false)
{
    TFault f;
    f.op = op;
    // nth 2 lets the first matching call succeed, so the fault lands after the operation has
    // started.
    f.nth = 2;
    f.error = error;
    f.shortTransfer = shortTransfer;
    f.vanish = vanish;
    return f;
}

// The fault of a cell, placed where the operation meets it; false when the
// operation has no such step (the cell still runs and must lose nothing).
bool PlaceFault(TOp op, TFaultKind kind, TFault& f)
{
    // Disk full, short write and read error only have a step to hit when file contents are copied.
    // For the other operations f is still filled in, but the false result makes the caller discard
    // it.
    const bool copies = op == kCopy || op == kMoveCross;
    switch (kind) {
    case kDiskFull: f = MakeFault(opWrite, ERROR_DISK_FULL); return copies;
    case kShortWrite: f = MakeFault(opWrite, 0, true); return copies;
    case kReadError: f = MakeFault(opRead, ERROR_CRC); return copies;
    // Denied open and vanishing hit the first step each operation takes on a file: opening for
    // read, the move, the delete, or setting attributes or times.
    case kDeniedOpen:
        if (copies) f = MakeFault(opOpenRead, ERROR_ACCESS_DENIED);
        else if (op == kMoveSame) f = MakeFault(opMove, ERROR_ACCESS_DENIED);
        else if (op == kDelete) f = MakeFault(opDeleteFile, ERROR_ACCESS_DENIED);
        else f = MakeFault(opSetAttributes, ERROR_ACCESS_DENIED);
        return true;
    case kVanished:
        if (copies) f = MakeFault(opOpenRead, 0, false, true);
        else if (op == kMoveSame) f = MakeFault(opMove, 0, false, true);
        else if (op == kDelete) f = MakeFault(opDeleteFile, 0, false, true);
        else f = MakeFault(opSetTimes, 0, false, true);
        return true;
    default: return false;
    }
}

struct TCell {
    TOp op;
    TFaultKind fault;
    bool abortAnswers;  // every prompt answered with abort instead of skip
};

class FaultMatrix : public ::testing::TestWithParam<TCell> {};

TFileOpMode ModeOf(TOp op)
{
    return op == kCopy ? fmCopy : op == kDelete ? fmDelete : op == kAttrDate ? fmAttrDate : fmMove;
}

void Prepare(TEngineRig& rig, TOp op, bool abortAnswers)
{
    Plant(rig.src, Fixture());
    Plant(rig.dst, {{"a.txt", "OLD"}});
    // 65536 bytes forces big.bin through several chunks.
    rig.shared.buffer.SetSize(65536);
    // Different serials on the two roots make the engine treat the move as crossing volumes.
    if (op == kMoveCross) {
        rig.fs.serials[rig.src] = 0x1111;
        rig.fs.serials[rig.dst] = 0x2222;
    }
    // The same-file and attribute-check answers stay fixed. The copy-error, failure and
    // date-change answers switch with abortAnswers.
    rig.prompts.defaults[pkSameFile] = {4, false};
    rig.prompts.defaults[pkCheckAttr] = {7, false};
    rig.prompts.defaults[pkCopyError] = {abortAnswers ? 1 : 5, false};
    rig.prompts.defaults[pkFailure] = {abortAnswers ? 3 : 5, false};
    rig.prompts.defaults[pkDateChange] = {abortAnswers ? 1 : 5, false};
}

TFileOpOpt OptionsOf(TOp op)
{
    TFileOpOpt opt;
    if (op == kAttrDate) {
        opt.AttrDate.ChangeAttr = opt.AttrDate.ChangeDate = opt.AttrDate.SubDirs = true;
        opt.AttrDate.NewAttr = FILE_ATTRIBUTE_ARCHIVE;
        opt.AttrDate.WriteTime = 40000.5;
    }
    return opt;
}

std::vector<std::string> ListOf(const TEngineRig& rig)
{
    return {rig.S("a.txt"), rig.S("big.bin"), rig.S("sub")};
}

TEST_P(FaultMatrix, NothingIsLost)
{
    const TCell cell = GetParam();
    SCOPED_TRACE(std::string(OpName(cell.op)) + ", " + FaultName(cell.fault) +
                 (cell.abortAnswers ? ", answered abort" : ", answered skip"));

    int stopAt = 0;
    // A dry run without faults counts the pumps. With 10 pumps, for example, the stops fall at 1,
    // 5 and 10. More than 2 pumps ensures the last stop differs from the first.
    if (cell.fault >= kStopFirst) {
        // Where the stop positions lie: the pumps of an undisturbed run.
        TEngineRig dry;
        Prepare(dry, cell.op, cell.abortAnswers);
        dry.Run(ModeOf(cell.op), ListOf(dry), OptionsOf(cell.op));
        ASSERT_GT(dry.sink.pumps, 2);
        stopAt = cell.fault == kStopFirst ? 1 : cell.fault == kStopMiddle ? dry.sink.pumps / 2 : dry.sink.pumps;
    }

    TEngineRig rig;
    Prepare(rig, cell.op, cell.abortAnswers);
    TFault fault;
    const bool applies = PlaceFault(cell.op, cell.fault, fault);
    if (applies) rig.fs.faults.push_back(fault);
    rig.sink.stopAtPump = stopAt;
    const TFileOpResult result = rig.Run(ModeOf(cell.op), ListOf(rig), OptionsOf(cell.op));

    if (applies) {
        // calls counts every call of the op, so reaching nth proves the fault's call actually
        // happened.
        EXPECT_GE(rig.fs.calls[fault.op], fault.nth) << "the fault was never met";
    }
    if (stopAt) {
        EXPECT_NE(result.kind, TFileOpResult::Done);
    }
    // Whatever the fault, the run must report exactly one outcome.
    EXPECT_EQ(rig.sink.outcomes.size(), 1u);

    const TTree srcNow = Snapshot(rig.src), dstNow = Snapshot(rig.dst);
    for (const auto& [rel, bytes] : Fixture()) {
        SCOPED_TRACE(rel);
        // Only the first path that a fault removed is excused from being found.
        const bool vanished = !rig.fs.vanished.empty() && rig.fs.vanished.front() == rig.S(rel);
        const auto s = srcNow.find(rel), d = dstNow.find(rel);
        const bool atSource = s != srcNow.end() && s->second == bytes;
        const bool atTarget = d != dstNow.end() && d->second == bytes;
        // Copy and attribute runs must leave the source intact. A move must leave each file whole
        // at the source or at the target. A delete may remove a file but never alter it.
        switch (cell.op) {
        case kCopy:
        case kAttrDate: EXPECT_TRUE(atSource || vanished); break;
        case kMoveSame:
        case kMoveCross: EXPECT_TRUE(atSource || atTarget || vanished); break;
        case kDelete: EXPECT_TRUE(atSource || s == srcNow.end()); break;
        }
        if (s != srcNow.end()) {
            EXPECT_EQ(s->second, bytes) << "a source was changed";
        }
    }
    // Every target file must be either a whole fixture copy or the untouched planted "OLD" a.txt.
    for (const auto& [rel, bytes] : dstNow) {
        SCOPED_TRACE(rel);
        const auto f = Fixture().find(rel);
        const bool whole = f != Fixture().end() && f->second == bytes;
        EXPECT_TRUE(whole || (rel == "a.txt" && bytes == "OLD")) << "partial target: " << bytes.size() << " bytes";
    }
    EXPECT_FALSE(HasTemporary(rig.temp.Path()));
}

std::vector<TCell> AllCells()
{
    std::vector<TCell> cells;
    // 5 operations × 8 kinds × 2 answer styles give 80 cells.
    for (TOp op : {kCopy, kMoveSame, kMoveCross, kDelete, kAttrDate})
        for (int f = kDiskFull; f <= kStopLast; ++f)
            for (bool abortAnswers : {false, true}) cells.push_back({op, static_cast<TFaultKind>(f), abortAnswers});
    return cells;
}

std::string CellName(const ::testing::TestParamInfo<TCell>& info)
{
    // These arrays must follow the enum order. A name looks like "MoveCross_DiskFull_Abort".
    static const char* ops[] = {"Copy", "MoveSame", "MoveCross", "Delete", "AttrDate"};
    static const char* faults[] = {"DiskFull", "ShortWrite", "ReadError", "DeniedOpen", "Vanished",
                                   "StopFirst", "StopMiddle", "StopLast"};
    return std::string(ops[info.param.op]) + "_" + faults[info.param.fault] + (info.param.abortAnswers ? "_Abort" : "_Skip");
}

INSTANTIATE_TEST_SUITE_P(EveryCell, FaultMatrix, ::testing::ValuesIn(AllCells()), CellName);

}  // namespace
