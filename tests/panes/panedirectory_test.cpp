// Changing a pane's directory and keeping it current, without a window:
// the cursor going up and down, marks over reloads, messages for bad paths,
// the watcher's message, and the medium and network polling.
#include <gtest/gtest.h>

#include "dirfixture.h"

#include <tlhelp32.h>

#include <stdexcept>

#include "panes/panedirectory.h"
#include "panes/pathutils.h"
#include "platform/textcase.h"

namespace {

using Names = std::vector<std::string>;

// Counts every ReadListing call and passes the listing through unchanged. Tests compare the count
// before and after a step to tell whether that step read the directory again.
class TCountingLister : public TDirLister {
public:
    using TDirLister::TDirLister;
    TListing ReadListing(const TPaneState& pane) override
    {
        ++reads;
        return TDirLister::ReadListing(pane);
    }
    int reads = 0;
};

class PaneDirTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, not in the order written here. That order puts
    // network before cache, cache before lister, and pane and lister before dirs, which takes
    // both.
    PaneDirTest() : cache(network), lister(&cache), dirs(pane, lister, sink.Handle(), 1, Options())
    {
        network = TFakeNetwork::Standard();
        // Four rows in one column make a page of four entries, which the top-line checks below
        // rely on.
        pane.SetGeometry(4, 1);
    }
    // Each callback records its argument into a fixture field or answers from one. Tests can then
    // see the process directory and volume root the code asked for, and change the label, serial,
    // readability or removability just by setting a field.
    TPaneDirOptions Options()
    {
        TPaneDirOptions o;
        o.CHECKSPAN = 150;
        o.setCurrentDirectory = [this](const std::string& p) { currentDirectory = p; };
        o.readVolume = [this](const std::string& root, std::string& label, std::uint32_t& serial) {
            volumeRoot = root;
            label = volumeLabel;
            serial = volumeSerial;
            return volumeReadable;
        };
        o.removableRemoteOrCD = [this](const std::string&) { return removable; };
        return o;
    }
    // Goes through SetDirectory with the pane's own view items and sort set, the way a plain
    // change of directory would.
    TDirChange Go(const std::string& path) { return dirs.SetDirectory(path, pane.ViewItems(), pane.SortSet()); }
    std::string Cursor() { return pane.CurrentName(); }
    Names Listed() const { return EntryNames(pane.Entries()); }

    TTempDir tmp;
    TMessageSink sink;
    TFakeNetwork network;
    TNetResourceCache cache;
    TCountingLister lister;
    TPaneState pane;
    TPaneDirectory dirs;
    std::string currentDirectory, volumeRoot, volumeLabel = "VOL";
    std::uint32_t volumeSerial = 1;
    bool volumeReadable = true, removable = false;
};

TEST_F(PaneDirTest, GoingUpPutsTheCursorOnTheDirectoryOneCameFrom)
{
    for (const char* d : {"a", "b", "c", "d", "e", "f", "表", "ソ"}) MakeDir(tmp.File(d));
    MakeDir(tmp.File("ソ\\能"));
    ASSERT_TRUE(Go(tmp.File("ソ\\能")).changed);
    EXPECT_EQ(Cursor(), ".");
    ASSERT_TRUE(Go(tmp.File("ソ\\能\\..")).changed);
    EXPECT_EQ(pane.PanePath(), tmp.File("ソ"));
    EXPECT_EQ(Cursor(), "能");
    Go(tmp.Path());
    EXPECT_EQ(Cursor(), "ソ");
    // The top line is the first entry of the four-row page that holds the cursor.
    EXPECT_EQ(pane.TopIndex(), 4 * (pane.ItemIndex() / 4));
    Go(tmp.File("f"));
    Go(tmp.Path());
    EXPECT_EQ(Cursor(), "f");
    // Going up from f: tmp lists ".", "..", then a to f, so f sits at index 7 and its page starts
    // at 4.
    EXPECT_EQ(pane.TopIndex(), 4);  // ".", "..", a, b | c, d, e, f
    Go(tmp.File("a"));  // going down: the first entry
    EXPECT_EQ(pane.ItemIndex(), 0);
    EXPECT_EQ(pane.TopIndex(), 0);

    // The root above the drives lists them. The cursor lands on tmp's drive root in upper case,
    // for example "C:\".
    Go("\\\\");
    EXPECT_EQ(Cursor(), SjisUpperCase(tmp.Path().substr(0, 3)));
    EXPECT_TRUE(pane.CurrentEntry()->IsDrive);
    Go("\\\\ALPHA");
    // The standard fake network gives ALPHA these two shares. They are compared sorted because
    // their order is not under test.
    EXPECT_EQ(Names(Sorted(Listed())), Sorted({"share", "公開"}));
    Go("\\\\");
    // Coming back from the server puts the cursor on the server's entry.
    EXPECT_EQ(Cursor(), "\\\\ALPHA");
}

TEST_F(PaneDirTest, AChangeOfDirectoryResetsTheMaskAndTheAttributeMasks)
{
    MakeFile(tmp.File("a.txt"));
    MakeFile(tmp.File("b.doc"));
    Go(tmp.Path());
    pane.SetMask("\\.txt$");
    EXPECT_EQ(Sorted(Listed()), Sorted({".", "..", "a.txt"}));
    pane.SetAttrMask("R*****");
    // With both masks set only the dot entries remain. After leaving for sub and returning, both
    // masks are gone and the name mask reads ".+".
    EXPECT_EQ(Sorted(Listed()), Sorted({".", ".."}));
    MakeDir(tmp.File("sub"));
    Go(tmp.File("sub"));
    Go(tmp.Path());
    EXPECT_EQ(Sorted(Listed()), Sorted({".", "..", "a.txt", "b.doc", "sub"}));
    EXPECT_EQ(pane.CurrentMask(), ".+");
}

TEST_F(PaneDirTest, TheSameDirectoryIsReadAgainOnlyWhenRemovableOrWhenItsReadingFailed)
{
    Go(tmp.Path());
    // Baseline read count after the first visit.
    const int reads = lister.reads;
    // The same path again is not a change and does not read.
    EXPECT_FALSE(Go(tmp.Path()).changed);
    EXPECT_EQ(lister.reads, reads);
    removable = true;
    // A removable medium always reads again, even on the same path.
    EXPECT_TRUE(Go(tmp.Path()).changed);
    EXPECT_EQ(lister.reads, reads + 1);
    removable = false;

    // The directory is left for x and then entered again, so the return counts as a change rather
    // than the same path. With the drive reported not ready, that return fails.
    lister.Options().driveReady = [](char) { return false; };
    Go(tmp.Path());
    MakeDir(tmp.File("x"));
    Go(tmp.File("x"));
    Go(tmp.Path());  // fails: the drive is not ready
    EXPECT_EQ(pane.PaneStatus(), kPaneNotReady);
    EXPECT_EQ(pane.StatusText(), "-NotReady-");
    lister.Options().driveReady = nullptr;
    // A path whose last reading failed counts as changed and reads again.
    EXPECT_TRUE(Go(tmp.Path()).changed);  // the same path reads again after a failure
    EXPECT_EQ(pane.PaneStatus(), kPaneListed);
}

TEST_F(PaneDirTest, BadPathsGiveAMessageAndKeepTheListing)
{
    MakeFile(tmp.File("file.txt"));
    MakeDir(tmp.File("dir"));
    Go(tmp.Path());
    // The listing and path before the bad paths; every case must leave both exactly as they were.
    const Names before = Listed();
    struct {
        std::string path;
        // Cases with an empty message only require some message.
        std::string message;  // a prefix of the message
    } cases[] = {
        {tmp.File("file.txt"), tmp.File("file.txt") + " はファイルです"},
        {tmp.File("gone"), tmp.File("gone") + " は存在しません"},
        {tmp.File("gone\\deeper"), ""},
        {tmp.File("d*r"), ""},
        {tmp.File("di?"), ""},
        {tmp.Path() + "\\" + std::string(300, 'a'), ""},
        {"\\\\GAMMA\\x", "\\\\GAMMA\\x は存在しません"},
    };
    for (const auto& c : cases) {
        TDirChange r = Go(c.path);
        EXPECT_FALSE(r.changed) << c.path;
        EXPECT_FALSE(r.message.empty()) << c.path;
        if (!c.message.empty()) EXPECT_EQ(r.message, c.message) << c.path;
        EXPECT_EQ(Listed(), before) << c.path;
        EXPECT_EQ(pane.PanePath(), tmp.Path()) << c.path;
    }
    // A trailing dot or space names the directory itself, as the system
    // completes it; the pane stays consistent whatever it makes of it.
    for (const char* tail : {"dir.", "dir ", "dir. "}) {
        TDirChange r = Go(tmp.File(tail));
        EXPECT_TRUE(r.changed || !r.message.empty()) << tail;
        EXPECT_EQ(pane.PaneStatus(), kPaneListed) << tail;
        // Going back to tmp gives each tail the same starting directory.
        Go(tmp.Path());
    }
}

TEST(DirectoryErrorMessage, AMissingPathOrNetworkNameReadsAsNotThereAnyOtherCodeAsTheSystemSaysIt)
{
    struct {
        unsigned long code;
        const char* message;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "X は存在しません"},
        {ERROR_BAD_NET_NAME, "X は存在しません"},
        {ERROR_BAD_NETPATH, "system text"},
        {ERROR_INVALID_NAME, "system text"},
        {ERROR_INVALID_DRIVE, "system text"},
    };
    // A missing file and a bad network name become the "not there" message with the path. Every
    // other code returns the system text unchanged.
    for (const auto& c : cases) EXPECT_EQ(DirectoryErrorMessage(c.code, "system text", "X"), c.message) << c.code;
}

TEST_F(PaneDirTest, ReloadKeepsMarksAndCursorWhenEntriesAppearVanishAndChangeCase)
{
    for (const char* n : {"a.txt", "b.txt", "C.txt", "d.txt"}) MakeFile(tmp.File(n));
    Go(tmp.Path());
    // Marks on a, b and C, and the cursor on d.
    for (const char* n : {"a.txt", "b.txt", "C.txt"}) pane.SetMark(pane.Entries().IndexOfName(n), true);
    pane.SetItemIndex(pane.Entries().IndexOfName("d.txt"));
    // One entry appears, one vanishes, and C.txt is renamed to c.txt, all before a single Reload.
    MakeFile(tmp.File("0new.txt"));
    DeleteFileA(tmp.File("b.txt").c_str());
    // The system here keeps a rename that changes case only undone: the
    // Linux side makes it.
    const std::string unixDir = UnixPathOf(tmp.Path());
    ASSERT_TRUE(RunLinux("/bin/mv \"" + unixDir + "/C.txt\" \"" + unixDir + "/c.txt\"", {}));
    // The search reports the name's stored case, so this waits until the lower-case name shows.
    // Reload must not run before the rename is visible.
    ASSERT_TRUE(WaitUntil([&] {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(tmp.File("c.txt").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return false;
        FindClose(h);
        return std::string(fd.cFileName) == "c.txt";
    }));
    pane.Reload();
    // The mark on b went with its file. The mark on C follows the case change to c.txt, so exactly
    // two remain.
    EXPECT_EQ(Sorted(Listed()), Sorted({".", "..", "0new.txt", "a.txt", "c.txt", "d.txt"}));
    Names marked;
    for (int i = 0; i < pane.EntryCount(); ++i)
        if (pane.IsMarked(i)) marked.push_back(pane.EntryName(i));
    EXPECT_EQ(Sorted(marked), Sorted({"a.txt", "c.txt"}));
    EXPECT_EQ(pane.MarkedCount(), 2);
    EXPECT_EQ(Cursor(), "d.txt");
}

TEST_F(PaneDirTest, ReloadIfChangedReplacesOnlyADifferentListing)
{
    MakeFile(tmp.File("a.txt"));
    Go(tmp.Path());
    pane.SetMark(pane.Entries().IndexOfName("a.txt"), true);
    // An unchanged directory gives false and leaves the listing as it is.
    EXPECT_FALSE(dirs.ReloadIfChanged());
    MakeFile(tmp.File("a.txt"), "longer");
    // Rewriting a.txt with "longer" changes its size to 6 bytes. That difference makes
    // ReloadIfChanged replace the listing while keeping the mark.
    EXPECT_TRUE(dirs.ReloadIfChanged());
    EXPECT_EQ(pane.Entries()[pane.Entries().IndexOfName("a.txt")].Size, 6);
    EXPECT_EQ(pane.MarkedCount(), 1);
}

TEST_F(PaneDirTest, ChangePaneDirectoryChecksTheStatusAndSetsTheProcessDirectoryWatcherAndVolume)
{
    MakeFile(tmp.File("file.txt"));
    MakeDir(tmp.File("sub"));
    struct {
        std::string path;
        // ChangePaneDirectory's messages differ from SetDirectory's for a missing path. It names
        // the server alone for an unknown share, and gives an empty path neither a change nor a
        // message.
        std::string message;
    } refused[] = {
        {tmp.File("file.txt"), tmp.File("file.txt") + " はファイルです"},
        {tmp.File("none"), tmp.File("none") + " が見つかりません"},
        {"\\\\GAMMA\\x", "\\\\GAMMA が見つかりません"},
        {"", ""},
    };
    for (const auto& c : refused) {
        TDirChange r = dirs.ChangePaneDirectory(c.path, true);
        EXPECT_FALSE(r.changed) << c.path;
        EXPECT_EQ(r.message, c.message) << c.path;
    }
    // No refused path starts a watcher.
    EXPECT_EQ(dirs.Watcher(), nullptr);

    // With debugTime on, the change reports how long it took as text ending in "ms", at least
    // three characters such as "0ms".
    dirs.Options().debugTime = true;
    TDirChange r = dirs.ChangePaneDirectory(tmp.File("sub"), true);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.message.empty());
    ASSERT_GE(r.timing.size(), 3u);
    EXPECT_EQ(r.timing.substr(r.timing.size() - 2), "ms");
    EXPECT_EQ(currentDirectory, tmp.File("sub"));
    ASSERT_NE(dirs.Watcher(), nullptr);
    EXPECT_EQ(dirs.Watcher()->Path(), tmp.File("sub"));
    // The volume is read at the drive root of the new path, upper-cased, and its label is stored.
    EXPECT_EQ(volumeRoot, SjisUpperCase(tmp.Path().substr(0, 3)));
    EXPECT_EQ(dirs.StoredLabel(), "VOL");

    currentDirectory.clear();
    // A focused pane sets the process directory through the callback; an unfocused one leaves it
    // alone.
    dirs.ChangePaneDirectory(tmp.Path(), false);  // an unfocused pane leaves the process's directory
    EXPECT_TRUE(currentDirectory.empty());
    // The watcher is retargeted to the new path either way.
    EXPECT_EQ(dirs.Watcher()->Path(), tmp.Path());

    // A server that wants a password: the network layer is asked to connect.
    network.connectError = ERROR_LOGON_FAILURE;
    r = dirs.ChangePaneDirectory("\\\\beta", true);
    EXPECT_FALSE(r.changed);
    // The message ends with CRLF and the canonical server name: "\r\n\\BETA" is 8 characters. The
    // connect attempt is recorded under the same upper-case name.
    EXPECT_EQ(r.message.substr(r.message.size() - 8), "\r\n\\\\BETA");
    EXPECT_EQ(network.connected, Names{"\\\\BETA"});
    EXPECT_EQ(pane.PanePath(), tmp.Path());
    network.connectError = 0;
    // Once connecting succeeds, the same request enters the server under its upper-case name.
    EXPECT_TRUE(dirs.ChangePaneDirectory("\\\\beta", true).changed);
    EXPECT_EQ(pane.PanePath(), "\\\\BETA");
    EXPECT_EQ(dirs.Watcher(), nullptr);  // nothing to watch on a server
}

TEST_F(PaneDirTest, ANetworkPathIsEnteredOnlyWhenThePasswordStepLetsItIn)
{
    Go(tmp.Path());
    Names asked;
    bool answer = false;
    // Records each path the password step is asked about and answers with answer.
    dirs.Options().askNetworkPassword = [&](const std::string& path) {
        asked.push_back(path);
        return answer;
    };
    // Refused or cancelled: nothing connected, no second message, the pane stays.
    TDirChange r = dirs.ChangePaneDirectory("\\\\beta", true);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.message.empty());
    EXPECT_TRUE(network.connected.empty());
    EXPECT_EQ(pane.PanePath(), tmp.Path());
    answer = true;
    r = dirs.ChangePaneDirectory("\\\\alpha", true);
    EXPECT_TRUE(r.changed) << r.message;
    EXPECT_EQ(pane.PanePath(), "\\\\ALPHA");
    EXPECT_EQ(network.connected, Names{"\\\\ALPHA"});
    // Asked with the canonical path; local paths never ask.
    dirs.ChangePaneDirectory(tmp.Path(), true);
    // Only the two network paths were asked about, in upper case. The local change added nothing.
    EXPECT_EQ(asked, (Names{"\\\\BETA", "\\\\ALPHA"}));
}

TEST(ProcessDirectory, TheDriveKeepsItsOwnDirectoryInItsVariable)
{
    TTempDir tmp;
    MakeDir(tmp.File("sub"));
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    const auto current = [] {
        char now[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, now);
        return std::string(now);
    };
    // The per-drive variable is "=" plus the drive letter and a colon, for example "=C:". The
    // letter is always upper case, whatever case the path uses.
    const std::string name = std::string("=") + AsciiUpper(tmp.Path()[0]) + ":";
    const auto variable = [&] {
        char value[MAX_PATH] = {};
        GetEnvironmentVariableA(name.c_str(), value, MAX_PATH);
        return std::string(value);
    };
    // The letter as typed picks the same variable.
    const std::string lower = std::string(1, static_cast<char>(tolower(tmp.Path()[0]))) + tmp.File("sub").substr(1);
    // The path uses a lower-case drive letter. The upper-case variable must still be set, and it
    // keeps the path as typed.
    SetProcessDirectory(lower);
    EXPECT_TRUE(SameFileName(current(), tmp.File("sub"))) << current();
    EXPECT_EQ(variable(), lower);
    // A directory that is not there changes neither.
    SetProcessDirectory(tmp.File("none"));
    EXPECT_TRUE(SameFileName(current(), tmp.File("sub"))) << current();
    EXPECT_EQ(variable(), lower);
    // Restores the directory the test started with, so later tests are not affected.
    SetCurrentDirectoryA(before);
}

// --- the watcher

int ThreadsOfThisProcess()
{
    // Counts the threads in a system snapshot whose owner is this process. Tests use the count to
    // show that watcher threads are joined and not left behind.
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te{};
    te.dwSize = sizeof te;
    int n = 0;
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
        if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(snap);
    return n;
}

TEST_F(PaneDirTest, ChangesFromWindowsAndFromLinuxPostTheMessageAndIdlePostsNothing)
{
    // WaitSpy returns the pane number posted with the message, here 1, or -1 when nothing arrives
    // in time.
    dirs.ChangePaneDirectory(tmp.Path(), false);
    ASSERT_NE(dirs.Watcher(), nullptr);
    // Drains messages already queued from entering the directory, so only later ones are counted.
    sink.Drain();
    EXPECT_EQ(sink.WaitSpy(600), -1);  // idle: nothing

    MakeFile(tmp.File("from-windows.txt"));
    EXPECT_EQ(sink.WaitSpy(5000), 1);
    // An empty result means the message was handled without error, and the new file is now listed.
    EXPECT_TRUE(dirs.HandleSpyMessage(1, 0, true).empty());
    EXPECT_NE(pane.Entries().IndexOfName("from-windows.txt"), -1);
    // The file creation's several notifications produce one message.
    EXPECT_EQ(sink.WaitSpy(500), -1);  // one message for one burst of changes

    // The change made from the Linux side posts the message too.
    ASSERT_TRUE(LinuxTouch(tmp.File("from-linux.txt")));
    EXPECT_EQ(sink.WaitSpy(5000), 1);
    // The message of another pane, a busy window or a second parameter do nothing.
    EXPECT_TRUE(dirs.HandleSpyMessage(2, 0, true).empty());
    EXPECT_TRUE(dirs.HandleSpyMessage(1, 1, true).empty());
    EXPECT_TRUE(dirs.HandleSpyMessage(1, 0, false).empty());
    EXPECT_EQ(pane.Entries().IndexOfName("from-linux.txt"), -1);
    dirs.HandleSpyMessage(1, 0, true);
    EXPECT_NE(pane.Entries().IndexOfName("from-linux.txt"), -1);
}

TEST_F(PaneDirTest, AListedDirectoryDeletedWhileShownGivesWayToItsNearestParent)
{
    MakeDir(tmp.File("a"));
    MakeDir(tmp.File("a\\b"));
    MakeDir(tmp.File("a\\b\\c"));
    dirs.ChangePaneDirectory(tmp.File("a\\b\\c"), false);
    sink.Drain();
    // Another program deletes it (this system refuses to delete a
    // directory that a notification holds open).
    ASSERT_TRUE(RunLinux("/bin/rm -rf", {tmp.File("a\\b")}));
    ASSERT_TRUE(WaitUntil([&] { return !PathExists(tmp.File("a\\b")); }));
    EXPECT_EQ(sink.WaitSpy(5000), 1);
    // The pane falls back to the nearest existing parent, a, skipping the deleted b. The message
    // names the lost path, the pane is listed, and the watcher follows to a.
    EXPECT_EQ(dirs.HandleSpyMessage(1, 0, true), tmp.File("a\\b\\c") + " が見つかりません");
    EXPECT_EQ(pane.PanePath(), tmp.File("a"));
    EXPECT_EQ(pane.PaneStatus(), kPaneListed);
    EXPECT_EQ(dirs.Watcher()->Path(), tmp.File("a"));
}

TEST_F(PaneDirTest, WatchersAreJoinedOnEveryChangeOfDirectoryAndWhenThePaneGoes)
{
    MakeDir(tmp.File("x"));
    MakeDir(tmp.File("y"));
    dirs.ChangePaneDirectory(tmp.File("x"), false);
    const int threads = ThreadsOfThisProcess();
    const DWORD handlesBefore = [] {
        DWORD n = 0;
        GetProcessHandleCount(GetCurrentProcess(), &n);
        return n;
    }();
    // A thousand retargets between x and y must not grow the thread count, and may grow handles by
    // at most 5.
    for (int i = 0; i < 1000; ++i) dirs.ChangePaneDirectory(tmp.File(i % 2 ? "x" : "y"), false);
    EXPECT_EQ(ThreadsOfThisProcess(), threads);
    DWORD handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    EXPECT_LE(handlesAfter, handlesBefore + 5);
    {
        TPaneState other;
        TDirLister otherLister;
        // A second pane with number 2 adds one watcher thread. Leaving this block destroys it and
        // joins that thread.
        TPaneDirectory otherDirs(other, otherLister, sink.Handle(), 2);
        otherDirs.ChangePaneDirectory(tmp.File("y"), false);
        EXPECT_EQ(ThreadsOfThisProcess(), threads + 1);
    }
    EXPECT_EQ(ThreadsOfThisProcess(), threads);
}

TEST(SpyDirThread, RetargetsOnlyOnAnotherPathAndReportsAfterAQuietInterval)
{
    TTempDir a, b;
    TMessageSink sink;
    // Watches a with pane number 2 and an interval of 50 ms, which is raised to the 100 ms
    // minimum.
    TSpyDirThread spy(sink.Handle(), 2, a.Path(), 50);
    EXPECT_EQ(spy.Interval(), 100);  // at least 100 ms
    // The same path in another case does not retarget; the original spelling stays.
    spy.SetPath(SjisUpperCase(a.Path()));
    EXPECT_EQ(spy.Path(), a.Path());  // the same path in other case
    spy.SetPath(b.Path());
    EXPECT_EQ(spy.Path(), b.Path());
    Sleep(100);
    MakeFile(a.File("old.txt"));
    // After the move to b, a change in a posts nothing.
    EXPECT_EQ(sink.WaitSpy(500), -1);  // the old path is no longer watched
    spy.SetInterval(300);
    // Changes every 100 ms hold the message back until they stop.
    const DWORD start = GetTickCount();
    for (int i = 0; i < 6; ++i) {
        MakeFile(b.File("grow.txt"), std::string(static_cast<std::size_t>(i + 1), 'x'));
        Sleep(100);
    }
    EXPECT_EQ(sink.WaitSpy(5000), 2);
    EXPECT_GE(GetTickCount() - start, 600u);
    // TakeChanged returns the flag and clears it.
    EXPECT_TRUE(spy.TakeChanged());
    EXPECT_FALSE(spy.Changed());

    // A path that does not exist gives a watcher with a nonzero notify error, and it is destroyed
    // without hanging.
    TSpyDirThread nowhere(sink.Handle(), 1, a.File("missing"), 100);
    Sleep(50);
    EXPECT_NE(nowhere.NotifyError(), 0u);  // watches nothing, stops cleanly
}

// --- polling

TEST_F(PaneDirTest, MediumPollingReloadsOnANewVolumeOrAFailedListing)
{
    MakeFile(tmp.File("a.txt"));
    dirs.ChangePaneDirectory(tmp.Path(), false);
    const std::string letter = tmp.Path().substr(0, 1);
    int reads = lister.reads;
    // Same label and serial, or an empty drive letter, means no reload.
    EXPECT_FALSE(dirs.PollMedium(letter, true));  // same label and serial
    EXPECT_FALSE(dirs.PollMedium("", true));
    volumeSerial = 2;
    // A changed serial while the second argument is false does nothing. Once it is true, the
    // listing is read once and serial 2 is stored.
    EXPECT_FALSE(dirs.PollMedium(letter, false));  // a program runs or the pane is hidden
    EXPECT_TRUE(dirs.PollMedium(letter, true));
    EXPECT_EQ(lister.reads, reads + 1);
    EXPECT_EQ(dirs.StoredSerial(), 2u);

    lister.Options().driveReady = [](char) { return false; };
    pane.Reload();
    EXPECT_EQ(pane.PaneStatus(), kPaneNotReady);
    volumeReadable = false;
    // An unreadable volume stores zeros and counts as a change. Once the drive is ready again the
    // failed listing is read and the pane is listed.
    EXPECT_TRUE(dirs.PollMedium(letter, true));
    EXPECT_EQ(dirs.StoredSerial(), 0u);  // not ready: zeros stored
    lister.Options().driveReady = nullptr;
    EXPECT_TRUE(dirs.PollMedium(letter, true));
    EXPECT_EQ(pane.PaneStatus(), kPaneListed);
}

TEST_F(PaneDirTest, NetworkPollingReadsOnlyPanesInListedServers)
{
    Go("\\\\ALPHA\\share");
    ASSERT_EQ(pane.PanePath(), "\\\\ALPHA\\share");
    const int reads = lister.reads;
    // No reading: the server is not in the list, or the second argument is false.
    EXPECT_FALSE(dirs.PollNetwork({"\\\\BETA"}, true));
    EXPECT_FALSE(dirs.PollNetwork({"\\\\alpha"}, false));
    EXPECT_EQ(lister.reads, reads);
    // The match ignores case and a trailing backslash. It reads once but returns false, because
    // nothing in the listing differs.
    EXPECT_FALSE(dirs.PollNetwork({"\\\\BETA", "\\\\alpha\\"}, true));  // read, nothing differs
    EXPECT_EQ(lister.reads, reads + 1);

    Go("\\\\ALPHA");  // a bare server is not polled
    EXPECT_FALSE(dirs.PollNetwork({"\\\\ALPHA"}, true));
    // The one extra read is the Go itself; polling a bare server reads nothing.
    EXPECT_EQ(lister.reads, reads + 2);
}

}  // namespace

namespace {

class TFakeArchives : public TArchiveSource {
public:
    // Always yields the same four-member tree typed LZH. A trailing slash marks a directory, and
    // list indexes run 0 to 3.
    void ReadArchive(const std::string&, int, TUBoxArcList& tree, std::string& typeName) override
    {
        int index = 0;
        for (const char* path : {"docs/", "docs/a.txt", "docs/sub/b.txt", "top.txt"}) {
            TArcEntryData d;
            d.name = path;
            d.listIndex = index++;
            d.isDirectory = std::string(path).back() == '/';
            tree.AddPath(path, d);
        }
        typeName = "LZH";
    }
};

TEST_F(PaneDirTest, AnArchiveWithoutItsLibraryGivesTheLoadMessageAndAFakeOneIsListedByLevels)
{
    MakeFile(tmp.File("x.lzh"));
    Go(tmp.Path());
    const Names before = Listed();
    // With no archive source set, the archiver library cannot be loaded. The message starts with
    // the load failure plus CRLF and continues with the system's reason. The listing and archive
    // type stay unchanged.
    TDirChange r = dirs.OpenArchive(tmp.File("x.lzh"), "", 1, pane.SortSet(), pane.ViewItems());
    EXPECT_FALSE(r.changed);
    const std::string loadFailed = "UNLHA32.DLLをロードできません\r\n";
    EXPECT_EQ(r.message.substr(0, loadFailed.size()), loadFailed);
    EXPECT_GT(r.message.size(), loadFailed.size());  // and the system's reason
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(pane.ArcType(), 0);

    TFakeArchives archives;
    dirs.SetArchiveSource(&archives);
    // Opening at docs\sub lists that level only.
    ASSERT_TRUE(dirs.OpenArchive(tmp.File("x.lzh"), "docs\\sub", 1, pane.SortSet(), pane.ViewItems()).changed);
    EXPECT_EQ(pane.ArcTypeName(), "LZH");
    EXPECT_EQ(Listed(), (Names{".", "..", "b.txt"}));
    dirs.ChangeArchiveDir("docs");
    // Moving up to docs puts the cursor on sub, the level it came from.
    EXPECT_EQ(Listed(), (Names{".", "..", "sub", "a.txt"}));
    EXPECT_EQ(Cursor(), "sub");
    pane.Reload();  // reads the level again from the tree
    EXPECT_EQ(Cursor(), "sub");
    Go(tmp.Path());
    EXPECT_EQ(pane.ArcType(), 0);
    // Leaving the archive clears its type and puts the cursor on the archive file.
    EXPECT_EQ(Cursor(), "x.lzh");
}

}  // namespace

namespace {

// An archive whose members change between readings, and which can fail.
class TChangingArchive : public TArchiveSource {
public:
    // Rebuilds the tree from members on every call and counts the calls. When fail is set it
    // throws before touching the tree.
    void ReadArchive(const std::string&, int, TUBoxArcList& tree, std::string& typeName) override
    {
        ++reads;
        if (fail) throw std::runtime_error("読めません");
        int index = 0;
        for (const std::string& path : members) {
            TArcEntryData d;
            d.name = path;
            d.listIndex = index++;
            tree.AddPath(path, d);
        }
        typeName = "ZIP";
    }
    std::vector<std::string> members{"d/a.txt", "d/b.txt", "d/c.txt"};
    bool fail = false;
    int reads = 0;
};

TEST_F(PaneDirTest, ReloadingAnArchiveReadsItsFileAgainKeepingMarksAndCursor)
{
    MakeFile(tmp.File("x.zip"));
    TChangingArchive archive;
    dirs.SetArchiveSource(&archive);
    ASSERT_TRUE(dirs.OpenArchive(tmp.File("x.zip"), "d", 2, pane.SortSet(), pane.ViewItems()).changed);
    pane.SetItemIndex(pane.Entries().IndexOfName("c.txt"));
    pane.SetMark(pane.Entries().IndexOfName("b.txt"), true);
    archive.members = {"d/a.txt", "d/b.txt", "d/new.txt", "d/c.txt"};
    // The reload reads the file a second time and returns an empty string on success. The cursor
    // on c.txt and the mark on b.txt survive the new member.
    EXPECT_EQ(dirs.Reload(), "");
    EXPECT_EQ(archive.reads, 2);
    EXPECT_EQ(Listed(), (Names{".", "..", "a.txt", "b.txt", "c.txt", "new.txt"}));
    EXPECT_EQ(Cursor(), "c.txt");
    EXPECT_TRUE(pane.IsMarked(pane.Entries().IndexOfName("b.txt")));
    // ReloadIfChanged reads the archive again as well.
    archive.members.pop_back();
    // Dropping c.txt makes ReloadIfChanged read the archive again and replace the listing.
    EXPECT_TRUE(dirs.ReloadIfChanged());
    EXPECT_EQ(Listed(), (Names{".", "..", "a.txt", "b.txt", "new.txt"}));
    // A reading that fails says why and leaves the listing shown.
    archive.fail = true;
    // The exception's text is returned. The previous listing and archive type 2 stay.
    EXPECT_EQ(dirs.Reload(), "読めません");
    EXPECT_EQ(Listed(), (Names{".", "..", "a.txt", "b.txt", "new.txt"}));
    EXPECT_EQ(pane.ArcType(), 2);
}

}  // namespace
