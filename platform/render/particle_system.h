#pragma once
// A particle emitter (dust, sparks). Headless: state only; the host spawns `rate` particles a
// second while `emitting`, each living `lifetime` seconds of game time. The enabled flag is
// the renderer's.

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class ParticleSystem : public Component {
public:
    /// Emits new particles; set in the scene to start emitting at load.
    bool emitting = true;
    /// Particles per second of game time.
    float rate = 10.0f;
    /// Seconds of game time each particle lives.
    float lifetime = 1.0f;
    /// Particle colour, RGB 0 to 1.
    Vec3 color = Vec3::one();

    /// Starts emitting.
    void play() { emitting = true; }
    /// Stops emitting; particles already out live their lifetime in the host.
    void stop() { emitting = false; }
    /// True while emitting. Non-const: the registry binds only non-const methods.
    bool isEmitting() { return emitting; }

    static void reflect(ClassBuilder<ParticleSystem>& c);
};

}  // namespace triform
