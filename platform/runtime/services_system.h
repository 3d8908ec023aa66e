#pragma once
// Puts the outside services (ad network, analytics, remote configuration, links) into a world:
// the frame drives them once per frame (step 4, after the frame updates), so their callbacks
// arrive on the main thread.

#include "platform/scene/world.h"
#include "platform/services/services.h"

namespace triform {

class ServicesSystem : public WorldSystem {
public:
    explicit ServicesSystem(Services services) : services_(std::move(services)) {}
    Services& services() { return services_; }
    void frameUpdate(double realTime) override { services_.update(realTime); }

private:
    Services services_;
};

/// The world's outside services, or nullptr when the world has none (plain unit tests).
inline Services* servicesOf(World& world) {
    ServicesSystem* s = world.system<ServicesSystem>();
    return s ? &s->services() : nullptr;
}

}  // namespace triform
