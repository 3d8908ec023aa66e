// The goal triggers and the small level components on worlds built in code: the second robot's
// skin draw, the hand-over's count in levels 4 and 10, which levels and tags the triggers take,
// the chained stops, the level-3-only collider and traffic cue, dummy skins and timed removal.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "core/stored_keys.h"
#include "level/activate_next_stop.h"
#include "level/change_control.h"
#include "level/destination_script.h"
#include "level/dummy_texture_set.h"
#include "level/game_play_manager.h"
#include "level/level_classes.h"
#include "level/level_three.h"
#include "level/play_traffic_jam.h"
#include "level/self_destroy.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_classes.h"
#include "player/game_manager.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Fixture that listens to two static events of GamePlayManager and records what arrives: a count
// for LevelComplete and a list of skin numbers for setTexture_Runtime. It is itself the test
// world, so the tests call world(), prefs(), mark() and runFor() directly.
class LevelObjectives : public ::testing::Test, public test::GameTestWorld {
protected:
    static void SetUpTestSuite() {
        registerLevelClasses();
        registerPhysicsClasses();
    }
    void SetUp() override {
        GamePlayManager::LevelComplete.add(this, [this] { ++completions; });
        GamePlayManager::setTexture_Runtime.add(this, [this](int n) { skins.push_back(n); });
    }
    // The events and the level number are static and outlive the test. A handler left behind would
    // write into a destroyed fixture, and a level number left behind would steer whichever test
    // runs next.
    void TearDown() override {
        GamePlayManager::LevelComplete.remove(this);
        GamePlayManager::setTexture_Runtime.remove(this);
        GameConstatns::currentLevelNumber = GameConstatns::kInitialCurrentLevelNumber;
    }

    SceneObject& body(const char* name, const char* tag) {
        SceneObject& o = world().createObject(name);
        o.setTag(tag);
        return o;
    }
    // Hands the Enter phase straight to the trigger's object, so an arrival needs neither
    // colliders nor movement and happens at an exact moment.
    void enter(Component& trigger, SceneObject& other) {
        world().deliverTrigger(trigger.object(), other, World::TriggerPhase::Enter);
    }
    // Counts since the last mark(), which is why the table test can expect 1 in row after row.
    int arrivals() { return count("log player is in collider for changing controls"); }

    int completions = 0;
    // Skin numbers in the order they were announced. Tests clear the list before the step they
    // measure.
    std::vector<int> skins;
};

// --- The second robot's skin ------------------------------------------------------------

TEST_F(LevelObjectives, SecondSkinIsNeverThePlayersAndCoversTheOthers) {
    changeControl& c = world().createObject("Goal").addComponent<changeControl>();
    for (int player = 0; player < kSkinCount; ++player) {
        SCOPED_TRACE("player skin " + std::to_string(player));
        // Set by hand, and no frame runs in this test, so the component's start cannot replace it
        // with the stored skin.
        c.playerIndex = player;
        std::set<int> seen;
        // Fixed seeds make each draw repeatable, and 200 of them give every permitted skin ample
        // chance to turn up.
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            world().seedRandom(seed);
            skins.clear();
            c.ChangeTexture_SecondRobot();
            ASSERT_GE(c.secondIndex, 0);
            ASSERT_LE(c.secondIndex, 3);
            ASSERT_NE(c.secondIndex, player);
            // The list was cleared just before the call, so this also proves that the skin is
            // announced exactly once.
            ASSERT_EQ(skins, std::vector<int>{c.secondIndex});
            // The second robot's skin goes under the same key the player's skin is read from, so
            // after the call the key no longer tells the player's choice. The fallback -1 cannot
            // pass for a drawn skin.
            ASSERT_EQ(prefs().getInt(kSelectedRobotKey, -1), c.secondIndex);
            // The set drops repeats, so its size is the number of different skins drawn. Player
            // skin 2 leaves 0, 1 and 3, which makes three; skin 4 lies outside the draw and
            // excludes nothing, which makes four.
            seen.insert(c.secondIndex);
        }
        // Every skin of 0 to 3 but the player's turns up.
        EXPECT_EQ(seen.size(), player == 4 ? 4u : 3u);
    }
}

TEST_F(LevelObjectives, PlayerWithSkinFourKeepsTheFirstDraw) {
    changeControl& c = world().createObject("Goal").addComponent<changeControl>();
    c.playerIndex = 4;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        world().seedRandom(seed);
        // Takes the expected skin from the world's own generator, with the same seed and range.
        // The upper bound 4 is exclusive, so the draw gives 0 to 3.
        const int first = world().randomRange(0, 4);
        // Seeding again rewinds the generator, so the component's first draw repeats the one
        // above. An extra draw ahead of it inside the component would shift the sequence and fail
        // the test.
        world().seedRandom(seed);
        c.ChangeTexture_SecondRobot();
        EXPECT_EQ(c.secondIndex, first) << "seed " << seed;
    }
}

// --- The hand-over trigger --------------------------------------------------------------

TEST_F(LevelObjectives, HandOverReadsThePlayersSkinAtStart) {
    // Must be stored before the first frame, because the component reads it in its start.
    prefs().setInt(kSelectedRobotKey, 3);
    changeControl& c = world().createObject("Goal").addComponent<changeControl>();
    frames(1);
    EXPECT_EQ(c.playerIndex, 3);
    EXPECT_EQ(c.selected_robot, 3);
}

// Level 4 and 10 count arrivals: the first hands over (after 2 s), the second completes (after
// 2 s more), later ones only count.
TEST_F(LevelObjectives, TwoDeliveryLevelsCountArrivals) {
    // Both levels run in one world with fresh objects for each round, so the counters kept by the
    // fixture have to be reset by hand.
    for (int level : {4, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameConstatns::currentLevelNumber = level;
        completions = 0;
        skins.clear();
        SceneObject& goal = world().createObject("Goal");
        changeControl& c = goal.addComponent<changeControl>();
        SceneObject& stop = world().createObject("StartingPointStop");
        // The stop and the second car begin hidden, so finding them active later proves that the
        // hand-over showed them.
        stop.setActive(false);
        SceneObject& second = body("Car2", "Player");
        second.setActive(false);
        c.startingPointStop = stop.ref();
        c.secondCar = second.ref();
        SceneObject& first = body("Car", "Player");
        // Runs the component's start before the first arrival.
        frames(1);

        enter(c, first);
        EXPECT_EQ(c.carsCount, 1);
        EXPECT_FALSE(first.activeSelf());
        // Stops just short of the 2 s wait; the next 0.2 s carries the clock to 2.1 s, just past
        // it.
        runFor(1.9);
        EXPECT_FALSE(second.activeSelf());
        runFor(0.2);
        // The routine ran on after hiding its own trigger.
        EXPECT_TRUE(second.activeSelf());
        EXPECT_TRUE(stop.activeSelf());
        EXPECT_FALSE(goal.activeSelf());
        // The hand-over announces one skin, the second robot's.
        EXPECT_EQ(skins.size(), 1u);
        EXPECT_EQ(completions, 0);

        goal.setActive(true);  // the route's last stop shows it again
        // The count lives in the component and survives the goal being hidden and shown, so this
        // arrival makes it 2 and takes the completing branch.
        enter(c, second);
        EXPECT_EQ(c.carsCount, 2);
        runFor(2.1);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(goal.activeSelf());

        goal.setActive(true);
        enter(c, body("Car3", "Player"));
        runFor(2.1);
        // The third arrival starts no wait: after the same 2.1 s the goal still stands and the
        // completions have not moved.
        EXPECT_EQ(c.carsCount, 3);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(goal.activeSelf());
    }
}

// Which levels and tags each goal takes, and its delay.
struct GoalCase {
    // True builds a destinationScript, false a changeControl.
    bool destination;
    int level;
    const char* tag;
    bool arrives;  // the arrival is logged
    double delay;  // seconds to LevelComplete; 0: never
};

TEST_F(LevelObjectives, GoalsTakeTheirLevelsAndTags) {
    // Being logged and completing are separate outcomes. The hand-over in level 2 logs a Player
    // but completes nothing, while a Car is ignored altogether. The destination also accepts a
    // Truck, which the hand-over refuses.
    const std::vector<GoalCase> table = {
        {false, 1, "Player", true, 2}, {false, 3, "Player", true, 2}, {false, 6, "Player", true, 2},
        {false, 8, "Player", true, 2}, {false, 9, "Player", true, 2}, {false, 2, "Player", true, 0},
        {false, 7, "Player", true, 0}, {false, 1, "Car", false, 0},   {false, 1, "Truck", false, 0},
        {true, 2, "Player", true, 4},  {true, 5, "Truck", true, 4},   {true, 7, "Truck", true, 4},
        {true, 7, "Player", true, 4},  {true, 1, "Player", true, 0},  {true, 4, "Truck", true, 0},
        {true, 7, "Car", false, 0},    {true, 5, "enemy", false, 0},
    };
    for (const GoalCase& g : table) {
        SCOPED_TRACE(std::string(g.destination ? "destination" : "hand-over") + " level " +
                     std::to_string(g.level) + " " + g.tag);
        GameConstatns::currentLevelNumber = g.level;
        completions = 0;
        // Moves the start of counting here, so arrivals() sees this row's log lines alone.
        mark();
        SceneObject& goal = world().createObject("Goal");
        // The casts give both branches of the conditional one common type, as the two component
        // classes differ.
        Component& trigger = g.destination
                                 ? static_cast<Component&>(goal.addComponent<destinationScript>())
                                 : static_cast<Component&>(goal.addComponent<changeControl>());
        SceneObject& arriving = body("Arriving", g.tag);
        frames(1);
        enter(trigger, arriving);
        EXPECT_EQ(arrivals(), g.arrives ? 1 : 0);
        if (g.delay > 0) {
            // Brackets the delay from both sides: for 2 s the checks fall at 1.9 s and 2.05 s, for
            // 4 s at 3.9 s and 4.05 s.
            runFor(g.delay - 0.1);
            EXPECT_EQ(completions, 0);
            EXPECT_TRUE(goal.activeSelf());
            runFor(0.15);
            EXPECT_EQ(completions, 1);
            EXPECT_FALSE(goal.activeSelf());
        } else {
            // Longer than the longest delay in the table, 4 s, so a completion that merely came
            // late would be caught too.
            runFor(5);
            EXPECT_EQ(completions, 0);
            EXPECT_TRUE(goal.activeSelf());
        }
        // Each row brings its own goal and visitor; both are removed, and a frame run, before the
        // next row builds new ones.
        world().destroy(goal);
        world().destroy(arriving);
        frames(1);
    }
}

// --- Stops, the level-3 pieces, dummy skins, timed removal -------------------------------

TEST_F(LevelObjectives, StopsChainOnPlayerOnly) {
    SceneObject& first = world().createObject("Stop1");
    SceneObject& next = world().createObject("Stop2");
    ActivateNextStop& stop = first.addComponent<ActivateNextStop>();
    stop.NextStop = next.ref();
    // The next stop was created active, so the component's start in this frame is what hides it.
    frames(1);
    EXPECT_FALSE(next.activeSelf());  // hidden at start
    enter(stop, body("Traffic", "Car"));
    EXPECT_FALSE(next.activeSelf());
    EXPECT_TRUE(first.activeSelf());
    // The same trigger that ignored the traffic now shows the next stop and hides its own object,
    // which passes the route on by one.
    enter(stop, body("Car", "Player"));
    EXPECT_TRUE(next.activeSelf());
    EXPECT_FALSE(first.activeSelf());
}

TEST_F(LevelObjectives, LevelThreeColliderOnlyInLevelThree) {
    // Covers levels on both sides of 3. The number is set before the frame that runs the
    // component's start, where the box is switched.
    for (int level = 0; level <= 11; ++level) {
        GameConstatns::currentLevelNumber = level;
        SceneObject& o = world().createObject("Shoulder");
        BoxCollider& box = o.addComponent<BoxCollider>();
        box.setEnabled(level != 3);  // the opposite of what start must leave
        o.addComponent<LevelThree>();
        frames(1);
        EXPECT_EQ(box.enabled(), level == 3) << "level " << level;
        world().destroy(o);
    }
}

TEST_F(LevelObjectives, TrafficCuePlaysInLevelThreeForCarsAndPlayer) {
    SceneObject& sound = world().createObject("SoundManager");
    SceneObject& source = world().createObject("TrafficJam", &sound);
    AudioSource& jam = source.addComponent<AudioSource>();
    jam.clip = std::make_shared<AudioClip>();
    soundManagerGamePlay& cues = sound.addComponent<soundManagerGamePlay>();
    cues.TrafficJam = Ref<AudioSource>(&jam);
    SceneObject& zone = world().createObject("Zone");
    PlayTrafficJam& traffic = zone.addComponent<PlayTrafficJam>();
    traffic.soundManagerGamePlayhandler = Ref<soundManagerGamePlay>(&cues);
    // The starts run here, before the loop sets any level. The cue nevertheless follows the level
    // of each row, so it is read at the moment of entry.
    frames(1);
    struct Case {
        int level;
        const char* tag;
        bool plays;
    };
    for (const Case& c : std::vector<Case>{{3, "Car", true},
                                           {3, "Player", true},
                                           {3, "Truck", false},
                                           {3, "enemy", false},
                                           {1, "Player", false},
                                           {4, "Car", false}}) {
        GameConstatns::currentLevelNumber = c.level;
        // One source serves all the rows and its play count keeps growing, so each row compares
        // the difference.
        const int before = jam.playCount();
        enter(traffic, body("Body", c.tag));
        EXPECT_EQ(jam.playCount() - before, c.plays ? 1 : 0) << c.level << " " << c.tag;
    }
}

TEST_F(LevelObjectives, DummyWearsTheStoredSkinOneFrameAfterItAppears) {
    auto mat = std::make_shared<Material>();
    std::vector<std::shared_ptr<const Texture>> skinsTex;
    // Separate texture objects, so comparing pointers tells which skin the material wears.
    for (int i = 0; i < kSkinCount; ++i) skinsTex.push_back(std::make_shared<Texture>());
    mat->mainTexture = skinsTex[0];
    prefs().setInt(kSelectedRobotKey, 2);
    SceneObject& dummy = world().createObject("Dummy");
    // Hidden while its fields are filled in, so that showing it below is the first time the
    // component acts, with everything in place.
    dummy.setActive(false);
    DummyTextureSet& d = dummy.addComponent<DummyTextureSet>();
    d.dummyMat = mat;
    d.robotTextures = skinsTex;
    dummy.setActive(true);
    // Showing the object does not change the material at once; the stored skin is applied during
    // the next frame.
    EXPECT_EQ(mat->mainTexture, skinsTex[0]);
    frames(1);
    EXPECT_EQ(mat->mainTexture, skinsTex[2]);
    // Shown again later: the skin stored by then.
    dummy.setActive(false);
    prefs().setInt(kSelectedRobotKey, 4);
    dummy.setActive(true);
    frames(1);
    EXPECT_EQ(mat->mainTexture, skinsTex[4]);
    // A damaged stored skin leaves the material as it is.
    dummy.setActive(false);
    // 9 lies beyond the end of the texture list, so there is nothing to pick.
    prefs().setInt(kSelectedRobotKey, 9);
    dummy.setActive(true);
    // One frame more than a change needs, so skin 4 still being there means the value was passed
    // over, not that it was pending.
    frames(2);
    EXPECT_EQ(mat->mainTexture, skinsTex[4]);
}

TEST_F(LevelObjectives, SelfDestroyRemovesItsObjectAfterItsTime) {
    SceneObject& o = world().createObject("Hint");
    o.addComponent<SelfDestroy>().m_time = 0.5f;
    // Taken while the object lives, because the reference turns empty once the object is gone,
    // whereas `o` must not be touched after that.
    const ObjectRef ref = o.ref();
    frames(1);  // starts
    // The two runs end at about 0.45 s and 0.55 s, on either side of the 0.5 s lifetime.
    runFor(0.45);
    EXPECT_TRUE(ref.get());
    runFor(0.1);
    EXPECT_FALSE(ref.get());
}

}  // namespace
}  // namespace triform
