#pragma once
// How a scenario word reads as a value: true / false, an integer, a float, else a text; a
// quoted word is always a text.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/scenario/tokenizer.h"
#include "platform/base/math.h"
#include "platform/scene/value.h"

namespace triform {

class ScriptValue {
public:
    /// The value a word stands for.
    static Value of(const Word& word);
    /// The value an unquoted word stands for.
    static Value of(std::string_view text);
    /// A number (integer or float, as written); false when the text is not one.
    static bool number(std::string_view text, double& out);
    /// A whole number; false when the text is not one (or does not fit 64 bits).
    static bool integer(std::string_view text, std::int64_t& out);
    /// True when the text is written as an integer (no point, no exponent).
    static bool looksInteger(std::string_view text);
    /// A value for messages: texts in quotes, others as scenarios write them.
    static std::string describe(const Value& v);
    /// A number as scenarios write it (up to 6 significant digits).
    static std::string formatNumber(double d);
    /// "(x, y, z)".
    static std::string formatVector(Vec3 v);
};

}  // namespace triform
