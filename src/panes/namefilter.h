#pragma once
// The name filter of a directory reading: a wildcard mask string or a
// regular expression, matched without regard to case against the entry's
// lower-cased name. "*.*", ".+" and ".*" let every name through without
// matching.

#include <memory>
#include <string>
#include <string_view>

#include "platform/awkstr.h"
#include "platform/orumask.h"

// The pattern rewritten to match lower-cased names as the pattern matches
// names of any case: ASCII letters lower-cased, except where that would
// change what the pattern says. An escaped capital ("\B", "\T", "\X") is a
// literal letter, never the escape its small form stands for ("\b"
// backspace, "\t" tab, "\x" hexadecimal); a hexadecimal escape of a capital
// names the small one; "[:upper:]" and "[:lower:]" become "[:alpha:]".
// Double-byte characters stay whole (a trail byte that looks like a capital
// is kept).
std::string CaseFoldedPattern(std::string_view pattern);

class TNameFilter {
public:
    // wildcard: MASKTYPE. A regular expression that does not compile lets
    // no file through (its error is kept for the caller to report).
    TNameFilter(std::string_view mask, bool wildcard);
    ~TNameFilter();

    bool Open() const { return open_; }
    // lowerName: the entry's name lower-cased (TFileInfo::LowerName).
    bool Passes(std::string_view lowerName) const;
    const std::string& Error() const { return error_; }

private:
    bool open_ = false;
    bool wildcard_ = false;
    std::unique_ptr<TOruMaskList> masks_;
    std::unique_ptr<TAWKStr> regex_;
    std::string error_;
};
