#include "app/scenario/target.h"

#include <charconv>

namespace triform {

namespace {

constexpr const char* kForms =
    "write CLASS, CLASS[I], CLASS@/path, CLASS.FIELD, CLASS.FIELD[I], tag:TAG or /A/B, "
    "each optionally followed by #I";

bool isIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdent(char c) {
    return isIdentStart(c) || (c >= '0' && c <= '9');
}

// Accepts plain digits only, with no sign or space. A number too large for size_t makes from_chars
// report an error, so it is refused and does not wrap round.
bool digits(std::string_view s, std::size_t& out) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads "[digits]" at the front of `s`; advances past it.
bool bracketIndex(std::string_view& s, std::size_t& out) {
    const auto close = s.find(']');
    // For "[12].x" this gives 12 and leaves ".x"; "[]" fails because digits refuses empty text.
    if (s.empty() || s[0] != '[' || close == std::string_view::npos) return false;
    if (!digits(s.substr(1, close - 1), out)) return false;
    s.remove_prefix(close + 1);
    return true;
}

// Returns an empty string and leaves the view untouched when it does not start with a letter or
// underscore; the callers turn that into their error.
std::string ident(std::string_view& s) {
    std::size_t n = 0;
    if (!s.empty() && isIdentStart(s[0]))
        while (n < s.size() && isIdent(s[n])) ++n;
    std::string out(s.substr(0, n));
    s.remove_prefix(n);
    return out;
}

// "/A" is the shortest valid path; "/", "/A/" and "/A//B" are refused. TargetResolver::byPath
// relies on the leading slash when it drops the first character.
bool validPath(std::string_view p) {
    if (p.size() < 2 || p[0] != '/' || p.back() == '/') return false;
    return p.find("//") == std::string_view::npos;
}

}  // namespace

bool Target::parse(std::string_view text, Target& out, std::string& error) {
    out = Target{};
    out.text = std::string(text);
    auto bad = [&](const std::string& why) {
        error = "cannot read the target \"" + std::string(text) + "\": " + why;
        return false;
    };
    if (text.empty()) return bad(std::string("it is empty; ") + kForms);

    // Child steps come last: "...#2#0".
    std::string_view s = text;
    std::vector<std::size_t> steps;
    while (true) {
        const auto hash = s.rfind('#');
        std::size_t i = 0;
        // Stops at a '#' without a whole number after it, which then stays part of the text, as in
        // "/A#b". Stopping at position 0 keeps the remaining view non-empty, which the s[0] test
        // after the loop needs.
        if (hash == std::string_view::npos || hash == 0 || !digits(s.substr(hash + 1), i)) break;
        // Steps are found from last to first, so each goes to the front: "X#2#0" yields 2, then 0.
        steps.insert(steps.begin(), i);
        s = s.substr(0, hash);
    }
    out.children = std::move(steps);

    if (s[0] == '/') {
        if (!validPath(s)) return bad("a path is /Name/Name/... with no empty names");
        out.base = Base::Path;
        out.path = std::string(s);
        return true;
    }
    if (s.rfind("tag:", 0) == 0) {
        if (s.size() == 4) return bad("the tag is missing after \"tag:\"");
        out.base = Base::Tag;
        out.tag = std::string(s.substr(4));
        return true;
    }
    out.base = Base::Class;
    out.className = ident(s);
    if (out.className.empty()) return bad(kForms);
    if (!s.empty() && s[0] == '[') {
        if (!bracketIndex(s, out.index)) return bad("expected [I] with I a whole number from 0");
        out.pick = Pick::Index;
    } else if (!s.empty() && s[0] == '@') {
        s.remove_prefix(1);
        const auto lastSlash = s.rfind('/');
        // For "Probe@/A/B.speed" the last slash is the one before B, so the path is "/A/B" and
        // ".speed" is left for the member part. Without a dot, the whole rest is the path.
        const auto dot =
            lastSlash == std::string_view::npos ? std::string_view::npos : s.find('.', lastSlash);
        const std::string_view path = s.substr(0, dot);
        if (!validPath(path)) return bad("after '@' comes the path of the object, /Name/Name/...");
        out.pick = Pick::OnObject;
        out.onPath = std::string(path);
        s.remove_prefix(path.size());
    }
    if (!s.empty() && s[0] == '.') {
        s.remove_prefix(1);
        out.member = ident(s);
        if (out.member.empty()) return bad("expected a field name after '.'");
        if (!s.empty() && s[0] == '[') {
            if (!bracketIndex(s, out.memberIndex))
                return bad("expected [I] with I a whole number from 0");
            out.hasMemberIndex = true;
        }
    }
    // Catches leftovers such as ".z" in "X.y.z", since only one member is read.
    if (!s.empty()) return bad("unexpected \"" + std::string(s) + "\"; " + kForms);
    return true;
}

// The text is parsed in full first, so out is overwritten even when the form is then refused.
bool Target::parseMember(std::string_view text, Target& out, std::string& error) {
    if (!parse(text, out, error)) return false;
    if (out.base != Base::Class || out.member.empty() || out.hasMemberIndex ||
        !out.children.empty()) {
        error =
            "expected CLASS.NAME (CLASS, CLASS[I] or CLASS@/path, then '.' and a name), found \"" +
            std::string(text) + "\"";
        return false;
    }
    return true;
}

std::string Target::instanceText() const {
    switch (pick) {
        case Pick::Index:
            return className + "[" + std::to_string(index) + "]";
        case Pick::OnObject:
            return className + "@" + onPath;
        case Pick::Live:
            break;
    }
    return className;
}

}  // namespace triform
