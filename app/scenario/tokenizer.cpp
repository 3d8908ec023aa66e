/*
 * Splits one line into words in a single pass from left to right, with quoted texts as single
 * words and a trailing comment kept apart. Each word records its column and whether it was quoted,
 * which later lets Step tell the text "5" from the number 5. On an error, words still holds those
 * read before it, so callers must go by the result.
 */
#include "app/scenario/tokenizer.h"

namespace triform {

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}
}  // namespace

bool Tokenizer::split(std::string_view line, std::vector<Word>& words, std::string& comment,
                      std::string& error) {
    words.clear();
    comment.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        Word w;
        w.column = static_cast<int>(i) + 1;
        // A '#' starts a comment only where a word would begin. In "/Menu#2" it is inside a word
        // and stays, which the child steps of a target depend on.
        if (line[i] == '#') {
            comment = trimmed(line.substr(i + 1));
            return true;
        }
        if (line[i] == '"') {
            // An empty pair of quotes still yields a word, with empty text.
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\') {
                    // Both characters are consumed together, so an escaped quote does not close
                    // the text. A backslash before anything else, or at the end of the line, is an
                    // error.
                    if (i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                        w.text += line[i + 1];
                        i += 2;
                        continue;
                    }
                    error = "column " + std::to_string(i + 1) +
                            ": unknown escape in a quoted text (only \\\" and \\\\ are escapes)";
                    return false;
                }
                w.text += c;
                ++i;
            }
            if (!closed) {
                error = "column " + std::to_string(w.column) + ": the quoted text is not closed";
                return false;
            }
            // Refuses "a"b, which would otherwise split into two words without a space between
            // them.
            if (i < n && !isSpace(line[i])) {
                error = "column " + std::to_string(i + 1) +
                        ": a closing quote must be followed by a space or the end of the line";
                return false;
            }
        } else {
            while (i < n && !isSpace(line[i])) {
                if (line[i] == '"') {
                    error = "column " + std::to_string(i + 1) +
                            ": a quote inside a word (quote the whole text instead)";
                    return false;
                }
                w.text += line[i];
                ++i;
            }
        }
        // Columns count from 1 and end is one past the last character, closing quote included: tap
        // at the start of a line has column 1 and end 4.
        w.end = static_cast<int>(i) + 1;
        words.push_back(std::move(w));
    }
    return true;
}

}  // namespace triform
