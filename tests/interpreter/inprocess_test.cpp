// VELKC and the interpreter in one program: each keeps its names in a
// namespace of its own, so nothing of one can stand in for the other's.
#include <gtest/gtest.h>

#include "interpreter/inprocesscompile.h"
#include "interpreter/keysrc.h"
#include "interpreter/recordinghost.h"
#include "support/testsupport.h"

using namespace interpreter;

TEST(InProcess, CompiledKeysRunInTheSameProgram)
{
    TTempDir dir;
    const TInProcessCompile compiled = CompileInFolder(dir,
                                                       "#GLOBALVAR #n = 0;\r\n"
                                                       "#KEY CTRL+A { #n = #n + 1; }\r\n"
                                                       "#KEY ; { #n = #n + 10; }\r\n"
                                                       "#KEY SPLITMOVED { #n = #n + 100; }\r\n");
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output;

    TRecordingHost host;
    TKeySrc vtl(host);
    ASSERT_TRUE(vtl.LoadKeyFile(dir.File("a.KEY")));
    vtl.RunKey('A', -1, 0, 0, kInputCtrl);
    vtl.RunKey('A', -1, 0, 0, 0);  // unbound without CTRL
    vtl.RunCharKey(';', -1, 0, 0, 0);
    vtl.RunEvent(1, -1, 0, 0, 0);
    EXPECT_EQ(vtl.GlobalNums.at(0).Value, 111);
    EXPECT_TRUE(host.lines.empty());
}
