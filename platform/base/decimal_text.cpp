#include "platform/base/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace triform {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != word[i]) return false;
    return true;
}

// The grammar at the top of the header, for finite numbers.
bool isFiniteDecimal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < t.size() && isDigit(t[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == t.size();
}

template <class T>
DecimalRead read(std::string_view text, T& out) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view unsigned_ = negative ? text.substr(1) : text;
    if (equalsIgnoringCase(unsigned_, "inf") || equalsIgnoringCase(unsigned_, "infinity")) {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return DecimalRead::Ok;
    }
    if (equalsIgnoringCase(unsigned_, "nan")) {
        out = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return DecimalRead::Ok;
    }
    if (!isFiniteDecimal(text)) return DecimalRead::NotANumber;
    // The classic locale's stream conversion rounds correctly and reads '.' as the point.
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    // The text is a number, so a failed read is one past the type's range: too large (the
    // stream stores the largest value, or infinity), or too small, which one library flags and
    // another reads as the nearest value; it reads as that value here.
    if (in.fail() && !(std::abs(value) < 1)) return DecimalRead::OutOfRange;
    out = value;
    return DecimalRead::Ok;
}

}  // namespace

DecimalRead readDecimal(std::string_view text, double& out) {
    return read(text, out);
}

DecimalRead readDecimal(std::string_view text, float& out) {
    return read(text, out);
}

std::string writeDecimal(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::ostringstream text;
    text.imbue(std::locale::classic());
    const auto written = [&](std::ios_base::fmtflags style, int precision) {
        text.str({});
        text.flags(style);
        text.precision(precision);
        text << value;
        return text.str();
    };
    // The fewest significant digits that read back as the value; nine tell every float apart.
    std::string scientific;
    int digits = 1;
    for (;; ++digits) {
        scientific = written(std::ios_base::scientific, digits - 1);
        float back = 0;
        if (digits >= std::numeric_limits<float>::max_digits10 ||
            (readDecimal(scientific, back) == DecimalRead::Ok && back == value))
            break;
    }
    // Those digits without an exponent, when that is no longer ("300", "0.4", but "1e+10").
    int exponent = 0;  // from the scientific text, which always has one ("e+02", "e-04")
    const std::size_t e = scientific.find('e') + 1;
    const char* first = scientific.data() + e + (scientific[e] == '+' ? 1 : 0);
    std::from_chars(first, scientific.data() + scientific.size(), exponent);
    std::string fixed = written(std::ios_base::fixed, std::max(0, digits - 1 - exponent));
    float back = 0;
    if (fixed.size() <= scientific.size() && readDecimal(fixed, back) == DecimalRead::Ok &&
        back == value)
        return fixed;
    return scientific;
}

}  // namespace triform
