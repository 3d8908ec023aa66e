// Reading targets: every form of the table, child steps, and what is refused.

#include <gtest/gtest.h>

#include "app/scenario/target.h"

namespace triform {
namespace {

using Base = Target::Base;
using Pick = Target::Pick;

// One row of ReadsEveryForm: the text and the complete state expected after parsing. Parts a form
// does not use are listed with their defaults (Pick::Live, 0, empty), so a parser that fills in
// something extra fails as well.
struct TargetCase {
    const char* text;
    Base base;
    const char* name;  // path, tag or class
    Pick pick;
    // Tells something only with Pick::Index; the other picks expect 0.
    std::size_t index;
    const char* onPath;
    const char* member;
    // Signed, unlike Target's own index, so that -1 can stand for "no index"; 0 is a valid
    // element.
    int memberIndex;  // -1: none
    std::vector<std::size_t> children;
};

TEST(Target, ReadsEveryForm) {
    // Some characters depend on what follows. '#' begins a child step before a number, so "/Main
    // Camera#2" is child 2, while "/A#B" is an object's name. In "X@/A.b/C.f[1]#4" the dot in
    // "A.b" is followed by another path step and stays in the path "/A.b/C"; the dot in the last
    // step begins the field f, then come element 1 and child 4.
    const TargetCase cases[] = {
        {"/A/B/C", Base::Path, "/A/B/C", Pick::Live, 0, "", "", -1, {}},
        {"/Main Camera#2", Base::Path, "/Main Camera", Pick::Live, 0, "", "", -1, {2}},
        {"/A#B", Base::Path, "/A#B", Pick::Live, 0, "", "", -1, {}},
        {"tag:Player", Base::Tag, "Player", Pick::Live, 0, "", "", -1, {}},
        {"tag:Main Camera#0#1", Base::Tag, "Main Camera", Pick::Live, 0, "", "", -1, {0, 1}},
        {"GamePlayManager", Base::Class, "GamePlayManager", Pick::Live, 0, "", "", -1, {}},
        {"Button[12]", Base::Class, "Button", Pick::Index, 12, "", "", -1, {}},
        {"GamePlayManager.Levels",
         Base::Class,
         "GamePlayManager",
         Pick::Live,
         0,
         "",
         "Levels",
         -1,
         {}},
        {"GamePlayManager.Levels[3]#0",
         Base::Class,
         "GamePlayManager",
         Pick::Live,
         0,
         "",
         "Levels",
         3,
         {0}},
        {"Probe[1].items[2]", Base::Class, "Probe", Pick::Index, 1, "", "items", 2, {}},
        {"AudioSource@/Sounds/Music",
         Base::Class,
         "AudioSource",
         Pick::OnObject,
         0,
         "/Sounds/Music",
         "",
         -1,
         {}},
        {"AudioSource@/Sounds/Music.volume",
         Base::Class,
         "AudioSource",
         Pick::OnObject,
         0,
         "/Sounds/Music",
         "volume",
         -1,
         {}},
        {"X@/A.b/C.f[1]#4", Base::Class, "X", Pick::OnObject, 0, "/A.b/C", "f", 1, {4}},
        {"soundManagerGamePlay.gp",
         Base::Class,
         "soundManagerGamePlay",
         Pick::Live,
         0,
         "",
         "gp",
         -1,
         {}},
    };
    for (const TargetCase& c : cases) {
        // A fresh Target for each row, so the defaults checked below cannot be left over from the
        // row before.
        Target t;
        std::string error;
        ASSERT_TRUE(Target::parse(c.text, t, error)) << c.text << ": " << error;
        EXPECT_EQ(t.base, c.base) << c.text;
        // The base decides which of the three strings carries the name; the table has one column
        // for all of them.
        const std::string& name = c.base == Base::Path  ? t.path
                                  : c.base == Base::Tag ? t.tag
                                                        : t.className;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(t.pick, c.pick) << c.text;
        EXPECT_EQ(t.index, c.index) << c.text;
        EXPECT_EQ(t.onPath, c.onPath) << c.text;
        EXPECT_EQ(t.member, c.member) << c.text;
        EXPECT_EQ(t.hasMemberIndex, c.memberIndex >= 0) << c.text;
        // The index is compared only where one was written, which also keeps -1 from being cast to
        // a huge unsigned number.
        if (c.memberIndex >= 0) {
            EXPECT_EQ(t.memberIndex, static_cast<std::size_t>(c.memberIndex)) << c.text;
        }
        EXPECT_EQ(t.children, c.children) << c.text;
    }
}

TEST(Target, RefusesWhatIsNotATarget) {
    // The second column is a part of the expected message, not the whole of it. An index takes
    // digits alone, so [-1] fails like [x], and a target may name one field, so the rest of
    // "Probe.a.b" is reported as unexpected.
    const std::pair<const char*, const char*> cases[] = {
        {"", "it is empty"},
        {"/", "a path is /Name/Name/..."},
        {"/A//B", "a path is /Name/Name/..."},
        {"/A/", "a path is /Name/Name/..."},
        {"tag:", "the tag is missing"},
        {"Button[x]", "expected [I]"},
        {"Button[-1]", "expected [I]"},
        {"Button[2", "expected [I]"},
        {"Probe.", "expected a field name"},
        {"Probe@Sounds", "after '@' comes the path"},
        {"Probe.items[1]x", "unexpected \"x\""},
        {"9Lives", "write CLASS, CLASS[I]"},
        {"Probe.a.b", "unexpected \".b\""},
    };
    for (const auto& [text, message] : cases) {
        Target t;
        std::string error;
        EXPECT_FALSE(Target::parse(text, t, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
    }
}

// parseMember accepts a narrower form than parse: a class instance followed by exactly one name.
TEST(Target, MemberFormNamesAMethodOrEvent) {
    Target t;
    std::string error;
    EXPECT_TRUE(Target::parseMember("Probe[1].hit", t, error)) << error;
    // instanceText gives back the part before the member, with its index or path, as it would be
    // written in a scenario.
    EXPECT_EQ(t.instanceText(), "Probe[1]");
    EXPECT_EQ(t.member, "hit");
    EXPECT_TRUE(Target::parseMember("Probe@/A/B.hit", t, error)) << error;
    EXPECT_EQ(t.instanceText(), "Probe@/A/B");
    // All five are valid targets for parse. They are refused here because they lack a member, do
    // not start from a class, or go on after the name.
    for (const char* bad : {"Probe", "/A/B", "tag:X", "Probe.hit[0]", "Probe.hit#1"}) {
        EXPECT_FALSE(Target::parseMember(bad, t, error)) << bad;
        EXPECT_NE(error.find("expected CLASS.NAME"), std::string::npos)
            << bad << " gave: " << error;
    }
}

}  // namespace
}  // namespace triform
