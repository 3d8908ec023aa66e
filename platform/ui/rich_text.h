#pragma once
// A text label with markup: named hyperlinks written <link="NAME">label</link> (or
// <link=NAME>), and the style tags b, i, u, s, color, size, mark, sup, sub, which a host
// renders and which plainText() drops. Anything else in angle brackets is ordinary text.
//
// A click on a link calls the onLinkClicked bindings in order with the link's name as a text
// argument (unless a binding has its own), then raises linkClicked with the name. Clicks are
// taken only while the label is enabled and on an object active in the hierarchy, and only on
// a name that is one of the label's links.
//
// A copy (World::instantiate) takes the fields and bindings, not the linkClicked handlers.

#include <string>
#include <vector>

#include "platform/scene/binding.h"
#include "platform/scene/event.h"
#include "platform/ui/text.h"

namespace triform {

class RichText : public Text {
public:
    RichText() = default;
    RichText(const RichText& other);

    /// Called with the clicked link's name, in order.
    std::vector<Binding> onLinkClicked;
    /// Raised with the clicked link's name after the bindings. Components add their handlers
    /// when enabled (or started) and remove them when disabled.
    Event<void(const std::string&)> linkClicked;

    /// The link names in the text, each once, in the order they first appear.
    std::vector<std::string> links() const;
    /// The text with link and style tags removed: what a reader sees.
    std::string plainText() const;
    /// A run of the visible text with one link (or none) and one colour tag (or none).
    struct Span {
        std::string text;
        std::string link;  // "" outside a link
        Vec3 color;        // meaningful when hasColor
        bool hasColor = false;
    };
    /// The visible text in runs, in order, for a host that draws links and colours.
    std::vector<Span> spans() const;
    /// A click on the link `name`; false (nothing called) for a name that is not a link of the
    /// text, or while the label is disabled or inactive.
    bool clickLink(const std::string& name);
    /// Whether `name` is a link of the text. Non-const: the registry binds only non-const
    /// methods.
    bool hasLink(const std::string& name);

    static void reflect(ClassBuilder<RichText>& c);
};

}  // namespace triform
