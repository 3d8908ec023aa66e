#pragma once
// How work meant for the background starts: on a thread of its own on the desktop
// (background_launch_desktop.cpp); in the browser, which gives the game one thread, when its
// result is first asked for (background_launch_web.cpp).

#include <future>

namespace triform {

/// The policy for std::async of background work.
std::launch backgroundLaunch();

}  // namespace triform
