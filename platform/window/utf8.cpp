/*
 * Decodes one code point by reading the sequence length from the lead byte and joining the payload
 * bits of the bytes after it.
 */
#include "platform/window/utf8.h"

namespace triform {

unsigned nextCodepoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t extra = c < 0x80         ? 0
                              : (c >> 5) == 6  ? 1
                              : (c >> 4) == 14 ? 2
                              : (c >> 3) == 30 ? 3
                                               : 4;  // a stray continuation or a bad lead
    if (extra == 0) {
        ++i;
        return c;
    }
    if (extra == 4 || i + extra >= s.size()) {  // not a lead byte, or cut short
        ++i;
        return '?';
    }
    // Keeps the lead byte's payload bits: for C3 A9, C3 & 1F is 3, then 3 << 6 | 29 gives E9,
    // which is 233.
    unsigned cp = c & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 2) {
            ++i;
            return '?';
        }
        cp = (cp << 6) | (d & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

}  // namespace triform
