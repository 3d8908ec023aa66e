#pragma once
// The `expect ...` commands: each checks one thing about the world, the preference store or
// the journal and, when it does not hold, says what was expected and what was found.

#include <string>
#include <vector>

#include "app/scenario/command_entry.h"

namespace triform {

class Expectations {
public:
    /// Every expectation, in the order --help lists them; `name` is the word after "expect".
    static const std::vector<CommandEntry>& all();
    /// The expectation for the word after "expect": a keyword, or CLASS.FIELD (any word with a
    /// '.') for a field. nullptr when there is none.
    static const CommandEntry* find(const std::string& word);
};

}  // namespace triform
