#include "app/class_list.h"

#include "platform/scene/world.h"

namespace triform {

void registerAllClasses() {}

void addEngineSystems(World&) {}

}  // namespace triform
