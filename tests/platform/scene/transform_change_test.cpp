// Transforms report their own changes: worldVersion() moves for an object and everything below it
// when any of them may have moved, and stays for the rest. A system that keeps the version it
// last saw must never miss a move, nor a watcher told through the clock's `moved` list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/scene/random_scene.h"
#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

// Root / A / B / C, and Root / D; E on its own.
struct Tree {
    Stage s;
    SceneObject& root = s.obj("Root");
    SceneObject& a = s.obj("A", &root);
    SceneObject& b = s.obj("B", &a);
    SceneObject& c = s.obj("C", &b);
    SceneObject& d = s.obj("D", &root);
    SceneObject& e = s.obj("E");
    std::vector<SceneObject*> all{&root, &a, &b, &c, &d, &e};

    std::vector<std::uint64_t> versions() const {
        std::vector<std::uint64_t> v;
        for (const SceneObject* o : all) v.push_back(o->transform().worldVersion());
        return v;
    }
    /// Names of the objects whose world version moved since `before`.
    std::string moved(const std::vector<std::uint64_t>& before) const {
        std::string out;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i]->transform().worldVersion() != before[i]) out += all[i]->name();
        return out;
    }
};

TEST(TransformChange, AChangeMarksTheObjectAndEverythingBelow) {
    struct Case {
        const char* name;
        void (*change)(Tree&);
        const char* moved;
    };
    const Case cases[] = {
        {"a write of the root",
         [](Tree& t) {
             t.root.transform().setLocalPosition({1, 0, 0});
         },
         "RootABCD"},
        {"a write in the middle",
         [](Tree& t) {
             t.a.transform().setLocalScale({2, 2, 2});
         },
         "ABC"},
        {"a world write of a leaf",
         [](Tree& t) {
             t.c.transform().setPosition({0, 3, 0});
         },
         "C"},
        {"a rotation",
         [](Tree& t) {
             t.d.transform().setLocalEulerAngles({0, 90, 0});
         },
         "D"},
        {"a local pose in one write",
         [](Tree& t) {
             t.a.transform().setLocalPose({0, 2, 0}, Quat::euler(10, 0, 0));
         },
         "ABC"},
        {"a new parent, world pose kept", [](Tree& t) { t.b.setParent(&t.e); }, "BC"},
        {"a new parent, local pose kept", [](Tree& t) { t.b.setParent(&t.d, false); }, "BC"},
        {"a child written, then its parent",
         [](Tree& t) {
             t.b.transform().setLocalPosition({0, 1, 0});
             t.root.transform().setLocalPosition({0, 0, 5});
         },
         "RootABCD"},
        {"reads alone", [](Tree& t) { (void)t.versions(); }, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Tree t;
        const std::vector<std::uint64_t> before = t.versions();
        k.change(t);
        EXPECT_EQ(t.moved(before), k.moved);
    }
}

// One write of position and rotation leaves the same parts, and so the same world pose below,
// as the two writes one after the other (a rotation that is not of unit length included), and
// it is one change of the transform itself.
TEST(TransformChange, ALocalPoseInOneWriteIsThePositionThenTheRotation) {
    const Quat rotations[] = {Quat::euler(30, -20, 5), Quat{0.1f, 0.2f, 0.3f, 0.9f},
                              Quat{0, 0, 0, 2}};
    for (const Quat& q : rotations) {
        Tree one, two;
        const Vec3 p{0.5f, -1, 2};
        one.a.transform().setLocalPose(p, q);
        two.a.transform().setLocalPosition(p);
        two.a.transform().setLocalRotation(q);
        EXPECT_EQ(one.a.transform().version() + 1, two.a.transform().version())
            << "one stamp, where the two writes took two (the trees are alike)";
        const Vec3 a = one.c.transform().position(), b = two.c.transform().position();
        const Quat ra = one.c.transform().rotation(), rb = two.c.transform().rotation();
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        EXPECT_EQ(std::memcmp(&ra, &rb, sizeof ra), 0);
        const Quat la = one.a.transform().localRotation(), lb = two.a.transform().localRotation();
        EXPECT_EQ(std::memcmp(&la, &lb, sizeof la), 0);
    }
}

// The newest stamp handed out was read: a following write above must still move it.
TEST(TransformChange, AMoveRightAfterAReadShows) {
    Tree t;
    t.c.transform().setLocalPosition({1, 0, 0});
    const std::uint64_t seen = t.c.transform().worldVersion();
    t.a.transform().setLocalPosition({0, 1, 0});
    EXPECT_NE(t.c.transform().worldVersion(), seen);
}

// Random writes, re-parents, new objects and reads on a small scene, each read checked against
// the pose seen with the same version: an equal version must mean an unchanged world pose.
TEST(TransformChange, AnEqualVersionNeverHidesAMove) {
    Stage s;
    RandomScene r(s, 7);
    struct Seen {
        std::uint64_t version = 0;
        Vec3 position;
        bool known = false;
    };
    std::vector<Seen> seen(64);
    int missed = 0, checked = 0;
    for (int step = 0; step < 4000; ++step) {
        SceneObject* o = r.pick();
        switch (r.draw(9)) {
            case 0:
            case 1:
                r.move(*o);
                break;
            case 2:
                r.turn(*o);
                break;
            case 3:
                r.reparent(*o);
                break;
            case 4:
                if (r.objects.size() < seen.size()) r.add(r.pick());
                break;
            default: {  // a reader looks
                const std::size_t i = r.indexOf(o);
                const std::uint64_t v = o->transform().worldVersion();
                const Vec3 p = o->transform().position();
                if (seen[i].known && seen[i].version == v) {
                    ++checked;
                    if (!(p == seen[i].position)) ++missed;
                }
                seen[i] = {v, p, true};
            }
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(missed, 0);
}

// Random writes (some of them the watcher's own, quiet), re-parents and new objects, half of
// them watched; now and then the watcher empties the list as the physics system does. Every
// watched object whose world pose changed by someone else's write must be on the list then, and
// only once however often it moved (the list stays as short as the watched objects).
// A watched transform deep below objects nobody reads: after the watcher took its report and
// wrote quietly (itself or something above it), the next change above it is still reported,
// however many writes nobody read came between.
TEST(TransformChange, AWatchedTransformBelowUnreadOnesHearsAfterAQuietWrite) {
    struct Case {
        const char* name;
        int quietAt;  // 0 the root, 1 the middle, 2 the watched one
        int movedAt;  // likewise
    };
    const Case cases[] = {
        {"written itself, the root moves", 2, 0},
        {"written itself, the middle moves", 2, 1},
        {"the middle written, the root moves", 1, 0},
        {"the root written, the middle moves", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        TransformClock& clock = s.world.transformClock();
        SceneObject& root = s.obj("Root");
        SceneObject& middle = s.obj("Middle", &root);
        SceneObject& watched = s.obj("Watched", &middle);
        SceneObject* chain[] = {&root, &middle, &watched};
        watched.transform().setWatch(7);
        clock.moved.clear();
        watched.transform().takeReport();
        for (int i = 0; i < 3; ++i) root.transform().setLocalPosition({float(i), 0, 0});
        ASSERT_EQ(clock.moved, std::vector<std::uint32_t>{7});
        clock.moved.clear();
        watched.transform().takeReport();

        clock.quiet = true;
        chain[c.quietAt]->transform().setLocalPosition({0, 1, 0});
        clock.quiet = false;
        EXPECT_TRUE(clock.moved.empty()) << "its own write is not reported";
        chain[c.movedAt]->transform().setLocalScale({1, 2, 1});
        EXPECT_EQ(clock.moved, std::vector<std::uint32_t>{7}) << "the next change is";
        for (int i = 0; i < 3; ++i) middle.transform().setLocalScale({1, float(i + 3), 1});
        clock.moved.clear();
        watched.transform().takeReport();
        chain[c.movedAt]->transform().setLocalEulerAngles({0, 30, 0});
        EXPECT_EQ(clock.moved, std::vector<std::uint32_t>{7});
    }
}

TEST(TransformChange, AWatcherHearsOfEveryMoveButItsOwnQuietWrites) {
    Stage s;
    TransformClock& clock = s.world.transformClock();
    RandomScene r(s, 11);
    std::vector<SceneObject*>& objects = r.objects;
    // Every second object is watched, under its number.
    auto watch = [&](SceneObject& o, std::size_t number) {
        if (number % 2 == 0) o.transform().setWatch(static_cast<std::uint32_t>(number));
    };
    for (std::size_t i = 0; i < objects.size(); ++i) watch(*objects[i], i + 1);
    auto add = [&](SceneObject* parent) {
        SceneObject& o = r.add(parent);
        watch(o, objects.size());
    };
    struct Known {
        Vec3 position;
        Quat rotation;
    };
    std::vector<Known> known;
    auto record = [&] {
        known.clear();
        for (const SceneObject* o : objects)
            known.push_back({o->transform().position(), o->transform().rotation()});
    };
    record();
    int missed = 0, heard = 0, repeated = 0;
    for (int step = 0; step < 4000; ++step) {
        SceneObject* o = r.pick();
        switch (r.draw(9)) {
            case 0:
            case 1:
                r.move(*o);
                break;
            case 2:
                o->transform().setPose({r.value(), r.value(), r.value()},
                                       Quat::euler({r.value() * 30, r.value() * 30, 0}));
                break;
            case 3:
                r.reparent(*o);
                break;
            case 4:
                if (objects.size() < 48) {
                    add(r.pick());
                    known.push_back({objects.back()->transform().position(),
                                     objects.back()->transform().rotation()});
                }
                break;
            case 5: {  // the watcher writes back quietly, and knows where everything stands
                clock.quiet = true;
                o->transform().setPose({r.value(), r.value(), r.value()}, Quat{});
                clock.quiet = false;
                clock.seen = clock.now;
                record();
                break;
            }
            case 6:  // someone else reads
                (void)o->transform().worldVersion();
                break;
            default:
                if (!r.chance(3)) break;
                // The watcher looks.
                for (std::size_t i = 0; i < objects.size(); ++i) {
                    const Transform& t = objects[i]->transform();
                    if (t.watch() == 0) continue;
                    const bool moved = !(t.position() == known[i].position) ||
                                       !(t.rotation() == known[i].rotation);
                    const bool told = std::find(clock.moved.begin(), clock.moved.end(),
                                                t.watch()) != clock.moved.end();
                    if (moved && !told) ++missed;
                    heard += moved;
                }
                std::vector<std::uint32_t> ids = clock.moved;
                std::sort(ids.begin(), ids.end());
                repeated += std::adjacent_find(ids.begin(), ids.end()) != ids.end();
                for (SceneObject* w : objects) w->transform().takeReport();
                clock.moved.clear();
                clock.seen = clock.now;
                record();
        }
    }
    EXPECT_GT(heard, 100);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(repeated, 0);
}

}  // namespace
}  // namespace triform::test
