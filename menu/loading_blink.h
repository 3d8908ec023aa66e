#pragma once
// loadingBlink: the loading screen's label blinks while the gameplay scene loads. When the
// component wakes it starts LoadingAnim, which waits 0.3 s, then 0.6 s, and starts itself again.
//
// Decisions of ours:
// - What the cycle shows: the label is hidden for the 0.3 s and shown for the 0.6 s, so it
//   reads "LOADING..." two thirds of the time and blinks off in between.
// - A `text` that is the component's own object, or one above it, is never hidden: hiding it
//   would end the blink itself.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class loadingBlink : public Component {
public:
    /// The loading label.
    ObjectRef text;

    /// Seconds of game time the label is off, then on.
    static constexpr double kOffTime = 0.3;
    static constexpr double kOnTime = 0.6;

    /// One blink, then a fresh run of itself.
    Routine LoadingAnim();

    void onWake() override;
    static void reflect(ClassBuilder<loadingBlink>& c);

private:
    void setLabel(bool shown);
};

}  // namespace triform
