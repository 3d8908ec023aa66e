#pragma once
// SwapButtonIcons: what the switch button shows. It draws the forms the button leads to, never
// the one in use: the two other forms, the one the next press makes first (`firstSlot`, in full
// colour), the one after it second (`secondSlot`, tinted `laterTint`). With no form (a level
// number the switch controller does not know) it shows none.
//
// The form switch controller (GameManager) keeps its own three icon objects as its table says;
// in the shipped scene they are plain markers that draw nothing, and these icons are what the
// player sees. They differ where the controller's table would show the form in use: level 2
// (robot in use, the scene's robot icon), level 3 (car in use, the car icon) and level 8 (the
// walking robot in use while the controller holds the car form, the car icon).
//
// - The form the presses start from: the controller's, its flags tested as a press tests them
//   (isCar, isRobot, isDino); the presses then run car -> robot -> dinosaur -> car.
// - The form in use: the controller's, except while it holds the car form, no switch is under way
//   and `walkingRobot` is shown: then the robot (level 8 starts on foot so). Its first press
//   runs the switch to robot, which leaves the player a robot, so the button shows the
//   dinosaur first.
// It runs in the late update; an icon is shown or hidden only when that changes.

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class GameManager;

class SwapButtonIcons : public Component {
public:
    enum class Form { none, car, robot, dino };

    /// The form switch controller whose state the icons follow.
    Ref<GameManager> formSwitch;
    /// The walking robot the player controls on foot.
    ObjectRef walkingRobot;
    /// The icons, each an object with a RectTransform and an Image.
    ObjectRef carIcon;
    ObjectRef robotIcon;
    ObjectRef dinoIcon;
    /// Positions (reference pixels from the button's centre) of the first and second icon.
    Vec3 firstSlot{-48, 0, 0};
    Vec3 secondSlot{48, 0, 0};
    /// Tint of the second icon.
    Vec3 laterTint{0.45f, 0.45f, 0.45f};

    /// The form in use and the two the button leads to, next first.
    struct Shown {
        Form inUse = Form::none;
        Form first = Form::none;
        Form second = Form::none;
    };
    /// What the icons show for the controller's state now.
    Shown shown() const;

    void onLateUpdate() override;

    static void reflect(ClassBuilder<SwapButtonIcons>& c);

private:
    void place(const ObjectRef& icon, Form form, const Shown& s);
};

}  // namespace triform
