#include "platform/physics/wheel_dynamics.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_convert.h"

namespace triform {

namespace {

constexpr btScalar kTwoPi = 6.28318530717958647692f;
// Share of a bump-stop penetration pushed out per step.
constexpr btScalar kBumpStopCorrection = 0.2f;

// 1 / effective mass of `body` for a push along unit `dir` at `relPos` from its centre of mass.
btScalar inverseMassAlong(const btRigidBody& body, const btVector3& relPos, const btVector3& dir) {
    const btVector3 arm = relPos.cross(dir);
    return body.getInvMass() + arm.dot(body.getInvInertiaTensorWorld() * arm);
}

}  // namespace

WheelContact WheelContact::from(const btCollisionWorld::ClosestRayResultCallback& hit,
                                btRigidBody* ground) {
    WheelContact contact;
    if (!hit.hasHit()) return contact;
    contact.hit = true;
    contact.fraction = hit.m_closestHitFraction;
    contact.point = hit.m_hitPointWorld;
    contact.normal = hit.m_hitNormalWorld.normalized();
    contact.ground = ground;
    return contact;
}

WheelDynamics::WheelDynamics(const WheelSettings& settings) {
    setSettings(settings);
}

void WheelDynamics::setSettings(const WheelSettings& settings) {
    settings_ = settings;
    settings_.radius = std::max(settings_.radius, 0.001f);
    settings_.mass = std::max(settings_.mass, 0.001f);
    settings_.suspensionDistance = std::max(settings_.suspensionDistance, 0.0f);
    settings_.dampingRate = std::max(settings_.dampingRate, 0.0f);
    settings_.suspensionSpring.spring = std::max(settings_.suspensionSpring.spring, 0.0f);
    settings_.suspensionSpring.damper = std::max(settings_.suspensionSpring.damper, 0.0f);
    settings_.suspensionSpring.targetPosition =
        std::clamp(settings_.suspensionSpring.targetPosition, 0.0f, 1.0f);
    settings_.mount.rotation = settings_.mount.rotation.normalized();
    mount_ = toBullet(settings_.mount);
}

WheelRay WheelDynamics::ray(const btTransform& bodyOrigin) const {
    const btTransform m = bodyOrigin * mount_;
    const btVector3 down = -m.getBasis().getColumn(1);
    const btScalar reach = settings_.suspensionDistance + settings_.radius;
    return {m.getOrigin(), m.getOrigin() + down * reach};
}

btScalar WheelDynamics::tyreForce(const FrictionCurve& curve, btScalar slipSpeed,
                                  btScalar referenceSpeed, btScalar load, btScalar mass,
                                  btScalar dt) const {
    // Rising segment, backward in time: force = c * slip speed after the step.
    const btScalar c = load * curve.initialSlope() / referenceSpeed;
    btScalar force = c * slipSpeed / (1 + c * dt / mass);
    const btScalar after = slipSpeed - force * dt / mass;
    if (c <= 0 || std::fabs(after) > curve.extremumSlip * referenceSpeed) {
        // Past the extremum: the curve's value, but no more than stops the slip in this step.
        const btScalar most = mass * std::fabs(slipSpeed) / dt;
        force = std::copysign(std::min(load * curve.evaluate(slipSpeed / referenceSpeed), most),
                              slipSpeed);
    }
    return force;
}

void WheelDynamics::step(const btTransform& bodyOrigin, btRigidBody& body,
                         const WheelContact& contact, int wheelsOnBody, btScalar gravity,
                         btScalar dt) {
    const btScalar r = settings_.radius;
    const btScalar travel = settings_.suspensionDistance;
    const btScalar inertia = btScalar(0.5) * settings_.mass * r * r;
    const SuspensionSpring& spring = settings_.suspensionSpring;

    // Motor and spin damping act whether or not the wheel touches anything.
    omega_ = (omega_ + dt * motorTorque_ / inertia) / (1 + dt * settings_.dampingRate / inertia);

    if (!contact.hit) {
        grounded_ = false;
        suspensionLength_ = travel;
        forwardSlip_ = sidewaysSlip_ = 0;
        const btScalar braked = brakeTorque_ * dt / inertia;
        omega_ = std::fabs(omega_) <= braked ? 0 : omega_ - std::copysign(braked, omega_);
        spinAngle_ = std::fmod(spinAngle_ + omega_ * dt, kTwoPi);
        return;
    }

    grounded_ = true;
    hitPoint_ = contact.point;
    hitNormal_ = contact.normal;
    const btVector3& n = contact.normal;
    const btScalar drop = contact.fraction * (travel + r) - r;  // centre below the mount
    suspensionLength_ = std::clamp(drop, btScalar(0), travel);
    const btScalar compression = travel - suspensionLength_;
    const btScalar penetration = std::max(-drop, btScalar(0));

    const btMatrix3x3 basis = bodyOrigin.getBasis() * mount_.getBasis();
    const btVector3 up = basis.getColumn(1);
    const btScalar steer = steerDegrees_ * kDegToRad;
    const btVector3 heading = basis * btVector3(std::sin(steer), 0, std::cos(steer));

    // The contact as the body and the ground (when it is a rigid body) see it. This wheel moves
    // its share of them: their inverse masses count `share` times.
    const btScalar share = static_cast<btScalar>(std::max(wheelsOnBody, 1));
    const btVector3 relPos = contact.point - body.getCenterOfMassPosition();
    btRigidBody* ground = contact.ground != &body ? contact.ground : nullptr;
    const btVector3 groundRelPos =
        ground ? contact.point - ground->getCenterOfMassPosition() : btVector3(0, 0, 0);
    const bool pushGround = ground && ground->getInvMass() > 0;
    btVector3 velocity = body.getVelocityInLocalPoint(relPos);
    if (ground) velocity -= ground->getVelocityInLocalPoint(groundRelPos);
    btVector3 impulse(0, 0, 0);  // this step's, so far
    auto massAlong = [&](const btVector3& dir) {
        btScalar inv = inverseMassAlong(body, relPos, dir);
        if (pushGround) inv += inverseMassAlong(*ground, groundRelPos, dir);
        return inv > 0 ? 1 / (share * inv) : btScalar(1e30);
    };
    auto push = [&](const btVector3& j) {  // and follow its effect on the contact's velocity
        impulse += j;
        btVector3 dv = j * body.getInvMass() +
                       (body.getInvInertiaTensorWorld() * relPos.cross(j)).cross(relPos);
        if (pushGround) {
            dv += j * ground->getInvMass() +
                  (ground->getInvInertiaTensorWorld() * groundRelPos.cross(j)).cross(groundRelPos);
        }
        velocity += dv * share;
    };

    // Suspension. The weight share and the spring act as a force over the step, like gravity;
    // the damper (with the spring's own speed term) is solved backward in time.
    const btScalar loadMass = massAlong(n);
    const btScalar k = spring.spring, d = spring.damper;
    const btScalar bodyMass = body.getInvMass() > 0 ? 1 / body.getInvMass() : 0;
    const btScalar held =
        std::max(bodyMass / share * gravity + k * (compression - spring.targetPosition * travel),
                 btScalar(0));
    const btScalar compressionSpeed = -velocity.dot(up);
    const btScalar damping =
        std::max((k * dt + d) * compressionSpeed / (1 + (k * dt * dt + d * dt) / loadMass),
                 -held);  // the suspension never pulls
    btScalar bump = 0;
    if (penetration > 0) {
        // Bump stop: halt the approach at once and push a share of the overlap out.
        const btScalar approach = std::max(-velocity.dot(n), btScalar(0));
        bump = loadMass * (approach + kBumpStopCorrection * penetration / dt) / dt;
    }
    const btScalar load = held + damping + bump;
    push(n * ((damping + bump) * dt));

    // Tyre frame on the ground plane.
    btVector3 forward = heading - n * heading.dot(n);
    if (forward.length2() < btScalar(1e-8)) {
        const btVector3 axis = basis.getColumn(2);
        forward = axis - n * n.dot(axis);
    }
    if (forward.length2() < btScalar(1e-8)) forward = n.cross(basis.getColumn(0));
    forward.normalize();
    const btVector3 side = n.cross(forward);
    const btScalar forwardSpeed = velocity.dot(forward);
    const btScalar reference = std::max(std::fabs(forwardSpeed), kMinSlipSpeed);

    // Along: the wheel and the body, coupled through the tyre.
    const btScalar alongMass = massAlong(forward);
    const btScalar coupledMass = 1 / (1 / alongMass + r * r / inertia);
    btScalar forwardForce = 0;
    bool solved = false;
    if (brakeTorque_ > 0) {
        // Held still, the tyre slides at the ground's speed; can the brake take that torque?
        const btScalar locked =
            tyreForce(settings_.forwardFriction, -forwardSpeed, reference, load, alongMass, dt);
        const btScalar hold = inertia * -omega_ / dt + locked * r;
        if (std::fabs(hold) <= brakeTorque_) {
            omega_ = 0;
            forwardForce = locked;
            solved = true;
        } else {
            omega_ += std::copysign(brakeTorque_, hold) * dt / inertia;
        }
    }
    if (!solved) {
        forwardForce = tyreForce(settings_.forwardFriction, omega_ * r - forwardSpeed, reference,
                                 load, coupledMass, dt);
        omega_ -= forwardForce * r * dt / inertia;
    }
    push(forward * (forwardForce * dt));
    forwardSlip_ = (omega_ * r - velocity.dot(forward)) / reference;

    // Across.
    const btScalar sideForce = -tyreForce(settings_.sidewaysFriction, velocity.dot(side), reference,
                                          load, massAlong(side), dt);
    push(side * (sideForce * dt));
    sidewaysSlip_ = velocity.dot(side) / reference;

    // Everything goes on as forces over the step, so no wheel sees another's push.
    const btVector3 force = n * held + impulse / dt;
    body.applyForce(force, relPos);
    if (pushGround) {
        ground->applyForce(-force, groundRelPos);
        ground->activate();
    }
    spinAngle_ = std::fmod(spinAngle_ + omega_ * dt, kTwoPi);
}

void WheelDynamics::idle() {
    grounded_ = false;
    omega_ = 0;
    forwardSlip_ = sidewaysSlip_ = 0;
    suspensionLength_ = settings_.suspensionDistance;
}

btScalar WheelDynamics::rpm() const {
    return omega_ * 60 / kTwoPi;
}

btTransform WheelDynamics::wheelTransform(const btTransform& bodyOrigin) const {
    const btQuaternion steer(btVector3(0, 1, 0), steerDegrees_ * kDegToRad);
    const btQuaternion spin(btVector3(1, 0, 0), spinAngle_);
    const btTransform local(steer * spin, btVector3(0, -suspensionLength_, 0));
    return bodyOrigin * mount_ * local;
}

}  // namespace triform
