// The canvas on windows of every shape: the height is kept, the width follows the window from
// 4:3 to 21:9, beyond that bars; window and canvas points map back and forth; an edge-anchored
// widget stays on its edge.

#include "platform/window/canvas_mapping.h"

#include <gtest/gtest.h>

#include "platform/scene/world.h"

namespace triform {
namespace {

TEST(CanvasMapping, TheCanvasTakesTheWindowsShapeWithinFourThirdsToTwentyOneNinths) {
    struct Case {
        int w, h;
        float canvasWidth, scale, barX, barY;
    };
    const Case cases[] = {
        {1920, 1080, 1920, 1, 0, 0},  // 16:9, the reference
        {1280, 720, 1920, 720.0f / 1080, 0, 0},
        {1024, 768, 1440, 768.0f / 1080, 0, 0},         // 4:3
        {2520, 1080, 2520, 1, 0, 0},                    // 21:9
        {3000, 1000, 2520, 1000.0f / 1080, 333.3f, 0},  // wider: bars at the sides
        {1000, 1000, 1440, 1000.0f / 1440, 0, 125},     // squarer: bars above and below
    };
    for (const Case& c : cases) {
        const CanvasMapping m(c.w, c.h);
        EXPECT_NEAR(m.canvas().width, c.canvasWidth, 0.5f) << c.w << "x" << c.h;
        EXPECT_NEAR(m.scale(), c.scale, 1e-4f) << c.w << "x" << c.h;
        const CanvasPoint corner = m.toWindow(0, RectTransform::kReferenceHeight);
        EXPECT_NEAR(corner.x, c.barX, 0.5f) << c.w << "x" << c.h;
        EXPECT_NEAR(corner.y, c.barY, 0.5f) << c.w << "x" << c.h;
        const CanvasPoint back = m.toCanvas(m.toWindow(300, 200).x, m.toWindow(300, 200).y);
        EXPECT_NEAR(back.x, 300, 1e-3f);
        EXPECT_NEAR(back.y, 200, 1e-3f);
    }
}

TEST(CanvasMapping, AWidgetAnchoredToTheRightEdgeStaysThereOnAWidePhone) {
    World world;
    SceneObject& o = world.createObject("Gas");
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {1, 0, 0};
    rt.position = {-170, 200, 0};
    rt.size = {220, 300, 0};
    const CanvasMapping wide(2340, 1080);  // 19.5:9
    const auto r = wide.toWindow(rt.rect(wide.canvas()));
    EXPECT_NEAR(r.x + r.width, 2340 - 60, 0.5f);  // 170 - 110 from the right edge
    EXPECT_NEAR(r.y, 1080 - 350, 0.5f);           // top of the widget, window y down
}

}  // namespace
}  // namespace triform
