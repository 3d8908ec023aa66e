/*
 * Prints, names and compares Values by the alternative they hold, with asNumber deciding for
 * valuesEqual what counts as a number.
 */
#include "platform/scene/value.h"

#include <cmath>
#include <cstdio>

namespace triform {

std::string toString(const Value& v) {
    struct {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const {
            char buf[64];
            // Six significant digits, so the text may not read back as the same number: 1234567.0
            // prints as 1.23457e+06.
            std::snprintf(buf, sizeof buf, "%.6g", d);
            return buf;
        }
        std::string operator()(const std::string& s) const { return s; }
    } visitor;
    return std::visit(visitor, v);
}

const char* kindName(const Value& v) {
    // The cases follow the order of alternatives in the Value variant and must change with it.
    switch (v.index()) {
        case 0:
            return "nothing";
        case 1:
            return "a bool";
        case 2:
            return "an integer";
        case 3:
            return "a number";
        default:
            return "a text";
    }
}

bool asNumber(const Value& v, double& out) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        out = static_cast<double>(*i);
        return true;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        out = *d;
        return true;
    }
    return false;
}

bool valuesEqual(const Value& a, const Value& b, double tolerance) {
    double x, y;
    // Integer 1 equals 1.00005 at the default tolerance; bools are not numbers, so true and 1
    // reach the variant comparison and differ.
    if (asNumber(a, x) && asNumber(b, y)) return std::abs(x - y) <= tolerance;
    return a == b;
}

}  // namespace triform
