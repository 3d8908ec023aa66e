#pragma once
// SelfDestroy: removes a short-lived object. When the component starts, its object is
// destroyed m_time seconds of game time later.

#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class SelfDestroy : public Component {
public:
    /// Seconds of game time the object lives after the component starts.
    float m_time = 1.0f;

    void onStart() override;

    static void reflect(ClassBuilder<SelfDestroy>& c);
};

}  // namespace triform
