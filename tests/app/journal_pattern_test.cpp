// Journal patterns (exact, trailing '*', filled-in fields) and the scenario journal's marks.

#include <gtest/gtest.h>

#include "app/scenario/journal_pattern.h"
#include "app/scenario/scenario_journal.h"

namespace triform {
namespace {

// The one-argument constructor takes the pattern as written, with no expander involved. A trailing
// star turns the rest into a prefix: "ad showInterstitial *" asks for a line starting with "ad
// showInterstitial " including the space, so a line ending right after that space matches and the
// same line without it does not. An empty pattern is not a wildcard and matches just the empty
// line.
TEST(JournalPattern, MatchesExactlyOrByPrefix) {
    struct Case {
        const char* pattern;
        const char* line;
        bool matches;
    };
    const Case cases[] = {
        {"analytics level_complete4", "analytics level_complete4", true},
        {"analytics level_complete4", "analytics level_complete40", false},
        {"analytics level_complete4", "analytics level_complete", false},
        {"ad showInterstitial *", "ad showInterstitial test-inter", true},
        {"ad showInterstitial *", "ad showInterstitial ", true},
        {"ad showInterstitial *", "ad showInterstitial", false},
        {"ad *", "adnet load banner x", false},
        {"*", "anything", true},
        {"*", "", true},
        {"", "", true},
        {"", "x", false},
        // Only the last character is a wildcard.
        {"a * b", "a * b", true},
        {"a * b", "a x b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JournalPattern(c.pattern).matches(c.line), c.matches)
            << c.pattern << " / " << c.line;
}

TEST(JournalPattern, FieldsAreFilledInAndTheirStarsAreLiteral) {
    // A stand-in for {CLASS.FIELD}: every "{F}" becomes "x*".
    const JournalPattern::Expander expand = [](std::string_view in, std::string& out,
                                               std::string&) {
        // The result is built from nothing, so leftover text in out cannot leak into the pattern.
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in.substr(i, 3) == "{F}") {
                out += "x*";
                // With the loop's own increment this steps over the three characters of "{F}".
                i += 2;
            } else {
                out += in[i];
            }
        }
        return true;
    };
    JournalPattern p;
    std::string error;
    ASSERT_TRUE(JournalPattern::make("log {F}", expand, p, error));
    EXPECT_TRUE(p.matches("log x*"));
    EXPECT_FALSE(p.matches("log xyz"));
    // The typed star stays a wildcard while the one from the field is compared as a character: the
    // pattern becomes the prefix "log x* ".
    ASSERT_TRUE(JournalPattern::make("log {F} *", expand, p, error));
    EXPECT_TRUE(p.matches("log x* anything"));
    EXPECT_EQ(p.text(), "log x* *");

    const JournalPattern::Expander broken = [](std::string_view, std::string&, std::string& e) {
        e = "no such field";
        return false;
    };
    // When the expander refuses, make fails too and passes its message on unchanged.
    EXPECT_FALSE(JournalPattern::make("log {F}", broken, p, error));
    EXPECT_EQ(error, "no such field");
}

TEST(ScenarioJournal, MarkLimitsFindAndCountButNotTheTail) {
    ScenarioJournal j;
    for (const char* l : {"log a", "log b", "log a", "quit"}) j.add(l);
    const JournalPattern a("log a");
    EXPECT_EQ(j.count(a), 2u);
    EXPECT_EQ(j.find(a, 0), 0u);
    EXPECT_EQ(j.find(a, 1), 2u);
    // The mark falls after four entries, so both "log a" lines at 0 and 2 drop out of count and
    // find. A find without a hit returns size(), here 4.
    j.mark();
    EXPECT_EQ(j.count(a), 0u);
    EXPECT_EQ(j.find(a, 0), j.size());
    j.add("log a");
    EXPECT_EQ(j.count(a), 1u);
    // Positions stay absolute after a mark: the new line is entry 4, not entry 0.
    EXPECT_EQ(j.find(a, 0), 4u);
    // The tail reaches back across the mark, and asking for more lines than exist gives all five.
    EXPECT_EQ(j.tail(2), (std::vector<std::string>{"quit", "log a"}));
    EXPECT_EQ(j.tail(20).size(), 5u);
}

}  // namespace
}  // namespace triform
