#include "shell/browsefolder.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <stdexcept>

#include "support/testsupport.h"

namespace {
// The text of the tree's selected item; this Wine may fill the tree and
// move the selection after the browser reports it is initialised.
std::string SelectedText(HWND browser)
{
    HWND tree = FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
    if (!tree) return {};
    TVITEMA item{};
    char text[MAX_PATH] = {};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!item.hItem || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return {};
    return text;
}

void WaitForSelection(HWND browser, const std::string& text)
{
    for (int i = 0; i < 400 && SelectedText(browser) != text; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
}
}  // namespace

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
        WaitForSelection(hwnd, "選択");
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
