/*
 * Registers the emitter's settings and calls by name; play and stop write the same flag that is
 * registered as the field "emitting", so either way changes one state.
 */
#include "platform/render/particle_system.h"

#include "platform/scene/registry.h"

namespace triform {

void ParticleSystem::reflect(ClassBuilder<ParticleSystem>& c) {
    c.field("emitting", &ParticleSystem::emitting)
        .field("rate", &ParticleSystem::rate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("color", &ParticleSystem::color)
        .method("play", &ParticleSystem::play)
        .method("stop", &ParticleSystem::stop)
        .method("isEmitting", &ParticleSystem::isEmitting);
}

}  // namespace triform
