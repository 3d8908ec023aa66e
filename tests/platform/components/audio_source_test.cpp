// AudioSource: plays counted, the clip's end in game time, pause and resume, time scale, and
// the rules for disabled sources and copies.

#include "platform/audio/audio_source.h"

#include <functional>

#include "component_fixture.h"

namespace triform::testing {
namespace {

// Clips of known length are played through an AudioSource, and its state, play count and position
// are checked after a set number of frames. The playback table runs scripts of steps, each on a
// world of its own; the other tests use the fixture's world, mostly with sources from makeSource.
// Positions follow from game time: at time scale 1 and pitch 1, a 1 s clip lasts 60 frames.
std::shared_ptr<const AudioClip> clipOf(float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = "beep";
    c->length = length;
    return c;
}

class AudioSourceTest : public ComponentTest {
protected:
    /// A source on its own object, built as a scene would build it (fields set before wake).
    AudioSource& makeSource(float clipLength, bool playOnAwake = false, bool loop = false) {
        // The fields have to be set before endBuild, because playOnAwake takes effect as the
        // source wakes: its test expects the sound to be playing when makeSource returns, before a
        // frame has run.
        world.beginBuild();
        auto& s = world.createObject("Speaker").addComponent<AudioSource>();
        s.clip = clipOf(clipLength);
        s.playOnAwake = playOnAwake;
        s.loop = loop;
        world.endBuild();
        return s;
    }
};

// Each case plays a 1 s clip at 60 frames a second through a script of steps.
struct Step {
    enum Kind { Play, Pause, Stop, Frames, TimeScale } kind;
    double amount = 0;  // frames to run, or the time scale
};

// The expected state is read once, after the last step. A paused source does not count as playing,
// so playing and paused are never both true in the table.
struct PlaybackCase {
    const char* name;
    bool loop;
    std::vector<Step> steps;
    bool playing, paused;
    // Counts the play calls that took effect, including one that resumes after a pause. A loop
    // that wraps around adds nothing: 150 frames still give 1.
    int plays;
    // Goes back to 0 when the clip ends or is stopped, but keeps its value during a pause.
    float time;  // seconds into the clip
};

TEST_F(AudioSourceTest, PlaybackFollowsGameTime) {
    using S = Step;
    // Some of the sums: the loop runs 150 / 60 = 2.5 s and so stands at 0.5. The resumed play has
    // 18 + 12 frames behind it, 0.5 s, as the 120 paused frames add nothing. At half speed, 90
    // frames make 0.75 s.
    const PlaybackCase cases[] = {
        {"one play runs", false, {{S::Play}, {S::Frames, 30}}, true, false, 1, 0.5f},
        {"a replay restarts and counts",
         false,
         {{S::Play}, {S::Frames, 30}, {S::Play}, {S::Frames, 6}},
         true,
         false,
         2,
         0.1f},
        {"last frame before the end still plays",
         false,
         {{S::Play}, {S::Frames, 59}},
         true,
         false,
         1,
         59 / 60.0f},
        {"stops when the length has passed",
         false,
         {{S::Play}, {S::Frames, 60}},
         false,
         false,
         1,
         0},
        {"a loop wraps around", true, {{S::Play}, {S::Frames, 150}}, true, false, 1, 0.5f},
        {"pause keeps the position",
         false,
         {{S::Play}, {S::Frames, 18}, {S::Pause}, {S::Frames, 120}},
         false,
         true,
         1,
         0.3f},
        {"play after pause resumes and counts",
         false,
         {{S::Play}, {S::Frames, 18}, {S::Pause}, {S::Frames, 120}, {S::Play}, {S::Frames, 12}},
         true,
         false,
         2,
         0.5f},
        {"a resumed play still ends at the length",
         false,
         {{S::Play}, {S::Frames, 30}, {S::Pause}, {S::Play}, {S::Frames, 30}},
         false,
         false,
         2,
         0},
        {"stop rewinds and clears pause",
         false,
         {{S::Play}, {S::Frames, 30}, {S::Pause}, {S::Stop}},
         false,
         false,
         1,
         0},
        {"pause of a stopped source does nothing", false, {{S::Pause}}, false, false, 0, 0},
        {"time scale 0 holds it",
         false,
         {{S::Play}, {S::Frames, 12}, {S::TimeScale, 0}, {S::Frames, 600}},
         true,
         false,
         1,
         0.2f},
        {"half speed takes twice as long",
         false,
         {{S::TimeScale, 0.5}, {S::Play}, {S::Frames, 90}},
         true,
         false,
         1,
         0.75f},
        {"half speed ends after two seconds",
         false,
         {{S::TimeScale, 0.5}, {S::Play}, {S::Frames, 120}},
         false,
         false,
         1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a time scale set by one script would still slow or hold the next.
        World fresh;  // each case on its own world
        auto& s = fresh.createObject("Speaker").addComponent<AudioSource>();
        s.clip = clipOf(1.0f);
        s.loop = c.loop;
        for (const Step& st : c.steps) {
            switch (st.kind) {
                case S::Play:
                    s.play();
                    break;
                case S::Pause:
                    s.pause();
                    break;
                case S::Stop:
                    s.stop();
                    break;
                case S::TimeScale:
                    fresh.time().setTimeScale(static_cast<float>(st.amount));
                    break;
                case S::Frames:
                    // The frames run one by one on the case's own world, so the end of the clip
                    // falls on a definite frame: still playing after 59, stopped after 60.
                    for (int i = 0; i < static_cast<int>(st.amount); ++i) fresh.runFrame(kFrame);
                    break;
            }
        }
        EXPECT_EQ(s.isPlaying(), c.playing);
        EXPECT_EQ(s.isPaused(), c.paused);
        EXPECT_EQ(s.playCount(), c.plays);
        EXPECT_NEAR(s.time(), c.time, 1e-4);
    }
}

// A component earlier in scene order that plays the source from its own frame update.
class PlaysInUpdate : public Component {
public:
    std::function<void()> action;
    void onUpdate() override {
        if (action) action();
        // Cleared so that the action runs once. If it stayed, play would restart the clip in each
        // frame and it would never reach its end.
        action = nullptr;
    }
};

TEST_F(AudioSourceTest, PlayFromInsideAFrameLastsTheClipLengthFromThen) {
    // The source must not count the frame in which it was started: started in frame 1, a 1 s
    // clip at 60 fps ends in frame 61, not 60.
    auto& trigger = world.createObject("Trigger").addComponent<PlaysInUpdate>();
    // Created after the trigger, so that its turn in the frame comes after play was called. The
    // other order would not put the rule to the test.
    auto& s = world.createObject("Speaker").addComponent<AudioSource>();
    s.clip = clipOf(1.0f);
    trigger.action = [&s] { s.play(); };
    // Frame 1 only starts the clip, so 59 of its 60 frames have passed here and the next one ends
    // it.
    frames(60);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    AudioSource& s = makeSource(1.0f, /*playOnAwake=*/true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 1);
    frames(6);
    // Deactivating the object rewinds as well as stops, so the activation below starts a new play
    // from 0 and raises the count to 2.
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "hiding the object stops the sound";
    EXPECT_FLOAT_EQ(s.time(), 0);
    s.object().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 2);
    // No frame runs between the two calls, yet switching the component off and on again counts as
    // a new play.
    s.setEnabled(false);
    s.setEnabled(true);
    EXPECT_EQ(s.playCount(), 3);
}

TEST_F(AudioSourceTest, ASourceThatCannotSoundRefusesPlayWithoutCounting) {
    struct Case {
        const char* name;
        bool hasClip, enabled, objectActive;
    };
    const Case cases[] = {{"no clip", false, true, true},
                          {"disabled", true, false, true},
                          {"inactive object", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& s = makeSource(1.0f);
        // The obstacle is set after the build. With playOnAwake off nothing has played by then, so
        // a count of 0 shows that this play call was refused.
        if (!c.hasClip) s.clip.reset();
        s.setEnabled(c.enabled);
        s.object().setActive(c.objectActive);
        s.play();
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(s.playCount(), 0);
    }
}

TEST_F(AudioSourceTest, PitchSetsHowFastTheClipRunsOut) {
    struct Case {
        float pitch;
        int framesToEnd;  // the frame in which a 1 s clip at 60 frames a second ends
    };
    // Within the limits the end comes at frame 60 / pitch: 30 for 2, 120 for 0.5. Out-of-range
    // values are held: 10 ends at frame 15, a rate of 4, and 0 ends at frame 1200, a rate of 0.05,
    // so the clip still runs out. NaN plays at the normal rate.
    const Case cases[] = {{1, 60}, {2, 30}, {0.5f, 120}, {10, 15}, {0, 1200}, {NAN, 60}};
    for (const Case& c : cases) {
        AudioSource& s = makeSource(1.0f);
        s.pitch = c.pitch;
        s.play();
        // Checking the frame before the end and then the end itself pins the exact frame, not just
        // a rough duration.
        frames(c.framesToEnd - 1);
        EXPECT_TRUE(s.isPlaying()) << "pitch " << c.pitch << " ended early";
        frames(1);
        EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch << " ran on";
    }
}

TEST_F(AudioSourceTest, VolumeIsClampedToTheUnitRange) {
    AudioSource& s = makeSource(1.0f);
    const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {-0.5f, 0.0f}, {1.7f, 1.0f}};
    for (const auto& [in, out] : cases) {
        // The limit is applied before the value is stored, so the field itself reads 0 after -0.5
        // and 1 after 1.7.
        s.setVolume(in);
        EXPECT_FLOAT_EQ(s.volume, out) << "setVolume(" << in << ")";
    }
}

TEST_F(AudioSourceTest, ACopyTakesTheFieldsButNotThePlaybackOrTheCount) {
    // playOnAwake is off so that the copy does not start by itself, which would hide whether
    // playback had been copied.
    AudioSource& s = makeSource(2.0f, /*playOnAwake=*/false, /*loop=*/true);
    s.setVolume(0.3f);
    s.pitch = 1.5f;
    s.play();
    // The second play brings the count to 2, and the frames after it move the position off 0, so
    // either would show if the copy took it over.
    s.play();
    frames(30);
    SceneObject& copy = world.instantiate(s.object());
    auto* c = copy.getComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    // Both sources point to the same clip; the copy does not get one of its own.
    EXPECT_EQ(c->clip, s.clip);
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
    EXPECT_FLOAT_EQ(c->pitch, 1.5f);
    EXPECT_TRUE(c->loop);
    EXPECT_FALSE(c->playOnAwake);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->playCount(), 0);
    EXPECT_FLOAT_EQ(c->time(), 0);
}

}  // namespace
}  // namespace triform::testing
