#pragma once
// A small scene shaken at random, for tests that check a shortcut (a version, a cache, a moved
// list) against a fresh read: the objects to pick from and the edits they share.

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/scene/stage.h"

namespace triform::test {

struct RandomScene {
    /// `roots` root objects "O0", "O1", ... in `s`; `seed` fixes every draw.
    RandomScene(Stage& s, unsigned seed, std::size_t roots = 4) : stage(s), random(seed) {
        for (std::size_t i = 0; i < roots; ++i) add(nullptr);
    }

    /// Any object made so far.
    SceneObject* pick() {
        return objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)];
    }
    /// A number in [-3, 3].
    float value() { return std::uniform_real_distribution<float>(-3, 3)(random); }
    /// True once in `in` draws.
    bool chance(int in) { return std::uniform_int_distribution<int>(0, in - 1)(random) == 0; }
    /// A whole number in [0, last].
    int draw(int last) { return std::uniform_int_distribution<int>(0, last)(random); }

    void move(SceneObject& o) { o.transform().setLocalPosition({value(), value(), value()}); }
    void turn(SceneObject& o) {
        o.transform().setLocalRotation(Quat::euler({value() * 30, value() * 30, 0}));
    }
    void rescale(SceneObject& o) { o.transform().setLocalScale({value(), 1, value()}); }
    /// To the root one time in five, else under any object; the world pose kept half the time.
    void reparent(SceneObject& o) { o.setParent(chance(5) ? nullptr : pick(), chance(2)); }
    /// One edit of `o` drawn at random: a move, a turn, a rescale, a re-parent, or (while there are
    /// fewer than `most` objects) a new object under any.
    void edit(SceneObject& o, std::size_t most) {
        const int kind = draw(4);
        if (kind == 0) move(o);
        if (kind == 1) turn(o);
        if (kind == 2) rescale(o);
        if (kind == 3) reparent(o);
        if (kind == 4 && objects.size() < most) add(pick());
    }
    /// A new object "O<n>" under `parent` (a root when null).
    SceneObject& add(SceneObject* parent) {
        SceneObject& o = stage.obj("O" + std::to_string(objects.size()), parent);
        objects.push_back(&o);
        return o;
    }
    /// The index of `o` in objects.
    std::size_t indexOf(const SceneObject* o) const {
        return static_cast<std::size_t>(std::find(objects.begin(), objects.end(), o) -
                                        objects.begin());
    }

    Stage& stage;
    std::mt19937 random;
    std::vector<SceneObject*> objects;
};

/// A world pose worked out from the root, nothing kept: what a kept or cached pose must equal.
struct FreshPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};
inline FreshPose freshPose(const SceneObject& o) {
    const Transform& t = o.transform();
    if (!o.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const FreshPose up = freshPose(*o.parent());
    return {up.position + up.rotation * t.localPosition().scaled(up.scale),
            (up.rotation * t.localRotation()).normalized(), up.scale.scaled(t.localScale())};
}

}  // namespace triform::test
