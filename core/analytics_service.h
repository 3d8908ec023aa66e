#pragma once
// The game's door to the analytics service: one named event at a time, never waiting for it
// and never failing the caller. The event goes to the world's Analytics backend, which writes
// "analytics NAME" to the journal; a world without outside services (a plain unit test) gets
// the journal line only, so the game's events stay visible there too.

#include <string_view>

namespace triform {

class World;

class AnalyticsService {
public:
    /// The service's predefined name of the level-start event; the level manager appends the
    /// level number to it ("level_start4").
    static constexpr std::string_view levelStartEventName = "level_start";

    /// Logs one event by name in `world`'s analytics service.
    static void logEvent(World& world, std::string_view name);
};

}  // namespace triform
