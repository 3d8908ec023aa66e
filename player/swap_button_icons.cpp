/*
 * Rebuilds the switch button's look in each late update from the switch controller's flags and the
 * walking robot's visibility. shown() turns these into the form in use and the next two, and
 * place() applies that result to each icon in turn. Nothing is kept between frames, so the icons
 * follow any change of state by themselves.
 */
#include "player/swap_button_icons.h"

#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "player/game_manager.h"

namespace triform {

namespace {
using Form = SwapButtonIcons::Form;

Form next(Form f) {
    switch (f) {
        case Form::car:
            return Form::robot;
        case Form::robot:
            return Form::dino;
        case Form::dino:
            return Form::car;
        case Form::none:
            break;
    }
    return Form::none;
}
}  // namespace

SwapButtonIcons::Shown SwapButtonIcons::shown() const {
    const GameManager* gm = formSwitch.get();
    if (!gm) return {};
    const Form from = gm->isCar     ? Form::car
                      : gm->isRobot ? Form::robot
                      : gm->isDino  ? Form::dino
                                    : Form::none;
    // Must return before the loop below: with no form, next() stays at none, which equals the form
    // in use, and the loop would never end.
    if (from == Form::none) return {};
    Shown s;
    s.inUse = from;
    const SceneObject* walker = walkingRobot.get();
    if (from == Form::car && !gm->swappingInProgres && walker && walker->activeInHierarchy())
        s.inUse = Form::robot;
    // The forms the coming presses reach, in order, without the one in use.
    Form* slot = &s.first;
    // Three forms minus the one in use fill both slots within one round. On foot while the
    // controller holds car: robot is skipped, dino goes first, car second.
    for (Form f = next(from); slot; f = next(f)) {
        if (f == s.inUse) continue;
        *slot = f;
        slot = slot == &s.first ? &s.second : nullptr;
    }
    return s;
}

void SwapButtonIcons::onLateUpdate() {
    const Shown s = shown();
    place(carIcon, Form::car, s);
    place(robotIcon, Form::robot, s);
    place(dinoIcon, Form::dino, s);
}

void SwapButtonIcons::place(const ObjectRef& icon, Form form, const Shown& s) {
    SceneObject* o = icon.get();
    if (!o) return;
    const bool first = s.first == form, second = s.second == form;
    // An empty slot holds none, which matches no icon, so a default Shown hides all three.
    if (o->activeSelf() != (first || second)) o->setActive(first || second);
    if (!first && !second) return;
    if (RectTransform* rt = o->getComponent<RectTransform>())
        rt->position = first ? firstSlot : secondSlot;
    // The colour is set both ways because the same icon moves between slots and would otherwise
    // keep its old tint.
    if (Image* image = o->getComponent<Image>()) image->color = first ? Vec3::one() : laterTint;
}

void SwapButtonIcons::reflect(ClassBuilder<SwapButtonIcons>& c) {
    c.field("formSwitch", &SwapButtonIcons::formSwitch)
        .field("walkingRobot", &SwapButtonIcons::walkingRobot)
        .field("carIcon", &SwapButtonIcons::carIcon)
        .field("robotIcon", &SwapButtonIcons::robotIcon)
        .field("dinoIcon", &SwapButtonIcons::dinoIcon)
        .field("firstSlot", &SwapButtonIcons::firstSlot)
        .field("secondSlot", &SwapButtonIcons::secondSlot)
        .field("laterTint", &SwapButtonIcons::laterTint);
}

}  // namespace triform
