#pragma once
// CarRotate: turns a model slowly about its own vertical axis, as on a turntable: every frame
// by rotateSpeed x the frame's game time, so it stands still while the game is paused. Without
// a model it does nothing.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class CarRotate : public Component {
public:
    /// Degrees per second of game time.
    float rotateSpeed = 10.0f;
    /// The model that turns.
    ObjectRef car;

    void onUpdate() override;

    static void reflect(ClassBuilder<CarRotate>& c);
};

}  // namespace triform
