/*
 * Publishes the step's four settings under their scene names; the defaults in the class
 * declaration apply before loading.
 */
#include "level/route_point.h"

#include "platform/scene/registry.h"

namespace triform {

void RoutePoint::reflect(ClassBuilder<RoutePoint>& c) {
    c.field("action", &RoutePoint::action)
        .field("speed", &RoutePoint::speed)
        .field("radius", &RoutePoint::radius)
        .field("seconds", &RoutePoint::seconds);
}

}  // namespace triform
