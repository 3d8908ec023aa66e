// Animation: sampling of position and rotation keys at times, the stop at the clip's length,
// play / stop rules; Animator: declared parameters, added ones, and copies; its states: which
// one the parameters choose, loops and holds, the blend in, speed, pause, hiding, and loading.

#include "platform/animation/animation.h"

#include "component_fixture.h"
#include "platform/animation/animator.h"

namespace triform::testing {
namespace {

using Key = AnimationClip::Key;

// Builds a clip in memory, without the scene parser. The length is given separately and is not
// worked out from the keys, so a clip may have no tracks at all and still last a while.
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
    // The empty path means the animated object itself; "Arm/Left" is looked up below it, so the
    // fixture has to create children with exactly these names.
    return clip("Wave", 1.0f,
                {{"", {Key{0, {0, 0, 0}, {0, 0, 0}}, Key{1, {2, 0, 0}, {0, 90, 0}}}},
                 {"Arm/Left", {Key{0.5f, {0, 1, 0}, {0, 0, 0}}, Key{1, {0, 3, 0}, {0, 0, 0}}}}});
}

// A robot with the child chain Arm/Left and two clips. The robot is created by its member
// initializer, which runs before the constructor body that hangs the children and the component on
// it.
class AnimationTest : public ComponentTest {
protected:
    AnimationTest() {
        SceneObject& arm = world.createObject("Arm", &robot);
        left = &world.createObject("Left", &arm);
        anim = &robot.addComponent<Animation>();
        // "Wave" comes first because the automatic start picks the first clip. "Idle" moves
        // nothing and is there to be switched to.
        anim->clips = {wave(), clip("Idle", 0.5f, {})};
    }

    // Compares the rotation as an angle between quaternions, so it does not matter whether a yaw
    // reads as 0 or as almost 360. Of the arm only y is checked, the one axis on which "Wave"
    // moves it.
    void expectPose(Vec3 rootPos, float rootYaw, Vec3 armPos) {
        const Transform& t = robot.transform();
        EXPECT_NEAR(t.localPosition().x, rootPos.x, 1e-4);
        EXPECT_NEAR(t.localPosition().y, rootPos.y, 1e-4);
        EXPECT_NEAR(t.localPosition().z, rootPos.z, 1e-4);
        EXPECT_LT(angleBetween(t.localRotation(), Quat::euler(0, rootYaw, 0)), 0.05f)
            << "yaw is " << t.localEulerAngles().y << ", expected " << rootYaw;
        EXPECT_NEAR(left->transform().localPosition().y, armPos.y, 1e-4);
    }

    SceneObject& robot = world.createObject("Robot");
    SceneObject* left = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, SamplesTheTracksAtTheClipTime) {
    // At 45 frames the time is 0.75 s: the root is at x 2 * 0.75 = 1.5 with yaw 90 * 0.75 = 67.5,
    // and the arm is halfway between its keys at 0.5 s and 1 s, so at y 2. At 59 frames the arm is
    // one frame short of its end: 3 - 2 * (1/60) / 0.5 = 3 - 2/30.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames");
        robot.transform().setLocalPosition({9, 9, 9});  // play must put the first pose back
        ASSERT_TRUE(anim->play("Wave"));
        // The row with 0 frames shows that play applies the first pose at once, without waiting
        // for an update.
        frames(c.frames);
        expectPose(c.rootPos, c.rootYaw, c.armPos);
        // Frame 60 reaches the clip's length, so the clip no longer counts as playing, yet the
        // object stays on the last pose, as the row with 200 frames confirms.
        EXPECT_EQ(anim->isPlaying(), c.playing);
        EXPECT_EQ(anim->isPlaying("Wave"), c.playing);
    }
}

TEST_F(AnimationTest, RotationTakesTheShortWayRound) {
    // The two keys are 20 degrees apart through 0 but 340 degrees apart the other way, so blending
    // the plain angles would pass through 180.
    anim->clips = {clip("Turn", 1.0f, {{"", {Key{0, {}, {0, 350, 0}}, Key{1, {}, {0, 10, 0}}}}})};
    anim->play("Turn");
    frames(30);
    EXPECT_LT(angleBetween(robot.transform().localRotation(), Quat::identity()), 0.05f)
        << "halfway from 350 to 10 degrees is 0, not 180";
}

// The steps share one component, and each begins in the state the step before left behind.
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
    world.time().setTimeScale(0);
    // At normal speed 100 frames would run past the end of the 1 s clip, so a clip still playing
    // at time 0 shows that the time scale is obeyed.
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
    // An unknown name gives 0 and is not treated as an error.
    EXPECT_FLOAT_EQ(anim->length("Missing"), 0.0f);
}

TEST_F(AnimationTest, HidingStopsTheClipAndPlayAutomaticallyStartsTheFirst) {
    anim->play("Wave");
    frames(10);
    robot.setActive(false);
    EXPECT_FALSE(anim->isPlaying());
    // Set while the robot is hidden, so it is the showing below that has to act on it.
    anim->playAutomatically = true;
    robot.setActive(true);
    EXPECT_TRUE(anim->isPlaying("Wave"));
}

TEST_F(AnimationTest, ATrackForAMissingObjectIsLoggedAndSkipped) {
    // The track without a target comes first, so the second one proves that skipping a track does
    // not end the loop over the rest.
    anim->clips = {clip("Broken", 1.0f,
                        {{"Arm/Right", {Key{0, {5, 5, 5}, {}}}}, {"", {Key{0, {1, 2, 3}, {}}}}})};
    EXPECT_TRUE(anim->play("Broken"));
    EXPECT_TRUE(
        journalHas("log-error Animation on /Robot: clip \"Broken\" has a track for \"Arm/Right\""));
    EXPECT_FLOAT_EQ(robot.transform().localPosition().z, 3) << "the other track still applies";
}

// --- Animator ------------------------------------------------------------------------------

/// Loads the Animator field `field` of `a` from scene-file JSON text; false with `error`.
bool loadAnimatorField(Animator& a, const char* field, const char* json, LoadContext& ctx,
                       std::string& error) {
    // Goes through the registry, so the test covers the registered field name and its loader and
    // not just the C++ member.
    const FieldInfo* f = Registry::global().find("Animator")->field(field);
    // ASSERT_NE cannot be used here, because it returns without a value and this function returns
    // bool. The null check on the next line therefore has to stay.
    EXPECT_NE(f, nullptr) << field;
    return f && f->ops->load(f->address(&a), nlohmann::json::parse(json), ctx, error);
}

TEST_F(ComponentTest, AnimatorParametersStartDeclaredAndGrowWhenSet) {
    auto& a = world.createObject("Enemy").addComponent<Animator>();
    a.parameters = {{"Run", false}, {"Death", true}};
    EXPECT_FALSE(a.getBool("Run"));
    EXPECT_TRUE(a.getBool("Death"));
    // Reading an undeclared name gives false and does not add it, as the hasParameter check below
    // shows; only setting a name adds it.
    EXPECT_FALSE(a.getBool("Jump"));
    EXPECT_FALSE(a.hasParameter("Jump"));
    a.setBool("Run", true);
    a.setBool("Jump", true);
    EXPECT_TRUE(a.getBool("Run"));
    EXPECT_TRUE(a.getBool("Jump"));
    EXPECT_TRUE(a.hasParameter("Jump"));
    a.setFalse("Jump");
    EXPECT_FALSE(a.getBool("Jump"));

    // By now the original has "Run" changed to true and "Jump" added. The copy must show neither,
    // only the two declared parameters with their declared values.
    SceneObject& copy = world.instantiate(a.object());
    Animator* c = copy.getComponent<Animator>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->getBool("Run")) << "a copy starts from the declared values";
    EXPECT_TRUE(c->getBool("Death"));
    EXPECT_FALSE(c->hasParameter("Jump"));
}

TEST_F(ComponentTest, AnimatorParametersLoadFromTheScene) {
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
        // A new component for each row, so nothing loaded by one row can carry over into the next.
        Animator a;
        std::string error;
        const bool ok = loadAnimatorField(a, "parameters", c.json, ctx, error);
        // Whether a row must load follows from whether it names an error, so there is no separate
        // flag to keep in step.
        EXPECT_EQ(ok, std::string(c.error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (ok) {
            // The list mixes a bare name with objects. The bare "Run" and the "Hit" without a
            // value both have to start as false.
            ASSERT_EQ(a.parameters.size(), 3u);
            EXPECT_FALSE(a.getBool("Run"));
            EXPECT_TRUE(a.getBool("Death"));
            EXPECT_FALSE(a.getBool("Hit"));
        }
    }
}

// --- Animator states -------------------------------------------------------------------------

// An enemy with a leg. "Stand" holds the leg at y 1; "Run" slides it from x 0 to x 4 in 1 s,
// looping; "Die" lowers it from y 1 to y 0 and turns it 90 degrees about x in 0.5 s, then holds.
class AnimatorStateTest : public ComponentTest {
protected:
    // The order of the states is their priority, because the first one whose parameters all hold
    // is chosen. "Stand" asks for nothing and so always fits; placed any earlier it would hide the
    // states after it.
    AnimatorStateTest() {
        leg = &world.createObject("Leg", &enemy);
        animator = &enemy.addComponent<Animator>();
        animator->parameters = {{"Run", false}, {"Death", false}};
        animator->states = {
            state(clip("Die", 0.5f,
                       {{"Leg", {Key{0, {0, 1, 0}, {}}, Key{0.5f, {0, 0, 0}, {90, 0, 0}}}}}),
                  {"Death"}, false, 0),
            state(clip("Run", 1.0f, {{"Leg", {Key{0, {0, 0, 0}, {}}, Key{1, {4, 0, 0}, {}}}}}),
                  {"Run"}, true, 0),
            state(clip("Stand", 1.0f, {{"Leg", {Key{0, {0, 1, 0}, {}}}}}), {}, true, 0),
        };
    }
    // Static because it needs nothing from the fixture. The constructor passes a fade of 0 for
    // each state, so the leg shows the clip alone unless a test sets a fade itself.
    static AnimatorState state(std::shared_ptr<AnimationClip> c, std::vector<std::string> when,
                               bool loop, float fade) {
        AnimatorState s;
        s.clip = std::move(c);
        s.when = std::move(when);
        s.loop = loop;
        s.fade = fade;
        return s;
    }
    Vec3 legAt() const { return leg->transform().localPosition(); }

    SceneObject& enemy = world.createObject("Enemy");
    SceneObject* leg = nullptr;
    Animator* animator = nullptr;
};

// One animator runs through all the rows, so their order matters: the fourth row only continues
// "Die" because the third has just entered it.
TEST_F(AnimatorStateTest, TheFirstStateWhoseParametersHoldPlays) {
    struct Case {
        bool run, death;
        const char* clip;
        bool entered;  // this frame: the clip's first pose, at time 0
        // In the fourth row "Die" has run for one frame: y falls from 1 to 0 in 0.5 s, so it is at
        // 1 - (1/60) / 0.5 = 1 - 2/60.
        float legY;
    };
    const Case cases[] = {
        {false, false, "Stand", true, 1},
        {true, false, "Run", true, 0},
        {true, true, "Die", true, 1},                // listed first, it wins over the run
        {false, true, "Die", false, 1 - 2 / 60.0f},  // the same state goes on
        {false, false, "Stand", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Run " << c.run << ", Death " << c.death);
        animator->setBool("Run", c.run);
        animator->setBool("Death", c.death);
        frames(1);
        EXPECT_EQ(animator->stateClip(), c.clip);
        // The comparison with 0 can be exact, because the frame that enters a state does not
        // advance its time.
        EXPECT_EQ(animator->stateTime() == 0, c.entered);
        EXPECT_NEAR(legAt().y, c.legY, 1e-5);
    }
}

TEST_F(AnimatorStateTest, AStatesParameterThatIsNeverDeclaredIsFalseUntilSet) {
    animator->states[1].when = {"Sprint"};  // the run now waits for a name nobody declared
    frames(1);
    EXPECT_EQ(animator->stateClip(), "Stand");
    EXPECT_FALSE(animator->hasParameter("Sprint")) << "a state asking is no declaration";
    animator->setTrue("Sprint");
    frames(1);
    EXPECT_EQ(animator->stateClip(), "Run");
    EXPECT_TRUE(animator->hasParameter("Sprint"));
    animator->setFalse("Sprint");
    frames(1);
    EXPECT_EQ(animator->stateClip(), "Stand");
}

TEST_F(AnimatorStateTest, ALoopGoesRoundAndAClipThatDoesNotLoopHoldsItsLastPose) {
    animator->setTrue("Run");
    // The entering frame is counted apart because it stays at time 0. The 75 frames after it make
    // 1.25 s, which wraps to 0.25 s in the 1 s clip, and there x is 4 * 0.25 = 1.
    frames(1 + 75);  // entered, then 1.25 s
    EXPECT_EQ(animator->stateClip(), "Run");
    EXPECT_NEAR(animator->stateTime(), 0.25, 1e-4);
    EXPECT_NEAR(legAt().x, 1, 1e-3) << "a quarter into its second round";

    animator->setTrue("Death");
    // 2 s is four times the length of "Die", so a time that went on counting or wrapped round
    // would miss the expected 0.5.
    frames(1 + 120);
    EXPECT_EQ(animator->stateClip(), "Die") << "still the state, on its last pose";
    EXPECT_NEAR(animator->stateTime(), 0.5, 1e-5);
    EXPECT_NEAR(legAt().y, 0, 1e-5);
    EXPECT_LT(angleBetween(leg->transform().localRotation(), Quat::euler(90, 0, 0)), 0.05f);
}

TEST_F(AnimatorStateTest, EnteringAStateBlendsFromThePoseBeforeOverItsFade) {
    animator->states[1].fade = 0.5f;  // into the run
    // "Stand" must be entered first, so that the leg is at x 0, y 1, the pose from which the fade
    // starts.
    frames(2);
    ASSERT_EQ(animator->stateClip(), "Stand");
    animator->setTrue("Run");
    frames(1);
    EXPECT_NEAR(legAt().y, 1, 1e-5) << "the first frame shows the pose before";
    EXPECT_NEAR(legAt().x, 0, 1e-5);
    frames(15);  // 0.25 s: halfway through the fade, the clip at x 1
    // Half of the old x 0 and half of the clip's x 1 give 0.5; y is likewise halfway from the old
    // 1 to the clip's 0.
    EXPECT_NEAR(legAt().x, 0.5, 1e-3);
    EXPECT_NEAR(legAt().y, 0.5, 1e-3);
    frames(30);  // 0.75 s: the fade is over, the clip alone
    // 45 frames after entering, the clip is at 0.75 s, so x is 4 * 0.75 = 3.
    EXPECT_NEAR(legAt().x, 3, 1e-3);
    EXPECT_NEAR(legAt().y, 0, 1e-5);
}

TEST_F(AnimatorStateTest, SpeedScalesTheClipAndTheGamesPauseHoldsThePose) {
    animator->setTrue("Run");
    animator->speed = 2;
    frames(1 + 15);
    EXPECT_NEAR(animator->stateTime(), 0.5, 1e-4) << "0.25 s at twice the pace";
    // The pause is set before the parameter changes, so the switch to "Die" has to happen while
    // game time stands still.
    world.time().setTimeScale(0);
    animator->setTrue("Death");
    frames(30);
    EXPECT_EQ(animator->stateClip(), "Die") << "the parameters still choose";
    EXPECT_NEAR(legAt().y, 1, 1e-5) << "and the new state shows its first pose";
    EXPECT_FLOAT_EQ(animator->stateTime(), 0) << "but game time stands still";
    world.time().setTimeScale(1);
    // The state was already entered during the pause, so no extra entering frame is needed: 15
    // frames at speed 2 cover exactly the 0.5 s clip.
    frames(15);
    EXPECT_NEAR(legAt().y, 0, 1e-5) << "0.25 s at twice the pace ends the 0.5 s clip";
}

TEST_F(AnimatorStateTest, HidingLeavesThePoseAndShowingEntersTheStateAnew) {
    animator->setTrue("Run");
    frames(1 + 30);
    const float x = legAt().x;
    // Half a second into the 1 s run, x is 4 * 0.5 = 2, well away from the clip's start at 0,
    // which makes the restart below visible.
    EXPECT_NEAR(x, 2, 1e-3);
    enemy.setActive(false);
    frames(30);
    EXPECT_FLOAT_EQ(legAt().x, x) << "hidden, nothing moves";
    // With the fade of 0 the leg would jump to the clip's x 0 on the first frame. A fade of 1 s
    // makes that frame show the pose the new blend starts from.
    animator->states[1].fade = 1;
    enemy.setActive(true);
    frames(1);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0) << "the run starts again";
    EXPECT_NEAR(legAt().x, x, 1e-5) << "from where the leg was";
}

// Declared parameters, states and speed belong to the setup and are copied. The parameter set
// during play, the current state and its time are not.
TEST_F(AnimatorStateTest, ACopyTakesTheStatesButNotThePlayback) {
    animator->speed = 1.5f;
    animator->setTrue("Run");
    frames(10);
    SceneObject& copy = world.instantiate(enemy);
    Animator* c = copy.getComponent<Animator>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->states.size(), 3u);
    EXPECT_EQ(c->states[1].clip->name, "Run");
    EXPECT_TRUE(c->states[1].loop);
    EXPECT_FLOAT_EQ(c->speed, 1.5f);
    // No frame has run since the copy was made, and a state is first chosen by an update. The
    // original is in "Run" at this point.
    EXPECT_EQ(c->stateClip(), "") << "no state yet";
    frames(1);
    EXPECT_EQ(c->stateClip(), "Stand") << "its own parameters, from the declared values";
}

TEST_F(AnimatorStateTest, ATrackForAMissingObjectIsLoggedOnceAndSkipped) {
    // Index 2 is "Stand", which plays from the first frame with no parameter set.
    animator->states[2].clip =
        clip("Stand", 1.0f, {{"Arm", {Key{0, {5, 5, 5}, {}}}}, {"Leg", {Key{0, {0, 7, 0}, {}}}}});
    // Several frames, because a warning given on each update would appear three times in the
    // journal.
    frames(3);
    int lines = 0;
    for (const auto& l : world.journal().lines())
        lines += l.find("log-error Animator on /Enemy: clip \"Stand\" has a track for \"Arm\"") !=
                         std::string::npos
                     ? 1
                     : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_FLOAT_EQ(legAt().y, 7) << "the other track still applies";
}

TEST_F(ComponentTest, AnimatorStatesLoadFromTheScene) {
    FakeLoadContext ctx;
    // The assets must be declared before the loop, since states refer to clips by name. "paint" is
    // a material, so its row names an asset that exists but has the wrong type.
    ctx.declare<AnimationClip>("Walk")->length = 0.5f;
    ctx.declare<AnimationClip>("Stand");
    ctx.declare<Material>("paint");
    struct Case {
        const char* json;
        const char* error;  // "" when it loads
    };
    const Case cases[] = {
        {R"([{"clip": "Walk", "when": ["Walk", "Grounded"], "loop": true, "fade": 0.1},
             {"clip": "Stand"}])",
         ""},
        {R"([{"when": ["Walk"]}])", "needs \"clip\""},
        {R"([{"clip": "Swim"}])", "no asset named \"Swim\""},
        {R"([{"clip": "paint"}])", "is not an animation clip"},
        {R"([{"clip": "Walk", "loops": true}])", "no key \"loops\""},
        {R"([{"clip": "Walk", "when": "Walk"}])", "must be a list of parameter names"},
        {R"([{"clip": "Walk", "when": [""]}])", "names parameters"},
        {R"([{"clip": "Walk", "loop": 1}])", "needs true or false"},
        {R"([{"clip": "Walk", "fade": -0.1}])", "from 0 to 10"},
        {R"([{"clip": "Walk", "fade": 11}])", "from 0 to 10"},
        {R"(["Walk"])", "expected an animator state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Animator a;
        std::string error;
        const bool ok = loadAnimatorField(a, "states", c.json, ctx, error);
        // A row that names an error must fail and report it, so a state with one bad key or value
        // is refused rather than loaded in part.
        EXPECT_EQ(ok, std::string(c.error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (ok) {
            // Must hold before the entries are indexed; ASSERT ends the test here instead of
            // reading past the end of the list.
            ASSERT_EQ(a.states.size(), 2u);
            EXPECT_EQ(a.states[0].clip->name, "Walk");
            EXPECT_EQ(a.states[0].when, (std::vector<std::string>{"Walk", "Grounded"}));
            EXPECT_TRUE(a.states[0].loop);
            EXPECT_FLOAT_EQ(a.states[0].fade, 0.1f);
            EXPECT_TRUE(a.states[1].when.empty()) << "a state without parameters always fits";
            EXPECT_FALSE(a.states[1].loop);
            // The second state gives only its clip, so this and the two checks before it pin the
            // defaults: no parameters, no loop and a fade of 0.2 s.
            EXPECT_FLOAT_EQ(a.states[1].fade, 0.2f);
        }
    }
}

}  // namespace
}  // namespace triform::testing
