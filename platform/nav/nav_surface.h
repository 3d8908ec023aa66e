#pragma once
// NavSurface: marks walkable ground that has no box collider (a floor made of a mesh, a
// ramp's top). The NavigationSystem adds a box of `size` (scaled by the object's scale) centred
// on the object and turned with it; a height of 0 gives a flat floor, a larger one a solid
// block whose top is walkable and whose sides block. Only enabled markers on active objects
// count.

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class NavSurface : public Component {
public:
    /// Width (x), height (y) and depth (z) in the object's local units.
    Vec3 size{10, 0, 10};

    static void reflect(ClassBuilder<NavSurface>& c);
};

}  // namespace triform
