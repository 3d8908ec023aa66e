#pragma once
// Registration of the shared-state classes (GameConstatns, GlobalVariables, MediationSettings,
// the analytics service's level-start event name) so that scenarios read and write their
// static fields by name, and of the one reset that puts every shared value of this folder back
// to its initial state.

namespace triform {

/// Registers the classes and their reset with Registry::global(); later calls do nothing.
void registerCoreClasses();
/// Puts GameConstatns, GlobalVariables, MediationSettings, the analytics event name and the
/// links back to their initial values (what a fresh start of the application sees).
void resetCoreSharedValues();

}  // namespace triform
