#pragma once
// Finding text in the text view: the five find modes over one line, and
// the searches forwards and backwards through the lines from a position.
//   0, 1  regular expression, fuzzy dictionary off or on;
//   2     plain bytes, double-byte aware;
//   3     plain, ASCII letters without case;
//   4     plain, letters without case by the locale, whole characters.
// Modes 2 to 4 use a bad-character (Boyer-Moore-Horspool) scan. No mode
// reports a hit that starts on the second byte of a double-byte
// character. Any other mode finds nothing.

#include <memory>
#include <string>
#include <string_view>

#include "platform/awkstr.h"
#include "textview/textlines.h"

struct TLineHit {
    int pos = -1;  // 0-based byte column; -1 when nothing is found
    int length = 0;
    bool Found() const { return pos >= 0; }
};

class TTextFinder {
public:
    // Throws EAWKStrError for a regular expression the matcher rejects
    // (the finder keeps its previous state then).
    void Init(const std::string& pattern, int mode);
    const std::string& Pattern() const { return pattern_; }
    int Mode() const { return mode_; }

    // The first hit starting at or after from.
    TLineHit FindInLine(std::string_view line, std::size_t from) const;
    // The last hit lying wholly before the column before.
    TLineHit FindLastInLine(std::string_view line, std::size_t before) const;

private:
    std::string pattern_, folded_;
    int mode_ = -1;
    TAWKStr regex_;
    int shift_[256] = {};
    TLineHit Scan(std::string_view subject, std::string_view line, std::size_t from, bool foldAscii) const;
};

struct TTextHit {
    TTextPos pos;
    int length = -1;  // -1: nothing found
    bool Found() const { return length >= 0; }
};

// Searches forwards from a position (inclusive) or backwards from it (hits
// ending at or before it), line by line.
TTextHit FindForward(const TTextLines& text, const TTextFinder& finder, TTextPos from);
TTextHit FindBackward(const TTextLines& text, const TTextFinder& finder, TTextPos before);
