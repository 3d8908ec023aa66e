/*
 * Turns an address from the game into a web address and passes it to the subclass's launch().
 * open() asks webAddress(), which rejects control characters first, then matches the scheme
 * without regard to case and rewrites store schemes to https pages. A refusal is logged and ends
 * there, while an accepted address is journalled before launch() runs.
 */
#include "platform/services/link_opener.h"

#include <cctype>

namespace triform {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Bytes from 0x80 up, such as those of UTF-8 letters, do not count as control characters.
bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// A control character (a line break would forge a journal line) marks a broken setting.
bool cleanCharacters(std::string_view address) {
    for (const char c : address) {
        if (isControl(c)) return false;
    }
    return true;
}

// The address for an error line, control characters written as \xNN.
std::string printable(std::string_view address) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : address) {
        if (isControl(c)) {
            const auto u = static_cast<unsigned char>(c);
            out += "\\x";
            // High half first: a line break, 0x0a, comes out as \x0a.
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// The host part (up to the first '/', '?' or '#') must not be empty.
bool hasHost(std::string_view rest) {
    const auto end = rest.find_first_of("/?#");
    return (end == std::string_view::npos ? rest.size() : end) > 0;
}

}  // namespace

std::optional<std::string> LinkOpener::webAddress(std::string_view address) {
    if (address.empty() || !cleanCharacters(address)) return std::nullopt;
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (startsWithNoCase(address, scheme)) {
            if (!hasHost(address.substr(scheme.size()))) return std::nullopt;
            return std::string(address);
        }
    }
    if (startsWithNoCase(address, "market://")) {
        const std::string_view rest = address.substr(9);
        for (const std::string_view page : {"details?", "dev?"}) {
            if (startsWithNoCase(rest, page)) {
                return "https://play.google.com/store/apps/" + std::string(rest);
            }
        }
        if (startsWithNoCase(rest, "search?")) {
            return "https://play.google.com/store/" + std::string(rest);
        }
        return std::nullopt;
    }
    for (const std::string_view scheme : {"itms-apps://", "itms://"}) {
        if (startsWithNoCase(address, scheme)) {
            const std::string_view rest = address.substr(scheme.size());
            if (!hasHost(rest)) return std::nullopt;
            return "https://" + std::string(rest);
        }
    }
    return std::nullopt;
}

bool LinkOpener::open(std::string_view address) {
    const std::optional<std::string> web = webAddress(address);
    if (!web) {
        journal_.logError("link refused: \"" + printable(address) +
                          "\" (only http, https and store addresses open)");
        return false;
    }
    // Written before launch(), so the line stays even when launch() fails.
    journal_.write("url " + std::string(address));
    return launch(*web);
}

}  // namespace triform
