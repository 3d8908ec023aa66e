#pragma once
// The recipes of the game's pictures: the robot and car skins, the on-screen control icons,
// the logos, the house-ad tiles and the locked-level look.

#include "tools/assetgen/painter.h"

namespace assetgen {

/// The skin patterns. Every skin has its own pattern as well as its own colour, so two skins
/// never differ by hue alone (players who do not tell red from green still tell them apart).
enum class Pattern {
    Bands,
    Dots,
    Checks,
    Hazard,
    Chevrons,
    RacingStripes,
    Rings,
    Grid,
    Flames,
    Camo
};

/// A 128 x 128 skin: `base` with `pattern` painted in `accent`, panel lines and a soft shade.
Canvas skin(Pattern pattern, Color base, Color accent);

/// Switch-button icons (128 x 128, transparent around the figure).
Canvas carIcon();
Canvas robotIcon();
Canvas dinoIcon();
/// Driving controls.
Canvas gasPedal();
Canvas brakePedal();
Canvas arrow(bool right);
/// The brake toggle: released (grey) and applied (lit red).
Canvas brakeButton(bool applied);
/// The plate of the menu's title; `variant` 1 is the blue twin of the blinking pair.
Canvas logo(int variant);
/// A house-ad tile promoting one of our other games (1 to 3); the scene writes its texts.
Canvas houseAd(int index);
/// The padlock over a locked level button, and the dim hatching behind it.
Canvas lockIcon();
Canvas lockedLevel();
/// A round button face with a white pause sign.
Canvas pauseIcon();
/// The page's app icon (`size` x `size`, opaque): the car before the robot's outline.
Canvas appIcon(int size);
/// The see-through shade a dialogue lays over the game behind it.
Canvas dimShade();

}  // namespace assetgen
