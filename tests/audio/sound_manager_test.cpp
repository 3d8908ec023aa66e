// The volume keeper and its settings screen: its own effects default, which music a music change
// re-levels in which scene, the stored pair it logs, and the screen's start-up order.

#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_classes.h"
#include "audio/ui_handler.h"
#include "core/stored_keys.h"
#include "platform/ui/slider.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Records what the sliders report, in order.
class SliderLog : public Component {
public:
    // Entries hold only the value, not which slider sent it. Their order can be read because the
    // two default volumes differ.
    std::vector<std::string> calls;
    void moved(float v) { calls.push_back(std::to_string(v)); }
    static void reflect(ClassBuilder<SliderLog>& c) { c.method("moved", &SliderLog::moved); }
};

// The three scenes have the same content and differ only in name, so any difference in behaviour
// comes from the scene name. Each load runs build() again and points the members at the new
// objects; pointers copied before a load must not be used after it.
class VolumeKeeper : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerAudioClasses();
        Registry::global().add<SliderLog>("SliderLog");
    }

    // Only registers the builders. They run at loadScene, so a test can still change withSources
    // or the stored volumes in its first lines.
    void SetUp() override {
        clip_ = std::make_shared<AudioClip>();
        clip_->length = 30.0f;
        for (const char* name : {"Menu", "GamePlay", "Other"})
            w.scenes().add(name, [this](World& world) { build(world); });
    }

    AudioSource& source(World& world, SceneObject& parent, const char* name) {
        auto& s = world.createObject(name, &parent).addComponent<AudioSource>();
        s.clip = clip_;
        s.playOnAwake = false;
        s.volume = 1.0f;
        return s;
    }

    void build(World& world) {
        SceneObject& root = world.createObject("SoundManager");
        keeper = &root.addComponent<SoundManager>();
        menuMusic = &source(world, root, "MainMenuMusic");
        levelMusic = &source(world, root, "GamePlayMusic");
        clickSound = &source(world, root, "ButtonClickSound");
        // The sources exist either way; only the keeper's references are left out. That lets a
        // test check that unassigned sources stayed untouched.
        if (withSources) {
            keeper->MainMenuMusic = menuMusic;
            keeper->GamePlayMusic = levelMusic;
            keeper->ButtonClickSound = clickSound;
        }
        SceneObject& screen = world.createObject("Screen");
        handler = &screen.addComponent<UIHandler>();
        log = &screen.addComponent<SliderLog>();
        musicSlider = &world.createObject("Music", &screen).addComponent<Slider>();
        soundSlider = &world.createObject("Sound", &screen).addComponent<Slider>();
        // Here the sliders report to the log alone, so moving one does not reach the handler.
        // Tests call the handler's method themselves after setting a value.
        musicSlider->onValueChanged.push_back(Binding{AnyRef(log), "moved", {}});
        soundSlider->onValueChanged.push_back(Binding{AnyRef(log), "moved", {}});
        handler->musicSlider = musicSlider;
        handler->soundSlider = soundSlider;
        handler->soundManager = keeper;
    }

    test::GameTestWorld w;
    std::shared_ptr<AudioClip> clip_;
    bool withSources = true;
    SoundManager* keeper = nullptr;
    UIHandler* handler = nullptr;
    SliderLog* log = nullptr;
    AudioSource* menuMusic = nullptr;
    AudioSource* levelMusic = nullptr;
    AudioSource* clickSound = nullptr;
    Slider* musicSlider = nullptr;
    Slider* soundSlider = nullptr;
};

TEST_F(VolumeKeeper, AFreshInstallStartsAtPointFourAndPointEightMusicFirst) {
    w.loadScene("Menu");
    EXPECT_FLOAT_EQ(keeper->musicValue, 0.4f);
    EXPECT_FLOAT_EQ(keeper->soundValue, 0.8f);  // not the cue player's 0.6
    // The values are in to_string form with six decimals, and the exact match also rules out a
    // repeated report.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"0.400000", "0.800000"}));
    EXPECT_TRUE(menuMusic->isPlaying());
    EXPECT_FLOAT_EQ(menuMusic->volume, 0.4f);
    EXPECT_EQ(w.count("log 0.4 0.8"), 1);  // the enable at load
}

TEST_F(VolumeKeeper, AMusicChangeReachesTheLevelMusicOnlyInGamePlay) {
    const struct {
        const char* scene;
        bool levelMusic;
    } cases[] = {{"GamePlay", true}, {"Menu", false}, {"Other", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        w.loadScene(c.scene);
        // Levels are reset after the load because start-up has already set the menu music. With
        // 0.3 sent, "GamePlay" must end with the level music at 0.3 and the menu music at 1.0, and
        // the other two scenes the other way round.
        menuMusic->setVolume(1.0f);
        levelMusic->setVolume(1.0f);
        test::callMethod(*keeper, "musicValueChanged", Value(0.3));
        EXPECT_FLOAT_EQ(w.prefs().getFloat(kMusicValueKey, 0), 0.3f);
        EXPECT_FLOAT_EQ(levelMusic->volume, c.levelMusic ? 0.3f : 1.0f);
        EXPECT_FLOAT_EQ(menuMusic->volume, c.levelMusic ? 1.0f : 0.3f);
    }
}

TEST_F(VolumeKeeper, AnEffectsChangeWaitsForTheNextClick) {
    w.loadScene("Menu");
    test::callMethod(*handler, "ButtonClicked");
    EXPECT_FLOAT_EQ(clickSound->volume, 0.8f);
    // Moves the bar first, since the handler's method takes no argument and has to read the
    // slider. The click source then stays at 0.8 until the next click plays it at 0.25.
    soundSlider->setValue(0.25f);
    test::callMethod(*handler, "SoundSliderValueChanged");
    EXPECT_FLOAT_EQ(w.prefs().getFloat(kFxValueKey, 0), 0.25f);
    EXPECT_FLOAT_EQ(clickSound->volume, 0.8f);
    test::callMethod(*handler, "ButtonClicked");
    EXPECT_FLOAT_EQ(clickSound->volume, 0.25f);
    EXPECT_EQ(clickSound->playCount(), 2);
}

TEST_F(VolumeKeeper, LogsTheStoredPairAtEveryEnableAndAtDestroy) {
    w.prefs().setFloat(kMusicValueKey, 0.5f);
    w.loadScene("Menu");
    w.mark();
    keeper->setEnabled(false);
    // Written to the store while the keeper is disabled and without telling it, so the 0.125 in
    // the log line proves that enabling reads the store afresh.
    w.prefs().setFloat(kFxValueKey, 0.125f);
    keeper->setEnabled(true);
    // The exact match also shows that disabling logs nothing.
    EXPECT_EQ(w.lines(), (std::vector<std::string>{"log 0.5 0.125"}));
    w.mark();
    w.loadScene("Other");
    EXPECT_EQ(w.count("log 0.5 0.125"), 2);  // the old keeper's destroy, the new one's enable
}

TEST_F(VolumeKeeper, UnsetSourcesDoNothing) {
    // Must come before the load, because build() reads it then.
    withSources = false;
    w.loadScene("GamePlay");
    for (const char* m : {"PlayMainMenuMusic", "PlayButtonClickSound"})
        test::callMethod(*keeper, m);
    test::callMethod(*keeper, "musicValueChanged", Value(0.1));
    // The sum is zero only if none of the three was played, so one check covers all of them.
    EXPECT_EQ(menuMusic->playCount() + levelMusic->playCount() + clickSound->playCount(), 0);
    EXPECT_FLOAT_EQ(levelMusic->volume, 1.0f);
}

}  // namespace
}  // namespace triform
