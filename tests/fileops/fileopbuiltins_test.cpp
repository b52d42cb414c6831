// The interactive file builtins through the interpreter into the real
// progress dialog: what a VTL program asks for is copied, moved or deleted
// on real files.
#include <gtest/gtest.h>

#include <windows.h>

#include "fileops/fileopspart.h"
#include "interpreter/keyfile_builder.h"
#include "interpreter/keysrc.h"
#include "interpreter/recordinghost.h"
#include "support/testsupport.h"

namespace {

class TDialogHost : public TRecordingHost {
public:
    TFileOpsPart part{nullptr};
    TVtlFileOps& FileOps() override { return part; }
};

class DialogBuiltins : public ::testing::Test {
protected:
    TTempDir dir;
    TDialogHost host;
    interpreter::TKeySrc vtl{host};

    void Run(const std::vector<kb::TCode>& statements)
    {
        TKeyFileContent program;
        program.init = kb::Block(statements);
        vtl.ClearKeyData();
        ASSERT_TRUE(vtl.LoadKeyImage(SerializeKeyFile(program), "C:\\T.KEY"));
        vtl.RunInit();
    }
    bool Exists(const std::string& name) { return GetFileAttributesA(dir.File(name).c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(DialogBuiltins, StartedAtOnceAndClosedQuietlyTheyDoTheirWork)
{
    using namespace kb;
    for (const char* name : {"a.txt", "b.bak", "表ソ.txt"}) WriteBytes(dir.File(name), name);
    CreateDirectoryA(dir.File("to").c_str(), nullptr);
    CreateDirectoryA(dir.File("moved").c_str(), nullptr);
    const std::string all = dir.File("a.txt") + "\r\n" + dir.File("b.bak") + "\r\n" + dir.File("表ソ.txt");
    // A masked copy leaves out the excluded names.
    Run({Call("QuietFileOpEnd", {Num(1)}),
         Call("MaskCopy", {Str(all), Str(dir.File("to")), Str("*.bak"), Str(""), Num(1), Num(1), Num(1)})});
    EXPECT_EQ(ReadBytes(dir.File("to\\a.txt")), "a.txt");
    EXPECT_EQ(ReadBytes(dir.File("to\\表ソ.txt")), "表ソ.txt");
    EXPECT_FALSE(Exists("to\\b.bak"));
    EXPECT_FALSE(host.part.Shared().quietFileOpEnd);
    // A move that starts at once without asking.
    Run({Call("QuietFileOpEnd", {Num(1)}), Call("ForceMoveNoCheck", {Num(1)}),
         Call("MoveEx2", {Str(dir.File("to\\a.txt")), Str(dir.File("moved"))})});
    EXPECT_EQ(ReadBytes(dir.File("moved\\a.txt")), "a.txt");
    EXPECT_FALSE(Exists("to\\a.txt"));
    EXPECT_EQ(host.part.Form().LastModalResult(), IDOK);
}

TEST_F(DialogBuiltins, DeleteWaitsForItsConfirmation)
{
    using namespace kb;
    WriteBytes(dir.File("a.txt"), "a");
    TFileOpForm& form = host.part.Form();
    // Cancel has the focus: Enter refuses, the file stays.
    form.On(WM_APP + 70, [&](WPARAM, LPARAM) -> LRESULT {
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
        return 0;
    });
    PostMessageA(form.Handle(), WM_APP + 70, 0, 0);
    Run({Call("DeleteEx2", {Str(dir.File("a.txt"))})});
    EXPECT_EQ(form.LastModalResult(), IDCANCEL);
    EXPECT_TRUE(Exists("a.txt"));
}

}  // namespace
