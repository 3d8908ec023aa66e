/*
 * Registers no fields or methods; the component works purely as a marker.
 */
#include "level/traiffichandler.h"

#include "platform/scene/registry.h"

namespace triform {

void Traiffichandler::reflect(ClassBuilder<Traiffichandler>&) {}

}  // namespace triform
