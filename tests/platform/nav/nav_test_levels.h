#pragma once
// Small levels the navigation tests walk on. All lie on y = 0 unless said otherwise.

#include <array>
#include <vector>

#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"

namespace triform::navtest {

/// A 40 x 40 floor from (0, 0) to (40, 40).
inline NavGeometry openFloor() {
    NavGeometry g;
    g.addFloor(0, 0, 40, 40);
    return g;
}

/// The open floor with a wall 2 units thick and 3 tall across x = 19..21, from z = 0 to 32:
/// the way from x < 19 to x > 21 leads round its end near z = 32..40.
inline NavGeometry wallFloor() {
    NavGeometry g = openFloor();
    g.addBox({20, 1.5f, 16}, {1, 1.5f, 16});
    return g;
}

/// A rectangle on the ground: min x, min z, max x, max z.
using Rect = std::array<float, 4>;

/// The footprint of wallFloor()'s wall.
constexpr Rect kWall{19, 0, 21, 32};

/// The open floor with a square hole from (15, 0) to (25, 34): four floor pieces around it.
inline NavGeometry holeFloor() {
    NavGeometry g;
    g.addFloor(0, 0, 15, 40);
    g.addFloor(25, 0, 40, 40);
    g.addFloor(15, 34, 25, 40);
    return g;
}

constexpr Rect kHole{15, 0, 25, 34};

/// The open floor with a U of walls opening towards -x: an agent at (20, 0, 20) inside the U
/// reaches x = 35 only by leaving through the opening and going round the back (x = 26..27).
inline NavGeometry cupFloor() {
    NavGeometry g = openFloor();
    g.addBox({26.5f, 1.5f, 20}, {0.5f, 1.5f, 8});  // back of the U
    g.addBox({20, 1.5f, 12.5f}, {7, 1.5f, 0.5f});  // lower arm
    g.addBox({20, 1.5f, 27.5f}, {7, 1.5f, 0.5f});  // upper arm
    return g;
}

inline NavMesh build(const NavGeometry& g) {
    return NavMesh::build(g);
}

/// True when `p` lies inside `r`.
inline bool inside(Vec3 p, const Rect& r) {
    return p.x > r[0] && p.x < r[2] && p.z > r[1] && p.z < r[3];
}

/// A level whose straight way from (5, 0, 5) to (35, 0, 5) is blocked by `blocked`.
struct BlockedLevel {
    const char* what;
    NavGeometry geometry;
    Rect blocked;
};

/// The wall and the hole, for tables of cases.
inline std::vector<BlockedLevel> blockedLevels() {
    return {{"wall", wallFloor(), kWall}, {"hole", holeFloor(), kHole}};
}

}  // namespace triform::navtest
