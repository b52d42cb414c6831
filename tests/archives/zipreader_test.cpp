/*
 * Tests the ZIP central-directory reader on archives built in memory by the archive builder, plus
 * one on disk. Walk opens a reader on the bytes, follows First and Next, and keeps each Current
 * entry together with the final status. Other tests use FindFirst and FindNext, which fill
 * fixed-size records, with helpers that read those records' bounded text fields and convert
 * FILETIME values back to DOS or Unix time. The cases cover field conversion, name encodings,
 * timestamps, Zip64 sizes, locating the directory, and damaged input from truncation and random
 * edits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archives/arcrecord.h"
#include "archives/arclister.h"
#include "archives/zipbuild.h"
#include "archives/zipreader.h"
#include "support/testsupport.h"

namespace {

struct TWalk {
    std::vector<TZipEntry> entries;
    TZipStatus status;
};

// The status is read after the walk ends, so damage found part-way through is reported alongside
// the entries read before it.
TWalk Walk(const std::string& bytes)
{
    TZipDirReader r;
    r.Open(MakeMemorySource(bytes));
    TWalk w;
    for (bool more = r.First(); more; more = r.Next()) w.entries.push_back(r.Current());
    w.status = r.Status();
    return w;
}

std::vector<std::string> Names(const TWalk& w)
{
    std::vector<std::string> names;
    for (const TZipEntry& e : w.entries) names.push_back(e.name);
    return names;
}

// strnlen stops at max, so a field without a terminator is never read past its size.
std::string Text(const char* p, std::size_t max) { return std::string(p, strnlen(p, max)); }

// The reader converts DOS times as local time, so the round trip goes through local time too. The
// date is packed above the time: 0x5A21 and 0x6000 give 0x5A216000.
std::uint32_t DosOf(const FILETIME& utc)
{
    FILETIME local;
    WORD d = 0, t = 0;
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToDosDateTime(&local, &d, &t);
    return (static_cast<std::uint32_t>(d) << 16) | t;
}

std::uint32_t UnixOf(const FILETIME& ft)
{
    // FILETIME counts 100 ns ticks from 1601. Dividing by 10,000,000 gives seconds, and
    // 11644473600 seconds are removed to count from 1970.
    std::uint64_t v = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<std::uint32_t>(v / 10000000ull - 11644473600ull);
}

// Made-by 0x0314 has host 3 in its high byte, which becomes uOSType. Attributes 0x27 read as
// "ASHR-". The deflated member's bytes are never inflated, because only the directory is read.
TEST(ZipReader, RecordFieldsOfEveryKindOfEntry)
{
    TZipMember stored{"a.txt", "hello"};
    stored.versionMadeBy = 0x0314;  // Unix
    stored.externalAttributes = 0x27;  // A, S, H, R
    TZipMember deflated{"dir/b.bin", std::string(100, 'x')};
    deflated.method = 8;
    deflated.compSize = 40;
    deflated.externalAttributes = 0x00;
    TZipMember secret{"s.dat", std::string(30, 'y')};
    secret.flags = 1;
    secret.compSize = 42;  // 12 of them the encryption header
    std::string zip = BuildZip({stored, deflated, secret});

    TZipDirReader r;
    r.Open(MakeMemorySource(zip));
    TIndividualInfo info;
    ASSERT_EQ(r.FindFirst(info), 0);
    EXPECT_EQ(Text(info.szFileName, 513), "a.txt");
    EXPECT_EQ(info.dwOriginalSize, 5u);
    EXPECT_EQ(info.dwCompressedSize, 5u);
    EXPECT_EQ(info.dwCRC, Crc32("hello"));
    EXPECT_EQ(info.uFlag, 0u);
    EXPECT_EQ(info.uOSType, 3u);
    EXPECT_EQ(info.wRatio, 0);
    EXPECT_EQ(info.wDate, 0x5A21);
    EXPECT_EQ(info.wTime, 0x6000);
    EXPECT_EQ(Text(info.szAttribute, 8), "ASHR-");
    EXPECT_EQ(Text(info.szMode, 8), "Stored");
    FILETIME ft;
    ASSERT_TRUE(r.GetWriteTime(ft));
    EXPECT_EQ(DosOf(ft), 0x5A216000u);  // the DOS time read as local time

    ASSERT_EQ(r.FindNext(info), 0);
    EXPECT_EQ(Text(info.szFileName, 513), "dir/b.bin");
    // Compressed size 40 against an original of 100: 600 per mille saved.
    EXPECT_EQ(info.wRatio, 600);  // 60 of 100 bytes saved
    EXPECT_EQ(Text(info.szAttribute, 8), "---W-");
    EXPECT_EQ(Text(info.szMode, 8), "Deflate");

    // The encrypted member declares 42 compressed bytes and is reported as 30 once the 12-byte
    // encryption header is removed; its attribute text ends in G.
    ASSERT_EQ(r.FindNext(info), 0);
    EXPECT_EQ(info.dwCompressedSize, 30u);
    EXPECT_EQ(Text(info.szAttribute, 8), "A--WG");
    // After the last entry FindNext returns -1 and the status is still Ok.
    EXPECT_EQ(r.FindNext(info), -1);
    EXPECT_EQ(r.Status(), TZipStatus::Ok);
}

TEST(ZipReader, MethodTexts)
{
    const std::pair<unsigned, const char*> cases[] = {
        {0, "Stored"},   {1, "Shrunk"},  {2, "Reduce1"}, {5, "Reduce4"},  {6, "Implode"}, {7, "Token"},
        {8, "Deflate"},  {9, "Enh-Def"}, {10, "Imp(PK)"}, {12, "Unk:012"}, {99, "Unk:099"}, {65535, "Unk:655"}};
    // Unknown methods are shown as "Unk:" plus three digits, so 65535 is cut to "Unk:655".
    for (auto [method, text] : cases) EXPECT_EQ(ZipMethodText(method), text) << method;
}

TEST(ZipReader, RatioStaysSaneForOddSizes)
{
    // Results are rounded to the nearest unit: 3 and 2 give 667, not 666. Zero against zero gives
    // 0, and 64-bit sizes in the trillions do not overflow.
    EXPECT_EQ(RatioPerMille(1000, 250), 250);
    EXPECT_EQ(RatioPerMille(3, 1), 333);
    EXPECT_EQ(RatioPerMille(3, 2), 667);
    EXPECT_EQ(RatioPerMille(0, 0), 0);
    EXPECT_EQ(RatioPerMille(4000000000000LL, 1000000000000LL), 250);  // no overflow
    // A "compressed" size larger than the original, and an encrypted one
    // shorter than its own header: no wrap-around, no ratio beyond 1000.
    TZipMember grown{"g", std::string(10, 'a')};
    // A compressed size larger than the original must give ratio 0, not a negative value. An
    // encrypted size of 5, shorter than the 12-byte header, must give 0 compressed bytes and ratio
    // 1000, not a wrapped size.
    grown.compSize = 50;
    TZipMember tiny{"t", std::string(10, 'b')};
    tiny.flags = 1;
    tiny.compSize = 5;
    TZipDirReader r;
    r.Open(MakeMemorySource(BuildZip({grown, tiny})));
    TIndividualInfo info;
    ASSERT_EQ(r.FindFirst(info), 0);
    EXPECT_EQ(info.wRatio, 0);
    ASSERT_EQ(r.FindNext(info), 0);
    EXPECT_EQ(info.dwCompressedSize, 0u);
    EXPECT_EQ(info.wRatio, 1000);
}

TEST(ZipReader, NamesInTheCodePageAndInUtf8)
{
    // Code-page names come through unchanged, with their 0x5C trail bytes intact. A name flagged
    // as UTF-8 (0x800) is converted into code-page bytes and marked utf8Name. UTF-8 bytes without
    // the flag stay as they are, and so do flagged bytes that are not valid UTF-8.
    TZipMember sjis{"\x95\\\x8E\xA6\\\x83\\.txt", "1"};  // 表示\ソ.txt: trail bytes 0x5C
    TZipMember utf8{"\xE6\x97\xA5\xE6\x9C\xAC.txt", "2"};   // 日本.txt in UTF-8
    utf8.flags = 0x800;
    TZipMember rawUtf8{"\xE6\x97\xA5.txt", "3"};  // UTF-8 bytes without the flag stay as they are
    TZipMember badUtf8{"\xFF\xFE.txt", "4"};
    badUtf8.flags = 0x800;
    TWalk w = Walk(BuildZip({sjis, utf8, rawUtf8, badUtf8}));
    ASSERT_EQ(w.status, TZipStatus::Ok);
    EXPECT_EQ(Names(w), (std::vector<std::string>{"\x95\\\x8E\xA6\\\x83\\.txt", "\x93\xFA\x96\x7B.txt",
                                                  "\xE6\x97\xA5.txt", "\xFF\xFE.txt"}));
    EXPECT_TRUE(w.entries[1].utf8Name);
}

TEST(ZipReader, LongNamesAreCutIntoTheRecord)
{
    // The record's name field keeps 256 bytes, while Current() keeps the full 300-byte name.
    std::string name(300, 'n');
    TZipDirReader r;
    r.Open(MakeMemorySource(BuildZip({{name, "x"}})));
    TIndividualInfo info;
    ASSERT_EQ(r.FindFirst(info), 0);
    EXPECT_EQ(Text(info.szFileName, 513), name.substr(0, 256));
    EXPECT_EQ(r.Current().name, name);
    // A double-byte character across the 256th byte is left out whole.
    std::string sjis = std::string(255, 'n') + "\x95\\tail";
    r.Open(MakeMemorySource(BuildZip({{sjis, "x"}})));
    ASSERT_EQ(r.FindFirst(info), 0);
    EXPECT_EQ(Text(info.szFileName, 513), std::string(255, 'n'));
}

TEST(ZipReader, ExtendedTimestampOnlyWhenLongEnough)
{
    // The extended time is used only when flag bit 0 is set and the block really holds four time
    // bytes inside the field. An unknown block before it is skipped. The three entries that fail
    // the rule fall back to the DOS time.
    const std::uint32_t when = 1700000000;  // 2023-11-14
    TZipMember full{"full", "a"};
    full.extra = Le16(0x7875) + Le16(3) + "abc" + ExtTimeBlock(when);  // another block first
    TZipMember noFlag{"noflag", "b"};
    noFlag.extra = ExtTimeBlock(when, 0);
    TZipMember shortBlock{"short", "c"};
    shortBlock.extra = Le16(0x5455) + Le16(1) + "\x01";  // flag without the time
    TZipMember overrun{"overrun", "d"};
    overrun.extra = Le16(0x5455) + Le16(9) + "\x01" + Le32(when);  // claims more than the field holds
    TWalk w = Walk(BuildZip({full, noFlag, shortBlock, overrun}));
    ASSERT_EQ(w.entries.size(), 4u);
    EXPECT_EQ(UnixOf(w.entries[0].writeTime), when);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(DosOf(w.entries[i].writeTime), 0x5A216000u) << w.entries[i].name;
}

TEST(ZipReader, Zip64SizesFromTheExtraField)
{
    TZipMember big{"big", "z"};
    big.size = 0xFFFFFFFF;
    big.compSize = 0xFFFFFFFF;
    // The 0xFFFFFFFF sizes send the reader to extra block 1 with 16 bytes: the original size, then
    // the compressed size. Each is written as low and high halves, so 0x10 and 1 make 0x100000010.
    big.extra = Le16(1) + Le16(16) + Le32(0x00000010) + Le32(1) + Le32(0x00000020) + Le32(1);
    TWalk w = Walk(BuildZip({big}));
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.entries[0].size, 0x100000010ull);
    EXPECT_EQ(w.entries[0].compSize, 0x100000020ull);
    TIndividualInfo info;
    FillIndividualInfo(w.entries[0], info);
    // The 32-bit record cannot hold the Zip64 size, so it is clamped to 0xFFFFFFFF.
    EXPECT_EQ(info.dwOriginalSize, 0xFFFFFFFFu);
}

// The longest comment is 65535 bytes and begins with an end-record signature. The reader must skip
// that false record and use the real one before the comment. Stubs move the directory by 1000 or
// 3000 bytes, with offsets written either from the file's start or from the archive's start.
TEST(ZipReader, FindsTheDirectoryBehindCommentsAndStubs)
{
    std::vector<TZipMember> members = {{"one.txt", "1"}, {"two/", ""}, {"two/three.txt", "333"}};
    const std::vector<std::string> names = {"one.txt", "two/", "two/three.txt"};
    struct TCase {
        const char* what;
        TZipOptions options;
    } cases[] = {
        {"plain", {}},
        {"40,000-byte comment", {std::string(40000, 'c'), "", false}},
        {"longest comment, holding a false end record", {"PK\x05\x06" + std::string(65531, 'c'), "", false}},
        {"self-extractor, offsets in the file", {"", MzStub(3000), false}},
        {"self-extractor, offsets in the archive", {"", MzStub(3000), true}},
        {"stub and comment", {std::string(1000, 'c'), MzStub(1000), true}},
    };
    for (const TCase& c : cases) {
        TWalk w = Walk(BuildZip(members, c.options));
        EXPECT_EQ(w.status, TZipStatus::Ok) << c.what;
        EXPECT_EQ(Names(w), names) << c.what;
    }
    // A stub that is no executable, with offsets counted from the archive,
    // is still found through the directory size.
    TZipOptions odd{"", std::string(500, 'j'), true};
    EXPECT_EQ(Names(Walk(BuildZip(members, odd))), names);
}

TEST(ZipReader, EmptyAndNonArchives)
{
    // An archive with no members is only its 22-byte end record and reads as Ok with no entries.
    // Twenty-one bytes are too few for any end record.
    TWalk empty = Walk(BuildZip({}));
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(empty.status, TZipStatus::Ok);
    EXPECT_EQ(Walk("").status, TZipStatus::NotZip);
    EXPECT_EQ(Walk(std::string(21, 'x')).status, TZipStatus::NotZip);
    EXPECT_EQ(Walk("this is only a text file, nothing more.").status, TZipStatus::NotZip);
    // An end record counting one entry where there is no directory.
    EXPECT_EQ(Walk("PK\x05\x06" + Le16(0) + Le16(0) + Le16(1) + Le16(1) + Le32(46) + Le32(0) + Le16(0)).status,
              TZipStatus::NotZip);

    TZipDirReader closed;
    EXPECT_FALSE(closed.First());
    EXPECT_EQ(closed.Status(), TZipStatus::NotOpen);
    TTempDir dir;
    // Opening a missing path fails.
    EXPECT_FALSE(closed.Open(dir.File("missing.zip")));
}

TEST(ZipReader, TruncationAtEveryOffsetIsACleanError)
{
    TZipMember a{"first.txt", "abc"};
    a.extra = ExtTimeBlock(1600000000);
    a.comment = "entry comment";
    std::string zip = BuildZip({a, {"second/", ""}, {"second/third.bin", "xyz"}}, {"archive comment", "", false});
    const std::vector<std::string> all = {"first.txt", "second/", "second/third.bin"};
    std::size_t dirStart = zip.find("PK\x01\x02");
    std::size_t endPos = zip.rfind("PK\x05\x06");
    // Every prefix must either be rejected or, when the cut falls where it still leaves a usable
    // end record, yield all three entries with status Ok.
    for (std::size_t cut = 0; cut < zip.size(); ++cut) {
        // Cut off the tail: the end record is gone or incomplete.
        TWalk tail = Walk(zip.substr(0, cut));
        EXPECT_TRUE(tail.status == TZipStatus::NotZip || (tail.status == TZipStatus::Ok && Names(tail) == all))
            << "cut at " << cut;
    }
    for (std::size_t cut = dirStart; cut < endPos; ++cut) {
        // Keep the end record but lose the directory's tail: whatever is
        // read is a true prefix of the entries, and a record cut short is
        // reported as damage.
        TWalk w = Walk(zip.substr(0, cut) + zip.substr(endPos));
        std::vector<std::string> names = Names(w);
        ASSERT_LE(names.size(), all.size()) << cut;
        EXPECT_TRUE(std::equal(names.begin(), names.end(), all.begin())) << cut;
        if (names.size() < all.size()) {
            EXPECT_NE(w.status, TZipStatus::Ok) << "cut at " << cut;
        }
    }
}

TEST(ZipReader, FuzzedArchivesNeverReadPastTheData)
{
    std::vector<TZipMember> members;
    for (int i = 0; i < 6; ++i) {
        TZipMember m{"dir" + std::to_string(i) + "/file" + std::to_string(i) + ".txt", std::string(i * 7, 'q')};
        m.extra = ExtTimeBlock(1600000000 + i);
        members.push_back(m);
    }
    const std::string zip = BuildZip(members, {"comment", MzStub(200), false});
    // A fixed seed makes the 3000 rounds repeat exactly. Each round applies 1 to 8 edits:
    // overwrite a byte, set it to 0xFF, erase up to 16 bytes, or insert up to 16.
    std::mt19937 rng(20261213);
    int damaged = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = zip;
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < edits; ++k) {
            std::size_t at = rng() % bytes.size();
            switch (rng() % 4) {
            case 0: bytes[at] = static_cast<char>(rng()); break;
            case 1: bytes[at] = static_cast<char>(0xFF); break;
            case 2: bytes.erase(at, 1 + rng() % 16); break;
            default: bytes.insert(at, std::string(1 + rng() % 16, static_cast<char>(rng()))); break;
            }
            // Keeping at least one byte stops the next rng() % bytes.size() from dividing by zero.
            if (bytes.empty()) bytes = "x";
        }
        TWalk w = Walk(bytes);
        if (w.status == TZipStatus::Damaged) ++damaged;
        // Each record takes at least 46 bytes of the data.
        EXPECT_LE(w.entries.size() * 46, bytes.size()) << "round " << round;
        for (const TZipEntry& e : w.entries) EXPECT_LE(e.name.size(), bytes.size());
    }
    // At least one round must reach the directory records rather than only being rejected
    // outright.
    EXPECT_GT(damaged, 0);  // the mutations did reach the records
}

TEST(ZipReader, ReadsFilesAndKeepsThemReadableByOthers)
{
    TTempDir dir;
    std::string path = dir.File("a.zip");
    WriteBytes(path, BuildZip({{"x.txt", "x"}}));
    TZipDirReader r;
    ASSERT_TRUE(r.Open(path));
    ASSERT_TRUE(r.First());
    // Read access with read-only sharing succeeds only if the reader's open handle asks for
    // nothing beyond reading and allows others to read.
    HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    EXPECT_EQ(r.Current().name, "x.txt");
}

}  // namespace
