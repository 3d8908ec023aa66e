/*
 * Turns a 64-bit whole number into digits grouped in threes, with a separator picked from a locale
 * name. The two-argument formatN0 asks groupSeparator, which splits the name into language and
 * territory and searches one table twice, first for the pair and then for the language alone. The
 * one-argument form passes in current(), which prefers the shared static `culture` to the
 * environment. Nothing is cached, so a change to either shows at the next call.
 */
#include "menu/number_culture.h"

#include "platform/scene/registry.h"

#include <cctype>
#include <cstdlib>

namespace triform {

std::string NumberCulture::culture;

namespace {

struct Separator {
    const char* culture;  // a language ("de") or a language and territory ("de_CH")
    const char* separator;
};

// Kept as strings, not single characters, because each takes more than one byte in UTF-8.
constexpr const char* kNoBreakSpace = "\u00a0";
constexpr const char* kApostrophe = "\u2019";

// Territories first: a language-and-territory entry wins over its language's entry.
const Separator kSeparators[] = {
    {"de_CH", kApostrophe},
    {"fr_CH", kApostrophe},
    {"it_CH", kApostrophe},
    {"es_MX", ","},
    {"es_US", ","},

    {"en", ","},
    {"zh", ","},
    {"ja", ","},
    {"ko", ","},
    {"he", ","},
    {"th", ","},
    {"ms", ","},
    {"fil", ","},

    {"de", "."},
    {"es", "."},
    {"it", "."},
    {"nl", "."},
    {"pt", "."},
    {"id", "."},
    {"tr", "."},
    {"da", "."},
    {"el", "."},
    {"ro", "."},
    {"hr", "."},
    {"sl", "."},
    {"sr", "."},
    {"vi", "."},

    {"fr", kNoBreakSpace},
    {"ru", kNoBreakSpace},
    {"pl", kNoBreakSpace},
    {"cs", kNoBreakSpace},
    {"sk", kNoBreakSpace},
    {"sv", kNoBreakSpace},
    {"nb", kNoBreakSpace},
    {"nn", kNoBreakSpace},
    {"no", kNoBreakSpace},
    {"fi", kNoBreakSpace},
    {"uk", kNoBreakSpace},
    {"hu", kNoBreakSpace},
    {"bg", kNoBreakSpace},
    {"lt", kNoBreakSpace},
    {"lv", kNoBreakSpace},
    {"et", kNoBreakSpace},
};

// "de_CH.UTF-8@euro" -> language "de", territory "CH"; "fr-ch" -> "fr", "CH".
void split(std::string_view name, std::string& language, std::string& territory) {
    // The code set and modifier are cut off first; otherwise the hyphen in "de.UTF-8" would be
    // taken for the territory mark. With neither '.' nor '@', `end` is npos and the whole name
    // stays.
    const std::size_t end = name.find_first_of(".@");
    name = name.substr(0, end);
    const std::size_t sep = name.find_first_of("_-");
    for (char c : name.substr(0, sep))
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (sep == std::string_view::npos) return;
    // Everything after the first mark counts as territory: "zh_Hans_CN" gives "HANS_CN", which
    // matches no pair, so the lookup falls back to "zh".
    for (char c : name.substr(sep + 1))
        territory += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

const char* fromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(variable);
        if (v && *v) return v;
    }
    return "";
}

}  // namespace

std::string NumberCulture::current() {
    return culture.empty() ? std::string(fromEnvironment()) : culture;
}

std::string NumberCulture::groupSeparator(std::string_view localeName) {
    std::string language, territory;
    split(localeName, language, territory);
    const std::string full = language + "_" + territory;
    for (const Separator& s : kSeparators)
        if (!territory.empty() && full == s.culture) return s.separator;
    // Reached when no pair matched, as for "de_AT", which ends at "de" and ".". The two passes,
    // not the order of the table, make a pair win over its language.
    for (const Separator& s : kSeparators)
        if (language == s.culture) return s.separator;
    return ",";  // C, POSIX, unset and unknown cultures read as English
}

std::string NumberCulture::formatN0(std::int64_t value) {
    return formatN0(value, current());
}

std::string NumberCulture::formatN0(std::int64_t value, std::string_view localeName) {
    const std::string separator = groupSeparator(localeName);
    // Digits of the magnitude, worked on as unsigned so the smallest value needs no special case.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    // The sign stays out of `digits` so it is not counted in a group: -150 reads "-150", not
    // "-,150".
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: in "1500" that is at
        // i = 1, with three left. The test on i keeps "150" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

void NumberCulture::resetToInitial() {
    culture.clear();
}

void NumberCulture::reflect(ClassBuilder<NumberCulture>& c) {
    c.staticField("culture", &NumberCulture::culture);
}

}  // namespace triform
