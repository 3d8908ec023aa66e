// Animation: sampling of position and rotation keys at times, the stop at the clip's length,
// play / stop rules; Animator: declared parameters, added ones, and copies.

#include "platform/animation/animation.h"

#include "component_fixture.h"
#include "platform/animation/animator.h"

namespace triform::testing {
namespace {

using Key = AnimationClip::Key;

// Clips are built in code, played on a small object tree, and the resulting local poses and
// playback state are compared with worked values. The clip and wave helpers supply the data, the
// AnimationTest fixture sets up the animated tree, and frames moves game time on between play and
// the checks. The two tests at the end use no clip: they work on Animator parameters, first set
// directly, then loaded from JSON through the registered field's load operation.
std::shared_ptr<AnimationClip> clip(std::string name, float length,
                                    std::vector<AnimationClip::Track> tracks) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->tracks = std::move(tracks);
    return c;
}

// "Wave": the object slides 2 units along x and turns 90 degrees about y over 1 s; its child
// Arm/Left rises from y 1 to y 3 in the second half.
std::shared_ptr<AnimationClip> wave() {
    // A key is a time, a position and Euler angles; the empty path stands for the object that
    // holds the Animation. Positions blend linearly: at 0.25 s the root is at x 0.5, and at 0.75 s
    // Left is halfway between its two keys, at y 2.
    return clip("Wave", 1.0f,
                {{"", {Key{0, {0, 0, 0}, {0, 0, 0}}, Key{1, {2, 0, 0}, {0, 90, 0}}}},
                 {"Arm/Left", {Key{0.5f, {0, 1, 0}, {0, 0, 0}}, Key{1, {0, 3, 0}, {0, 0, 0}}}}});
}

// The robot member's initialiser creates the object before the constructor body runs, so the body
// can hang children and the Animation on it.
class AnimationTest : public ComponentTest {
protected:
    AnimationTest() {
        // Names and nesting matter here: the track path "Arm/Left" is followed from robot, so
        // renaming or moving either object would leave that track without a target.
        SceneObject& arm = world.createObject("Arm", &robot);
        left = &world.createObject("Left", &arm);
        anim = &robot.addComponent<Animation>();
        // Wave has to stay first, because the playAutomatically test expects the first clip of the
        // list to start. Idle has no tracks; the tests need only its name and length.
        anim->clips = {wave(), clip("Idle", 0.5f, {})};
    }

    void expectPose(Vec3 rootPos, float rootYaw, Vec3 armPos) {
        const Transform& t = robot.transform();
        EXPECT_NEAR(t.localPosition().x, rootPos.x, 1e-4);
        EXPECT_NEAR(t.localPosition().y, rootPos.y, 1e-4);
        EXPECT_NEAR(t.localPosition().z, rootPos.z, 1e-4);
        // Rotation is compared as the angle between two quaternions, so different Euler readings
        // of one rotation pass, while a stray pitch or roll fails.
        EXPECT_LT(angleBetween(t.localRotation(), Quat::euler(0, rootYaw, 0)), 0.05f)
            << "yaw is " << t.localEulerAngles().y << ", expected " << rootYaw;
        // Only y of armPos is checked; its x and z are ignored.
        EXPECT_NEAR(left->transform().localPosition().y, armPos.y, 1e-4);
    }

    SceneObject& robot = world.createObject("Robot");
    SceneObject* left = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, SamplesTheTracksAtTheClipTime) {
    struct Case {
        int frames;  // at 60 per second after play
        Vec3 rootPos;
        float rootYaw;
        Vec3 armPos;
        bool playing;
    };
    // Yaw at a quarter is 22.5 degrees along the arc; a plain blend of quaternions would give
    // 21.6. Before the arm's first key (0.5 s) that key holds.
    const Case cases[] = {
        {0, {0, 0, 0}, 0, {0, 1, 0}, true},
        {15, {0.5f, 0, 0}, 22.5f, {0, 1, 0}, true},
        {30, {1, 0, 0}, 45, {0, 1, 0}, true},
        {45, {1.5f, 0, 0}, 67.5f, {0, 2, 0}, true},
        {59, {2 * 59 / 60.0f, 0, 0}, 88.5f, {0, 3 - 2 / 30.0f, 0}, true},
        {60, {2, 0, 0}, 90, {0, 3, 0}, false},
        {200, {2, 0, 0}, 90, {0, 3, 0}, false},
    };
    // The cases share one robot and one Animation, so each play starts from whatever the case
    // before left, including a clip still running or one that has ended.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames");
        robot.transform().setLocalPosition({9, 9, 9});  // play must put the first pose back
        // With 0 frames the pose is checked straight after this call, so play itself has to apply
        // the pose at time 0 and not leave it to the next frame.
        ASSERT_TRUE(anim->play("Wave"));
        frames(c.frames);
        expectPose(c.rootPos, c.rootYaw, c.armPos);
        // Wave ends exactly at frame 60. The pose of the last keys then stays in place, which is
        // why 200 frames expect the same pose as 60.
        EXPECT_EQ(anim->isPlaying(), c.playing);
        EXPECT_EQ(anim->isPlaying("Wave"), c.playing);
    }
}

TEST_F(AnimationTest, RotationTakesTheShortWayRound) {
    // The turn is 20 degrees through 0. Blending the written numbers instead would give (350 + 10)
    // / 2 = 180 and swing the object the long way.
    anim->clips = {clip("Turn", 1.0f, {{"", {Key{0, {}, {0, 350, 0}}, Key{1, {}, {0, 10, 0}}}}})};
    anim->play("Turn");
    frames(30);
    EXPECT_LT(angleBetween(robot.transform().localRotation(), Quat::identity()), 0.05f)
        << "halfway from 350 to 10 degrees is 0, not 180";
}

TEST_F(AnimationTest, PlayRules) {
    EXPECT_FALSE(anim->play("Missing"));
    EXPECT_FALSE(anim->isPlaying());

    anim->play("Wave");
    frames(30);
    EXPECT_FALSE(anim->play("Missing")) << "a missing clip leaves the playing one alone";
    EXPECT_TRUE(anim->isPlaying("Wave"));

    EXPECT_TRUE(anim->play("Idle")) << "one clip at a time";
    EXPECT_FALSE(anim->isPlaying("Wave"));
    EXPECT_EQ(anim->playingClip(), "Idle");

    anim->play("Wave");
    EXPECT_FLOAT_EQ(anim->time(), 0) << "play restarts from 0";
    // At scale 0 the 100 frames add no game time. At scale 1 they would run past the 1 s length
    // and end the clip.
    world.time().setTimeScale(0);
    frames(100);
    EXPECT_FLOAT_EQ(anim->time(), 0) << "game time stands still";
    EXPECT_TRUE(anim->isPlaying());
    world.time().setTimeScale(1);

    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, LengthIsTheClipsOrZero) {
    EXPECT_FLOAT_EQ(anim->length("Wave"), 1.0f);
    EXPECT_FLOAT_EQ(anim->length("Idle"), 0.5f);
    // An unknown name gives 0 without an error, so a caller who must know whether the clip exists
    // cannot tell from a 0 alone.
    EXPECT_FLOAT_EQ(anim->length("Missing"), 0.0f);
}

TEST_F(AnimationTest, HidingStopsTheClipAndPlayAutomaticallyStartsTheFirst) {
    anim->play("Wave");
    frames(10);
    robot.setActive(false);
    EXPECT_FALSE(anim->isPlaying());
    // Set while the object is hidden, so that the next activation sees it. The clip must be
    // running as soon as setActive returns, with no frame in between.
    anim->playAutomatically = true;
    robot.setActive(true);
    EXPECT_TRUE(anim->isPlaying("Wave"));
}

TEST_F(AnimationTest, ATrackForAMissingObjectIsLoggedAndSkipped) {
    // The track without a target comes first, to show that the one after it is still applied. No
    // frame is run, so the z of 3 comes from play alone.
    anim->clips = {clip("Broken", 1.0f,
                        {{"Arm/Right", {Key{0, {5, 5, 5}, {}}}}, {"", {Key{0, {1, 2, 3}, {}}}}})};
    EXPECT_TRUE(anim->play("Broken"));
    EXPECT_TRUE(
        journalHas("log-error Animation on /Robot: clip \"Broken\" has a track for \"Arm/Right\""));
    EXPECT_FLOAT_EQ(robot.transform().localPosition().z, 3) << "the other track still applies";
}

// --- Animator ------------------------------------------------------------------------------

TEST_F(ComponentTest, AnimatorParametersStartDeclaredAndGrowWhenSet) {
    auto& a = world.createObject("Enemy").addComponent<Animator>();
    a.parameters = {{"Run", false}, {"Death", true}};
    EXPECT_FALSE(a.getBool("Run"));
    EXPECT_TRUE(a.getBool("Death"));
    // Reading an unknown name gives false and must not add it, as the hasParameter check that
    // follows shows.
    EXPECT_FALSE(a.getBool("Jump"));
    EXPECT_FALSE(a.hasParameter("Jump"));
    a.setBool("Run", true);
    a.setBool("Jump", true);
    EXPECT_TRUE(a.getBool("Run"));
    EXPECT_TRUE(a.getBool("Jump"));
    EXPECT_TRUE(a.hasParameter("Jump"));
    a.setFalse("Jump");
    EXPECT_FALSE(a.getBool("Jump"));

    // Copied while Run is set to true and Jump has been added, so values set at run time would
    // show up here if they were carried over.
    SceneObject& copy = world.instantiate(a.object());
    Animator* c = copy.getComponent<Animator>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->getBool("Run")) << "a copy starts from the declared values";
    EXPECT_TRUE(c->getBool("Death"));
    EXPECT_FALSE(c->hasParameter("Jump"));
}

TEST_F(ComponentTest, AnimatorParametersLoadFromTheScene) {
    const FieldInfo* f = Registry::global().find("Animator")->field("parameters");
    ASSERT_NE(f, nullptr);
    FakeLoadContext ctx;
    struct Case {
        const char* json;
        const char* error;  // "" when it loads
    };
    const Case cases[] = {
        {R"(["Run", {"name": "Death", "value": true}, {"name": "Hit"}])", ""},
        {R"([{"name": "Death", "value": 1}])", "needs true or false"},
        {R"([{"name": "Death", "valu": true}])", "no key \"valu\""},
        {R"([""])", "not empty"},
        {R"([5])", "expected a parameter name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A bare Animator without an object or world: getBool has to answer from the loaded
        // parameters alone.
        Animator a;
        std::string error;
        const bool ok = f->ops->load(f->address(&a), nlohmann::json::parse(c.json), ctx, error);
        EXPECT_EQ(ok, std::string(c.error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (ok) {
            // The accepted case mixes three forms: a plain text, an object with a value and an
            // object without one. The first and the last both start as false.
            ASSERT_EQ(a.parameters.size(), 3u);
            EXPECT_FALSE(a.getBool("Run"));
            EXPECT_TRUE(a.getBool("Death"));
            EXPECT_FALSE(a.getBool("Hit"));
        }
    }
}

}  // namespace
}  // namespace triform::testing
