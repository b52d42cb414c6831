/*
 * Decides the colours of pane rows and cells. Name rules compile their pattern lazily for the mode
 * asked, as a wildcard mask or a regular expression, and keep it. Attribute rules test six
 * attribute letters against Set, Clear or Any. EntryColors picks the kind colours and RowColors
 * exchanges them for the cursor row. ApplyColumnColors and ApplyNameRule overlay column and rule
 * colours, leaving any kNoColor part as it is.
 */
#include "panes/colorrules.h"

#include <optional>

#include "platform/awkstr.h"
#include "platform/orumask.h"
#include "platform/sjis.h"

struct TMatchColor::TCompiled {
    bool wildcard = false;
    bool valid = false;
    std::optional<TOruMaskList> mask;
    TAWKStr regex;
};

TMatchColor::TMatchColor(std::string pattern, TColor fore, TColor back)
    : pattern_(std::move(pattern)), fore_(fore), back_(back)
{
}
TMatchColor::~TMatchColor() = default;
TMatchColor::TMatchColor(TMatchColor&&) noexcept = default;
TMatchColor& TMatchColor::operator=(TMatchColor&&) noexcept = default;

bool TMatchColor::Matches(std::string_view lowerText, bool wildcard) const
{
    // A change of mode discards the cached form and compiles again. A compile failure is cached
    // too, so a bad pattern is not retried until the mode changes.
    if (!compiled_ || compiled_->wildcard != wildcard) {
        compiled_ = std::make_unique<TCompiled>();
        compiled_->wildcard = wildcard;
        try {
            if (wildcard) compiled_->mask.emplace(pattern_, false);
            else compiled_->regex.SetPattern(SjisLowerCase(pattern_));
            compiled_->valid = true;
        } catch (const std::exception&) {
            compiled_->valid = false;
        }
    }
    if (!compiled_->valid) return false;
    if (!wildcard) return compiled_->regex.Match(lowerText).Found();
    // A mask's match error counts as no match.
    try {
        return compiled_->mask->Match(lowerText);
    } catch (const EOruMatchError&) {
        return false;
    }
}

const TMatchColor* TMatchColorList::Find(std::string_view text, bool wildcard) const
{
    if (rules_.empty()) return nullptr;
    // The text is lower-cased once for all rules; the first rule that matches wins.
    const std::string lower = SjisLowerCase(text);
    for (const TMatchColor& rule : rules_)
        if (rule.Matches(lower, wildcard)) return &rule;
    return nullptr;
}

bool TAttrColor::Holds(const TFileInfo& e) const
{
    const bool set[6] = {e.AttrR == 'R', e.AttrH == 'H', e.AttrS == 'S', e.AttrA == 'A', e.AttrC == 'C',
                         e.AttrD == 'D'};
    // Set needs the letter present, Clear needs it absent, Any accepts both; all six must pass.
    for (int i = 0; i < 6; ++i) {
        if (criteria[i] == TAttrCriterion::Set && !set[i]) return false;
        if (criteria[i] == TAttrCriterion::Clear && set[i]) return false;
    }
    return true;
}

bool TAttrColorList::Add(std::string_view pattern, TColor fore, TColor back)
{
    if (pattern.size() != 6) return false;
    static const char letters[6] = {'R', 'H', 'S', 'A', 'C', 'D'};
    TAttrColor rule;
    rule.fore = fore;
    rule.back = back;
    for (int i = 0; i < 6; ++i) {
        char c = AsciiUpper(pattern[static_cast<std::size_t>(i)]);
        // Example: "r*x***" gives R Set, H Any, and S Clear, because any character other than the
        // position's letter or '*' means Clear; the rest are Any.
        rule.criteria[i] = c == letters[i] ? TAttrCriterion::Set : c == '*' ? TAttrCriterion::Any : TAttrCriterion::Clear;
    }
    rules_.push_back(rule);
    return true;
}

const TAttrColor* TAttrColorList::Find(const TFileInfo& e) const
{
    for (const TAttrColor& rule : rules_)
        if (rule.Holds(e)) return &rule;
    return nullptr;
}

const TMatchColorList* TPaneColors::ListFor(TNameRules rules) const
{
    switch (rules) {
    case TNameRules::Name: return &NameColors;
    case TNameRules::Body: return &BodyColors;
    case TNameRules::Ext: return &ExtColors;
    default: return nullptr;
    }
}

TColorPair EntryColors(const TFileInfo& e, const TCustData& c, const TPaneColors& rules)
{
    // Servers, shares and drives keep their kind colours even with attribute rules enabled.
    if (e.IsServer) return {c.SERVER, c.BackSERVER};
    if (e.IsShare) return {c.SHARE, c.BackSHARE};
    if (e.IsDrive) return {c.ROOTDRIVE, c.BackROOTDRIVE};
    if (rules.AttrColorEnabled) {
        if (const TAttrColor* rule = rules.AttrColors.Find(e)) return {rule->fore, rule->back};
        // With attribute rules on, an entry no rule holds for gets the file colours, never the
        // system, hidden or read-only ones.
        return {c.FILECOLOR, c.BackFILECOLOR};
    }
    // The order sets priority: a hidden system file takes the system colours.
    if (e.AttrS == 'S') return {c.SYSTEMCOLOR, c.BackSYSTEMCOLOR};
    if (e.AttrH == 'H') return {c.HIDDENCOLOR, c.BackHIDDENCOLOR};
    if (e.AttrR == 'R') return {c.READONLYCOLOR, c.BackREADONLYCOLOR};
    if (e.AttrC == 'C') return {c.COMPCOLOR, c.BackCOMPCOLOR};
    if (e.IsDirectory()) return {c.DIRCOLOR, c.BackDIRCOLOR};
    return {c.FILECOLOR, c.BackFILECOLOR};
}

TDrawColors RowColors(TColorPair entry, bool asCursor)
{
    return asCursor ? TDrawColors{entry.back, entry.fore} : TDrawColors{entry.fore, entry.back};
}

TColorPair ColumnColors(TCellColor color, const TCustData& c)
{
    switch (color) {
    case TCellColor::Mark: return {c.MARKCHARCOLOR, c.BackMARKCHARCOLOR};
    case TCellColor::Size: return {c.SIZECOLOR, c.BackSIZECOLOR};
    case TCellColor::CompSize: return {c.COMPSIZECOLOR, c.BackCOMPSIZECOLOR};
    case TCellColor::Creation: return {c.CRCOLOR, c.BackCRCOLOR};
    case TCellColor::LastWrite: return {c.LWCOLOR, c.BackLWCOLOR};
    case TCellColor::LastAccess: return {c.ACCOLOR, c.BackACCOLOR};
    case TCellColor::Attr: return {c.ATTRCOLOR, c.BackATTRCOLOR};
    default: return {};
    }
}

TDrawColors ApplyColumnColors(TDrawColors cur, TColorPair column, bool cursorRow, bool reverseColor)
{
    // On the cursor row, column colours apply only with reverseColor, and then exchanged, as
    // RowColors exchanges the row's colours.
    if (!cursorRow) {
        if (column.fore != kNoColor) cur.text = column.fore;
        if (column.back != kNoColor) cur.fill = column.back;
    } else if (reverseColor) {
        if (column.back != kNoColor) cur.text = column.back;
        if (column.fore != kNoColor) cur.fill = column.fore;
    }
    return cur;
}

TDrawColors ApplyNameRule(TDrawColors cur, const TMatchColor& rule, bool cursorRow)
{
    // On the cursor row the rule's colours are exchanged, matching RowColors.
    TColor text = cursorRow ? rule.Back() : rule.Fore();
    TColor fill = cursorRow ? rule.Fore() : rule.Back();
    if (text != kNoColor) cur.text = text;
    if (fill != kNoColor) cur.fill = fill;
    return cur;
}
