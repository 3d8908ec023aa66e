/*
 * Turns marked-up text into plain text, a list of link names and styled spans, all in one pass of
 * parse(). Nothing is cached: each query parses the current text again, so edits show at once and
 * every call costs a full pass. A link click is checked against that fresh result before bindings
 * and listeners hear of it.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/ui/binding_calls.h"

namespace triform {

namespace {

// Tags with these names are removed from the output, but only link and color affect the spans. The
// match is case-sensitive, and any other tag stays in the text as written.
constexpr std::array<std::string_view, 10> kTags = {"link",  "b",    "i",    "u",   "s",
                                                    "color", "size", "mark", "sup", "sub"};

struct Markup {
    std::string plain;
    std::vector<std::string> links;
    std::vector<RichText::Span> spans;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "#RRGGBB" (or "#RGB") as a colour; false for anything else (names are not known here).
bool parseColor(std::string_view v, Vec3& out) {
    if (v.empty() || v.front() != '#') return false;
    v.remove_prefix(1);
    const bool shortForm = v.size() == 3;
    // Eight digits are accepted too, but the loop reads only the first six, so the last pair has
    // no effect.
    if (!shortForm && v.size() != 6 && v.size() != 8) return false;
    float c[3];
    for (int k = 0; k < 3; ++k) {
        // The short form uses each digit twice: "#F80" reads as FF, 88 and 00, which gives 1,
        // 136/255 (about 0.533) and 0.
        const int hi = hexDigit(v[shortForm ? k : 2 * k]);
        const int lo = hexDigit(v[shortForm ? k : 2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once all digits have been read, so a failed parse leaves the caller's colour
    // unchanged.
    out = {c[0], c[1], c[2]};
    return true;
}

std::string_view unquote(std::string_view v) {
    // Strips one pair of matching quotes. The size test keeps a lone quote character from counting
    // as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

Markup parse(std::string_view s) {
    Markup m;
    RichText::Span current;
    // Ends the running span and keeps its style for the next one. It has to run before a style
    // change, or text already collected would take the new style. Empty spans are not stored.
    const auto cut = [&] {
        if (!current.text.empty()) m.spans.push_back(current);
        current.text.clear();
    };
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            const auto close = s.find('>', i + 1);
            // Without a closing bracket further on, the opening one is ordinary text and is copied
            // below.
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                const bool closing = !tag.empty() && tag.front() == '/';
                if (closing) tag.remove_prefix(1);
                const auto eq = tag.find('=');
                const std::string_view name = tag.substr(0, eq);
                if (std::find(kTags.begin(), kTags.end(), name) != kTags.end()) {
                    if (name == "link" && !closing && eq != std::string_view::npos) {
                        std::string link(unquote(tag.substr(eq + 1)));
                        cut();
                        current.link = link;
                        // Each name is listed once, in order of first appearance, although several
                        // spans may carry it.
                        if (std::find(m.links.begin(), m.links.end(), link) == m.links.end())
                            m.links.push_back(std::move(link));
                    } else if (name == "link" && closing) {
                        cut();
                        // Links do not nest: a closing tag clears the link and does not return to
                        // an outer one.
                        current.link.clear();
                    } else if (name == "color") {
                        // A closing tag, a missing value or an unreadable colour all end the
                        // current colour; an outer colour is not restored.
                        cut();
                        current.hasColor = !closing && eq != std::string_view::npos &&
                                           parseColor(unquote(tag.substr(eq + 1)), current.color);
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        m.plain += s[i];
        current.text += s[i];
        ++i;
    }
    cut();
    return m;
}

}  // namespace

// linkClicked is left out of the list, so the copy starts with a default one and does not take
// over the original's.
RichText::RichText(const RichText& other) : Text(other), onLinkClicked(other.onLinkClicked) {}

std::vector<std::string> RichText::links() const {
    return parse(text).links;
}

std::string RichText::plainText() const {
    return parse(text).plain;
}

std::vector<RichText::Span> RichText::spans() const {
    return parse(text).spans;
}

bool RichText::hasLink(const std::string& name) {
    const auto all = links();
    return std::find(all.begin(), all.end(), name) != all.end();
}

bool RichText::clickLink(const std::string& name) {
    // Refuses a name that is not in the text at this moment, so a click on a link since edited
    // away calls nothing.
    if (!isActiveAndEnabled() || !hasLink(name)) return false;
    callBindings(onLinkClicked, *this, "link-clicked", Value(name));
    // Raised after the bindings, and even if one of them failed, hid the widget or changed the
    // text.
    linkClicked.raise(name);
    return true;
}

void RichText::reflect(ClassBuilder<RichText>& c) {
    reflectFields(c);
    c.field("onLinkClicked", &RichText::onLinkClicked)
        .method("clickLink", &RichText::clickLink)
        .method("hasLink", &RichText::hasLink);
}

}  // namespace triform
