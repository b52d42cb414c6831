#pragma once
// The colours a pane row is painted in: the entry's kind colours, the
// column colours, the user's attribute rules and name rules. Pure logic:
// the pane control asks and paints.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "panes/custdata.h"
#include "panes/fileinfo.h"
#include "panes/itemformat.h"

struct TColorPair {
    TColor fore = kNoColor;
    TColor back = kNoColor;
};

// What a cell is painted with: the text colour and the fill.
struct TDrawColors {
    TColor text = 0;
    TColor fill = 0;
    bool operator==(const TDrawColors&) const = default;
};

// A name rule: a wildcard mask or a regular expression with its colours.
// The pattern is compiled the first time it is used in a mode, then kept.
class TMatchColor {
public:
    TMatchColor(std::string pattern, TColor fore, TColor back);
    ~TMatchColor();
    TMatchColor(TMatchColor&&) noexcept;
    TMatchColor& operator=(TMatchColor&&) noexcept;

    const std::string& Pattern() const { return pattern_; }
    TColor Fore() const { return fore_; }
    TColor Back() const { return back_; }
    // text is already lower-cased. A pattern that does not compile never
    // matches.
    bool Matches(std::string_view lowerText, bool wildcard) const;

private:
    struct TCompiled;
    std::string pattern_;
    TColor fore_, back_;
    mutable std::unique_ptr<TCompiled> compiled_;
};

class TMatchColorList {
public:
    void Add(std::string_view pattern, TColor fore, TColor back) { rules_.emplace_back(std::string(pattern), fore, back); }
    void Clear() { rules_.clear(); }
    int Count() const { return static_cast<int>(rules_.size()); }
    const TMatchColor& operator[](int i) const { return rules_[static_cast<std::size_t>(i)]; }
    // The first rule that matches the text (any case), or nullptr.
    const TMatchColor* Find(std::string_view text, bool wildcard) const;

private:
    std::vector<TMatchColor> rules_;
};

// One criterion per attribute: R, H, S, A, C, D.
enum class TAttrCriterion : unsigned char { Set, Clear, Any };

struct TAttrColor {
    TAttrCriterion criteria[6] = {TAttrCriterion::Any, TAttrCriterion::Any, TAttrCriterion::Any,
                                  TAttrCriterion::Any, TAttrCriterion::Any, TAttrCriterion::Any};
    TColor fore = 0, back = 0;
    bool Holds(const TFileInfo& e) const;
};

class TAttrColorList {
public:
    // False (nothing added) for a pattern that is not exactly 6 characters.
    bool Add(std::string_view pattern, TColor fore, TColor back);
    void Clear() { rules_.clear(); }
    int Count() const { return static_cast<int>(rules_.size()); }
    const TAttrColor& operator[](int i) const { return rules_[static_cast<std::size_t>(i)]; }
    const TAttrColor* Find(const TFileInfo& e) const;

private:
    std::vector<TAttrColor> rules_;
};

// The rules of one pane.
struct TPaneColors {
    TMatchColorList NameColors, BodyColors, ExtColors;
    TAttrColorList AttrColors;
    bool AttrColorEnabled = false;

    const TMatchColorList* ListFor(TNameRules rules) const;
};

// The entry's kind colours F and B.
TColorPair EntryColors(const TFileInfo& e, const TCustData& cust, const TPaneColors& rules);
// The row's colours: B filled and F written, exchanged when drawn as cursor.
TDrawColors RowColors(TColorPair entry, bool asCursor);
// The settings pair of a column (kNoColor for the entry's own cells).
TColorPair ColumnColors(TCellColor color, const TCustData& cust);
// A column's colours applied over the row's current ones.
TDrawColors ApplyColumnColors(TDrawColors current, TColorPair column, bool cursorRow, bool reverseColor);
// A matching name rule applied over the current colours; a -1 of the rule
// leaves that colour as it is.
TDrawColors ApplyNameRule(TDrawColors current, const TMatchColor& rule, bool cursorRow);
