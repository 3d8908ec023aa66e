/*
 * Keeps the cached volumes and the preference store in step: waking fills the cache, and each
 * change writes both. Playing a sound takes its level from the cache, so waking has to come before
 * the play operations.
 */
#include "audio/sound_manager.h"

#include "platform/scene/registry.h"

#include <sstream>

#include "core/stored_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
void playAt(const Ref<AudioSource>& source, float volume) {
    if (AudioSource* s = source.get()) {
        s->setVolume(volume);
        s->play();
    }
}

// Default stream formatting drops trailing zeros, so 1.0f gives "1".
std::string shortest(float v) {
    std::ostringstream out;
    out << v;  // six significant digits: 0.4f reads "0.4"
    return out.str();
}
}  // namespace

void SoundManager::onWake() {
    musicValue = world().prefs().getFloat(kMusicValueKey, kMusicDefault);
    soundValue = world().prefs().getFloat(kFxValueKey, kFxDefaultSoundManager);
}

void SoundManager::onEnable() {
    logStored();
}

void SoundManager::onDestroy() {
    logStored();
}

// Reads the store rather than the cached fields, so the line shows what would be loaded next; with
// nothing stored, the defaults appear.
void SoundManager::logStored() {
    PreferenceStore& prefs = world().prefs();
    world().log(shortest(prefs.getFloat(kMusicValueKey, kMusicDefault)) + " " +
                shortest(prefs.getFloat(kFxValueKey, kFxDefaultSoundManager)));
}

void SoundManager::musicValueChanged(float v) {
    musicValue = v;
    world().prefs().setFloat(kMusicValueKey, v);
    // One source is re-levelled, chosen by the active scene's name. In any scene but "GamePlay",
    // GamePlayMusic keeps its old level.
    const Ref<AudioSource>& music =
        world().activeSceneName() == kGamePlaySceneName ? GamePlayMusic : MainMenuMusic;
    if (AudioSource* s = music.get()) s->setVolume(v);
}

// ButtonClickSound is left alone here; PlayButtonClickSound sets its level from the cache each
// time.
void SoundManager::soundValueChanged(float v) {
    soundValue = v;
    world().prefs().setFloat(kFxValueKey, v);
}

void SoundManager::PlayMainMenuMusic() {
    playAt(MainMenuMusic, musicValue);
}

void SoundManager::PlayButtonClickSound() {
    playAt(ButtonClickSound, soundValue);
}

void SoundManager::reflect(ClassBuilder<SoundManager>& c) {
    using S = SoundManager;
    c.field("MainMenuMusic", &S::MainMenuMusic)
        .field("GamePlayMusic", &S::GamePlayMusic)
        .field("ButtonClickSound", &S::ButtonClickSound)
        .field("musicValue", &S::musicValue)
        .field("soundValue", &S::soundValue)
        .method("musicValueChanged", &S::musicValueChanged)
        .method("soundValueChanged", &S::soundValueChanged)
        .method("PlayMainMenuMusic", &S::PlayMainMenuMusic)
        .method("PlayButtonClickSound", &S::PlayButtonClickSound);
}

}  // namespace triform
