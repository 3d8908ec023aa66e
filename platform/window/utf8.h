#pragma once
// Reading UTF-8 text one code point at a time, without allocating (the UI draws every frame).

#include <cstddef>
#include <string_view>

namespace triform {

/// The code point starting at byte `i` of `s`; moves `i` past it. A byte that does not start a
/// whole, well-formed sequence reads as '?' and moves on by one byte.
unsigned nextCodepoint(std::string_view s, std::size_t& i);

}  // namespace triform
