// The settings file on any bytes: bad data is logged and the built-in values stay usable.

#include <cstdint>
#include <string_view>

#include "core/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace triform;
    Journal journal;
    GameSettings::resetToInitial();
    GameSettings::loadText(std::string_view(reinterpret_cast<const char*>(data), size),
                           "scenes/settings.json", journal);
    (void)GameSettings::link(GameSettings::kLinkOwnStorePage);
    return 0;
}
