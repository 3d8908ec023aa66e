#pragma once
// Who drives the host's frames: a plain loop on the desktop, where each frame sleeps until the
// next is due (main_loop_desktop.cpp); the page's animation frames in the browser, which pace
// themselves (main_loop_web.cpp).

#include <chrono>
#include <functional>

namespace triform {

/// Calls `frame` once a frame until it answers false. In the browser it never returns: the
/// caller's stack frame is given up (emscripten unwinds it, and the next calls reuse its
/// memory), so nothing `frame` uses may live on the stack; the page calls `frame` on.
void runMainLoop(std::function<bool()> frame);

/// Waits until `due` on the desktop; returns at once in the browser.
void sleepUntilNextFrame(std::chrono::steady_clock::time_point due);

}  // namespace triform
