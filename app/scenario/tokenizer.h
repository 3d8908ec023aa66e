#pragma once
// Splits one scenario line into words. Words are separated by spaces (or tabs); a text with
// spaces is written in double quotes, with \" and \\ as its only escapes. A '#' that begins a
// word starts a comment that runs to the end of the line ('#' inside a word, as in
// "Levels[3]#0", is part of the word).

#include <string>
#include <string_view>
#include <vector>

namespace triform {

/// One word of a scenario line.
struct Word {
    std::string text;     ///< the word without its quotes, escapes resolved
    bool quoted = false;  ///< written in double quotes (always a text, never a number)
    int column = 1;       ///< where the word starts, from 1
    int end = 0;          ///< the column just after the word as written (its closing quote)
};

class Tokenizer {
public:
    /// Splits `line` into `words` (cleared first) and `comment` (the text after a '#' that
    /// begins a word, trimmed; empty when none). False with `error` (naming the column) for an
    /// unterminated quote, an unknown escape, or a quote inside a word.
    static bool split(std::string_view line, std::vector<Word>& words, std::string& comment,
                      std::string& error);
};

}  // namespace triform
