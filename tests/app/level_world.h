#pragma once
// The shipped gameplay scene, headless, for tests that look at a level as a whole: start a level
// in a scenario session, the level's playable box (inside the cliffs of its WorldEdge), and
// whether a point lies inside a solid collider.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/scenario/scenario_session.h"
#include "core/game_constatns.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/world.h"

namespace triform::test {

/// Loads "GamePlay" on `session` with level `n` set up, and lets it start.
inline void startLevel(ScenarioSession& session, int n) {
    GameConstatns::currentLevelNumber = n;
    session.world().loadScene("GamePlay");
    session.runFrames(2);
}

/// The world box of a box collider.
struct Box {
    Vec3 low, high;
};

inline Box worldBox(const BoxCollider& b) {
    const Transform& t = b.transform();
    const Vec3 half = b.size().scaled(t.lossyScale()) * 0.5f;
    const Vec3 c = t.position() + t.rotation() * b.center().scaled(t.lossyScale());
    Vec3 low = c, high = c;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vec3 p = c + t.rotation() * Vec3{half.x * sx, half.y * sy, half.z * sz};
                low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
                high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
            }
    return {low, high};
}

/// What lies inside the cliffs of level `n`: x and z between their inner faces, y between their
/// foot (a unit under the lowest ground) and their top. Fails the test (nothing) when the level
/// has no WorldEdge.
inline std::optional<Box> playableBox(World& w, int n) {
    const std::string edge = "/Levels/Level" + std::to_string(n) + "/WorldEdge/";
    const auto box = [&](const char* name) -> std::optional<Box> {
        SceneObject* o = w.findByPath(edge + name);
        const BoxCollider* b = o ? o->getComponent<BoxCollider>() : nullptr;
        if (!b) return std::nullopt;
        return worldBox(*b);
    };
    const auto west = box("CliffWest"), east = box("CliffEast"), south = box("CliffSouth"),
               north = box("CliffNorth");
    EXPECT_TRUE(west && east && south && north) << "level " << n << " has no edges";
    if (!(west && east && south && north)) return std::nullopt;
    return Box{{west->high.x, west->low.y, south->high.z},
               {east->low.x, std::fmin(west->high.y, north->high.y), north->low.z}};
}

inline bool inside(const Box& b, Vec3 p) {
    return p.x > b.low.x && p.x < b.high.x && p.y > b.low.y && p.y < b.high.y && p.z > b.low.z &&
           p.z < b.high.z;
}

/// The solid collider (on an active object, enabled, not a trigger) that holds `p` more than
/// `depth` units deep, or nullptr.
inline const Collider* colliderHolding(World& w, Vec3 p, float depth) {
    for (Collider* c : w.componentsOf<Collider>(true)) {
        if (!c->enabled() || c->isTrigger()) continue;
        const Transform& t = c->transform();
        const Vec3 scale = t.lossyScale();
        const Vec3 local = t.rotation().inverse() * (p - t.position()) - c->center().scaled(scale);
        if (const auto* b = dynamic_cast<const BoxCollider*>(c)) {
            const Vec3 half = b->size().scaled(scale) * 0.5f;
            if (std::fabs(local.x) < half.x - depth && std::fabs(local.y) < half.y - depth &&
                std::fabs(local.z) < half.z - depth)
                return c;
        } else if (const auto* s = dynamic_cast<const SphereCollider*>(c)) {
            if (local.length() < s->radius() * scale.x - depth) return c;
        } else if (const auto* k = dynamic_cast<const CapsuleCollider*>(c)) {
            const float r = k->radius() * scale.x;
            const float half = std::fmax(0.0f, k->height() * scale.y * 0.5f - r);
            const Vec3 onAxis{0, std::fmax(-half, std::fmin(half, local.y)), 0};
            if ((local - onAxis).length() < r - depth) return c;
        }
    }
    return nullptr;
}

}  // namespace triform::test
