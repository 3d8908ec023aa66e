// The tokenizer and the script reader: words, quotes and escapes, comments, and the line text
// a failure report quotes.

#include <gtest/gtest.h>

#include "app/scenario/script.h"
#include "app/scenario/script_value.h"
#include "app/scenario/tokenizer.h"

namespace triform {
namespace {

struct SplitCase {
    const char* line;
    // The quoted flag is part of the result because later stages depend on it: a quoted "expect"
    // is not a command and a quoted "12" is not a number.
    std::vector<std::pair<std::string, bool>> words;  // text, quoted
    const char* comment;
};

TEST(Tokenizer, SplitsWordsQuotesAndComments) {
    // Blanks, tabs and a trailing carriage return separate or end words, so lines with Windows
    // endings split the same way. An empty pair of quotes still gives a word, which is how a
    // scenario passes an empty text. Comments come back without the '#' and the space after it.
    const SplitCase cases[] = {
        {"frames 2", {{"frames", false}, {"2", false}}, ""},
        {"  \tframes\t 2  \r", {{"frames", false}, {"2", false}}, ""},
        {"expect text /A \"two words\"",
         {{"expect", false}, {"text", false}, {"/A", false}, {"two words", true}},
         ""},
        {R"(expect text /A "say \"hi\" \\ ok")",
         {{"expect", false}, {"text", false}, {"/A", false}, {R"(say "hi" \ ok)", true}},
         ""},
        {"call X.y \"\"", {{"call", false}, {"X.y", false}, {"", true}}, ""},
        // '#' begins a comment only at the start of a word.
        {"expect shown GamePlayManager.Levels[3]#0 # the first child",
         {{"expect", false}, {"shown", false}, {"GamePlayManager.Levels[3]#0", false}},
         "the first child"},
        {"# only a comment", {}, "only a comment"},
        {"say \"# not a comment\" #", {{"say", false}, {"# not a comment", true}}, ""},
        {"", {}, ""},
    };
    for (const SplitCase& c : cases) {
        std::vector<Word> words;
        std::string comment, error;
        ASSERT_TRUE(Tokenizer::split(c.line, words, comment, error)) << c.line << ": " << error;
        // This has to stop the test on a mismatch, since the loop below uses the same index for
        // both lists.
        ASSERT_EQ(words.size(), c.words.size()) << c.line;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, c.words[i].first) << c.line;
            EXPECT_EQ(words[i].quoted, c.words[i].second) << c.line;
        }
        EXPECT_EQ(comment, c.comment) << c.line;
    }
}

TEST(Tokenizer, RejectsBrokenQuotesNamingTheColumn) {
    // Columns count from 1 and point at the offending character. In the first line the opening
    // quote is character 16; in the second the backslash is character 7; in the third it is the b
    // after the closing quote, character 8.
    const std::pair<const char*, const char*> cases[] = {
        {"expect journal \"open", "column 16: the quoted text is not closed"},
        {"say \"a\\nb\"", "column 7: unknown escape"},
        {"say \"a\"b", "column 8: a closing quote must be followed by a space"},
        {"say ab\"c\"", "column 7: a quote inside a word"},
    };
    for (const auto& [line, message] : cases) {
        std::vector<Word> words;
        std::string comment, error;
        EXPECT_FALSE(Tokenizer::split(line, words, comment, error)) << line;
        EXPECT_NE(error.find(message), std::string::npos) << line << " gave: " << error;
    }
}

TEST(Script, KeepsLineNumbersCommandTextAndFailureDirectives) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.parse(
        "# title\n\nload Probe   # go\n  say \"a # b\"\n# expect-failure: :3: boom\n", error))
        << error;
    // The text has five lines and four are kept: the blank one is dropped, while lines with only a
    // comment stay, with no words.
    ASSERT_EQ(s.lines().size(), 4u);
    EXPECT_EQ(s.lines()[0].comment, "title");
    EXPECT_TRUE(s.lines()[0].words.empty());
    // The number is the position in the file, not in lines(), so the dropped blank line still
    // counts.
    EXPECT_EQ(s.lines()[1].number, 3);
    EXPECT_EQ(s.lines()[1].text, "load Probe");
    // The command text loses its indentation and any trailing comment but keeps its quotes as
    // typed, and a '#' inside them does not cut it short.
    EXPECT_EQ(s.lines()[2].text, "say \"a # b\"");
    EXPECT_EQ(s.expectedFailures(), std::vector<std::string>{":3: boom"});

    // The quote is left open on the second line, and the message begins with that line's number.
    EXPECT_FALSE(s.parse("frames 1\nsay \"x\n", error));
    EXPECT_EQ(error.rfind("2: ", 0), 0u) << error;
}

// An unquoted word becomes a bool, an integer or a double only if the whole word reads as one;
// otherwise it stays text, as "1.2.3" does. A fraction or an exponent makes it a double, so 1e3 is
// 1000.0 and not an integer.
TEST(ScriptValue, ReadsWordsAsScenariosWriteThem) {
    EXPECT_EQ(ScriptValue::of(Word{"true", false}), Value(true));
    EXPECT_EQ(ScriptValue::of(Word{"-12", false}), Value(std::int64_t{-12}));
    EXPECT_EQ(ScriptValue::of(Word{"+3", false}), Value(std::int64_t{3}));
    EXPECT_EQ(ScriptValue::of(Word{"0.5", false}), Value(0.5));
    EXPECT_EQ(ScriptValue::of(Word{"1e3", false}), Value(1000.0));
    EXPECT_EQ(ScriptValue::of(Word{"12", true}), Value(std::string("12")));
    EXPECT_EQ(ScriptValue::of(Word{"left", false}), Value(std::string("left")));
    // Common number parsers accept "nan", so this row pins down that it stays a word.
    EXPECT_EQ(ScriptValue::of(Word{"nan", false}), Value(std::string("nan")));
    EXPECT_EQ(ScriptValue::of(Word{"1.2.3", false}), Value(std::string("1.2.3")));
    EXPECT_TRUE(ScriptValue::looksInteger("1300"));
    EXPECT_FALSE(ScriptValue::looksInteger("1300.0"));
}

}  // namespace
}  // namespace triform
