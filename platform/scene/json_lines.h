#pragma once
// JSON parsing that remembers the line of every value, so that a message about bad data can
// name the file and line.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace triform {

/// Deepest nesting of lists and objects a document may have; deeper is a syntax error.
inline constexpr std::size_t kMaxJsonDepth = 200;

struct JsonWithLines {
    nlohmann::json root;
    /// Line (from 1) of the value at a JSON pointer such as "/objects/0/name".
    std::unordered_map<std::string, int> lines;

    /// The line of `pointer`, or of its nearest ancestor that has one (1 at worst).
    int lineOf(std::string pointer) const;
};

/// Parses `text`; on a syntax error (or nesting past kMaxJsonDepth) returns false with `error`
/// ("L:C: what", ready to follow "FILE:"). Memory grows linearly with the text.
bool parseJsonWithLines(std::string_view text, JsonWithLines& out, std::string& error);

}  // namespace triform
