/*
 * Hands an event name to the world's analytics backend, or writes the journal line itself when
 * there is none, and keeps the shared level-start name that a reset restores.
 */
#include "core/analytics_service.h"

#include <string>

#include "platform/runtime/services_system.h"
#include "platform/scene/registry.h"

namespace triform {

std::string AnalyticsService::levelStartEventName(kLevelStartEventName);

void AnalyticsService::reflect(ClassBuilder<AnalyticsService>& c) {
    c.staticField("levelStartEventName", &levelStartEventName);
}

void AnalyticsService::resetToInitial() {
    levelStartEventName = kLevelStartEventName;
}

void AnalyticsService::logEvent(World& world, std::string_view name) {
    Services* services = servicesOf(world);
    if (services && services->analytics) {
        services->analytics->logEvent(name);
        // Leaves here because the backend journals the event itself; going on would write it
        // twice.
        return;
    }
    world.journal().write("analytics " + std::string(name));
}

}  // namespace triform
