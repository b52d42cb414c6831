#pragma once
// The three histories every running VELK shares, numbered once for the
// shared block, the interpreter's host and the history builtins.

enum THistoryList { hlDirectory = 1, hlExecution = 2, hlRegExp = 3 };
