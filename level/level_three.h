#pragma once
// LevelThree: a collider that exists for level 3 alone. At start it enables the box collider
// of its own object when the level is 3 and disables it in every other level.

#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class LevelThree : public Component {
public:
    void onStart() override;

    static void reflect(ClassBuilder<LevelThree>& c);
};

}  // namespace triform
