/*
 * Binds the walkable box's dimensions to the class builder as "size".
 */
#include "platform/nav/nav_surface.h"

#include "platform/scene/registry.h"

namespace triform {

void NavSurface::reflect(ClassBuilder<NavSurface>& c) {
    c.field("size", &NavSurface::size);
}

}  // namespace triform
