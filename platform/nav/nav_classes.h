#pragma once
// The navigation components, registered with the class registry under the names scene files
// and scenarios use: "NavAgent", "NavSurface".

namespace triform {

/// Registers NavAgent and NavSurface with Registry::global(). Calling it again changes nothing.
void registerNavClasses();

}  // namespace triform
