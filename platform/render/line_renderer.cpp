/*
 * Gives the strip's points in world space and registers its fields by name.
 */
#include "platform/render/line_renderer.h"

#include "platform/scene/registry.h"

namespace triform {

std::vector<Vec3> LineRenderer::worldPoints() const {
    // World points are returned as a copy, untouched by the object's pose; local ones go through
    // its transform at each call.
    if (useWorldSpace) return points;
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(transform().transformPoint(p));
    return out;
}

void LineRenderer::reflect(ClassBuilder<LineRenderer>& c) {
    c.field("material", &LineRenderer::material)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("points", &LineRenderer::points)
        .field("useWorldSpace", &LineRenderer::useWorldSpace);
}

}  // namespace triform
