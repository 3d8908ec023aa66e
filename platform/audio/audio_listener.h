#pragma once
// Marks the object that hears the scene (usually the camera). Its enabled flag is the
// listener flag a host honours; the loudness of everything heard is the world's global
// listener volume (World::listenerVolume), not a field of this component.

#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class AudioListener : public Component {
public:
    /// No fields or methods: the component's presence and enabled flag are the whole state.
    static void reflect(ClassBuilder<AudioListener>&) {}
};

}  // namespace triform
