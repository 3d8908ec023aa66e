#pragma once
// MoveWheels: at the start of its scene builds one physics wheel collider beside each wheel mesh
// of `WheelsWithoutSteer`, in list order, all with one fixed set of suspension and tyre values
// (kWheel). For a mesh named W it creates the object W + "Collider" at W's world position and
// rotation, a sibling of W (a child of W's parent), so the collider does not turn with the mesh.
// The collider takes the nearest Rigidbody above it as its body. Every other wheel setting (mass,
// spin damping) keeps the engine's default. It steers, drives and brakes nothing: the vehicle's
// controller finds the colliders and does that.
//
// The gameplay scene's car, second car and truck drive on these wheels; for the larger radius
// and the soft, heavily damped springs they carry more engine and brake torque (car 850 and
// 3000 N·m a wheel, truck 1800 and 6000) and a centre of mass near the axles' height, so they
// squat and roll little and do not tip in the bends.
//
// Decisions of ours:
// - A mesh listed twice (or an empty entry) builds no second collider: the first one stands,
//   and one "log-error" line names the object and the mesh.

#include <utility>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/friction_curve.h"
#include "platform/physics/wheel_settings.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class WheelCollider;

/// The values every collider that MoveWheels builds gets; lengths in world units, the spring in
/// N per unit, the damper in N per unit/s, the target a fraction of the travel.
struct WheelColliderValues {
    float radius = 0.6f;
    float suspensionDistance = 0.35f;
    SuspensionSpring suspensionSpring{1800.0f, 24000.0f, 0.5f};
    FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    Vec3 center{0, 0.3f, 0};  ///< in the collider object's own space
};

class MoveWheels : public Component {
public:
    /// A map from wheel mesh to its collider, kept in insertion order.
    using WheelMap = std::vector<std::pair<ObjectRef, Ref<WheelCollider>>>;

    static constexpr WheelColliderValues kWheel{};

    /// The wheel meshes that receive a collider, in list order.
    std::vector<ObjectRef> WheelsWithoutSteer;
    /// No operation fills or reads it.
    WheelMap _wheelsThatSteer;
    /// Filled at start: each listed wheel mesh and the collider built for it.
    WheelMap _wheelsWithoutSteer;
    /// No operation reads it.
    float maxTorque = 60.0f;
    /// No operation reads it.
    float maxSteeringAngle = 30.0f;

    /// Builds the collider object beside `wheel` (see above) and returns its collider.
    WheelCollider& addWheelCollider(SceneObject& wheel);

    void onStart() override;

    static void reflect(ClassBuilder<MoveWheels>& c);
};

}  // namespace triform
