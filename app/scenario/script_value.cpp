/*
 * Reads scenario words as typed values and writes values back as text for messages. of() tries the
 * readings from strictest to loosest, with integer() and number() accepting a word only when the
 * whole of it fits, so whatever matches nothing ends as a text.
 */
#include "app/scenario/script_value.h"

#include <charconv>
#include <cmath>

#include "platform/base/decimal_text.h"

namespace triform {

bool ScriptValue::integer(std::string_view text, std::int64_t& out) {
    // std::from_chars does not accept a leading plus sign, so one is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    // The whole text must be used up: "12a" stops at the "a" and is refused, though `out` already
    // holds 12, so read `out` after true only.
    return r.ec == std::errc() && r.ptr == end;
}

bool ScriptValue::looksInteger(std::string_view text) {
    std::int64_t i;
    return integer(text, i);
}

bool ScriptValue::number(std::string_view text, double& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    // No "inf", "nan" or hexadecimal: a scenario writes plain decimal numbers.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return false;
    return readDecimal(text, out) == DecimalRead::Ok && std::isfinite(out);
}

Value ScriptValue::of(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    std::int64_t i;
    // Integers go first because number() would accept them too: "5" stays an integer, "5.0" and
    // "1e3" become floats. One too large for 64 bits falls through to number().
    if (integer(text, i)) return i;
    double d;
    if (number(text, d)) return d;
    return std::string(text);
}

Value ScriptValue::of(const Word& word) {
    if (word.quoted) return word.text;
    return of(word.text);
}

std::string ScriptValue::describe(const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return "nothing";
    if (const auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    return toString(v);
}

std::string ScriptValue::formatNumber(double d) {
    // Negative zero compares equal to 0, so this replaces it with plain zero.
    if (d == 0) d = 0;  // no "-0"
    return toString(Value(d));
}

std::string ScriptValue::formatVector(Vec3 v) {
    return "(" + formatNumber(v.x) + ", " + formatNumber(v.y) + ", " + formatNumber(v.z) + ")";
}

}  // namespace triform
