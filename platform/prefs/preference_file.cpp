/*
 * Turns a map of typed values into checksummed text and back, keeping no state between calls.
 * Writing goes through format, which escapes keys with encodeKey and adds a CRC over what it has
 * built. Reading goes through parse, which walks the text line by line, hands entry lines to
 * parseEntry and gives up at the first problem. Problems travel as texts, where an empty one means
 * success, and file content quoted in them is escaped first.
 */
#include "platform/prefs/preference_file.h"

#include <charconv>
#include <cmath>

#include "platform/base/decimal_text.h"
#include "platform/prefs/crc32.h"

namespace triform {

namespace {

constexpr std::string_view kChecksumPrefix = "crc32 ";
constexpr std::string_view kVersionPrefix = "triform-prefs ";
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Takes both cases although encodeKey writes upper case only, so %c3 reads like %C3. The -1 must
// be tested before two digits are combined.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// A piece of a damaged file, made fit for a log line: encoded like a key, at most 40 bytes.
std::string shown(std::string_view text) {
    constexpr std::size_t kMostShown = 40;
    std::string out = PreferenceFile::encodeKey(text.substr(0, kMostShown));
    if (text.size() > kMostShown) out += "...";
    return "'" + out + "'";
}

std::string hex8(std::uint32_t value) {
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = kHexDigits[value & 0xFU];
    return out;
}

/// Decodes a key field; returns false on a byte that may not stand there or a broken %XX.
bool decodeKey(std::string_view field, std::string& key) {
    key.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        // encodeKey never writes these bytes raw. Where char is signed, bytes from 0x80 up are
        // negative and fall under the first test; otherwise the second catches them.
        if (c <= ' ' || c > '~') return false;
        if (c != '%') {
            key += c;
            continue;
        }
        // Both digits must lie inside the field: "%2" has size 2, so 0 + 2 >= 2 refuses it, while
        // "%20" passes and yields a space.
        if (i + 2 >= field.size()) return false;
        int high = hexValue(field[i + 1]);
        int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0) return false;
        key += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

/// Reads one entry line into `entries`; returns what is wrong, or an empty text.
std::string parseEntry(std::string_view line, PreferenceEntries& entries) {
    std::size_t firstSpace = line.find(' ');
    std::size_t secondSpace = firstSpace == std::string_view::npos ? std::string_view::npos
                                                                   : line.find(' ', firstSpace + 1);
    // Exactly two spaces are allowed, which works because a space in a key is written as %20. "i
    // XP 300" splits at 1 and 4 into "i", "XP" and "300".
    if (secondSpace == std::string_view::npos || line.find(' ', secondSpace + 1) != line.npos)
        return "expected TYPE KEY VALUE, found " + shown(line);
    std::string_view type = line.substr(0, firstSpace);
    std::string_view keyField = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::string_view valueText = line.substr(secondSpace + 1);

    std::string key;
    if (!decodeKey(keyField, key)) return "bad byte or %XX escape in key " + shown(keyField);
    if (std::string problem = PreferenceFile::keyProblem(key); !problem.empty()) return problem;
    // Compared after decoding, so "A" and "%41" count as the same key. Without this test, emplace
    // would silently keep the first value.
    if (entries.contains(key)) return "key " + shown(key) + " is given twice";
    if (entries.size() >= PreferenceFile::kMaxEntries)
        return "more than " + std::to_string(PreferenceFile::kMaxEntries) + " entries";

    const char* first = valueText.data();
    const char* last = valueText.data() + valueText.size();
    if (type == "i") {
        std::int32_t value = 0;
        // from_chars skips no blanks and takes no plus sign, but it stops at the first character
        // it cannot use; the end != last test below makes "12x" an error instead of 12.
        auto [end, ec] = std::from_chars(first, last, value);
        if (ec == std::errc::result_out_of_range)
            return "integer " + shown(valueText) + " of key " + shown(key) + " is outside 32 bits";
        if (ec != std::errc() || end != last || valueText.empty())
            return "value " + shown(valueText) + " of key " + shown(key) + " is not an integer";
        entries.emplace(std::move(key), value);
        return {};
    }
    if (type == "f") {
        float value = 0;
        const DecimalRead read = readDecimal(valueText, value);
        if (read == DecimalRead::OutOfRange)
            return "float " + shown(valueText) + " of key " + shown(key) + " is out of range";
        if (read != DecimalRead::Ok)
            return "value " + shown(valueText) + " of key " + shown(key) + " is not a number";
        if (!std::isfinite(value))
            return "value " + shown(valueText) + " of key " + shown(key) +
                   " is not a finite number";
        entries.emplace(std::move(key), value);
        return {};
    }
    return "unknown type " + shown(type) + " (expected i or f)";
}

}  // namespace

std::string PreferenceFile::keyProblem(std::string_view key) {
    if (key.empty()) return "the key is empty";
    if (key.size() > kMaxKeyBytes)
        return "the key " + shown(key) + " is longer than " + std::to_string(kMaxKeyBytes) +
               " bytes";
    return {};
}

// The cast to unsigned matters where char is signed: byte 0xC3 would otherwise be negative and
// give a wrong table index. '%' is escaped too, so that decodeKey can tell an escape from a
// literal.
std::string PreferenceFile::encodeKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte < 0x7F && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kUpperHexDigits[byte >> 4];
            out += kUpperHexDigits[byte & 0xFU];
        }
    }
    return out;
}

std::string PreferenceFile::format(const PreferenceEntries& entries) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, value] : entries) {
        const auto* i = std::get_if<std::int32_t>(&value);
        out += i ? "i " : "f ";
        out += encodeKey(key);
        out += ' ';
        out += i ? std::to_string(*i) : writeDecimal(std::get<float>(value));
        out += '\n';
    }
    // Covers the header and all entry lines with their newlines. It must be taken before the
    // checksum line is added, since parse computes it over the bytes before that line.
    std::string checksum = hex8(crc32(out));
    out += kChecksumPrefix;
    out += checksum;
    out += '\n';
    return out;
}

PreferenceFile::Parsed PreferenceFile::parse(std::string_view text) {
    Parsed out;
    // Empties the entries gathered so far, so a caller never sees part of a damaged file.
    auto fail = [&out](std::string problem) {
        out.entries.clear();
        out.problem = std::move(problem);
        return out;
    };
    if (text.empty()) return fail("the file is empty");

    std::size_t pos = 0;
    std::size_t lineNumber = 0;
    bool checksumSeen = false;
    while (pos < text.size()) {
        ++lineNumber;
        std::string at = "line " + std::to_string(lineNumber) + ": ";
        std::size_t lineStart = pos;
        std::size_t lineEnd = text.find('\n', pos);
        bool ended = lineEnd != std::string_view::npos;
        if (!ended) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        pos = ended ? lineEnd + 1 : text.size();

        // Checked before the missing newline, so a foreign file of one unended line is reported as
        // not a preferences file rather than as cut short.
        if (lineNumber == 1 && line != kHeader) {
            if (line.starts_with(kVersionPrefix))
                return fail(at + "unsupported version " +
                            shown(line.substr(kVersionPrefix.size())));
            return fail(at + "not a preferences file (no \"" + std::string(kHeader) + "\" header)");
        }
        if (checksumSeen) return fail(at + "unexpected data after the checksum line");
        if (!ended) return fail(at + "cut short (the file ends inside the line)");
        if (lineNumber == 1) continue;

        if (line.starts_with(kChecksumPrefix)) {
            std::string_view digits = line.substr(kChecksumPrefix.size());
            if (digits.size() != 8 || digits.find_first_not_of(kHexDigits) != digits.npos)
                return fail(at + "bad checksum " + shown(digits));
            if (digits != hex8(crc32(text.substr(0, lineStart))))
                return fail("checksum mismatch at line " + std::to_string(lineNumber));
            checksumSeen = true;
            continue;
        }
        // Entries are read before the checksum is known, so a malformed one is reported with its
        // own line instead of as a mismatch.
        if (std::string problem = parseEntry(line, out.entries); !problem.empty())
            return fail(at + problem);
    }
    // Reached when the text ends exactly at a line break: each line looks complete, and only the
    // absent checksum shows the loss.
    if (!checksumSeen)
        return fail("the checksum line is missing; the file ends after line " +
                    std::to_string(lineNumber) + " (cut short?)");
    return out;
}

}  // namespace triform
