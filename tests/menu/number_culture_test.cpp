// The shop's "n0" balances: grouping by thousands with the separator of the device's culture,
// and how the culture is picked from the environment.

#include "menu/number_culture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace triform {
namespace {

// Checks the grouped text of whole numbers twice over: first with the locale passed in the call,
// then with the locale left to the process environment. The first way depends on its arguments and
// needs no preparation. The second reads state shared by the whole process, the environment
// variables and `NumberCulture::culture`, so those tests run in a fixture that saves the
// variables, resets the culture before the test body and undoes both afterwards.
TEST(NumberCulture, GroupsThousandsWithTheCulturesSeparator) {
    const struct {
        const char* locale;
        // The 64-bit minimum is among the rows because its magnitude, 9223372036854775808, does
        // not fit the type: negating the value before splitting it would overflow. The -999 row
        // catches a sign counted as a digit, which would give "-,999".
        std::int64_t value;
        const char* text;
    } cases[] = {
        {"C", 1500, "1,500"},
        {"POSIX", 1500, "1,500"},
        {"C.UTF-8", 1500, "1,500"},
        {"", 1500, "1,500"},
        {"en_US.UTF-8", 0, "0"},
        {"en_US.UTF-8", 999, "999"},
        {"en_US.UTF-8", 1000, "1,000"},
        {"en_GB", 1234567, "1,234,567"},
        {"en_GB", -1500, "-1,500"},
        {"en_GB", -999, "-999"},
        {"de_DE.UTF-8", 7500, "7.500"},
        {"de-de", 100000, "100.000"},
        {"de_CH.UTF-8", 1234567, "1\u2019234\u2019567"},
        {"fr_FR@euro", 10000, "10\u00a0000"},
        {"fr_CH", 2500, "2\u2019500"},
        {"es_ES", 2500, "2.500"},
        {"es_MX", 2500, "2,500"},
        {"pt_BR.UTF-8", 2500, "2.500"},
        {"ru_RU.UTF-8", 2500, "2\u00a0500"},
        {"ja_JP.UTF-8", 2500, "2,500"},
        {"xx_YY", 2500, "2,500"},  // a culture we do not know reads as English
        {"en_US", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {"en_US", std::numeric_limits<std::int32_t>::max(), "2,147,483,647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(NumberCulture::formatN0(c.value, c.locale), c.text) << c.value;
    }
}

// Sets or clears the three locale variables for one test and puts them back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    // The index ties a name to its slot in `saved_`; SetUp and TearDown both rely on that pairing.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

    void SetUp() override {
        for (std::size_t i = 0; i < 3; ++i) {
            const char* v = ::getenv(kNames[i]);
            // The text is copied because a later setenv or unsetenv may invalidate the pointer
            // from getenv. An unset variable is kept apart from an empty one, so each comes back
            // as it was.
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        NumberCulture::resetToInitial();
    }
    void TearDown() override {
        for (std::size_t i = 0; i < 3; ++i)
            set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        NumberCulture::resetToInitial();
    }
    // A null `value` removes the variable, while "" sets it to empty; the rows below need both
    // states.
    static void set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Writes all three variables, nulls included, so nothing of the previous row stays behind.
    static void setAll(const char* all, const char* numeric, const char* lang) {
        set("LC_ALL", all);
        set("LC_NUMERIC", numeric);
        set("LANG", lang);
    }

    std::optional<std::string> saved_[3];
};

TEST_F(LocaleEnvironment, TheFirstSetVariableOfLcAllLcNumericAndLangWins) {
    const struct {
        const char* all;
        const char* numeric;
        const char* lang;
        const char* text;
    } cases[] = {
        {nullptr, nullptr, nullptr, "1,500"},
        {nullptr, nullptr, "de_DE.UTF-8", "1.500"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "1\u00a0500"},
        {"C", "fr_FR.UTF-8", "de_DE.UTF-8", "1,500"},
        {"", "", "de_DE.UTF-8", "1.500"},  // empty counts as unset
        {"POSIX", nullptr, "de_DE", "1,500"},
    };
    for (const auto& c : cases) {
        // A dash stands for an unset variable, so a failing row can be told from one where the
        // variable is empty.
        SCOPED_TRACE(testing::Message()
                     << (c.all ? c.all : "-") << " " << (c.numeric ? c.numeric : "-") << " "
                     << (c.lang ? c.lang : "-"));
        setAll(c.all, c.numeric, c.lang);
        // There is no reset between rows, so the variables must be read afresh: a culture
        // remembered from the first row ("1,500") would fail the second ("1.500").
        EXPECT_EQ(NumberCulture::formatN0(1500), c.text);
    }
}

TEST_F(LocaleEnvironment, AFixedCultureOverridesTheEnvironmentUntilReset) {
    setAll("de_DE.UTF-8", nullptr, nullptr);
    NumberCulture::culture = "en_US";
    EXPECT_EQ(NumberCulture::formatN0(1500), "1,500");
    // The variables are untouched here, so the change from comma to full stop comes from the reset
    // alone.
    NumberCulture::resetToInitial();
    EXPECT_EQ(NumberCulture::formatN0(1500), "1.500");
}

}  // namespace
}  // namespace triform
