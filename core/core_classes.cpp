/*
 * Ties the shared-state classes to the registry by name and gives it a single reset for all their
 * values. GameSettings takes part in the reset alone; it is not added as a class here.
 */
#include "core/core_classes.h"

#include "core/analytics_service.h"
#include "core/game_constatns.h"
#include "core/game_settings.h"
#include "core/global_variables.h"
#include "core/mediation_settings.h"
#include "platform/scene/registry.h"

namespace triform {

void resetCoreSharedValues() {
    GameConstatns::resetToInitial();
    GlobalVariables::resetToInitial();
    MediationSettings::resetToInitial();
    AnalyticsService::resetToInitial();
    GameSettings::resetToInitial();
}

void registerCoreClasses() {
    // A static local is initialised once, so repeated calls add neither the classes nor the reset
    // again.
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<GameConstatns>("GameConstatns");
        r.add<GlobalVariables>("GlobalVariables");
        r.add<MediationSettings>("MediationSettings");
        r.add<AnalyticsService>("AnalyticsService");
        r.addReset(resetCoreSharedValues);
        return true;
    }();
    (void)once;
}

}  // namespace triform
