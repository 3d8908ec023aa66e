// World::findWithTag keeps its answer per tag. Each case asks once (so the answer is kept), then
// changes the scene the way game code does, and asks again: the second answer must be the one a
// fresh search of the scene gives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

struct Scene {
    Scene() {
        // First, Holder (hidden) / A: Player, B: Player, C / D.
        first = &s.obj("First");
        holder = &s.obj("Holder");
        a = &s.obj("A", holder);
        a->setTag("Player");
        holder->setActive(false);
        b = &s.obj("B");
        b->setTag("Player");
        c = &s.obj("C");
        d = &s.obj("D", c);
    }

    std::string found(std::string_view tag) {
        const SceneObject* o = s.world.findWithTag(tag);
        return o ? o->path() : "none";
    }

    Stage s;
    SceneObject *first = nullptr, *holder = nullptr, *a = nullptr, *b = nullptr, *c = nullptr,
                *d = nullptr;
};

TEST(TagLookup, FindsTheFirstActiveMatchInSceneOrder) {
    Scene t;
    EXPECT_EQ(t.found("Player"), "/B");
    EXPECT_EQ(t.found("Player"), "/B");  // the kept answer
    EXPECT_EQ(t.found("Enemy"), "none");
    EXPECT_EQ(t.found("Untagged"), "/First");
}

TEST(TagLookup, SeesEveryChangeThatMovesTheAnswer) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        std::string player, untagged;
    };
    const std::vector<Case> cases = {
        {"the answer is hidden", [](Scene& t) { t.b->setActive(false); }, "none", "/First"},
        {"a hidden parent is shown", [](Scene& t) { t.holder->setActive(true); }, "/Holder/A",
         "/First"},
        {"the answer's tag changes", [](Scene& t) { t.b->setTag("Car"); }, "none", "/First"},
        {"the answer loses its tag", [](Scene& t) { t.b->setTag("Untagged"); }, "none", "/First"},
        {"an earlier untagged object takes the tag", [](Scene& t) { t.first->setTag("Player"); },
         "/First", "/C"},
        {"a later child takes the tag", [](Scene& t) { t.d->setTag("Player"); }, "/B", "/First"},
        {"an object is created and tagged this frame",
         [](Scene& t) {
             t.b->setTag("Car");
             EXPECT_EQ(t.found("Player"), "none");
             t.s.world.createObject("New", t.d).setTag("Player");
         },
         "/C/D/New", "/First"},
        {"a tagged copy is made this frame",
         [](Scene& t) {
             t.b->setActive(false);
             EXPECT_EQ(t.found("Player"), "none");
             t.s.world.instantiate(*t.b).setActive(true);
         },
         "/B", "/First"},
        {"the answer moves behind another match",
         [](Scene& t) {
             t.c->setTag("Player");
             EXPECT_EQ(t.found("Player"), "/B");
             t.b->setParent(t.d);
         },
         "/C", "/First"},
        {"an untagged object is shown before the answer",
         [](Scene& t) {
             t.first->setActive(false);
             EXPECT_EQ(t.found("Untagged"), "/C");
             t.first->setActive(true);
         },
         "/B", "/First"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Scene t;
        ASSERT_EQ(t.found("Player"), "/B");
        ASSERT_EQ(t.found("Untagged"), "/First");
        k.change(t);
        EXPECT_EQ(t.found("Player"), k.player);
        EXPECT_EQ(t.found("Untagged"), k.untagged);
    }
}

TEST(TagLookup, ADestroyedAnswerIsNotReturned) {
    Scene t;
    ASSERT_EQ(t.found("Player"), "/B");
    t.s.world.destroy(*t.b);
    EXPECT_EQ(t.found("Player"), "/B");  // a destroy takes effect at the end of the frame
    t.s.frame();
    EXPECT_EQ(t.found("Player"), "none");
    t.holder->setActive(true);
    EXPECT_EQ(t.found("Player"), "/Holder/A");
}

// A destroy callback that shows its object again and looks it up: the object goes all the same,
// and the kept answer must not point at it.
class ShowsAgain : public Component {
public:
    explicit ShowsAgain(const SceneObject** seen) : seen_(seen) {}
    void onDestroy() override {
        object().setActive(false);
        object().setActive(true);
        *seen_ = world().findWithTag("Player");
    }

private:
    const SceneObject** seen_;
};

TEST(TagLookup, AnObjectShownAgainWhileGoingIsForgotten) {
    Scene t;
    t.s.obj("E").setTag("Player");
    const SceneObject* seen = nullptr;
    t.b->addComponent<ShowsAgain>(&seen);
    t.s.world.destroy(*t.b);
    t.s.frame();
    EXPECT_EQ(seen, t.b);  // b's last callback, before it went
    EXPECT_EQ(t.found("Player"), "/E");
}

}  // namespace
}  // namespace triform::test
