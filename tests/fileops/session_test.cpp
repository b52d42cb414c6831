// The progress dialog's behaviour without its window: phases, buttons,
// starting at once, closing when done, the one-shot flags, the entries line.

#include <gtest/gtest.h>

#include "fileopfixture.h"
#include "fileops/fileopsession.h"
#include "fileops/pathlist.h"

namespace {

// Drives the progress dialog's logic with no window. Open prepares the texts and the start-at-once
// flag, Press maps a button in the current phase to a reaction, and RunOperation runs an engine
// and moves the phase to finished. Closed resets the one-shot flags held in the shared state.
// EntriesLine divides a pixel width among the listed paths. The PathListFromText test turns pasted
// text into existing full paths and shows how destination folders are normalised.
TEST(FileOpSession, ButtonsByPhase)
{
    using B = TFileOpSession;
    struct Case {
        TFileOpSession::TPhase phase;
        TFileOpSession::TButton button;
        bool esc;
        bool start, stop, close, resultOk;
    };
    // Confirm: OK starts, and any Esc or Cancel closes without starting. Running: Cancel stops
    // without closing. Finished: OK closes with a good result, while Esc pressed on Cancel does
    // nothing.
    const Case cases[] = {
        {B::phConfirm, B::btOk, false, true, false, false, false},
        {B::phConfirm, B::btCancel, false, false, false, true, false},
        {B::phConfirm, B::btOk, true, false, false, true, false},
        {B::phConfirm, B::btCancel, true, false, false, true, false},
        {B::phRunning, B::btCancel, false, false, true, false, false},
        {B::phRunning, B::btCancel, true, false, true, false, false},
        {B::phFinished, B::btOk, false, false, false, true, true},
        {B::phFinished, B::btOk, true, false, false, true, true},
        {B::phFinished, B::btCancel, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.phase) + " " + std::to_string(c.button) + (c.esc ? " esc" : ""));
        TEngineRig rig;
        Plant(rig.src, {{"a", "a"}});
        TFileOpSession s(rig.shared);
        ASSERT_TRUE(s.Open(fmCopy, {rig.S("a")}, rig.dst, 0, false, {}));
        TFileOpEngine engine(rig.fs, rig.prompts, rig.sink, rig.shared, rig.settings);
        // The finished phase is reached by running the whole copy first.
        if (c.phase == B::phFinished) s.RunOperation(engine);
        if (c.phase == B::phRunning) {
            // The engine's pump is where a running dialog sees its buttons.
            struct TPressingSink : TRecordingSink {
                TFileOpSession* session;
                TFileOpSession::TReaction* reaction;
                const Case* c;
                bool Pump() override
                {
                    // The button is pressed only until a stop is reported, so the recorded
                    // reaction stays the first one.
                    if (session->Phase() == TFileOpSession::phRunning && !reaction->stop)
                        *reaction = session->Press(c->button, c->esc);
                    // Returning the stop request makes the engine end with Aborted.
                    return session->StopRequested();
                }
            } sink;
            TFileOpSession::TReaction r;
            sink.session = &s;
            sink.reaction = &r;
            sink.c = &c;
            TFileOpEngine running(rig.fs, rig.prompts, sink, rig.shared, rig.settings);
            s.RunOperation(running);
            EXPECT_EQ(r.stop, c.stop);
            EXPECT_EQ(r.close, c.close);
            EXPECT_EQ(s.Result().kind, TFileOpResult::Aborted);
            // The reaction came from the pump, so the Press checks below do not apply to this
            // case.
            continue;
        }
        const TFileOpSession::TReaction r = s.Press(c.button, c.esc);
        EXPECT_EQ(r.start, c.start);
        EXPECT_EQ(r.stop, c.stop);
        EXPECT_EQ(r.close, c.close);
        EXPECT_EQ(r.resultOk, c.resultOk);
    }
}

TEST(FileOpSession, OpeningStartingAtOnceAndTheOneShotFlags)
{
    TFileOpShared shared;
    TFileOpSession s(shared);
    // An empty list cannot be opened.
    EXPECT_FALSE(s.Open(fmCopy, {}, "C:\\", 0, true, {})) << "an empty list shows nothing";

    // The 1 selects the Yes/No captions, the same as InputOkCaption(1).
    ASSERT_TRUE(s.Open(fmCopy, {"C:\\a"}, "C:\\dest", 1, true, {}));
    EXPECT_EQ(s.Caption(), "ファイルのコピー");
    EXPECT_EQ(s.Question(), "コピーしますか？　[1 file(s)]");
    // A trailing backslash is added to the destination.
    EXPECT_EQ(s.ToLine(), "to C:\\dest\\");
    EXPECT_EQ(s.OkCaption(), "&Yes");
    EXPECT_EQ(s.CancelCaption(), "&No");
    EXPECT_EQ(s.InitialFocus(), TFileOpSession::btOk);
    EXPECT_TRUE(s.TakeStartAtOnce());
    // Start-at-once is one-shot: the second call returns false.
    EXPECT_FALSE(s.TakeStartAtOnce());

    ASSERT_TRUE(s.Open(fmDelete, {"C:\\a", "C:\\b"}, "", 0, true, {}));
    EXPECT_FALSE(s.TakeStartAtOnce()) << "a delete never starts at once";
    // The delete starts with focus on Cancel.
    EXPECT_EQ(s.InitialFocus(), TFileOpSession::btCancel);
    EXPECT_EQ(s.OkCaption(), "&OK");
    EXPECT_EQ(s.ToLine(), "");

    shared.forceMoveNoCheck = true;
    shared.quietFileOpEnd = true;
    ASSERT_TRUE(s.Open(fmMove, {"C:\\a"}, "C:\\", 0, false, {}));
    EXPECT_TRUE(s.TakeStartAtOnce()) << "a move starts at once after ForceMoveNoCheck";
    // Closed clears both shared flags, so they last for one dialog only.
    s.Closed();
    EXPECT_FALSE(shared.forceMoveNoCheck);
    EXPECT_FALSE(shared.quietFileOpEnd);
}

TEST(FileOpSession, QuietEndClosesOnlyAfterANormalEnd)
{
    for (bool fails : {false, true}) {
        TEngineRig rig;
        Plant(rig.src, {{"a", "a"}});
        rig.shared.quietFileOpEnd = true;
        TFileOpSession s(rig.shared);
        TFileOpOpt opt;
        // An IncludePattern of "<" is what makes this run fail.
        if (fails) opt.IncludePattern = "<";
        ASSERT_TRUE(s.Open(fmCopy, {rig.S("a")}, rig.dst, 0, false, opt));
        TFileOpEngine engine(rig.fs, rig.prompts, rig.sink, rig.shared, rig.settings);
        const TFileOpSession::TReaction r = s.RunOperation(engine);
        // The quiet end closes the dialog only after a normal end. In both cases the phase
        // finishes and the flag is cleared.
        EXPECT_EQ(r.close, !fails);
        EXPECT_EQ(s.Phase(), TFileOpSession::phFinished) << "never stuck in the running phase";
        EXPECT_TRUE(s.OkEnabled());
        EXPECT_FALSE(s.CancelEnabled());
        EXPECT_FALSE(rig.shared.quietFileOpEnd);
    }
}

TEST(FileOpSession, EntriesLine)
{
    // The shortener shows the width it was given.
    auto shorten = [](const std::string& path, int width) { return path + "/" + std::to_string(width); };
    const int w = 300, c = 8, e = 20, s = 9;
    // With more entries, the width per entry shrinks. For four entries only three are shown and
    // then "...": (300 - 20 - 2*8) / 3 = 88.
    EXPECT_EQ(EntriesLine({"a"}, w, c, e, s, shorten), "a/300");
    EXPECT_EQ(EntriesLine({"a", "b"}, w, c, e, s, shorten), "a/146, b/146");
    EXPECT_EQ(EntriesLine({"a", "b", "c"}, w, c, e, s, shorten), "a/94, b/94, c/94");
    EXPECT_EQ(EntriesLine({"a", "b", "c", "d"}, w, c, e, s, shorten), "a/88, b/88, c/88, ...");
}

}  // namespace

namespace {

TEST(FileOpPathList, LinesToFullPaths)
{
    TEngineRig rig;
    Plant(rig.src, {{"a.txt", "a"}, {"表 示\\b.txt", "b"}});
    TWinFileSystem fs;
    // The text mixes CRLF, an empty line, LF, a lone CR, a missing file, a folder with a trailing
    // backslash, a "\.\" segment and a recycler path.
    const std::string text = rig.S("a.txt") + "\r\n" + rig.S("missing") + "\r\n\r\n" + rig.S("表 示") + "\\\n" +
                             rig.S("表 示\\.\\b.txt") + "\rC:\\RECYCLER\\x";
    // The recycler folders are created so that the entry is dropped only by the flag, not because
    // it does not exist.
    CreateDirectoryA("C:\\RECYCLER", nullptr);
    CreateDirectoryA("C:\\RECYCLER\\x", nullptr);
    EXPECT_EQ(PathListFromText(text, true, fs),
              (std::vector<std::string>{rig.S("a.txt"), rig.S("表 示"), rig.S("表 示\\b.txt")}));
    EXPECT_EQ(PathListFromText(text, false, fs).back(), "C:\\RECYCLER\\x");
    RemoveDirectoryA("C:\\RECYCLER\\x");
    RemoveDirectoryA("C:\\RECYCLER");
    EXPECT_TRUE(PathListFromText("", true, fs).empty());
    EXPECT_EQ(DestinationDir("C:\\"), "C:\\");
    // A root stays as it is. Other folders have "." resolved and end with one backslash.
    EXPECT_EQ(DestinationDir(rig.src + "\\.\\"), rig.src + "\\");
}

}  // namespace
