#pragma once
// A scenario file read into lines: one command per line, comments kept (the play-through
// prints them as narration; `# expect-failure: TEXT` comments declare what a must-fail file
// must report).

#include <filesystem>
#include <string>
#include <vector>

#include "app/scenario/tokenizer.h"

namespace triform {

/// One line of a scenario file that holds a command or a comment.
struct ScriptLine {
    int number = 0;           ///< line number, from 1
    std::vector<Word> words;  ///< the command; empty for a comment-only line
    std::string text;         ///< the command as written, without its comment
    std::string comment;      ///< the comment's text; empty when none
};

class Script {
public:
    /// Largest scenario file that is read at all.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    /// Reads and splits `file`. False with `error` ("LINE: why", "cannot read the file (No
    /// such file or directory)", "the file is empty", "the file holds no command"); on a
    /// syntax error the lines before it are kept.
    bool load(const std::filesystem::path& file, std::string& error);
    /// Splits `text` as if it were a file's contents.
    bool parse(const std::string& text, std::string& error);

    /// Command and comment lines, in file order (blank lines left out).
    const std::vector<ScriptLine>& lines() const { return lines_; }
    /// True when some command is an `expect`: a file without one checks nothing.
    bool hasExpectation() const;
    /// The texts of every `# expect-failure: TEXT` comment, in file order.
    std::vector<std::string> expectedFailures() const;

private:
    std::vector<ScriptLine> lines_;
};

}  // namespace triform
