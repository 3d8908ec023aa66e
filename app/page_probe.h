#pragma once
// The page's probe: a read-only look at the running game for the browser test, as the F1
// overlay is for a developer. JavaScript calls Module.ccall("triform_probe", "string",
// ["string"], [names]) with names, one a line: a scene path ("/Canvas/Pause") or, as a
// scenario's tap names a control, "Class.method" (the first button taking input that calls
// it; "Class.method#N" the N-th from 0). It gets JSON:
//   {"objects": {"/Canvas/Pause": {"active": true, "x": .., "y": .., "w": .., "h": ..}, ..},
//    "player": {"x": .., "z": .., "forwardX": ..}, "timeScale": .., "xp": ..,
//    "adClose": {"x": .., ..}}   (the close button of a full-screen ad, while one is up)
// Rectangles are in the canvas's CSS pixels (the window's pixels: the page draws at CSS size);
// a missing object reads {"active": false}.

namespace triform {

class World;
class WindowHost;

/// Points the probe at the running game; both must outlive its use.
void attachPageProbe(World& world, WindowHost& host);

}  // namespace triform
