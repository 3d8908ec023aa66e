#pragma once
// A strip through a list of points (beams, guides). Headless: state only; the enabled flag is
// the renderer's. The width changes linearly from the first point to the last.

#include <memory>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/assets.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class LineRenderer : public Component {
public:
    /// The surface; shared with the scene that declared it.
    std::shared_ptr<Material> material;
    /// Width in world units at the first and at the last point.
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    /// The points in order; world positions when useWorldSpace, else local to this object.
    std::vector<Vec3> points;
    bool useWorldSpace = true;

    /// The points in world space (the object's transform applied when not useWorldSpace).
    std::vector<Vec3> worldPoints() const;

    static void reflect(ClassBuilder<LineRenderer>& c);
};

}  // namespace triform
