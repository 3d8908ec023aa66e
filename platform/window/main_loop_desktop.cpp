/*
 * Runs frames back to back on the caller's thread; pacing is a separate sleep.
 */
#include <thread>

#include "platform/window/main_loop.h"

namespace triform {

void runMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

void sleepUntilNextFrame(std::chrono::steady_clock::time_point due) {
    std::this_thread::sleep_until(due);
}

}  // namespace triform
