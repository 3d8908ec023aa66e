// The fight's HUD lies under the controls: a health bar or a shooter's marker over a control
// never takes its press, on the shipped gameplay scene, headless.

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/pointer_router.h"
#include "tests/support/headless_level.h"

namespace triform {
namespace {

TEST(HudLayering, BarsAndMarkersOverAControlLeaveItThePress) {
    test::HeadlessLevel level(2);
    World& w = level.world();

    PointerRouter router;
    const RectTransform::Rect canvas = router.mapping().canvas();
    const char* controls[] = {"/Canvas/RobotRelatedData/RoboData/RobotAttack",
                              "/Canvas/RobotRelatedData/RoboData/Jump", "/Canvas/SwapButton",
                              "/Canvas/Restart", "/Canvas/Pause"};
    const char* widgets[] = {"/Canvas/EnemyHud/EnemyCrossingBar",
                             "/Canvas/EnemyHud/EnemyCrossingMarker"};
    for (const char* control : controls) {
        SceneObject* c = w.findByPath(control);
        ASSERT_TRUE(c) << control;
        const RectTransform::Rect box = c->getComponent<RectTransform>()->rect(canvas);
        const CanvasPoint centre{box.x + box.width / 2, box.y + box.height / 2};
        for (const char* path : widgets) {
            SceneObject* widget = w.findByPath(path);
            ASSERT_TRUE(widget) << path;
            auto* rt = widget->getComponent<RectTransform>();
            // Pinned over the control's centre, as the HUD pins it to a point of the view.
            rt->anchorMin = rt->anchorMax = {centre.x / canvas.width, centre.y / canvas.height, 0};
            rt->position = {};
            widget->setActive(true);
            EXPECT_EQ(router.hitAt(w, centre).button, c->getComponent<Button>())
                << path << " over " << control;
            widget->setActive(false);
        }
    }
}

}  // namespace
}  // namespace triform
