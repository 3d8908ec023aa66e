#include "menu/loading_blink.h"

#include "platform/scene/registry.h"

#include "platform/scene/scene_object.h"

namespace triform {

void loadingBlink::onWake() {
    startRoutine(LoadingAnim());
}

void loadingBlink::setLabel(bool shown) {
    SceneObject* label = text.get();
    if (!label) return;
    // Walks from the component's own object up to the root, comparing each with the label. On a
    // match both hiding and showing are skipped, and the cycle runs on without visible effect.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (o == label) return;  // hiding it would end this routine
    label->setActive(shown);
}

Routine loadingBlink::LoadingAnim() {
    // Blinks until the screen goes, as if it started itself again at the end.
    for (;;) {
        setLabel(false);
        co_await waitSeconds(kOffTime);
        setLabel(true);
        co_await waitSeconds(kOnTime);
    }
}

void loadingBlink::reflect(ClassBuilder<loadingBlink>& c) {
    c.field("text", &loadingBlink::text);
}

}  // namespace triform
