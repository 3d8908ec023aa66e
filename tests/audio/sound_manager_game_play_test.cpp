// The sound-cue player: every cue plays (or stops) its own source at the right volume, the
// volume rules of the sliders, the cut-scene latch, and a scene that leaves sources unset.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_classes.h"
#include "audio/sound_manager_game_play.h"
#include "core/stored_keys.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Every audio-source field of the cue player, in declaration order.
const std::vector<std::string> kSourceFields = {"MainMenuMusic",
                                                "SelectionScreenMusic",
                                                "letterTyping",
                                                "buttonClicked",
                                                "cutScene1",
                                                "levelComplete",
                                                "levelFail",
                                                "coinSound",
                                                "gp",
                                                "heyStop",
                                                "putYourGunDown",
                                                "iWillKillHim",
                                                "putGunDownOrIWillKill",
                                                "helpMe1",
                                                "helpMe2",
                                                "AreaCovered",
                                                "grabTheCash",
                                                "everyOneFreeze",
                                                "kickDoor",
                                                "activeAlarm",
                                                "lockerOpen",
                                                "neckGrab",
                                                "objDialogue",
                                                "ToRobot",
                                                "ToCar",
                                                "TrafficJam"};

// Records the order in which the settings sliders report their values.
class SliderRecorder : public Component {
public:
    // Both sliders append to this one vector, so their relative order can be checked. An entry is
    // the name plus the to_string form: 0.3f is kept as "music 0.300000".
    std::vector<std::string> calls;
    void music(float v) { calls.push_back("music " + std::to_string(v)); }
    void sound(float v) { calls.push_back("sound " + std::to_string(v)); }
    static void reflect(ClassBuilder<SliderRecorder>& c) {
        c.method("music", &SliderRecorder::music).method("sound", &SliderRecorder::sound);
    }
};

// Each test gets its own world, clip and source map. Tests wire a player with build(), drive it by
// method name through call(), and read the effect from the sources, which are looked up by the
// name of the field they were assigned to.
class CuePlayer : public ::testing::Test {
protected:
    // Runs once, before the first test. build() finds the player's fields through the registry,
    // and the slider bindings name the recorder's methods as strings, so both classes must be
    // registered before any object is built.
    static void SetUpTestSuite() {
        registerAudioClasses();
        Registry::global().add<SliderRecorder>("SliderRecorder");
    }

    // One clip serves every source. Its length of 30 leaves a started source room to be partway
    // through when a test looks at its time.
    void SetUp() override {
        clip_ = std::make_shared<AudioClip>();
        clip_->name = "clip";
        clip_->length = 30.0f;
    }

    // Builds the cue player's object with one source per field (or none) into the world; when
    // called inside a scene builder the objects wake with the scene.
    soundManagerGamePlay& build(World& world, bool withSources, bool withSliders = false) {
        // The player goes on the root and each source on a child named after its field, so the
        // object name, the field name and the map key are the same string.
        SceneObject& root = world.createObject("Sounds");
        auto& player = root.addComponent<soundManagerGamePlay>();
        const ClassInfo* info = Registry::global().find("soundManagerGamePlay");
        // A test may build more than once, for example once per loaded scene. Clearing first makes
        // the map hold only the sources of the latest build, and leaves it empty when withSources
        // is false.
        sources_.clear();
        if (withSources) {
            for (const auto& name : kSourceFields) {
                auto& src = world.createObject(name, &root).addComponent<AudioSource>();
                src.clip = clip_;
                // With no play on awake, a source can start only through a cue or a direct play(),
                // which keeps the play counts meaningful.
                src.playOnAwake = false;
                // Full volume is a marker: no test sets a music or effects volume of 1.0, so a
                // source still at 1.0 has not been re-levelled.
                src.volume = 1.0f;
                const FieldInfo* f = info->field(name);
                // EXPECT_NE reports a misspelt or unregistered field but lets the function go on,
                // so the next line needs its own null check.
                EXPECT_NE(f, nullptr) << name;
                // The field's address comes back untyped. The cast holds only while every name in
                // kSourceFields is a Ref<AudioSource> member; listing a field of another type
                // there would write through the wrong type.
                if (f) *static_cast<Ref<AudioSource>*>(f->address(&player)) = &src;
                sources_[name] = Ref<AudioSource>(&src);
            }
        }
        if (withSliders) {
            auto& recorder = world.createObject("Recorder").addComponent<SliderRecorder>();
            recorder_ = &recorder;
            auto& music = world.createObject("MusicBar").addComponent<Slider>();
            auto& sound = world.createObject("SoundBar").addComponent<Slider>();
            // The bars start at 1.0, away from the stored values the slider tests use, so a bar
            // that start-up has set can be told from one it left alone.
            music.value = 1.0f;
            sound.value = 1.0f;
            // The binding finds its target by name, so "music" and "sound" must match the names
            // given in SliderRecorder::reflect.
            music.onValueChanged.push_back(Binding{AnyRef(&recorder), "music", {}});
            sound.onValueChanged.push_back(Binding{AnyRef(&recorder), "sound", {}});
            player.musicBar = &music;
            player.soundBar = &sound;
        }
        return player;
    }

    // Refers to the latest build only. A name that was not built makes at() throw, which fails the
    // test instead of adding an empty entry as operator[] would.
    AudioSource& source(const std::string& name) { return *sources_.at(name); }
    // Returns a copy of the counts, so a snapshot taken before a cue stays unchanged while the cue
    // runs.
    std::map<std::string, int> playCounts() {
        std::map<std::string, int> out;
        for (auto& [name, ref] : sources_) out[name] = ref->playCount();
        return out;
    }
    // Goes by method name, as a scene binding does. Leave arg out for methods without a parameter.
    static void call(soundManagerGamePlay& player, const std::string& method, Value arg = {}) {
        test::callMethod(player, method, arg);
    }

    // Members are destroyed in reverse order, so the map of references and the clip handle go
    // before the world that holds the sources. Keep the world declared first.
    test::GameTestWorld w;
    std::shared_ptr<AudioClip> clip_;
    std::map<std::string, Ref<AudioSource>> sources_;
    // Stays null until a build with withSliders, and then points into the world of that build.
    SliderRecorder* recorder_ = nullptr;
};

TEST_F(CuePlayer, WithNoStoredVolumesUsesItsOwnDefaults) {
    auto& player = build(w.world(), true);
    // No frame runs between the build and these checks, so the player must have taken its defaults
    // while its component was being added.
    EXPECT_FLOAT_EQ(player.musicValue, 0.4f);
    EXPECT_FLOAT_EQ(player.soundValue, 0.6f);  // not the volume keeper's 0.8
    EXPECT_EQ(soundManagerGamePlay::instance.get(), &player);
}

// Decides what a row of the cue table expects: effects and music rows must start their source at
// the effects or music volume, and stop rows must end playback without touching the volume.
enum class Kind { effects, music, stop };

TEST_F(CuePlayer, EveryCuePlaysItsOwnSourceAtItsVolume) {
    // One row per cue: the method, its argument, the one source it may touch, and the kind. A new
    // cue needs a row here; the loop then also proves that it leaves the other sources alone.
    const struct {
        const char* method;
        Value arg;
        const char* source;
        Kind kind;
    } cues[] = {
        {"PlayMainMenuMusic", {}, "MainMenuMusic", Kind::music},
        {"PlaySelectionScreenMusic", {}, "SelectionScreenMusic", Kind::music},
        {"StopMainMenuMusic", {}, "MainMenuMusic", Kind::stop},
        {"StopSelectionScreenMusic", {}, "SelectionScreenMusic", Kind::stop},
        {"playGp", true, "gp", Kind::music},
        {"StopGP", {}, "gp", Kind::stop},
        {"playCutScene1", true, "cutScene1", Kind::effects},
        {"playLetterTypingSound", {}, "letterTyping", Kind::effects},
        {"dialogueBoxSound", {}, "objDialogue", Kind::effects},
        {"playButtonClickedSound", {}, "buttonClicked", Kind::effects},
        {"playLevelComplete", {}, "levelComplete", Kind::effects},
        {"playLevelFail", {}, "levelFail", Kind::effects},
        {"playCoinsIncrementSoundLevelComplete", {}, "coinSound", Kind::effects},
        {"playHeyStop", {}, "heyStop", Kind::effects},
        {"playHelpMe1", {}, "helpMe1", Kind::effects},
        {"playIWillKillHim", {}, "iWillKillHim", Kind::effects},
        {"playIWillKillHimGunDown", {}, "putGunDownOrIWillKill", Kind::effects},
        {"playGunDown", {}, "putYourGunDown", Kind::effects},
        {"playEveryOneFreeze", {}, "everyOneFreeze", Kind::effects},
        {"playGrabTheCash", {}, "grabTheCash", Kind::effects},
        {"playNeckGrabSound", {}, "neckGrab", Kind::effects},
        {"playKickDoor", {}, "kickDoor", Kind::effects},
        {"playActiveAlarm", {}, "activeAlarm", Kind::effects},
        {"playlockerOpen", {}, "lockerOpen", Kind::effects},
        {"TransformToRobot", {}, "ToRobot", Kind::effects},
        {"TransformToCar", {}, "ToCar", Kind::effects},
        {"TrafficJamSound", {}, "TrafficJam", Kind::effects},
    };
    // The two volumes differ, so a music cue that took the effects volume, or the reverse, would
    // fail. They are stored before the build because the player reads them at start-up.
    w.prefs().setFloat(kMusicValueKey, 0.7f);
    w.prefs().setFloat(kFxValueKey, 0.25f);
    auto& player = build(w.world(), true);
    for (const auto& cue : cues) {
        SCOPED_TRACE(cue.method);
        AudioSource& target = source(cue.source);
        // A stop cue needs a running source; on a silent one the isPlaying() check below would
        // pass even if the cue did nothing.
        if (cue.kind == Kind::stop) target.play();
        // Clears the level left by an earlier row. "gp", for instance, has two rows, and the stop
        // row expects the volume to be exactly as set here.
        target.setVolume(1.0f);
        // Taken after the manual play(), so any difference found later comes from the cue itself.
        const auto before = playCounts();

        call(player, cue.method, cue.arg);

        const auto after = playCounts();
        // Sources started by earlier rows may still be playing, so isPlaying() says nothing about
        // this cue. An unchanged play count does.
        for (const auto& [name, count] : after) {
            if (name != cue.source) {
                EXPECT_EQ(count, before.at(name)) << name << " played too";
            }
        }
        if (cue.kind == Kind::stop) {
            EXPECT_FALSE(target.isPlaying());
            EXPECT_FLOAT_EQ(target.volume, 1.0f);
        } else {
            EXPECT_TRUE(target.isPlaying());
            EXPECT_EQ(after.at(cue.source), before.at(cue.source) + 1);
            EXPECT_FLOAT_EQ(target.volume, cue.kind == Kind::music ? 0.7f : 0.25f);
        }
    }
    // The two voice lines no operation plays stayed silent throughout.
    EXPECT_EQ(source("helpMe2").playCount(), 0);
    EXPECT_EQ(source("AreaCovered").playCount(), 0);
}

TEST_F(CuePlayer, CuesWithoutSourcesDoNothing) {
    auto& player = build(w.world(), false);
    for (const auto& m : Registry::global().find("soundManagerGamePlay")->methods()) {
        SCOPED_TRACE(m.name);
        // Bool and Float parameters get a real value; methods without a parameter keep the empty
        // one. Going through the registry means a newly registered method is tried here without
        // editing the test.
        Value arg;
        if (m.arg && m.arg->kind == FieldKind::Bool) arg = true;
        if (m.arg && m.arg->kind == FieldKind::Float) arg = 0.5;
        call(player, m.name, arg);
    }
    // The loop passed only true, so the false branches of the two switchable cues are run here.
    // The cut-scene latch must be set even though there is no source to stop.
    call(player, "playGp", false);
    call(player, "playCutScene1", false);
    EXPECT_TRUE(player.stopCutScene);
}

TEST_F(CuePlayer, TheGameplayMusicPausesAndResumesAtTheCurrentVolume) {
    auto& player = build(w.world(), true);
    call(player, "playGp", true);
    w.frames(30);
    const float position = source("gp").time();
    // Time must have moved on from zero, or a restart could not be told from a resume further
    // down.
    ASSERT_GT(position, 0.0f);

    call(player, "playGp", false);
    EXPECT_TRUE(source("gp").isPaused());
    w.frames(30);
    EXPECT_FLOAT_EQ(source("gp").time(), position);

    call(player, "musicValueChanged", 0.9);  // outside "Level1": gp keeps its volume for now
    EXPECT_FLOAT_EQ(source("gp").volume, 0.4f);
    // Resuming is what applies the new level: gp goes from the default 0.4 to 0.9 here, while its
    // time stays where the pause left it.
    call(player, "playGp", true);
    EXPECT_TRUE(source("gp").isPlaying());
    EXPECT_FLOAT_EQ(source("gp").time(), position);  // resumed, not restarted
    EXPECT_FLOAT_EQ(source("gp").volume, 0.9f);
}

TEST_F(CuePlayer, TheCutSceneLatchStopsItForGood) {
    auto& player = build(w.world(), true);
    call(player, "playCutScene1", true);
    EXPECT_TRUE(source("cutScene1").isPlaying());
    call(player, "playCutScene1", false);
    EXPECT_FALSE(source("cutScene1").isPlaying());
    EXPECT_TRUE(player.stopCutScene);
    call(player, "playCutScene1", true);
    EXPECT_FALSE(source("cutScene1").isPlaying());
    // A count of 1 shows that the second true never started the source at all, rather than
    // starting it and stopping it again.
    EXPECT_EQ(source("cutScene1").playCount(), 1);
}

TEST_F(CuePlayer, FalseFirstLatchesBeforeAnyPlay) {
    auto& player = build(w.world(), true);
    call(player, "playCutScene1", false);
    call(player, "playCutScene1", true);
    EXPECT_EQ(source("cutScene1").playCount(), 0);
}

TEST_F(CuePlayer, AnEffectsChangeReachesEffectsOnTheirNextPlay) {
    auto& player = build(w.world(), true);
    call(player, "playLevelComplete");
    ASSERT_FLOAT_EQ(source("levelComplete").volume, 0.6f);

    call(player, "soundValueChanged", 0.2);
    // The fallback of -1 can't be a volume, so a value that was never stored fails the check.
    EXPECT_FLOAT_EQ(w.prefs().getFloat(kFxValueKey, -1.0f), 0.2f);
    EXPECT_FLOAT_EQ(source("levelComplete").volume, 0.6f);  // the one playing keeps its volume
    // Covers the whole set: levelComplete stays at 0.6 and the sources not yet played stay at 1.0,
    // so none may show 0.2 before its next play.
    for (const auto& name : kSourceFields) EXPECT_NE(source(name).volume, 0.2f) << name;

    call(player, "playButtonClickedSound");
    EXPECT_FLOAT_EQ(source("buttonClicked").volume, 0.2f);
}

TEST_F(CuePlayer, MusicChangesOutsideLevel1ReachTheMenuMusicsOnly) {
    for (const char* scene : {"GamePlay", "Main_Menu"}) {
        SCOPED_TRACE(scene);
        // A separate world per scene name keeps the volume stored in the first pass out of the
        // second.
        test::GameTestWorld fresh;
        soundManagerGamePlay* player = nullptr;
        // The builder runs during loadScene, not here, so it hands the player out through a
        // captured reference. The null check after the load catches a builder that did not run.
        fresh.scenes().add(scene, [&](World& world) { player = &build(world, true); });
        fresh.loadScene(scene);
        ASSERT_NE(player, nullptr);

        call(*player, "musicValueChanged", 0.55);

        EXPECT_FLOAT_EQ(player->musicValue, 0.55f);
        EXPECT_FLOAT_EQ(fresh.prefs().getFloat(kMusicValueKey, -1.0f), 0.55f);
        EXPECT_FLOAT_EQ(source("MainMenuMusic").volume, 0.55f);
        EXPECT_FLOAT_EQ(source("SelectionScreenMusic").volume, 0.55f);
        EXPECT_FLOAT_EQ(source("gp").volume, 1.0f);
    }
}

TEST_F(CuePlayer, MusicChangesInLevel1ReachTheGameplayMusicOnly) {
    soundManagerGamePlay* player = nullptr;
    w.scenes().add("Level1", [&](World& world) { player = &build(world, true); });
    w.loadScene("Level1");
    ASSERT_NE(player, nullptr);

    call(*player, "musicValueChanged", 0.3);

    // The reverse of the other scenes: in "Level1" gp takes the new level at once, and the two
    // menu musics keep the 1.0 they were built with.
    EXPECT_FLOAT_EQ(source("gp").volume, 0.3f);
    EXPECT_FLOAT_EQ(source("MainMenuMusic").volume, 1.0f);
    EXPECT_FLOAT_EQ(source("SelectionScreenMusic").volume, 1.0f);
    EXPECT_FLOAT_EQ(w.prefs().getFloat(kMusicValueKey, -1.0f), 0.3f);
}

TEST_F(CuePlayer, TheMenuSetsItsSlidersMusicFirst) {
    w.prefs().setFloat(kMusicValueKey, 0.3f);
    w.prefs().setFloat(kFxValueKey, 0.7f);
    soundManagerGamePlay* player = nullptr;
    w.scenes().add("Main_Menu", [&](World& world) { player = &build(world, true, true); });
    w.loadScene("Main_Menu");
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->musicBar->value, 0.3f);
    EXPECT_FLOAT_EQ(player->soundBar->value, 0.7f);
    // Comparing the whole vector also proves that each slider reported exactly once, not just that
    // music came before sound.
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"music " + std::to_string(0.3f),
                                                          "sound " + std::to_string(0.7f)}));
}

TEST_F(CuePlayer, OtherScenesLeaveTheSlidersAlone) {
    w.prefs().setFloat(kMusicValueKey, 0.3f);
    soundManagerGamePlay* player = nullptr;
    w.scenes().add("GamePlay", [&](World& world) { player = &build(world, true, true); });
    w.loadScene("GamePlay");
    ASSERT_NE(player, nullptr);
    // The stored 0.3 would show here if start-up had set the bar, so 1.0 together with an empty
    // recorder means neither bar was moved.
    EXPECT_FLOAT_EQ(player->musicBar->value, 1.0f);
    EXPECT_FLOAT_EQ(player->soundBar->value, 1.0f);
    EXPECT_TRUE(recorder_->calls.empty());
}

TEST_F(CuePlayer, ANewSceneMakesAFreshInstance) {
    w.prefs().setFloat(kFxValueKey, 0.5f);
    soundManagerGamePlay* first = nullptr;
    soundManagerGamePlay* second = nullptr;
    w.scenes().add("GamePlay", [&](World& world) { first = &build(world, true); });
    w.scenes().add("Main_Menu", [&](World& world) { second = &build(world, true); });
    w.loadScene("GamePlay");
    // Leaves two marks on the first player: the latch, which lives in the object, and the effects
    // volume, which also goes to the store. Only the second may carry over.
    call(*first, "playCutScene1", false);
    call(*first, "soundValueChanged", 0.1);
    EXPECT_EQ(soundManagerGamePlay::instance.get(), first);

    // The load replaces the scene's objects, so first is not used after this point, and source()
    // now refers to the sources of the second build.
    w.loadScene("Main_Menu");
    EXPECT_EQ(soundManagerGamePlay::instance.get(), second);
    EXPECT_FLOAT_EQ(second->soundValue, 0.1f);  // read again from the store
    EXPECT_FALSE(second->stopCutScene);
    call(*second, "playCutScene1", true);
    EXPECT_TRUE(source("cutScene1").isPlaying());
}

}  // namespace
}  // namespace triform
