/*
 * Keeps the shared depth counter and raises a source error once kMaxNesting levels are already
 * open.
 */
#include "compiler/compilecontext.h"

#include <string>

namespace velkc {

TNestingLevel::TNestingLevel(TCompileContext& ctx) : ctx_(ctx)
{
    if (ctx_.depth >= kMaxNesting) NestingTooDeep();
    ++ctx_.depth;
}

void NestingTooDeep()
{
    throw ESrcReaderError("入れ子が深すぎます (" + std::to_string(kMaxNesting) + " 段まで)");
}

}  // namespace velkc
