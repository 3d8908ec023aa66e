#include "core/analytics_service.h"

#include <string>

#include "platform/runtime/services_system.h"

namespace triform {

void AnalyticsService::logEvent(World& world, std::string_view name) {
    Services* services = servicesOf(world);
    if (services && services->analytics) {
        services->analytics->logEvent(name);
        return;
    }
    world.journal().write("analytics " + std::string(name));
}

}  // namespace triform
