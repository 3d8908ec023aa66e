#pragma once
// Draws one built-in shape, or a model from a file, with a material. Headless: state only (no
// file is read). The component's enabled flag is the renderer's: a disabled renderer draws
// nothing. The host reads the shape, size, model and colour from here and the texture from the
// material.
//
// A model (a .glb file that tools/assetgen writes, relative to the scenes folder) is drawn at
// its own size under the object's transform, or fitted to `size`; `node` picks one part of it and
// what hangs below, in that part's own frame, so a wheel's object places and turns the model's
// wheel. The parts the model paints take the material's texture and colour (a skin); the rest keep
// the file's colours. A model that cannot be read draws the built-in shape instead (`mesh` and
// `size`).

#include <memory>
#include <string>

#include "platform/base/math.h"
#include "platform/scene/assets.h"
#include "platform/scene/registry.h"

namespace triform {

/// The built-in shapes, written in a scene by these names.
enum class MeshShape { box, sphere, capsule, cylinder, plane, wheel };

template <>
struct EnumNames<MeshShape> {
    static constexpr std::pair<const char*, MeshShape> values[] = {
        {"box", MeshShape::box},         {"sphere", MeshShape::sphere},
        {"capsule", MeshShape::capsule}, {"cylinder", MeshShape::cylinder},
        {"plane", MeshShape::plane},     {"wheel", MeshShape::wheel}};
};

class MeshRenderer : public Component {
public:
    /// The surface; shared, so swapping its main texture reskins every renderer using it.
    std::shared_ptr<Material> material;
    /// Which shape: "box", "sphere", "capsule", "cylinder", "plane" or "wheel" in a scene.
    MeshShape mesh = MeshShape::box;
    /// Extent along x, y, z in local units before the object's scale (a sphere's diameter
    /// is size.x; a capsule's or cylinder's height is size.y).
    Vec3 size = Vec3::one();
    /// A colour (RGB, 0 to 1) that replaces the material's; negative components: none.
    Vec3 color{-1, -1, -1};
    /// The model file ("models/car.glb"); empty: the built-in shape.
    std::string model;
    /// The model's node to draw with the nodes below it; empty: the whole model.
    std::string node;
    /// True: the model is stretched so the box that holds it fills `size` about the object's
    /// origin (a rock or a hedge given its collider's size); false: drawn at its own size.
    bool fit = false;
    /// Drawn in its own colour at full strength, without light, shadow or fog, so it shows from
    /// anywhere in a level (the goal beacons); it casts no shadow.
    bool glow = false;

    /// True when `color` replaces the material's colour.
    bool hasColorOverride() const { return color.x >= 0 && color.y >= 0 && color.z >= 0; }
    /// The colour to draw with: the override, else the material's, else white.
    Vec3 drawColor() const;

    static void reflect(ClassBuilder<MeshRenderer>& c);
};

}  // namespace triform
