/*
 * Registers the sky colours and fog distance under text names, tying each name to its member
 * pointer.
 */
#include "platform/render/atmosphere.h"

#include "platform/scene/registry.h"

namespace triform {

void Atmosphere::reflect(ClassBuilder<Atmosphere>& c) {
    c.field("horizon", &Atmosphere::horizon)
        .field("zenith", &Atmosphere::zenith)
        .field("fogHalfDistance", &Atmosphere::fogHalfDistance);
}

}  // namespace triform
