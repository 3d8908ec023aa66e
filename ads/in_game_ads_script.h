#pragma once
// InGameAdsScript: the house-ad rotation. While enabled it shows copies of the tile templates
// in `Ads`, in array order, one every 10 s of game time: each copy is placed under
// `ParentOfAds` at local position `NewPosition` with scale 1, shown, and removed 9 s later,
// so a tile is up for 9 s and a gap of 1 s follows. Enabling it again starts over with the
// first template; disabling it lets the pending wait end without showing another tile.
// The waits are game time: the rotation stands still while the game is paused.
//
// Decisions of ours:
// - A tile that is a widget gets `NewPosition` as its RectTransform position as well, since
//   that is where a widget is drawn.
// - An empty template entry (a missing object) shows nothing in its turn; the rotation goes on.
// - A copy already up when the component is disabled stays until its own 9 s are over.

#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class InGameAdsScript : public Component {
public:
    /// The panel under which each shown tile is placed.
    ObjectRef ParentOfAds;
    /// The tile templates, shown in array order (kept hidden in the scene).
    std::vector<ObjectRef> Ads;
    /// Local position given to each shown tile.
    Vec3 NewPosition;
    /// Index of the next template to show.
    int counter = 0;
    /// True while the component is enabled.
    bool CallCheck = false;

    /// Seconds of game time between two tiles, and how long a tile stays.
    static constexpr double kInterval = 10;
    static constexpr double kLifetime = 9;

    /// Shows the first tile and starts the rotation.
    void onEnable() override;
    /// Lets the rotation end at its next step.
    void onDisable() override;

    static void reflect(ClassBuilder<InGameAdsScript>& c);

private:
    /// Shows the template at `counter`, counts on and schedules the copy's removal.
    void showNext();
    Routine rotate();

    RoutineId routine_;
};

}  // namespace triform
