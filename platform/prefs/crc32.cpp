/*
 * Computes a reflected CRC-32 one byte at a time, looking up each step in a 256-entry table built
 * at compile time.
 */
#include "platform/prefs/crc32.h"

#include <array>

namespace triform {

namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFU;
    for (char ch : bytes) c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (c >> 8);
    // Empty input gives 0, because this inversion undoes the all-ones start value.
    return c ^ 0xFFFFFFFFU;
}

}  // namespace triform
