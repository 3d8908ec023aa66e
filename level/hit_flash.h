#pragma once
// HitFlash: an enemy flashes when it is hit. It sits beside the Enemy and watches its health:
// in a frame in which the health is lower than in the frame before, every MeshRenderer of the
// enemy and its children draws in `color` for `seconds` of game time, then in its own colour
// again. A hit during a flash lengthens it.
//
// Decisions of ours:
// - The renderers are the enemy's own from the start; their own colours (an override or none)
//   are read once, at start, and given back at the end of each flash.

#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class Enemy;
class MeshRenderer;

class HitFlash : public Component {
public:
    /// The colour of a flash, RGB 0 to 1.
    Vec3 color{1, 1, 1};
    /// Seconds of game time a flash lasts.
    float seconds = 0.12f;

    void onStart() override;
    void onUpdate() override;

    /// True while the enemy draws in the flash colour.
    bool flashing() const { return flashing_; }

    static void reflect(ClassBuilder<HitFlash>& c);

private:
    void paint(bool flash);

    Ref<Enemy> enemy_;
    std::vector<Ref<MeshRenderer>> renderers_;
    std::vector<Vec3> ownColors_;
    float lastHealth_ = 0;
    double until_ = 0;
    bool flashing_ = false;
};

}  // namespace triform
