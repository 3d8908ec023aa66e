#pragma once
// Registers the menu's classes (main menu, level and robot selection, info screens).

namespace triform {

/// Registers every class of the menu folder with the global registry (once per process).
void registerMenuClasses();

}  // namespace triform
