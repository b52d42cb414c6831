// Path kinds, canonical paths, the status before a change of directory, the
// recycle bin test, forced directories and the drive queries.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "panes/pathutils.h"
#include "platform/syserror.h"
#include "platform/textcase.h"
#include "support/testsupport.h"

namespace {

const std::string H = "表";  // 0x95 0x5C

// A network cache that knows a few names (compared without case).
class TFakeNet : public TNetResourceNames {
public:
    std::map<std::string, std::string> known;  // upper-cased name -> cached name
    // When set, RefusesUnauthenticated answers true for every path, and PathStatus then reports
    // psNeedPassword for a known server, as the last check of PathStatusAndItsMessages shows.
    bool refuses = false;

    // Keys by the locale upper-cased name but keeps the name as added, so a later lookup of
    // "\\\\SERVER" after Add("\\\\Server") hands back "\\\\Server".
    void Add(const std::string& name) { known[LocaleUpperCase(name)] = name; }
    // The int argument is ignored. Unknown names answer false, which CanonicalPath turns into
    // ERROR_BAD_NET_NAME.
    bool IsKnownNetPath(std::string_view path, int, std::string& name) const override
    {
        auto it = known.find(LocaleUpperCase(path));
        if (it == known.end()) return false;
        name = it->second;
        return true;
    }
    bool RefusesUnauthenticated(std::string_view) const override { return refuses; }
    // VolumeInfo takes this text as the label of a server path, which gives "comment of \\\\srv"
    // in DrivesAndVolumes.
    std::string Comment(std::string_view remoteName) const override { return "comment of " + std::string(remoteName); }
};

}  // namespace

TEST(PathKinds, Table)
{
    // Holds the expected answer of each of the five predicates for one path.
    struct TKinds {
        std::string path;
        bool list, unc, server, share, root;
    };
    // "\\\\" alone is the drive-list path. One name after it is a server, two are a share, and
    // deeper paths are UNC but neither. A third leading backslash makes the path no UNC path at
    // all.
    const TKinds cases[] = {
        {"\\\\", true, false, false, false, false},
        {"\\\\srv", false, true, true, false, false},
        {"\\\\srv\\", false, true, true, false, false},
        {"\\\\srv\\share", false, true, false, true, false},
        {"\\\\srv\\share\\", false, true, false, true, false},
        {"\\\\srv\\share\\dir", false, true, false, false, false},
        // A trail byte 0x5C is no backslash.
        {"\\\\" + H, false, true, true, false, false},
        {"\\\\srv\\" + H, false, true, false, true, false},
        {"\\\\\\x", false, false, false, false, false},
        {"\\\\\\x\\y", false, false, false, false, false},
        {"C:\\", false, false, false, false, true},
        {"c:\\", false, false, false, false, true},
        {"C:", false, false, false, false, false},
        {"C:\\a", false, false, false, false, false},
        {"1:\\", false, false, false, false, false},
    };
    for (const TKinds& c : cases) {
        EXPECT_EQ(IsDriveListPath(c.path), c.list) << c.path;
        EXPECT_EQ(IsUNCPath(c.path), c.unc) << c.path;
        EXPECT_EQ(IsServerPath(c.path), c.server) << c.path;
        EXPECT_EQ(IsSharePath(c.path), c.share) << c.path;
        EXPECT_EQ(IsDriveRoot(c.path), c.root) << c.path;
    }
    // UNCRoot keeps only the server and share, so everything after H's share component is dropped.
    // A share named by H still ends after H, not at its second byte.
    EXPECT_EQ(UNCRoot("\\\\srv\\" + H + "\\a\\b"), "\\\\srv\\" + H);
    EXPECT_EQ(UNCRoot("\\\\srv\\share"), "\\\\srv\\share");
    EXPECT_EQ(ServerPart("\\\\" + H + "\\share\\a"), "\\\\" + H);
    // Counts 2 rather than 3, because the second byte of H is not counted.
    EXPECT_EQ(CountBackslashes("\\" + H + "\\"), 2);
}

// The current directory is the temporary folder while each test runs, so relative paths such as
// "sub" or "rel" resolve inside it.
class PathsOnDisk : public ::testing::Test {
protected:
    TTempDir dir;
    TCurrentDir inDir{dir.Path()};
};

TEST_F(PathsOnDisk, CanonicalPathOfLocalPaths)
{
    CreateDirectoryA(dir.File("Mixed Dir").c_str(), nullptr);
    WriteBytes(dir.File("Mixed Dir\\" + H + "File.TXT"), "");
    // The canonical path takes the on-disk case of each component, whatever case the caller typed.
    EXPECT_EQ(CanonicalPath("mixed dir\\" + H + "file.txt"), dir.File("Mixed Dir\\" + H + "File.TXT"));
    // The "." and ".." steps are resolved and the trailing backslash dropped. "x" need not exist,
    // because ".." cancels it.
    EXPECT_EQ(CanonicalPath("MIXED DIR\\.\\x\\..\\"), dir.File("Mixed Dir"));
    EXPECT_EQ(CanonicalPath("c:\\"), "C:\\");
    EXPECT_EQ(CanonicalPath("\\\\"), "\\\\");
    struct TFail {
        std::string path;
        unsigned long code;
    };
    char freeDrive = 0;
    // Searches downward from Y to E for a letter with no drive, so that the invalid-drive case has
    // a drive that surely fails.
    for (char d = 'Y'; d > 'D' && !freeDrive; --d)
        if (!DriveExists(d)) freeDrive = d;
    ASSERT_TRUE(freeDrive);
    const TFail fails[] = {
        {"missing\\x", ERROR_FILE_NOT_FOUND},
        {"Mixed Dir\\missing", ERROR_FILE_NOT_FOUND},
        // A wildcard would find some other file: refused.
        {"Mixed Dir\\*.txt", ERROR_INVALID_NAME},
        {std::string(1, freeDrive) + ":\\x", ERROR_INVALID_DRIVE},
        {"\\\\srv\\share\\x", ERROR_BAD_NET_NAME},
    };
    // Each path must throw EInOutError with the expected code. Its text must start with the system
    // message for that code, followed by CRLF and further text.
    for (const TFail& f : fails) {
        try {
            CanonicalPath(f.path);
            ADD_FAILURE() << f.path;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Code(), f.code) << f.path;
            const std::string text = e.what();
            EXPECT_EQ(text.substr(0, text.find("\r\n")), SysErrorMessage(e.Code())) << f.path;
            EXPECT_NE(text.find("\r\n"), std::string::npos) << f.path;
        }
    }
}

TEST_F(PathsOnDisk, CanonicalPathOfUNCPathsUsesTheNetworkCache)
{
    TFakeNet net;
    net.Add("\\\\Server");
    net.Add("\\\\Server\\Share");
    // The trailing backslash of a server path is dropped, and the cached spelling is returned.
    EXPECT_EQ(CanonicalPath("\\\\server\\", &net), "\\\\Server");
    EXPECT_EQ(CanonicalPath("\\\\SERVER\\share\\x\\..", &net), "\\\\Server\\Share");
    // An unknown server and an unknown share on a known server both fail with ERROR_BAD_NET_NAME.
    for (const char* unknown : {"\\\\other\\share", "\\\\server\\other"}) {
        try {
            CanonicalPath(unknown, &net);
            ADD_FAILURE() << unknown;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Code(), static_cast<unsigned long>(ERROR_BAD_NET_NAME)) << unknown;
        }
    }
}

TEST_F(PathsOnDisk, PathStatusAndItsMessages)
{
    WriteBytes(dir.File("file.txt"), "");
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
    char freeDrive = 0;
    for (char d = 'Y'; d > 'D' && !freeDrive; --d)
        if (!DriveExists(d)) freeDrive = d;
    TFakeNet net;
    net.Add("\\\\srv");
    net.Add("\\\\srv\\share");
    struct TStatus {
        std::string path;
        TPathStatus status;
        std::string message;
    };
    // Uses a lower-case drive letter so the check shows the message naming the drive in upper
    // case.
    const std::string lower(1, static_cast<char>(freeDrive - 'A' + 'a'));
    // Each message is built from ExpandPath of the path. The empty path and directories give an
    // empty message.
    const TStatus cases[] = {
        {"", psEmpty, ""},
        {"\\\\", psDirectory, ""},
        {"sub", psDirectory, ""},
        {"file.txt", psFile, dir.File("file.txt") + " はファイルです"},
        {"none", psNoDirectory, dir.File("none") + " が見つかりません"},
        {lower + ":\\x", psNoDrive, "Drive " + std::string(1, freeDrive) + " は存在しません"},
        {"\\\\other\\share\\d", psNoServer, "\\\\other が見つかりません"},
        {"\\\\srv", psDirectory, ""},
        {"\\\\srv\\other\\d", psNoShare, "\\\\srv\\other が見つかりません"},
        {"\\\\srv\\share\\d", psNoUNCDirectory, "\\\\srv\\share\\d が見つかりません"},
    };
    for (const TStatus& c : cases) {
        EXPECT_EQ(PathStatus(c.path, &net), c.status) << c.path;
        EXPECT_EQ(PathStatusMessage(c.status, ExpandPath(c.path)), c.message) << c.path;
    }
    EXPECT_EQ(PathStatusMessage(psNotReady, "a:\\x"), "Drive A の準備ができていません");
    // Without a network cache, even a server added above is reported as missing.
    EXPECT_EQ(PathStatus("\\\\srv\\share"), psNoServer);  // no cache at all
    net.refuses = true;
    EXPECT_EQ(PathStatus("\\\\srv\\", &net), psNeedPassword);
}

TEST(PathUtilities, IsRecycleBinPath)
{
    struct TBin {
        const char* path;
        bool bin;
    };
    // Recycle folder names count only directly under a drive root, in any case and with or without
    // a trailing part. A longer name such as RECYCLEDX does not count.
    const TBin cases[] = {
        {"C:\\RECYCLED", true},          {"d:\\recycler\\S-1-5\\x", true}, {"C:\\$Recycle.Bin", true},
        {"C:\\Recycle.Bin", true},       {"C:\\RECYCLEDX", false},        {"C:\\a\\RECYCLED", false},
        {"C:\\RECYCLER\\", true},        {"C:", false},                   {"", false},
    };
    for (const TBin& c : cases) EXPECT_EQ(IsRecycleBinPath(c.path), c.bin) << c.path;
}

TEST_F(PathsOnDisk, ForceDirectories)
{
    // Has a trailing backslash and three missing levels, all created by one call.
    const std::string deep = dir.File(H + "\\b\\c\\");
    EXPECT_TRUE(ForceDirectories(deep));
    DWORD a = GetFileAttributesA(dir.File(H + "\\b\\c").c_str());
    ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(ForceDirectories(deep));  // already there
    // A bare drive and a relative single name both succeed. A path under an existing file fails
    // with false, while the empty path throws instead.
    EXPECT_TRUE(ForceDirectories("C:"));
    EXPECT_TRUE(ForceDirectories("rel"));  // relative, without a parent to make
    EXPECT_NE(GetFileAttributesA(dir.File("rel").c_str()), INVALID_FILE_ATTRIBUTES);
    WriteBytes(dir.File("file"), "");
    EXPECT_FALSE(ForceDirectories(dir.File("file\\sub")));
    try {
        ForceDirectories("");
        ADD_FAILURE();
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "ディレクトリを作成できません");
    }
}

TEST(PathUtilities, DrivesAndVolumes)
{
    // Relies on the machine having a ready C: drive formatted NTFS.
    EXPECT_TRUE(DriveExists('c'));
    EXPECT_TRUE(DriveReady('C'));
    EXPECT_FALSE(DriveExists('1'));
    TDiskSpace space;
    ASSERT_TRUE(DiskSpace("C:\\", space));
    EXPECT_GT(space.total, 0u);
    EXPECT_LE(space.free, space.total);
    TVolumeInfo v = VolumeInfo("C:\\windows");
    EXPECT_EQ(v.type, "NTFS");
    EXPECT_GT(v.total, 0u);
    EXPECT_EQ(VolumeInfo("\\\\").type, "ROOT");
    TFakeNet net;
    TVolumeInfo srv = VolumeInfo("\\\\srv\\", &net);
    EXPECT_EQ(srv.type, "SRV");
    EXPECT_EQ(srv.label, "comment of \\\\srv");
    // An unreachable share with no cache gives placeholder type and label texts.
    TVolumeInfo none = VolumeInfo("\\\\nosuch\\share\\x");
    EXPECT_EQ(none.type, "????");
    EXPECT_EQ(none.label, "???");
    EXPECT_FALSE(IsRemovableRemoteOrCD("C:\\x"));
    EXPECT_FALSE(IsShortNameVolume("C:\\x"));
    // Unlike UNCRoot, VolumeRoot keeps the trailing backslash.
    EXPECT_EQ(VolumeRoot("\\\\srv\\share\\a"), "\\\\srv\\share\\");
}
