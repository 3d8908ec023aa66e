// A PositionCache gives what Transform::position() gives now, bit for bit: it must read again
// after any change of the object's local position or of any ancestor's pose, and after a new
// parent, however the stamps fall.

#include "platform/scene/position_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/scene/random_scene.h"
#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Root / A / B, and Root / C / D: the cache follows B.
TEST(PositionCache, ReadsAgainAfterEveryChangeThatMovesTheObject) {
    struct Case {
        const char* name;
        void (*change)(Stage&, SceneObject& root, SceneObject& a, SceneObject& b, SceneObject& c);
    };
    const Case cases[] = {
        {"its own local position",
         [](Stage&, SceneObject&, SceneObject&, SceneObject& b, SceneObject&) {
             b.transform().setLocalPosition({1, 2, 3});
         }},
        {"its own world position",
         [](Stage&, SceneObject&, SceneObject&, SceneObject& b, SceneObject&) {
             b.transform().setPosition({-4, 0, 9});
         }},
        {"the parent turned",
         [](Stage&, SceneObject&, SceneObject& a, SceneObject&, SceneObject&) {
             a.transform().setLocalEulerAngles({0, 90, 0});
         }},
        {"the grandparent scaled",
         [](Stage&, SceneObject& root, SceneObject&, SceneObject&, SceneObject&) {
             root.transform().setLocalScale({2, 1, 2});
         }},
        {"a new parent, the local pose kept",
         [](Stage&, SceneObject&, SceneObject&, SceneObject& b, SceneObject& c) {
             b.setParent(&c, false);  // A and C carry the same stamp: the root's
         }},
        {"out of the hierarchy", [](Stage&, SceneObject&, SceneObject&, SceneObject& b,
                                    SceneObject&) { b.setParent(nullptr, false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Stage s;
        SceneObject& root = s.obj("Root");
        SceneObject& a = s.obj("A", &root);
        SceneObject& b = s.obj("B", &a);
        SceneObject& c = s.obj("C", &root);
        a.transform().setLocalPosition({1, 0, 0});
        c.transform().setLocalPosition({0, 0, 5});
        c.transform().setLocalEulerAngles({0, 45, 0});
        b.transform().setLocalPosition({0, 1, 2});
        (void)a.transform().worldVersion();  // looked at, so that the root's write below reaches
        (void)c.transform().worldVersion();  // them both
        root.transform().setLocalPosition({3, 0, 0});  // A and C take the root's stamp
        ASSERT_EQ(a.transform().worldVersion(), c.transform().worldVersion());
        PositionCache cache;
        ASSERT_TRUE(sameBits(cache.position(b.transform()), b.transform().position()));
        b.transform().setLocalEulerAngles({0, 30, 0});  // a turn moves nothing
        ASSERT_TRUE(sameBits(cache.position(b.transform()), b.transform().position()));
        const Vec3 before = b.transform().position();
        k.change(s, root, a, b, c);
        const Vec3 now = b.transform().position();
        EXPECT_TRUE(sameBits(now, freshPose(b).position));
        EXPECT_FALSE(sameBits(now, before));  // the case does move it
        EXPECT_TRUE(sameBits(cache.position(b.transform()), now));
    }
}

// The world pose a transform keeps has the bits of a fresh walk from the root, whatever came
// between: edits of the object or of any ancestor (turned, scaled and mirrored parents,
// re-parents, deep chains), read at once, read after several more edits, or never read. Each
// read takes one of the ways in at random.
TEST(TransformWorldPose, KeptPoseHasTheBitsOfAFreshWalk) {
    Stage s;
    RandomScene r(s, 11);
    int compared = 0;
    for (int step = 0; step < 6000; ++step) {
        if (r.chance(2)) r.edit(*r.pick(), 40);
        const SceneObject& x = *r.pick();
        const Transform& t = x.transform();
        const FreshPose fresh = freshPose(x);
        const Vec3 local{1.5f, -2, 0.25f};
        switch (r.draw(4)) {
            case 0:
                ASSERT_TRUE(sameBits(t.position(), fresh.position)) << "step " << step;
                break;
            case 1:
                ASSERT_TRUE(sameBits(t.rotation(), fresh.rotation)) << "step " << step;
                break;
            case 2:
                ASSERT_TRUE(sameBits(t.lossyScale(), fresh.scale)) << "step " << step;
                break;
            case 3: {
                Vec3 p;
                Quat q;
                t.worldPose(p, q);
                ASSERT_TRUE(sameBits(p, fresh.position)) << "step " << step;
                ASSERT_TRUE(sameBits(q, fresh.rotation)) << "step " << step;
                break;
            }
            default: {
                const Vec3 world = fresh.position + fresh.rotation * local.scaled(fresh.scale);
                ASSERT_TRUE(sameBits(t.transformPoint(local), world)) << "step " << step;
            }
        }
        ++compared;
    }
    // And every object at the end, read once more.
    for (const SceneObject* x : r.objects) {
        ASSERT_TRUE(sameBits(x->transform().position(), freshPose(*x).position));
        ASSERT_TRUE(sameBits(x->transform().rotation(), freshPose(*x).rotation));
    }
    EXPECT_EQ(compared, 6000);
}

// Random writes, turns, re-parents and new objects; each object has its cache, and every read
// through it must equal a fresh read, and one cache asked for two transforms reads each.
TEST(PositionCache, NeverGivesAStalePosition) {
    Stage s;
    RandomScene r(s, 5);
    std::vector<PositionCache> caches(48);
    PositionCache shared;
    int stale = 0;
    for (int step = 0; step < 6000; ++step) {
        SceneObject* o = r.pick();
        switch (r.draw(11)) {
            case 0:
            case 1:
                r.move(*o);
                break;
            case 2:
                r.turn(*o);
                break;
            case 3:
                r.rescale(*o);
                break;
            case 4:
                r.reparent(*o);
                break;
            case 5:
                if (r.objects.size() < caches.size()) r.add(r.pick());
                break;
            case 6:
                if (!sameBits(shared.position(o->transform()), freshPose(*o).position)) ++stale;
                break;
            default:
                if (!sameBits(caches[r.indexOf(o)].position(o->transform()),
                              freshPose(*o).position))
                    ++stale;
        }
    }
    EXPECT_EQ(stale, 0);
}

}  // namespace
}  // namespace triform::test
