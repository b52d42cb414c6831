#include "shell/browsefolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/testsupport.h"

// The browser is answered from its own callback, as a user would: OK takes
// the folder it was told to select, Cancel gives nothing.
TEST(BrowseFolder, AnsweredFromItsCallback)
{
    TTempDir dir;
    CreateDirectoryA(dir.File("選択").c_str(), nullptr);
    TBrowseFolder browser;
    browser.Title = kBrowseFolderTitle;
    browser.InitialFolder = dir.File("選択");
    int calls = 0;
    browser.OnInitialized = [&](HWND hwnd) {
        ++calls;
        PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
    };
    ASSERT_TRUE(browser.Execute(nullptr));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lstrcmpiA(browser.Path.c_str(), dir.File("選択").c_str()), 0) << browser.Path;

    browser.OnInitialized = [&](HWND hwnd) { PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0); };
    EXPECT_FALSE(browser.Execute(nullptr));
    EXPECT_EQ(browser.Path, "");

    // A failure inside the callback never unwinds through the browser.
    browser.OnInitialized = [&](HWND hwnd) {
        PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
        throw std::runtime_error("from the callback");
    };
    EXPECT_FALSE(browser.Execute(nullptr));
}
