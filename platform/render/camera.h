#pragma once
// A camera with a field of view, looking along its object's forward axis from its pose. The
// host draws from the current camera: the last enabled Camera, in scene order, on an object
// active in the hierarchy. platform/render/view_projection.h maps world points into its view.

#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    /// Near and far clipping distances in world units.
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    /// Width over height of the view it draws into. The window host sets it on every camera
    /// before each frame (the shape of the UI canvas over the view); headless it stays 16:9.
    static constexpr float kDefaultAspect = 16.0f / 9.0f;
    float aspect = kDefaultAspect;

    /// The camera the host draws from, or nullptr when none is enabled on an active object.
    /// Valid until the end of the frame.
    static Camera* current(const World& world);

    static void reflect(ClassBuilder<Camera>& c);
};

}  // namespace triform
