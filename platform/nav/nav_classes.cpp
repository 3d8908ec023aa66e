/*
 * Makes the two navigation components known to the global registry under their text names.
 */
#include "platform/nav/nav_classes.h"

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/scene/registry.h"

namespace triform {

void registerNavClasses() {
    Registry::global().add<NavAgent>("NavAgent");
    Registry::global().add<NavSurface>("NavSurface");
}

}  // namespace triform
