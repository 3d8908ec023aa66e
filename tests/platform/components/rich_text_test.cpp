// RichText: link names and plain text from markup; a link click reaches the bindings (the
// name as a text) and the event, only for a real link on an active label.

#include "platform/ui/rich_text.h"

#include "component_fixture.h"

namespace triform::testing {
namespace {

// Link names may be in double quotes, single quotes or bare. They are listed in order of first
// appearance without repeats, so a, b, a gives a, b. Known tags vanish from the plain text, while
// an unknown tag or a lone < stays as written. A link that is never closed still counts.
TEST(RichTextMarkup, LinksAndPlainText) {
    struct Case {
        const char* text;
        std::vector<std::string> links;
        const char* plain;
    };
    const Case cases[] = {
        {"no markup", {}, "no markup"},
        {R"(Read <link="privacy">our policy</link>.)", {"privacy"}, "Read our policy."},
        {R"(<link=terms>Terms</link> and <link='faq'>FAQ</link>)",
         {"terms", "faq"},
         "Terms and FAQ"},
        {R"(<link="a">one</link> <link="b">two</link> <link="a">again</link>)",
         {"a", "b"},
         "one two again"},
        {R"(<b>Bold</b> <color=#ff0000>red</color> <size=40>big</size>)", {}, "Bold red big"},
        {"1 < 2 and <unknown> stays", {}, "1 < 2 and <unknown> stays"},
        {R"(<link="open">never closed)", {"open"}, "never closed"},
        {"a trailing <", {}, "a trailing <"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Reading markup needs neither a world nor an owning object, so a bare component is
        // enough.
        RichText t;
        t.text = c.text;
        EXPECT_EQ(t.links(), c.links);
        EXPECT_EQ(t.plainText(), c.plain);
    }
}

class RichTextTest : public ComponentTest {
protected:
    // The base class with its world, then label and rec, are built before this body runs, so the
    // body can use both. The members rely on the world existing first.
    RichTextTest() {
        label.text = R"(See <link="privacy">privacy</link> or <link="store">the store</link>)";
        // The first binding has no argument and receives the link's name. The second brings its
        // own and must keep it whichever link is clicked.
        label.onLinkClicked = {bindTo(rec, "takeText"),
                               bindTo(rec, "takeText", std::string("fixed"))};
        // Typed exactly, so the free-handler overload is the one chosen.
        label.linkClicked.add(static_cast<const void*>(this),
                              Event<void(const std::string&)>::Handler(
                                  [this](const std::string& name) { heard.push_back(name); }));
    }
    RichText& label = world.createObject("About").addComponent<RichText>();
    CallRecorder& rec = world.createObject("Href").addComponent<CallRecorder>();
    std::vector<std::string> heard;
};

TEST_F(RichTextTest, AClickOnALinkCallsBindingsThenTheEvent) {
    EXPECT_TRUE(label.clickLink("store"));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"text store", "text fixed"}));
    EXPECT_EQ(heard, std::vector<std::string>{"store"});
}

TEST_F(RichTextTest, ClicksThatCannotHappenCallNothing) {
    struct Case {
        const char* name;
        const char* link;
        bool enabled, active;
    };
    // Store differs from the real link store by one capital, so names have to match exactly.
    const Case cases[] = {{"unknown name", "Store", true, true},
                          {"label text without the link", "help", true, true},
                          {"label disabled", "store", false, true},
                          {"label hidden", "store", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are written for each case, so the hidden-label case does not stay disabled
        // from the case before it.
        label.setEnabled(c.enabled);
        label.object().setActive(c.active);
        EXPECT_FALSE(label.clickLink(c.link));
        EXPECT_TRUE(rec.calls.empty());
        EXPECT_TRUE(heard.empty());
    }
}

// The recorder lies outside the copied object, so the copied bindings still reach the original
// recorder.
TEST_F(RichTextTest, ACopyKeepsBindingsButNotEventHandlers) {
    SceneObject& copy = world.instantiate(label.object());
    auto* c = copy.getComponent<RichText>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->clickLink("privacy"));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"text privacy", "text fixed"}));
    EXPECT_TRUE(heard.empty()) << "the handler subscribed to the original only";
}

}  // namespace
}  // namespace triform::testing
