#pragma once
// The game's door to the analytics service: one named event at a time, never waiting for it
// and never failing the caller. The event goes to the world's Analytics backend, which writes
// "analytics NAME" to the journal; a world without outside services (a plain unit test) gets
// the journal line only, so the game's events stay visible there too.

#include <string>
#include <string_view>

namespace triform {

template <class T>
class ClassBuilder;
class World;

class AnalyticsService {
public:
    /// The service's predefined name of the level-start event; the level manager appends the
    /// level number to it ("level_start4"). A shared value, so scenarios can read it as
    /// {AnalyticsService.levelStartEventName}; every fresh start puts it back.
    static std::string levelStartEventName;
    static constexpr std::string_view kLevelStartEventName = "level_start";

    /// Logs one event by name in `world`'s analytics service.
    static void logEvent(World& world, std::string_view name);

    /// Declares the shared value to the registry.
    static void reflect(ClassBuilder<AnalyticsService>& c);
    /// Puts the shared value back (a fresh start of the application).
    static void resetToInitial();
};

}  // namespace triform
