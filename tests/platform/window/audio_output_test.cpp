// The window's sound, recorded: level 1 plays in the window on a virtual display with SDL's
// disk audio driver writing the device's output to a file, and the file is measured. The
// level music is audible, silent while paused and back on resume, a button click adds a short
// burst (the difference of two recordings that differ only by it), and a stored music volume of 0
// silences the music. The recording also equals, sample for sample, what a mixer of our own hears
// of the same frames.
//
// A software renderer draws slower than real time, so the run is queued on a held device and
// played out at the end (AudioOutput::hold); the recording then starts with the silence the
// held device played, which the comparison skips.

#include "platform/window/audio_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/button.h"
#include "platform/window/window_host.h"
#include "tests/support/press_button.h"
#include "tests/support/temp_folder.h"

namespace triform {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kPerFrame = kRate / 60;

struct Recording {
    std::vector<float> device;     // left channel of the disk driver's file, lead-in skipped
    std::vector<float> reference;  // left channel of our own mixer over the same frames
    std::vector<float> raw;        // the whole file's left channel
    std::vector<std::string> bad;
};

/// Plays level 1 in a window for `frames` frames, calling `at(frame, world)` before each.
Recording record(int frames, const std::function<void(int, World&)>& at, float storedMusic = -1) {
    test::TempFolder data;
    const fs::path file = data / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Recording rec;
    {
        GameAppOptions o;
        o.scenesDir = fs::path(TRIFORM_SOURCE_DIR) / "scenes";
        o.dataDir = data.path();
        GameApp app(o);
        World& w = app.world();
        if (storedMusic >= 0) w.prefs().setFloat("MusicValue", storedMusic);
        WindowOptions wo;
        wo.width = 640;
        wo.height = 360;
        wo.scenesDir = o.scenesDir;
        wo.fixedFrameSeconds = 1.0 / 60.0;
        wo.pauseOnFocusLoss = false;
        wo.controlsHint = false;
        std::string error;
        std::unique_ptr<WindowHost> host = WindowHost::open(w, wo, error);
        if (!host) {
            ADD_FAILURE() << error;
            return rec;
        }
        AudioOutputOptions ao;
        ao.scenesDir = o.scenesDir;
        ao.log = [&rec](std::string_view m) { rec.bad.emplace_back(m); };
        ao.exactTiming = true;
        ao.muteWithoutFocus = false;  // a virtual display's focus is nobody's
        std::unique_ptr<AudioOutput> out = AudioOutput::open(ao, error);
        if (!out) {
            ADD_FAILURE() << error;
            return rec;
        }
        AudioOutput& output = *out;
        output.hold(true);
        host->addPart(std::move(out));

        AudioMixer reference(o.scenesDir, nullptr, kRate);
        std::vector<float> block(2 * kPerFrame);
        GameConstatns::currentLevelNumber = 1;
        w.loadScene("GamePlay");
        for (int f = 0; f < frames; ++f) {
            at(f, w);
            host->frame();
            reference.mix(w, block.data(), kPerFrame);
            for (int k = 0; k < kPerFrame; ++k) rec.reference.push_back(block[2 * k]);
        }
        output.hold(false);
        output.drain(60);
    }  // the host closes the device; the driver's file is complete
    std::ifstream in(file, std::ios::binary);
    std::vector<float> stereo;
    float pair[2];
    while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) stereo.push_back(pair[0]);
    // Skip the held device's silence up to where the reference's first sound falls.
    std::size_t firstSound = 0;
    while (firstSound < rec.reference.size() && rec.reference[firstSound] == 0) ++firstSound;
    std::size_t start = 0;
    while (start < stereo.size() && stereo[start] == 0) ++start;
    if (start >= firstSound) start -= firstSound;
    rec.raw = stereo;
    rec.device.assign(stereo.begin() + static_cast<std::ptrdiff_t>(std::min(start, stereo.size())),
                      stereo.end());
    return rec;
}

double rms(const std::vector<float>& s, int from, int to) {
    double sum = 0;
    const auto a = static_cast<std::size_t>(from) * kPerFrame;
    const auto b = std::min(s.size(), static_cast<std::size_t>(to) * kPerFrame);
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

constexpr int kPauseAt = 120, kResumeAt = 180, kClickAt = 240, kEnd = 300;

// The level's own pause and resume buttons, and a click of a button that plays the click cue.
void script(int f, World& w, bool click) {
    if (f == kPauseAt) test::pressButton(w, "/Canvas/Pause");
    if (f == kResumeAt) test::pressButton(w, "/Canvas/PauseDialogue/Resume");
    if (click && f == kClickAt) {
        if (auto* s = soundManagerGamePlay::instance.get()) s->playButtonClickedSound();
    }
}

TEST(WindowSound, ALevelRunRecordedFromTheDevice) {
    const Recording rec = record(kEnd, [](int f, World& w) { script(f, w, true); });
    const Recording plain = record(kEnd, [](int f, World& w) { script(f, w, false); });
    ASSERT_GE(rec.device.size(), rec.reference.size()) << "the device played less than queued";
    EXPECT_TRUE(rec.bad.empty()) << rec.bad.front();
    double worst = 0;
    for (std::size_t i = 0; i < rec.reference.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(rec.device[i] - rec.reference[i])));
    EXPECT_LT(worst, 1e-6) << "the device plays what the mixer made";

    const double music = rms(rec.device, 30, kPauseAt);
    EXPECT_GT(music, 0.02) << "the level music is audible";
    EXPECT_LT(rms(rec.device, kPauseAt + 2, kResumeAt), 1e-6) << "silent while paused";
    EXPECT_GT(rms(rec.device, kResumeAt + 2, kClickAt), 0.02) << "back on resume";
    // The click is what the run with it has beyond the same run without it.
    ASSERT_GE(plain.device.size(), plain.reference.size());
    std::vector<float> extra(rec.reference.size());
    for (std::size_t i = 0; i < extra.size(); ++i) extra[i] = rec.device[i] - plain.device[i];
    EXPECT_EQ(rms(extra, 0, kClickAt), 0.0) << "the recordings agree until the click";
    EXPECT_GT(rms(extra, kClickAt, kClickAt + 6), 0.01) << "the click adds a burst";
    EXPECT_LT(rms(extra, kClickAt + 14, kEnd), 1e-6) << "a short one: over within 0.25 s";
}

TEST(WindowSound, AMusicVolumeOfZeroIsSilentOnTheDevice) {
    const Recording rec = record(
        90, [](int, World&) {}, 0.0f);
    ASSERT_GE(rec.raw.size(), rec.reference.size()) << "the device played less than queued";
    EXPECT_LT(rms(rec.raw, 0, static_cast<int>(rec.raw.size() / kPerFrame)), 1e-6);
    const Recording heard = record(
        90, [](int, World&) {}, 1.0f);
    EXPECT_GT(rms(heard.device, 10, 90), 0.05) << "the same run at full music volume is heard";
}

}  // namespace
}  // namespace triform
