#pragma once
// A listing of generated entries for the pane benchmarks: names of a few
// stems (Japanese among them) with numbers and extensions, every tenth a
// folder, from a fixed linear congruential sequence that a Lua twin can
// repeat (x = x * 1103515245 + 12345 modulo 2^32, from 12345).

#include "panes/panestate.h"

TListing GeneratedListing(int count);
