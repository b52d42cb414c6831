#pragma once
// VELK's main window in the test's own process, over a temporary folder:
// the program compiled by VELKC into E.KEY, and a VELK.INI with both panes
// on one folder and a fixed position.

#include <memory>
#include <string>

#include "support/testsupport.h"
#include "velk/velkform.h"

// VELKC's output; E.KEY exists when it compiled.
inline std::string CompileTestProgram(const TTempDir& tmp, const std::string& program)
{
    WriteBytes(tmp.File("E.SRC"), program);
    return RunProgram("\"" + TestProgramDir() + "VELKC.exe\" /SE.SRC /BE.KEY", tmp.Path()).output;
}

// config: lines of [CONFIG] (each ending in CR LF); sections: whole further
// sections after [POSITION].
inline void WriteTestIni(const TTempDir& tmp, const std::string& dir, const std::string& config = "",
                         const std::string& sections = "")
{
    WriteBytes(tmp.File("VELK.INI"), "[CONFIG]\r\nDEFAULTDIR1=" + dir + "\r\nDEFAULTDIR2=" + dir + "\r\n" + config +
                                         "[POSITION]\r\nX=10\r\nY=10\r\nW=600\r\nH=400\r\n" + sections);
}

// Over VELK.INI and E.KEY of the folder; not shown yet. The test program
// goes on after the window closes.
inline std::unique_ptr<TVELKForm> MakeTestForm(const TTempDir& tmp)
{
    TStartOpt opt;
    opt.IniFile = tmp.File("VELK.INI");
    opt.KeyFile = tmp.File("E.KEY");
    auto form = std::make_unique<TVELKForm>(opt, TStartEnv{tmp.Path() + "\\", "tester"});
    form->MainForm = false;
    return form;
}
