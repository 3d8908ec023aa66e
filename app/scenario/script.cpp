/*
 * Splits a scenario text into numbered lines and answers questions about them for the runner.
 * parse() does the splitting with the Tokenizer and stops at the first bad line; load() reads the
 * file first and afterwards insists on at least one command. Both drop the lines of an earlier
 * call.
 */
#include "app/scenario/script.h"

#include <algorithm>
#include <sstream>

#include "platform/base/text_file.h"

namespace triform {

bool Script::load(const std::filesystem::path& file, std::string& error) {
    lines_.clear();
    std::string text, why;
    if (!TextFile::read(file, kMaxBytes, text, why)) {
        error = "cannot read the file (" + why + ")";
        return false;
    }
    if (!parse(text, error)) return false;
    // Comments alone are not enough: such a file fills lines_, but no line has words.
    if (lines_.empty() || std::none_of(lines_.begin(), lines_.end(),
                                       [](const ScriptLine& l) { return !l.words.empty(); })) {
        error = text.empty() ? "the file is empty" : "the file holds no command";
        return false;
    }
    return true;
}

bool Script::parse(const std::string& text, std::string& error) {
    lines_.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines are dropped, so messages match the file.
        ++number;
        ScriptLine line;
        line.number = number;
        std::string why;
        if (!Tokenizer::split(raw, line.words, line.comment, why)) {
            error = std::to_string(number) + ": " + why;
            return false;
        }
        if (line.words.empty() && line.comment.empty()) continue;
        if (!line.words.empty()) {
            // Columns count from 1 and `end` lies one past the last character: words from column 3
            // with end 9 give substr(2, 6).
            const auto from = static_cast<std::size_t>(line.words.front().column - 1);
            const auto to = static_cast<std::size_t>(line.words.back().end - 1);
            line.text = raw.substr(from, to - from);
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

bool Script::hasExpectation() const {
    return std::any_of(lines_.begin(), lines_.end(), [](const ScriptLine& l) {
        return !l.words.empty() && !l.words[0].quoted && l.words[0].text == "expect";
    });
}

std::vector<std::string> Script::expectedFailures() const {
    static constexpr std::string_view kDirective = "expect-failure:";
    std::vector<std::string> out;
    for (const ScriptLine& l : lines_) {
        // The directive counts only on a line without a command and at the very start of the
        // comment. Without a text after it, an empty string is added.
        if (!l.words.empty() || l.comment.rfind(kDirective, 0) != 0) continue;
        std::string t = l.comment.substr(kDirective.size());
        const auto first = t.find_first_not_of(" \t");
        out.push_back(first == std::string::npos ? std::string() : t.substr(first));
    }
    return out;
}

}  // namespace triform
