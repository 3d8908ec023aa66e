#pragma once
// VideoNotReadyNotice: the short message a rewarded-video button gives when its video has not
// loaded yet, instead of doing nothing. Each scene with such buttons (the menu's level and robot
// selections, the level-fail dialogue) carries one on its canvas. When AdService or the ad
// manager cannot play the video (showRewarded, UserOptToWatchAd or reward with nothing loaded),
// they call show(): the `panel` comes up with kMessage in `message` and goes away by itself
// kSeconds of real time later (a later tap starts the time again). It needs no pause and no tap.

#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"
#include "platform/scene/routine.h"

namespace triform {

class Text;
class World;

class VideoNotReadyNotice : public Component {
public:
    /// The object shown while the notice is up; hidden at start.
    ObjectRef panel;
    /// Its label, given kMessage.
    Ref<Text> message;

    static constexpr std::string_view kMessage =
        "The video is not ready yet. Try again in a moment.";
    /// Seconds of real time the notice stays up.
    static constexpr double kSeconds = 2.5;

    /// Hides the panel.
    void onStart() override;
    /// Puts the notice up (again) for kSeconds.
    void show();

    /// Shows the notice of the loaded scene, if it has one on an active object.
    static void showIn(World& world);

    static void reflect(ClassBuilder<VideoNotReadyNotice>& c);

private:
    Routine hideLater();
    RoutineId hide_;
};

}  // namespace triform
