#include <emscripten/emscripten.h>

#include <utility>

#include "platform/window/main_loop.h"

namespace triform {

namespace {

std::function<bool()>& loopFrame() {
    static std::function<bool()> frame;
    return frame;
}

void onAnimationFrame() {
    if (!loopFrame()()) emscripten_cancel_main_loop();
}

}  // namespace

void runMainLoop(std::function<bool()> frame) {
    loopFrame() = std::move(frame);
    // 0: at the display's rate (requestAnimationFrame); true: the caller does not go on.
    emscripten_set_main_loop(onAnimationFrame, 0, true);
}

void sleepUntilNextFrame(std::chrono::steady_clock::time_point) {}

}  // namespace triform
