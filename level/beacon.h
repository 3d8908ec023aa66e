#pragma once
// Beacon: a tall glowing column over a goal or a hand-over stop, so that the way on shows from
// anywhere in the level, through the fog (its MeshRenderers glow). It stands over its target in
// the scene data; each frame it lights while the target is there to be reached: active in the
// hierarchy, with its goal marker (the target's own MeshRenderer, when it has one) still shown,
// so it goes out the moment a goal takes the player and while a stop waits for its turn in a
// route. Lit or not, it only switches the MeshRenderers on its object and below.
//
// The column stands from `base` to `top` units above the beacon's origin (the goal's floor), so
// a vehicle at the goal drives under it, not into it.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class Beacon : public Component {
public:
    /// The goal trigger or stop the beacon marks.
    ObjectRef target;
    /// Units above the origin where the column starts and ends.
    float base = 8.0f;
    float top = 88.0f;

    /// True while the target is there to be reached (see the header).
    bool lit() const { return lit_; }

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Beacon>& c);

private:
    void light(bool on);

    bool lit_ = true;  // the renderers' state as the scene gives them
};

}  // namespace triform
