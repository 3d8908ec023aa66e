#pragma once
// Floating-point numbers as decimal text, the same on every standard library and in every
// locale: "1.5" is one and a half whatever the user's locale says, and a number written
// reads back as the same number. The standard library's floating-point from_chars and
// to_chars would do this, but the web build's libc++ has neither, so these stand in.
//
// What reads: an optional '-', digits with an optional '.' (at least one digit on one side),
// an optional exponent (e or E, optional sign, digits); or "inf", "infinity" or "nan" in any
// case, with an optional '-'. Nothing else: no leading '+', no spaces, no hexadecimal, and the
// whole text must be the number.

#include <string>
#include <string_view>

namespace triform {

enum class DecimalRead { Ok, NotANumber, OutOfRange };

/// Reads `text` into `out` (left alone unless Ok). A finite number beyond the type's range is
/// OutOfRange; one too small for it reads as the nearest value (zero or a subnormal).
DecimalRead readDecimal(std::string_view text, double& out);
DecimalRead readDecimal(std::string_view text, float& out);

/// The shortest text that reads back as `value`: the fewest significant digits, written plain
/// or with an exponent, whichever is shorter ("0.4", "-0", "300", "1e+10", "1e-04", "inf").
std::string writeDecimal(float value);

}  // namespace triform
