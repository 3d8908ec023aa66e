/*
 * Checks which addresses the game may open and how they reach the system. webAddress turns an
 * address into the web address to open, or nothing when it is refused, and open then logs the
 * request and passes on the result. One opener only records what it would open; the desktop one
 * starts a program, and a test can replace that start with its own function to see the exact
 * arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/desktop_link_opener.h"
#include "platform/services/recording_link_opener.h"

namespace triform {
namespace {

TEST(LinkOpener, WebAddressesPassStoreAddressesMapEverythingElseIsRefused) {
    struct Case {
        const char* address;
        const char* web;  // nullptr: refused
    };
    const Case cases[] = {
        {"https://example.com/page?x=1#top", "https://example.com/page?x=1#top"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com/A", "HTTPS://Example.com/A"},
        {"market://details?id=com.maker.game",
         "https://play.google.com/store/apps/details?id=com.maker.game"},
        {"market://dev?id=123", "https://play.google.com/store/apps/dev?id=123"},
        {"market://search?q=pub:Maker", "https://play.google.com/store/search?q=pub:Maker"},
        {"itms-apps://itunes.apple.com/app/id123", "https://itunes.apple.com/app/id123"},
        {"javascript:alert(1)", nullptr},
        {"JavaScript://example.com/%0Aalert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"data:text/html,<script>", nullptr},
        {"ftp://example.com/x", nullptr},
        {"", nullptr},
        {"https://", nullptr},
        {"http:///path", nullptr},
        {"market://", nullptr},
        {"market://launch?id=x", nullptr},
        {" https://example.com", nullptr},
        {"https://example.com/\nurl https://evil", nullptr},
        {"-https://example.com", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto web = LinkOpener::webAddress(c.address);
        if (c.web) {
            ASSERT_TRUE(web.has_value());
            EXPECT_EQ(*web, c.web);
        } else {
            EXPECT_FALSE(web.has_value()) << *web;
        }
    }
}

TEST(LinkOpener, JournalHasTheAddressAsPassedAndRefusalsAreErrors) {
    Journal journal;
    RecordingLinkOpener links(journal);
    EXPECT_TRUE(links.open("market://details?id=com.maker.game"));
    EXPECT_TRUE(links.open("https://example.com/privacy"));
    EXPECT_FALSE(links.open("javascript:alert(1)"));
    // Written as is, the line break would start a second journal line that looks like a real "url"
    // entry.
    EXPECT_FALSE(links.open("https://example.com/\nurl forged"));
    // The opener receives the mapped web address, while the journal keeps the one the game passed.
    EXPECT_EQ(links.opened(), (std::vector<std::string>{
                                  "https://play.google.com/store/apps/details?id=com.maker.game",
                                  "https://example.com/privacy"}));
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal.lines()[0], "url market://details?id=com.maker.game");
    EXPECT_EQ(journal.lines()[1], "url https://example.com/privacy");
    EXPECT_EQ(journal.lines()[2].rfind("log-error link refused: \"javascript:alert(1)\"", 0), 0u);
    EXPECT_EQ(journal.lines()[3].find('\n'), std::string::npos) << "no forged journal line";
    // Control characters are written as hex escapes, so a line break shows as \x0a and the entry
    // stays on one line.
    EXPECT_NE(journal.lines()[3].find("\\x0a"), std::string::npos) << journal.lines()[3];
}

TEST(DesktopLinkOpener, AddressIsOneArgumentWhateverItHolds) {
    Journal journal;
    std::vector<std::vector<std::string>> started;
    // The function stands in for starting a program: it records the argument list and reports
    // success, so no browser opens.
    DesktopLinkOpener links(journal, "xdg-open",
                            [&](const std::vector<std::string>& argv, std::string&) {
                                started.push_back(argv);
                                return true;
                            });
    // Full of characters a shell would act on. The whole text must arrive as one element of the
    // list, unquoted and unsplit.
    const std::string nasty = "https://example.com/?q=a;b|c&d$(touch x)`id`'\"><*?~ && rm -rf / #";
    ASSERT_TRUE(links.open(nasty));
    ASSERT_TRUE(links.open("market://details?id=com.maker.game"));
    EXPECT_FALSE(links.open("file:///bin/sh"));
    // Only two starts are recorded, so the refused file address never got as far as the program.
    EXPECT_EQ(started,
              (std::vector<std::vector<std::string>>{
                  {"xdg-open", nasty},
                  {"xdg-open", "https://play.google.com/store/apps/details?id=com.maker.game"}}));
    EXPECT_EQ(links.commandFor("https://a.b"),
              (std::vector<std::string>{"xdg-open", "https://a.b"}));
}

TEST(DesktopLinkOpener, OpenerThatCannotStartIsAnErrorNotACrash) {
    Journal journal;
    // With no start function given, the opener really tries to run this program, whose name is
    // chosen not to exist.
    DesktopLinkOpener links(journal, "triform-no-such-opener-program");
    EXPECT_FALSE(links.open("https://example.com"));
    // The request is logged before the attempt, so a failed start leaves both the url line and the
    // error.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal.lines()[0], "url https://example.com");
    EXPECT_EQ(
        journal.lines()[1].rfind("log-error link: cannot start triform-no-such-opener-program", 0),
        0u)
        << journal.lines()[1];
}

}  // namespace
}  // namespace triform
