/*
 * Paints the game's flat pictures in code: patterned skins, button icons, the menu plate,
 * advertisements and overlays. A Shape answers whether a point lies inside it; shapes are joined,
 * cut and moved, and a Canvas colours the points they accept. Later paint covers earlier paint, so
 * the order of calls decides what lies in front. The car and the robot's parts are kept in
 * 128-unit icon space so that appIcon can reuse them at other sizes, while logo draws finished
 * icons. Each function returns a new canvas and keeps nothing between calls.
 */
#include "tools/assetgen/textures.h"

#include <cmath>
#include <string>
#include <utility>

namespace assetgen {

namespace {

// The ring centre and racing stripes in patternShape are literals that assume this size, so
// changing it alone would put them off centre.
constexpr int kSkin = 128;
// The icons' coordinates are literals in a 128-unit square too, such as the centre at 64 and the
// mirror in arrow.
constexpr int kIcon = 128;
const Color kInk = rgb(24, 26, 32);
const Color kWhite = rgb(250, 250, 245);

// Cheap smooth noise for the camouflage: a few summed sines.
float blobs(float x, float y) {
    // The terms can add up to at most 2 either way. Their differing directions and frequencies
    // hide the repetition that a single sine would show.
    return std::sin(x * 0.09f + 1.3f) * std::cos(y * 0.07f - 0.4f) +
           0.6f * std::sin((x + y) * 0.13f + 2.1f) + 0.4f * std::cos((x - y) * 0.21f);
}

// Turns a pattern into a test for the accent colour, in skin pixels. The fmod tests count on
// coordinates not being negative, since fmod keeps the sign of its first argument.
Shape patternShape(Pattern p) {
    switch (p) {
        case Pattern::Bands:
            return [](float, float y) { return std::fmod(y, 32.0f) < 10.0f; };
        case Pattern::Dots:
            return [](float x, float y) {
                // Coordinates are taken from the centre of each 32-pixel cell, so the test below
                // is a dot of radius 8 (8 * 8 = 64).
                const float cx = std::fmod(x, 32.0f) - 16.0f, cy = std::fmod(y, 32.0f) - 16.0f;
                return cx * cx + cy * cy < 64.0f;
            };
        case Pattern::Checks:
            return [](float x, float y) {
                // The cell numbers are added and the even sums painted: (10, 10) is in cell 0 + 0
                // and gets the accent, (40, 10) is in 1 + 0 and keeps the base.
                return (static_cast<int>(x / 32.0f) + static_cast<int>(y / 32.0f)) % 2 == 0;
            };
        case Pattern::Hazard:
            return [](float x, float y) { return std::fmod(x + y, 32.0f) < 14.0f; };
        case Pattern::Chevrons:
            return [](float x, float y) {
                // The offset is 0 in the middle of a cell and 16 at its sides, so each band bends
                // into a V whose middle is 16 pixels higher than its ends.
                const float v = y + std::fabs(std::fmod(x, 32.0f) - 16.0f);
                return std::fmod(v, 32.0f) < 10.0f;
            };
        case Pattern::RacingStripes:
            // Both stripes are 14 wide and mirror each other about the middle, x = 64.
            return [](float x, float) { return (x > 40 && x < 54) || (x > 74 && x < 88); };
        case Pattern::Rings:
            return [](float x, float y) {
                const float d = std::hypot(x - 64.0f, y - 64.0f);
                return std::fmod(d, 24.0f) < 8.0f;
            };
        case Pattern::Grid:
            return [](float x, float y) {
                return std::fmod(x, 16.0f) < 3.0f || std::fmod(y, 16.0f) < 3.0f;
            };
        case Pattern::Flames:
            return [](float x, float y) {
                // y grows downward, so the area below this wavy edge is painted. The edge stays
                // between 34 and 94, and about 4 long and 12 short waves fit across the 128
                // pixels, so both sides nearly meet.
                const float edge =
                    64.0f + 22.0f * std::sin(x * 0.196f) + 8.0f * std::sin(x * 0.59f);
                return y > edge;
            };
        case Pattern::Camo:
            return [](float x, float y) { return blobs(x, y) > 0.35f; };
    }
    // Reached only by a value outside the listed patterns; nothing is accepted, so the skin keeps
    // its plain base colour.
    return [](float, float) { return false; };
}

Canvas iconCanvas() {
    Canvas c(kIcon, kIcon);
    c.fill({0, 0, 0, 0});
    return c;
}

// The car of the switch button, painted at `at` (its own units are the 128 px icon's).
void paintCar(Canvas& c, const Place& at) {
    // Each part of the car goes through this, so all of them move and scale together.
    auto put = [&at](Shape s) { return placed(std::move(s), at); };
    const Color body = rgb(230, 60, 40);
    Shape shell =
        unite(roundRect(10, 58, 118, 90, 10), polygon({{34, 60}, {46, 34}, {88, 34}, {102, 60}}));
    // The outline width is not part of the shape, so it has to be scaled separately to keep its
    // proportion at other sizes.
    c.paintOutlined(put(shell), body, kInk, 4 * at.scale);
    c.paint(put(polygon({{42, 58}, {51, 40}, {64, 40}, {64, 58}})), rgb(170, 215, 245));
    c.paint(put(polygon({{70, 58}, {70, 40}, {85, 40}, {94, 58}})), rgb(170, 215, 245));
    for (float x : {34.0f, 94.0f}) {
        c.paintOutlined(put(circle(x, 92, 15)), rgb(40, 40, 44), kInk, 3 * at.scale);
        c.paint(put(circle(x, 92, 6)), rgb(200, 200, 205));
    }
    c.paint(put(rect(108, 66, 116, 72)), rgb(255, 230, 120));
}

// The robot of the switch button: the parts its outline is made of.
struct RobotParts {
    // The parts are symmetrical about x = 64. The head ends at y = 62 and the body starts at 68, a
    // gap that robotIcon leaves open and appIcon bridges.
    Shape antenna = line(64, 10, 64, 26, 4);
    Shape lamp = circle(64, 10, 6);
    Shape head = roundRect(36, 24, 92, 62, 8);
    Shape body = roundRect(30, 68, 98, 118, 8);
    Shape leftArm = line(14, 74, 24, 110, 10);
    Shape rightArm = line(114, 74, 104, 110, 10);
};

}  // namespace

Canvas skin(Pattern pattern, Color base, Color accent) {
    Canvas c(kSkin, kSkin);
    c.fill(base);
    // The pattern goes on before the seams so that it cannot break the plate lines, and the
    // shading comes last to cover both.
    c.paint(patternShape(pattern), accent);
    // Panel seams every 64 pixels, so the model reads as built from plates.
    const Color seam = lerp(base, kInk, 0.55f);
    c.paint(
        [](float x, float y) { return std::fmod(x, 64.0f) < 1.5f || std::fmod(y, 64.0f) < 1.5f; },
        seam);
    c.shade(0.18f);
    return c;
}

Canvas carIcon() {
    Canvas c = iconCanvas();
    paintCar(c, {});
    return c;
}

Canvas robotIcon() {
    Canvas c = iconCanvas();
    const Color metal = rgb(90, 140, 230);
    const RobotParts robot;
    // Painted first, so that the lamp covers the antenna's top and the head covers its foot, which
    // reaches 2 units into it.
    c.paint(robot.antenna, kInk);
    c.paint(robot.lamp, rgb(255, 80, 60));
    c.paintOutlined(robot.head, metal, kInk, 4);
    c.paint(circle(52, 42, 7), kWhite);
    c.paint(circle(76, 42, 7), kWhite);
    c.paint(circle(52, 42, 3), kInk);
    c.paint(circle(76, 42, 3), kInk);
    c.paint(rect(50, 52, 78, 56), kInk);
    c.paintOutlined(robot.body, metal, kInk, 4);
    c.paint(roundRect(44, 78, 84, 100, 4), rgb(250, 200, 60));
    c.paint(robot.leftArm, kInk);
    c.paint(robot.rightArm, kInk);
    return c;
}

Canvas dinoIcon() {
    Canvas c = iconCanvas();
    const Color skinColour = rgb(70, 180, 80);
    Shape body = polygon({{8, 92},   {34, 70},  {52, 62},  {66, 40},  {70, 18},  {100, 14},
                          {120, 22}, {120, 36}, {100, 40}, {108, 46}, {96, 50},  {84, 50},
                          {80, 70},  {92, 78},  {86, 84},  {76, 80},  {74, 96},  {82, 118},
                          {64, 118}, {60, 100}, {48, 100}, {46, 118}, {30, 118}, {34, 96}});
    c.paintOutlined(body, skinColour, kInk, 4);
    c.paint(circle(96, 24, 4), kInk);
    // The spikes climb the back and grow: the tip rises by 1.2 per unit of x and the left foot by
    // 0.9, so their heights are 12, 15.6 and 18.
    for (float x : {42.0f, 54.0f, 62.0f})
        c.paint(polygon({{x - 5, 66 - (x - 42) * 0.9f},
                         {x + 1, 54 - (x - 42) * 1.2f},
                         {x + 6, 64 - (x - 42) * 1.1f}}),
                rgb(250, 200, 60));
    c.paint(polygon({{100, 40}, {104, 44}, {108, 40}}), kWhite);
    return c;
}

Canvas gasPedal() {
    Canvas c = iconCanvas();
    c.paintOutlined(roundRect(36, 6, 92, 122, 12), rgb(70, 74, 82), kInk, 4);
    for (int i = 0; i < 6; ++i) {
        const float y = 20.0f + 17.0f * static_cast<float>(i);
        c.paint(roundRect(46, y, 82, y + 7, 3), rgb(120, 200, 110));
    }
    return c;
}

Canvas brakePedal() {
    Canvas c = iconCanvas();
    c.paintOutlined(roundRect(14, 30, 114, 98, 12), rgb(70, 74, 82), kInk, 4);
    for (int i = 0; i < 3; ++i) {
        const float y = 42.0f + 16.0f * static_cast<float>(i);
        c.paint(roundRect(26, y, 102, y + 8, 3), rgb(230, 90, 70));
    }
    return c;
}

Canvas arrow(bool right) {
    Canvas c = iconCanvas();
    // Mirrors about the middle for the left arrow: the tip at 114 moves to 128 - 114 = 14, while y
    // stays the same.
    auto flip = [right](float x) { return right ? x : 128.0f - x; };
    Shape a = polygon({{flip(16), 50},
                       {flip(64), 50},
                       {flip(64), 20},
                       {flip(114), 64},
                       {flip(64), 108},
                       {flip(64), 78},
                       {flip(16), 78}});
    c.paintOutlined(a, kWhite, kInk, 5);
    return c;
}

Canvas brakeButton(bool applied) {
    Canvas c = iconCanvas();
    const Color face = applied ? rgb(220, 50, 40) : rgb(120, 124, 132);
    c.paintOutlined(circle(64, 64, 56), face, kInk, 4);
    // The brake sign: a disc with brackets on both sides.
    const Color mark = applied ? rgb(255, 235, 120) : kWhite;
    c.paint(ring(64, 64, 22, 30), mark);
    // The outer ring is cut by a vertical and a horizontal strip, which leaves two arcs on each
    // side of the disc.
    c.paint(subtract(ring(64, 64, 36, 43), unite(rect(50, 0, 78, 128), rect(0, 56, 128, 72))),
            mark);
    // The bar and the dot below it form an exclamation mark inside the ring.
    c.paint(rect(60, 44, 68, 72), mark);
    c.paint(rect(60, 78, 68, 86), mark);
    return c;
}

Canvas logo(int variant) {
    // The plate behind the menu's title: the scene writes the name across its middle, the
    // plate carries the three forms at its ends. Variant 1 is the blue twin the menu blinks to.
    Canvas c(512, 148);
    c.fill({0, 0, 0, 0});
    const Color plate = variant == 0 ? rgb(242, 140, 26) : rgb(26, 115, 242);
    const Color rim = variant == 0 ? rgb(255, 214, 90) : rgb(140, 210, 255);
    c.paintOutlined(roundRect(8, 8, 504, 140, 40), rim, kInk, 5);
    const Shape inner = roundRect(18, 18, 494, 130, 32);
    c.paint(inner, plate);
    // Adding 400 keeps x - y positive over the whole plate; a negative value would pass the test
    // and fill the lower left corner solid. As a multiple of 40 it does not shift the stripes.
    // Testing inner as well keeps them off the rim.
    c.paint([inner](float x,
                    float y) { return inner(x, y) && std::fmod(x - y + 400.0f, 40.0f) < 12.0f; },
            lerp(plate, kWhite, 0.18f));
    c.draw(carIcon(), 24, 24, 100, 100);
    c.draw(dinoIcon(), 400, 24, 100, 100);
    return c;
}

Canvas houseAd(int index) {
    // The scene writes the game's name along the top and a line along the bottom, so the
    // picture keeps its figure in the middle and darkens both bands for the text.
    Canvas c(256, 140);
    const Color ink = kInk;
    if (index == 1) {  // stunt racer: a car flying off a ramp into an orange sunset
        c.fill(rgb(240, 120, 40));
        c.paint(circle(196, 70, 30), rgb(255, 210, 90));
        c.paint([](float x, float y) { return y > 100 - 6 * std::sin(x * 0.03f); },
                rgb(120, 60, 30));
        c.paintOutlined(polygon({{20, 104}, {96, 104}, {96, 76}}), rgb(250, 190, 60), ink, 3);
        Shape car = unite(roundRect(118, 58, 178, 76, 6),
                          polygon({{130, 60}, {138, 46}, {162, 46}, {170, 60}}));
        c.paintOutlined(car, rgb(220, 40, 40), ink, 3);
        c.paintOutlined(circle(130, 78, 8), rgb(40, 40, 44), ink, 2);
        c.paintOutlined(circle(166, 78, 8), rgb(40, 40, 44), ink, 2);
        // The speed lines step 14 left and 6 down each time, trailing back along the path of the
        // jump.
        for (int i = 0; i < 3; ++i)
            c.paint(line(100 - 14.0f * i, 66 + 6.0f * i, 112 - 14.0f * i, 64 + 6.0f * i, 3),
                    kWhite);
    } else if (index == 2) {  // city cargo: a lorry before blue towers
        c.fill(rgb(50, 110, 200));
        for (int i = 0; i < 7; ++i) {
            const float x = 8.0f + 36.0f * static_cast<float>(i);
            // Varies the skyline without random numbers: the tops run 40, 68, 54, 40, 68, 54, 40.
            const float top = 40.0f + 14.0f * static_cast<float>((i * 5) % 3);
            c.paint(rect(x, top, x + 30, 110), rgb(30, 70, 140));
            for (float wy = top + 6; wy < 100; wy += 12)
                c.paint(rect(x + 6, wy, x + 12, wy + 6), rgb(250, 220, 120));
        }
        // Starts at 104, above the towers' lower edge at 110, so no sky shows between them.
        c.paint(rect(0, 104, 256, 140), rgb(60, 60, 66));
        c.paintOutlined(roundRect(70, 62, 160, 98, 4), rgb(245, 245, 240), ink, 3);
        c.paintOutlined(roundRect(160, 72, 190, 98, 5), rgb(240, 180, 40), ink, 3);
        c.paint(rect(168, 76, 184, 86), rgb(170, 215, 245));
        for (float x : {90.0f, 140.0f, 176.0f})
            c.paintOutlined(circle(x, 100, 8), rgb(40, 40, 44), ink, 2);
    } else {  // mech arena: a robot under arena lights
        c.fill(rgb(80, 40, 120));
        // The beams widen from 12 to 60 and lean inward: the one starting at x = 40 lands centred
        // on 110.4, its twin on 145.6, so they overlap around the robot. The floor then covers
        // their ends.
        for (float x : {40.0f, 216.0f})
            c.paint(polygon({{x - 6, 0},
                             {x + 6, 0},
                             {128 + (x - 128) * 0.2f + 30, 110},
                             {128 + (x - 128) * 0.2f - 30, 110}}),
                    rgb(150, 110, 190));
        c.paint(rect(0, 104, 256, 140), rgb(50, 30, 70));
        const Color metal = rgb(90, 200, 220);
        c.paintOutlined(roundRect(110, 34, 146, 58, 5), metal, ink, 3);
        c.paint(rect(116, 42, 140, 48), rgb(255, 80, 60));
        c.paintOutlined(roundRect(102, 60, 154, 92, 5), metal, ink, 3);
        c.paint(line(96, 64, 82, 86, 9), ink);
        c.paint(line(160, 64, 174, 44, 9), ink);
        c.paint(line(116, 92, 112, 110, 9), ink);
        c.paint(line(140, 92, 144, 110, 9), ink);
    }
    // Dark bands where the scene's texts go.
    c.paint(rect(0, 0, 256, 30), rgb(0, 0, 0, 110));
    c.paint(rect(0, 108, 256, 140), rgb(0, 0, 0, 110));
    return c;
}

Canvas lockIcon() {
    Canvas c = iconCanvas();
    // Both rectangles end at y = 72, so the cut leaves a hoop open at the bottom, 12 thick. The
    // body is painted afterwards from y = 56 and hides the open ends.
    c.paintOutlined(subtract(roundRect(36, 12, 92, 72, 28), roundRect(48, 24, 80, 72, 16)),
                    rgb(190, 195, 205), kInk, 3);
    c.paintOutlined(roundRect(24, 56, 104, 118, 10), rgb(250, 190, 40), kInk, 4);
    c.paint(circle(64, 80, 9), kInk);
    c.paint(rect(60, 82, 68, 102), kInk);
    return c;
}

Canvas lockedLevel() {
    Canvas c(kIcon, kIcon);
    // Fill and stripes are both partly transparent, so whatever lies under this overlay still
    // shows.
    c.fill(rgb(20, 22, 30, 190));
    c.paint([](float x, float y) { return std::fmod(x + y, 24.0f) < 6.0f; }, rgb(60, 64, 76, 200));
    return c;
}

Canvas pauseIcon() {
    Canvas c = iconCanvas();
    c.paintOutlined(circle(64, 64, 56), rgb(60, 120, 220), kInk, 4);
    c.paint(roundRect(42, 36, 58, 92, 4), kWhite);
    c.paint(roundRect(70, 36, 86, 92, 4), kWhite);
    return c;
}

Canvas appIcon(int size) {
    // Drawn in the 128-unit square of the other icons: sun rays on yellow, the robot's
    // outline standing behind the car.
    Canvas c(size, size);
    // Maps icon units to the requested size: at 512 pixels one unit is 4 pixels.
    const Place square{static_cast<float>(size) / 128.0f, 0, 0};
    c.fill(rgb(255, 196, 36));
    c.paint(placed(
                [](float x, float y) {
                    // atan2 gives -pi to pi, and adding pi makes it non-negative; otherwise the
                    // upper half would always pass the test and turn solid. Each step is pi / 6,
                    // half of it painted, which gives 12 rays from the same centre as the disc.
                    const float a = std::atan2(y - 70.0f, x - 64.0f) + 3.1415927f;
                    return std::fmod(a, 0.5235988f) < 0.2617994f;
                },
                square),
            rgb(255, 222, 104));
    c.paint(placed(circle(64, 70, 30), square), rgb(255, 236, 160));
    const RobotParts robot;
    const Shape outline =
        unite(unite(unite(robot.antenna, robot.lamp), unite(robot.head, robot.body)),
              unite(unite(robot.leftArm, robot.rightArm), rect(54, 58, 74, 72)));
    const float unit = square.scale;
    // The x offsets centre the scaled figures: (128 - 0.74 * 128) / 2 is about 16.6 here, and (128
    // - 0.8 * 128) / 2 = 12.8 for the car below.
    c.paint(placed(outline, {0.74f * unit, 16.6f * unit, 3 * unit}), rgb(40, 58, 120));
    paintCar(c, {0.8f * unit, 12.8f * unit, 34 * unit});
    return c;
}

Canvas dimShade() {
    // A single colour loses nothing when stretched, so a few pixels are enough.
    Canvas c(8, 8);
    c.fill(rgb(4, 6, 12, 160));
    return c;
}

}  // namespace assetgen
