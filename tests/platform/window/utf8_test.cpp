// UTF-8 read one code point at a time: whole sequences of every length, and the broken ones a
// scene or a remote text could carry (cut short, a stray continuation byte, a bad follower).

#include "platform/window/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace triform {
namespace {

std::vector<unsigned> decode(std::string_view s) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < s.size();) out.push_back(nextCodepoint(s, i));
    return out;
}

TEST(Utf8, CodePointsOfWholeAndBrokenText) {
    struct Case {
        const char* text;
        std::vector<unsigned> points;
    };
    const Case cases[] = {
        {"Go", {'G', 'o'}},
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},       // the euro sign
        {"\xF0\x9F\x9A\x97", {0x1F697}},  // four bytes
        {"a\xC3", {'a', '?'}},            // cut short at the end
        {"\x80z", {'?', 'z'}},            // a stray continuation byte
        {"\xC3z", {'?', 'z'}},            // a lead byte without its follower
        {"\xE2\x82", {'?', '?'}},         // three-byte sequence cut short
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.text), c.points) << c.text;
}

}  // namespace
}  // namespace triform
