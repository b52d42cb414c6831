// The main window's file tasks in the test's own process: the settings of
// VELK.INI in the engine, files dropped onto a pane (a drop handle built in
// memory, sent as WM_DROPFILES) and a regular-expression rename started by
// a VTL program over Japanese names.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "fileops/fileopspart.h"
#include "shell/dropsource.h"
#include "support/testsupport.h"
#include "ui/uifixture.h"
#include "velk/testform.h"
#include "velk/velkform.h"

namespace {

// A drop handle as a drag from the shell hands one over.
HDROP MakeDrop(const std::vector<std::string>& names)
{
    TFileDropData data(names);
    return static_cast<HDROP>(data.MakeHDrop());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class VelkFileTasks : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (form) DestroyWindow(form->Handle());
        form.reset();
    }
    // Pane 1 lists d1; the key-assign file's #INIT holds init.
    void Open(const std::string& init, const std::string& config = "", bool show = true)
    {
        CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
        CompileTestProgram(tmp, "#INIT\r\n{\r\n" + init + "\r\n}\r\n");
        WriteTestIni(tmp, tmp.File("d1"), config);
        form = MakeTestForm(tmp);
        if (show) {
            form->ShowMain();
            Pump();
        }
    }
    TFileOpsPart& Ops() { return static_cast<TFileOpsPart&>(form->FileOps()); }
    // Drops the names on pane 1; the confirmation is answered with Enter
    // (OK has the focus) and the finished dialog closes by itself.
    void Drop(const std::vector<std::string>& names)
    {
        TFileOpForm& dialog = Ops().Form();
        Ops().Shared().quietFileOpEnd = true;
        dialog.On(WM_APP + 71, [](WPARAM, LPARAM) -> LRESULT {
            PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
            return 0;
        });
        PostMessageA(dialog.Handle(), WM_APP + 71, 0, 0);
        SendMessageA(form->PaneBox(1).Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0);
        Pump();
    }

    TTempDir tmp;
    std::unique_ptr<TVELKForm> form;
};

TEST_F(VelkFileTasks, TheFileOperationSettingsOfTheIniFileReachTheEngine)
{
    Open("", "SAMENAMECHECK=1\r\nATTRCHECK=1\r\nBUTTONCHAR=1\r\nPROTECTDUSTBOX=0\r\n");
    TFileOpSettings& s = form->FileOps().Settings();
    EXPECT_TRUE(s.sameNameCheck);
    EXPECT_FALSE(s.tooLongNameCheck);
    EXPECT_TRUE(s.attrCheck);
    EXPECT_FALSE(s.dateChangeCheck);
    EXPECT_EQ(s.buttonChar, 1);
    EXPECT_FALSE(form->FileOps().ProtectDustBox());
    TearDown();
    Open("", "TOOLONGNAMECHECK=1\r\nDATECHANGECHECK=1\r\n");
    EXPECT_FALSE(form->FileOps().Settings().sameNameCheck);
    EXPECT_TRUE(form->FileOps().Settings().tooLongNameCheck);
    EXPECT_TRUE(form->FileOps().Settings().dateChangeCheck);
    EXPECT_EQ(form->FileOps().Settings().buttonChar, 0);
    EXPECT_TRUE(form->FileOps().ProtectDustBox());
}

TEST_F(VelkFileTasks, DroppedFilesAreCopiedIntoThePaneAndMovedWithShift)
{
    CreateDirectoryA(tmp.File("src").c_str(), nullptr);
    CreateDirectoryA(tmp.File("src\\表フォルダ").c_str(), nullptr);
    WriteBytes(tmp.File("src\\表フォルダ\\中.txt"), "inner");
    WriteBytes(tmp.File("src\\表ソ 能.txt"), "one");
    WriteBytes(tmp.File("src\\b.txt"), "two");
    // Before the window is shown a drop is released and ignored.
    Open("", "", false);
    SendMessageA(form->PaneBox(1).Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({tmp.File("src\\b.txt")})), 0);
    EXPECT_FALSE(Exists(tmp.File("d1\\b.txt")));
    form->ShowMain();
    Pump();

    Drop({tmp.File("src\\表ソ 能.txt"), tmp.File("src\\gone.txt"), tmp.File("src\\表フォルダ")});
    EXPECT_EQ(Ops().Form().LastModalResult(), IDOK);
    EXPECT_EQ(ReadBytes(tmp.File("d1\\表ソ 能.txt")), "one");
    EXPECT_EQ(ReadBytes(tmp.File("d1\\表フォルダ\\中.txt")), "inner");
    EXPECT_TRUE(Exists(tmp.File("src\\表ソ 能.txt")));

    BYTE keys[256] = {}, held[256] = {};
    GetKeyboardState(keys);
    std::memcpy(held, keys, sizeof held);
    held[VK_SHIFT] = 0x80;
    SetKeyboardState(held);
    Drop({tmp.File("src\\b.txt")});
    SetKeyboardState(keys);
    EXPECT_EQ(ReadBytes(tmp.File("d1\\b.txt")), "two");
    EXPECT_FALSE(Exists(tmp.File("src\\b.txt")));
}

// While #INIT shows its message box, a drop arrives and the box is closed.
HWND gDropPane = nullptr;
HDROP gDrop = nullptr;
bool gDropSent = false;

void CALLBACK DropDuringRun(HWND, UINT, UINT_PTR id, DWORD)
{
    try {
        HWND box = FindWindowA("TMsgForm", nullptr);
        if (!box || !IsWindowVisible(box) || gDropSent) return;
        gDropSent = true;
        KillTimer(nullptr, id);
        PostMessageA(gDropPane, WM_DROPFILES, reinterpret_cast<WPARAM>(gDrop), 0);
        PostMessageA(box, WM_CLOSE, 0, 0);
    } catch (...) {
        gDropSent = true;
    }
}

TEST_F(VelkFileTasks, ADropWhileAProgramRunsIsIgnored)
{
    WriteBytes(tmp.File("b.txt"), "b");
    gDrop = MakeDrop({tmp.File("b.txt")});
    gDropSent = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, DropDuringRun);
    // The pane exists once the window is made; the run starts when shown.
    Open("ShowMessage('実行中', 'Velkano', 0);", "", false);
    gDropPane = form->PaneBox(1).Handle();
    form->ShowMain();
    Pump();
    KillTimer(nullptr, timer);
    EXPECT_TRUE(gDropSent);
    EXPECT_FALSE(Exists(tmp.File("d1\\b.txt")));
    EXPECT_EQ(Ops().Form().LastModalResult(), 0);
    // Once the run is over the window takes drops again.
    Drop({tmp.File("b.txt")});
    EXPECT_EQ(ReadBytes(tmp.File("d1\\b.txt")), "b");
}

// Fills in the regular-expression rename dialog when it shows and presses OK.
const char* gPattern = "";
const char* gReplacement = "";
bool gFilled = false;

BOOL CALLBACK CollectChildren(HWND h, LPARAM p)
{
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
}

void CALLBACK FillRegRename(HWND, UINT, UINT_PTR id, DWORD)
{
    try {
        HWND dialog = FindWindowA("TRegRenForm", nullptr);
        if (!dialog || !IsWindowVisible(dialog) || gFilled) return;
        std::vector<HWND> children;
        EnumChildWindows(dialog, CollectChildren, reinterpret_cast<LPARAM>(&children));
        std::vector<HWND> edits;
        HWND ok = nullptr;
        for (HWND c : children) {
            char cls[32] = {}, text[32] = {};
            GetClassNameA(c, cls, sizeof cls);
            GetWindowTextA(c, text, sizeof text);
            if (lstrcmpiA(cls, "Edit") == 0) edits.push_back(c);
            if (lstrcmpiA(cls, "Button") == 0 && std::string(text) == "&OK") ok = c;
        }
        if (edits.size() < 2 || !ok) return;
        SetWindowTextA(edits[0], gPattern);
        SetWindowTextA(edits[1], gReplacement);
        gFilled = true;
        KillTimer(nullptr, id);
        PostMessageA(ok, BM_CLICK, 0, 0);
    } catch (...) {
        gFilled = true;
    }
}

TEST_F(VelkFileTasks, RenameByRegularExpressionOverJapaneseNames)
{
    CreateDirectoryA(tmp.File("d1").c_str(), nullptr);
    // 表, ソ and 能 end in the byte 0x5C; 能.bak is taken already.
    for (const char* n : {"表ソ.txt", "能.txt", "a.TXT", "c.doc"}) WriteBytes(tmp.File(std::string("d1\\") + n), n);
    WriteBytes(tmp.File("d1\\能.bak"), "taken");
    gPattern = "\\.txt$";
    gReplacement = ".bak";
    gFilled = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, FillRegRename);
    Open("AllMarkTrigger();\r\nRenameRegEx();");
    KillTimer(nullptr, timer);
    EXPECT_TRUE(gFilled);
    // Case is ignored (the box is ticked); the taken name is left alone.
    EXPECT_EQ(ReadBytes(tmp.File("d1\\表ソ.bak")), "表ソ.txt");
    EXPECT_EQ(ReadBytes(tmp.File("d1\\a.bak")), "a.TXT");
    EXPECT_EQ(ReadBytes(tmp.File("d1\\能.txt")), "能.txt");
    EXPECT_EQ(ReadBytes(tmp.File("d1\\能.bak")), "taken");
    EXPECT_EQ(ReadBytes(tmp.File("d1\\c.doc")), "c.doc");
}

}  // namespace
