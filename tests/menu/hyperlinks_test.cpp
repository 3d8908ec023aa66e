// Named links in a rich-text label: how an entry is read from a scene file (its address from the
// settings file), which entry a click opens, and that the links survive the label's panel being
// closed and opened again.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/game_settings.h"
#include "menu/href_manager.h"
#include "menu/hyper_link_details.h"
#include "menu/menu_classes.h"
#include "platform/ui/rich_text.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Loading context in which every lookup fails. A link entry refers to no scene object or asset, so
// loading one has to work without either.
class NoScene : public LoadContext {
public:
    SceneObject* resolvePath(std::string_view, std::string& error) override {
        error = "no scene";
        return nullptr;
    }
    std::shared_ptr<Asset> asset(std::string_view, std::string& error) override {
        error = "no scene";
        return nullptr;
    }
};

TEST(HyperLinkDetailsField, TakesItsAddressFromTheSettingsOrTheEntry) {
    // The settings are shared by the whole program. Starting from their initial values fixes the
    // address that privacyPolicy stands for.
    GameSettings::resetToInitial();
    // An entry needs a name and either a `link`, looked up in the settings, or an address of its
    // own. That address must be http or https and well formed: the one with a space is refused
    // although its scheme is right.
    const struct {
        const char* json;
        bool ok;
        const char* url;        // when ok
        const char* errorPart;  // when not
    } cases[] = {
        {R"({"hyperlinkName": "privacy", "link": "privacyPolicy"})", true,
         "https://www.example.com/triform/privacy", ""},
        {R"({"hyperlinkName": "site", "hyperlinkURL": "https://example.org/a"})", true,
         "https://example.org/a", ""},
        {R"({"hyperlinkName": "x", "link": "noSuchLink"})", false, "",
         "no settings link named \"noSuchLink\""},
        {R"({"hyperlinkName": "x", "hyperlinkURL": "file:///etc/passwd"})", false, "",
         "http or https"},
        {R"({"hyperlinkName": "x", "hyperlinkURL": "https://a b"})", false, "", "http or https"},
        {R"({"hyperlinkName": "x"})", false, "", "needs \"link\""},
        {R"({"link": "privacyPolicy"})", false, "", "expected {\"hyperlinkName\""},
        {R"("privacy")", false, "", "expected {\"hyperlinkName\""},
    };
    const FieldOps& ops = FieldTraits<HyperLinkDetails>::ops();
    NoScene ctx;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Filled beforehand, so a failed load that had already overwritten the address would show.
        HyperLinkDetails d{"before", "https://before.example.com"};
        std::string error;
        const bool ok = ops.load(&d, nlohmann::json::parse(c.json), ctx, error);
        // Ends the test on a mismatch, because the checks below depend on which way the load went.
        ASSERT_EQ(ok, c.ok) << error;
        if (ok) {
            EXPECT_EQ(d.hyperlinkURL, c.url);
        } else {
            // Looks for a fragment of the message, which leaves its remaining wording free to
            // change.
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            EXPECT_EQ(d.hyperlinkURL, "https://before.example.com");  // a bad entry changes nothing
        }
    }
}

// A label with three links and the manager that answers their clicks, both on one object under a
// panel. The manager listens to the label while it is enabled, so hiding the panel ends the
// subscription and showing it starts a new one.
class Hyperlinks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerMenuClasses(); }

    void SetUp() override {
        SceneObject& panel = w.world().createObject("Panel");
        // A child of the panel, so hiding the panel hides the label without touching the label's
        // own active flag.
        SceneObject& o = w.world().createObject("Label", &panel);
        label_ = &o.addComponent<RichText>();
        label_->text =
            R"(<link="a">first</link>, <link="b">second</link> and <link="A">third</link>)";
        manager_ = &o.addComponent<HrefManager>();
        // The name "a" appears twice so that a test can show which entry wins, and "A" has no
        // entry.
        manager_->hyperLinkDetails = {{"a", "https://one.example.com"},
                                      {"b", "https://two.example.com"},
                                      {"a", "https://duplicate.example.com"}};
        panel_ = &panel;
        // Runs the starts; the mark that follows keeps whatever they logged out of the tests' line
        // counts.
        w.frames(1);  // starts
        w.mark();
    }

    test::GameTestWorld w;
    // The world in `w` owns the objects behind these three pointers.
    SceneObject* panel_ = nullptr;
    RichText* label_ = nullptr;
    HrefManager* manager_ = nullptr;
};

TEST_F(Hyperlinks, AClickOpensTheFirstEntryOfExactlyThatName) {
    EXPECT_TRUE(label_->clickLink("a"));
    // Comparing the whole list also shows that the duplicate entry for "a" opened nothing.
    EXPECT_EQ(w.lines(),
              (std::vector<std::string>{"log Click on the a", "url https://one.example.com"}));
    w.mark();
    label_->clickLink("A");  // names are case-sensitive: no entry, only the log line
    EXPECT_EQ(w.lines(), (std::vector<std::string>{"log Click on the A"}));
}

TEST_F(Hyperlinks, LinksStillWorkAfterThePanelWasClosedAndOpenedAgain) {
    panel_->setActive(false);
    label_->clickLink("b");  // the label takes no clicks while hidden
    // Not even the click's log line appears, so the click never reached the manager.
    EXPECT_TRUE(w.lines().empty());
    panel_->setActive(true);
    label_->clickLink("b");
    // Exactly one opening: a subscription left over from before the panel closed would have opened
    // the address twice.
    EXPECT_EQ(w.count("url https://two.example.com"), 1);
    // One subscription, however often the panel opened.
    for (int i = 0; i < 3; ++i) {
        panel_->setActive(false);
        panel_->setActive(true);
    }
    // Each reopening has to be matched by a removal on closing; otherwise three more rounds would
    // leave several handlers here.
    EXPECT_EQ(label_->linkClicked.count(), 1u);
    // Switching off the manager alone, with the panel still open, must end the subscription as
    // well.
    manager_->setEnabled(false);
    EXPECT_EQ(label_->linkClicked.count(), 0u);
}

}  // namespace
}  // namespace triform
