/*
 * Drives the plug-in host against double plug-ins copied from the test program's folder. It covers
 * searching a given folder or the one named in the registry, loading every depth through an import
 * plug-in, the order in which candidates are tried, native BMP decoding, the retry past a 128-byte
 * header, and listing and extracting archive entries. The doubles log their calls and give broken
 * answers on request, both through environment variables that the fixture sets and clears. Each
 * test can therefore check what the host asked as well as how it copes with bad answers.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "imageplugins/picturebuild.h"
#include "imageplugins/spis.h"
#include "support/testsupport.h"

namespace {

// The doubles sit in a spidoubles subfolder next to the test program.
std::string DoublesDir() { return TestProgramDir() + "spidoubles\\"; }

// A folder of plug-ins copied from the doubles, a call log, and the
// hostile switch reset afterwards.
class SpiHost : public ::testing::Test {
protected:
    // These are declared before log_, so work_ already exists when log_ is built from it.
    TTempDir plugins_, work_;
    std::string log_ = work_.File("calls.log");

    void SetUp() override { SetEnvironmentVariableA("VELK_SPIDOUBLE_LOG", log_.c_str()); }
    // Both variables are removed so that neither a hostile setting nor the log path carries into
    // the next test.
    void TearDown() override
    {
        SetEnvironmentVariableA("VELK_SPIDOUBLE_LOG", nullptr);
        SetEnvironmentVariableA("VELK_SPIDOUBLE_HOSTILE", nullptr);
    }
    // Passing FALSE as the last argument lets a copy overwrite a file of the same name.
    void Install(const std::string& dbl, const std::string& as) const
    {
        ASSERT_TRUE(CopyFileA((DoublesDir() + dbl).c_str(), plugins_.File(as).c_str(), FALSE)) << dbl;
    }
    std::string Mask() const { return plugins_.File("*.spi"); }
    // A log that is absent reads as empty, so a cleared log with no calls compares equal to an
    // empty string.
    std::string Log() const { return PathExists(log_) ? ReadBytes(log_) : std::string(); }
    void ClearLog() const { DeleteFileA(log_.c_str()); }
    static void Hostile(int n) { SetEnvironmentVariableA("VELK_SPIDOUBLE_HOSTILE", std::to_string(n).c_str()); }
    std::string WritePicture(const std::string& name, const std::string& bytes) const
    {
        WriteBytes(work_.File(name), bytes);
        return work_.File(name);
    }
};

void ExpectPattern(const TNkDIB& dib, int bits, int width, int height)
{
    ASSERT_EQ(dib.Width(), width);
    ASSERT_EQ(dib.Height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(dib.Pixel(x, y), ExpectedPixel(bits, x, y)) << x << "," << y;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The tail is compared without regard to case, so the check passes however the path is cased.
    return s.size() >= tail.size() && lstrcmpiA(s.substr(s.size() - tail.size()).c_str(), tail.c_str()) == 0;
}

TEST_F(SpiHost, SearchLoadsPluginsAndSkipsTheRest)
{
    Install("spidouble_a.spi", "a.spi");
    Install("spidouble_am.spi", "am.spi");
    Install("spidouble_noinfo.spi", "noinfo.spi");
    // The file is named .spi but is not a library, so the search must skip it.
    WriteBytes(plugins_.File("text.spi"), "not a library at all");
    TSPIs spis;
    std::vector<std::string> offered, registered;
    spis.OnSearch = [&](TSPI& spi, bool& accept) {
        offered.push_back(spi.APIVersion());
        // Only import plug-ins are accepted. Every plug-in offered to OnSearch is recorded,
        // whether accepted or not.
        accept = dynamic_cast<TInSPI*>(&spi) != nullptr;
    };
    spis.OnPictureRegister = [&](TInSPI&, const std::string& ext, const std::string& desc) {
        registered.push_back(ext + "=" + desc);
    };
    spis.Search(Mask());
    ASSERT_EQ(spis.Count(), 1u);
    EXPECT_EQ(offered.size(), 2u);  // the import and the archive plug-in
    TSPI& a = spis.Item(0);
    EXPECT_EQ(a.APIVersion(), "00IN");
    EXPECT_EQ(a.PluginName(), "VPIC double A");
    EXPECT_EQ(a.Masks(), std::vector<std::string>{"*.vpc"});
    EXPECT_EQ(a.Descriptions(), std::vector<std::string>{"VPIC picture"});
    EXPECT_EQ(registered, std::vector<std::string>{"vpc=VPIC picture"});
    // The same file found again under the same path is not loaded twice.
    spis.Search(Mask());
    EXPECT_EQ(spis.Count(), 1u);
    spis.Clear();
    EXPECT_EQ(spis.Count(), 0u);

    // A library without plug-in information gives ESPIInvalidSPI. A file that is not a library, or
    // that does not exist, gives ESPIFOpenErrorSPI.
    EXPECT_THROW(TSPI::Load(plugins_.File("noinfo.spi")), ESPIInvalidSPI);
    EXPECT_THROW(TSPI::Load(plugins_.File("text.spi")), ESPIFOpenErrorSPI);
    EXPECT_THROW(TSPI::Load(plugins_.File("missing.spi")), ESPIFOpenErrorSPI);
    // Never by a bare name (which would be searched for, current folder
    // included).
    EXPECT_THROW(TSPI::Load("a.spi"), ESPIFOpenErrorSPI);
    // The archive double loads as a TAmSPI.
    EXPECT_TRUE(dynamic_cast<TAmSPI*>(TSPI::Load(plugins_.File("am.spi")).get()));
}

// Without a folder in the mask the user's plug-in folder named in the
// registry is searched (and a missing key is no error).
TEST_F(SpiHost, MaskWithoutFolderSearchesTheRegisteredFolder)
{
    Install("spidouble_b.spi", "b.spi");
    const char* key = "Software\\Kantoro\\Susie\\Plug-in";
    // The key is deleted first so that the first search runs with it absent.
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
    {
        TSPIs spis;
        spis.SearchOptions = spsSusieDir;
        spis.Search("*.spi");
        EXPECT_EQ(spis.Count(), 0u);
    }
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr), ERROR_SUCCESS);
    std::string dir = plugins_.Path() + "\\";
    // The length includes the terminating zero of the REG_SZ string.
    RegSetValueExA(h, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()), static_cast<DWORD>(dir.size() + 1));
    RegCloseKey(h);
    TSPIs spis;
    spis.SearchOptions = spsSusieDir;
    spis.Search("*.spi");
    // The key is removed before the asserts, so a failure never leaves it behind.
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
    ASSERT_EQ(spis.Count(), 1u);
    EXPECT_EQ(spis.Item(0).PluginName(), "VPIC double B");
    EXPECT_TRUE(EndsWith(spis.Item(0).FileName(), "\\b.spi")) << spis.Item(0).FileName();
}

TEST_F(SpiHost, OnlyOneRegistryAtATime)
{
    TSPIs first;
    try {
        // The second TSPIs must throw from its constructor while the first is still alive.
        TSPIs second;
        FAIL() << "second registry created";
    } catch (const ESPIDupCreateSPIs& e) {
        EXPECT_STREQ(e.what(), "TSPIs は複数生成できません");
    }
}

TEST_F(SpiHost, EveryDepthThroughAPlugin)
{
    Install("spidouble_a.spi", "a.spi");
    TSPIs spis;
    spis.Search(Mask());
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        for (bool topDown : {false, true}) {
            // The file is rewritten each round under the same name. A width of 11 pads the rows at
            // every depth; at 8 bits, for example, 11 bytes become 12.
            std::string path = WritePicture("pic.vpc", MakeTestPicture(bits, 11, 5, topDown).Vpic());
            TLoadedPicture pic = spis.LoadFromFile(path);
            ExpectPattern(pic.dib, bits, 11, 5);
            EXPECT_EQ(pic.info, "decoded by A");
            EXPECT_TRUE(EndsWith(pic.pluginFile, "a.spi")) << pic.pluginFile;
        }
    }
}

TEST_F(SpiHost, CandidateOrderAndNativeBmp)
{
    // Item 0 must be double A, and the x.other case below relies on that.
    Install("spidouble_a.spi", "1a.spi");
    Install("spidouble_b.spi", "2b.spi");
    TSPIs spis;
    spis.Search(Mask());
    ASSERT_EQ(spis.Count(), 2u);
    ASSERT_EQ(spis.Item(0).PluginName(), "VPIC double A");
    std::string vpic = MakeTestPicture(8, 4, 4).Vpic();
    // The plug-in whose mask has the file's extension goes first.
    EXPECT_EQ(spis.LoadFromFile(WritePicture("x.vpb", vpic)).info, "decoded by B");
    EXPECT_EQ(spis.LoadFromFile(WritePicture("x.vpc", vpic)).info, "decoded by A");
    // No mask matches .other, so the first plug-in, A, decodes it.
    EXPECT_EQ(spis.LoadFromFile(WritePicture("x.other", vpic)).info, "decoded by A");
    // A BMP file is decoded natively without asking any plug-in.
    ClearLog();
    // The BMP bytes come from a round trip through ToBmpFile and FromBmpFile. The empty log
    // afterwards shows that no plug-in was called.
    TLoadedPicture bmp = spis.LoadFromFile(WritePicture("x.bmp", TNkDIB::FromBmpFile(
        [&] {
            TTestPicture p = MakeTestPicture(24, 3, 2);
            TNkDIB d = TNkDIB::FromPacked(p.Packed().data(), p.Packed().size());
            return d.ToBmpFile();
        }()).ToBmpFile()));
    ExpectPattern(bmp.dib, 24, 3, 2);
    EXPECT_TRUE(bmp.pluginFile.empty());
    EXPECT_EQ(Log(), "");
    // Short data reaches IsSupported zero-padded to 2,048 bytes (the
    // double counts the nonzero bytes among all 2,048).
    ClearLog();
    std::string shortData = "VPIC\x01\x02\x03";
    EXPECT_THROW(spis.LoadFromMemory(shortData, "s.vpc"), EInvalidGraphic);
    // The 7 is the length of shortData: all seven bytes are nonzero and the padding adds none.
    EXPECT_NE(Log().find("A IsSupported s.vpc 7\r\n"), std::string::npos) << Log();
    // Not a picture for anyone.
    try {
        spis.LoadFromMemory(std::string(300, 'z'), "z.vpc");
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "認識できない画像形式です");
        EXPECT_EQ(e.Code(), 16);
    }
    // A missing file shows up as EInvalidGraphic, not as a plug-in error.
    EXPECT_THROW(spis.LoadFromFile(work_.File("missing.vpc")), EInvalidGraphic);
}

TEST_F(SpiHost, HeaderOf128BytesIsSkippedOnRetry)
{
    Install("spidouble_a.spi", "a.spi");
    TSPIs spis;
    spis.Search(Mask());
    // 128 filler bytes sit ahead of the VPIC data. With HeaderRetry on, the host tries again past
    // them; with it off, the load fails.
    std::string data = std::string(128, 'h') + MakeTestPicture(4, 6, 3).Vpic();
    ExpectPattern(spis.LoadFromMemory(data, "p.vpc").dib, 4, 6, 3);
    spis.HeaderRetry = false;
    EXPECT_THROW(spis.LoadFromMemory(data, "p.vpc"), EInvalidGraphic);
}

TEST_F(SpiHost, MissingGetPictureIsAnErrorNotACrash)
{
    Install("spidouble_nopicture.spi", "n.spi");
    TSPIs spis;
    spis.Search(Mask());
    ASSERT_EQ(spis.Count(), 1u);
    // The host must report the missing GetPicture as ESPIInvalidAPI instead of calling through it.
    EXPECT_THROW(spis.LoadFromMemory(MakeTestPicture(8, 2, 2).Vpic(), "p.vpn"), ESPIInvalidAPI);
}

// Broken answers of a plug-in: an error with a code, never a read past
// the blocks it handed out.
TEST_F(SpiHost, HostileAnswersAreRefused)
{
    Install("spidouble_a.spi", "a.spi");
    TSPIs spis;
    spis.Search(Mask());
    struct TCase {
        int hostile, code;
        // hostile selects the double's broken answer, code is the expected exception code, and
        // bits is the depth of the picture offered.
        int bits;
    } cases[] = {
        {1, 18, 8}, {2, 18, 8}, {3, 18, 8}, {3, 18, 24}, {4, 18, 8}, {5, 18, 32}, {6, 18, 8},
        {7, 18, 8}, {8, 31, 8}, {9, 18, 8}, {10, 18, 8}, {11, 18, 8},
    };
    // This is the clean picture for the final check, once hostile answers are off.
    std::string data = MakeTestPicture(8, 5, 5).Vpic();
    for (auto& c : cases) {
        Hostile(c.hostile);
        try {
            // Each case offers a fresh picture at its own depth, so answer 3 is tried at both 8
            // and 24 bits.
            spis.LoadFromMemory(MakeTestPicture(c.bits, 5, 5).Vpic(), "p.vpc");
            ADD_FAILURE() << "hostile " << c.hostile << " accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Code(), c.code) << "hostile " << c.hostile;
        }
    }
    Hostile(0);
    ExpectPattern(spis.LoadFromMemory(data, "p.vpc").dib, 8, 5, 5);
}

TEST_F(SpiHost, UnterminatedTextsAreCut)
{
    Install("spidouble_a.spi", "a.spi");
    Hostile(12);
    TSPIs spis;
    spis.Search(Mask());
    ASSERT_EQ(spis.Count(), 1u);
    // Every item is 255 'X' without a zero: cut at the buffer; the version
    // is unknown, so it stays a plain plug-in.
    EXPECT_EQ(spis.Item(0).APIVersion(), std::string(255, 'X'));
    EXPECT_EQ(spis.Item(0).PluginName(), std::string(255, 'X'));
    EXPECT_FALSE(dynamic_cast<TInSPI*>(&spis.Item(0)));
    spis.Clear();
    Hostile(0);
    spis.Search(Mask());
    // The information text without its zero ends at its block.
    Hostile(12);
    // The search is redone with hostile answers off so the plug-in registers normally. The switch
    // is then set again for the loading call alone.
    TLoadedPicture pic = spis.LoadFromMemory(MakeTestPicture(8, 2, 2).Vpic(), "p.vpc");
    EXPECT_EQ(pic.info.substr(0, 12), "decoded by A");
    // The cut text must end within the information block, which holds it to 64 bytes at most.
    EXPECT_LE(pic.info.size(), 64u);
}

TEST_F(SpiHost, ZeroDensitiesAreReportedAndLaidOutSafely)
{
    Install("spidouble_a.spi", "a.spi");
    Hostile(13);
    TSPIs spis;
    spis.Search(Mask());
    TLoadedPicture pic = spis.LoadFromMemory(MakeTestPicture(24, 40, 20).Vpic(), "p.vpc");
    EXPECT_EQ(pic.xDensity, 0);
    EXPECT_EQ(pic.yDensity, 0);
    // Densities of 0 count as square pixels, so a 40×20 picture in mode 1 fits a 10×10 area as
    // 10×5.
    TPictureLayout l = ComputePictureLayout(1, pic.dib.Width(), pic.dib.Height(), pic.xDensity, pic.yDensity, 10, 10);
    EXPECT_EQ(l.width, 10);
    EXPECT_EQ(l.height, 5);
}

TEST(SpiPic, SquarePixelOverride)
{
    // The five cases mark the edges of the rule: an upper-case extension and an empty field pass,
    // while a colon before /XSS/, a missing leading slash or another extension fail.
    EXPECT_TRUE(PicHasSquarePixels("a.PIC", "/MM/XX/XSS/:rest"));
    EXPECT_TRUE(PicHasSquarePixels("a.pic", "/MM//XSS/"));
    EXPECT_FALSE(PicHasSquarePixels("a.pic", "/MM/:/XSS/"));
    EXPECT_FALSE(PicHasSquarePixels("a.pic", "MM/XSS/"));
    EXPECT_FALSE(PicHasSquarePixels("a.mag", "/MM//XSS/"));
}

// A container of the archive double: magic, count, then per entry a
// 32-byte name, a 32-bit size and the bytes.
std::string Varc(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The count and sizes are appended as raw 32-bit values in the machine's byte order.
    std::string out = "VARC";
    std::uint32_t n = static_cast<std::uint32_t>(entries.size());
    out.append(reinterpret_cast<const char*>(&n), 4);
    for (auto& [name, bytes] : entries) {
        std::string field = name;
        // Names longer than 32 bytes are cut, and shorter ones are padded with zeros.
        field.resize(32, '\0');
        std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
        out += field;
        out.append(reinterpret_cast<const char*>(&size), 4);
        out += bytes;
    }
    return out;
}

class SpiArchive : public SpiHost {
protected:
    std::string archive_;
    void SetUp() override
    {
        SpiHost::SetUp();
        TTestPicture bmp = MakeTestPicture(24, 3, 3);
        // There are three entries: a VPIC picture, a BMP file under a folder path, and a 4-byte
        // text that no picture plug-in can read.
        archive_ = WritePicture("pics.var", Varc({{"one.vpc", MakeTestPicture(8, 4, 2).Vpic()},
                                                  {"sub/two.bmp", TNkDIB::FromPacked(bmp.Packed().data(),
                                                                                     bmp.Packed().size()).ToBmpFile()},
                                                  {"three.txt", "text"}}));
        Install("spidouble_a.spi", "a.spi");
        Install("spidouble_am.spi", "am.spi");
    }
};

TEST_F(SpiArchive, ListsAndLoadsEntries)
{
    TSPIs spis;
    spis.Search(Mask());
    TAmSPIs ams;
    // Asking for an entry before any archive is open throws instead of indexing an empty list.
    EXPECT_THROW(ams.File(0), EAmSPIError);
    ams.Search(Mask());
    ASSERT_EQ(ams.Count(), 1u);
    ASSERT_EQ(ams.OpenArchive(archive_), 0);
    ASSERT_EQ(ams.FileCount(), 3u);
    EXPECT_EQ(ams.File(0).name, "one.vpc");
    EXPECT_EQ(ams.File(1).name, "sub/two.bmp");
    EXPECT_EQ(ams.File(2).size, 4u);
    try {
        ams.File(3);
        FAIL();
    } catch (const EAmSPIError& e) {
        EXPECT_STREQ(e.what(), "Out of Index");
    }
    ExpectPattern(ams.LoadEntry(spis, archive_, "one.vpc").dib, 8, 4, 2);
    // An empty name together with the entry's position selects the entry by its position.
    ExpectPattern(ams.LoadEntry(spis, archive_, "", static_cast<long>(ams.File(1).position)).dib, 24, 3, 3);
    EXPECT_EQ(ams.LoadEntryBytes(archive_, "three.txt"), "text");
    // three.txt extracts as bytes, but no plug-in decodes it as a picture.
    EXPECT_THROW(ams.LoadEntry(spis, archive_, "three.txt"), EInvalidGraphic);
    EXPECT_THROW(ams.LoadEntryBytes(archive_, "none.vpc"), EAmGetInfo);
    // Not an archive, or no file: no plug-in.
    std::string plain = WritePicture("plain.var", "nothing");
    // OpenArchive answers -1 when no archive plug-in claims the file, and the entry list is
    // emptied.
    EXPECT_EQ(ams.OpenArchive(plain), -1);
    EXPECT_EQ(ams.FileCount(), 0u);
    EXPECT_EQ(ams.OpenArchive(work_.File("missing.var")), -1);
    EXPECT_THROW(ams.LoadEntryBytes(plain, "one.vpc"), EAmNotMatch);
}

TEST_F(SpiArchive, HostileAnswersStayInsideTheirBlocks)
{
    TAmSPIs ams;
    ams.Search(Mask());
    // An entry array without its end mark ends at its block.
    Hostile(20);
    // Even without the end mark, the host must find exactly 3 entries.
    ASSERT_EQ(ams.OpenArchive(archive_), 0);
    EXPECT_EQ(ams.FileCount(), 3u);
    // Names filling their fields are cut there.
    Hostile(21);
    ASSERT_EQ(ams.OpenArchive(archive_), 0);
    ASSERT_EQ(ams.FileCount(), 3u);
    // The expected name is 200 'P' followed by 200 'N', the contents of the filled fields with
    // nothing read past them.
    EXPECT_EQ(ams.File(0).name, std::string(200, 'P') + std::string(200, 'N'));
    Hostile(22);
    EXPECT_THROW(ams.LoadEntryBytes(archive_, "one.vpc"), EAmGetPicture);
    Hostile(23);
    try {
        ams.LoadEntryBytes(archive_, "one.vpc");
        FAIL();
    } catch (const EAmGetPicture& e) {
        EXPECT_STREQ(e.what(), "絵を取得できない");
    }
    // An answer of 2 is a failure, at both offsets...
    Hostile(24);
    EXPECT_EQ(ams.OpenArchive(archive_), 1);
    // The log shows the second try, at offset 128, after the first answer of 2.
    EXPECT_NE(Log().find("M GetArchiveInfo 128 0"), std::string::npos);
}

TEST_F(SpiArchive, LhasadAnswerOf2CountsAsSuccess)
{
    DeleteFileA(plugins_.File("am.spi").c_str());
    // The same double installed as LHASAD.SPI, where an answer of 2 must count as success.
    Install("spidouble_am.spi", "LHASAD.SPI");
    TAmSPIs ams;
    ams.Search(Mask());
    Hostile(24);
    ASSERT_EQ(ams.OpenArchive(archive_), 0);
    EXPECT_EQ(ams.FileCount(), 3u);
}

}  // namespace
