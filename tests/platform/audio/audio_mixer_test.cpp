// AudioMixer: a world of sources with clips of known content is mixed frame by frame at 60
// frames a second, and the buffer is measured: levels follow volume, listener and the mute
// inputs; pause, resume, restart, stop, loop and pitch follow the sources; streamed music
// sounds the same as music decoded whole; bad files are silence with one message each.

#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/scene/world.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/encode.h"

namespace triform {
namespace {

using test::TempFolder;

constexpr int kRate = 44100;
// 44100 divides by 60 without a remainder, so 60 mixed blocks are exactly one second and the frame
// numbers in the tests do not drift from the clips.
constexpr int kPerFrame = kRate / 60;  // 735 frames of sound per game frame
constexpr double kTau = 6.283185307179586;

// Writes a sine clip whose amplitude is `amplitudes[i]` in the i-th equal part.
void writeTone(const std::filesystem::path& file, double seconds, double hz,
               std::vector<float> amplitudes) {
    // The clips have half the mixer's rate, so every test also goes through its rate conversion.
    assetgen::Buffer b(22050, seconds);
    // Whole-number division may leave a few samples over; the clamp on the index below gives them
    // to the last part instead of reading past the amplitudes.
    const std::size_t part = b.size() / amplitudes.size();
    for (std::size_t i = 0; i < b.size(); ++i)
        b.samples()[i] = amplitudes[std::min(i / part, amplitudes.size() - 1)] *
                         static_cast<float>(std::sin(kTau * hz * static_cast<double>(i) / 22050.0));
    std::string error;
    ASSERT_TRUE(assetgen::writeOgg(b, 0.4f, file, error)) << error;
}

// Each test gets a fresh fixture, and so its own folder, world, mixer and log.
class AudioMixerTest : public ::testing::Test {
protected:
    AudioMixerTest() {
        // At 22050 samples a second, 441 Hz takes 50 samples a cycle, and exactly 441 cycles fit
        // the second. The wave therefore meets itself smoothly when the clip loops.
        writeTone(dir / "tone.ogg", 1.0, 441, {0.5f});
        writeTone(dir / "steps.ogg", 1.0, 441, {0.2f, 0.8f});
        writeTone(dir / "long.ogg", 3.0, 300, {0.3f, 0.6f, 0.9f});
        TempFolder::write(dir / "noise.ogg", "this is not a sound file");
    }

    std::shared_ptr<AudioClip> clip(const std::string& file, float length) {
        auto c = std::make_shared<AudioClip>();
        // The name is the file name up to its first dot, so "tone.ogg" becomes "tone". The logged
        // messages quote it.
        c->name = file.substr(0, file.find('.'));
        c->file = file;
        // The declared length is the caller's and is not compared with the file here, which lets a
        // test declare 3 s for a file of 1 s.
        c->length = length;
        return c;
    }

    AudioSource& source(const std::string& file, float length = 1.0f, bool loop = false) {
        // The source is fully set up before the build ends, and playOnAwake is off so that sound
        // starts only when a test calls play(). The world owns the source; the reference is good
        // until its object is destroyed.
        world.beginBuild();
        auto& s = world.createObject("Speaker").addComponent<AudioSource>();
        s.clip = clip(file, length);
        s.playOnAwake = false;
        s.loop = loop;
        world.endBuild();
        return s;
    }

    /// Runs `n` game frames, mixing after each as a host does; returns the left channel.
    std::vector<float> run(int n, AudioMixer* other = nullptr,
                           std::vector<float>* otherOut = nullptr) {
        std::vector<float> left, block(2 * kPerFrame);
        for (int i = 0; i < n; ++i) {
            // The world steps first, so the mix sees the sources as that frame left them. Calls
            // such as pause() or stop() made between two runs are first heard in the next run's
            // first block.
            world.runFrame(1.0 / 60.0);
            mixer.mix(world, block.data(), kPerFrame);
            // The block holds left and right samples in turn, so the left channel is at the even
            // places.
            for (int k = 0; k < kPerFrame; ++k) left.push_back(block[2 * k]);
            // A second mixer hears the same world at the same moment, which lets the two outputs
            // be compared sample by sample. The block is reused because the left channel has
            // already been copied out; otherOut must be given along with other.
            if (other) {
                other->mix(world, block.data(), kPerFrame);
                for (int k = 0; k < kPerFrame; ++k) otherOut->push_back(block[2 * k]);
            }
        }
        return left;
    }

    /// The sine amplitude heard over game frames [from, to) of `s` (RMS x sqrt 2).
    static double level(const std::vector<float>& s, int from, int to) {
        // A sine of amplitude A has a mean square of A²/2, so doubling before the root gives A
        // back: 0.5 has a mean square of 0.125, doubled 0.25, root 0.5. An empty range, or one
        // past the end, yields 0, so a test for silence must keep its range inside the run.
        double sum = 0;
        const std::size_t a = static_cast<std::size_t>(from) * kPerFrame;
        const std::size_t b = std::min(s.size(), static_cast<std::size_t>(to) * kPerFrame);
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
        return b > a ? std::sqrt(2.0 * sum / static_cast<double>(b - a)) : 0.0;
    }

    TempFolder dir;
    World world;
    std::vector<std::string> logged;
    // Declared last because it is built from the folder's path and its callback writes to the log.
    // Members are destroyed in reverse order, so the mixer goes before both.
    AudioMixer mixer{dir.path(), [this](std::string_view l) { logged.emplace_back(l); }, kRate};
};

TEST_F(AudioMixerTest, LevelFollowsVolumeListenerAndTheMuteInputs) {
    struct Case {
        float volume, listener;
        bool focused, adCovering;
        double heard;  // x the clip's 0.5
    };
    // The expected factor is volume times listener volume, or 0 when focus is lost or an ad covers
    // the game. The last case gives 0.8 x 0.5 = 0.4, heard as an amplitude of 0.2.
    const Case cases[] = {{1, 1, true, false, 1},        {0.5f, 1, true, false, 0.5},
                          {1, 0.25f, true, false, 0.25}, {0, 1, true, false, 0},
                          {1, 1, false, false, 0},       {1, 1, true, true, 0},
                          {0.8f, 0.5f, true, false, 0.4}};
    for (const Case& c : cases) {
        AudioSource& s = source("tone.ogg", 1.0f, true);
        s.volume = c.volume;
        world.setListenerVolume(c.listener);
        mixer.setFocused(c.focused);
        mixer.setAdCovering(c.adCovering);
        s.play();
        const std::vector<float> out = run(30);
        EXPECT_NEAR(level(out, 5, 30), 0.5 * c.heard, 0.02)
            << "volume " << c.volume << " listener " << c.listener << " focused " << c.focused
            << " ad " << c.adCovering;
        s.stop();
        // One more mix lets the mixer act on the stop before the next case adds another source to
        // the same world.
        run(1);
    }
}

TEST_F(AudioMixerTest, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
    AudioSource& s = source("steps.ogg");  // 0.2 for half a second, then 0.8
    s.play();
    EXPECT_NEAR(level(run(15), 2, 15), 0.2, 0.02);  // a quarter second in
    s.pause();
    EXPECT_EQ(level(run(30), 1, 30), 0.0) << "paused is silent";
    EXPECT_EQ(mixer.voiceCount(), 1) << "a paused sound keeps its voice";
    s.play();
    // The quiet half lasts 30 game frames and 15 were played before the pause, so the loud half is
    // due 15 frames after resuming. A restart from the beginning would still be quiet in frames 18
    // to 30.
    const std::vector<float> resumed = run(30);
    EXPECT_NEAR(level(resumed, 1, 12), 0.2, 0.02) << "resumes in the quiet half";
    EXPECT_NEAR(level(resumed, 18, 30), 0.8, 0.04) << "and reaches the loud half on time";
}

TEST_F(AudioMixerTest, ALoopDeclaredLongerThanItsFileResumesWhereTheFileWrapsTo) {
    AudioSource& s = source("steps.ogg", 3.0f, true);  // the file lasts 1 s
    s.play();
    // At 1.25 s the source is within its declared 3 s but past the file's end. Resuming has to
    // wrap that to 0.25 s in the file, leaving 15 quiet frames before the loud half.
    run(75);  // 1.25 s: a quarter into the file's second time round
    s.pause();
    run(5);
    s.play();
    const std::vector<float> resumed = run(30);
    EXPECT_NEAR(level(resumed, 1, 12), 0.2, 0.02);
    EXPECT_NEAR(level(resumed, 18, 30), 0.8, 0.04);
}

TEST_F(AudioMixerTest, PlayingAgainRestartsFromTheBeginning) {
    AudioSource& s = source("steps.ogg");
    s.play();
    EXPECT_NEAR(level(run(45), 35, 45), 0.8, 0.04);
    // After 45 frames the sound is at 0.75 s, in the loud half. play() on a sound that is playing
    // goes back to the start, whereas after pause() it carries on.
    s.play();
    EXPECT_NEAR(level(run(20), 2, 20), 0.2, 0.02);
}

TEST_F(AudioMixerTest, AOneShotEndsALoopWrapsAndStopSilencesAtOnce) {
    AudioSource& once = source("tone.ogg");
    once.play();
    // The one-second clip ends at frame 60, and the two windows below stay a couple of frames
    // clear of that edge.
    const std::vector<float> a = run(80);
    EXPECT_NEAR(level(a, 40, 58), 0.5, 0.02);
    EXPECT_EQ(level(a, 62, 80), 0.0) << "a one-shot ends with its clip";
    EXPECT_EQ(mixer.voiceCount(), 0) << "and its source stopped by itself";

    AudioSource& looped = source("tone.ogg", 1.0f, true);
    looped.play();
    // 150 frames are 2.5 s, so the window takes in the joins at frames 60 and 120; a long gap at
    // either would pull the level down.
    EXPECT_NEAR(level(run(150), 55, 150), 0.5, 0.02) << "a loop goes on past its end";
    looped.stop();
    EXPECT_EQ(level(run(10), 1, 10), 0.0);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

TEST_F(AudioMixerTest, PitchRaisesTheToneAndShortensTheClip) {
    AudioSource& s = source("tone.ogg");
    s.pitch = 2.0f;
    s.play();
    const std::vector<float> out = run(40);
    int crossings = 0;
    // Starts one sample into the window because each step looks back at the sample before it.
    for (std::size_t i = 5 * kPerFrame + 1; i < 25 * kPerFrame; ++i)
        crossings += (out[i - 1] < 0) != (out[i] < 0);
    // A sine crosses zero twice a cycle and the window lasts 20 frames, a third of a second. At
    // 882 Hz that makes about 588 crossings, and 588 / 2 / (1/3) = 882.
    const double hz = crossings / 2.0 / (20.0 / 60.0);
    EXPECT_NEAR(hz, 882, 15);
    EXPECT_NEAR(level(out, 5, 28), 0.5, 0.03);
    EXPECT_EQ(level(out, 32, 40), 0.0) << "twice as fast, the one-second clip is over at 0.5 s";
    EXPECT_FALSE(s.isPlaying()) << "the source's own clock agrees";
}

TEST_F(AudioMixerTest, StreamedMusicSoundsTheSameAsMusicDecodedWhole) {
    AudioMixer whole(dir.path(), nullptr, kRate);
    // The limit decides how the 3 s clip is played: with 10 s it is decoded whole, with 1 s it is
    // streamed. The stream counts below confirm that the two mixers really took different ways.
    whole.setStreamSeconds(10);
    mixer.setStreamSeconds(1);
    AudioSource& music = source("long.ogg", 3.0f, true);
    music.play();
    std::vector<float> decoded;
    // Four seconds go past the loop's end at frame 180. Frames 130 to 170 lie in the loud last
    // second, and 190 to 230 in the first second played again.
    const std::vector<float> streamed = run(60 * 4, &whole, &decoded);  // past the loop's end
    EXPECT_EQ(mixer.streamCount(), 1);
    EXPECT_EQ(whole.streamCount(), 0);
    ASSERT_EQ(streamed.size(), decoded.size());
    double worst = 0;
    for (std::size_t i = 0; i < streamed.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(streamed[i] - decoded[i])));
    EXPECT_LT(worst, 1e-5);
    EXPECT_NEAR(level(streamed, 130, 170), 0.9, 0.05) << "the loud last second";
    EXPECT_NEAR(level(streamed, 190, 230), 0.3, 0.03) << "and round again to the quiet first";
    music.stop();
    // The mixer learns of the stop at its next mix, so the stream is still open until a frame has
    // run.
    run(1);
    EXPECT_EQ(mixer.streamCount(), 0) << "a stopped stream closes its file";
}

TEST_F(AudioMixerTest, TimeScaleZeroHoldsTheSoundAndOneLetsItGoOn) {
    AudioSource& s = source("steps.ogg");
    s.play();
    run(20);
    // 20 of the 30 quiet frames have been played. If the sound ran on through the 60 held frames,
    // the one-second clip would be over; held in place, it has 10 quiet frames left before the
    // loud half.
    world.time().setTimeScale(0);
    EXPECT_EQ(level(run(60), 1, 60), 0.0);
    world.time().setTimeScale(1);
    const std::vector<float> after = run(30);
    EXPECT_NEAR(level(after, 1, 8), 0.2, 0.03) << "goes on in the quiet half where it stood";
    EXPECT_NEAR(level(after, 14, 30), 0.8, 0.05);
}

TEST_F(AudioMixerTest, ListenersSwitchedOffHearNothing) {
    world.beginBuild();
    // The other tests have no listener component and still hear their sources, so it is a listener
    // that is present but switched off that silences the world.
    auto& listener = world.createObject("Camera").addComponent<AudioListener>();
    world.endBuild();
    AudioSource& s = source("tone.ogg", 1.0f, true);
    s.play();
    EXPECT_NEAR(level(run(10), 2, 10), 0.5, 0.02);
    listener.setEnabled(false);
    EXPECT_EQ(level(run(10), 1, 10), 0.0);
}

TEST_F(AudioMixerTest, MissingAndDamagedClipsAreSilenceWithOneMessageEach) {
    source("missing.ogg").play();
    source("noise.ogg").play();
    AudioSource& good = source("tone.ogg", 1.0f, true);
    good.play();
    EXPECT_NEAR(level(run(20), 2, 20), 0.5, 0.02) << "the good clip plays on beside them";
    // Each bad source is tried again on every play; the message comes once per file.
    for (AudioSource* s : world.componentsOf<AudioSource>(true))
        if (s != &good) s->play();
    run(5);
    // The count is asserted before the entries are read, as a shorter log would be indexed past
    // its end. The messages come in the order the sources were played.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "audio clip \"missing\": missing.ogg is missing; it plays as silence");
    EXPECT_EQ(logged[1],
              "audio clip \"noise\": noise.ogg is not an Ogg Vorbis file; it plays as silence");
}

// A header rate of 2^31 once read as a negative step and sent the mixer backwards out of its
// buffer; rates outside 8 to 192 kHz are now silence, with one message, like a damaged file.
TEST_F(AudioMixerTest, AClipWithAnUnplayableRateIsSilenceWithOneMessage) {
    std::ifstream in(dir / "tone.ogg", std::ios::binary);
    const std::string ogg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // 2^31 is the first value that turns negative as a signed 32-bit number, the next is the
    // largest that stays positive, and the third would be -1. 4000 is an ordinary number just too
    // low for the range.
    const std::uint32_t rates[] = {1u << 31, 0x7fffffffu, 0xffffffffu, 4000};
    for (const std::uint32_t rate : rates) {
        SCOPED_TRACE(rate);
        // Each rate gets a file of its own, because a message is given once per file and a shared
        // name would silence the later ones.
        const std::string file = "rate" + std::to_string(rate) + ".ogg";
        TempFolder::write(dir / file, test::oggWithRate(ogg, rate));
        logged.clear();
        AudioSource& s = source(file, 1.0f, true);
        s.play();
        // Measured from frame 0, so not even the first block may carry sound.
        EXPECT_EQ(level(run(10), 0, 10), 0.0);
        s.play();
        run(2);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("declares a sample rate of " + std::to_string(rate) + " Hz"),
                  std::string::npos)
            << logged[0];
        EXPECT_NE(logged[0].find("; it plays as silence"), std::string::npos) << logged[0];
        // Removes the source so that it takes no part in the next rate's run.
        world.destroy(s.object());
    }
}

TEST_F(AudioMixerTest, ADestroyedSourceEndsItsSound) {
    AudioSource& s = source("tone.ogg", 1.0f, true);
    s.play();
    run(5);
    world.destroy(s.object());
    // No stop() is called: destroying the object alone must end a loop that would otherwise go on
    // for ever, and free its voice.
    EXPECT_EQ(level(run(10), 2, 10), 0.0);
    EXPECT_EQ(mixer.voiceCount(), 0);
}

}  // namespace
}  // namespace triform
