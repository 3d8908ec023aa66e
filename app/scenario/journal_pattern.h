#pragma once
// A journal line as a scenario expects it: exact text, or with a trailing '*' that matches any
// rest of the line. {CLASS.FIELD} in the pattern stands for that field's value; it is filled in
// before matching, and a '*' that a value brings in is literal (only the pattern's own last
// character can be the wildcard).

#include <functional>
#include <string>
#include <string_view>

namespace triform {

class JournalPattern {
public:
    /// Fills in the {CLASS.FIELD} parts of a text; false with `error`.
    using Expander = std::function<bool(std::string_view in, std::string& out, std::string& error)>;

    JournalPattern() = default;
    /// A pattern with nothing to fill in.
    explicit JournalPattern(std::string_view pattern);

    /// Reads `pattern`, filling in its fields through `expand`. False with `error`.
    static bool make(std::string_view pattern, const Expander& expand, JournalPattern& out,
                     std::string& error);

    /// True when `line` matches.
    bool matches(std::string_view line) const;
    /// The pattern as matched (fields filled in, '*' shown when it is a wildcard).
    std::string text() const { return wildcard_ ? fixed_ + "*" : fixed_; }

private:
    std::string fixed_;
    bool wildcard_ = false;
};

}  // namespace triform
