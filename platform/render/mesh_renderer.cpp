/*
 * Picks the colour to draw with and registers the renderer's fields by name.
 */
#include "platform/render/mesh_renderer.h"

namespace triform {

Vec3 MeshRenderer::drawColor() const {
    // A single negative component cancels the override: {1, 0, -1} falls through to the material's
    // colour.
    if (hasColorOverride()) return color;
    return material ? material->color : Vec3::one();
}

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
    c.field("material", &MeshRenderer::material)
        .field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("color", &MeshRenderer::color)
        .field("model", &MeshRenderer::model)
        .field("node", &MeshRenderer::node)
        .field("fit", &MeshRenderer::fit)
        .field("glow", &MeshRenderer::glow);
}

}  // namespace triform
