#pragma once
// A level's sky and air: the colours of the sky at the horizon and overhead, and how thick the
// fog is. Headless: state only. The 3D view takes the first enabled one on an active object
// (a level's own, as only the level being played is active); without one it draws the
// built-in clear day.

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class Atmosphere : public Component {
public:
    /// The sky's colour at the horizon (RGB, 0 to 1), which the fog takes too.
    Vec3 horizon{0.78f, 0.86f, 0.94f};
    /// The sky's colour overhead.
    Vec3 zenith{0.30f, 0.52f, 0.86f};
    /// Metres at which the fog has taken half of a surface's colour (above 0).
    float fogHalfDistance = 220.0f;

    static void reflect(ClassBuilder<Atmosphere>& c);
};

}  // namespace triform
