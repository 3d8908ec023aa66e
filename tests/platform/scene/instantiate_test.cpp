// World::instantiate: children and components are copied, references into the template point
// into the copy, references out of it keep their target, and the copy wakes as a whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/registry.h"
#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

// Builds a small template tree, copies it with World::instantiate and checks the copy's shape,
// references, wake order and pose. Holder carries the references under test and notes, as it
// wakes, whether they already point into its own tree. The fixture builds the template T with
// child C and a hidden grandchild, runs one frame so the template has started, then clears the
// log. What the tests log afterwards therefore comes from the copy or from later steps on the
// template.
class Holder : public Component {
public:
    ObjectRef inside, outside;
    Ref<Holder> peer;
    std::vector<ObjectRef> several;
    // What the references read when this component woke.
    bool wokeWithInsideInMyTree = false;
    bool wokeWithPeerOnInside = false;

    static void reflect(ClassBuilder<Holder>& c) {
        c.field("inside", &Holder::inside)
            .field("outside", &Holder::outside)
            .field("peer", &Holder::peer)
            .field("several", &Holder::several);
    }
    // Wake runs inside the instantiate call, so these flags catch a copy that woke before its
    // references were remapped, which a check after the call could not tell apart.
    void onWake() override {
        const SceneObject* root = &object();
        while (root->parent()) root = root->parent();
        const SceneObject* in = inside.get();
        while (in && in->parent()) in = in->parent();
        // With `inside` empty, `in` is null and never equals root, so the flag stays false.
        wokeWithInsideInMyTree = in == root;
        wokeWithPeerOnInside = peer && inside && &peer->object() == inside.get();
    }
};

// Has no reflect function and is not added to the registry, unlike Holder; the last test needs
// such a class.
class Plain : public Component {};

class Instantiate : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test; adding a class again gives back the existing entry.
        Registry::global().add<Holder>("Holder");
        // Inside a build nothing wakes until the end, so the references below are filled in before
        // any Holder wakes.
        s.build([&] {
            other = &s.obj("Other");
            tmpl = &s.obj("T");
            tmpl->setTag("Enemy");
            tmpl->transform().setLocalPosition({1, 2, 3});
            child = &s.obj("C", tmpl);
            child->transform().setLocalPosition({0, 5, 0});
            hidden = &s.obj("Hidden", child, false);
            s.rec(*tmpl);
            Holder& h = tmpl->addComponent<Holder>();
            s.rec(*child);
            Holder& hc = child->addComponent<Holder>();
            // Starts disabled, so it wakes but is not enabled, started or updated.
            s.rec(*child, "C2", false);
            h.inside = child;
            h.outside = other;
            h.peer = &hc;
            h.several = {child, other, tmpl};
            hc.inside = tmpl;  // up to the template's root: into the template too
            hc.outside = other;
        });
        s.frame();
        s.log.clear();
    }

    Stage s;
    // Plain pointers to objects owned by s.world; they stay valid because no test here destroys
    // them.
    SceneObject *other = nullptr, *tmpl = nullptr, *child = nullptr, *hidden = nullptr;
};

TEST_F(Instantiate, CopiesTheTreeAndItsComponents) {
    SceneObject& copy = s.world.instantiate(*tmpl, {7, 0, 0}, Quat::identity());
    EXPECT_NE(&copy, tmpl);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.name(), "T");
    EXPECT_EQ(copy.tag(), "Enemy");
    // The given position replaces the template's (1, 2, 3) instead of adding to it.
    EXPECT_EQ(copy.transform().position(), (Vec3{7, 0, 0}));
    ASSERT_EQ(copy.children().size(), 1u);
    SceneObject& c = *copy.child(0);
    EXPECT_NE(&c, child);
    EXPECT_EQ(c.name(), "C");
    // The child keeps its local (0, 5, 0), which under a root at (7, 0, 0) gives (7, 5, 0).
    EXPECT_EQ(c.transform().position(), (Vec3{7, 5, 0}));
    ASSERT_EQ(c.children().size(), 1u);
    EXPECT_FALSE(c.child(0)->activeSelf());
    EXPECT_EQ(copy.components().size(), 2u);
    // The recorder, the Holder and the disabled C2: disabled components are copied too.
    EXPECT_EQ(c.components().size(), 3u);
    // The template is untouched.
    EXPECT_EQ(tmpl->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(tmpl->children().size(), 1u);
}

TEST_F(Instantiate, ReferencesIntoTheTemplatePointIntoTheCopy) {
    SceneObject& copy = s.world.instantiate(*tmpl);
    SceneObject& c = *copy.child(0);
    auto* h = copy.getComponent<Holder>();
    auto* hc = c.getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(h->inside.get(), &c);
    EXPECT_EQ(h->outside.get(), other);
    EXPECT_EQ(h->peer.get(), hc);
    // Elements of a list are remapped one by one, in order: child becomes c, other stays, tmpl
    // becomes the copy.
    EXPECT_EQ(h->several, (std::vector<ObjectRef>{&c, other, &copy}));
    EXPECT_EQ(hc->inside.get(), &copy);
    EXPECT_EQ(hc->outside.get(), other);
    // The template's own references are unchanged.
    auto* th = tmpl->getComponent<Holder>();
    EXPECT_EQ(th->inside.get(), child);
    EXPECT_EQ(th->peer.get(), child->getComponent<Holder>());
}

TEST_F(Instantiate, TheCopyWakesAsAWholeInsideTheCall) {
    SceneObject& copy = s.world.instantiate(*tmpl);
    // A marker in the log: the wakes must stand before it.
    s.log.push_back("returned");
    s.frame();
    // The copy has the template's labels, so T:update and C:update appear twice, once for each
    // tree. Only the copy has starts here, since the template's ran in SetUp.
    EXPECT_EQ(s.log,
              (Log{"T:wake", "T:enable", "C:wake", "C:enable", "C2:wake", "returned", "frame",
                   "T:start", "C:start", "T:update", "C:update", "T:update", "C:update"}));
    // Its references were already remapped, and its children there, when it woke.
    EXPECT_TRUE(copy.getComponent<Holder>()->wokeWithInsideInMyTree);
    EXPECT_TRUE(copy.getComponent<Holder>()->wokeWithPeerOnInside);
    EXPECT_TRUE(copy.child(0)->getComponent<Holder>()->wokeWithInsideInMyTree);
}

TEST_F(Instantiate, AHiddenTemplateGivesAHiddenCopyThatDoesNotWake) {
    tmpl->setActive(false);
    // Drops the disable lines that hiding the template has just caused.
    s.log.clear();
    SceneObject& copy = s.world.instantiate(*tmpl);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_FALSE(copy.activeInHierarchy());
    EXPECT_TRUE(s.log.empty());
    // The template stays hidden, so the wake lines that follow can only come from the copy.
    copy.setActive(true);
    EXPECT_EQ(s.log, (Log{"T:wake", "T:enable", "C:wake", "C:enable", "C2:wake"}));
}

TEST_F(Instantiate, UnderAParentAtAWorldPose) {
    auto& holder = s.obj("Holder");
    holder.transform().setLocalPosition({10, 0, 0});
    SceneObject& copy = s.world.instantiate(*tmpl, {0, 0, 4}, Quat::identity(), &holder);
    EXPECT_EQ(copy.parent(), &holder);
    EXPECT_EQ(copy.path(), "/Holder/T");
    EXPECT_EQ(copy.transform().position(), (Vec3{0, 0, 4}));
    // The pose is given in world space: (0, 0, 4) minus the parent's (10, 0, 0) leaves (-10, 0, 4)
    // as the local position.
    EXPECT_EQ(copy.transform().localPosition(), (Vec3{-10, 0, 4}));
}

TEST_F(Instantiate, CopyingAChildKeepsReferencesToItsParent) {
    SceneObject& copy = s.world.instantiate(*child);
    auto* hc = copy.getComponent<Holder>();
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(hc->inside.get(), tmpl);  // outside the copied subtree now
}

TEST_F(Instantiate, AComponentOfAnUnregisteredClassIsLeftOutWithAnError) {
    tmpl->addComponent<Plain>();
    SceneObject& copy = s.world.instantiate(*tmpl);
    EXPECT_EQ(copy.getComponent<Plain>(), nullptr);
    // Still the recorder and the Holder, though the template now has three components: one that
    // cannot be copied does not stop the rest.
    EXPECT_EQ(copy.components().size(), 2u);
    EXPECT_EQ(
        s.journalWith("log-error"),
        (Log{"log-error cannot copy a component of an unregistered or uncopyable class on /T"}));
}

}  // namespace
}  // namespace triform::test
