/*
 * Gives the flag its storage and starting value, and hands the registry its address, so both share
 * one variable.
 */
#include "core/global_variables.h"

#include "platform/scene/registry.h"

namespace triform {

bool GlobalVariables::isWatchVideoLevel = GlobalVariables::kInitialIsWatchVideoLevel;

void GlobalVariables::resetToInitial() {
    isWatchVideoLevel = kInitialIsWatchVideoLevel;
}

void GlobalVariables::reflect(ClassBuilder<GlobalVariables>& c) {
    c.staticField("isWatchVideoLevel", &isWatchVideoLevel);
}

}  // namespace triform
