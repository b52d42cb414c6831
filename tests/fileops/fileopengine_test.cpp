// The engine on real files under the test doubles: the mends that keep
// data safe, the conflicts and their prompts, names that are hard to get
// right, the name filter and the progress.

#include <gtest/gtest.h>

#include "fileopfixture.h"
#include "platform/sjis.h"
#include "platform/textcase.h"

namespace {

// Reads attributes through the wide API after SjisToWide, so the Japanese names in these tests
// reach the file system intact. Any failure to read them, not only a missing file, counts as
// absent.
bool Exists(const std::string& path) { return GetFileAttributesW(SjisToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }
// For a path it cannot read this gives INVALID_FILE_ATTRIBUTES, which has every bit set, so a flag
// test on this value alone also passes for a missing file.
DWORD Attr(const std::string& path) { return GetFileAttributesW(SjisToWide(path).c_str()); }

// Works like TEngineRig::Run, but the test picks the destination. Each call builds a new engine
// over the rig's doubles, so only what the rig holds carries from one run to the next: prompts,
// sink, shared state, settings and the fault file system's records. The options are taken by
// value.
TFileOpResult RunTo(TEngineRig& rig, TFileOpMode mode, const std::vector<std::string>& list, const std::string& dest,
                    TFileOpOpt opt = {})
{
    TFileOpEngine engine(rig.fs, rig.prompts, rig.sink, rig.shared, rig.settings);
    return engine.Run(mode, list, dest, opt);
}

// A prefix test: rfind with position 0 can only match at the start, so "ab" matches the message
// "abc" but not "cab".
bool HasMessage(const TScriptedPrompts& p, const std::string& start)
{
    for (const std::string& m : p.messages)
        if (m.rfind(start, 0) == 0) return true;
    return false;
}

// --- Mends -----------------------------------------------------------------

TEST(FileOpMends, OverwritingAFileWithItselfSkipsIt)
{
    struct Case {
        TFileOpMode mode;
        bool throughShortPath;  // the destination names the folder by another path
    };
    // Four runs: copy and move, each with the destination written as the same path and as the
    // folder's short path.
    for (const Case c : {Case{fmCopy, false}, Case{fmCopy, true}, Case{fmMove, false}, Case{fmMove, true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.throughShortPath ? " short path" : " same path"));
        TEngineRig rig;
        // A name with spaces has a short form that differs from it. If the volume gives back the
        // same path, the ASSERT_NE below ends that case rather than testing the same path twice.
        const std::string dir = rig.temp.Path() + "\\a long folder name";
        Plant(dir, {{"f.txt", "keep me"}});
        std::string dest = dir + "\\";
        if (c.throughShortPath) {
            char shortPath[MAX_PATH];
            ASSERT_GT(GetShortPathNameA(dir.c_str(), shortPath, MAX_PATH), 0u);
            dest = std::string(shortPath) + "\\";
            ASSERT_NE(dest, dir + "\\");
        }
        // Even when told to overwrite, the engine must see that source and target are one file. It
        // asks once, reports the same-file message, and leaves the bytes unchanged with no
        // temporary copy behind.
        rig.prompts.defaults[pkSameFile] = {faOverwrite, false};
        const TFileOpResult r = RunTo(rig, c.mode, {dir + "\\f.txt"}, dest);
        EXPECT_EQ(r.kind, TFileOpResult::Done);
        EXPECT_EQ(ReadBytes(dir + "\\f.txt"), "keep me");
        EXPECT_EQ(rig.prompts.Count(pkSameFile), 1);
        EXPECT_TRUE(HasMessage(rig.prompts, fotext::SameFile));
        EXPECT_FALSE(HasTemporary(rig.temp.Path()));
    }
}

TEST(FileOpMends, AFailedOrStoppedOverwriteKeepsTheOldTarget)
{
    struct Case {
        const char* what;
        bool targetExists;
        bool stop;  // else the disk fills up
        TFileOpResult::TKind kind;
    };
    const Case cases[] = {
        {"full disk over an old target", true, false, TFileOpResult::Done},
        {"full disk, new target", false, false, TFileOpResult::Done},
        {"stop over an old target", true, true, TFileOpResult::UserStop},
        {"stop, new target", false, true, TFileOpResult::UserStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEngineRig rig;
        // The file is large enough that the copy is still moving data when the third pump or the
        // third write comes.
        Plant(rig.src, {{"big.bin", std::string(300000, 'n')}});
        if (c.targetExists) Plant(rig.dst, {{"big.bin", "OLD"}});
        // Overwrite sends the copy over the old target. Skipping the copy error lets a disk-full
        // run still end as Done, so the cases differ only in how the copy was cut short.
        rig.prompts.defaults[pkSameFile] = {faOverwrite, false};
        rig.prompts.defaults[pkCopyError] = {faSkip, false};
        // stopAtPump ends the run from the progress sink. The other case injects a write failure
        // instead, which the skip set above then answers.
        if (c.stop) rig.sink.stopAtPump = 3;  // inside the data
        else rig.fs.faults.push_back(FailCall(opWrite, 3, ERROR_DISK_FULL, ""));
        const TFileOpResult r = rig.Run(fmCopy, {rig.S("big.bin")});
        EXPECT_EQ(r.kind, c.kind);
        if (c.stop) {
            EXPECT_EQ(r.outcome, "ユーザー要求により中断しました");
        } else {
            ASSERT_EQ(rig.prompts.Count(pkCopyError), 1);
            EXPECT_NE(rig.prompts.asked.back().request.message.find(rig.D("big.bin")), std::string::npos);
        }
        // Either way the target is as it was before the run: the old bytes survive an interrupted
        // overwrite, and no half-written file is left where none existed.
        if (c.targetExists) EXPECT_EQ(ReadBytes(rig.D("big.bin")), "OLD");
        else EXPECT_FALSE(Exists(rig.D("big.bin")));
        EXPECT_FALSE(HasTemporary(rig.temp.Path()));
    }
}

// Different serials turn the move into a copy and a delete. The delete of the read-only source
// then fails, so the file ends up in both places and the failure prompt names the move and the
// source.
TEST(FileOpMends, AMoveAcrossVolumesReportsASourceItCannotDelete)
{
    TEngineRig rig;
    Plant(rig.src, {{"r.txt", "read only"}});
    SetFileAttributesA(rig.S("r.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // The serial kept per folder tells the engine whether source and target share a volume; 1 and
    // 2 force the copy-and-delete path.
    rig.fs.serials[rig.src] = 1;
    rig.fs.serials[rig.dst] = 2;
    rig.fs.faults.push_back(FailCall(opDeleteFile, 0, ERROR_SHARING_VIOLATION, "r.txt"));
    // The read-only source needs a confirmation before it is deleted. Proceeding lets the engine
    // reach the delete that fails, and ignoring the failure lets the run finish.
    rig.prompts.defaults[pkCheckAttr] = {faProceed, false};
    rig.prompts.defaults[pkFailure] = {fmIgnore, false};
    const TFileOpResult r = rig.Run(fmMove, {rig.S("r.txt")});
    EXPECT_EQ(r.kind, TFileOpResult::Done);
    EXPECT_EQ(ReadBytes(rig.D("r.txt")), "read only");
    EXPECT_EQ(ReadBytes(rig.S("r.txt")), "read only");
    EXPECT_TRUE(Attr(rig.S("r.txt")) & FILE_ATTRIBUTE_READONLY) << "the source lost its attributes";
    ASSERT_EQ(rig.prompts.Count(pkFailure), 1);
    const TPromptRequest& q = rig.prompts.asked.back().request;
    EXPECT_EQ(q.caption, "移動");
    EXPECT_EQ(q.path, rig.S("r.txt"));
    // Only the start of the message is fixed; the error detail after the opening bracket is left
    // free.
    EXPECT_EQ(q.message.rfind("が削除できない(", 0), 0u);
}

TEST(FileOpMends, TheNameLimitCountsTheDestination)
{
    TEngineRig rig;
    // A destination so deep that a name that fits beside its source does not fit there.
    std::string deep = rig.dst;
    while (deep.size() < 200) deep += "\\deeper_folder";
    // Planting one dummy file creates every deeper_folder level, since Plant makes missing
    // parents.
    Plant(deep, {{"x", ""}});
    // The stem is sized so that the full target path is 268 bytes, nine over 259, while beside the
    // shorter source the name still fits. For example, deep.size() 210 gives a 53-byte stem and a
    // 57-byte name, and 211 + 57 = 268.
    const std::string name = std::string(259 - (deep.size() + 1) + 5, 'n') + ".txt";
    Plant(rig.src, {{name, "long"}});
    // Skipping the name prompt lets the run end as Done while the file is left uncopied.
    rig.prompts.defaults[pkName] = {faSkip, false};
    const TFileOpResult r = RunTo(rig, fmCopy, {rig.S(name)}, deep + "\\");
    EXPECT_EQ(r.kind, TFileOpResult::Done);
    ASSERT_EQ(rig.prompts.Count(pkName), 1);
    EXPECT_EQ(rig.prompts.asked[0].request.message, "名前が長すぎます");
    EXPECT_FALSE(Exists(deep + "\\" + name));
}

TEST(FileOpMends, AMoveCopiesAndDeletesExactlyWhenTheVolumeSerialsDiffer)
{
    for (bool sameSerial : {true, false}) {
        SCOPED_TRACE(sameSerial ? "one volume" : "two volumes");
        TEngineRig rig;
        Plant(rig.src, {{"m.txt", "move me"}, {"d\\n.txt", "and me"}});
        // Two shares of one server start alike but are different volumes.
        rig.fs.serials[rig.src] = 7;
        rig.fs.serials[rig.dst] = sameSerial ? 7 : 8;
        const TFileOpResult r = rig.Run(fmMove, {rig.S("m.txt"), rig.S("d")});
        EXPECT_EQ(r.kind, TFileOpResult::Done);
        // With equal serials the move never opens a source for reading. With different serials it
        // copies, which opens the files, and then deletes the sources, folder d included.
        EXPECT_EQ(rig.fs.calls[opOpenRead] > 0, !sameSerial);
        EXPECT_EQ(Snapshot(rig.dst), (TTree{{"m.txt", "move me"}, {"d\\n.txt", "and me"}}));
        EXPECT_TRUE(Snapshot(rig.src).empty());
        EXPECT_FALSE(Exists(rig.S("d")));
    }
}

TEST(FileOpMends, LinksInsideATreeAreNotFollowed)
{
    // The link stands for a junction to another folder; what it reaches must survive.
    for (TFileOpMode mode : {fmDelete, fmCopy, fmMove}) {
        SCOPED_TRACE(mode);
        TEngineRig rig;
        Plant(rig.src, {{"tree\\a.txt", "a"}, {"tree\\link\\precious.txt", "precious"}});
        // reparse marks tree\link as a link for the fault double; listed records every folder the
        // engine lists.
        rig.fs.reparse.insert(rig.S("tree\\link"));
        rig.fs.serials[rig.src] = 1;
        rig.fs.serials[rig.dst] = 2;  // across volumes a link is reported, not walked
        rig.prompts.defaults[pkFailure] = {fmIgnore, false};
        rig.Run(mode, {rig.S("tree")});
        // No listed folder may lie inside the link, so for every mode the engine never walked it.
        for (const std::string& d : rig.fs.listed) EXPECT_EQ(d.find("link"), std::string::npos) << d;
        EXPECT_EQ(ReadBytes(rig.S("tree\\link\\precious.txt")), "precious");
        EXPECT_FALSE(Exists(rig.D("tree\\link\\precious.txt")));
        // Copy and move report the link instead of walking it, and the ordinary file beside it is
        // still copied.
        if (mode != fmDelete) {
            EXPECT_TRUE(HasMessage(rig.prompts, fotext::DirLink));
            EXPECT_EQ(ReadBytes(rig.D("tree\\a.txt")), "a");
        }
    }
}

TEST(FileOpMends, AStopIsHonouredInATreeOfEmptyFiles)
{
    for (TFileOpMode mode : {fmCopy, fmMove, fmDelete}) {
        SCOPED_TRACE(mode);
        TEngineRig rig;
        TTree tree;
        // Forty empty files give the copy no data at all, so only a check made between files can
        // notice the stop requested at the tenth pump.
        for (int i = 0; i < 40; ++i) tree["empties\\e" + std::to_string(i)] = "";
        Plant(rig.src, tree);
        rig.sink.stopAtPump = 10;
        const TFileOpResult r = rig.Run(mode, {rig.S("empties")});
        EXPECT_EQ(r.kind, TFileOpResult::Aborted);
        EXPECT_EQ(r.outcome, "中止しました");
        // Snapshot counts files only. More than 25 of the 40 left at the source shows that a
        // delete or move stopped early, and fewer than 10 at the destination shows the same for a
        // copy or move. Here the outcome is the abort text, not the user-stop text seen when a
        // stop comes inside data.
        const std::size_t left = Snapshot(rig.src).size();
        EXPECT_GT(left, 25u);
        EXPECT_LT(Snapshot(rig.dst).size(), 10u);
    }
}

TEST(FileOpMends, ABadPatternIsReportedBeforeAnyFileIsTouched)
{
    struct Case {
        const char* exclude;
        const char* include;
        bool regex;
    };
    // Patterns the engine rejects: '<' in a wildcard list, given in either field and also after a
    // '|' separator, and an unclosed '(' or '[' given as regular expressions.
    const Case cases[] = {{"<a", "", false}, {"", "*.txt|<", false}, {"(a", "", true}, {"", "[a", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exclude) + " / " + c.include);
        for (TFileOpMode mode : {fmCopy, fmMove, fmDelete}) {
            TEngineRig rig;
            Plant(rig.src, {{"a.txt", "a"}, {"d\\b.txt", "b"}});
            TFileOpOpt opt;
            opt.ExcludePattern = c.exclude;
            opt.IncludePattern = c.include;
            opt.UseRegExp = c.regex;
            const TFileOpResult r = rig.Run(mode, {rig.S("a.txt"), rig.S("d")}, opt);
            // Each must fail before any work is done. The error is the only message, the sink's
            // only outcome is the abort text, both source files remain and nothing appears at the
            // destination.
            EXPECT_EQ(r.kind, TFileOpResult::PatternError);
            EXPECT_FALSE(r.error.empty());
            EXPECT_EQ(rig.prompts.messages, std::vector<std::string>{r.error});
            EXPECT_EQ(rig.sink.outcomes, std::vector<std::string>{"中止しました"});
            EXPECT_EQ(Snapshot(rig.src).size(), 2u);
            EXPECT_TRUE(AllNames(rig.dst).empty());
        }
    }
}

TEST(FileOpMends, ClosingTheFailureMessageLeavesTheItem)
{
    TEngineRig rig;
    Plant(rig.src, {{"stuck.txt", "s"}});
    rig.fs.faults.push_back(FailCall(opDeleteFile, 0, ERROR_SHARING_VIOLATION, ""));
    // Closing the failure prompt is not taken as ignore: the whole run ends as Aborted after that
    // one prompt.
    rig.prompts.defaults[pkFailure] = {fmClosed, false};
    const TFileOpResult r = rig.Run(fmDelete, {rig.S("stuck.txt")});
    EXPECT_EQ(r.kind, TFileOpResult::Aborted);
    EXPECT_EQ(rig.prompts.Count(pkFailure), 1);
    EXPECT_EQ(rig.prompts.asked[0].request.caption, "削除");
}

// --- Trees and conflicts on real files ---------------------------------------

TEST(FileOpTrees, AFolderIntoItselfOrOntoItself)
{
    {
        TEngineRig rig;
        Plant(rig.src, {{"f\\g\\x.txt", "x"}});
        // Copying f into its own subfolder f\g is refused with the single message below, and f
        // keeps exactly its old entries.
        RunTo(rig, fmCopy, {rig.S("f")}, rig.S("f\\g\\"));
        EXPECT_EQ(rig.prompts.messages, std::vector<std::string>{"無限コピーになるのでスキップします"});
        EXPECT_EQ(AllNames(rig.S("f")), (std::vector<std::string>{"g\\", "g\\x.txt"}));
    }
    {
        TEngineRig rig;
        Plant(rig.src, {{"f\\x.txt", "x"}});
        // script and names are used in order: the first prompt is answered rename, and the name
        // input then returns "f copy".
        rig.prompts.script = {{faRename, false}};
        rig.prompts.names = {"f copy"};
        // Copying f into the folder that already holds it means the copy meets f itself as a
        // same-name folder.
        const TFileOpResult r = RunTo(rig, fmCopy, {rig.S("f")}, rig.src + "\\");
        EXPECT_EQ(r.kind, TFileOpResult::Done);
        ASSERT_EQ(rig.prompts.Count(pkName), 1);
        EXPECT_EQ(rig.prompts.asked[0].request.message, "同名のディレクトリがあります");
        EXPECT_EQ(rig.prompts.inputs[0].caption, "名前の変更");
        EXPECT_EQ(Snapshot(rig.src), (TTree{{"f\\x.txt", "x"}, {"f copy\\x.txt", "x"}}));
    }
    // "" moves f to the folder it already lies in, and "f\\" moves it into itself. Both are
    // refused with one message, and nothing moves.
    for (const char* dest : {"", "f\\"}) {
        TEngineRig rig;
        Plant(rig.src, {{"f\\x.txt", "x"}});
        RunTo(rig, fmMove, {rig.S("f")}, rig.src + "\\" + dest);
        EXPECT_EQ(rig.prompts.messages, std::vector<std::string>{"無限移動になるのでスキップします"});
        EXPECT_EQ(Snapshot(rig.src), (TTree{{"f\\x.txt", "x"}}));
    }
}

TEST(FileOpTrees, AFolderGivenWithItsTrailingBackslash)
{
    for (TFileOpMode mode : {fmCopy, fmMove, fmDelete}) {
        TEngineRig rig;
        Plant(rig.src, {{"d\\x.txt", "x"}});
        // The trailing backslash must not change the result. Copy leaves d at the source while
        // move and delete remove it, and copy and move put d\x.txt at the destination.
        EXPECT_EQ(rig.Run(mode, {rig.S("d") + "\\"}).kind, TFileOpResult::Done);
        EXPECT_EQ(Exists(rig.S("d")), mode == fmCopy);
        EXPECT_EQ(Exists(rig.D("d\\x.txt")), mode != fmDelete);
    }
}

TEST(FileOpTrees, AFolderIntoItselfByAnotherPath)
{
    // The destination names the source's subfolder through the short form of the source's name.
    for (TFileOpMode mode : {fmCopy, fmMove}) {
        SCOPED_TRACE(mode);
        TEngineRig rig;
        const std::string dir = rig.S("a long folder name");
        Plant(dir, {{"inner folder\\x.txt", "x"}});
        char shortPath[MAX_PATH];
        ASSERT_GT(GetShortPathNameA(dir.c_str(), shortPath, MAX_PATH), 0u);
        ASSERT_NE(std::string(shortPath), dir);
        // Through the short path the destination resolves into the source's own subfolder, so the
        // self-nesting check has to compare resolved paths, not the strings as given.
        RunTo(rig, mode, {dir}, std::string(shortPath) + "\\inner folder\\");
        EXPECT_EQ(rig.prompts.messages,
                  std::vector<std::string>{mode == fmCopy ? "無限コピーになるのでスキップします" : "無限移動になるのでスキップします"});
        EXPECT_EQ(AllNames(dir), (std::vector<std::string>{"inner folder\\", "inner folder\\x.txt"}));
    }
}

TEST(FileOpTrees, ReadOnlyHiddenAndSystemItemsAreConfirmed)
{
    struct Case {
        TFileOpMode mode;
        TPromptReply reply;
        int asked;     // confirmations for the three protected files
        int removed;   // of them, gone from the source
        TFileOpResult::TKind kind;
    };
    // Ticking same-for-all answers the rest of the prompts: proceed then removes all three files
    // after one prompt, and abort at the first protected file stops the run with none removed.
    const Case cases[] = {
        {fmDelete, {faProceed, false}, 3, 3, TFileOpResult::Done},
        {fmDelete, {faSkip, false}, 3, 0, TFileOpResult::Done},
        {fmDelete, {faProceed, true}, 1, 3, TFileOpResult::Done},
        {fmDelete, {faAbort, false}, 1, 0, TFileOpResult::Aborted},
        {fmMove, {faProceed, false}, 3, 3, TFileOpResult::Done},
        {fmMove, {faSkip, true}, 1, 0, TFileOpResult::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " answer " + std::to_string(c.reply.answer));
        TEngineRig rig;
        Plant(rig.src, {{"plain.txt", "p"}, {"r.txt", "r"}, {"h.txt", "h"}, {"s.txt", "s"}});
        SetFileAttributesA(rig.S("r.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        SetFileAttributesA(rig.S("h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesA(rig.S("s.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
        rig.prompts.defaults[pkCheckAttr] = c.reply;
        const TFileOpResult r =
            rig.Run(c.mode, {rig.S("plain.txt"), rig.S("r.txt"), rig.S("h.txt"), rig.S("s.txt")});
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(rig.prompts.Count(pkCheckAttr), c.asked);
        ASSERT_FALSE(rig.prompts.asked.empty());
        // r.txt is the first protected item in list order, so it gets the first prompt; plain.txt
        // is never confirmed. isMove lets the prompt tell a move from a delete.
        EXPECT_EQ(rig.prompts.asked[0].request.isMove, c.mode == fmMove);
        EXPECT_EQ(rig.prompts.asked[0].request.path, rig.S("r.txt"));
        int removed = 0;
        for (const char* n : {"r.txt", "h.txt", "s.txt"}) removed += !Exists(rig.S(n));
        EXPECT_EQ(removed, c.removed);
        // A move keeps the attributes: the moved files still carry read-only and hidden at the
        // destination.
        if (c.mode == fmMove && c.removed) {
            EXPECT_TRUE(Attr(rig.D("r.txt")) & FILE_ATTRIBUTE_READONLY);
            EXPECT_TRUE(Attr(rig.D("h.txt")) & FILE_ATTRIBUTE_HIDDEN);
        }
    }
}

TEST(FileOpTrees, JapaneseNamesWithTrailBackslashesAndSpaces)
{
    // Several characters here (such as 表, ソ, 能, 十 and 予) have the backslash byte as their second
    // Shift-JIS byte, and the names also hold spaces. Path code that splits on bytes without
    // knowing lead bytes would cut these names apart.
    const TTree tree = {
        {"表 示\\ソフト 一覧.txt", "soft"},
        {"表 示\\能力\\十 表.dat", std::string(70000, 'z')},
        {"予定 表.txt", "plan"},
    };
    TEngineRig rig;
    Plant(rig.src, tree);
    const std::vector<std::string> list = {rig.S("表 示"), rig.S("予定 表.txt")};
    EXPECT_EQ(rig.Run(fmCopy, list).kind, TFileOpResult::Done);
    EXPECT_EQ(Snapshot(rig.dst), tree);
    EXPECT_EQ(Snapshot(rig.src), tree);

    // A second rig with serials 1 and 2 moves the same tree across volumes, leaving the source
    // folder empty.
    TEngineRig back;
    Plant(back.src, tree);
    back.fs.serials[back.src] = 1;
    back.fs.serials[back.dst] = 2;
    EXPECT_EQ(back.Run(fmMove, {back.S("表 示"), back.S("予定 表.txt")}).kind, TFileOpResult::Done);
    EXPECT_EQ(Snapshot(back.dst), tree);
    EXPECT_TRUE(AllNames(back.src).empty());

    // Finally the copies made by the first run are deleted through their destination paths.
    EXPECT_EQ(rig.Run(fmDelete, {rig.D("表 示"), rig.D("予定 表.txt")}).kind, TFileOpResult::Done);
    EXPECT_TRUE(AllNames(rig.dst).empty());
}

TEST(FileOpTrees, SameNameAnswers)
{
    struct Case {
        const char* what;
        int answer;
        int srcAge;  // seconds the source's last write is later than the target's
        const char* result;
    };
    // faNewer copies only when the source is strictly newer, so equal times keep the target;
    // faOlder copies only when the source is older.
    const Case cases[] = {
        {"overwrite", faOverwrite, 0, "new"},
        {"skip", faSkip, 0, "old"},
        {"newer, equal times", faNewer, 0, "old"},
        {"newer, source newer", faNewer, 10, "new"},
        {"newer, source older", faNewer, -10, "old"},
        {"older, source older", faOlder, -10, "new"},
        {"older, source newer", faOlder, 10, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEngineRig rig;
        Plant(rig.src, {{"f.txt", "new"}});
        Plant(rig.dst, {{"f.txt", "old"}});
        FILETIME base = {0x2A000000u, 0x01D50000u}, srcTime = base;
        ULARGE_INTEGER u{{srcTime.dwLowDateTime, srcTime.dwHighDateTime}};
        // FILETIME counts 100-nanosecond units, so seconds are scaled by 10^7: srcAge 10 adds
        // 100000000, and -10 subtracts it.
        u.QuadPart += static_cast<long long>(c.srcAge) * 10000000;
        srcTime = {u.LowPart, u.HighPart};
        // A plain TWinFileSystem sets the times, so this setup does not go through the rig's fault
        // double.
        TWinFileSystem real;
        real.SetTimes(rig.S("f.txt"), nullptr, nullptr, &srcTime);
        real.SetTimes(rig.D("f.txt"), nullptr, nullptr, &base);
        rig.prompts.defaults[pkSameFile] = {c.answer, false};
        EXPECT_EQ(rig.Run(fmCopy, {rig.S("f.txt")}).kind, TFileOpResult::Done);
        EXPECT_EQ(ReadBytes(rig.D("f.txt")), c.result);
        const TPromptRequest& q = rig.prompts.asked.at(0).request;
        EXPECT_EQ(q.targetName, "f.txt");
        // The request splits the target into a name and a folder, the folder with its trailing
        // backslash. source.size is the 3 bytes of "new".
        EXPECT_EQ(q.targetDir, rig.dst + "\\");
        EXPECT_EQ(q.source.size, 3u);
        EXPECT_FALSE(q.isMove);
    }
}

TEST(FileOpTrees, ASourceThatVanishedBeforeTheSameNamePromptAborts)
{
    TEngineRig rig;
    Plant(rig.src, {{"f.txt", "new"}, {"g.txt", "g"}});
    Plant(rig.dst, {{"f.txt", "old"}});
    // The conflict loop's look at the target comes after the copy found the name taken.
    TFault f;
    f.op = opAttributes;
    f.nth = 2;
    f.pathPart = rig.D("f.txt");
    // With vanish set, vanishPath (the source) is deleted when the second attributes call on the
    // target path happens.
    f.vanish = true;
    f.vanishPath = rig.S("f.txt");
    rig.fs.faults.push_back(f);
    const TFileOpResult r = rig.Run(fmCopy, {rig.S("f.txt"), rig.S("g.txt")});
    // The vanished source ends the whole run: g.txt is not copied, no same-name prompt shows, and
    // the old target is untouched.
    EXPECT_EQ(r.kind, TFileOpResult::Aborted);
    EXPECT_EQ(rig.prompts.messages, std::vector<std::string>{"タイムスタンプと属性の取得に失敗しました"});
    EXPECT_EQ(rig.prompts.Count(pkSameFile), 0);
    EXPECT_EQ(Snapshot(rig.dst), (TTree{{"f.txt", "old"}}));
}

TEST(FileOpTrees, RememberedAnswersAreNotAskedAgain)
{
    TEngineRig rig;
    Plant(rig.src, {{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", "3"}});
    Plant(rig.dst, {{"a.txt", "x"}, {"b.txt", "x"}, {"c.txt", "x"}});
    rig.settings.sameNameCheck = true;
    // The default answer also ticks same-for-all, so b.txt and c.txt are overwritten without being
    // asked about.
    rig.prompts.defaults[pkSameFile] = {faOverwrite, true};
    TFileOpOpt caller;
    // Run takes its options by value, so any answer the engine remembers stays in its own copy and
    // caller.SameFileAns is still 0 afterwards.
    rig.Run(fmCopy, {rig.S("a.txt"), rig.S("b.txt"), rig.S("c.txt")}, caller);
    EXPECT_EQ(rig.prompts.Count(pkSameFile), 1);
    EXPECT_TRUE(rig.prompts.asked[0].request.sameForAll) << "the box starts as the setting says";
    EXPECT_EQ(caller.SameFileAns, 0) << "the caller's options stay as they were";
    EXPECT_EQ(Snapshot(rig.dst), (TTree{{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", "3"}}));
}

TEST(FileOpTrees, AShortNameOnlyDestination)
{
    TEngineRig rig;
    Plant(rig.src, {{"a long file name.text", "long"}, {"a.txt", "a"}});
    Plant(rig.dst, {{"A.TXT", "old"}});
    // Marks dst as a short-name-only volume for the fault double.
    rig.fs.shortNameVolumes.insert(rig.dst);
    // a.txt clashes with A.TXT, and the rename gets b.html, which is not an 8.3 name. The name
    // prompt then follows and is skipped, so A.TXT keeps its bytes.
    rig.prompts.script = {{faRename, false}, {faSkip, false}};
    rig.prompts.names = {"b.html"};
    EXPECT_EQ(rig.Run(fmCopy, {rig.S("a long file name.text"), rig.S("a.txt")}).kind, TFileOpResult::Done);
    // The long name arrives under the source's short name, uppercased, as the real file system
    // reports it.
    const std::string shortName = SjisUpperCase(TWinFileSystem().ShortName(rig.S("a long file name.text")));
    EXPECT_EQ(ReadBytes(rig.D(shortName)), "long");
    ASSERT_EQ(rig.prompts.asked.size(), 2u);
    EXPECT_EQ(rig.prompts.asked[0].request.kind, pkSameFile);
    EXPECT_EQ(rig.prompts.inputs.at(0).caption, "ファイル名の変更");
    EXPECT_EQ(rig.prompts.inputs.at(0).label, "ファイル名を入力してください");
    // 12 is the 8.3 limit: 8 name bytes, the dot and 3 extension bytes.
    EXPECT_EQ(rig.prompts.inputs.at(0).maxLength, 12);
    EXPECT_EQ(rig.prompts.asked[1].request.message, "8.3形式の名前ではありません");
    EXPECT_EQ(ReadBytes(rig.D("A.TXT")), "old");
}

TEST(FileOpTrees, NameFilter)
{
    struct Case {
        const char* exclude;
        const char* include;
        bool regex;
        TTree copied;
    };
    const TTree tree = {{"keep.bak", "1"}, {"old.bak", "2"}, {"a.txt", "3"}, {"sub\\b.txt", "4"}, {"sub\\c.doc", "5"},
                        {"none\\x.doc", "6"}};
    // When an exclude pattern is set, the include only makes exceptions: keep.bak is saved from
    // *.bak while a.txt still passes. Given alone, the include limits the copy to its matches. The
    // regex cases match case-sensitively (\.TXT$ finds nothing) and anywhere in the name ("b"
    // drops both .bak files and b.txt). Folders are not filtered, since sub contains a "b" yet
    // c.doc is still copied.
    const Case cases[] = {
        {"*.bak", "keep*", false,
         {{"keep.bak", "1"}, {"a.txt", "3"}, {"sub\\b.txt", "4"}, {"sub\\c.doc", "5"}, {"none\\x.doc", "6"}}},
        {"", "*.txt", false, {{"a.txt", "3"}, {"sub\\b.txt", "4"}}},
        {"*.doc|*.bak", "", false, {{"a.txt", "3"}, {"sub\\b.txt", "4"}}},
        {"", "\\.TXT$", true, {}},
        {"b", "", true, {{"a.txt", "3"}, {"sub\\c.doc", "5"}, {"none\\x.doc", "6"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exclude) + " / " + c.include);
        TEngineRig rig;
        Plant(rig.src, tree);
        TFileOpOpt opt;
        opt.ExcludePattern = c.exclude;
        opt.IncludePattern = c.include;
        opt.UseRegExp = c.regex;
        opt.MatchFlag = c.regex ? false : false;
        std::vector<std::string> list;
        // The list mixes files and folders, so the filter applies both to listed items and to
        // files found inside the folders.
        for (const char* n : {"keep.bak", "old.bak", "a.txt", "sub", "none"}) list.push_back(rig.S(n));
        EXPECT_EQ(rig.Run(fmCopy, list, opt).kind, TFileOpResult::Done);
        EXPECT_EQ(Snapshot(rig.dst), c.copied);
        // Every folder is made, even one left empty.
        EXPECT_TRUE(Exists(rig.D("none")));
        EXPECT_TRUE(Exists(rig.D("sub")));
    }
}

TEST(FileOpTrees, APatternLeavesTheSourceFolder)
{
    for (TFileOpMode mode : {fmMove, fmDelete}) {
        TEngineRig rig;
        Plant(rig.src, {{"d\\a.txt", "a"}});
        TFileOpOpt opt;
        // With an include pattern only some files are taken, so move and delete leave the source
        // folder d in place even when it ends up empty.
        opt.IncludePattern = "*.txt";
        EXPECT_EQ(rig.Run(mode, {rig.S("d")}, opt).kind, TFileOpResult::Done);
        EXPECT_FALSE(Exists(rig.S("d\\a.txt")));
        EXPECT_TRUE(Exists(rig.S("d")));
    }
}

TEST(FileOpTrees, ATimestampFailureSkippedForAllIsNotAskedAgain)
{
    TEngineRig rig;
    Plant(rig.src, {{"a", ""}, {"b", ""}, {"c", ""}});
    // Setting times fails with access denied. With dateChangeCheck on, the prompt appears, and a
    // skip with same-for-all ticked answers it for b and c as well.
    rig.fs.faults.push_back(FailCall(opSetTimes, 0, ERROR_ACCESS_DENIED, ""));
    rig.settings.dateChangeCheck = true;
    rig.prompts.defaults[pkDateChange] = {faSkip, true};
    TFileOpOpt opt;
    opt.AttrDate.ChangeDate = true;
    opt.AttrDate.WriteTime = 40000;
    EXPECT_EQ(rig.Run(fmAttrDate, {rig.S("a"), rig.S("b"), rig.S("c")}, opt).kind, TFileOpResult::Done);
    ASSERT_EQ(rig.prompts.Count(pkDateChange), 1);
    // The message is the path, a bare carriage return and the failure text.
    EXPECT_EQ(rig.prompts.asked[0].request.message, rig.S("a") + "\r" + "タイムスタンプの変更に失敗しました");
    EXPECT_TRUE(rig.prompts.asked[0].request.sameForAll);
}

TEST(FileOpTrees, AttributesAndDatesOverATree)
{
    TEngineRig rig;
    Plant(rig.src, {{"d\\a.txt", "a"}, {"d\\e\\b.txt", "b"}});
    TFileOpOpt opt;
    // SubDirs carries the attribute and date change down into d\e.
    opt.AttrDate.ChangeAttr = opt.AttrDate.ChangeDate = opt.AttrDate.SubDirs = true;
    opt.AttrDate.NewAttr = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
    // EncodeDate gives the day and 0.5 of a day is noon, so the check below expects 12:00:00.
    opt.AttrDate.WriteTime = EncodeDate(2001, 2, 3) + 0.5;
    EXPECT_EQ(rig.Run(fmAttrDate, {rig.S("d")}, opt).kind, TFileOpResult::Done);
    for (const char* f : {"d\\a.txt", "d\\e\\b.txt"}) {
        EXPECT_TRUE(Attr(rig.S(f)) & FILE_ATTRIBUTE_READONLY) << f;
        TFileFacts facts;
        ASSERT_EQ(TWinFileSystem().Facts(rig.S(f), facts), 0u);
        EXPECT_EQ(DateTimeToText(FileTimeToDateTime(facts.write, 0)), "2001/02/03 12:00:00") << f;
    }
}

TEST(FileOpProgress, RedrawsAreThrottledAndTheBarEndsFull)
{
    TEngineRig rig;
    TTree tree;
    for (int i = 0; i < 300; ++i) tree["many\\f" + std::to_string(i)] = "x";
    tree["zero.bin"] = "";
    Plant(rig.src, tree);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    EXPECT_EQ(rig.Run(fmCopy, {rig.S("many"), rig.S("zero.bin")}).kind, TFileOpResult::Done);
    QueryPerformanceCounter(&t1);
    const double seconds = double(t1.QuadPart - t0.QuadPart) / double(f.QuadPart);
    // At most about 20 redraws per measured second, plus two. For example, a run measured at 0.5 s
    // allows 12 shows, however many of the 301 files finish.
    EXPECT_LE(rig.sink.shows, static_cast<int>(seconds * 20) + 2);
    // The empty file comes last, and the bar must still reach its final position of 110.
    EXPECT_EQ(rig.sink.lastPosition, 110);
    EXPECT_EQ(Snapshot(rig.dst).size(), 301u);
}

}  // namespace
