#pragma once
// The text of the preference file: writing it and checking it when it is read back.
//
// Format, version 1 (one entry per line, every line ends with "\n", fields split by one space):
//
//     triform-prefs 1
//     f MusicValue 0.4
//     i XP 300
//     i unLockRobot1 1
//     crc32 16afaccd
//
// - Line 1 is the header with the format version.
// - Each entry line is TYPE KEY VALUE. TYPE is "i" (32-bit signed integer, decimal) or "f"
//   (32-bit float, the shortest decimal text that reads back to the same bits). Entries are in
//   key order, so the same values always give the same file.
// - KEY is the key's bytes, except that a space, '%', control bytes and bytes above 0x7E are
//   written as %XX (two hex digits), so any key fits on one line and the file stays readable.
// - The last line holds the CRC-32 of every byte before it, in 8 lower-case hex digits.
//
// A file is used whole or not at all. Anything off counts as damage of the whole file: a
// missing or unknown header, a line cut short, an unknown type, a value that is not a number,
// an integer outside 32 bits, a float that is out of range, NaN or infinite, an empty key, a
// key of more than kMaxKeyBytes bytes, a key given twice, more than kMaxEntries entries, a
// missing or wrong checksum, or anything after the checksum line. A file whose checksum is right
// and whose content is still wrong was not written by this game, so none of its entries is
// trusted more than the previous good copy.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace triform {

/// A stored value: a 32-bit signed integer or a 32-bit float.
using PreferenceValue = std::variant<std::int32_t, float>;
/// All stored values by key, in key order.
using PreferenceEntries = std::map<std::string, PreferenceValue, std::less<>>;

class PreferenceFile {
public:
    /// Longest key, in bytes (before %XX encoding).
    static constexpr std::size_t kMaxKeyBytes = 255;
    /// Most entries in one file; a full file of longest keys stays below kMaxFileBytes.
    static constexpr std::size_t kMaxEntries = 1024;
    /// Largest file that is read at all; a larger one is damaged.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    /// The first line of every file of this version.
    static constexpr std::string_view kHeader = "triform-prefs 1";

    /// What parse found: the entries, or (entries empty) what is wrong and on which line.
    struct Parsed {
        PreferenceEntries entries;
        std::string problem;  ///< empty when the file is good
    };

    /// The whole file text for `entries`: header, one line per entry, checksum line.
    static std::string format(const PreferenceEntries& entries);
    /// Checks and reads a file text; see the format above for what counts as damage.
    static Parsed parse(std::string_view text);
    /// Why `key` cannot be stored ("the key is empty"), or an empty text when it can.
    static std::string keyProblem(std::string_view key);
    /// `key` as it stands in the file (%XX for space, '%', control and non-ASCII bytes).
    static std::string encodeKey(std::string_view key);
};

}  // namespace triform
