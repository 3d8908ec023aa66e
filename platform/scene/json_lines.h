#pragma once
// JSON parsing that remembers the line of every value, so that a message about bad data can
// name the file and line.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace triform {

struct JsonWithLines {
    nlohmann::json root;
    /// Line (from 1) of the value at a JSON pointer such as "/objects/0/name".
    std::unordered_map<std::string, int> lines;

    /// The line of `pointer`, or of its nearest ancestor that has one (1 at worst).
    int lineOf(std::string pointer) const;
};

/// Parses `text`; on a syntax error returns false with `error` ("L:C: what", ready to follow
/// "FILE:").
bool parseJsonWithLines(std::string_view text, JsonWithLines& out, std::string& error);

}  // namespace triform
