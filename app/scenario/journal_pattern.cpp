/*
 * Takes the wildcard off the raw text before fields are filled in, which leaves matches() a plain
 * prefix or equality test.
 */
#include "app/scenario/journal_pattern.h"

namespace triform {

JournalPattern::JournalPattern(std::string_view pattern) {
    wildcard_ = !pattern.empty() && pattern.back() == '*';
    if (wildcard_) pattern.remove_suffix(1);
    fixed_ = std::string(pattern);
}

bool JournalPattern::make(std::string_view pattern, const Expander& expand, JournalPattern& out,
                          std::string& error) {
    out = JournalPattern(pattern);
    if (!expand) return true;
    std::string filled;
    // On failure `out` already holds the pattern with its fields not filled in, so the result must
    // be checked before matching with it.
    if (!expand(out.fixed_, filled, error)) return false;
    out.fixed_ = std::move(filled);
    return true;
}

bool JournalPattern::matches(std::string_view line) const {
    if (wildcard_) return line.substr(0, fixed_.size()) == fixed_;
    return line == fixed_;
}

}  // namespace triform
