/*
 * Has std::async start background work at once on another thread.
 */
#include "platform/base/background_launch.h"

namespace triform {

std::launch backgroundLaunch() {
    return std::launch::async;
}

}  // namespace triform
