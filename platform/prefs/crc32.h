#pragma once
// The checksum that guards the preference file against damage.

#include <cstdint>
#include <string_view>

namespace triform {

/// CRC-32 of `bytes` (the common reflected polynomial 0xEDB88320, as in zip and PNG).
std::uint32_t crc32(std::string_view bytes);

}  // namespace triform
