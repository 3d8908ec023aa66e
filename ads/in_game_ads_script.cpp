/*
 * Cycles through tile templates with a coroutine. onEnable shows the first tile itself and then
 * starts rotate, which waits before each further showNext. The two share counter for the position
 * and CallCheck as the stop signal.
 */
#include "ads/in_game_ads_script.h"

#include "platform/scene/registry.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"

namespace triform {

void InGameAdsScript::onEnable() {
    CallCheck = true;
    counter = 0;
    if (Ads.empty()) return;
    showNext();
    // A rotation left over from an earlier enable would run beside the new one.
    stopRoutine(routine_);
    routine_ = startRoutine(rotate());
}

// Only clears the flag; rotate sees it when its current wait ends, which can be up to 10 s later.
void InGameAdsScript::onDisable() {
    CallCheck = false;
}

void InGameAdsScript::showNext() {
    // The index is taken and counter advanced before the checks, so an empty entry still uses up
    // its turn.
    const std::size_t index = static_cast<std::size_t>(counter);
    counter += 1;
    if (index >= Ads.size()) return;
    SceneObject* original = Ads[index].get();
    if (!original) return;
    SceneObject* parent = ParentOfAds.get();
    SceneObject& copy = world().instantiate(*original, original->transform().position(),
                                            original->transform().rotation(), parent);
    copy.transform().setLocalPosition(NewPosition);
    copy.transform().setLocalScale(Vec3::one());
    if (auto* rect = copy.getComponent<RectTransform>()) rect->position = NewPosition;
    copy.setActive(true);
    world().destroy(copy, kLifetime);
}

Routine InGameAdsScript::rotate() {
    while (true) {
        // With three templates, showing index 2 leaves counter at 3, which wraps to 0 here before
        // the next wait.
        if (counter < 0 || static_cast<std::size_t>(counter) >= Ads.size()) counter = 0;
        co_await waitSeconds(kInterval);
        if (!CallCheck) co_return;
        showNext();
    }
}

void InGameAdsScript::reflect(ClassBuilder<InGameAdsScript>& c) {
    c.field("ParentOfAds", &InGameAdsScript::ParentOfAds)
        .field("Ads", &InGameAdsScript::Ads)
        .field("NewPosition", &InGameAdsScript::NewPosition)
        .field("counter", &InGameAdsScript::counter)
        .field("CallCheck", &InGameAdsScript::CallCheck);
}

}  // namespace triform
