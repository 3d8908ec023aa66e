/*
 * Fills the global registry with the engine's built-in component types and with the parsers for
 * its asset kinds, so that both can be found by name.
 */
#include "platform/engine_classes.h"

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/asset_parsers.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/render/atmosphere.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace triform {

void registerEngineClasses() {
    Registry& r = Registry::global();
    // The string, not the C++ type name, is what scene files and scenarios use. Renaming a class
    // must leave its string alone, or existing files no longer match.
    r.add<AudioSource>("AudioSource");
    r.add<AudioListener>("AudioListener");
    r.add<Animation>("Animation");
    r.add<Animator>("Animator");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<LineRenderer>("LineRenderer");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<Atmosphere>("Atmosphere");
    r.add<Camera>("Camera");
    r.add<RectTransform>("RectTransform");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<RichText>("RichText");

    // Asset kinds pair a name with a parser function, which is handed over here and not called.
    r.addAssetKind("texture", parseTexture);
    r.addAssetKind("material", parseMaterial);
    r.addAssetKind("audio-clip", parseAudioClip);
    r.addAssetKind("animation-clip", parseAnimationClip);
}

}  // namespace triform
