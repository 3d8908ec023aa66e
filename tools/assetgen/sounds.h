#pragma once
// The recipes of the game's sounds: three music loops and the effects. Each returns a mono
// buffer at `rate` whose length is the length the scenes declare for the clip (music loops
// end exactly where they start again).

#include "tools/assetgen/synth.h"

namespace assetgen {

/// Main menu: bright and bouncy, C major, 112 beats a minute, eight bars.
Buffer menuMusic(int rate);
/// Robot and level selection: calm bells over a soft pad, F major, 92 beats a minute.
Buffer selectionMusic(int rate);
/// The levels: driving bass and drums, A minor, 132 beats a minute.
Buffer levelMusic(int rate);

/// A short bright tick for buttons (0.2 s).
Buffer buttonClick(int rate);
/// A rising fanfare that settles on a held major chord (3.5 s).
Buffer levelComplete(int rate);
/// Four falling, wobbling notes (3 s).
Buffer levelFail(int rate);
/// Coins being counted: quick two-tone pings speeding up (1.2 s).
Buffer coinCount(int rate);
/// Servo whine rising and clanks: the car unfolds into the robot (1.25 s).
Buffer toRobot(int rate);
/// Servo whine falling, clanks and an engine catching: back to the car (1.5 s).
Buffer toCar(int rate);
/// A street full of stuck cars: rumbling engines and horns (6 s).
Buffer trafficJam(int rate);

}  // namespace assetgen
