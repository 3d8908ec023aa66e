#pragma once
// UIHandler: connects the sound settings screen's two sliders and its buttons to the scene's
// SoundManager. When the scene starts it puts the music slider, then the effects slider, at the
// keeper's cached volumes, then starts the keeper's menu music.

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"
#include "platform/ui/slider.h"

namespace triform {

class SoundManager;

class UIHandler : public Component {
public:
    // Fields in scene order.
    Ref<Slider> musicSlider;
    Ref<Slider> soundSlider;
    Ref<SoundManager> soundManager;

    /// Passes the music slider's value to the keeper.
    void MusicSliderValueChanged();
    /// Passes the effects slider's value to the keeper.
    void SoundSliderValueChanged();
    /// Plays the keeper's click.
    void ButtonClicked();

    void onStart() override;
    static void reflect(ClassBuilder<UIHandler>& c);
};

}  // namespace triform
