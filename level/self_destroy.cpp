#include "level/self_destroy.h"

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

void SelfDestroy::onStart() {
    // Zero, a negative value or NaN fails the comparison and gives delay 0; 2.5 passes through
    // unchanged.
    world().destroy(object(), m_time > 0 ? m_time : 0);
}

void SelfDestroy::reflect(ClassBuilder<SelfDestroy>& c) {
    c.field("m_time", &SelfDestroy::m_time);
}

}  // namespace triform
