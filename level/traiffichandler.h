#pragma once
// Traiffichandler (spelled so): marks an object as a traffic zone. It has no behaviour.

#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class Traiffichandler : public Component {
public:
    static void reflect(ClassBuilder<Traiffichandler>& c);
};

}  // namespace triform
