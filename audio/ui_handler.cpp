/*
 * Carries values both ways between the sliders and the volume keeper: from keeper to sliders once
 * at start, and from sliders to keeper on each change.
 */
#include "audio/ui_handler.h"

#include "platform/scene/registry.h"

#include "audio/sound_manager.h"

namespace triform {

void UIHandler::onStart() {
    // The keeper fills its volumes when it wakes, so it must have woken before this runs. Without
    // a keeper, the sliders stay untouched.
    SoundManager* keeper = soundManager.get();
    if (!keeper) return;
    if (Slider* s = musicSlider.get()) s->setValue(keeper->musicValue);
    if (Slider* s = soundSlider.get()) s->setValue(keeper->soundValue);
    keeper->PlayMainMenuMusic();
}

void UIHandler::MusicSliderValueChanged() {
    SoundManager* keeper = soundManager.get();
    Slider* s = musicSlider.get();
    // The level is read from the slider itself, so both references are needed; if either is unset,
    // nothing is stored.
    if (keeper && s) keeper->musicValueChanged(s->value);
}

void UIHandler::SoundSliderValueChanged() {
    SoundManager* keeper = soundManager.get();
    Slider* s = soundSlider.get();
    if (keeper && s) keeper->soundValueChanged(s->value);
}

void UIHandler::ButtonClicked() {
    if (SoundManager* keeper = soundManager.get()) keeper->PlayButtonClickSound();
}

void UIHandler::reflect(ClassBuilder<UIHandler>& c) {
    c.field("musicSlider", &UIHandler::musicSlider)
        .field("soundSlider", &UIHandler::soundSlider)
        .field("soundManager", &UIHandler::soundManager)
        .method("MusicSliderValueChanged", &UIHandler::MusicSliderValueChanged)
        .method("SoundSliderValueChanged", &UIHandler::SoundSliderValueChanged)
        .method("ButtonClicked", &UIHandler::ButtonClicked);
}

}  // namespace triform
