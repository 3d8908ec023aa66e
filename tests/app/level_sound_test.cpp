// What a player hears in level 1 and in the menu, measured: the shipped scenes and their
// sound files run headless at 60 frames a second through the whole game, and the AudioMixer
// mixes after every frame as the window host does. The level music is audible, silent while
// paused and back on resume (the level's own pause and resume buttons pressed), a button click
// and a form switch each add a short burst and nothing else, the complete jingle sounds at the
// goal, and a stored music volume of 0 silences the music. The menu plays its music, and Play
// leads to the selection music.
//
// A burst is measured as the difference between two runs that differ only by the press: the
// game is deterministic, so everything else cancels to the sample.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "level/game_play_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/button.h"
#include "tests/support/press_button.h"
#include "tests/support/temp_folder.h"

namespace triform {
namespace {

constexpr int kRate = 44100;
constexpr int kPerFrame = kRate / 60;

struct Heard {
    std::vector<float> left;       // the mixed left channel, kPerFrame samples per frame
    std::vector<std::string> bad;  // messages about bad files
    int toRobotPlays = 0;
    bool musicAtEnd = true;  // the level music still playing at the end
    int completePlays = 0;
};

/// Plays `scene` (GamePlay: `level`) for `frames` frames, calling `at(frame, world)` before
/// each; `storedMusic` at 0 or more is the music volume stored before the game starts.
Heard play(int frames, const std::function<void(int, World&)>& at, float storedMusic = -1,
           const char* scene = "GamePlay", int level = 1) {
    test::TempFolder data;
    GameAppOptions options;
    options.scenesDir = TRIFORM_SCENES_DIR;
    options.dataDir = data.path();
    GameApp app(options);
    World& w = app.world();
    if (storedMusic >= 0) w.prefs().setFloat("MusicValue", storedMusic);
    GameConstatns::currentLevelNumber = level;
    Heard run;
    AudioMixer mixer(
        TRIFORM_SCENES_DIR, [&](std::string_view m) { run.bad.emplace_back(m); }, kRate);
    w.loadScene(scene);
    std::vector<float> block(2 * kPerFrame);
    for (int f = 0; f < frames; ++f) {
        at(f, w);
        app.runFrame(1.0 / 60.0);
        mixer.mix(w, block.data(), kPerFrame);
        for (int k = 0; k < kPerFrame; ++k) run.left.push_back(block[2 * k]);
    }
    auto source = [&w](const char* path) {
        SceneObject* o = w.findByPath(path);
        return o ? o->getComponent<AudioSource>() : nullptr;
    };
    if (AudioSource* s = source("/SoundManager/ToRobot")) run.toRobotPlays = s->playCount();
    if (AudioSource* s = source("/SoundManager/levelComplete")) run.completePlays = s->playCount();
    if (AudioSource* s = source("/SoundManager/gp")) run.musicAtEnd = s->isPlaying();
    return run;
}

/// RMS over frames [from, to).
double rms(const std::vector<float>& s, int from, int to) {
    double sum = 0;
    const auto a = static_cast<std::size_t>(from) * kPerFrame;
    const auto b = std::min(s.size(), static_cast<std::size_t>(to) * kPerFrame);
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

std::vector<float> difference(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> d(a.size());
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) d[i] = a[i] - b[i];
    return d;
}

constexpr int kPauseAt = 240, kResumeAt = 360, kClickAt = 480, kSwapAt = 540, kGoalAt = 600,
              kEnd = 720;

void script(int f, World& w, bool click, bool swap) {
    if (f == kPauseAt) test::pressButton(w, "/Canvas/Pause");
    if (f == kResumeAt) test::pressButton(w, "/Canvas/PauseDialogue/Resume");
    if (click && f == kClickAt) {
        if (auto* s = soundManagerGamePlay::instance.get()) s->playButtonClickedSound();
    }
    if (swap && f == kSwapAt) test::pressButton(w, "/Canvas/SwapButton");
    if (f == kGoalAt) GamePlayManager::LevelComplete.raise();  // what the goal trigger raises
}

TEST(LevelSound, MusicPauseResumeClickAndSwitchAsAPlayerHearsThem) {
    const Heard plain = play(kEnd, [](int f, World& w) { script(f, w, false, false); });
    const Heard pressed = play(kEnd, [](int f, World& w) { script(f, w, true, true); });
    EXPECT_TRUE(plain.bad.empty()) << plain.bad.front();

    EXPECT_GT(rms(plain.left, 30, kPauseAt), 0.02) << "the level music is audible";
    EXPECT_LT(rms(plain.left, kPauseAt + 2, kResumeAt), 1e-6) << "silent while paused";
    EXPECT_GT(rms(plain.left, kResumeAt + 2, kClickAt), 0.02) << "back on resume";

    const std::vector<float> extra = difference(pressed.left, plain.left);
    EXPECT_EQ(rms(extra, 0, kClickAt), 0.0) << "the runs agree until the click";
    EXPECT_GT(rms(extra, kClickAt, kClickAt + 6), 0.01) << "the click adds a burst";
    EXPECT_LT(rms(extra, kClickAt + 14, kSwapAt), 1e-6) << "a short one: over within 0.25 s";
    EXPECT_GT(rms(extra, kSwapAt, kSwapAt + 60), 0.02) << "the switch to the robot sounds";
    EXPECT_EQ(pressed.toRobotPlays, 1);

    // At the goal the music stops and the complete jingle is what is heard.
    EXPECT_FALSE(plain.musicAtEnd);
    EXPECT_EQ(plain.completePlays, 1);
    EXPECT_GT(rms(plain.left, kGoalAt + 2, kGoalAt + 60), 0.02) << "the complete jingle sounds";
}

// Every form hears the level, one listener at a time: the levels that start on foot, the robot
// and the dinosaur reached by the switch, and the jingles at the end. Each row plays a level,
// presses the switch at the given frames, ends the level at `endAt`, and checks at every frame
// that one listener hears, on the object the row names for that part of the run.
TEST(LevelSound, EveryFormHearsTheLevelOneListenerAtATime) {
    struct Part {
        int from, to;      // frames
        const char* ears;  // the object of the listener that hears then
    };
    const struct Row {
        const char* what;
        int level;
        std::vector<int> switches;
        int endAt;
        bool win;
        std::vector<Part> parts;
    } rows[] = {
        {"level 2 on foot, then lost", 2, {}, 240, false, {{1, 240, "RoboCam"}}},
        {"level 8 on foot, then won", 8, {}, 240, true, {{1, 240, "RoboCam"}}},
        {"level 1: robot, dinosaur, then won",
         1,
         {60, 240},
         420,
         true,
         {{1, 60, "Car"}, {150, 240, "RoboCam"}, {260, 420, "RoboCam"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> ears;  // the hearing listener's object, per frame
        const Heard run = play(
            row.endAt + 90,
            [&](int f, World& w) {
                if (f == 0) return;
                const AudioListener* l = AudioListener::current(w);
                ears.push_back(l ? l->object().name() : "");
                for (const int at : row.switches)
                    if (f == at) test::pressButton(w, "/Canvas/SwapButton");
                if (f == row.endAt) {
                    if (row.win)
                        GamePlayManager::LevelComplete.raise();
                    else
                        GamePlayManager::LevelFail.raise();
                }
            },
            -1, "GamePlay", row.level);
        for (int f = 1; f < row.endAt + 90; ++f)
            ASSERT_NE(ears[static_cast<std::size_t>(f - 1)], "") << "no listener at frame " << f;
        for (const Part& p : row.parts) {
            for (int f = p.from; f < p.to; ++f)
                EXPECT_EQ(ears[static_cast<std::size_t>(f - 1)], p.ears) << "frame " << f;
            EXPECT_GT(rms(run.left, p.from + 10, p.to), 0.02)
                << "the music is heard from frame " << p.from;
        }
        EXPECT_GT(rms(run.left, row.endAt + 2, row.endAt + 60), 0.02) << "the jingle is heard";
    }
}

TEST(LevelSound, AStoredMusicVolumeOfZeroSilencesTheMusic) {
    const Heard silent = play(
        120, [](int, World&) {}, 0.0f);
    EXPECT_LT(rms(silent.left, 10, 120), 1e-6);
    const Heard heard = play(
        120, [](int, World&) {}, 1.0f);
    EXPECT_GT(rms(heard.left, 10, 120), 0.05);
}

TEST(MenuSound, TheMenuMusicPlaysAndPlayLeadsToTheSelectionMusic) {
    bool selectionPlaying = false;
    const Heard menu = play(
        240,
        [&](int f, World& w) {
            if (f == 120) test::pressButton(w, "/Canvas/MainMenu/Play");
            if (f == 239) {
                SceneObject* o = w.findByPath("/SoundManager/SelectionScreenMusic");
                selectionPlaying = o && o->getComponent<AudioSource>()->isPlaying();
            }
        },
        -1, "Main_Menu");
    EXPECT_TRUE(menu.bad.empty()) << menu.bad.front();
    EXPECT_GT(rms(menu.left, 10, 120), 0.02) << "the menu music is audible";
    EXPECT_TRUE(selectionPlaying);
    EXPECT_GT(rms(menu.left, 130, 240), 0.02) << "the selection screens have music too";
}

}  // namespace
}  // namespace triform
