#pragma once
// The device's culture for whole numbers shown with digit grouping (the shop's balance texts):
// the "n0" format, thousands grouped with the culture's separator, no decimals.
//
// Decisions of ours:
// - The culture is the first of LC_ALL, LC_NUMERIC and LANG that is set and not empty, the
//   order in which the C library itself picks the numeric locale. A scenario or a test may fix
//   it with `NumberCulture.culture` ("" takes it from the environment again).
// - "C", "POSIX" (with or without a code set such as ".UTF-8") and an unset locale count as
//   English: 1500 reads "1,500". So does any language we have no separator for, because a
//   player is better served by a familiar grouping than by none.
// - Separators by language: "," (English, Chinese, Japanese, Korean, Hebrew, Thai, Malay,
//   Filipino, and Spanish as written in Mexico and the United States); "." (German, Spanish,
//   Italian, Dutch, Portuguese, Indonesian, Turkish, Danish, Greek, Romanian, Croatian,
//   Slovenian, Serbian, Vietnamese); a no-break space U+00A0 (French, Russian, Polish, Czech,
//   Slovak, Swedish, Norwegian, Finnish, Ukrainian, Hungarian, Bulgarian, Lithuanian, Latvian,
//   Estonian); the apostrophe U+2019 for Switzerland (de_CH, fr_CH, it_CH).
// - Negative numbers keep a leading "-": -1500 reads "-1,500" in English.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/reflect_fwd.h"

namespace triform {

class NumberCulture {
public:
    /// The culture in use when not empty ("de_DE", "fr-CH.UTF-8" ...); "" reads the environment.
    static std::string culture;

    /// The locale name in use: `culture`, else LC_ALL, LC_NUMERIC or LANG; "" when none is set.
    static std::string current();
    /// The group separator (UTF-8) of a locale name such as "de_DE.UTF-8".
    static std::string groupSeparator(std::string_view localeName);
    /// `value` in the "n0" format of the current culture.
    static std::string formatN0(std::int64_t value);
    /// `value` in the "n0" format with the separator of `localeName`.
    static std::string formatN0(std::int64_t value, std::string_view localeName);

    /// Back to the environment's culture (a fresh start).
    static void resetToInitial();
    static void reflect(ClassBuilder<NumberCulture>& c);
};

}  // namespace triform
