/*
 * Implements TShellSeam and TShellItems from tables, so tests can steer shell calls and observe
 * them. TFakeShell::Bind appends the paths to the shared TFakeLog, then hands out a TFakeItems
 * that refers to that log and copies the shell's menu, attributes, level and invokeOk, so these
 * must be set before binding. TrackMenu and DoDrag record their call, then defer to the track and
 * drag functions.
 */
#pragma once
// A stand-in for the shell: menus filled from a table, every call counted.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/shellitems.h"

struct TFakeItem {
    // Added to the first id passed to FillMenu to form the item's menu id.
    UINT offset;
    std::string verb;  // empty: the handler knows no verb for it
    std::string text;
    UINT state = MFS_ENABLED;
};

// Where the Windows shell puts the six commands.
inline std::vector<TFakeItem> WindowsMenu()
{
    return {{0x00, "open", "開く(&O)"},          {0x10, "link", "ショートカットの作成(&S)"},
            {0x11, "delete", "削除(&D)"},        {0x12, "rename", "名前の変更(&M)"},
            {0x13, "properties", "プロパティ(&R)"}, {0x18, "cut", "切り取り(&T)"},
            {0x19, "copy", "コピー(&C)"},        {0x1A, "paste", "貼り付け(&P)"}};
}

struct TFakeLog {
    int binds = 0, fills = 0, attributeQueries = 0, drags = 0;
    std::vector<std::vector<std::string>> bound;
    std::vector<UINT> invoked;
    std::vector<UINT> menuMessages;
    std::vector<std::string> failures;
    // Stays at -1,-1 until TrackMenu is called.
    POINT trackedAt{-1, -1};
};

class TFakeItems : public TShellItems {
public:
    TFakeItems(TFakeLog& log, std::vector<TFakeItem> menu, ULONG attributes, int level, bool invokeOk)
        : log_(log), menu_(std::move(menu)), attributes_(attributes), level_(level), invokeOk_(invokeOk) {}
    bool Attributes(ULONG& a) override
    {
        ++log_.attributeQueries;
        // The caller's requested bits are narrowed to the configured ones, and the call never
        // fails.
        a &= attributes_;
        return true;
    }
    bool FillMenu(HMENU menu, UINT first, UINT, UINT) override
    {
        ++log_.fills;
        for (const TFakeItem& item : menu_) {
            // Only MFS_GRAYED is carried over, as MF_GRAYED; the last id and the flags argument
            // are ignored.
            UINT flags = MF_STRING | ((item.state & MFS_GRAYED) ? MF_GRAYED : 0);
            AppendMenuA(menu, flags, first + item.offset, item.text.c_str());
        }
        return true;
    }
    std::string Verb(UINT offset) override
    {
        // An unknown offset and an item without a verb both give an empty verb.
        for (const TFakeItem& item : menu_)
            if (item.offset == offset) return item.verb;
        return {};
    }
    bool Invoke(HWND, UINT offset) override
    {
        // The offset is recorded even when the invoke then reports failure.
        log_.invoked.push_back(offset);
        return invokeOk_;
    }
    int MenuMessageLevel() override { return level_; }
    void HandleMenuMessage(UINT msg, WPARAM, LPARAM) override { log_.menuMessages.push_back(msg); }

private:
    TFakeLog& log_;
    std::vector<TFakeItem> menu_;
    ULONG attributes_;
    int level_;
    bool invokeOk_;
};

class TFakeShell : public TShellSeam {
public:
    TFakeLog log;
    std::vector<TFakeItem> menu = WindowsMenu();
    ULONG attributes = 0xFFFFFFFF;
    int level = 3;
    bool invokeOk = true;
    std::string unparsable;  // a path Bind refuses
    // By default the menu closes with 0, meaning no choice.
    std::function<UINT(HMENU, HWND)> track = [](HMENU, HWND) { return 0u; };
    std::function<void(IDataObject*, IDropSource*, DWORD)> drag = [](IDataObject*, IDropSource*, DWORD) {};

    std::unique_ptr<TShellItems> Bind(const std::vector<std::string>& paths) override
    {
        // A bind is counted and its paths recorded before the unparsable check, so a refused bind
        // still shows in the log.
        ++log.binds;
        log.bound.push_back(paths);
        for (const std::string& p : paths)
            if (p == unparsable) return nullptr;
        return std::make_unique<TFakeItems>(log, menu, attributes, level, invokeOk);
    }
    UINT TrackMenu(HMENU m, HWND owner, POINT at) override
    {
        log.trackedAt = at;
        return track(m, owner);
    }
    void InvokeFailed(HWND, const char* caption) override { log.failures.push_back(caption); }
    void DoDrag(IDataObject* data, IDropSource* source, DWORD effects) override
    {
        ++log.drags;
        drag(data, source, effects);
    }
};
