#include "platform/base/background_launch.h"

namespace triform {

// Without threads in the build, std::launch::async would wait for a thread that never runs.
std::launch backgroundLaunch() {
    return std::launch::deferred;
}

}  // namespace triform
