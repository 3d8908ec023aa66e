#pragma once
// ActivateNextStop: one stop of a route. At start it hides NextStop; when a body tagged
// "Player" enters, it shows NextStop and hides its own object. A route is a chain of stops;
// the last NextStop may be any object (the second car's route in levels 4 and 10 ends at the
// hand-over trigger, which shows it again for the second delivery).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class ActivateNextStop : public Component {
public:
    ObjectRef NextStop;

    void onStart() override;
    void onTriggerEnter(SceneObject& other) override;

    static void reflect(ClassBuilder<ActivateNextStop>& c);
};

}  // namespace triform
