#pragma once
// A small gameplay scene for the form switch tests, built in code: the first and the cyan car,
// both transforming robot models with "ToRobot" / "ToCar" clips of chosen lengths, the walking
// robot and the dinosaur with their aiming rays, the driving camera with the vehicle physics,
// the robot camera with its third-person camera, the control panels and the switch button with
// its three icons, the sound-cue player, the form switch controller and the rig.
//
// The controller's robot camera (RobotCam) and the rig's (roboCamera) are two objects here, so
// a test tells which of the two showed it; the shipped scene uses one camera for both.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "level/level_classes.h"
#include "level/ray_cast.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "player/game_manager.h"
#include "player/player_classes.h"
#include "player/robot_controller.h"
#include "player/third_person_camera.h"
#include "player/vehicle_controller.h"
#include "player/vehicle_physics.h"
#include "tests/core/game_test_world.h"

namespace triform::test {

inline std::shared_ptr<AnimationClip> makeClip(const std::string& name, float length) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    // One track on the model itself, so the clip visibly does something while it plays.
    c->tracks = {{"Chassis",
                  {AnimationClip::Key{0, {0, 0, 0}, {90, 0, 0}},
                   AnimationClip::Key{length, {0, 1, 0}, {0, 0, 0}}}}};
    return c;
}

struct FormsSceneOptions {
    int level = 1;
    float toRobotLength = 1.0f;  // seconds; 0 leaves the clip out
    float toCarLength = 1.2f;
    bool withGameManager = true;
    bool withRig = true;
    /// Own flag of the switch button and its three icons in the scene; unset: button and the
    /// robot and dinosaur icons shown, car icon hidden.
    std::optional<bool> switchObjectsShown = std::nullopt;
};

/// The objects of the scene, looked up after the load (valid while the scene is loaded).
struct FormsScene {
    SceneObject* car;
    SceneObject* carCyan;
    SceneObject* transformerRobot;
    SceneObject* transformerRobotCyan;
    SceneObject* dino;
    SceneObject* robot;
    SceneObject* mainCamera;
    SceneObject* robotCam;    // GameManager's
    SceneObject* roboCamera;  // the rig's
    SceneObject* vehicleCanvas;
    SceneObject* robotRelatedData;
    SceneObject* roboCanvas;
    SceneObject* robotAttack;
    SceneObject* dinoAttack;
    SceneObject* swapButton;
    SceneObject* swapCar;
    SceneObject* swapRobot;
    SceneObject* swapDino;
    SceneObject* rigHolder;
    GameManager* gm;
    RobotController* rig;
    soundManagerGamePlay* sounds;
};

class FormsTest : public ::testing::Test {
protected:
    FormsTest() {
        registerPlayerClasses();
        registerLevelClasses();  // the aiming rays are switched by their class name
    }

    /// Builds the scene as "GamePlay" (or `name`) and loads it; `level` is set first.
    void load(const FormsSceneOptions& o = {}, const std::string& name = "GamePlay") {
        GameConstatns::currentLevelNumber = o.level;
        app.scenes().add(name, [o](World& w) { build(w, o); });
        app.loadScene(name);
        find();
    }

    static void build(World& w, const FormsSceneOptions& o) {
        auto obj = [&w](const char* name, SceneObject* parent = nullptr,
                        bool active = true) -> SceneObject& {
            SceneObject& made = w.createObject(name, parent);
            if (!active) made.setActive(false);
            return made;
        };
        SceneObject& soundObj = obj("SoundManager");
        auto& sm = soundObj.addComponent<soundManagerGamePlay>();
        auto cue = [&](const char* name) {
            auto& src = obj(name, &soundObj).addComponent<AudioSource>();
            src.playOnAwake = false;
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            src.clip = clip;
            return Ref<AudioSource>(&src);
        };
        sm.ToRobot = cue("ToRobot");
        sm.ToCar = cue("ToCar");

        SceneObject& mainCamera = obj("MainCamera");
        auto& vehicles = mainCamera.addComponent<VehiclePhysics>();
        vehicles.defaultVehicle = 0;  // the switch to car must select vehicle n itself
        SceneObject& robotCam = obj("RobotCam", nullptr, false);
        SceneObject& roboCamera = obj("RoboCamera", nullptr, false);
        auto& tpc = roboCamera.addComponent<ThirdPersonCamera>();
        tpc.setEnabled(false);  // the tests read the placements, not the follow

        SceneObject& car = obj("Car");
        car.transform().setPose({10, 0.6f, 20}, Quat::euler(0, 30, 0));
        SceneObject& carCyan = obj("CarCyan", nullptr, false);
        carCyan.transform().setPose({-10, 0.6f, 5}, Quat::euler(0, 200, 0));
        // The vehicle list: 0 a truck, 1 the car, 2 the cyan car.
        for (SceneObject* v : {&obj("Truck", nullptr, false), &car, &carCyan})
            vehicles.vehicles.push_back(&v->addComponent<VehicleController>());

        auto model = [&](const char* name) -> SceneObject& {
            SceneObject& m = obj(name);  // shown in the scene: the rig hides it when enabled
            obj("Chassis", &m);
            auto& anim = m.addComponent<Animation>();
            if (o.toRobotLength > 0) anim.clips.push_back(makeClip("ToRobot", o.toRobotLength));
            if (o.toCarLength > 0) anim.clips.push_back(makeClip("ToCar", o.toCarLength));
            return m;
        };
        SceneObject& tr = model("TransformerRobot");
        SceneObject& trc = model("TransformerRobotCyan");

        SceneObject& dino = obj("TransformerDino", nullptr, false);
        dino.addComponent<RayCast>().setEnabled(false);
        SceneObject& robot = obj("Robot", nullptr, false);
        robot.addComponent<RayCast>().setEnabled(false);

        SceneObject& canvas = obj("Canvas");
        SceneObject& vehicleCanvas = obj("TruckCanvas", &canvas);
        SceneObject& related = obj("RobotRelatedData", &canvas);
        SceneObject& roboCanvas = obj("RoboData", &related, false);
        SceneObject& robotAttack = obj("RobotAttack", &roboCanvas, false);
        SceneObject& dinoAttack = obj("DinoAttack", &roboCanvas, false);
        SceneObject& swapButton = obj("SwapButton", &canvas);
        SceneObject& swapCar = obj("SwapCar", &swapButton, false);
        SceneObject& swapRobot = obj("SwapRobot", &swapButton);
        SceneObject& swapDino = obj("SwapDino", &swapButton);
        swapButton.addComponent<Animator>();
        if (o.switchObjectsShown)
            for (SceneObject* icon : {&swapButton, &swapCar, &swapRobot, &swapDino})
                icon->setActive(*o.switchObjectsShown);

        SceneObject& forms = obj("Forms");
        if (o.withGameManager) {
            auto& gm = obj("FormSwitch", &forms).addComponent<GameManager>();
            gm.MainCamera = &mainCamera;
            gm.Robot = nullptr;  // set below to the rig's holder
            gm.RobotCam = &robotCam;
            gm.vehicleCanvas = &vehicleCanvas;
            gm.RobotRelatedData = &related;
            gm.SwapButton = &swapButton;
            gm.SwapCar = &swapCar;
            gm.SwapRobot = &swapRobot;
            gm.SwapDino = &swapDino;
            gm.vehicle = &car;
            gm.soundManagerGamePlayhandler = &sm;
            gm.Robot_Atttact = &robotAttack;
            gm.Dino_Attack = &dinoAttack;
            auto& button = swapButton.addComponent<Button>();
            button.onClick.push_back(Binding{AnyRef(&gm), "swap", {}});
        }
        SceneObject& holder = obj("TransformRig", &forms);
        holder.transform().setPosition({0, 0, -40});
        if (o.withRig) {
            auto& rig = holder.addComponent<RobotController>();
            rig.TransformerRobot = &tr;
            rig.TransformerDino = &dino;
            rig.TransformerRobotCyan = &trc;
            rig.car = &car;
            rig.carCyan = &carCyan;
            rig.roboCamera = &roboCamera;
            rig.roboCanvas = &roboCanvas;
            rig.MainCamera = &mainCamera;
            rig.Robot_player = &robot;
        }
        if (o.withGameManager) forms.child(0)->getComponent<GameManager>()->Robot = &holder;
    }

    void find() {
        World& w = app.world();
        auto at = [&w](const char* path) {
            SceneObject* o = w.findByPath(path);
            EXPECT_NE(o, nullptr) << path;
            return o;
        };
        s.car = at("/Car");
        s.carCyan = at("/CarCyan");
        s.transformerRobot = at("/TransformerRobot");
        s.transformerRobotCyan = at("/TransformerRobotCyan");
        s.dino = at("/TransformerDino");
        s.robot = at("/Robot");
        s.mainCamera = at("/MainCamera");
        s.robotCam = at("/RobotCam");
        s.roboCamera = at("/RoboCamera");
        s.vehicleCanvas = at("/Canvas/TruckCanvas");
        s.robotRelatedData = at("/Canvas/RobotRelatedData");
        s.roboCanvas = at("/Canvas/RobotRelatedData/RoboData");
        s.robotAttack = at("/Canvas/RobotRelatedData/RoboData/RobotAttack");
        s.dinoAttack = at("/Canvas/RobotRelatedData/RoboData/DinoAttack");
        s.swapButton = at("/Canvas/SwapButton");
        s.swapCar = at("/Canvas/SwapButton/SwapCar");
        s.swapRobot = at("/Canvas/SwapButton/SwapRobot");
        s.swapDino = at("/Canvas/SwapButton/SwapDino");
        s.rigHolder = at("/Forms/TransformRig");
        SceneObject* fs = w.findByPath("/Forms/FormSwitch");
        s.gm = fs ? fs->getComponent<GameManager>() : nullptr;
        s.rig = s.rigHolder->getComponent<RobotController>();
        s.sounds = at("/SoundManager")->getComponent<soundManagerGamePlay>();
    }

    /// A player's tap on the switch button; false when the button refused it.
    bool press() { return s.swapButton->getComponent<Button>()->click(); }
    /// Runs frames of 1/60 s until `seconds` of game time have passed since the call.
    void run(double seconds) { app.runFor(seconds); }

    Animator& pulse() { return *s.swapButton->getComponent<Animator>(); }
    int cuePlays(const char* cue) {
        auto& src = std::string(cue) == "ToRobot" ? s.sounds->ToRobot : s.sounds->ToCar;
        return src->playCount();
    }
    ThirdPersonCamera& thirdPerson() { return *s.roboCamera->getComponent<ThirdPersonCamera>(); }
    SceneObject* cameraTarget() { return thirdPerson().target.get(); }
    bool playing(SceneObject* model, const char* clip) {
        return model->getComponent<Animation>()->isPlaying(clip);
    }

    GameTestWorld app;
    FormsScene s{};
};

/// Asserts that `x` stands as placing it at `y` (up h, yaw +a) leaves it.
inline void expectPlaced(const SceneObject& x, const SceneObject& y, float up, float yaw,
                         const char* what) {
    const Vec3 want = y.transform().position() + Vec3::up() * up;
    const Vec3 got = x.transform().position();
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
    Vec3 e = y.transform().eulerAngles();
    e.y += yaw;
    EXPECT_LT(angleBetween(x.transform().rotation(), Quat::euler(e)), 0.05f) << what;
}

}  // namespace triform::test
