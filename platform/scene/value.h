#pragma once
// A loosely typed value: what a scene file, a button binding or a scenario passes to a field or
// a method, and what reading a field gives back.

#include <cstdint>
#include <string>
#include <variant>

namespace triform {

using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

/// The value as a scenario writes it: true/false, 12, 0.5, text (no quotes); "" for none.
std::string toString(const Value& v);
/// The kind, for messages: "nothing", "a bool", "an integer", "a number", "a text".
const char* kindName(const Value& v);
/// Equality as scenarios compare: numbers within `tolerance`, ints and floats compared as
/// numbers, texts and bools exactly.
bool valuesEqual(const Value& a, const Value& b, double tolerance = 0.0001);
/// A number as double when the value is one.
bool asNumber(const Value& v, double& out);

}  // namespace triform
