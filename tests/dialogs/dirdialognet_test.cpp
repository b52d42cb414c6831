// The directory dialogs and the #DLG dialogs as the main window opens them:
// completion offers the servers and shares of the program's network cache,
// and refresh, connect and disconnect rebuild that cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialogdriver.h"
#include "dialogs/seldirform.h"
#include "dialogs/stddialogs.h"
#include "mainwindow/networkpart.h"
#include "panes/completekey.h"
#include "panes/dirfixture.h"
#include "platform/ui/application.h"

namespace {

// Runs one step per tick once a window of the class is shown (the form is
// made inside the call under test); posted keys are handled before the
// next tick.
class TModalSteps {
public:
    explicit TModalSteps(const char* windowClass) : class_(windowClass)
    {
        timer_.SetInterval(20);
        timer_.OnTimer = [this] {
            HWND w = FindWindowA(class_, nullptr);
            if (!w || !IsWindowVisible(w) || steps_.empty()) return;
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step(w);
            if (steps_.empty()) timer_.SetEnabled(false);
        };
    }
    TModalSteps& Then(std::function<void(HWND)> step)
    {
        steps_.push_back(std::move(step));
        return *this;
    }
    void Start() { timer_.SetEnabled(true); }

private:
    const char* class_;
    TTimer timer_;
    std::deque<std::function<void(HWND)>> steps_;
};

std::string TextOf(HWND h)
{
    char b[MAX_PATH * 2] = {};
    GetWindowTextA(h, b, sizeof b);
    return b;
}

HWND ComboEdit(HWND form) { return GetWindow(FindWindowExA(form, nullptr, "COMBOBOX", nullptr), GW_CHILD); }

// Types text and presses the completion key (a clicked button took the
// focus); the next step reads the result.
void TypeAndComplete(HWND form, const std::string& text)
{
    HWND edit = ComboEdit(form);
    SetFocus(edit);
    SetWindowTextA(edit, text.c_str());
    PostKey(edit, VK_TAB);
}

// The system's connect dialog as a fake: it adds a server to the network
// and answers success.
class TFakeDirNetwork : public TDirNetwork {
public:
    explicit TFakeDirNetwork(TFakeNetwork& network) : network_(network) {}
    int Connect(HWND) override
    {
        ++connects;
        network_.servers.push_back({"\\\\DELTA", "", false, {{"\\\\DELTA\\d", true, ""}}});
        return connectResult;
    }
    int Disconnect(HWND) override { return 1223; }
    void Refresh() override {}
    int connects = 0;
    int connectResult = 0;

private:
    TFakeNetwork& network_;
};

struct TNetFixture {
    TFakeNetwork network = TFakeNetwork::Standard();
    TNetResourceCache cache{network};
    TNetCacheCompletion completion{cache};
    TFakeDirNetwork dialogs{network};
    TStdDialogs host;
    TNetFixture()
    {
        cache.Rebuild();
        host.NetCache = &cache;
        host.NetCompletion = &completion;
        host.DirNetwork = &dialogs;
    }
    void AddGamma() { network.servers.push_back({"\\\\GAMMA", "", false, {{"\\\\GAMMA\\pub", true, ""}}}); }
};

constexpr int kInpConnectId = 503, kInpRefreshId = 505, kSelRefreshId = 605;

}  // namespace

TEST(DirectoryDialogsNetwork, InputDialogCompletesCachedServersAndSharesAndRebuildsOnRefreshAndConnect)
{
    TNetFixture f;
    std::vector<std::string> seen;
    auto read = [&seen](HWND w) { seen.push_back(TextOf(ComboEdit(w))); };
    TModalSteps steps("TInpDirForm");
    steps.Then([](HWND w) { TypeAndComplete(w, "\\\\A"); })
        .Then([&](HWND w) { read(w); TypeAndComplete(w, "\\\\alpha\\"); })
        .Then([&](HWND w) { read(w); PostKey(ComboEdit(w), VK_TAB); })
        .Then([&](HWND w) { read(w); PostKey(ComboEdit(w), VK_TAB); })
        // A server that appeared on the network is not offered before the
        // cache is rebuilt, and is after the refresh button.
        .Then([&](HWND w) { read(w); f.AddGamma(); TypeAndComplete(w, "\\\\G"); })
        .Then([&](HWND w) { read(w); PostMessageA(GetDlgItem(w, kInpRefreshId), BM_CLICK, 0, 0); })
        .Then([&](HWND w) { TypeAndComplete(w, "\\\\G"); })
        // A successful connect rebuilds it too.
        .Then([&](HWND w) { read(w); PostMessageA(GetDlgItem(w, kInpConnectId), BM_CLICK, 0, 0); })
        .Then([&](HWND w) { TypeAndComplete(w, "\\\\D"); })
        .Then([&](HWND w) { read(w); PostKey(ComboEdit(w), VK_RETURN); });
    steps.Start();
    std::string text;
    ASSERT_TRUE(f.host.InputDirectory("接続先", false, text));
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0], "\\\\ALPHA");
    // The connectable shares, cycling back to the first.
    std::vector<std::string> shares = {seen[1], seen[2]};
    std::sort(shares.begin(), shares.end());
    EXPECT_EQ(shares, (std::vector<std::string>{"\\\\ALPHA\\share", "\\\\ALPHA\\公開"}));
    EXPECT_EQ(seen[3], seen[1]);
    EXPECT_EQ(seen[4], "\\\\G");
    EXPECT_EQ(seen[5], "\\\\GAMMA");
    EXPECT_EQ(f.dialogs.connects, 1);
    EXPECT_EQ(seen[6], "\\\\DELTA");
    EXPECT_EQ(text, "\\\\DELTA");
}

TEST(DirectoryDialogsNetwork, InputDialogForDirectoriesOnlyOffersNoServers)
{
    TNetFixture f;
    std::string seen = "unread";
    TModalSteps steps("TInpDirForm");
    steps.Then([](HWND w) { TypeAndComplete(w, "\\\\A"); }).Then([&](HWND w) {
        seen = TextOf(ComboEdit(w));
        PostKey(ComboEdit(w), VK_ESCAPE);
    });
    steps.Start();
    std::string text;
    EXPECT_FALSE(f.host.InputDirectory("接続先", true, text));
    EXPECT_EQ(seen, "\\\\A");
}

TEST(DirectoryDialogsNetwork, ChooserCompletesServersAndRefreshRebuildsCacheAndList)
{
    TNetFixture f;
    std::vector<std::string> seen;
    LRESULT rowsBefore = -1, rowsAfter = -1;
    auto rows = [](HWND w) { return SendMessageA(FindWindowExA(w, nullptr, kUNCDirListBoxClass, nullptr), LB_GETCOUNT, 0, 0); };
    auto refreshAtRoot = [](HWND w) {
        SetWindowTextA(ComboEdit(w), "\\\\");
        PostMessageA(GetDlgItem(w, kSelRefreshId), BM_CLICK, 0, 0);
    };
    TModalSteps steps("TSelDirForm");
    steps.Then([](HWND w) { TypeAndComplete(w, "\\\\B"); })
        .Then([&](HWND w) {
            seen.push_back(TextOf(ComboEdit(w)));
            refreshAtRoot(w);
        })
        .Then([&](HWND w) {
            rowsBefore = rows(w);
            f.AddGamma();
            TypeAndComplete(w, "\\\\G");
        })
        .Then([&](HWND w) {
            seen.push_back(TextOf(ComboEdit(w)));
            refreshAtRoot(w);
        })
        .Then([&](HWND w) {
            rowsAfter = rows(w);
            TypeAndComplete(w, "\\\\G");
        })
        .Then([&](HWND w) {
            seen.push_back(TextOf(ComboEdit(w)));
            PostKey(ComboEdit(w), VK_ESCAPE);
        });
    steps.Start();
    std::string dir;
    EXPECT_FALSE(f.host.SelectDirectory(dir));
    EXPECT_EQ(seen, (std::vector<std::string>{"\\\\BETA", "\\\\G", "\\\\GAMMA"}));
    // The network root's rows (drives, the root and the servers) gain the new server.
    EXPECT_GT(rowsBefore, 0);
    EXPECT_EQ(rowsAfter, rowsBefore + 1);
}

TEST(DirectoryDialogsNetwork, UserDialogCompletesServersOfTheCache)
{
    TNetFixture f;
    const TCompleteKey saved = FilenameCompleteKey();
    FilenameCompleteKey() = TCompleteKey{VK_TAB, 0};
    TUserDialog d;
    TUserPart edit;
    edit.kind = TUserPartKind::Edit;
    edit.width = 300;
    edit.height = 20;
    edit.hasResult = true;
    edit.text = "\\\\A";
    edit.fileNameComp = 4;  // servers
    d.parts.push_back(edit);
    d.focus = 0;
    std::string seen = "unread";
    TModalSteps steps("TBaseForm");
    steps.Then([](HWND w) { PostMessageA(FindWindowExA(w, nullptr, "EDIT", nullptr), WM_KEYDOWN, VK_TAB, 0); })
        .Then([&](HWND w) {
            HWND e = FindWindowExA(w, nullptr, "EDIT", nullptr);
            seen = TextOf(e);
            PostMessageA(e, WM_KEYDOWN, VK_ESCAPE, 0);
        });
    steps.Start();
    EXPECT_EQ(f.host.ShowUserDialog(d), kUserDialogCancel);
    FilenameCompleteKey() = saved;
    EXPECT_EQ(seen, "\\\\ALPHA");
}
