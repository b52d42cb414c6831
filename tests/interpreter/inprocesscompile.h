#pragma once
// Compiles a VTL source with the compiler linked into the test program, so
// that the interpreter can load what it wrote.

#include <string>

#include "compiler/binmaker.h"
#include "compiler/console.h"
#include "support/testsupport.h"

struct TInProcessCompile {
    int exitCode = -1;
    std::string output;  // what the compiler printed
};

// Writes source as a.src in the folder and compiles it into a.KEY beside it.
inline TInProcessCompile CompileInFolder(const TTempDir& dir, const std::string& source)
{
    WriteBytes(dir.File("a.src"), source);
    velkc::TBinMakerOpt opt;
    opt.SrcName = dir.File("a.src");
    opt.BinName = dir.File("a.KEY");
    opt.IncPath = dir.Path() + "\\";
    velkc::TStringConsole console;
    velkc::TBinMaker maker(opt, console);
    TInProcessCompile r;
    r.exitCode = maker.Run();
    r.output = console.output;
    return r;
}
