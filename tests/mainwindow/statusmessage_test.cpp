/*
 * Checks the status message area, which sends each text it shows to a sink and uses a timer to put
 * an earlier text back after a timed message. The fixture's sink records every text in panel.
 * TFakeTimer keeps whether Start or Stop came last and the interval, so a test fires the timer by
 * hand through TimerFired.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/statusmessage.h"

namespace {

class TFakeTimer : public TMessageTimer {
public:
    void Start(int ms) override
    {
        running = true;
        interval = ms;
    }
    void Stop() override { running = false; }
    bool running = false;
    int interval = 0;
};

class MessageArea : public ::testing::Test {
protected:
    TFakeTimer timer;
    std::vector<TStatusText> panel;
    TStatusMessage area{[this](const TStatusText& t) { panel.push_back(t); }, timer};
};

TEST_F(MessageArea, PlainAndTimedMessages)
{
    // Show returns 0 on success and 1 for an alignment outside 0 to 2, such as 3 or -1, leaving
    // the current text as it was.
    EXPECT_EQ(area.Show("準備完了", 0), 0);
    EXPECT_EQ(area.Show("x", 3), 1);  // bad alignment: nothing changes
    EXPECT_EQ(area.Current(), (TStatusText{"準備完了", 0}));

    EXPECT_EQ(area.ShowTimed("コピー中", 2, 500), 0);
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(timer.interval, 500);
    EXPECT_EQ(area.Current(), (TStatusText{"コピー中", 2}));
    EXPECT_EQ(area.Message(), (TStatusText{"準備完了", 0}));  // what comes back

    // A second timed message keeps the text from before the first.
    EXPECT_EQ(area.ShowTimed("完了", 1, 300), 0);
    EXPECT_EQ(area.ShowTimed("y", -1, 300), 1);
    EXPECT_EQ(timer.interval, 300);
    // Firing stops the timer, restores the text saved before the first timed message, and sends
    // that text to the sink.
    area.TimerFired();
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(area.Current(), (TStatusText{"準備完了", 0}));
    EXPECT_EQ(panel.back(), (TStatusText{"準備完了", 0}));

    // A plain message drops a pending restore; ms <= 0 is plain.
    area.ShowTimed("一時", 0, 100);
    area.Show("固定", 1);
    EXPECT_FALSE(timer.running);
    area.TimerFired();
    EXPECT_EQ(area.Current(), (TStatusText{"固定", 1}));
    area.ShowTimed("即時", 2, 0);
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(area.Message(), (TStatusText{"即時", 2}));
}

}  // namespace
