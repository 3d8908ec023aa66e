#include "platform/scene/json_lines.h"

#include <iterator>
#include <vector>

namespace triform {

using nlohmann::json;

namespace {

// Walks the text one character at a time, counting lines as the parser reads.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p;
    int* line;
    int* column;
    int* tokenLine;  // line of the last non-blank character read

    reference operator*() const { return *p; }
    CountingIterator& operator++() {
        // The parser reads one character past a number; a newline there must not move the
        // number to the next line, so values take the line of their last visible character.
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') *tokenLine = *line;
        if (*p == '\n') {
            ++*line;
            *column = 0;
        } else {
            ++*column;
        }
        ++p;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator& o) const { return p == o.p; }
    bool operator!=(const CountingIterator& o) const { return p != o.p; }
};

std::string escapePointerToken(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Builds the document like nlohmann's own DOM parser, recording a line per value.
class LineSax : public json::json_sax_t {
public:
    LineSax(JsonWithLines& out, const int& line) : out_(out), line_(line) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(v); }
    bool binary(binary_t& v) override { return value(json::binary(v)); }

    bool start_object(std::size_t) override {
        if (tooDeep()) return false;
        json* slot = place(json::object());
        stack_.push_back({slot, pathOfNext(), 0, {}});
        return true;
    }
    bool key(string_t& k) override {
        stack_.back().key = k;
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (tooDeep()) return false;
        json* slot = place(json::array());
        stack_.push_back({slot, pathOfNext(), 0, {}});
        return true;
    }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        message_ = ex.what();
        return false;
    }
    const std::string& message() const { return message_; }

private:
    // Stops the parse before the nesting costs more than the document is worth: every open
    // level holds its path, so memory and the tree's teardown grow with the depth.
    bool tooDeep() {
        if (stack_.size() < kMaxJsonDepth) return false;
        message_ =
            "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return true;
    }

    struct Frame {
        json* node;
        std::string path;
        std::size_t nextIndex;
        std::string key;
    };

    std::string pathOfNext() const {
        if (stack_.empty()) return "";
        const Frame& f = stack_.back();
        if (f.node->is_object()) return f.path + "/" + escapePointerToken(f.key);
        return f.path + "/" + std::to_string(f.nextIndex - 1);
    }

    // Puts a value where the parser is and returns its address.
    json* place(json v) {
        if (stack_.empty()) {
            out_.root = std::move(v);
            out_.lines[""] = line_;
            return &out_.root;
        }
        Frame& f = stack_.back();
        json* slot;
        if (f.node->is_object()) {
            slot = &(*f.node)[f.key];
            *slot = std::move(v);
        } else {
            f.node->push_back(std::move(v));
            slot = &f.node->back();
            ++f.nextIndex;
        }
        out_.lines[pathOfNext()] = line_;
        return slot;
    }
    bool value(json v) {
        place(std::move(v));
        return true;
    }

    JsonWithLines& out_;
    const int& line_;
    std::vector<Frame> stack_;
    std::string message_;
};

}  // namespace

int JsonWithLines::lineOf(std::string pointer) const {
    while (true) {
        if (auto it = lines.find(pointer); it != lines.end()) return it->second;
        if (pointer.empty()) return 1;
        pointer.erase(pointer.rfind('/'));
    }
}

bool parseJsonWithLines(std::string_view text, JsonWithLines& out, std::string& error) {
    out = {};
    int line = 1, column = 0, tokenLine = 1;
    LineSax sax(out, tokenLine);
    CountingIterator first{text.data(), &line, &column, &tokenLine};
    CountingIterator last{text.data() + text.size(), &line, &column, &tokenLine};
    bool ok = false;
    try {
        ok = json::sax_parse(first, last, &sax);
    } catch (const std::exception& e) {
        error = std::to_string(line) + ": " + e.what();
        return false;
    }
    if (!ok) {
        std::string what = sax.message();
        if (what.rfind("[json.", 0) != 0) {  // our own stop (too deep)
            error = std::to_string(line) + ":" + std::to_string(column) + ": " + what;
            return false;
        }
        // nlohmann's message starts with "[json.exception.parse_error.101] parse error at ...".
        // nlohmann says "[json.exception.parse_error.101] parse error at line 4, column 3: ...";
        // the position is ours already, keep what follows it.
        if (const auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        if (const auto p = what.find(": ");
            what.rfind("parse error at", 0) == 0 && p != std::string::npos)
            what = what.substr(p + 2);
        error = std::to_string(line) + ":" + std::to_string(column) + ": " + what;
        return false;
    }
    return true;
}

}  // namespace triform
