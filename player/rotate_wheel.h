#pragma once
// RotateWheel: keeps a wheel mesh turning for show. When it wakes its local Euler angles become
// (10, y, z) with its own y and z; every frame they become (s x speed x x, 0, 0), with s the
// engine's time scale and x the local x angle as the engine reads it back (0 to 360, within 90
// of 0). The new angle is that product, not the old angle plus a step, so the wheel tumbles
// rather than rolls evenly; while the game is paused (s = 0) it holds at (0, 0, 0).

#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class RotateWheel : public Component {
public:
    /// Factor on the read-back angle each frame.
    float speed = 100.0f;

    void onWake() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<RotateWheel>& c);
};

}  // namespace triform
