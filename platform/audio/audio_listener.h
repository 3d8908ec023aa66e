#pragma once
// Marks the object that hears the scene (usually the camera). Its enabled flag is the
// listener flag a host honours; the loudness of everything heard is the world's global
// listener volume (World::listenerVolume), not a field of this component.
//
// One listener at a time: several may be enabled on active objects (a camera and the car it
// follows, two cameras for the moment a view changes hands), and the one that hears is the
// current one, chosen as the host chooses the camera it draws from: the last enabled
// AudioListener, in scene order, on an object active in the hierarchy.

#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;
class World;

class AudioListener : public Component {
public:
    /// The listener that hears the world now, or nullptr when none is enabled on an active
    /// object. Valid until the end of the frame.
    static AudioListener* current(const World& world);

    /// No fields or methods: the component's presence and enabled flag are the whole state.
    static void reflect(ClassBuilder<AudioListener>&) {}
};

}  // namespace triform
